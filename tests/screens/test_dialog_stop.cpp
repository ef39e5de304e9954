// The stop dialog's contents and offers, and the purchase confirmation.
#include "DialogTestUtil.h"
#include "app/Input.h"
#include "app/Local.h"
#include "layout/Image.h"
#include "screens/DialogBuyPlace.h"
#include "screens/DialogStop.h"
#include "screens/Prompt.h"
#include "app/StringUtil.h"
#include "engine/Text.h"

namespace {

using dlgtest::DialogTest;

std::wstring Localized(const char* key) { return engLocal::Instance()->Localize(key); }

class DialogStopTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        stop = AddStop(STOP_TRADE, L"Harbour Cafe", 100000);
        player = AddPlayer(L"Ann", 100000);
        dialog = world->dialogStop;
        confirm = world->dialogBuyPlace;
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(confirm, nullptr);
    }

    // Shows the dialog and runs half a second so it has finished opening.
    void Open() {
        dialog->Show(stop);
        Run(0.5f);
    }

    // The pointer over the object and a click there, as a hand makes it.
    void ClickByMouse(const char* var) {
        // Aims at the centre of the object's oriented box, truncated to whole pixels.
        const engPointF at = Object(dialog, var)->GetOBB().GetCenter();
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        ScreenManager* screens = ScreenManager::Instance();
        screens->OnMouse(MOUSE_MOVE, x, y);
        // Updates run between the move and the press and again after the release, as they would
        // between frames in play.
        Run(0.1f);
        screens->OnMouse(MOUSE_PRESS_1, x, y);
        screens->OnMouse(MOUSE_RELEASE_1, x, y);
        Run(0.1f);
    }

    Stop* stop = nullptr;
    Counter* player = nullptr;
    DialogStop* dialog = nullptr;
    DialogBuyPlace* confirm = nullptr;
};

// Money equal to the price, 100000, enables buying. At 99999 the build button takes over with the
// DialogStop2 text. A free stop shows "--" as its build price.
TEST_F(DialogStopTest, AFreeStopIsBuyableWithExactlyItsPrice) {
    struct Case {
        int money;
        bool canBuy;
    } cases[] = {{100000, true}, {99999, false}};
    for (const Case& c : cases) {
        player->money = c.money;
        // Fill refills without reopening, so each case sees only its own money.
        dialog->Fill(stop);
        EXPECT_EQ(Enabled(dialog, "but_buy_place"), c.canBuy) << c.money;
        EXPECT_EQ(Enabled(dialog, "but_build"), !c.canBuy) << c.money;
        EXPECT_EQ(Visible(dialog, "eff_build"), c.canBuy) << c.money;
        EXPECT_EQ(Text(dialog, "info"), c.canBuy ? L"" : Localized("DialogStop2")) << c.money;
        EXPECT_EQ(Text(dialog, "build_price"), L"--");
        EXPECT_EQ(Text(dialog, "txt_buy_place"), Localized("DialogStop4"));
    }
}

// Level 0 charges 10% of 100000 = 10000. Level 7 charges 353000, 3.53 times the price. The level
// text is one above the stored level, while the icon uses the stored one.
TEST_F(DialogStopTest, RentRunsFromTenPercentAtLevelZeroTo353PercentAtLevelSeven) {
    Counter* rival = AddPlayer(L"Rex", 0, false);
    Own(rival, stop, 0);
    dialog->Fill(stop);
    EXPECT_EQ(Text(dialog, "rent_price"), L"10,000");
    EXPECT_EQ(Text(dialog, "level"), L"1");
    stop->SetLevel(7);
    dialog->Fill(stop);
    EXPECT_EQ(Text(dialog, "rent_price"), L"353,000");
    EXPECT_EQ(Text(dialog, "level"), L"8");
    EXPECT_EQ(Picture(dialog, "level_ico"), "gfx/Stops/upgrade_lv7");
}

// At level 2 an upgrade needs money and no purchase today. At level 7 no case can upgrade. There,
// a purchase today shows DialogStop13 in place of DialogStop1, a short purse still shows
// DialogStop10, and with neither the info is empty.
TEST_F(DialogStopTest, WhatAnOwnStopOffersAndWhyNot) {
    struct Case {
        int level;
        bool boughtToday;
        int money;
        bool canUpgrade;
        const char* info;  // null: empty
    } cases[] = {
        {2, false, 1000000, true, nullptr},
        {2, true, 1000000, false, "DialogStop1"},
        {2, false, 1000, false, "DialogStop10"},
        {7, true, 1000000, false, "DialogStop13"},
        {7, false, 1000, false, "DialogStop10"},
        {7, false, 1000000, false, nullptr},
    };
    Own(player, stop);
    for (const Case& c : cases) {
        stop->SetLevel(c.level);
        player->buyOshipOrUpgrToday = c.boughtToday;
        player->money = c.money;
        dialog->Fill(stop);
        const std::string label = std::to_string(c.level) + "/" + std::to_string(c.boughtToday) + "/" +
                                  std::to_string(c.money);
        EXPECT_EQ(Enabled(dialog, "but_buy_place"), c.canUpgrade) << label;
        EXPECT_EQ(Enabled(dialog, "but_build"), !c.canUpgrade) << label;
        EXPECT_EQ(Text(dialog, "info"), c.info ? Localized(c.info) : L"") << label;
        // One's own stop always shows the upgrade cost, at any level.
        EXPECT_EQ(Text(dialog, "build_price"), FormatMoney(stop->GetUpgradeCost())) << label;
        EXPECT_EQ(Text(dialog, "stop_capture"), L"Ann, this place is yours.") << label;
    }
}

