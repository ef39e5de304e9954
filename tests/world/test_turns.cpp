// The turn engine: the command cycle and its holds, hospital and parking,
// laps, stop visits with rent, investors and taxes, bankruptcy, the end of a
// day with the crisis and the storm, and whole games of computer players.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TurnFixture.h"
#include "board/ProfileTestUtil.h"
#include "layout/LayoutAnimation.h"
#include "app/Local.h"
#include "app/Log.h"
#include "app/StringUtil.h"

namespace {

using Strings = std::vector<std::string>;

// Builds a card with only its type and value set, so the tests can find it again by
// FindCardByValue with the same type and a value of 0.0f.
CardDef MakeCard(int type, float value) {
    CardDef card;
    card.type = type;
    card.value = value;
    return card;
}

// Adds nothing to TurnFixture; the tests use its world, engine and buildResources.
class TurnTest : public TurnFixture {};

// ---------------------------------------------------------------- the cycle

TEST_F(TurnTest, AComputersVisitEndsWithThePauseHalvedWhenItDidNothing) {
    // The expected first hold is the whole g_pauseDelay when the computer can buy the free stop,
    // and half of it when it cannot: 4.5 becomes 2.25 in normal mode and 1.5 becomes 0.75 in fast
    // mode.
    struct Case {
        bool fast;
        int money;  // enough to buy the free stop, or not
        float hold;
    } cases[] = {{false, 0, 2.25f}, {false, 100000, 4.5f}, {true, 0, 0.75f}, {true, 100000, 1.5f}};
    // Stop 1 is the trade stop each case visits; the start stop at index 0 is never visited here.
    world->BuildRing({STOP_START, STOP_TRADE, STOP_TRADE});
    Competitor* c = world->AddPlayer(L"Ada", 0, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.fast << " " << k.money);
        // Each case clears the command queue, so Queued and QueuedTimes show only what this visit
        // added.
        ComandManager::Instance()->Clear();
        g_fastMode = k.fast ? 1 : 0;
        g_pauseDelay = k.fast ? 1.5f : 4.5f;
        Stop* stop = world->GetStop(1);
        // Stop 1 is freed for every case; a purchase made with 100000 in one case would otherwise
        // leave the stop owned for the next.
        c->ownerships.clear();
        stop->SetOwner(nullptr);
        c->money = k.money;
        // The visit reads this flag to choose between the full and the halved pause, so it must
        // start false in each case.
        c->flThereWereSomeActions = false;
        c->stationId = 1;
        world->VisitStop(stop, c);
        // The pause comes first, then next_player after a fixed 1.0 and prepare_action at 0.0;
        // only the pause depends on the case.
        EXPECT_EQ(TurnWorld::Queued(), (Strings{"pause_end_turn", "next_player", "prepare_action"}));
        EXPECT_EQ(TurnWorld::QueuedTimes(), (std::vector<float>{k.hold, 1.0f, 0.0f}));
    }
}

// A free computer's turn is queued as player_action with no delay; one frame runs it, and the test
// only bounds the resulting turns to between 1 and 6.
TEST_F(TurnTest, PreparingAFreePlayersTurnQueuesItsActionAndAComputerMovesByItself) {
    world->BuildRing({STOP_START, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE});
    Competitor* c = world->AddPlayer(L"Ada", 0, 0);
    world->PrepaerAction();
    EXPECT_EQ(TurnWorld::Queued(), Strings{"player_action"});
    EXPECT_EQ(TurnWorld::QueuedTimes(), std::vector<float>{0.0f});
    world->Frame(0.0f);
    EXPECT_GT(c->turns, 0);
    EXPECT_LE(c->turns, 6);
}

// From seat 0, bankrupt Bea in seat 1 is skipped for Dan in seat 2. The player left behind has its
// cardsDiscount cleared, and only the wrap from the last seat back to seat 0 counts a day, for the
// world and for each player.
TEST_F(TurnTest, NextPlayerSkipsTheBankruptAndAWrapEndsTheDay) {
    world->BuildRing({STOP_START, STOP_TRADE, STOP_TRADE});
    Competitor* a = world->AddPlayer(L"Ada", 1000, 0);
    Competitor* b = world->AddPlayer(L"Bea", 1000, 0);
    Competitor* d = world->AddPlayer(L"Dan", 1000, 0);
    b->flIsBankrupt = true;
    a->cardsDiscount = 0.5f;
    world->curPlayer = 0;
    world->NextPlayer();
    EXPECT_EQ(world->curPlayer, 2);
    EXPECT_EQ(world->prevPlayer, 0);
    EXPECT_EQ(a->cardsDiscount, 0.0f);
    EXPECT_EQ(world->days, 0);
    world->NextPlayer();
    EXPECT_EQ(world->curPlayer, 0);
    EXPECT_EQ(world->days, 1);
    EXPECT_EQ(a->day, 1);
    EXPECT_EQ(d->day, 1);
}

// With nobody left solvent, NextPlayer records game_over and drops anything already queued.
TEST_F(TurnTest, NextPlayerWithEveryPlayerBankruptEndsTheGame) {
    world->BuildRing({STOP_START, STOP_TRADE});
    for (const wchar_t* n : {L"Ada", L"Bea"}) world->AddPlayer(n, 0, 0)->flIsBankrupt = true;
    // A command is queued first, so the test can show that NextPlayer empties the queue.
    ComandManager::Instance()->AddComand("prepare_action", 0.0f);
    world->NextPlayer();
    EXPECT_EQ(world->commands, Strings{"game_over"});
    EXPECT_TRUE(TurnWorld::Queued().empty());
}

