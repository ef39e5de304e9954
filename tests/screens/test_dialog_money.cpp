// Rent at a rival's stop, the rival's stop dialog and the way out when the
// money is gone.
#include "DialogTestUtil.h"
#include "app/Local.h"
#include "app/StringUtil.h"
#include "screens/DialogNoMoney.h"
#include "screens/DialogPayRent.h"
#include "screens/DialogRivalsStop.h"

namespace {

using dlgtest::DialogTest;

// Expectations use whatever text the loaded language gives for each key.
std::wstring L10n(const char* key) { return engLocal::Instance()->Localize(key); }

class RentTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        stop = AddStop(STOP_TRADE, L"Harbour Cafe", 100000);
        player = AddPlayer(L"Ann", 500000);
        // The rival's 50000 is the base for the 61000 expected after rent.
        rival = AddPlayer(L"Rex", 50000, false);
        Own(rival, stop, 1);  // rent 11% of 100000
        payRent = world->dialogPayRent;
        rivals = world->dialogRivalsStop;
        noMoney = world->dialogNoMoney;
        ASSERT_NE(payRent, nullptr);
        ASSERT_NE(rivals, nullptr);
        ASSERT_NE(noMoney, nullptr);
    }

    bool Shown(const char* screen) const { return ScreenManager::Instance()->IsShown(screen); }

    Stop* stop = nullptr;
    Counter* player = nullptr;
    Counter* rival = nullptr;
    DialogPayRent* payRent = nullptr;
    DialogRivalsStop* rivals = nullptr;
    DialogNoMoney* noMoney = nullptr;
};

// Rent is 11000. With 11001 the player keeps 1 and the rival's stop dialog follows. With exactly
// 11000 the money lands on 0: a player who owns a stop gets the no-money dialog, and one who owns
// none goes to the bankruptcy check.
TEST_F(RentTest, PayingHandsOverByWhatIsLeftAndNeverEndsTheMoveItself) {
    struct Case {
        int money;
        bool ownsAStop;
        const char* next;  // the dialog that follows, null for the bankruptcy check
    } cases[] = {{11001, false, ScreenName::kDialogRivalsStop},
                 {11000, true, ScreenName::kDialogNoMoney},
                 {11000, false, nullptr}};
    // The Mill is added once, and each case sets whether the player owns it.
    Stop* own = AddStop(STOP_TRADE, L"Mill", 40000);
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.money) + (c.ownsAStop ? " with a stop" : " without stops");
        // Each case starts with only the world and UI screens up and an empty command list, so
        // earlier cases leave nothing behind.
        ScreenManager::Instance()->HideAll();
        ScreenManager::Instance()->Show(ScreenName::kGameWorld, 1, 1, 1, 1, 1);
        ScreenManager::Instance()->Show(ScreenName::kUI, 1, 1, 1, 1, 1);
        ComandManager::Instance()->Clear();
        if (c.ownsAStop && own->GetOwner() != player) Own(player, own);
        // Both sides of ownership are cleared: the player's list and the stop's owner.
        if (!c.ownsAStop && own->GetOwner() == player) {
            player->RemoveOwnership(own);
            own->SetOwner(nullptr);
        }
        player->money = c.money;
        // Reset each case so the rival always ends at 50000 + 11000 = 61000.
        rival->money = 50000;
        world->history.clear();

        payRent->Show(stop);
        Run(0.5f);
        // 11% of 100000 is 11000, shown with a thousands comma.
        EXPECT_EQ(Text(payRent, "rent_price"), L"11,000") << label;
        Click(payRent, "but_pay");
        // For example, 11001 - 11000 = 1 and 11000 - 11000 = 0.
        EXPECT_EQ(player->money, c.money - 11000) << label;
        EXPECT_EQ(rival->money, 61000) << label;
        ASSERT_EQ(world->history.size(), 1u) << label;
        EXPECT_EQ(world->history[0], L"Ann paid $11,000 rent to Rex.") << label;
        if (c.next) {
            // The next dialog takes over in the same frame.
            EXPECT_FALSE(Shown(ScreenName::kDialogPayRent)) << label;
            EXPECT_TRUE(Shown(c.next)) << label;
            EXPECT_TRUE(Commands().empty()) << label;
            EXPECT_FALSE(player->flIsBankrupt) << label;
        } else {
            // A second's run lets the rent dialog finish closing before the screens and the
            // bankrupt flag are checked.
            Run(1.0f);
            EXPECT_FALSE(Shown(ScreenName::kDialogPayRent)) << label;
            EXPECT_FALSE(Shown(ScreenName::kDialogNoMoney)) << label;
            EXPECT_FALSE(Shown(ScreenName::kDialogRivalsStop)) << label;
            // The bankruptcy check of the world takes the turn on from here.
            EXPECT_TRUE(player->flIsBankrupt) << label;
        }
    }
}