// Level 1 to 2: the cost is paid, the day's flag is set and the dialog refills. The flag then
// disables the button and shows DialogStop1.
TEST_F(DialogStopTest, UpgradingPaysRefillsAndWritesTheHistory) {
    Own(player, stop, 1);
    player->money = 1000000;
    Open();
    const int cost = stop->GetUpgradeCost();
    Click(dialog, "but_buy_place");
    EXPECT_EQ(stop->GetLevel(), 2);
    EXPECT_EQ(player->money, 1000000 - cost);
    EXPECT_TRUE(player->buyOshipOrUpgrToday);
    EXPECT_FALSE(Enabled(dialog, "but_buy_place"));
    EXPECT_EQ(Text(dialog, "info"), Localized("DialogStop1"));
    ASSERT_EQ(world->history.size(), 1u);
    EXPECT_EQ(world->history[0], L"Ann built a new level on Harbour Cafe for $" + FormatMoney(cost) + L".");
    EXPECT_TRUE(Visible(dialog, "upgrade_effect"));
}

// The button, the click and a rival agree: exactly the redemption in hand
// pays the mortgage off, a unit less does not.
TEST_F(DialogStopTest, ExactlyTheRedemptionInHandPaysTheMortgageOff) {
    // Mortgaged at level 0, so the redemption comes from the base price alone.
    Own(player, stop, 0, true);
    const int redemption = stop->GetRedeemCost();
    ASSERT_EQ(redemption, 60000);  // base 100000 at 0.6
    player->money = redemption - 1;
    Open();
    EXPECT_EQ(Text(dialog, "txt_buy_place"), Localized("DialogStop3"));
    EXPECT_EQ(Text(dialog, "build_price"), FormatMoney(redemption));
    EXPECT_FALSE(Enabled(dialog, "but_buy_place"));
    // A real mouse click on the disabled button changes neither the mortgage nor the money.
    ClickByMouse("but_buy_place");
    EXPECT_TRUE(stop->IsMortgaged());
    EXPECT_EQ(player->money, redemption - 1);

    player->money = redemption;
    // Refilled so the button reflects the new money.
    dialog->Fill(stop);
    EXPECT_TRUE(Enabled(dialog, "but_buy_place"));
    ClickByMouse("but_buy_place");
    EXPECT_FALSE(stop->IsMortgaged());
    // 60000 - 60000 = 0.
    EXPECT_EQ(player->money, 0);
    EXPECT_TRUE(player->buyOshipOrUpgrToday);
    // After the redemption, the day's flag disables buying and leaves the build button enabled.
    EXPECT_FALSE(Enabled(dialog, "but_buy_place"));
    EXPECT_TRUE(Enabled(dialog, "but_build"));
    EXPECT_EQ(Text(dialog, "txt_buy_place"), Localized("DialogStop6"));
}

TEST_F(DialogStopTest, AStopOfSomeoneElseOrAComputerTurnBuysNothing) {
    Counter* rival = AddPlayer(L"Rex", 500000, false);
    Own(rival, stop, 1);
    Click(dialog, "but_buy_place");  // closed: ignored
    Open();
    Click(dialog, "but_buy_place");
    // Neither click changes the owner, the level or the player's money.
    EXPECT_EQ(stop->GetOwner(), rival);
    EXPECT_EQ(stop->GetLevel(), 1);
    EXPECT_EQ(player->money, 100000);
}

TEST_F(DialogStopTest, EmptyGoodsSlotsKeepTheirPlaceInTheNames) {
    ASSERT_GE(world->allProducts.size(), 3u);
    auto* trade = dynamic_cast<TradeStop*>(stop);
    ASSERT_NE(trade, nullptr);
    // Every slot is emptied first, so only slots 0 and 2 hold goods and slot 1 stays an empty gap.
    for (GoodsOffer& offer : trade->offers) offer.goodsId = -1;
    const Product& cheap = world->allProducts[0];
    const Product& dear = world->allProducts[2];
    trade->offers[0] = GoodsOffer{0, cheap.min, 5, 0};  // a bargain
    trade->offers[2] = GoodsOffer{2, dear.max, 5, 0};   // nothing special
    dialog->Fill(stop);
    EXPECT_EQ(Picture(dialog, "good_ico0"), engine::WideToUtf8(cheap.image->GetName()));
    // The empty slot has no picture, but the third icon still sits at index 2.
    EXPECT_EQ(Picture(dialog, "good_ico1"), "");
    EXPECT_EQ(Picture(dialog, "good_ico2"), engine::WideToUtf8(dear.image->GetName()));
    EXPECT_TRUE(Visible(dialog, "profit0"));
    EXPECT_FALSE(Visible(dialog, "profit2"));

    // Carried goods bought cheaper than this stop pays show a profit.
    player->cargo[0] = CargoEntry{2, 1, dear.min};
    // The profit for slot 2 now comes from the carried goods, not from the offer.
    dialog->Fill(stop);
    EXPECT_TRUE(Visible(dialog, "profit2"));
}