// Only a computer in the first seat queues its own prepare_action; a human's first turn waits for
// input.
TEST_F(TurnTest, AComputerInTheFirstSeatStartsTheFirstTurnByItself) {
    world->BuildRing({STOP_START, STOP_TRADE});
    world->AddPlayer(L"Ada", 0, 0);
    world->StartFirstTurn();
    EXPECT_EQ(TurnWorld::Queued(), Strings{"prepare_action"});

    ComandManager::Instance()->Clear();
    world->players[0]->owner = Counter::OWNER_HUMAN;
    world->StartFirstTurn();
    EXPECT_TRUE(TurnWorld::Queued().empty());  // a human spins the wheel
}

// A player of either kind that notes the end of each of its turns; one that
// keeps the turn shows the world passes it on through the player alone.
template <class Base>
class TurnEnder : public Base {
public:
    // Counts every call and passes the turn on through the base class only while passOn is set, so
    // the test can tell whether the world relies on the player to pass it on.
    void EndTurn() override {
        ++ended;
        if (passOn) Base::EndTurn();
    }
    // The number of times EndTurn has been called on this player.
    int ended = 0;
    // When false, EndTurn keeps the turn and never calls the base.
    bool passOn = true;
};

TEST_F(TurnTest, EveryKindOfPlayerEndsItsOwnTurnAndTheNextPlayerTakesIt) {
    world->BuildRing({STOP_START, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE});
    // The trailing true makes Ann a human PlayersCounter; Rob is a computer.
    auto* ann = world->AddPlayer<TurnEnder<PlayersCounter>>(L"Ann", 0, 0, true);
    auto* rob = world->AddPlayer<TurnEnder<Competitor>>(L"Rob", 0, 0);
    world->curPlayer = 0;

    // The person's stop dialog closes and ends the move as every dialog does.
    GameWorld::QueueNextPlayer();
    // 40 frames of 0.05 s give the hand-off two seconds; the loop stops as soon as seat 1 has the
    // turn, and the bound keeps a stalled hand-off from hanging the test.
    for (int i = 0; i < 40 && world->curPlayer == 0; ++i) world->Frame(0.05f);
    EXPECT_EQ(ann->ended, 1);
    EXPECT_EQ(rob->ended, 0);
    ASSERT_EQ(world->curPlayer, 1);

    // The computer spins, drives, decides at its stop and ends its own turn.
    for (int i = 0; i < 2000 && world->curPlayer == 1; ++i) world->Frame(0.05f);
    EXPECT_EQ(rob->ended, 1);
    EXPECT_EQ(ann->ended, 1);
    EXPECT_NE(rob->stationId, 0) << "the computer moved before its turn ended";
    EXPECT_EQ(world->curPlayer, 0);
    // The turn passing from Rob in the last seat back to Ann is the wrap that counts the first
    // day.
    EXPECT_EQ(world->days, 1);

    // A player that keeps its turn keeps it: nothing else passes it on.
    ComandManager::Instance()->Clear();
    // Ann now swallows her EndTurn, so after 40 frames the turn must still be hers.
    ann->passOn = false;
    GameWorld::QueueNextPlayer();
    for (int i = 0; i < 40; ++i) world->Frame(0.05f);
    EXPECT_EQ(ann->ended, 2);
    EXPECT_EQ(world->curPlayer, 0);
}

// A pause with nothing queued after it, an empty name and an unknown name must neither queue
// commands nor post news.
TEST_F(TurnTest, UnknownCommandsOnlyHoldTheQueue) {
    world->BuildRing({STOP_START, STOP_TRADE});
    world->AddPlayer(L"Ada", 0, 0);
    for (const char* name : {"pause_end_turn", "", "no_such_command"}) world->SetComand(name);
    EXPECT_TRUE(TurnWorld::Queued().empty());
    EXPECT_TRUE(world->news.empty());
}

// ---------------------------------------------------------------- hospital and parking

TEST_F(TurnTest, AComputerInHospitalUsesItsMedicalCardOrPaysOrWaits) {
    // A card leaves the money untouched; 10000 pays the 6000 treatment and keeps 4000; 5000 cannot
    // cover 6000, so the computer waits and pays nothing.
    struct Case {
        bool card;
        int money;
        int moneyAfter;
        bool paid;
    } cases[] = {{true, 1000, 1000, true}, {false, 10000, 4000, true}, {false, 5000, 5000, false}};
    world->BuildRing({STOP_START, STOP_HOSPITAL, STOP_TRADE});
    Competitor* c = world->AddPlayer(L"Ada", 0, 1);
    CardDef medical = MakeCard(CARD_MEDICAL, 0.0f);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.card << " " << k.money);
        ComandManager::Instance()->Clear();
        world->notes.clear();
        c->state = Counter::STATE_HOSPITAL;
        c->dayInHospital = 1;  // two days left of two: 2 x 3000
        c->flTreatmentWasPaid = false;
        c->money = k.money;
        if (k.card) c->AddCard(&medical, false);
        world->PrepaerAction();
        EXPECT_EQ(c->money, k.moneyAfter);
        EXPECT_EQ(c->flTreatmentWasPaid, k.paid);
        // The medical card is gone in every case: used in the first case and never held in the
        // others.
        EXPECT_EQ(c->FindCardByValue(CARD_MEDICAL, 0.0f), nullptr);
        ASSERT_EQ(world->notes.size(), 1u);
        EXPECT_EQ(TurnWorld::Queued(), (Strings{"pause_end_turn", "next_player", "prepare_action"}));
        // The hospital pause is the full 4.5 whether the computer paid or waited.
        EXPECT_EQ(TurnWorld::QueuedTimes()[0], 4.5f);
        EXPECT_EQ(world->notes[0], k.paid ? L"Ada paid" : L"days left 2");
        // Paid: cured by the next day, so only this turn is lost.
        c->NewDay();
        EXPECT_EQ(c->state, k.paid ? Counter::STATE_FREE : Counter::STATE_HOSPITAL);
    }
}

