// Computer rivals: what they buy, build, sell, trade and play, by character.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/Xml.h"
#include "board/Competitor.h"

namespace {

// Each test builds rivals on the world that PlayerFixture supplies, then reads back what the world
// recorded: named calls through world.Count, shown effects through world.effects, and stop owners
// and levels.
class CompetitorTest : public PlayerFixture {
protected:
    // A ring of eight trade points (stop i costs 10000 x (i + 1)) and three cars.
    void SetUp() override {
        PlayerFixture::SetUp();
        world.BuildRing(std::vector<int>(8, STOP_TRADE));
        // Three cars give the car indices 0 to 2 that Init and BuyCar use, so index 2 is the last
        // car and cannot be replaced by a higher one.
        world.BuildCars(3);
    }

    // One goods type with the prices the market has seen.
    void AddProduct(int lowest, int highest) {
        Product p;
        // The id is the product's index in world.products, which is how offers and cargo entries
        // name a goods type.
        p.id = static_cast<int>(world.products.size());
        p.lowestPrice = lowest;
        p.highestPrice = highest;
        // Integer halfway point: 5000 and 15000 give 10000; an odd span such as 5000 and 15001
        // also gives 10000, because the division rounds down.
        p.middlePrice = lowest + (highest - lowest) / 2;
        world.products.push_back(p);
    }

    // Null if the stop at that index is not a TradeStop.
    TradeStop* Trade(int index) { return dynamic_cast<TradeStop*>(world.GetStop(index)); }

    // Only effects with a non-empty emitter are kept, in the order they were added, so card
    // pictures (which the tests read separately) do not show here.
    std::vector<std::string> Emitters() const {
        std::vector<std::string> out;
        for (const auto& e : world.effects)
            if (!e->emitter.empty()) out.push_back(e->emitter);
        return out;
    }
};

TEST_F(CompetitorTest, AFreeStopIsLeftWhenARentAmongTheNextFiveWouldEatWhatIsLeft) {
    struct Case {
        const char* name;
        int ownedStop;    // -1 none
        bool byItself;    // owned by the rival itself, else by another player
        int level;
        int money;
        bool bought;
    };
    // Stop 0 costs 10000; 15000 leaves 5000 to spare.
    const std::vector<Case> cases = {
        {"nothing owned ahead", -1, false, 0, 15000, true},
        {"own stop, rent 4000", 3, true, 0, 15000, true},
        {"own stop, rent 7200", 3, true, 2, 15000, false},
        {"other's stop five ahead, rent 10800", 5, false, 2, 15000, false},
        {"other's stop six ahead", 6, false, 7, 15000, true},
        {"money below the price", -1, false, 0, 9999, false},
    };
    // Rents here follow the case names: level 0 on stop 3 gives 4000, level 2 gives 7200, and
    // level 2 on stop 5 gives 10800. From 15000, buying stop 0 leaves 5000, so 4000 still allows
    // the purchase but 7200 does not. A stop six ahead lies beyond the five looked at, so even
    // level 7 does not stop it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Owners and levels carry over from the previous case unless they are reset here.
        for (auto& stop : world.stops) {
            stop->SetOwner(nullptr);
            stop->SetLevel(0);
        }
        world.calls.clear();
        Competitor rival;
        rival.Init(L"Rob", c.money, 0, 0, 250.0f);
        Counter other;
        other.Init(L"Ann", 0, 0, 4, 250.0f);
        if (c.ownedStop >= 0) {
            Stop* owned = world.GetStop(c.ownedStop);
            (c.byItself ? static_cast<Counter&>(rival) : other).AddOwnership(owned);
            owned->SetLevel(c.level);
        }
        // The rival stands on stop 0 (fourth argument of Init), so this is the stop it may buy.
        rival.DecideAtStop(1.0f);
        EXPECT_EQ(world.GetStop(0)->GetOwner() == &rival, c.bought);
        EXPECT_EQ(world.Count("OnStopBought"), c.bought ? 1 : 0);
        EXPECT_EQ(rival.money, c.bought ? c.money - 10000 : c.money);
        // The flag is set only when something was bought.
        EXPECT_EQ(rival.flThereWereSomeActions, c.bought);
    }
}

