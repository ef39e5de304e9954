// The cargo grid of the trade dialog: frames for the vehicle's capacity, the
// details of a hovered box, selling with the slide of the boxes above, and
// the refused sale that asks to throw the unit away.
#include <gtest/gtest.h>

#include "GameScreensFixture.h"
#include "engine/IEngine.h"
#include "layout/TextWidget.h"
#include "screens/GridSelection.h"
#include "screens/TradeDialog.h"
#include "world/VarAnimation.h"

using namespace scrfix;

namespace {

class GoodsGridTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        AddProducts(4);
        dialog = new TradeDialog();
        dialog->Init();
        world->tradeDialog = dialog;
        grid = dialog->GetGrid();
    }

    // The player carries `units` of goods 0 (bought for 12000 each), one per cell.
    Counter* Start(std::vector<std::pair<int, int>> offers, int units, int capacity = 15) {
        TradeStop* stop = AddStop(offers);
        Counter* player = AddPlayer(100000, capacity);
        world->curPlayer = static_cast<int>(world->players.size()) - 1;
        player->cargo[0] = CargoEntry{0, units, 12000};
        player->cargoCount = units;
        dialog->Show(stop);
        return player;
    }

    void Hover(int cell) {
        const engPointF p = grid->CellPosition(cell);
        grid->OnMouseMove(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    void Press(int cell, int button = 0) {
        Hover(cell);
        grid->OnMouseButton(button, true);
    }

    // Leaves only these cells occupied (all of cargo entry 0).
    void Occupy(std::initializer_list<int> cells) {
        grid->ClearCells();
        for (int c : cells) grid->SetCell(c, nullptr, 0);
    }

    engLayout* L() { return dialog->GetLayout(); }

    TradeDialog* dialog = nullptr;
    GridSelection* grid = nullptr;
};

TEST_F(GoodsGridTest, DrawsAFrameForEachPlaceTheVehicleHasAndABoxPerUnit) {
    struct Case {
        int capacity, units, draws;
    } cases[] = {{4, 0, 4}, {4, 2, 6}, {15, 15, 30}};
    for (const Case& c : cases) {
        Start({{0, 15000}}, c.units, c.capacity);
        // Shown as the dialog shows it: a faded-out grid never reaches the renderer.
        for (engLayoutObject* o = grid; o; o = o->GetParent()) o->SetAlpha(1.0f);
        L()->Update(0.0f);
        Render([] {});
        const int before = engine->GetInt(ENG_INT_DRAW_CALLS);
        Render([&] { grid->OnDraw(); });
        EXPECT_EQ(engine->GetInt(ENG_INT_DRAW_CALLS) - before, c.draws) << c.capacity << "/" << c.units;
    }
}

TEST_F(GoodsGridTest, CellsLieInRowsFromTheBottomWithAPitchOf56By59) {
    Start({{0, 15000}}, 0);
    const engPointF first = grid->CellPosition(0);
    EXPECT_FLOAT_EQ(grid->CellPosition(1).x - first.x, 56.0f);
    EXPECT_FLOAT_EQ(grid->CellPosition(5).y - first.y, -59.0f);
    EXPECT_FLOAT_EQ(grid->CellPosition(14).x - first.x, 4 * 56.0f);
    // The grid sits centred in the cargo area.
    const engPointF area = L()->FindObject("cargo_bg1")->GetOBB().GetCenter();
    EXPECT_FLOAT_EQ(grid->GetOBB().GetCenter().x, area.x);
    EXPECT_FLOAT_EQ(grid->GetOBB().GetCenter().y, area.y);
}

TEST_F(GoodsGridTest, HoverShowsWhatTheUnitCostAndWhatItBringsHere) {
    struct Case {
        float discount;
        const wchar_t* income;
    } cases[] = {{0.0f, L"$3K"}, {0.5f, L"$-5K"}};
    for (const Case& c : cases) {
        Counter* player = Start({{0, 15000}}, 1);
        player->cardsDiscount = c.discount;
        Hover(0);
        EXPECT_EQ(grid->GetHovered(), 0);
        EXPECT_EQ(Param(L(), "last_price"), L"$12K");
        EXPECT_EQ(Param(L(), "income"), c.income);
        EXPECT_EQ(Param(L(), "prod_name"), L"Goods0");
        Hover(7);  // an empty cell
        EXPECT_EQ(grid->GetHovered(), -1);
        EXPECT_EQ(Param(L(), "last_price"), L"$--");
        EXPECT_EQ(Param(L(), "prod_name"), L"");
    }
    // The captions say what the two values are: the price paid and the gain of a sale here.
    for (const auto& [caption, seen] : {std::pair{"last_caption", L"Bought for"}, std::pair{"income_caption", L"Profit here"}}) {
        auto* text = dynamic_cast<engLayoutText*>(L()->FindObject(caption));
        ASSERT_NE(text, nullptr) << caption;
        EXPECT_EQ(text->GetText(), seen);
    }
}

TEST_F(GoodsGridTest, SellingSlidesTheBoxesAboveDownOneRowAndIgnoresThePointerMeanwhile) {
    Counter* player = Start({{0, 15000}}, 3);
    Occupy({0, 5, 10});
    const engPointF row0 = grid->CellPosition(0), row1 = grid->CellPosition(5);
    Press(0);
    EXPECT_EQ(player->money, 115000);
    EXPECT_EQ(player->cargoCount, 2);
    EXPECT_FALSE(grid->Cell(0).empty);
    EXPECT_FALSE(grid->Cell(5).empty);
    EXPECT_TRUE(grid->Cell(10).empty);
    EXPECT_TRUE(grid->IsBusy());
    EXPECT_EQ(grid->Moving(), (std::vector<int>{0, 5}));
    EXPECT_FLOAT_EQ(grid->Cell(0).position.y, row1.y);

    grid->OnUpdate(0.1f);
    EXPECT_GT(grid->Cell(0).position.y, row1.y);
    EXPECT_LT(grid->Cell(0).position.y, row0.y);
    Press(0);  // ignored while the boxes slide
    EXPECT_EQ(player->money, 115000);

    grid->OnUpdate(0.11f);
    EXPECT_FALSE(grid->IsBusy());
    EXPECT_FLOAT_EQ(grid->Cell(0).position.y, row0.y);
    EXPECT_FLOAT_EQ(grid->Cell(5).position.y, row1.y);
    Press(0);
    EXPECT_EQ(player->money, 130000);
}

TEST_F(GoodsGridTest, NothingSlidesOverAGap) {
    Start({{0, 15000}}, 2);
    Occupy({0, 10});
    Press(0);
    EXPECT_FALSE(grid->IsBusy());
    EXPECT_TRUE(grid->Cell(0).empty);
    EXPECT_FALSE(grid->Cell(10).empty);
}

TEST_F(GoodsGridTest, TheLastUnitSoldStillShowsItsPriceAndRefreshesItsOffer) {
    // Goods 1 is the player's; the stop sells goods 0 too.
    TradeStop* stop = AddStop({{0, 9000}, {1, 15000}});
    Counter* player = AddPlayer(100000, 10);
    player->cargo[2] = CargoEntry{1, 1, 12000};
    player->cargoCount = 1;
    dialog->Show(stop);
    EXPECT_TRUE(Visible(L(), "profit1"));  // carried goods sell here at a profit
    Press(0);
    EXPECT_EQ(player->money, 115000);
    EXPECT_EQ(player->cargo[2].goodsId, -1);
    ASSERT_EQ(grid->TextAnimations().Texts().size(), 1u);
    EXPECT_EQ(grid->TextAnimations().Texts()[0]->text, L"$+15,000");
    // The offers are refreshed for the goods sold: no profit left to make.
    EXPECT_FALSE(Visible(L(), "profit1"));
    EXPECT_EQ(Param(L(), "cargo"), L"0");
}

TEST_F(GoodsGridTest, ARefusedSaleAsksToThrowTheUnitAwayAndOtherButtonsDoNothing) {
    Counter* player = Start({{2, 15000}}, 1);  // the stop does not buy goods 0
    Press(0, 1);
    Press(0, 2);
    EXPECT_EQ(dialog->GetPendingCell(), -1);
    Press(0);
    EXPECT_EQ(dialog->GetPendingCell(), 0);
    EXPECT_EQ(player->money, 100000);
    EXPECT_EQ(player->cargoCount, 1);
}

TEST_F(GoodsGridTest, TheTutorialCanForbidSelling) {
    Counter* player = Start({{0, 15000}}, 1);
    GlobalData::Instance()->triggers[4] = 1;
    Press(0);
    EXPECT_EQ(player->cargoCount, 1);
}

}  // namespace