// Days 0 and 2 in parking still lose the turn; at day 3 the player goes free and its action is
// queued at once as player_action.
TEST_F(TurnTest, AParkedPlayerLosesTurnsUntilDayInParkingPassesTheStay) {
    world->BuildRing({STOP_START, STOP_PARKING});
    Competitor* c = world->AddPlayer(L"Ada", 0, 1);
    struct Case {
        int day;
        Strings queued;
    } cases[] = {{0, {"pause_end_turn", "next_player", "prepare_action"}},
                 {2, {"pause_end_turn", "next_player", "prepare_action"}},
                 {3, {"player_action"}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.day);
        ComandManager::Instance()->Clear();
        c->state = Counter::STATE_PARKING;
        c->dayInParking = k.day;
        world->PrepaerAction();
        EXPECT_EQ(TurnWorld::Queued(), k.queued);
        EXPECT_EQ(c->state, k.day == 3 ? Counter::STATE_FREE : Counter::STATE_PARKING);
    }
}

// With the game's own texts: a count of one reads in the singular.
TEST_F(TurnTest, CountsInTheNotesAndTheHistoryReadSingularForOne) {
    // The resource directory points at the build's real texts, and engLocal is reset so they are
    // loaded in place of the fixture's.
    engine->SetString(ENG_STR_RESOURCE_DIR, engStringUtil::Instance()->ToWide(buildResources).c_str());
    engLocal::ResetInstance();
    world->BuildRing({STOP_START, STOP_PARKING, STOP_TRADE, STOP_TRADE, STOP_TRADE});
    Competitor* ada = world->AddPlayer(L"Ada", 0, 1);
    // Each pair is a parking day and the exact note expected; the same text must also end the
    // history.
    for (const auto& [day, seen] : {std::pair{1, L"Ada parks for 1 day."}, std::pair{0, L"Ada parks for 0 days."}}) {
        ComandManager::Instance()->Clear();
        world->notes.clear();
        ada->state = Counter::STATE_PARKING;
        ada->dayInParking = day;
        world->PrepaerAction();
        ASSERT_EQ(world->notes.size(), 1u);
        EXPECT_EQ(world->notes[0], seen);
        EXPECT_EQ(world->history.back(), seen);
    }

    // A rival in debt sells building levels until it is out of debt.
    struct Case {
        int debt;
        const wchar_t* seen;
    } cases[] = {{5000, L"Rob sold 1 building level for $"}, {25000, L"Rob sold 2 building levels for $"}};
    // Rob takes seat 2, so he gets the next player id after Ada.
    Competitor* rob = world->AddPlayer(L"Rob", 0, 2);
    rob->character = Competitor::NORMAL;
    for (const Case& c : cases) {
        world->history.clear();
        rob->ownerships.clear();
        // Each case gives Rob stops 3 and 4, each at building level 1, so there are two levels to
        // sell.
        for (int i : {3, 4}) {
            world->GetStop(i)->SetOwner(nullptr);
            rob->AddOwnership(world->GetStop(i));
            world->GetStop(i)->SetLevel(1);
        }
        // A debt of 5000 is cleared by selling one level, while 25000 needs both; the texts show
        // one level in the singular and two in the plural.
        rob->money = -c.debt;
        rob->DecideAtStop(1.0f);
        ASSERT_FALSE(world->history.empty());
        // rfind with position 0 succeeds only when the text starts with seen, so only the prefix
        // up to the dollar sign is checked and the amount is not.
        EXPECT_EQ(world->history.front().rfind(c.seen, 0), 0u) << world->history.front();
    }
}

TEST_F(TurnTest, AComputerStoppingAtTheParkingIsParkedUnlessItHoldsACoupon) {
    world->BuildRing({STOP_START, STOP_PARKING});
    Competitor* c = world->AddPlayer(L"Ada", 0, 1);
    // Without a coupon, parking starts the stay at day 0.
    world->VisitStop(world->GetStop(1), c);
    EXPECT_EQ(c->state, Counter::STATE_PARKING);
    EXPECT_EQ(c->dayInParking, 0);

    c->state = Counter::STATE_FREE;
    // With a parking coupon the computer stays free and the coupon is used up.
    CardDef coupon = MakeCard(CARD_PARKING, 0.0f);
    c->AddCard(&coupon, false);
    world->VisitStop(world->GetStop(1), c);
    EXPECT_EQ(c->state, Counter::STATE_FREE);
    EXPECT_EQ(c->FindCardByValue(CARD_PARKING, 0.0f), nullptr);
}

// ---------------------------------------------------------------- laps

TEST_F(TurnTest, PassingTheStartPaysTheBonusButNotInHospitalAndCountsTheFirstPlayersLaps) {
    world->BuildRing({STOP_START, STOP_TRADE});
    Competitor* first = world->AddPlayer(L"Ada", 0, 0);
    Competitor* other = world->AddPlayer(L"Bea", 0, 0);

    // In hospital, passing the start pays nothing and is not counted as a lap.
    first->state = Counter::STATE_HOSPITAL;
    world->CountLap(first, 0);
    EXPECT_EQ(first->money, 0);
    EXPECT_EQ(world->laps, 0);

    first->state = Counter::STATE_FREE;
    // A player other than the first is paid the 20000 bonus, but only the first player's passes
    // add to laps.
    world->CountLap(other, 0);
    EXPECT_EQ(other->money, 20000);
    EXPECT_EQ(world->laps, 0);
    // Three passes pay 3 x 20000 = 60000 and bring laps to 3; the test also expects
    // lapsSinceStatistic back at 0 and trigger 38 at 1.
    for (int lap = 1; lap <= 3; ++lap) world->CountLap(first, 0);
    EXPECT_EQ(first->money, 60000);
    EXPECT_EQ(world->laps, 3);
    EXPECT_EQ(world->lapsSinceStatistic, 0);
    EXPECT_EQ(GlobalData::Instance()->triggers[38], 1);
}