TEST_F(CompetitorTest, UpgradesOnlyAboveItsShareOrWhenTheHumanHasBuiltHigh) {
    struct Case {
        int character;
        float share;
        int humanLevel;
        bool upgrades;
    };
    const std::vector<Case> cases = {
        {Competitor::NORMAL, 0.8f, 0, false}, {Competitor::NORMAL, 0.81f, 0, true},
        {Competitor::NORMAL, 0.8f, 2, false}, {Competitor::NORMAL, 0.8f, 3, true},
        {Competitor::EASY, 0.85f, 0, false},  {Competitor::EASY, 0.91f, 0, true},
        {Competitor::HARD, 0.7f, 0, false},   {Competitor::HARD, 0.71f, 0, true},
    };
    // The cases bracket each character's share threshold, and equal is not enough: NORMAL upgrades
    // at 0.81 but not at 0.8, HARD at 0.71 but not at 0.7, and EASY at 0.91 but not at 0.85. A
    // human stop at level 3 also makes NORMAL upgrade at 0.8; level 2 does not.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.character << " share " << c.share << " human level "
                                        << c.humanLevel);
        for (auto& stop : world.stops) {
            stop->SetOwner(nullptr);
            stop->SetLevel(0);
        }
        world.effects.clear();
        // Counter ids and points are static, so they are reset to keep each case from inheriting
        // the previous case's players.
        Counter::ResetIds();
        Counter::ClearPoints();
        PlayersCounter human;
        human.Init(L"Ann", 0, 0, 0, 250.0f);
        human.AddOwnership(world.GetStop(5));
        world.GetStop(5)->SetLevel(c.humanLevel);
        Competitor rival;
        rival.Init(L"Rob", 1000000, 0, 2, 250.0f);
        rival.character = c.character;
        rival.AddOwnership(world.GetStop(2));
        world.soldShare = c.share;

        // Counted before the decision, because earlier cases also add OnStopUpgraded calls.
        const int told = world.Count("OnStopUpgraded");
        rival.DecideAtStop(1.0f);
        EXPECT_EQ(world.GetStop(2)->GetLevel(), c.upgrades ? 1 : 0);
        EXPECT_EQ(Emitters(), c.upgrades ? std::vector<std::string>{"upgrade"} : std::vector<std::string>{});
        // The world hears of it, so a rival that builds past the level's share wins there and then.
        EXPECT_EQ(world.Count("OnStopUpgraded") - told, c.upgrades ? 1 : 0);
    }
}

TEST_F(CompetitorTest, AMortgagedOwnStopIsRedeemedWhenAffordableAndNotBuiltOn) {
    Competitor rival;
    rival.Init(L"Rob", 17999, 0, 2, 250.0f);  // stop 2: base 30000, redemption 18000
    rival.AddOwnership(world.GetStop(2));
    world.GetStop(2)->SetMortgaged(true, 0);
    world.soldShare = 1.0f;

    // With 17999, one short of the 18000 redemption, the stop stays mortgaged.
    rival.DecideAtStop(1.0f);
    EXPECT_TRUE(world.GetStop(2)->IsMortgaged());
    rival.money = world.GetStop(2)->GetRedeemCost();  // what the person's stop dialog asks
    ASSERT_EQ(rival.money, 18000);
    rival.DecideAtStop(1.0f);
    EXPECT_FALSE(world.GetStop(2)->IsMortgaged());
    // All the money goes to the redemption, and the level stays 0 even though soldShare 1.0 is
    // above every upgrade threshold.
    EXPECT_EQ(rival.money, 0);
    EXPECT_EQ(world.GetStop(2)->GetLevel(), 0);
    EXPECT_EQ(world.Count("NoteStopRedeemed"), 1);
}

