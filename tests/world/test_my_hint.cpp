// The bubbles over the board: one at a time program-wide, none while the
// camera moves or the world is busy, renumbered listeners, and the bubble
// kept on screen and turned round at the left edge.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "WorldGameFixture.h"
#include "board/GlobalData.h"
#include "layout/ImageWidget.h"
#include "layout/LayoutObject.h"
#include "layout/TextWidget.h"
#include "world/GameScreen.h"
#include "world/MyHint.h"
#include "world/ScreenManager.h"

namespace {

using worldtest::WorldGame;

// Each test gets a world that is not loading, with its camera set up. It also gets a MyHint screen
// named "testHint" over the "hint" layout, and three 40 by 40 objects whose hint text is "Stop
// %1".
class MyHintTest : public WorldGame {
protected:
    void SetUp() override {
        WorldGame::SetUp();
        world->loading = false;
        world->camera->Setup();
        hint = std::make_unique<MyHint>("testHint", "", "", "hint");
        for (auto& o : objects) {
            o = std::make_unique<engLayoutObject>();
            o->SetHint(L"Stop %1");
            o->SetSizeXY(40, 40);
        }
    }
    void TearDown() override {
        // Removes from the last index down, deleting each listener after it leaves the list.
        // Removal renumbers the later listeners, so walking upward would skip some. The hint may
        // already be gone if a test reset it.
        for (int i = hint ? hint->GetListenerCount() : 0; i-- > 0;) {
            MyHintListener* l = hint->GetListener(i);
            hint->RemoveListener(i);
            delete l;
        }
        hint.reset();
        WorldGame::TearDown();
    }

    // A listener whose bubble points at an object centred there.
    MyHintListener* Listener(int i, float x = 500, float y = 400) {
        // Positions and updates object i. The new listener is not tied to that object until a test
        // calls Show with it.
        objects[static_cast<size_t>(i)]->SetCenterXY(x, y);
        objects[static_cast<size_t>(i)]->Update(0.0f);
        return hint->AddListener();
    }

