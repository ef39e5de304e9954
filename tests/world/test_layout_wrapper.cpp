/*
 * Tests how a LayoutWrapper screen sits between its own handlers and its layout. Posted layout
 * events wait while an animation runs and then arrive in order, an inactive screen ignores input,
 * and draw and key calls interleave the screen's slots with the layout. Mouse answers depend on
 * pass-through, and a screen may delete itself inside its own handlers. PanelScreen builds each
 * test's screen and layout in code, and its Take drains the journal that Probe and LayoutSpy both
 * write to. The fixture resets the input instance and hides every managed screen before and after
 * each test, so screens shown through the ScreenManager cannot carry over into the next test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScreenTestUtil.h"
#include "app/Input.h"
#include "layout/Layout.h"
#include "layout/LayoutAnimation.h"
#include "support/EngineFixture.h"
#include "world/LayoutWrapper.h"
#include "world/ScreenManager.h"

using scrtest::Clicker;
using scrtest::Probe;
using Journal = std::vector<std::string>;

namespace {

// Notes what reaches the layout itself.
class LayoutSpy : public engLayout::Listener {
public:
    // Entries start with "layout:" so they can be told apart from the probe's own lines, which
    // start with the probe's name.
    explicit LayoutSpy(Journal* journal) : journal(journal) {}
    bool BeforeDraw() override {
        journal->push_back("layout:draw");
        return true;
    }
    bool Key(int key, bool) override {
        journal->push_back("layout:key " + std::to_string(key));
        return true;
    }
    bool Char(int ch) override {
        journal->push_back("layout:char " + std::to_string(ch));
        return true;
    }
    bool Update(float) override {
        journal->push_back("layout:update");
        return true;
    }

private:
    Journal* journal;
};

// A panel that shows: presses on it are its screen's.
class Plate : public engLayoutObject {
public:
    // Because the panel takes presses, a press anywhere in its 200 by 100 rectangle belongs to its
    // screen, even away from the button. The manager test relies on this to keep a click from
    // reaching the screen below.
    bool TakesPresses() const override { return true; }
};

// A screen over a layout built in code: a panel with a button in it.
struct PanelScreen {
    // Declared before screen so it is built first and outlives it, since the probe is handed its
    // address.
    Journal journal;
    Probe screen{"s", &journal};
    // The layout is handed to the screen in the constructor. The destructor test expects that
    // leaving a PanelScreen's scope destroys the panel's children through it.
    engLayout* layout = new engLayout();
    engLayoutObject* panel = new Plate();
    // Events from this button carry the name "ok". The manager test treats its centre as an offset
    // from the panel's centre, so here it sits at the panel's centre.
    Clicker* button = Clicker::Make("ok", 0, 0, 60, 30);

    // With the defaults the panel spans x 100 to 300 and y 150 to 250, so a press at (200, 200)
    // hits the button and one at (600, 200) misses everything. ClearRequests runs after Acquire so
    // RequestCount starts at zero and counts only what a test posts. The spy is optional because
    // tests without it expect no "layout:" lines.
    explicit PanelScreen(float cx = 200, float cy = 200, bool spy = false) {
        panel->SetName("panel");
        panel->SetVar("panel");
        panel->SetCenterXY(cx, cy);
        panel->SetSizeXY(200, 100);
        panel->AddChild(button);
        layout->AddChild(panel);
        layout->Acquire();
        layout->ClearRequests();
        if (spy) layout->SetListener(new LayoutSpy(&journal));
        screen.SetLayout(layout);
    }
    // Swapping leaves the journal empty, so each check sees only what happened since the previous
    // Take.
    Journal Take() {
        Journal out;
        out.swap(journal);
        return out;
    }
};

// A linear move of X to the given value over the given seconds. With 0.1 seconds, a 0.05 frame
// leaves it running, and a further 0.06 frame (0.11 in all) ends it.
engLayoutAnimation MoveX(float to, float time) {
    engLayoutAnimation anim;
    engLayoutAnimation::Value* v = anim.AddValueLinear(engLayoutAnimation::kX);
    v->SetEndUniform(to);
    v->SetTime(time);
    return anim;
}

class LayoutWrapperTest : public support::EngineFixture {
protected:
    // The base fixture is set up first and torn down last, so the resets run inside a live engine.
    void SetUp() override {
        support::EngineFixture::SetUp();
        engInput::ResetInstance();
        ScreenManager::Instance()->HideAll();
    }
    void TearDown() override {
        ScreenManager::Instance()->HideAll();
        engInput::ResetInstance();
        support::EngineFixture::TearDown();
    }
};

// After the first frame, the three waiting requests are the two posted events and the animation's
// start.
TEST_F(LayoutWrapperTest, EventsWaitWhileTheLayoutAnimatesThenArriveInOrder) {
    PanelScreen s;
    s.button->PostEvent(REQUEST_EVENT, engVariant("first"));
    s.button->PostEvent(REQUEST_EVENT, engVariant("second"));
    ASSERT_TRUE(s.layout->AddAnimation(MoveX(300, 0.1f), false, s.panel));

    s.screen.Update(0.05f);
    EXPECT_EQ(s.Take(), Journal{"s:update"});
    EXPECT_EQ(s.layout->RequestCount(), 3);

    // The frame in which the animation ends delivers everything, "animend" last.
    s.screen.Update(0.06f);
    EXPECT_EQ(s.Take(), (Journal{"s:update", "s:event ok/first", "s:event ok/second", "s:event panel/animstart",
                                 "s:event panel/animend"}));
    EXPECT_EQ(s.layout->RequestCount(), 0);
}

// The handler runs inside the delivery of "first". Even so, "second", the animation's start and
// "third" all arrive in that same Update, so the running-animation check happens once, before
// delivery begins.
TEST_F(LayoutWrapperTest, EventsPostedByAHandlerArriveInTheSamePass) {
    PanelScreen s;
    s.screen.onEvent = [&](const LayoutRequest& r) {
        std::string text;
        r.value.GetString(text);
        if (text == "first") {
            // A new animation and a new event: the test was made before the loop.
            s.layout->AddAnimation(MoveX(300, 1.0f), false, s.panel);
            s.button->PostEvent(REQUEST_EVENT, engVariant("third"));
        }
    };
    s.button->PostEvent(REQUEST_EVENT, engVariant("first"));
    s.button->PostEvent(REQUEST_EVENT, engVariant("second"));
    s.screen.Update(0.01f);
    EXPECT_EQ(s.Take(), (Journal{"s:update", "s:event ok/first", "s:event ok/second", "s:event panel/animstart",
                                 "s:event ok/third"}));

    // The animation now runs: the next event waits for it.
    s.button->PostEvent(REQUEST_EVENT, engVariant("fourth"));
    s.screen.Update(0.01f);
    EXPECT_EQ(s.Take(), Journal{"s:update"});
    EXPECT_EQ(s.layout->RequestCount(), 1);
}

// While inactive, the screen's own OnUpdate still logs. The layout is neither updated nor drawn,
// input reaches neither side, and the queued event stays.
TEST_F(LayoutWrapperTest, InactiveScreenDoesNothingAndKeepsItsEvents) {
    PanelScreen s(200, 200, true);
    s.button->PostEvent(REQUEST_EVENT, engVariant("first"));
    s.screen.Deactivate();
    EXPECT_FALSE(s.screen.IsActive());

    s.screen.Update(0.1f);
    // The qualified call runs the base Draw directly, bypassing any override in Probe.
    s.screen.LayoutWrapper::Draw();
    EXPECT_EQ(s.screen.DispatchMouse(MOUSE_PRESS_1, 200, 200), 0);
    s.screen.DispatchKey(65, true);
    s.screen.DispatchChar('a');
    s.screen.DispatchText(7);
    EXPECT_EQ(s.Take(), Journal{"s:update"});
    EXPECT_EQ(s.layout->RequestCount(), 1);  // no "click" added by the press either

    // On reactivation the layout updates before the kept event is delivered.
    s.screen.Activate();
    s.screen.Update(0.1f);
    EXPECT_EQ(s.Take(), (Journal{"s:update", "layout:update", "s:event ok/first"}));
}

// Draw puts the layout between the screen's below and above slots. Keys and chars reach the layout
// before the screen, and text reaches only the screen.
TEST_F(LayoutWrapperTest, DrawAndKeysGoThroughTheLayoutBetweenTheScreensOwnSlots) {
    PanelScreen s(200, 200, true);
    s.screen.LayoutWrapper::Draw();
    s.screen.DispatchKey(65, false);
    s.screen.DispatchChar('b');
    s.screen.DispatchText(3);
    EXPECT_EQ(s.Take(), (Journal{"s:below", "layout:draw", "s:above", "layout:key 65", "s:key 65 up",
                                 "layout:char 98", "s:char 98", "s:text 3"}));

    // Without a layout only the screen's slots run.
    Journal journal;
    // A Probe with no layout: every call still reaches its own slots, and the mouse answer is 0.
    Probe bare("bare", &journal);
    bare.LayoutWrapper::Draw();
    bare.Update(0.1f);
    bare.DispatchKey(13, true);
    EXPECT_EQ(bare.DispatchMouse(MOUSE_PRESS_1, 1, 1), 0);
    EXPECT_EQ(journal, (Journal{"bare:below", "bare:above", "bare:update", "bare:key 13 down", "bare:mouse 8"}));
}

// Without pass-through the answer is 1 if the press lands on a layout object or the screen answers
// 1, so {false, true, 0} gives 1. With pass-through only the screen's own answer counts, so {true,
// true, 0} gives 0.
TEST_F(LayoutWrapperTest, MouseAnswerWithAndWithoutPassThrough) {
    struct Case {
        bool passThrough;
        bool onButton;  // press over a layout object, or over empty space
        int screenAnswer;
        int expected;
    };
    const Case cases[] = {
        {false, false, 0, 0}, {false, true, 0, 1}, {false, false, 1, 1}, {false, true, 1, 1},
        {true, false, 0, 0},  {true, true, 0, 0},  {true, false, 1, 1},  {true, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.passThrough) + std::to_string(c.onButton) + std::to_string(c.screenAnswer));
        PanelScreen s;
        s.screen.SetPassThrough(c.passThrough);
        s.screen.mouseAnswer = c.screenAnswer;
        // 200 hits the button at the panel's centre; 600 is outside the panel.
        const int x = c.onButton ? 200 : 600;
        EXPECT_EQ(s.screen.DispatchMouse(MOUSE_PRESS_1, x, 200), c.expected);
        // The layout hears the press either way.
        EXPECT_EQ(s.layout->RequestCount(), c.onButton ? 1 : 0);
    }
}

// A message box whose creator deletes it from inside the box's own handlers.
class ClosingBox : public LayoutWrapper {
public:
    // Sets the inherited layout directly; the "yes" button sits at (100, 100), where the test
    // presses.
    explicit ClosingBox(Journal* journal) : journal(journal) {
        layout = new engLayout();
        layout->AddChild(Clicker::Make("yes", 100, 100, 60, 30));
        layout->Acquire();
        layout->ClearRequests();
    }
    // Deletes itself after logging, so the wrapper must not touch the box once this handler
    // returns.
    void OnEvent(LayoutRequest* event) override {
        std::string text;
        event->value.GetString(text);
        journal->push_back(std::string("event ") + event->name.GetName() + "/" + text);
        delete this;
    }
    void OnUpdate(float) override { journal->push_back("update"); }
    int OnMouse(int, int, int) override {
        // The manager test sets this flag so the box is deleted while the ScreenManager is
        // dispatching a press to it.
        if (closeOnMouse) delete this;
        return 0;
    }
    bool closeOnMouse = false;

private:
    Journal* journal;
};

// The press and release queue "click" and "unclick". Once the handler deletes the box during
// Update, the test never touches that box again.
TEST_F(LayoutWrapperTest, ScreenDeletedByItsOwnHandlerIsLeftAlone) {
    Journal journal;
    auto* box = new ClosingBox(&journal);
    box->DispatchMouse(MOUSE_PRESS_1, 100, 100);
    box->DispatchMouse(MOUSE_RELEASE_1, 100, 100);
    box->Update(0.1f);  // "click" deletes the box; "unclick" and the update never run
    EXPECT_EQ(journal, (Journal{"event yes/click"}));

    ScreenManager* sm = ScreenManager::Instance();
    box = new ClosingBox(&journal);
    box->closeOnMouse = true;
    sm->Register("lwt_box", box);
    sm->Show("lwt_box", 1, 1, 1, 1, 1);
    // The press reaches the box, which deletes itself. The manager then reports it as neither
    // shown nor registered.
    sm->OnMouse(MOUSE_PRESS_1, 100, 100);
    EXPECT_FALSE(sm->IsShown("lwt_box"));
    EXPECT_EQ(sm->Find("lwt_box"), nullptr);
}

// The int addresses serve only as two distinct pointer values. Constructing the probe copies
// g_gameWorld into g_world, and each Show copies it again before onInit runs, so two Shows log two
// inits.
TEST_F(LayoutWrapperTest, ShowRefreshesTheWorldPointerAndRunsInit) {
    int worldA = 0, worldB = 0;
    g_gameWorld = reinterpret_cast<GameWorld*>(&worldA);
    g_world = nullptr;
    Journal journal;
    Probe screen("s", &journal);
    EXPECT_EQ(g_world, reinterpret_cast<GameWorld*>(&worldA));

    g_gameWorld = reinterpret_cast<GameWorld*>(&worldB);
    screen.onInit = [&] { EXPECT_EQ(g_world, reinterpret_cast<GameWorld*>(&worldB)); };
    screen.Show();
    screen.Show();
    EXPECT_EQ(journal, (Journal{"s:init", "s:init"}));
    // Clears both globals so later tests see no pointer into this test's stack.
    g_gameWorld = nullptr;
    g_world = nullptr;
}

// Watched flags its own destruction. It is added under the panel after construction, so only the
// layout's release can reach it when the PanelScreen leaves scope.
TEST_F(LayoutWrapperTest, DestructorReleasesTheLayout) {
    struct Watched : engLayoutObject {
        bool* gone;
        explicit Watched(bool* g) : gone(g) { loaded = 1; }
        ~Watched() override { *gone = true; }
    };
    bool gone = false;
    {
        PanelScreen s;
        s.panel->AddChild(new Watched(&gone));
    }
    EXPECT_TRUE(gone);
}

// Two screens over layouts with a button each, driven through the manager.
TEST_F(LayoutWrapperTest, AClickOnTheTopScreenReachesOnlyItsHandler) {
    ScreenManager* sm = ScreenManager::Instance();
    // Both panels share the centre (200, 200), so the top panel covers the bottom button.
    PanelScreen below(200, 200), above(200, 200);
    above.button->SetCenterXY(60, 0);  // the top button at (260, 200), the bottom one at (200, 200)
    // Updates the top layout once after moving its button, before any press is tested against it.
    above.layout->Update(0.0f);
    sm->Register("lwt_below", &below.screen);
    sm->Register("lwt_above", &above.screen);
    sm->Show("lwt_below", 1, 1, 1, 1, 1);
    sm->Show("lwt_above", 1, 1, 1, 1, 1);

    // A full click through the manager: move, press, release, then an Update that delivers the
    // queued events.
    auto click = [&](int x, int y) {
        sm->OnMouse(MOUSE_MOVE, x, y);
        sm->OnMouse(MOUSE_PRESS_1, x, y);
        sm->OnMouse(MOUSE_RELEASE_1, x, y);
        sm->Update(0.01f);
    };
    // Keeps only event lines, dropping the update and draw entries.
    auto events = [](PanelScreen& s) {
        Journal out;
        for (const std::string& line : s.Take())
            if (line.find(":event") != std::string::npos) out.push_back(line);
        return out;
    };

    click(260, 200);
    EXPECT_EQ(events(above), (Journal{"s:event ok/click", "s:event ok/unclick"}));
    EXPECT_EQ(events(below), Journal{});

    // Over the bottom button, but inside the top screen's panel: the top screen takes it.
    click(200, 200);
    EXPECT_EQ(events(above), Journal{});
    EXPECT_EQ(events(below), Journal{});

    // Once the top screen lets the mouse through, the bottom button hears it.
    above.screen.SetPassThrough(true);
    click(200, 200);
    EXPECT_EQ(events(below), (Journal{"s:event ok/click", "s:event ok/unclick"}));
    // Unregistered before the local PanelScreens are destroyed at the end of the scope.
    sm->Unregister("lwt_below");
    sm->Unregister("lwt_above");
}

}  // namespace