TEST_F(CompetitorTest, TheEasyRivalTradesTwicePerLapAndAgainAfterTheStart) {
    AddProduct(5000, 15000);  // middle 10000
    struct Case {
        int character;
        int tradesThisLap;
        bool buys;
    };
    const std::vector<Case> cases = {
        {Competitor::EASY, 0, true}, {Competitor::EASY, 1, true}, {Competitor::EASY, 2, false},
        {Competitor::NORMAL, 2, true}, {Competitor::HARD, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.character << " trades " << c.tradesThisLap);
        // Goods 0 at 6000 with ten units on offer; car 0 takes only three, so a purchase costs 3 x
        // 6000 = 18000.
        Trade(1)->offers[0] = {0, 6000, 10, 0};
        world.effects.clear();
        Competitor rival;
        rival.Init(L"Rob", 100000, 0, 1, 250.0f);
        rival.character = c.character;
        rival.tradesThisLap = c.tradesThisLap;
        rival.TradeGoods(Trade(1));
        EXPECT_EQ(rival.cargoCount, c.buys ? 3 : 0);  // the first car carries three
        EXPECT_EQ(rival.money, c.buys ? 100000 - 18000 : 100000);
        // Only the EASY and NORMAL counters are checked here.
        if (c.character != Competitor::HARD) {
            EXPECT_EQ(rival.tradesThisLap, c.tradesThisLap + (c.buys ? 1 : 0));
        }
        // An EASY rival that has already traded twice is refused; passing the start lets it buy
        // the same three units on its next try.
        if (!c.buys) {
            rival.OnPassStart();
            rival.TradeGoods(Trade(1));
            EXPECT_EQ(rival.cargoCount, 3);
        }
    }
}

TEST_F(CompetitorTest, GoodsAreSoldWhereTheyFetchMoreAndNotBoughtBackThere) {
    AddProduct(5000, 15000);  // middle 10000; cheap up to 7000
    AddProduct(5000, 15000);
    struct Case {
        int character;
        int sellPrice;  // of goods 0, bought at 6000
        int money;      // afterwards, from 100000
        int trades;
    };
    const std::vector<Case> cases = {
        // Sells at any gain, buys below the middle, but not what it just sold.
        {Competitor::NORMAL, 8000, 100000 + 2 * 8000 - 5 * 6000, 2},
        // Sells only above the middle, buys only cheap.
        {Competitor::HARD, 14000, 100000 + 2 * 14000 - 5 * 6000, 0},
        {Competitor::HARD, 8000, 100000 - 3 * 6000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.character << " selling at " << c.sellPrice);
        world.effects.clear();
        // Offer 0 buys back goods 0 from the rival at the case's price, and offer 1 sells five
        // units of goods 1 at 6000.
        Trade(3)->offers[0] = {0, c.sellPrice, 0, 0};
        Trade(3)->offers[1] = {1, 6000, 5, 0};
        Competitor rival;
        rival.Init(L"Rob", 100000, 1, 3, 250.0f);  // car 1 carries five
        rival.character = c.character;
        rival.cargo[0] = {0, 2, 6000};
        rival.cargoCount = 2;
        // NORMAL sells its two units at 8000 for a gain, then fills all five places with goods 1,
        // not goods 0. HARD at 14000 (above the middle of 10000) does the same. HARD at 8000 keeps
        // its goods 0 and buys only three more units.
        rival.TradeGoods(Trade(3));
        EXPECT_EQ(rival.money, c.money);
        EXPECT_EQ(rival.cargoCount, 5);
        // The units sold become the stop's stock, so offer 0 holds 2 after a sale and 0 otherwise.
        EXPECT_EQ(Trade(3)->offers[0].units, rival.HasCargo(0) ? 0 : 2);
        EXPECT_EQ(Emitters(), (std::vector<std::string>(rival.HasCargo(0) ? 1 : 2, "box_trade")));
        // The HARD cases expect 0 trades even when they trade.
        EXPECT_EQ(rival.tradesThisLap, c.trades);
    }
}