// ---------------------------------------------------------------- visits

TEST_F(TurnTest, AComputerShortOfRentPaysWhatSellingEverythingWouldRaise) {
    // Bea holds 1000 and stop 0, which raises 5000 when sold, so she can find 6000 in all. The
    // 5000 rent at stop 4 is paid in full; the 7000 rent at stop 6 is cut to the 6000 she can
    // raise.
    struct Case {
        int stop;  // rent is a tenth of the price: 5000 or 7000
        int ownerGets;
    } cases[] = {{4, 5000}, {6, 6000}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stop);
        // Each case rebuilds the ring and the players and resets the id counter, so no payment or
        // ownership carries over from the case before.
        world->BuildRing({STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE});
        for (Counter* p : world->players) delete p;
        world->players.clear();
        Counter::ResetIds();
        Competitor* owner = world->AddPlayer(L"Ada", 0, 0);
        Competitor* visitor = world->AddPlayer(L"Bea", 1000, 0);
        owner->AddOwnership(world->GetStop(k.stop));
        visitor->AddOwnership(world->GetStop(0));  // worth 10000
        world->curPlayer = 1;
        world->VisitStop(world->GetStop(k.stop), visitor);
        EXPECT_EQ(owner->money, k.ownerGets);
        ASSERT_FALSE(world->history.empty());
        EXPECT_EQ(world->history.front(), L"Bea paid " + FormatMoney(k.ownerGets) + L" to Ada");
        world->history.clear();
    }
}

TEST_F(TurnTest, RentIsNotChargedOnAMortgagedStopNorToAHuman) {
    world->BuildRing({STOP_TRADE, STOP_TRADE});
    Competitor* owner = world->AddPlayer(L"Ada", 0, 0);
    Competitor* visitor = world->AddPlayer(L"Bea", 50000, 0);
    owner->AddOwnership(world->GetStop(1));
    // A mortgaged stop charges no rent.
    world->GetStop(1)->SetMortgaged(true, 0);
    world->VisitStop(world->GetStop(1), visitor);
    EXPECT_EQ(owner->money, 0);

    world->GetStop(1)->SetMortgaged(false, 0);
    // The same visit by a human charges nothing here, since a human pays through the rent dialog.
    visitor->owner = Counter::OWNER_HUMAN;
    world->VisitStop(world->GetStop(1), visitor);
    EXPECT_EQ(owner->money, 0);  // a human pays in the rent dialog
}

// Outside a crisis the investors pay Ada 10000; during a crisis she loses 20000. Both are posted
// as finance news with the visit_special_stop capture and copied into the history in the same
// order.
TEST_F(TurnTest, InvestorsPayOutButTakeTwiceAsMuchDuringACrisis) {
    world->BuildRing({STOP_START, STOP_INVESTORS});
    Competitor* c = world->AddPlayer(L"Ada", 50000, 1);
    world->VisitStop(world->GetStop(1), c);
    EXPECT_EQ(c->money, 60000);
    // The crisis is set as a state flag, not reached through the end of day.
    world->SetStateFlag(1, GameWorld::kStateCrisis);
    world->VisitStop(world->GetStop(1), c);
    EXPECT_EQ(c->money, 40000);
    ASSERT_EQ(world->news.size(), 2u);
    for (const auto& n : world->news) {
        EXPECT_EQ(n.page, GameWorld::NEWS_FINANCE);
        EXPECT_EQ(n.capture, "visit_special_stop");
    }
    EXPECT_EQ(world->news[0].text, L"Ada earned 10,000");
    EXPECT_EQ(world->news[1].text, L"Ada lost 20,000");
    EXPECT_EQ(world->history, (std::vector<std::wstring>{world->news[0].text, world->news[1].text}));
}

// 55555 loses 5555, a tenth rounded down. Zero, negative money and 6, whose tenth rounds to
// nothing, all report "owed nothing"; that text goes to both the news and the history.
TEST_F(TurnTest, TaxesTakeTheDrawnShareOfPositiveMoneyOnly) {
    world->BuildRing({STOP_START, STOP_TAXES});
    // A tax of nothing is told as such, never as "paid $0".
    struct Case {
        int money, after;
        const wchar_t* news;
    } cases[] = {{55555, 50000, L"Ada taxed 5,555"}, {0, 0, L"Ada owed nothing"}, {-300, -300, L"Ada owed nothing"},
                 {6, 6, L"Ada owed nothing"}};
    Competitor* c = world->AddPlayer(L"Ada", 0, 1);
    for (const Case& k : cases) {
        c->money = k.money;
        world->VisitStop(world->GetStop(1), c);
        EXPECT_EQ(c->money, k.after) << k.money;
        EXPECT_EQ(world->news.back().text, k.news);
        EXPECT_EQ(world->history.back(), k.news);
        EXPECT_EQ(world->news.back().capture, "visit_special_stop");
    }
}

// With a tax card the computer keeps its money and posts no newspaper, only a note, and its pause
// stays the full 4.5.
TEST_F(TurnTest, AComputerWithATaxCardUsesItAndWaitsTheFullPause) {
    world->BuildRing({STOP_START, STOP_TAXES});
    Competitor* c = world->AddPlayer(L"Ada", 55555, 1);
    CardDef card = MakeCard(CARD_TAXES, 0.0f);
    c->AddCard(&card, false);
    world->VisitStop(world->GetStop(1), c);
    EXPECT_EQ(c->money, 55555);
    EXPECT_TRUE(world->news.empty());
    EXPECT_EQ(world->notes.size(), 1u);
    EXPECT_EQ(TurnWorld::QueuedTimes(), (std::vector<float>{4.5f, 1.0f, 0.0f}));
}

