// Trading at a stop: prices with and without a discount card, buying into
// the cargo, the discount cards, the way back and the end of the move, and
// throwing a unit away.
#include <gtest/gtest.h>

#include "GameScreensFixture.h"
#include "app/Local.h"
#include "app/StringUtil.h"
#include "screens/GridSelection.h"
#include "screens/Prompt.h"
#include "screens/TradeDialog.h"
#include "world/ScreenNames.h"

using namespace scrfix;

namespace {

// The dialog that handed over to trading, as the trade dialog sees it.
class ReturnDialog : public Dialog {
public:
    // Records each stop it is shown at, so the test can check where Back returns to.
    void Show(Stop* stop) override { shownAt.push_back(stop); }
    std::vector<Stop*> shownAt;
};

class TradeDialogTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        LoadCards(kCards);
        AddProducts(4);
        dialog = new TradeDialog();
        dialog->Init();
        world->tradeDialog = dialog;  // the world deletes it
    }

    engLayout* L() { return dialog->GetLayout(); }

    TradeDialog* dialog = nullptr;
};

// The cases fit this rule: the price after the discount, cut to whole thousands, with at least
// 1000. So 7900 at 25% off is 5925, shown "5" and costing 5000, and 3000 at half price is 1500,
// shown "1" and costing 1000.
TEST_F(TradeDialogTest, PricesShowInThousandsAndCostAtLeastAThousandWithTheDiscount) {
    struct Case {
        int price;
        float discount;
        const wchar_t* shown;
        int cost;
    } cases[] = {{1000, 0.5f, L"1", 1000}, {3000, 0.5f, L"1", 1000}, {25000, 0.0f, L"25", 25000}, {7900, 0.25f, L"5", 5000}};
    for (const Case& c : cases) {
        // Each pass adds a fresh stop and a player standing on it, and makes that player current.
        TradeStop* stop = AddStop({{0, c.price}});
        Counter* player = AddPlayer(100000, 10, static_cast<int>(world->stops.size()) - 1);
        world->curPlayer = static_cast<int>(world->players.size()) - 1;
        player->cardsDiscount = c.discount;
        dialog->Show(stop);
        EXPECT_EQ(Param(L(), "price0"), c.shown) << c.price;
        dialog->BuyGood(0);
        EXPECT_EQ(100000 - player->money, c.cost) << c.price;
        EXPECT_EQ(player->cargoCount, 1);
        // The cargo fields read the unit count, 1, and 10, the second argument passed to
        // AddPlayer.
        EXPECT_EQ(Param(L(), "cargo", 1), L"1");
        EXPECT_EQ(Param(L(), "cargo", 2), L"10");
        EXPECT_EQ(dialog->GetGrid()->FirstFreeCell(), 1) << "the unit lands in the grid";
    }
}

TEST_F(TradeDialogTest, EmptyOffersAreHiddenAndCannotBeBought) {
    // Product -1 marks an empty offer. Its buy button and price are hidden, and clicking it
    // changes neither money nor cargo.
    TradeStop* stop = AddStop({{1, 12000}, {-1, 0}, {2, 20000}});
    Counter* player = AddPlayer(100000, 10);
    dialog->Show(stop);
    EXPECT_TRUE(Visible(L(), "buy0"));
    EXPECT_FALSE(Visible(L(), "buy1"));
    EXPECT_FALSE(Visible(L(), "price1"));
    EXPECT_TRUE(Visible(L(), "buy2"));
    EXPECT_EQ(Param(L(), "prod_name2"), L"Goods2");
    Send(dialog, Click("buy1"));
    EXPECT_EQ(player->money, 100000);
    EXPECT_EQ(player->cargoCount, 0);
}

TEST_F(TradeDialogTest, ABargainOrAProfitHighlightsTheOffer) {
    // Base range 10000..30000: a bargain is at most 14000.
    TradeStop* stop = AddStop({{0, 14000}, {1, 15000}, {2, 25000}});
    Counter* player = AddPlayer(100000, 10);
    // The cargo entry gives product, count and purchase price. A unit of product 2 bought at 20000
    // sells at 25000 here for a profit.
    player->cargo[3] = CargoEntry{2, 1, 20000};  // bought below 25000
    player->cargoCount = 1;
    dialog->Show(stop);
    // 14000 is at the bargain limit and 15000 is over it, so only the first offer is marked as a
    // bargain. The third is marked for the profit on the cargo.
    EXPECT_TRUE(Visible(L(), "profit0"));
    EXPECT_FALSE(Visible(L(), "profit1"));
    EXPECT_TRUE(Visible(L(), "profit2"));
}