// Even for a mortgaged stop, the rival's dialog shows the owner, the rent of 11000 and level 2 for
// a stop owned at level 1. The shown level is one above the stored one.
TEST_F(RentTest, TheRivalsStopShowsItsOwnerAndChargesNothing) {
    stop->SetMortgaged(true, 0);
    rivals->Show(stop);
    Run(0.5f);
    EXPECT_EQ(Text(rivals, "owner_name"), L"Rex");
    EXPECT_EQ(Text(rivals, "rent_price"), L"11,000");
    EXPECT_EQ(Text(rivals, "level"), L"2");
    // Two close clicks still give one pair of commands, and no money moves.
    Click(rivals, "but_close");
    Click(rivals, "but_close");
    Run(1.0f);
    EXPECT_EQ(player->money, 500000);
    EXPECT_EQ(rival->money, 50000);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"next_player@1.0", "prepare_action@0.0"}));
}

TEST_F(RentTest, AStopWithoutAnOwnerNamesTheFaultInGrey) {
    Stop* free = AddStop(STOP_TRADE, L"Depot", 30000);
    // Fill alone sets the texts without opening the dialog. A stop with no owner gets the error
    // text as its owner name.
    rivals->Fill(free);
    EXPECT_EQ(Text(rivals, "owner_name"), L"ERROR: Uncknow owner name!");
    const TBaseColor<int>* colour = Object(rivals, "owner_color")->GetColor();
    // The owner colour falls back to grey 96, 96, 96.
    EXPECT_EQ(colour->r, 96);
    EXPECT_EQ(colour->g, 96);
    EXPECT_EQ(colour->b, 96);
}

class NoMoneyTest : public RentTest {
protected:
    // Money is set before Show so the dialog fills against it, and half a second lets it finish
    // opening.
    void Open(int money) {
        player->money = money;
        noMoney->Show(stop);
        Run(0.5f);
    }
};

// Mill at 40000. The first press mortgages it for 20000, taking -30000 to -10000. The second press
// sells the mortgaged stop for 20000, reaching 10000.
TEST_F(NoMoneyTest, MortgagingTwiceSellsTheStop) {
    Stop* mill = AddStop(STOP_TRADE, L"Mill", 40000);
    Own(player, mill);
    Open(-30000);
    // Opened for the rival's stop, the dialog shows the player's only stop, the Mill.
    EXPECT_EQ(noMoney->shownStop, mill);
    EXPECT_EQ(Text(noMoney, "txt_buy_place"), L10n("Morgage"));
    EXPECT_EQ(Text(noMoney, "morgage_price"), L"20000");
    // No buildings: no price, and a word that says so in its place.
    EXPECT_FALSE(Visible(noMoney, "buildings_price"));
    EXPECT_TRUE(Visible(noMoney, "no_buildings"));

    Click(noMoney, "but_morgage");
    EXPECT_TRUE(mill->IsMortgaged());
    EXPECT_EQ(player->money, -10000);
    EXPECT_EQ(Text(noMoney, "txt_buy_place"), L10n("Sell"));
    EXPECT_EQ(Text(noMoney, "morgage_price"), L"20000");  // the sale value: half the price

    Click(noMoney, "but_morgage");
    EXPECT_EQ(mill->GetOwner(), nullptr);
    EXPECT_EQ(player->money, 10000);
    EXPECT_EQ(Text(noMoney, "txt_buy_place"), L10n("Sell"));
    // With positive money the button is disabled and the dialog closes by itself, ending the move
    // after its fade.
    EXPECT_FALSE(Enabled(noMoney, "but_morgage"));
    EXPECT_FALSE(noMoney->IsOpen());
    Run(1.0f);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"next_player@1.0", "prepare_action@0.0"}));
}