// Once its newspaper closes, the special stop visit queues the hand-off itself; with money below
// zero and nothing to sell, the same command makes the computer bankrupt.
TEST_F(TurnTest, AfterItsNewspaperTheSpecialStopVisitGoesOnWithTheComputersDecision) {
    world->BuildRing({STOP_START, STOP_TAXES});
    Competitor* c = world->AddPlayer(L"Ada", 1000, 1);
    world->SetComand("visit_special_stop");
    EXPECT_EQ(TurnWorld::Queued(), (Strings{"next_player", "prepare_action"}));

    ComandManager::Instance()->Clear();
    c->money = -10;  // nothing left to sell
    world->SetComand("visit_special_stop");
    EXPECT_TRUE(c->flIsBankrupt);
}

// A computer brought to a stop by a card pays no rent there, and the turn passes straight on.
TEST_F(TurnTest, AComputerArrivingByACardPaysNoRent) {
    world->BuildRing({STOP_START, STOP_TRADE});
    Competitor* owner = world->AddPlayer(L"Ada", 0, 0);
    Competitor* c = world->AddPlayer(L"Bea", 50000, 1);
    owner->AddOwnership(world->GetStop(1));
    world->curPlayer = 1;
    world->receivedCard = MakeCard(CARD_MEDICAL, 0.0f);
    world->SetComand("card_received");
    EXPECT_EQ(owner->money, 0);
    EXPECT_EQ(c->money, 50000);
    EXPECT_EQ(TurnWorld::Queued(), (Strings{"next_player", "prepare_action"}));
}

// A human's sale pays 10000 at once, sets no wait and leaves no pending sale; the test pins the
// green component of its history colour at 102.
TEST_F(TurnTest, AHumansSalePaysAtOnceAndNeverWaits) {
    world->BuildRing({STOP_START, STOP_TRADE});
    Competitor* h = world->AddPlayer(L"Ada", 0, 0, true);
    h->AddOwnership(world->GetStop(1));
    ASSERT_TRUE(world->GetStop(1)->Sell());
    EXPECT_EQ(h->money, 10000);
    EXPECT_FALSE(world->waitingSoldStops);
    EXPECT_TRUE(GlobalData::Instance()->pendingSales.empty());
    ASSERT_EQ(world->history.size(), 1u);
    EXPECT_EQ(world->historyColours[0].g, 102);
}

// The real note layouts, and the shrink the world adds when it starts.
class SaleWaitTest : public TurnFixture {
protected:
    // Copies the real sale and purchase note layouts into the fixture's resources and registers
    // hide_dialog as a SineIn scale from 1 to 0 over 0.3 s. The mortgage share is set to half a
    // stop's value.
    void SetUp() override {
        TurnFixture::SetUp();
        const std::string res = ResourceDir();
        for (const char* name : {"note_sell_stop", "note_buystop"})
            support::WriteFile(res + "Layouts/" + name + ".xml",
                               boardtest::ReadText(buildResources + "Layouts/" + name + ".xml"));
        auto* shrink = new engLayoutAnimation();
        engLayoutAnimation::Value* value = shrink->AddValue(engLayoutAnimation::kScale, "SineIn");
        value->SetBeginUniform(1.0f);
        value->SetEndUniform(0.0f);
        value->SetTime(0.3f);
        shrink->RecalcDuration();
        engAnimationLibrary::Instance()->AddAnimation("hide_dialog", shrink);
        g_gameplay.DialogNoMoney.morgage = 0.5f;
    }
};

// Bea holds 100 against a 2000 rent, goes to -1900 and mortgages stop 2. The amount raised is
// credited only after the note has played, and only then does the turn pass on.
TEST_F(SaleWaitTest, AComputersSaleIsPaidWhenItsNoteHasPlayedAndTheTurnThenPasses) {
    world->BuildRing({STOP_START, STOP_TRADE, STOP_TRADE});
    Competitor* owner = world->AddPlayer(L"Ada", 0, 0);
    Competitor* c = world->AddPlayer(L"Bea", 100, 1);
    owner->AddOwnership(world->GetStop(1));  // rent 2000
    c->AddOwnership(world->GetStop(2));
    const int raised = world->GetStop(2)->GetMorgageValue();
    world->curPlayer = 1;

    world->VisitStop(world->GetStop(1), c);
    EXPECT_TRUE(world->GetStop(2)->IsMortgaged());
    EXPECT_TRUE(world->waitingSoldStops);
    EXPECT_EQ(world->saleNotes.size(), 1u);
    EXPECT_EQ(c->money, -1900);  // not paid before its note has played
    EXPECT_TRUE(TurnWorld::Queued().empty());

    // Up to 20 frames of 0.5 s, ten seconds in all, are allowed for the note and the hide
    // animation to finish.
    for (int i = 0; i < 20 && world->waitingSoldStops; ++i) world->Frame(0.5f);
    EXPECT_FALSE(world->waitingSoldStops);
    EXPECT_TRUE(world->saleNotes.empty());
    EXPECT_TRUE(GlobalData::Instance()->pendingSales.empty());
    EXPECT_EQ(c->money, -1900 + raised);
    EXPECT_EQ(TurnWorld::Queued(), (Strings{"next_player", "prepare_action"}));
}

// ---------------------------------------------------------------- bankruptcy