TEST_F(CompetitorTest, TheHardRivalPlaysItsLowestDiscountOnTheFirstCheapOffer) {
    AddProduct(10000, 20000);  // cheap up to 12000
    CardDef odd;
    odd.type = CARD_DISCOUNT;
    odd.value = 0.3f;
    struct Case {
        CardDef* card;
        int price;  // of one unit with the discount
        const wchar_t* picture;
    };
    const std::vector<Case> cases = {
        {Card(CARD_DISCOUNT, 0.25f), 9000, L"gfx/Game_UI/Cards/oponent_card_dis25"},
        {Card(CARD_DISCOUNT, 0.5f), 6000, L"gfx/Game_UI/Cards/oponent_card_dis50"},
        {&odd, 8000, nullptr},
    };
    for (const Case& c : cases) {
        // Each case holds the case card plus a 0.5 card. The first card played is recorded in
        // cardsDiscount, and the other card stays in hand.
        SCOPED_TRACE(c.card->value);
        world.effects.clear();
        Trade(1)->offers[0] = {0, 12000, 1, 0};
        Competitor rival;
        rival.Init(L"Rob", 100000, 0, 1, 250.0f);
        rival.character = Competitor::HARD;
        rival.AddCard(c.card, false);
        rival.AddCard(Card(CARD_DISCOUNT, 0.5f), false);  // a second card stays in hand
        rival.TradeGoods(Trade(1));
        EXPECT_FLOAT_EQ(rival.cardsDiscount, c.card->value);
        EXPECT_EQ(rival.cards[CARD_DISCOUNT].size(), 1u);
        EXPECT_EQ(rival.money, 100000 - c.price);
        std::vector<std::wstring> pictures;
        for (const auto& e : world.effects)
            if (!e->picture.empty()) pictures.push_back(e->picture);
        // Only the 0.25 and 0.5 cards have an opponent picture; the made-up 0.3 card shows none.
        EXPECT_EQ(pictures, c.picture ? std::vector<std::wstring>{c.picture} : std::vector<std::wstring>{});
    }
}

TEST_F(CompetitorTest, RaisingMoneyLeavesTheDebtAndQueuesEveryAmountRaised) {
    // Stops 1 (base 20000, level 2), 2 (30000, level 1), 3 (40000, level 0).
    // Downgrades pay 11250 and 7500 for stop 1 and 11250 for stop 2; mortgages
    // pay 10000, 15000, 20000; sales pay 10000, 15000, 20000.
    struct Case {
        const char* name;
        int character;
        int debt;
        std::vector<int> pending;
        std::vector<int> mortgaged;  // stops mortgaged afterwards
        size_t stopsLeft;
    };
    // NORMAL first sells levels: 11250 + 7500 + 11250 = 30000, queued as one amount. If that is
    // short it mortgages in order (50000 needs stops 1 and 2: 30000 + 10000 + 15000 = 55000), and
    // then sells. At 200000 every stop is sold, so none remains mortgaged. EASY takes one level at
    // a time from the highest-level stop and then sells the dearest stop, stop 3, for 20000.
    const std::vector<Case> cases = {
        {"normal: upgrades are enough", Competitor::NORMAL, 25000, {30000}, {}, 3},
        {"normal: then mortgages in name order", Competitor::NORMAL, 50000, {30000, 10000, 15000}, {1, 2}, 3},
        {"normal: then sells everything",
         Competitor::NORMAL,
         200000,
         {30000, 10000, 15000, 20000, 10000, 15000, 20000},
         {},
         0},
        {"easy: highest level first, then the dearest stop", Competitor::EASY, 50000, {30000, 20000}, {}, 2},
        {"easy: one level may do", Competitor::EASY, 10000, {11250}, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& stop : world.stops) {
            stop->SetOwner(nullptr);
            stop->SetLevel(0);
            stop->SetMortgaged(false, 0);
        }
        GlobalData::Instance()->pendingSales.clear();
        world.calls.clear();
        Competitor rival;
        rival.Init(L"Rob", 0, 0, 0, 250.0f);
        rival.character = c.character;
        for (int i : {1, 2, 3}) rival.AddOwnership(world.GetStop(i));
        world.GetStop(1)->SetLevel(2);
        world.GetStop(2)->SetLevel(1);
        rival.money = -c.debt;

        // The rival has -debt and cannot buy its free stop, so DecideAtStop raises money instead
        // of buying.
        rival.DecideAtStop(1.0f);  // at a free stop it cannot afford
        // Money stays unchanged; the amounts only wait in pendingSales.
        EXPECT_EQ(rival.money, -c.debt);
        EXPECT_EQ(GlobalData::Instance()->pendingSales, c.pending);
        int raised = std::accumulate(c.pending.begin(), c.pending.end(), 0);
        EXPECT_TRUE(raised >= c.debt || c.stopsLeft == 0);
        EXPECT_EQ(rival.ownerships.size(), c.stopsLeft);
        for (int i : {1, 2, 3}) {
            bool mortgaged = std::find(c.mortgaged.begin(), c.mortgaged.end(), i) != c.mortgaged.end();
            EXPECT_EQ(world.GetStop(i)->IsMortgaged(), mortgaged) << "stop " << i;
        }
        // Called once per decision, however many levels were sold.
        EXPECT_EQ(world.Count("NoteUpgradeSold"), 1);
        EXPECT_EQ(GlobalData::Instance()->triggers[36], 0);
    }
}