TEST_F(TradeDialogTest, TheQuarterCardLeavesTheHalfCardWithThePlayerAndLastsForTheTurn) {
    TradeStop* stop = AddStop({{0, 20000}});
    Counter* player = AddPlayer(100000, 10);
    player->AddCard(Card(CARD_DISCOUNT, 0.25f), false);
    player->AddCard(Card(CARD_DISCOUNT, 0.5f), false);
    ReturnDialog giver;
    dialog->Show(stop);
    // Set after Show, and used by Back below.
    dialog->returnDialog = &giver;
    EXPECT_TRUE(ShownOnScreen(L(), "but_25"));
    EXPECT_TRUE(ShownOnScreen(L(), "but_50"));

    // Using the quarter card takes it from the hand and hides both buttons. The half card stays
    // held but cannot also be used this turn. Price: 20000 x 0.75 = 15000, shown "15".
    Send(dialog, Click("but_25"));
    EXPECT_FLOAT_EQ(player->cardsDiscount, 0.25f);
    EXPECT_EQ(player->FindCardByValue(CARD_DISCOUNT, 0.25f), nullptr);
    EXPECT_NE(player->FindCardByValue(CARD_DISCOUNT, 0.5f), nullptr);
    EXPECT_FALSE(Visible(L(), "card_25"));
    EXPECT_TRUE(Visible(L(), "card_50"));
    EXPECT_FALSE(Visible(L(), "but_25"));
    EXPECT_FALSE(Visible(L(), "but_50"));
    EXPECT_EQ(Param(L(), "price0"), L"15");
    // The caption tells the discount in force, no longer an invitation to use
    // a card, though the half card is still held.
    std::wstring inForce = engLocal::Instance()->Localize("DialogTrade5");
    // Fills the discount, 25, into the localized caption.
    FormatWith(inForce, 25);
    EXPECT_EQ(Param(L(), "num_cards"), inForce);
    EXPECT_NE(inForce.find(L"25%"), std::wstring::npos);

    // Back to the stop dialog and into trading again: still 25% off, and no
    // second card this turn.
    dialog->Back();
    Send(dialog, AnimEnd("base"));
    ASSERT_EQ(giver.shownAt.size(), 1u);
    EXPECT_EQ(giver.shownAt[0], stop);
    // Showing trading again in the same turn keeps the 25% off and still hides the half-card
    // button.
    dialog->Show(stop);
    EXPECT_FLOAT_EQ(player->cardsDiscount, 0.25f);
    EXPECT_EQ(Param(L(), "price0"), L"15");
    EXPECT_FALSE(ShownOnScreen(L(), "but_50"));
    EXPECT_EQ(Param(L(), "num_cards"), inForce);
    dialog->BuyGood(0);
    // 100000 - 15000 = 85000.
    EXPECT_EQ(player->money, 85000);
}

TEST_F(TradeDialogTest, ADiscountButtonDoesNothingWithoutItsCard) {
    TradeStop* stop = AddStop({{0, 20000}});
    Counter* player = AddPlayer(100000, 10);
    player->AddCard(Card(CARD_DISCOUNT, 0.25f), false);
    dialog->Show(stop);
    EXPECT_FALSE(ShownOnScreen(L(), "but_50"));
    // Holding only the quarter card, the caption is the plain invitation string, and a click on
    // the half button changes nothing.
    EXPECT_EQ(Param(L(), "num_cards"), engLocal::Instance()->Localize("DialogTrade2"));
    Send(dialog, Click("but_50"));
    EXPECT_FLOAT_EQ(player->cardsDiscount, 0.0f);
    EXPECT_NE(player->FindCardByValue(CARD_DISCOUNT, 0.25f), nullptr);
}

TEST_F(TradeDialogTest, CloseEndsTheMoveOnceItsFadeEndsAndIgnoresClicksMeanwhile) {
    TradeStop* stop = AddStop({{0, 20000}});
    Counter* player = AddPlayer(100000, 10);
    player->cardsDiscount = 0.5f;
    dialog->Show(stop);
    // Close drops the discount at once. Buying and a second close are ignored during the fade, and
    // no command is queued until it ends.
    dialog->Close();
    EXPECT_FLOAT_EQ(player->cardsDiscount, 0.0f);
    Send(dialog, Click("buy0"));
    Send(dialog, Click("but_close"));
    EXPECT_EQ(player->money, 100000);
    EXPECT_TRUE(QueuedCommands().empty());
    Send(dialog, AnimEnd("base"));
    // When the fade ends, the end of the move is queued: the next player first, then the action
    // preparation.
    EXPECT_EQ(QueuedCommands(), (std::vector<std::string>{"next_player@1.0", "prepare_action@0.0"}));
}