// At level 2, one building sale drops the stop to level 1. It pays half the upgrade cost,
// truncated to int as computed here, plus the downgrade refund.
TEST_F(NoMoneyTest, SellingABuildingPaysItsValueAndTheDowngradeRefund) {
    Stop* mill = AddStop(STOP_TRADE, L"Mill", 40000);
    Own(player, mill, 2);
    const int buildingValue = static_cast<int>(static_cast<float>(mill->GetUpgradeCost()) * 0.5f);
    const int refund = mill->GetDowngradeRefund();
    Open(-100000);
    EXPECT_EQ(Text(noMoney, "buildings_price"), std::to_wstring(buildingValue));
    EXPECT_FALSE(Visible(noMoney, "no_buildings"));
    Click(noMoney, "but_sell_buildings");
    EXPECT_EQ(mill->GetLevel(), 1);
    EXPECT_EQ(player->money, -100000 + buildingValue + refund);
    // The total is still below zero, so the dialog stays open.
    EXPECT_TRUE(noMoney->IsOpen());
}

TEST_F(NoMoneyTest, ACashlessPlayerStaysAtZeroAndCyclesThroughTheStops) {
    Stop* mill = AddStop(STOP_TRADE, L"Mill", 40000);
    Own(player, mill, 1, true);  // mortgaged with a building: no sale yet
    Open(-20000);
    EXPECT_EQ(Text(noMoney, "txt_buy_place"), L10n("Sell"));
    // The press leaves the player as owner.
    Click(noMoney, "but_morgage");
    EXPECT_EQ(mill->GetOwner(), player);
    // One stop: the next one is the same again.
    EXPECT_TRUE(Enabled(noMoney, "but_change_place"));
    Click(noMoney, "but_change_place");
    EXPECT_EQ(noMoney->shownStop, mill);
    // Exactly zero is not enough to go on.
    player->money = -mill->GetDowngradeRefund() - static_cast<int>(static_cast<float>(mill->GetUpgradeCost()) * 0.5f);
    Click(noMoney, "but_sell_buildings");
    EXPECT_EQ(player->money, 0);
    EXPECT_TRUE(noMoney->IsOpen());
}

TEST_F(NoMoneyTest, NoMoneyAndNoStopsEndsInTheBankruptcyCheck) {
    // With 0 and with -5000, a player with no stops has nothing to raise money from. After the
    // fade the dialog is gone, the player is flagged bankrupt and the trigger is back at 0.
    for (int money : {0, -5000}) {
        ScreenManager::Instance()->HideAll();
        ScreenManager::Instance()->Show(ScreenName::kGameWorld, 1, 1, 1, 1, 1);
        ScreenManager::Instance()->Show(ScreenName::kUI, 1, 1, 1, 1, 1);
        Open(money);
        Run(1.0f);
        EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kDialogNoMoney)) << money;
        EXPECT_TRUE(player->flIsBankrupt) << money;
        EXPECT_EQ(GlobalData::Instance()->triggers[0], 0) << money;
        // Cleared so the next pass starts unflagged.
        player->flIsBankrupt = false;
    }
}

}  // namespace
