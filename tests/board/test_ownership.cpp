/*
 * Tests the money rules of an Ownership: prices per level, rent, upgrade, downgrade, sale and
 * mortgage, using TradeStop objects and two Counter players. The fixture saves the global
 * pendingSales and gameType and restores them afterwards, since Sell writes to the first and one
 * test changes the second. Own links a stop and a player in both directions, the way a purchase
 * does, so that Sell can undo both sides. Growth comes from g_gameplay.stops.oneStopUpgradePrice.
 * In most tests it is 0.5, and the expected amounts are worked from it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "BoardRules.h"
#include "RecordingWorldLink.h"
#include "board/Counter.h"
#include "board/GlobalData.h"
#include "board/Ownership.h"
#include "board/Stop.h"
#include "support/EngineFixture.h"

namespace {

class OwnershipTest : public support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Sell appends a computer player's refund to this shared list, so each test starts it
        // empty, and TearDown puts back what was there before.
        savedSales = GlobalData::Instance()->pendingSales;
        savedGameType = GlobalData::Instance()->gameType;
        GlobalData::Instance()->pendingSales.clear();
        // Custom is the default here; the campaign test switches it itself.
        GlobalData::Instance()->gameType = GlobalData::kGameCustom;
        human.owner = Counter::OWNER_HUMAN;
        human.id = 0;
        rival.owner = Counter::OWNER_COMPUTER;
        rival.id = 1;
    }
    void TearDown() override {
        GlobalData::Instance()->pendingSales = savedSales;
        GlobalData::Instance()->gameType = savedGameType;
        EngineFixture::TearDown();
    }

    // Gives the stop to the player the way a purchase does, without paying.
    void Own(Ownership& stop, Counter& counter, int level = 0) {
        stop.SetOwner(&counter);
        // Both links are needed. Sell is checked to empty the player's ownerships map as well as
        // to clear the stop's owner.
        counter.ownerships[stop.GetName()] = &stop;
        stop.SetLevel(level);
    }

    BoardRules rules;
    // Records calls such as AnimateMoneyChange, which the last test reads back.
    RecordingWorldLink link;
    Counter human;
    Counter rival;
    std::vector<int> savedSales;
    int savedGameType = 0;
};

// Every ownership of a game is a stop.
Ownership* MakeStop(const wchar_t* name, int basePrice) {
    Ownership* o = new TradeStop(name, 0, 0, 0, 0);
    o->SetName(name);
    o->SetPrice(basePrice);
    return o;
}

}  // namespace

TEST_F(OwnershipTest, PriceTruncatesEveryLevelAndRentFollowsTheBasePrice) {
    const struct {
        int base;
        float growth;
        int price[8];
        int rent[8];
    } cases[] = {
        {100000, 0.5f,
         {100000, 150000, 225000, 337500, 506250, 759375, 1139062, 1708593},
         {10000, 11000, 18000, 37000, 74000, 135000, 226000, 353000}},
        // Level 2 is 56331, not 33333 x 1.3 x 1.3 = 56332: each step truncates.
        {33333, 0.3f,
         {33333, 43332, 56331, 73230, 95199, 123758, 160885, 209150},
         {3333, 3666, 5999, 12333, 24666, 44999, 75332, 117665}},
    };
    // Each level's price is the previous price times 1 + growth, truncated at every step. For
    // example, 759375 times 1.5 is 1139062.5, which becomes 1139062. Rent is the base price times
    // a factor for each level, whatever the growth. With 33333, level 1 gives 33333 times 0.11,
    // about 3666.6, which becomes 3666.
    for (const auto& c : cases) {
        g_gameplay.stops.oneStopUpgradePrice = c.growth;
        std::unique_ptr<Ownership> stop(MakeStop(L"Mill", c.base));
        for (int level = 0; level <= Ownership::MAX_LEVEL; ++level) {
            stop->SetLevel(level);
            EXPECT_EQ(stop->GetPrice(), c.price[level]) << c.base << " level " << level;
            EXPECT_EQ(stop->GetRent(), c.rent[level]) << c.base << " level " << level;
        }
        // A negative level is held at 0, so the price is the base price.
        stop->SetLevel(-1);
        EXPECT_EQ(stop->GetPrice(), c.base);
    }
}

TEST_F(OwnershipTest, UpgradeIsRefusedWithoutOwnerAtTheTopOrShortOfMoney) {
    std::unique_ptr<Ownership> stop(MakeStop(L"Mill", 100000));
    human.money = 1000000;
    // Refused with no owner even though money is not short.
    EXPECT_FALSE(stop->Upgrade()) << "no owner";

    Own(*stop, human, Ownership::MAX_LEVEL);
    EXPECT_FALSE(stop->Upgrade()) << "top level";
    EXPECT_EQ(stop->GetLevel(), Ownership::MAX_LEVEL);

    stop->SetLevel(1);  // the next level costs 150000 x 0.5
    human.money = 74999;
    // The cost is the level-1 price times 0.5, or 75000. At 74999 the upgrade is refused, and
    // neither the level nor the money changes.
    EXPECT_FALSE(stop->Upgrade());
    EXPECT_EQ(stop->GetLevel(), 1);
    EXPECT_EQ(human.money, 74999);

    human.money = 75000;
    // With exactly 75000 the upgrade goes through and leaves 0.
    EXPECT_TRUE(stop->Upgrade());
    EXPECT_EQ(stop->GetLevel(), 2);
    EXPECT_EQ(human.money, 0);
}

TEST_F(OwnershipTest, DowngradeAndSalePayBackTheirShare) {
    std::unique_ptr<Ownership> stop(MakeStop(L"Mill", 100000));
    EXPECT_FALSE(stop->Downgrade()) << "no owner";
    Own(*stop, human, 2);
    human.money = 0;

    // A stop above level 0 must be downgraded before it can be sold.
    EXPECT_FALSE(stop->Sell()) << "a built-up stop does not sell";
    EXPECT_TRUE(stop->Downgrade());  // 225000 x 0.5 x 0.5
    EXPECT_EQ(human.money, 56250);
    EXPECT_EQ(stop->GetLevel(), 1);
    EXPECT_TRUE(stop->Downgrade());  // 150000 x 0.5 x 0.5
    EXPECT_EQ(human.money, 56250 + 37500);
    // Level 0 cannot go lower, and no money is paid.
    EXPECT_FALSE(stop->Downgrade()) << "level 0";
    EXPECT_EQ(human.money, 93750);

    stop->SetMortgaged(true, 1);
    stop->SetColors(TBaseColor<int>(1, 2, 3, 255));
    EXPECT_TRUE(stop->Sell());  // half the base price; the mortgage is not repaid
    EXPECT_EQ(human.money, 93750 + 50000);
    // The sale clears the owner and the mortgage and resets the owner colour to opaque white.
    EXPECT_EQ(stop->GetOwner(), nullptr);
    EXPECT_FALSE(stop->IsMortgaged());
    EXPECT_EQ(stop->GetOwnerColor(), TBaseColor<int>(255, 255, 255, 255));
    EXPECT_TRUE(human.ownerships.empty());
    EXPECT_TRUE(GlobalData::Instance()->pendingSales.empty()) << "the human's sale is not pending";
    EXPECT_FALSE(stop->Sell()) << "a free stop does not sell";
}

// A computer player's refund goes both to its money and, in order of sale, to the global
// pendingSales list. Half of 100000 is 50000, and half of 45000 is 22500, for 72500 in all.
TEST_F(OwnershipTest, AComputerSaleWaitsInThePendingSales) {
    std::unique_ptr<Ownership> first(MakeStop(L"Mill", 100000));
    std::unique_ptr<Ownership> second(MakeStop(L"Pier", 45000));
    Own(*first, rival);
    Own(*second, rival);
    ASSERT_TRUE(first->Sell());
    ASSERT_TRUE(second->Sell());
    EXPECT_EQ(GlobalData::Instance()->pendingSales, (std::vector<int>{50000, 22500}));
    EXPECT_EQ(rival.money, 72500);
}

// In a campaign, human.nsas is still true after the human's sale, while rival.nsas is false after
// the rival's.
TEST_F(OwnershipTest, ACampaignRivalsFirstSaleUsesItsOneShotFlag) {
    GlobalData::Instance()->gameType = GlobalData::kGameCampaign;
    std::unique_ptr<Ownership> mine(MakeStop(L"Mill", 100000));
    std::unique_ptr<Ownership> theirs(MakeStop(L"Pier", 100000));
    Own(*mine, human);
    Own(*theirs, rival);
    ASSERT_TRUE(mine->Sell());
    EXPECT_TRUE(human.nsas) << "the first player's sales do not count";
    ASSERT_TRUE(theirs->Sell());
    EXPECT_FALSE(rival.nsas);
}

TEST_F(OwnershipTest, MortgageTakesTheUpgradedPriceRedemptionTheBasePrice) {
    std::unique_ptr<Ownership> stop(MakeStop(L"Mill", 100000));
    EXPECT_FALSE(stop->Morgage()) << "a free stop";
    Own(*stop, human, 2);
    human.money = 0;
    // At level 2 the mortgage value is the level-2 price of 225000 times 0.5. The redeem cost of
    // 60000 is tied to the base price of 100000, not the level price.
    EXPECT_EQ(stop->GetMorgageValue(), 112500);
    EXPECT_EQ(stop->GetRedeemCost(), 60000);

    EXPECT_TRUE(stop->Morgage());
    EXPECT_TRUE(stop->IsMortgaged());
    EXPECT_EQ(human.money, 112500);
    EXPECT_FALSE(stop->Morgage()) << "already mortgaged";
    // Taking the mortgage changes neither the level nor the owner.
    EXPECT_EQ(stop->GetLevel(), 2);
    EXPECT_EQ(stop->GetOwner(), &human);
}

// Hand-edited saved games and levels: a level far past the top, a price at
// the int limit and money near it keep every rule in range.
TEST_F(OwnershipTest, ExtremeLevelsPricesAndMoneyStayInRange) {
    std::unique_ptr<Ownership> stop(MakeStop(L"Far", INT_MAX));
    // A base price of INT_MAX is held to kMoneyLimit.
    EXPECT_EQ(stop->GetBasePrice(), kMoneyLimit);
    stop->SetLevel(2000000000);
    // Levels are held between 0 and MAX_LEVEL.
    EXPECT_EQ(stop->GetLevel(), Ownership::MAX_LEVEL);
    stop->SetLevel(-5);
    EXPECT_EQ(stop->GetLevel(), 0);
    stop->SetLevel(Ownership::MAX_LEVEL);
    for (int value : {stop->GetRent(), stop->GetPrice(), stop->GetUpgradeCost(), stop->GetDowngradeRefund(),
                      stop->GetSellRefund(), stop->GetMorgageValue(), stop->GetRedeemCost()}) {
        EXPECT_GE(value, -kMoneyLimit);
        EXPECT_LE(value, kMoneyLimit);
    }

    // Money saturates, and the display is told the change that was made.
    const struct {
        int money, change, expected;
    } cases[] = {
        {kMoneyLimit - 10, INT_MAX, kMoneyLimit},
        {-kMoneyLimit + 10, INT_MIN, -kMoneyLimit},
        {kMoneyLimit, -INT_MAX, -kMoneyLimit},
        {500, -200, 300},
    };
    for (const auto& c : cases) {
        human.money = c.money;
        // ChangeMoney saturates at plus or minus kMoneyLimit. For example, starting 10 below the
        // limit and adding INT_MAX lands on the limit.
        human.ChangeMoney(c.change, false);
        EXPECT_EQ(human.money, c.expected) << c.money << " + " << c.change;
        const RecordingWorldLink::Call* shown = link.Last("AnimateMoneyChange");
        ASSERT_NE(shown, nullptr);
        // The display receives the change actually made, not the one asked for, so the first case
        // shows +10.
        EXPECT_EQ(shown->value, c.expected - c.money);
    }
}