// Money equal to the price buys the stop at once, leaving 0, and opens the confirmation.
TEST_F(DialogStopTest, BuyingIsConfirmedAndAnnouncedOnceWhenTheConfirmationCloses) {
    Open();
    Click(dialog, "but_buy_place");
    EXPECT_EQ(stop->GetOwner(), player);
    EXPECT_EQ(player->money, 0);
    EXPECT_TRUE(confirm->IsOpen());
    EXPECT_EQ(Text(confirm, "price"), L"100,000");
    EXPECT_EQ(Text(confirm, "stop_name"), L"Harbour Cafe");
    // The confirmation alone hears the mouse now, right above the stop dialog.
    EXPECT_EQ(scrtest::Stack(), (std::vector<std::string>{"GameWorld 00111", "Shadow 00111", "DialogStop 00111",
                                                           "DialogBuyPlace 11111", "UI 10111"}));
    Run(0.5f);
    // Two clicks on buy still record a single purchase.
    Click(confirm, "but_buy");
    Click(confirm, "but_buy");
    // Nothing is announced until the confirmation has finished closing.
    EXPECT_TRUE(world->bought.empty());
    Run(1.0f);
    ASSERT_EQ(world->bought.size(), 1u);
    EXPECT_EQ(world->bought[0].first, player);
    EXPECT_EQ(world->bought[0].second, stop);
    // The stop dialog is back in charge, refilled as the player's own stop.
    EXPECT_EQ(scrtest::Stack(), (std::vector<std::string>{"GameWorld 00111", "Shadow 00111", "DialogStop 11111",
                                                           "UI 10111"}));
    EXPECT_EQ(Text(dialog, "stop_capture"), L"Ann, this place is yours.");
    // No commands yet: the move goes on until the stop dialog itself closes.
    EXPECT_TRUE(Commands().empty());

    Click(dialog, "but_close");
    Run(1.0f);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"next_player@1.0", "prepare_action@0.0"}));
}

// The price above the buy button takes the click as the button does, and is
// as dead as the button when the stop cannot be bought.
TEST_F(DialogStopTest, ThePriceBuysByMouseOnlyWhenTheButtonDoes) {
    // One unit short of the price, so the price label is as disabled as the button.
    player->money = 99999;
    Open();
    EXPECT_FALSE(Enabled(dialog, "but_buy_place1"));
    ClickByMouse("but_buy_place1");
    EXPECT_EQ(stop->GetOwner(), nullptr);
    EXPECT_FALSE(confirm->IsOpen());

    player->money = 100000;
    dialog->Fill(stop);
    EXPECT_TRUE(Enabled(dialog, "but_buy_place1"));
    ClickByMouse("but_buy_place1");
    EXPECT_EQ(stop->GetOwner(), player);
    EXPECT_TRUE(confirm->IsOpen());
}

// The click checks the money again. 5000 refuses the purchase though the button was enabled, and
// neither the confirmation nor an announcement follows.
TEST_F(DialogStopTest, ARefusedPurchaseAnnouncesNothing) {
    Open();
    player->money = 5000;  // the button was enabled when the dialog filled
    Click(dialog, "but_buy_place");
    EXPECT_EQ(stop->GetOwner(), nullptr);
    EXPECT_FALSE(confirm->IsOpen());
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kDialogBuyPlace));
    Run(1.0f);
    EXPECT_TRUE(world->bought.empty());
    EXPECT_EQ(player->money, 5000);
}

TEST_F(DialogStopTest, TheBuildButtonExplainsWhyNothingCanBeBuilt) {
    Prompt* prompt = Prompt::Find(ScreenName::kPromptWarning);
    ASSERT_NE(prompt, nullptr);
    // With 10 in hand the stop cannot be bought, so the build button brings up the warning with
    // the DialogStop2 text.
    player->money = 10;
    Open();
    Click(dialog, "but_build");
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kPromptWarning));
    EXPECT_EQ(dynamic_cast<engLayoutText*>(prompt->textObject)->GetParameter(1), Localized("DialogStop2"));
    // Closing the dialog also takes the warning down.
    Click(dialog, "but_close");
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kPromptWarning));
}

}  // namespace