TEST_F(CompetitorTest, ATurnCardSteersTheMoveAwayFromARent) {
    struct Case {
        const char* name;
        bool mortgagedEnd;       // the end stop is mortgaged: no danger
        int turns;               // after the move began
        const wchar_t* picture;  // card shown, null none
    };
    const std::vector<Case> cases = {
        {"the -1 card lands on its own stop", false, 2, L"gfx/Game_UI/Cards/oponent_card_-1"},
        {"no danger, no card", true, 3, nullptr},
    };
    // Moving three steps from stop 0 would end on stop 3, where the other player collects rent.
    // The -1 card ends the move on the rival's own stop 2. If stop 3 is mortgaged there is no
    // rent, so no card is played and the move stays at three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& stop : world.stops) {
            stop->SetOwner(nullptr);
            stop->SetMortgaged(false, 0);
        }
        world.effects.clear();
        world.calls.clear();
        Counter other;
        other.Init(L"Ann", 0, 0, 5, 250.0f);
        other.AddOwnership(world.GetStop(3));
        world.GetStop(3)->SetMortgaged(c.mortgagedEnd, 0);
        Competitor rival;
        rival.Init(L"Rob", 100000, 0, 0, 250.0f);
        rival.character = Competitor::HARD;
        rival.AddOwnership(world.GetStop(2));
        rival.AddCard(Card(CARD_TURNS, -1.0f), false);
        rival.AddCard(Card(CARD_TURNS, 1.0f), false);

        rival.MoveSteps(3);
        EXPECT_EQ(rival.turns, c.turns);
        EXPECT_EQ(rival.startTurns, c.turns);
        // turns, startTurns and endStop all end up as the final step count.
        EXPECT_EQ(rival.endStop, c.turns);
        EXPECT_EQ(rival.cards[CARD_TURNS].size(), c.picture ? 1u : 2u);
        std::vector<std::wstring> pictures;
        for (const auto& e : world.effects) {
            if (e->picture.empty()) continue;
            pictures.push_back(e->picture);
            EXPECT_EQ(e->sound, "receivecard");
        }
        EXPECT_EQ(pictures, c.picture ? std::vector<std::wstring>{c.picture} : std::vector<std::wstring>{});
        // One camera follow for each card played.
        EXPECT_EQ(world.Count("SetFollowTarget"), c.picture ? 1 : 0);
    }
}