TEST_F(TradeDialogTest, AYesToTheDeleteQuestionThrowsOneUnitAwayForNothing) {
    TradeStop* stop = AddStop({{0, 20000}});
    Counter* player = AddPlayer(100000, 10);
    // Two units of product 3, which the stop does not buy, fill grid cells 0 and 1.
    player->cargo[0] = CargoEntry{3, 2, 12000};  // goods the stop does not buy
    player->cargoCount = 2;
    dialog->Show(stop);
    GridSelection* grid = dialog->GetGrid();
    ASSERT_FALSE(grid->Cell(1).empty);
    dialog->AskDeleteProduct(1);
    // "no" keeps both units. "yes" removes one unit without paying for it, empties cell 1 and
    // leaves cell 0.
    dialog->OnMessageResult(ScreenName::kDeleteProduct, "no");
    EXPECT_EQ(player->cargoCount, 2);
    dialog->OnMessageResult(ScreenName::kDeleteProduct, "yes");
    EXPECT_EQ(player->cargoCount, 1);
    EXPECT_EQ(player->cargo[0].count, 1);
    EXPECT_EQ(player->money, 100000);
    EXPECT_TRUE(grid->Cell(1).empty);
    EXPECT_FALSE(grid->Cell(0).empty);
    EXPECT_EQ(Param(L(), "cargo"), L"1");
}

TEST_F(TradeDialogTest, ARefusedPurchaseSaysWhyForFiveSeconds) {
    // Case one has a truck of capacity 1 already full, which gives DialogTrade3. Case two has 5000
    // money against a 9000 price, which gives DialogTrade4.
    Prompt* warning = Prompt::FindOrCreate(ScreenName::kPromptWarning, "hint_warning");
    struct Case {
        int money, capacity;
        const char* text;
    } cases[] = {{100000, 1, "DialogTrade3"}, {5000, 10, "DialogTrade4"}};
    for (const Case& c : cases) {
        TradeStop* stop = AddStop({{0, 9000}});
        Counter* player = AddPlayer(c.money, c.capacity, static_cast<int>(world->stops.size()) - 1);
        world->curPlayer = static_cast<int>(world->players.size()) - 1;
        player->cargo[0] = CargoEntry{1, c.capacity == 1 ? 1 : 0, 5000};
        player->cargoCount = player->cargo[0].count;
        dialog->Show(stop);
        // Hidden first so that IsShown proves this click brought the warning up.
        ScreenManager::Instance()->Hide(ScreenName::kPromptWarning);
        Send(dialog, Click("buy0"));
        EXPECT_EQ(player->money, c.money);
        EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kPromptWarning)) << c.text;
        EXPECT_EQ(Param(warning->GetLayout(), "text"), engLocal::Instance()->Localize(c.text));
        EXPECT_TRUE(warning->autoHide);
        EXPECT_FLOAT_EQ(warning->limit, 5.0f);
    }
    ScreenManager::Instance()->Hide(ScreenName::kPromptWarning);
}

TEST_F(TradeDialogTest, GoodsBoughtAtOneStopSellAtAProfitAtAnother) {
    TradeStop* market = AddStop({{0, 12000}, {1, 30000}});
    TradeStop* harbour = AddStop({{2, 9000}, {0, 20000}});
    Counter* player = AddPlayer(50000, 6, 0);
    dialog->Show(market);
    // Two units at 12000: 50000 - 24000 = 26000.
    Send(dialog, Click("buy0"));
    Send(dialog, Click("buy0"));
    EXPECT_EQ(player->money, 26000);
    EXPECT_EQ(player->cargoCount, 2);
    Send(dialog, Click("but_close"));
    Send(dialog, AnimEnd("base"));

    player->stationId = 1;  // the move ends at the harbour
    dialog->Show(harbour);
    GridSelection* grid = dialog->GetGrid();
    // Hovering each unit shows the gain from selling it at the harbour, 20000 - 12000 = 8K.
    // Clicking sells it, and the update lets the sale run its course. Money ends at 26000 + 2 x
    // 20000 = 66000.
    for (int unit = 0; unit < 2; ++unit) {
        const engPointF box = grid->CellPosition(unit);
        grid->OnMouseMove(static_cast<int>(box.x), static_cast<int>(box.y));
        EXPECT_EQ(Param(L(), "income"), L"$8K");
        grid->OnMouseButton(0, true);
        grid->OnUpdate(0.5f);
    }
    EXPECT_EQ(player->money, 66000);
    EXPECT_EQ(player->cargoCount, 0);
    // The harbour's offer of product 0 is at index 1 of its offers, and the test expects it to
    // hold 12 units after both sales.
    EXPECT_EQ(harbour->offers[1].units, 12);
}

}  // namespace
