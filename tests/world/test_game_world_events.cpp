// Random events and received cards: which events can be drawn, what each
// does at once and when the newspaper has been read, the way to the next
// hospital, and a card for a computer player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldGameFixture.h"
#include "board/CardList.h"
#include "board/EffectData.h"
#include "screens/CardScreens.h"

namespace {

using worldtest::WorldGame;

// One event of each type, each with weight 1 unless a test gives its own list.
std::string Event(const char* type, int coef = 1, const char* value = "0") {
    // Builds one XML event element from its parts; the value goes in as text, so a rate such as
    // "0.1" reaches the catalogue exactly as written.
    return std::string("<event type='") + type + "' value='" + value + "' coef='" + std::to_string(coef) +
           "' text='ev_test'/>";
}

// Every test here runs as a custom game with fixed money sums, so the amounts the events move can
// be checked to the unit.
class EventsTest : public WorldGame {
protected:
    void SetUp() override {
        WorldGame::SetUp();
        GlobalData::Instance()->gameType = GlobalData::kGameCustom;
        // A birthday takes 1000 from each rival and the lottery pays between 5000 and 9000; the
        // money test checks against these numbers.
        g_gameplay.Events.Birthday.sum = 1000;
        g_gameplay.Events.Lotery.begin = 5000;
        g_gameplay.Events.Lotery.end = 9000;
    }