    std::unique_ptr<MyHint> hint;
    std::unique_ptr<engLayoutObject> objects[3];
};

// While a bubble shows, its screen's draw flag is 1 and a second Show is ignored. Hiding clears
// the flag and frees the slot for another listener.
TEST_F(MyHintTest, OneHintAtATimeAndNoneWhileTheCameraMovesOrTheWorldIsBusy) {
    MyHintListener* a = Listener(0);
    MyHintListener* b = Listener(1);
    ScreenManager::Instance()->Show("testHint", 1, 1, 0, 1, 1);

    a->Show(objects[0].get());
    EXPECT_TRUE(MyHint::IsAnyShown());
    EXPECT_EQ(hint->GetShownIndex(), 0);
    b->Show(objects[1].get());
    EXPECT_EQ(hint->GetShownIndex(), 0) << "the first bubble stays until it is hidden";
    std::vector<ScreenEntry> stack = ScreenManager::Instance()->Entries();
    ASSERT_FALSE(stack.empty());
    EXPECT_EQ(stack.back().flags[SCREEN_FLAG_DRAW], 1) << "drawn while it shows";

    a->Hide();
    EXPECT_FALSE(MyHint::IsAnyShown());
    stack = ScreenManager::Instance()->Entries();
    EXPECT_EQ(stack.back().flags[SCREEN_FLAG_DRAW], 0);
    b->Show(objects[1].get());
    EXPECT_EQ(hint->GetShownIndex(), 1);
    hint->Hide();
    EXPECT_FALSE(MyHint::IsAnyShown());

    // Each case sets one blocking condition, tries Show, then undoes the condition so the next
    // case is checked alone.
    struct Case {
        const char* why;
        std::function<void()> set, reset;
    } cases[] = {
        {"following a piece", [&] { world->camera->SetFollowTarget(world->players.empty() ? nullptr : world->players[0]); },
         [&] { world->camera->ClearFollow(); }},
        {"state flag 1", [&] { world->SetStateFlag(1, GameWorld::kStateNoMouse1); },
         [&] { world->SetStateFlag(0, GameWorld::kStateNoMouse1); }},
        {"loading", [&] { world->loading = true; }, [&] { world->loading = false; }},
        {"flying", [&] { world->camera->FlyTo(engPointF{900, 900}, std::nullopt, 1.0f, false); },
         [&] { world->camera->StopMoving(); }},
    };
    // A ring and a player are loaded so the follow case has a piece to follow.
    LoadRing({STOP_START, STOP_TRADE});
    AddPlayer(true, 1000);
    for (const Case& c : cases) {
        c.set();
        a->Show(objects[0].get());
        EXPECT_FALSE(MyHint::IsAnyShown()) << c.why;
        c.reset();
    }
    ScreenManager::Instance()->HideAll();
}

// After index 0 goes, b and c each move down one. Removing also hides the shown bubble, and
// HideIfShowing succeeds only once for the shown index. Index 5 is past the end of the
// two-listener list, so removing it changes nothing.
TEST_F(MyHintTest, RemovingAListenerRenumbersTheOthers) {
    MyHintListener* a = Listener(0);
    MyHintListener* b = Listener(1);
    MyHintListener* c = Listener(2);
    b->Show(objects[1].get());
    hint->RemoveListener(0);
    delete a;
    EXPECT_EQ(b->GetIndex(), 0);
    EXPECT_EQ(c->GetIndex(), 1);
    EXPECT_EQ(hint->IndexOf(c), 1);
    EXPECT_EQ(hint->IndexOf(a), -1);
    EXPECT_FALSE(MyHint::IsAnyShown()) << "removing hides the shown bubble";
    c->Show(objects[2].get());
    EXPECT_EQ(hint->GetShownIndex(), 1);
    EXPECT_TRUE(hint->HideIfShowing(1));
    EXPECT_FALSE(hint->HideIfShowing(1));
    hint->RemoveListener(5);
    EXPECT_EQ(hint->GetListenerCount(), 2);
}

// Narrow texts reach the bubble's lines as the wide ones do.
TEST_F(MyHintTest, TheLineSettersFillTheirLinesFromNarrowAndWideTexts) {
    // The "hint" layout fills its "text1" line and "hint_help" fills "text". Each line's first
    // parameter holds the text as wide characters.
    struct Case {
        const char* layout;
        std::function<void(MyHintListener*)> set;
        const char* var;
        std::wstring shown;
    } cases[] = {
        {"hint", [](MyHintListener* l) { l->SetText1A("Harbour Cafe"); }, "text1", L"Harbour Cafe"},
        {"hint_help", [](MyHintListener* l) { l->SetTextA("Mind the toll"); }, "text", L"Mind the toll"},
        {"hint_help", [](MyHintListener* l) { l->SetTextW(L"Tolls ahead"); }, "text", L"Tolls ahead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.var);
        // A separate bubble for each case; its one listener is removed and deleted before the
        // bubble goes out of scope.
        MyHint bubble("testLines", "", "", c.layout);
        MyHintListener* listener = bubble.AddListener();
        c.set(listener);
        auto* line = dynamic_cast<engLayoutText*>(listener->GetHintLayout().FindObject(c.var));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetParameter(1), c.shown);
        bubble.RemoveListener(0);
        delete listener;
    }
}

// Deleting a listener directly takes it out of its bubble: with b gone, c drops from index 2 to 1
// and the shown index follows it. Afterwards the bubble is reset first and a is deleted after it,
// the reverse order.
TEST_F(MyHintTest, AListenerDeletedByItsLayoutLeavesTheBubbleAndABubbleDeletedFirstLeavesItsListeners) {
    // A board layout deletes the listener it holds, without asking the bubble.
    MyHintListener* a = Listener(0);
    MyHintListener* b = Listener(1);
    MyHintListener* c = Listener(2);
    c->Show(objects[2].get());
    ASSERT_EQ(hint->GetShownIndex(), 2);
    delete b;
    EXPECT_EQ(hint->GetListenerCount(), 2);
    EXPECT_EQ(hint->IndexOf(c), 1);
    EXPECT_EQ(c->GetIndex(), 1);
    EXPECT_EQ(hint->GetShownIndex(), 1) << "the shown bubble keeps pointing at its own stop";
    hint->SetDelay(0.5f);  // walks the list: must not reach the deleted one
    delete c;
    EXPECT_FALSE(MyHint::IsAnyShown()) << "the shown listener went with its layout";

    // The other way round: the bubble goes while a layout still holds a listener.
    hint.reset();
    delete a;
}

// A bubble screen deleted leaves the game's data: the next world makes its
// own rather than reaching for the one that is gone.
TEST_F(MyHintTest, ABubbleDeletedLeavesTheGameDataAndTheNextWorldMakesItsOwn) {
    // Deleting the bubble clears the game data's pointer to it. The second CreateHintPopups
    // therefore builds a new bubble, which the manager finds by the name "ownerHint".
    GlobalData* data = GlobalData::Instance();
    data->CreateHintPopups();
    ASSERT_NE(data->ownerHint, nullptr);
    delete data->ownerHint;
    EXPECT_EQ(data->ownerHint, nullptr);
    data->CreateHintPopups();
    ASSERT_NE(data->ownerHint, nullptr);
    EXPECT_EQ(ScreenManager::Instance()->Find("ownerHint"), data->ownerHint);
}

// The bubble's height is its size times its scale, measured on a bubble in the middle of the
// screen. For an object at y 790, past the bottom, the bubble moves up so its centre is 768 minus
// half that height. For one at x 5, its base is mirrored and its centre lies at least half a width
// from x 0, so no part is off the left edge.
TEST_F(MyHintTest, TheBubbleStaysOnScreenAndTurnsRoundAtTheLeftEdge) {
    MyHintListener* middle = Listener(0, 500, 300);
    middle->Show(objects[0].get());
    engLayoutObject* root = middle->GetHintLayout().GetRoot();
    ASSERT_NE(root, nullptr);
    auto* base = dynamic_cast<engLayoutImageHolder*>(middle->GetHintLayout().FindObject("base"));
    ASSERT_NE(base, nullptr);
    EXPECT_FALSE(base->GetFlipX());
    const float h = root->GetSize().y * root->GetScale().y;
    middle->Hide();

    MyHintListener* bottom = Listener(1, 500, 790);
    bottom->Show(objects[1].get());
    EXPECT_FLOAT_EQ(bottom->GetHintLayout().GetRoot()->GetCenter().y, 768 - h / 2) << "ends at the screen's bottom";
    bottom->Hide();

    MyHintListener* left = Listener(2, 5, 300);
    left->Show(objects[2].get());
    engLayoutObject* leftRoot = left->GetHintLayout().GetRoot();
    const float w = leftRoot->GetSize().x * leftRoot->GetScale().x;
    auto* leftBase = dynamic_cast<engLayoutImageHolder*>(left->GetHintLayout().FindObject("base"));
    EXPECT_TRUE(leftBase->GetFlipX()) << "mirrored on the other side of the anchor";
    EXPECT_GE(leftRoot->GetCenter().x, w / 2);
    left->Hide();
}

}  // namespace
