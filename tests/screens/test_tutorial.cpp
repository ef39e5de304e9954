// The tutorial: its items and the blocks they bring, the step counter that
// ends it, the big button held back a moment, the mouse kept from the game on
// some items, skipping, saving and loading, and the standings and trading
// screens that show its items.
#include <gtest/gtest.h>

#include "GameScreensFixture.h"
#include "board/Gameplay.h"
#include "screens/MessageDialog.h"
#include "screens/StatisticDialog.h"
#include "screens/TradeDialog.h"
#include "screens/Tutorial.h"
#include "world/ScreenNames.h"

using namespace scrfix;

namespace {

class TutorialTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // The big button is held back for 1.5 seconds. One test clicks at 1.0 seconds and is
        // refused, then at 1.6 and is accepted.
        g_gameplay.Tutorial.clickTime = 1.5f;
        tutorial = Tutorial::Instance();
        tutorial->Activate();
        // Trigger 18 starts at 1. The tests expect it cleared once the tutorial ends or is
        // skipped.
        Trigger(18) = 1;
    }
    void TearDown() override {
        Tutorial::Destroy();
        ScreensFixture::TearDown();
    }

    static int& Trigger(int index) { return GlobalData::Instance()->triggers.at(static_cast<size_t>(index)); }
    bool Shown(const char* var) { return Visible(tutorial->GetLayout(), var); }
    // The item with the time to read it gone by.
    void Read(int item) {
        tutorial->SetItem(item);
        // Two seconds pass, longer than clickTime, so the big button is ready.
        tutorial->OnUpdate(2.0f);
    }

    Tutorial* tutorial = nullptr;
};

TEST_F(TutorialTest, ItemsShowOneAtATimeWithTheirBlocksAndCountTheSteps) {
    // Item n shows "tut_" followed by n + 1. Item 0 has no skip button; it sets triggers 0, 1 and
    // 5 and counts the first step in trigger 17.
    tutorial->SetItem(0);
    EXPECT_TRUE(Shown("tut_1"));
    EXPECT_FALSE(Shown("skip_button"));
    EXPECT_EQ(Trigger(0), 1);
    EXPECT_EQ(Trigger(1), 1);
    EXPECT_EQ(Trigger(5), 1);
    EXPECT_EQ(Trigger(17), 1);

    // The same item again changes nothing, the timer included.
    tutorial->OnUpdate(0.7f);
    tutorial->SetItem(0);
    EXPECT_FLOAT_EQ(tutorial->timer, 0.7f);
    EXPECT_EQ(Trigger(17), 1);

    tutorial->SetItem(1);
    EXPECT_FALSE(Shown("tut_1"));
    EXPECT_TRUE(Shown("tut_2"));
    EXPECT_TRUE(Shown("skip_button"));
    // Moving to a new item restarts its timer.
    EXPECT_FLOAT_EQ(tutorial->timer, 0.0f);

    // The trade pointer only until the trade dialog has been seen.
    tutorial->SetItem(4);
    EXPECT_TRUE(Shown("click_on_trade_button"));
    EXPECT_EQ(Trigger(2), 1);
    tutorial->SetItem(-1);
    EXPECT_FALSE(Shown("click_on_trade_button")) << "the pointer leaves with its item";
    // Done flag 1 marks the trade dialog as seen, and from then on item 4 shows no pointer.
    tutorial->SetDone(1);
    tutorial->SetItem(4);
    EXPECT_FALSE(Shown("click_on_trade_button"));

    // Steps by item: 14 and 23 count nothing, 12 counts two unless a note is held back.
    struct Case {
        int item;
        int held;
        int steps;
    } cases[] = {{14, 0, 0}, {23, 0, 0}, {12, 0, 2}, {12, 1, 1}, {13, 0, 1}};
    for (const Case& c : cases) {
        tutorial->SetItem(-1);
        // Trigger 8 set to 1 holds the note back, and item 12 then counts one step instead of two.
        Trigger(8) = c.held;
        const int before = Trigger(17);
        tutorial->SetItem(c.item);
        EXPECT_EQ(Trigger(17) - before, c.steps) << c.item;
    }
}