TEST_F(CompetitorTest, ATurnCardBeyondTheStopsLookedAtIsSkipped) {
    CardDef far;
    far.type = CARD_TURNS;
    far.value = 3.0f;
    Counter other;
    other.Init(L"Ann", 0, 0, 5, 250.0f);
    other.AddOwnership(world.GetStop(3));
    Competitor rival;
    rival.Init(L"Rob", 100000, 0, 0, 250.0f);
    rival.character = Competitor::HARD;
    rival.AddCard(&far, false);

    // The +3 card would give six steps, past the five stops looked at, so it stays in hand and the
    // move stays at three.
    rival.MoveSteps(3);  // looks at three plus two stops; the card asks for six
    EXPECT_EQ(rival.turns, 3);
    EXPECT_EQ(rival.cards[CARD_TURNS].size(), 1u);
}

TEST_F(CompetitorTest, BuyingACarKeepsTheCashReserveOfTheCharacter) {
    // Car 0 -> car 1 costs 40000 - 0.9 x 20000 = 22000; the last car again costs 6000.
    const bool nextIsStop = world.stops[4]->nextIsStop;
    const int next = world.stops[4]->nextWaypoint;
    world.stops[4].reset(Stop::Create(STOP_AUTOSHOP, L"Shop", 4, 0, 800, 0));
    world.stops[4]->nextIsStop = nextIsStop;
    world.stops[4]->nextWaypoint = next;
    Stop* shop = world.GetStop(4);
    struct Case {
        int character;
        int car;
        int money;
        bool buys;
    };
    // With a cost of 22000, EASY buys only above 42000 (20000 kept back) and NORMAL only above
    // 32000 (10000 kept back). From the last car the cost is 6000, so NORMAL needs more than
    // 16000.
    const std::vector<Case> cases = {
        {Competitor::EASY, 0, 42000, false},   {Competitor::EASY, 0, 42001, true},
        {Competitor::NORMAL, 0, 32000, false}, {Competitor::NORMAL, 0, 32001, true},
        {Competitor::HARD, 0, 32001, true},    {Competitor::NORMAL, 2, 16001, true},
        {Competitor::NORMAL, 2, 16000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.character << " car " << c.car << " money " << c.money);
        world.calls.clear();
        Competitor rival;
        rival.Init(L"Rob", c.money, c.car, 4, 250.0f);
        rival.character = c.character;
        rival.BuyCar(shop);
        int cost = c.car == 2 ? 6000 : 22000;
        EXPECT_EQ(rival.money, c.buys ? c.money - cost : c.money);
        // The last car stays at index 2 even after a purchase.
        EXPECT_EQ(rival.vehId, c.buys ? std::min(c.car + 1, 2) : c.car);
        EXPECT_EQ(world.Count("OnVehicleBought"), c.buys ? 1 : 0);
        // Called at a stop that is not an autoshop, BuyCar changes nothing, so the count stays
        // where it was.
        rival.BuyCar(world.GetStop(3));  // not an autoshop
        EXPECT_EQ(world.Count("OnVehicleBought"), c.buys ? 1 : 0);
    }
}

TEST_F(CompetitorTest, TheHardRivalBuysTurnCardsAtItsOwnStopAndPaysMoreEachTime) {
    Competitor rival;
    rival.Init(L"Rob", 100000, 0, 2, 250.0f);
    rival.character = Competitor::HARD;
    rival.AddOwnership(world.GetStop(2));
    rival.daysSinceCardPurchase = 4;  // one day short
    rival.DecideAtStop(1.0f);
    EXPECT_FALSE(rival.HasTurnCards());

    // NewDay raises the count to five, which is enough for the rival to buy at its own stop.
    rival.NewDay();
    rival.DecideAtStop(1.0f);
    ASSERT_EQ(rival.cards[CARD_TURNS].size(), 1u);
    CardDef* bought = rival.cards[CARD_TURNS][0];
    EXPECT_EQ(bought->type, CARD_TURNS);
    const int paid = 100000 - rival.money;
    EXPECT_TRUE(paid == 6000 || paid == 8000);
    // The bought card's price becomes what was paid plus 10%: 6000 gives 6600 and 8000 gives 8800.
    EXPECT_EQ(bought->price, static_cast<int>(paid + paid * 0.1f));
    // The day count restarts after the purchase.
    EXPECT_EQ(rival.daysSinceCardPurchase, 0);
    EXPECT_EQ(world.Count("ShowBuyStopNote"), 1);

}