    // Draws once with only this event in the catalogue; the type drawn or -1.
    int DrawOnly(const std::string& events) {
        LoadEvents(events);
        // The queue is emptied first so only commands from this draw remain; the type is read
        // before FinishEvent ends the event, and -1 means nothing in the catalogue could be drawn.
        ComandManager::Instance()->Clear();
        world->RandomEvent();
        const int type = world->currentEvent ? world->currentEvent->type : -1;
        world->FinishEvent();
        return type;
    }
};

TEST_F(EventsTest, EventsThatCannotHappenToThePlayerAreNeverDrawn) {
    LoadRing({STOP_START, STOP_TRADE, STOP_HOSPITAL, STOP_TRADE});
    Counter* ann = AddPlayer(true, 100000, 1);
    world->curPlayer = 0;

    // In hospital the hospitalized event is left out, so the lottery is drawn although both weigh
    // 1; once free, a weight of a million to one puts it back and it is drawn.
    ann->state = Counter::STATE_HOSPITAL;
    EXPECT_EQ(DrawOnly(Event("hospitalized") + Event("lottery")), EVENT_LOTTERY);
    ann->state = Counter::STATE_FREE;
    EXPECT_EQ(DrawOnly(Event("hospitalized", 1000000) + Event("lottery", 1)), EVENT_HOSPITALIZED);

    // With vehicle 0 there is no car to lose, so the car accident is passed over despite its
    // weight of 50 against the birthday's 1.
    ann->vehId = 0;
    EXPECT_EQ(DrawOnly(Event("car_accident", 50) + Event("birthday")), EVENT_BIRTHDAY);
    EXPECT_EQ(DrawOnly(Event("rising_estate", 50) + Event("birthday")), EVENT_BIRTHDAY) << "owns no stop";
    // With trigger 22 set the storm is passed over; the trigger is cleared again so the later
    // draws see the storm allowed.
    GlobalData::Instance()->triggers[22] = 1;
    EXPECT_EQ(DrawOnly(Event("storm", 50) + Event("birthday")), EVENT_BIRTHDAY) << "its newspaper is due";
    GlobalData::Instance()->triggers[22] = 0;
    world->storm->active = true;
    EXPECT_EQ(DrawOnly(Event("storm", 50) + Event("birthday")), EVENT_BIRTHDAY) << "one is running";
    world->storm->active = false;

    // Nothing can happen: no event, and the turn goes on.
    ComandManager::Instance()->Clear();
    // The car accident stays excluded because the vehicle is still 0, so the storm is the only
    // drawable event.
    EXPECT_EQ(DrawOnly(Event("car_accident") + Event("storm")), EVENT_STORM);
    // With the storm running as well both events are excluded: no event is set and the end-of-turn
    // commands are queued instead.
    world->storm->active = true;
    LoadEvents(Event("car_accident") + Event("storm"));
    ComandManager::Instance()->Clear();
    world->RandomEvent();
    EXPECT_EQ(world->currentEvent, nullptr);
    EXPECT_EQ(QueuedCommands(), (std::vector<std::string>{"pause_end_turn", "next_player", "prepare_action"}));
    world->storm->active = false;
}

TEST_F(EventsTest, MoneyEventsPayAsTheNewspaperSays) {
    LoadRing({STOP_START, STOP_TRADE, STOP_TRADE});
    Counter* ann = AddPlayer(true, 15500);
    Counter* poor = AddPlayer(false, 300);
    Counter* rich = AddPlayer(false, 9);
    Counter* gone = AddPlayer(false, 50000);
    gone->flIsBankrupt = true;
    world->curPlayer = 0;

    // Birthday: each rival gives the sum, or all it has.
    rich->money = 5000;
    LoadEvents(Event("birthday"));
    world->RandomEvent();
    ASSERT_NE(world->currentEvent, nullptr);
    EXPECT_EQ(QueuedCommands(), (std::vector<std::string>{"after_event_showing"})) << "the newspaper is read at once";
    // Reading the newspaper applies the birthday and clears the current event, which is why a
    // second ExecuteEvent finds nothing to pay.
    world->ExecuteEvent();
    EXPECT_EQ(ann->money, 15500 + 300 + 1000);
    EXPECT_EQ(poor->money, 0);
    EXPECT_EQ(rich->money, 4000);
    EXPECT_EQ(gone->money, 50000);
    EXPECT_EQ(world->currentEvent, nullptr);
    world->ExecuteEvent();  // a second reading changes nothing
    EXPECT_EQ(ann->money, 16800);

    // Relief fund of a tenth: everyone but the bankrupt pays, truncated.
    ann->money = 15500;
    rich->money = 9;
    LoadEvents(Event("relief_fund", 1, "0.1"));
    world->RandomEvent();
    world->ExecuteEvent();
    EXPECT_EQ(ann->money, 15500 - 1550);
    EXPECT_EQ(rich->money, 9);
    EXPECT_EQ(gone->money, 50000);

    // The lottery pays within its range, both ends included.
    LoadEvents(Event("lottery"));
    // Forty draws give the random win room to land anywhere in the range; each time ann's money
    // rises by exactly the win set at the draw.
    for (int i = 0; i < 40; ++i) {
        world->RandomEvent();
        EXPECT_GE(world->lotteryWin, 5000);
        EXPECT_LE(world->lotteryWin, 9000);
        const int before = ann->money;
        world->ExecuteEvent();
        EXPECT_EQ(ann->money, before + world->lotteryWin);
    }
}

TEST_F(EventsTest, PriceIncreaseRaisesEveryStopsPriceOfOneProductByTheRate) {
    LoadRing({STOP_START, STOP_TRADE, STOP_TRADE});
    AddPlayer(true, 1000);
    world->curPlayer = 0;
    // Every product sells everywhere at 40 000 or 42 000; the level has them all.
    for (Product& p : world->allProducts) {
        p.levelFrom = 0;
        p.levelTo = 9;
    }
    // goodsId cycles through 0 to 4 across all offers, so each product is sold at more than one
    // stop; stop 1 prices at 40000, the others at 42000.
    int slot = 0;
    for (Stop* stop : world->level->stops) {
        auto* trade = dynamic_cast<TradeStop*>(stop);
        if (!trade || !trade->hasGoods) continue;
        for (GoodsOffer& offer : trade->offers) {
            offer.goodsId = slot % 5;
            offer.price = stop->stationIndex == 1 ? 40000 : 42000;
            ++slot;
        }
    }
    LoadEvents(Event("price_increase"));
    // After the event's draw, rand_int() % 11 + 5 = 5: the factor is 1.05 in
    // single precision.
    int seed = 1;
    // Each seed replays the two draws RandomEvent makes: the first picks the event, the second
    // must be a multiple of 11; the seed found is set again so RandomEvent sees the same sequence.
    for (; seed < 1000; ++seed) {
        Platform::rand_seed(static_cast<unsigned>(seed));
        Platform::rand_int();
        if (Platform::rand_int() % 11 == 0) break;
    }
    Platform::rand_seed(static_cast<unsigned>(seed));
    world->RandomEvent();
    // Exactly one product is raised; only its offers are checked, at both starting prices, and
    // offers of other products are skipped.
    ASSERT_EQ(world->modifiedProducts.size(), 1u);
    const int raised = world->modifiedProducts[0];
    for (Stop* stop : world->level->stops) {
        auto* trade = dynamic_cast<TradeStop*>(stop);
        if (!trade || !trade->hasGoods) continue;
        for (const GoodsOffer& offer : trade->offers) {
            if (offer.goodsId != raised) continue;
            EXPECT_EQ(offer.price, stop->stationIndex == 1 ? 41000 : 44000);
        }
    }
    const Product& product = world->allProducts[static_cast<size_t>(raised)];
    // The middle price 42500 is halfway between the lowest 41000 and the highest 44000.
    EXPECT_EQ(product.lowestPrice, 41000);
    EXPECT_EQ(product.highestPrice, 44000);
    EXPECT_EQ(product.middlePrice, 42500);
}

TEST_F(EventsTest, HospitalEventDrivesToTheNextHospitalOrEndsTheTurnWhereItStands) {
    // Stops 1 to 6 trade and 7 is the hospital; ann starts on stop 1, so the hospital is 6 stops
    // ahead.
    LoadRing({STOP_START, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_HOSPITAL});
    Counter* ann = AddPlayer(true, 1000, 1);
    world->curPlayer = 0;
    EXPECT_EQ(world->StopsToHospital(ann), 6);
    LoadEvents(Event("hospitalized"));
    world->RandomEvent();
    ComandManager::Instance()->Clear();
    world->ExecuteEvent();
    // Instead of ending the turn, the event sets the drive flag, the turns to the step count and
    // the hospital as end stop.
    EXPECT_EQ(ann->state, Counter::STATE_HOSPITAL);
    EXPECT_TRUE(ann->flDriveToHospital);
    EXPECT_EQ(ann->turns, 6) << "six steps to the hospital";
    EXPECT_EQ(ann->endStop, 7);
    EXPECT_EQ(world->currentEvent, nullptr);
    EXPECT_TRUE(QueuedCommands().empty()) << "the hospital visit goes on with the turn";

    // Standing on the hospital: no drive, the usual tail.
    ann->state = Counter::STATE_FREE;
    ann->turns = 0;
    ann->PlaceAtStop(7);
    world->RandomEvent();
    ComandManager::Instance()->Clear();
    world->ExecuteEvent();
    EXPECT_FALSE(ann->flDriveToHospital);
    EXPECT_EQ(QueuedCommands(), (std::vector<std::string>{"pause_end_turn", "next_player", "prepare_action"}));
}

TEST_F(EventsTest, WithoutAnotherHospitalTheHospitalEventEndsTheTurn) {
    // In the ring start, hospital, trade, the hospital lies two stops ahead of stop 2 (2, 0, 1);
    // from the hospital itself the only hospital is its own, which counts as none.
    LoadRing({STOP_START, STOP_HOSPITAL, STOP_TRADE});
    Counter* ann = AddPlayer(true, 1000, 2);
    world->curPlayer = 0;
    EXPECT_EQ(world->StopsToHospital(ann), 2);
    ann->PlaceAtStop(1);
    EXPECT_EQ(world->StopsToHospital(ann), -1) << "round the ring back to its own hospital";

    // A ring with no hospital also gives -1; the event still sets the hospital state, but with no
    // turns to drive, and the turn ends.
    LoadRing({STOP_START, STOP_TRADE, STOP_TRADE});
    ann->PlaceAtStop(1);
    EXPECT_EQ(world->StopsToHospital(ann), -1);
    LoadEvents(Event("hospitalized"));
    world->RandomEvent();
    ComandManager::Instance()->Clear();
    world->ExecuteEvent();
    EXPECT_EQ(ann->state, Counter::STATE_HOSPITAL);
    EXPECT_EQ(ann->turns, 0);
    EXPECT_EQ(QueuedCommands(), (std::vector<std::string>{"pause_end_turn", "next_player", "prepare_action"}));
}

TEST_F(EventsTest, CarAccidentTakesTheCarBeforeAndEstateRisesByTheRate) {
    LoadRing({STOP_START, STOP_TRADE, STOP_TRADE});
    Counter* ann = AddPlayer(true, 1000000);
    world->curPlayer = 0;
    ann->SetVehicle(1);
    LoadEvents(Event("car_accident"));
    world->RandomEvent();
    world->ExecuteEvent();
    EXPECT_EQ(ann->vehId, 0);

    // The test assumes a 20000 base price on stop 1; the rise is applied when the event is drawn,
    // in whole hundreds, and reading the newspaper leaves it unchanged.
    Stop* stop = world->level->stops[1];
    ASSERT_TRUE(ann->BuyStop(stop));
    LoadEvents(Event("rising_estate"));
    world->RandomEvent();
    const int price = stop->GetBasePrice();
    EXPECT_GE(price, 22000) << "10 to 30 % on 20 000";
    EXPECT_LE(price, 26000);
    EXPECT_EQ(price % 100, 0);
    world->ExecuteEvent();
    EXPECT_EQ(stop->GetBasePrice(), price) << "the rise happened when it was drawn";
}

TEST_F(EventsTest, AComputerPlayersCardIsSettledWhenItLands) {
    LoadRing({STOP_START, STOP_TRADE});
    AddPlayer(true, 1000);
    Counter* rex = AddPlayer(false, 1000);
    world->curPlayer = 1;
    // A nonzero count shows that receiving a card resets it to 0.
    rex->numTurnsWithoutCard = 4;
    CardList* cards = CardList::Instance();
    ASSERT_FALSE(cards->GetCards().empty());
    CardDef* card = cards->GetCards().front().get();
    world->ReceiveCard(rex, card);
    EXPECT_EQ(rex->numTurnsWithoutCard, 0);
    EXPECT_EQ(world->receivedCard.type, card->type);
    EXPECT_EQ(world->receivedCard.value, card->value);
    ASSERT_NE(world->cardLayout, nullptr);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(world->cardLayout->GetName()));
    EXPECT_TRUE(QueuedCommands().empty()) << "settled when the card has landed";
    // In fast mode the card flies off by itself.
    g_fastMode = 1;
    // At 0.02 s a frame, 400 frames give up to 8 s of screen updates for the card to land and
    // queue its command; the loop stops at the first command.
    for (int frame = 0; frame < 400 && QueuedCommands().empty(); ++frame) ScreenManager::Instance()->Update(0.02f);
    g_fastMode = 0;
    EXPECT_EQ(QueuedCommands(), (std::vector<std::string>{"card_received"}));
    // A null card queues nothing more, so the queue still holds just card_received.
    world->ReceiveCard(rex, nullptr);
    EXPECT_EQ(QueuedCommands().size(), 1u);
}

}  // namespace