TEST_F(TurnTest, ABankruptcysNewspaperContinuesWhileAHumanRemainsAndEndsTheGameOtherwise) {
    // The newspaper's capture is bankrupt while a human remains in the game, and game_over when
    // none does.
    struct Case {
        bool humanInGame;
        std::string capture;
    } cases[] = {{true, "bankrupt"}, {false, "game_over"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.capture);
        // Each case uses its own TurnWorld, so the fixture's world and its players stay untouched.
        TurnWorld w;
        w.BuildRing({STOP_START, STOP_TRADE});
        Competitor* h = w.AddPlayer(L"Hal", 0, 0, k.humanInGame);
        w.AddPlayer(L"Ada", 0, 0);
        Competitor* loser = w.AddPlayer(L"Bea", -5, 0);
        w.CheckBankrupt(loser);
        EXPECT_TRUE(loser->flIsBankrupt);
        // The bankrupt counter is given a 4-second fade with curAnim at 0.
        EXPECT_EQ(loser->curAnim, 0);
        EXPECT_EQ(loser->fadeDuration, 4.0f);
        ASSERT_EQ(w.news.size(), 1u);
        EXPECT_EQ(w.news[0].capture, k.capture);
        EXPECT_EQ(w.news[0].text, L"Bea bankrupt");
        EXPECT_EQ(w.history.size(), 1u);
        (void)h;
        // The test frees this world's players itself before w goes out of scope.
        for (Counter* p : w.players) delete p;
        w.players.clear();
    }
}

TEST_F(TurnTest, TheLastHumanStandingBecomesTheCurrentPlayer) {
    world->BuildRing({STOP_START, STOP_TRADE});
    // In a campaign, when Bea goes bankrupt and Ada already is, the human in seat 0 is the only
    // one left: the turn moves to him, trigger 27 is set, and a win newspaper follows the
    // bankruptcy.
    GlobalData::Instance()->gameType = GlobalData::kGameCampaign;
    world->AddPlayer(L"Hal", 0, 0, true);
    Competitor* a = world->AddPlayer(L"Ada", 0, 0);
    Competitor* b = world->AddPlayer(L"Bea", 0, 0);
    a->flIsBankrupt = true;
    world->curPlayer = 2;
    world->CheckBankrupt(b);
    EXPECT_EQ(world->curPlayer, 0);
    EXPECT_EQ(GlobalData::Instance()->triggers[27], 1);
    ASSERT_EQ(world->news.size(), 2u);
    EXPECT_EQ(world->news[0].capture, "bankrupt");
    EXPECT_EQ(world->news[1].capture, "player_win_game") << "the level ends with the last human standing";
}

// While trigger 19 holds a pending end, the bankrupt command shows that end's newspaper with its
// caption and clears the trigger. Called a second time, with nothing pending, it queues the next
// player.
TEST_F(TurnTest, BankruptWithAPendingEndShowsItOnceNoDialogIsUp) {
    world->BuildRing({STOP_START, STOP_TRADE});
    world->AddPlayer(L"Ada", 0, 0);
    GlobalData* data = GlobalData::Instance();
    data->triggers[19] = 1;
    data->pendingEndCommand = "player_win_game";
    data->pendingEndCaption = L"won";
    world->SetComand("bankrupt");
    EXPECT_EQ(data->triggers[19], 0);
    ASSERT_EQ(world->news.size(), 1u);
    EXPECT_EQ(world->news[0].page, GameWorld::NEWS_WIN);
    EXPECT_EQ(world->news[0].text, L"won");
    EXPECT_EQ(world->news[0].capture, "player_win_game");
    EXPECT_TRUE(TurnWorld::Queued().empty());

    world->SetComand("bankrupt");
    EXPECT_EQ(TurnWorld::Queued(), (Strings{"next_player", "prepare_action"}));
}

// ---------------------------------------------------------------- the day, crisis and storm

TEST_F(TurnTest, ACrisisBeginsWhenThePlayersTogetherHoldTheLevelsSum) {
    world->BuildRing({STOP_START, STOP_INVESTORS});
    world->levelSumOfTheCrisis = 2000000;
    for (const wchar_t* n : {L"A", L"B", L"C", L"D"}) world->AddPlayer(n, 500000, 0);
    world->players[3]->money = 499999;
    world->EndOfDay();
    EXPECT_FALSE(world->IsCrisis());
    EXPECT_TRUE(world->news.empty());

    world->players[3]->money = 500000;
    world->EndOfDay();
    EXPECT_TRUE(world->IsCrisis());
    EXPECT_EQ(world->days, 2);
    ASSERT_EQ(world->news.size(), 1u);
    EXPECT_EQ(world->news[0].capture, "asynchronous_newspaper");
}

// After a crisis, with trigger 33 set, a new one starts only once trigger 32 reaches 4; starting
// it clears trigger 33.
TEST_F(TurnTest, AfterACrisisANewOneWaitsForTheTurnsToPass) {
    world->BuildRing({STOP_START, STOP_TRADE});
    world->levelSumOfTheCrisis = 1000;
    world->AddPlayer(L"A", 5000, 0);
    GlobalData* data = GlobalData::Instance();
    data->triggers[33] = 1;
    data->triggers[32] = 3;  // one short of four
    world->EndOfDay();
    EXPECT_FALSE(world->IsCrisis());
    data->triggers[32] = 4;
    world->EndOfDay();
    EXPECT_TRUE(world->IsCrisis());
    EXPECT_EQ(data->triggers[33], 0);
}