TEST_F(TutorialTest, LeavingAnItemEndsTheTutorialOnceSeventeenStepsAreCounted) {
    tutorial->SetItem(13);
    // At 16 steps, leaving the item keeps the tutorial going with nothing shown. Entering item 13
    // again brings the count to 17, and the next leave ends it.
    Trigger(17) = 16;
    tutorial->SetItem(-1);
    EXPECT_TRUE(tutorial->IsActive());
    EXPECT_EQ(Trigger(18), 1);
    EXPECT_FALSE(Shown("tut_14"));

    tutorial->SetItem(13);
    EXPECT_EQ(Trigger(17), 17);
    Trigger(3) = Trigger(14) = Trigger(21) = 1;
    tutorial->SetItem(-1);
    EXPECT_FALSE(tutorial->IsActive());
    // Ending clears these triggers, sets trigger 11 and marks every done flag.
    for (int flag : {18, 17, 3, 14, 21, 0, 1}) EXPECT_EQ(Trigger(flag), 0) << flag;
    EXPECT_EQ(Trigger(11), 1);
    for (int flag = 0; flag < Tutorial::kDoneFlags; ++flag) EXPECT_TRUE(tutorial->Done(flag)) << flag;
}

TEST_F(TutorialTest, TheBigButtonWaitsItsMomentAndActsByItem) {
    tutorial->SetItem(0);
    tutorial->OnUpdate(1.0f);
    // One second is under clickTime, so the click is refused. At 1.6 seconds the button leaves the
    // item, grabs the mouse and sets trigger 11.
    Send(tutorial, Click("big_button"));
    EXPECT_EQ(tutorial->curItem, 0) << "too soon";
    tutorial->OnUpdate(0.6f);
    Send(tutorial, Click("big_button"));
    EXPECT_EQ(tutorial->curItem, -1);
    EXPECT_TRUE(tutorial->flGrabMouse);
    EXPECT_EQ(Trigger(11), 1);

    // Items left by what they explain ignore the button.
    for (int item : {2, 3, 5, 7, 9, 11, 14}) {
        Read(item);
        Send(tutorial, Click("big_button"));
        EXPECT_EQ(tutorial->curItem, item) << item;
    }
    // Item 6 moves on to item 7 itself.
    Read(6);
    Send(tutorial, Click("big_button"));
    EXPECT_EQ(tutorial->curItem, 7);
    EXPECT_TRUE(Shown("tut_8"));
    EXPECT_FALSE(Shown("tut_7"));
    // Item 8 lets the game go on to the standings.
    Read(8);
    // On item 8 the button clears trigger 10 and sets trigger 7, the one ShowStatistics looks for
    // in the standings test below.
    Trigger(10) = 1;
    Send(tutorial, Click("big_button"));
    EXPECT_EQ(tutorial->curItem, -1);
    EXPECT_EQ(Trigger(7), 1);
    EXPECT_EQ(Trigger(10), 0);
}

TEST_F(TutorialTest, SomeItemsKeepTheMouseFromEverythingBelow) {
    // Covers no item (-1) and every item. Only items 0, 1, 6 and 15 report the mouse as taken.
    for (int item = -1; item < Tutorial::kItems; ++item) {
        tutorial->SetItem(item);
        const bool swallowed = item == 0 || item == 1 || item == 6 || item == 15;
        EXPECT_EQ(tutorial->OnMouse(1, 500, 500), swallowed ? 1 : 0) << item;
    }
}

TEST_F(TutorialTest, SkippingAsksFirstAndOnlyYesEndsIt) {
    tutorial->SetItem(2);
    for (const char* answer : {"no", "yes"}) {
        Send(tutorial, Click("skip_button"));
        ASSERT_NE(tutorial->skipDialog, nullptr);
        EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kSkipTutorial));
        // The answer takes effect once the question's fade ends. "no" keeps the tutorial and "yes"
        // ends it, clearing trigger 18.
        Send(tutorial->skipDialog, Click(answer));
        Send(tutorial->skipDialog, AnimEnd("base"));
        EXPECT_EQ(tutorial->IsActive(), std::string(answer) == "no") << answer;
    }
    EXPECT_EQ(Trigger(18), 0);
}