TEST_F(CompetitorTest, WithoutTurnCardsInTheCatalogueNoCardIsBought) {
    // This catalogue holds only a discount card, so there is no turn card to draw.
    LoadCards("<cards><card type=\"discount\" value=\"0.25\" coef=\"5\" price=\"1\"/></cards>");
    Competitor rival;
    rival.Init(L"Rob", 100000, 0, 2, 250.0f);
    rival.character = Competitor::HARD;
    rival.AddOwnership(world.GetStop(2));
    rival.daysSinceCardPurchase = 100;
    rival.BuyCard();  // returns: nothing to draw
    EXPECT_EQ(rival.money, 100000);
    EXPECT_FALSE(rival.HasTurnCards());
}

TEST_F(CompetitorTest, TheCharacterIsSavedFirstAndAMissingOneLoadsAsNormal) {
    Competitor rival;
    rival.Init(L"Rob", 1000, 0, 1, 250.0f);
    rival.character = Competitor::HARD;
    engXml xml;
    engXmlElement root = xml.SetRoot("players");
    rival.Save(root.AddChild("player"));
    // The first attribute written is the character, under the name "dif".
    EXPECT_STREQ(root.FirstChild().GetElement()->FirstAttribute()->Name(), "dif");

    struct Case {
        const char* text;
        int character;
    };
    // dif 2 loads as HARD and dif 0 as EASY. With no dif the rival loads as NORMAL, even though it
    // started as EASY, so Load does not keep the earlier value.
    for (const Case& c : {Case{"<player dif=\"2\" money=\"5\"/>", Competitor::HARD},
                          Case{"<player dif=\"0\"/>", Competitor::EASY}, Case{"<player money=\"5\"/>", Competitor::NORMAL}}) {
        SCOPED_TRACE(c.text);
        engXml in;
        ASSERT_TRUE(in.Parse(c.text));
        Competitor loaded;
        loaded.character = Competitor::EASY;
        loaded.Load(in.GetRoot());
        EXPECT_EQ(loaded.character, c.character);
    }
}

// Without them a loaded rival would buy cards and trade differently than it would have.
TEST_F(CompetitorTest, TheCardAndTradeCountersComeBackFromASaveAndOlderSavesStartThemAtZero) {
    Competitor rival;
    rival.Init(L"Rob", 1000, 0, 1, 250.0f);
    rival.daysSinceCardPurchase = 7;
    rival.tradesThisLap = 2;
    engXml xml;
    engXmlElement root = xml.SetRoot("players");
    rival.Save(root.AddChild("player"));
    Competitor loaded;
    // The counters survive a save and load round trip.
    loaded.Load(root.FirstChild());
    EXPECT_EQ(loaded.daysSinceCardPurchase, 7);
    EXPECT_EQ(loaded.tradesThisLap, 2);

    engXml old;
    ASSERT_TRUE(old.Parse("<player dif=\"1\" money=\"5\"/>"));
    // Loading over a rival that already has 7 and 2: a save without the counters sets both to 0
    // instead of keeping the earlier values.
    loaded.Load(old.GetRoot());
    EXPECT_EQ(loaded.daysSinceCardPurchase, 0);
    EXPECT_EQ(loaded.tradesThisLap, 0);
}

}  // namespace