// The stop count rises to 2 in trigger 31, and trigger 24 is set only on the second sale, which
// reaches levelNumStopsToEndCrisis.
TEST_F(TurnTest, ACrisisEndsOnceEnoughStopsAreSoldAndTurnsHavePassed) {
    world->BuildRing({STOP_START, STOP_TRADE, STOP_TRADE});
    world->levelNumStopsToEndCrisis = 2;
    world->SetStateFlag(1, GameWorld::kStateCrisis);
    Competitor* c = world->AddPlayer(L"A", 0, 0, true);
    GlobalData* data = GlobalData::Instance();
    c->AddOwnership(world->GetStop(1));
    c->AddOwnership(world->GetStop(2));
    world->GetStop(1)->Sell();
    EXPECT_EQ(data->triggers[24], 0);
    world->GetStop(2)->Sell();
    EXPECT_EQ(data->triggers[31], 2);
    EXPECT_EQ(data->triggers[24], 1);

    // With trigger 24 set, the crisis ends in NextNewspaper only once trigger 35 reaches 3. Ending
    // it sets trigger 33 and clears the sale count.
    data->triggers[35] = 2;  // one turn short
    EXPECT_FALSE(world->NextNewspaper());
    data->triggers[35] = 3;
    EXPECT_TRUE(world->NextNewspaper());
    EXPECT_FALSE(world->IsCrisis());
    EXPECT_EQ(data->triggers[33], 1);
    EXPECT_EQ(data->triggers[31], 0);
}