TEST_F(TutorialTest, ASavedGameBringsBackTheItemAndAnItemOutOfRangeShowsNone) {
    // Saves the item, one done flag, the mouse grab and half a second of timer. Reset and the
    // cleared flag below let Load prove it restores each of them.
    tutorial->SetItem(9);
    tutorial->SetDone(2);
    tutorial->flGrabMouse = true;
    tutorial->OnUpdate(0.5f);
    engXml doc;
    doc.Parse("<saves_data/>");
    tutorial->Save(doc.GetRoot());

    tutorial->Reset();
    tutorial->flGrabMouse = false;
    EXPECT_FALSE(Shown("tut_10"));
    tutorial->Load(doc.GetRoot());
    EXPECT_EQ(tutorial->curItem, 9);
    EXPECT_TRUE(Shown("tut_10"));
    EXPECT_TRUE(tutorial->Done(2));
    EXPECT_FALSE(tutorial->Done(3));
    EXPECT_TRUE(tutorial->flGrabMouse);
    EXPECT_FLOAT_EQ(tutorial->timer, 0.5f);

    // An item outside the valid range loads as no item and shows nothing. Done flag 0 still reads
    // true afterwards.
    for (const char* bad : {"99", "-7", "24"}) {
        engXml broken;
        broken.Parse((std::string("<saves_data><Tutorial curItem='") + bad + "' num='400' pa0='1'/></saves_data>").c_str());
        tutorial->Load(broken.GetRoot());
        EXPECT_EQ(tutorial->curItem, -1) << bad;
        EXPECT_FALSE(Shown("tut_10")) << bad;
        EXPECT_TRUE(tutorial->Done(0)) << bad;
    }
    // Without the element nothing changes.
    tutorial->SetItem(4);
    engXml none;
    none.Parse("<saves_data/>");
    tutorial->Load(none.GetRoot());
    EXPECT_EQ(tutorial->curItem, 4);
    EXPECT_TRUE(Shown("tut_5"));
}

TEST_F(TutorialTest, TheStandingsShowTheirItemAndHideTheSkipButtonWhileOpen) {
    auto* board = new StatisticDialog();
    board->LayoutWrapper::Show();
    world->statisticDialog = board;  // the world deletes it
    // The tutorial goes on the stack with its second flag off, so the test can check which flags
    // it keeps on under the standings.
    ScreenManager::Instance()->Show(ScreenName::kTutorial, 1, 0, 1, 1, 1);
    AddPlayer(1000, 5);
    tutorial->SetItem(1);  // shows the skip button
    tutorial->SetItem(-1);
    Trigger(7) = 1;
    Trigger(8) = 0;
    const int steps = Trigger(17);
    // With trigger 7 set and no note held back, the standings bring item 12, count two steps and
    // clear trigger 7. They also hide the skip button until "continue" closes them.
    ASSERT_TRUE(world->ShowStatistics());
    EXPECT_EQ(tutorial->curItem, 12);
    EXPECT_EQ(Trigger(17) - steps, 2);
    EXPECT_EQ(Trigger(7), 0);
    EXPECT_FALSE(Shown("skip_button"));
    // Under the tutorial, which keeps its mouse and update.
    const std::vector<ScreenEntry> stack = ScreenManager::Instance()->Entries();
    ASSERT_GE(stack.size(), 2u);
    EXPECT_EQ(stack.back().screen, tutorial);
    EXPECT_EQ(stack.back().flags[SCREEN_FLAG_MOUSE], 1);
    EXPECT_EQ(stack[stack.size() - 2].screen, board);
    Send(board, Click("continue"));
    EXPECT_TRUE(Shown("skip_button"));
}

TEST_F(TutorialTest, TradingPointsTheTutorialAtTheBargainAndAFullTruck) {
    // Products priced 10000 to 30000 make 11000 the bargain, and a capacity of 2 lets the truck
    // fill on the second unit.
    AddProducts(2, 10000, 30000);
    TradeStop* stop = AddStop({{0, 25000}, {1, 11000}});
    Counter* player = AddPlayer(100000, 2, 0);
    auto* trade = new TradeDialog();
    trade->Init();
    world->tradeDialog = trade;  // the world deletes it
    trade->Show(stop);
    // Showing trading moves the tutorial to item 5, marks done flag 1, sets trigger 4 and centres
    // the pointer on the bargain's buy button.
    EXPECT_EQ(tutorial->curItem, 5);
    EXPECT_TRUE(tutorial->Done(1));
    EXPECT_EQ(Trigger(4), 1);
    const engPointF bargain = trade->GetLayout()->FindObject("buy1")->GetOBB().GetCenter();
    const engPointF pointer = tutorial->FindObject("tut_6")->GetCenter();
    EXPECT_FLOAT_EQ(pointer.x, bargain.x);
    EXPECT_FLOAT_EQ(pointer.y, bargain.y);

    trade->BuyGood(1);
    EXPECT_EQ(tutorial->curItem, 5);
    // The first unit leaves item 5 in place. The second fills the truck and moves on to item 6
    // with done flag 2.
    trade->BuyGood(1);
    ASSERT_EQ(player->cargoCount, 2);
    EXPECT_EQ(tutorial->curItem, 6) << "the truck is full";
    EXPECT_TRUE(tutorial->Done(2));
}

}  // namespace