// Four newspapers are due at once, and newsCloseAtOnce lets each close so the next can follow
// within the ten frames. The huge crisis sum keeps the end of day from starting a crisis of its
// own.
TEST_F(TurnTest, DueNewspapersFollowOneAnotherInTheirOrder) {
    world->BuildRing({STOP_START, STOP_TRADE});
    world->AddPlayer(L"A", 0, 0);
    world->newsCloseAtOnce = true;
    GlobalData* data = GlobalData::Instance();
    data->triggers[23] = 1;
    data->triggers[24] = 1;
    data->triggers[35] = 5;
    data->triggers[22] = 1;
    data->triggers[19] = 1;
    data->pendingEndCommand = "game_over";
    data->pendingEndCaption = L"lost";
    world->levelSumOfTheCrisis = 1 << 30;
    world->EndOfDay();
    for (int i = 0; i < 10; ++i) world->Frame(0.25f);
    ASSERT_EQ(world->news.size(), 4u);
    const std::wstring order[] = {L"crisis begins", L"crisis ends", L"no damage", L"lost"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(world->news[i].text, order[i]) << i;
    EXPECT_EQ(world->news[2].page, GameWorld::NEWS_FINANCE);  // asked for by a newspaper, not the day
    EXPECT_EQ(world->news[3].page, GameWorld::NEWS_LOSE);
    EXPECT_EQ(world->commands.back(), "game_over");
}

// With no owned stop above level 0, the storm picks -1, sets trigger 22 and reports no damage on
// the base page.
TEST_F(TurnTest, TheStormBreaksOneLevelOfOneOwnedUpgradedStopOrNothing) {
    world->BuildRing({STOP_START, STOP_TRADE, STOP_TRADE});
    Competitor* c = world->AddPlayer(L"A", 1000000, 0);
    GlobalData* data = GlobalData::Instance();

    world->SetComand("storm_ended");
    EXPECT_EQ(data->stopBrokenWithShtorm, -1);
    EXPECT_EQ(data->triggers[22], 1);
    world->NextNewspaper(true);
    EXPECT_EQ(world->news.back().text, L"no damage");
    EXPECT_EQ(world->news.back().page, GameWorld::NEWS_BASE);

    // Stop 2, owned at level 2, is the only candidate: the storm picks it, and its newspaper takes
    // it down to level 1 on the finance page.
    c->AddOwnership(world->GetStop(2));
    world->GetStop(2)->SetLevel(2);
    world->SetComand("storm_ended");
    EXPECT_EQ(data->stopBrokenWithShtorm, 2);
    world->NextNewspaper();
    EXPECT_EQ(world->GetStop(2)->GetLevel(), 1);
    EXPECT_EQ(world->news.back().text, L"Stop2 damaged");
    EXPECT_EQ(world->news.back().page, GameWorld::NEWS_FINANCE);

    // Sold between the storm and its newspaper: nothing left to break.
    world->SetComand("storm_ended");
    world->GetStop(2)->SetLevel(0);
    world->GetStop(2)->Sell();
    world->NextNewspaper();
    EXPECT_EQ(world->GetStop(2)->GetLevel(), 0);
    EXPECT_EQ(world->news.back().text, L"no damage");
}

TEST_F(TurnTest, StopValuesCountUpgradesAndTheShareOfStopsEverSold) {
    world->BuildRing({STOP_START, STOP_TRADE, STOP_TRADE});
    Competitor* c = world->AddPlayer(L"A", 0, 0);
    // The unowned trade stops count at their prices, 20000 and 30000.
    EXPECT_EQ(world->TotalStopsValue(), 20000.0 + 30000.0);
    world->GetStop(1)->SetOwner(c);
    world->GetStop(1)->SetLevel(2);  // 20000 -> 30000 -> 45000
    EXPECT_EQ(world->TotalStopsValue(), 45000.0 + 30000.0);
    // One of the two trade stops has been owned, which gives a share of 0.5.
    EXPECT_FLOAT_EQ(world->SoldStopsShare(), 0.5f);
}

// ---------------------------------------------------------------- whole games

class WholeGameTest : public TurnFixture, public testing::WithParamInterface<unsigned> {};

// Three computers play one whole game per seed. Cheap, index-priced stops, a low crisis sum and a
// 60 percent win share make an end likely within 200000 frames of 0.25 s.
TEST_P(WholeGameTest, ThreeComputersPlayFromTheFirstTurnToTheEnd) {
    world->BuildRing({STOP_START, STOP_TRADE, STOP_TRADE, STOP_TAXES, STOP_TRADE, STOP_INVESTORS, STOP_TRADE,
                      STOP_HOSPITAL, STOP_TRADE, STOP_PARKING, STOP_TRADE, STOP_AUTOSHOP, STOP_TRADE, STOP_TRADE});
    world->newsCloseAtOnce = true;
    world->levelSumOfTheCrisis = 400000;
    world->level->winPercent = 0.6f;
    g_gameplay.investorStop.endInv = 20000;
    // Cheap stops are all bought soon; then the rivals build and rents bite.
    for (auto& stop : world->ring) stop->SetPrice(15000 + 1000 * stop->stationIndex);
    g_gameplay.TaxesStop.endTax = 20;
    for (const wchar_t* n : {L"Ada", L"Bea", L"Cal"}) world->AddPlayer(n, 60000, 0);
    // Bea starts with stop 13 before any turn is played.
    world->players[1]->AddOwnership(world->GetStop(13));
    Platform::rand_seed(GetParam());

    g_fastMode = 1;
    g_pauseDelay = 1.5f;
    // Hundreds of days of trace lines would only slow the game down.
    const int logMask = engLog::Instance()->GetMask();
    engLog::Instance()->SetReleaseMask();
    world->StartFirstTurn();
    int frames = 0;
    size_t seen = 0;
    bool over = false;
    // Scans only the commands added since its last call, through seen, and latches over once
    // either end command appears.
    auto ended = [&] {
        for (; seen < world->commands.size(); ++seen)
            over = over || world->commands[seen] == "game_over" || world->commands[seen] == "player_win_game";
        return over;
    };
    while (!ended() && frames < 200000) {
        world->Frame(0.25f);
        ++frames;
    }
    engLog::Instance()->SetMask(logMask);
    ASSERT_TRUE(ended()) << "no end after " << frames << " frames, day " << world->days;
    EXPECT_GT(world->days, 0);
    const bool someBankrupt =
        std::any_of(world->players.begin(), world->players.end(), [](Counter* c) { return c->flIsBankrupt; });
    const bool rentPaid = std::any_of(world->history.begin(), world->history.end(), [](const std::wstring& h) {
        return h.find(L" paid ") != std::wstring::npos;
    });
    // The game ends by a bankruptcy or by one owner reaching the level's share.
    const bool shareReached = world->winner && world->ReachesGoal(world->winner);
    EXPECT_TRUE(someBankrupt || shareReached);
    EXPECT_TRUE(rentPaid);
    int owned = 0;
    // More than one stop must have had an owner during the game.
    for (auto& s : world->ring) owned += s->everOwned ? 1 : 0;
    EXPECT_GT(owned, 1);
}

// ---------------------------------------------------------------- the tutorial's start bargain

TEST_F(TurnTest, TheStartBargainIsCheapByTheProductsOwnRangeNotByThePricesTheMapShowed) {
    // Both products range 10000 to 60000, so up to 20000 is cheap. The map
    // has shown product 0 only at 30000 to 40000: its 30000 looks cheapest
    // there but is no bargain.
    world->BuildRing({STOP_START, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE});
    // Stop0 is the start, so stop 4 is the near trade stop and stop 7 the far one.
    world->level->SetStartStopName(L"Stop0");
    // Every product spans 10000 to 60000; only the prices the map has shown differ.
    auto product = [](int id, int lowest, int highest) {
        Product p;
        p.id = id;
        p.min = 10000;
        p.max = 60000;
        p.lowestPrice = lowest;
        p.highestPrice = highest;
        return p;
    };
    world->allProducts = {product(0, 30000, 40000), product(1, 12000, 50000)};
    auto* near = static_cast<TradeStop*>(world->GetStop(4));
    auto* far = static_cast<TradeStop*>(world->GetStop(7));
    near->hasGoods = far->hasGoods = true;

    // Two cheap slots: the first stays the bargain, the second turns dear.
    near->offers[0] = {0, 30000, 10, 0};
    near->offers[1] = {1, 18000, 10, 0};
    near->offers[2] = {1, 15000, 10, 0};
    far->offers[0] = {0, 35000, 10, 0};
    far->offers[3] = {1, 30000, 10, 0};
    world->PlantStartBargain();
    EXPECT_EQ(near->offers[0].price, 30000);
    EXPECT_EQ(near->offers[1].price, 18000);
    // The second cheap slot is raised to 50000, product 1's highest shown price, and far's product
    // 1 buyer gets that same price.
    EXPECT_EQ(near->offers[2].price, 50000);
    EXPECT_EQ(far->offers[3].price, 50000) << "the bargain sells dear further on";
    EXPECT_EQ(far->offers[0].price, 35000);

    // No cheap slot: one is made cheap, below the map's lowest when that is still dear.
    for (GoodsOffer& offer : near->offers) offer = {0, 35000, 10, 0};
    far->offers[0] = {1, 30000, 10, 0};
    world->PlantStartBargain();
    int cheap = 0;
    // Exactly one slot must drop to 10000, the products' minimum, since the map's lowest of 30000
    // is still dear.
    for (const GoodsOffer& offer : near->offers) cheap += offer.price == 10000 ? 1 : 0;
    EXPECT_EQ(cheap, 1);
    EXPECT_EQ(far->offers[0].goodsId, 0) << "no buyer further on: the first slot becomes one";
    // With no product 0 buyer further on, far's first slot becomes one at 40000, product 0's
    // highest shown price.
    EXPECT_EQ(far->offers[0].price, 40000);
}

// Each seed plays its own whole game.
INSTANTIATE_TEST_SUITE_P(Seeds, WholeGameTest, testing::Values(1u, 7u, 2026u));

}  // namespace
