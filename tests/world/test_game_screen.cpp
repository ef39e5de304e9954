// The world camera: clamping, the minimum zoom, edge scrolling, following a
// piece, flights and the listener's view of every change.
#include <gtest/gtest.h>

#include <cmath>

#include "app/Input.h"
#include "board/Counter.h"
#include "board/GameObject.h"
#include "board/GlobalData.h"
#include "support/EngineFixture.h"
#include "world/GameScreen.h"

namespace {

// Counts each listener callback and keeps the last counter passed to KeepCounterClear, so a test
// can check which camera changes were reported and how often.
struct CameraSpy : WorldOfCamera {
    int scaleCalls = 0, shiftCalls = 0, hideCalls = 0;
    Counter* keptClear = nullptr;
    void OnScaleChanged(engPointF) override { ++scaleCalls; }
    void OnShiftChanged(engPointF) override { ++shiftCalls; }
    void HideGameHints() override { ++hideCalls; }
    void KeepCounterClear(Counter* c) override { keptClear = c; }
};

class GameScreenTest : public support::EngineFixture {
protected:
    // The input singleton and the trigger array are reset so that no mouse position or dialog
    // trigger from an earlier test leaks in. The map is 3000 by 1500, and the spy listens from the
    // start.
    void SetUp() override {
        support::EngineFixture::SetUp();
        engInput::ResetInstance();
        GlobalData::Instance()->triggers.assign(GlobalData::kTriggerCount, 0);
        cam.Setup();
        cam.SetMapSize(3000, 1500);
        cam.SetListener(&spy);
    }
    void TearDown() override {
        // The third argument is true here and false in FullScreen, so true selects windowed mode.
        // Restoring it keeps a full-screen test from changing the tests after it.
        engine->SetVideoMode(1024, 768, true);
        engInput::ResetInstance();
        support::EngineFixture::TearDown();
    }
    void FullScreen() { engine->SetVideoMode(1024, 768, false); }

    GameScreen cam;
    CameraSpy spy;
};

TEST_F(GameScreenTest, MinimumScaleAndClampingToTheMapEdges) {
    // 0.1 is below the minimum. The expected clamp is 768/1496, about 0.5134: the screen height
    // over the span from the 4-pixel top margin to the 1500 map edge (1500 - 4 = 1496). The clamp
    // still counts as one scale change.
    cam.ApplyScale(0.1f, 0.1f);
    EXPECT_NEAR(cam.GetScale().x, 768.0f / 1496.0f, 1e-5);
    EXPECT_NEAR(cam.GetScale().y, 0.5134f, 1e-4);
    EXPECT_EQ(spy.scaleCalls, 1);

    cam.ApplyScale(1, 1);
    // At scale 1, centring on the origin is pushed back until the view's top-left corner sits at
    // (4, 4). The globals g_cameraShift and g_cameraScale must mirror the camera's own values.
    cam.CenterOn(0, 0);
    EXPECT_FLOAT_EQ(cam.GetCenter().x - cam.GetVisibleSize().x / 2, 4);
    EXPECT_FLOAT_EQ(cam.GetCenter().y - cam.GetVisibleSize().y / 2, 4);
    EXPECT_FLOAT_EQ(g_cameraShift.x, cam.GetShift().x);
    EXPECT_FLOAT_EQ(g_cameraScale.x, 1);

    // An overshooting centre is clamped so that the far edges of the view meet the map size
    // exactly, with no margin on that side.
    cam.CenterOn(50000, 50000);
    EXPECT_FLOAT_EQ(cam.GetCenter().x + cam.GetVisibleSize().x / 2, 3000);
    EXPECT_FLOAT_EQ(cam.GetCenter().y + cam.GetVisibleSize().y / 2, 1500);
}

TEST_F(GameScreenTest, DegenerateValuesKeepThePreviousView) {
    cam.CenterOn(800, 600);
    const engPointF before = cam.GetCenter();
    // NaN and infinite coordinates must leave the centre set by the valid call before them.
    cam.CenterOn(NAN, 10);
    cam.CenterOn(INFINITY, 10);
    EXPECT_FLOAT_EQ(cam.GetCenter().x, before.x);

    // Setup without SetMapSize. A NaN scale must keep the default scale of 1 instead of
    // propagating.
    GameScreen empty;  // no map at all
    empty.Setup();
    empty.ApplyScale(NAN, NAN);
    EXPECT_FLOAT_EQ(empty.GetScale().x, 1);
}

TEST_F(GameScreenTest, EdgeScrollingOnlyInFullScreenWithTruncatedVerticalSteps) {
    // Each case gives a mouse position and a frame time, with the centre shift expected. The dx of
    // 7 at dt 0.02 means 350 px/s. At dt 0.01 the vertical step is 3, not 3.5, so vertical steps
    // are truncated. Windowed mode gives no movement, and the top-right corner scrolls both axes.
    struct Case {
        bool full;
        int mx, my;
        float dt;
        float dx, dy;
    } cases[] = {
        {true, 5, 400, 0.02f, -7, 0},  {false, 5, 400, 0.02f, 0, 0}, {true, 500, 760, 0.02f, 0, 7},
        {true, 500, 760, 0.01f, 0, 3}, {true, 1020, 2, 0.02f, 7, -7},
    };
    for (const Case& c : cases) {
        // Windowed mode is passed as the negation of full screen.
        engine->SetVideoMode(1024, 768, !c.full);
        // Recentring before every case keeps map clamping from shortening the expected step.
        cam.CenterOn(1500, 750);
        const engPointF before = cam.GetCenter();
        engInput::Instance()->mouseX = c.mx;
        engInput::Instance()->mouseY = c.my;
        cam.Update(c.dt);
        EXPECT_NEAR(cam.GetCenter().x - before.x, c.dx, 1e-4) << c.mx << "," << c.my << " dt " << c.dt;
        EXPECT_NEAR(cam.GetCenter().y - before.y, c.dy, 1e-4) << c.mx << "," << c.my << " dt " << c.dt;
    }
    // Trigger 0 (a dialog is up) stops edge scrolling.
    FullScreen();
    // The mouse sits at the left edge in full screen, yet the centre must not move while trigger 0
    // is set.
    GlobalData::Instance()->triggers[0] = 1;
    engInput::Instance()->mouseX = 5;
    const engPointF before = cam.GetCenter();
    cam.Update(0.02f);
    EXPECT_FLOAT_EQ(cam.GetCenter().x, before.x);
}

// The piece lies 100 px left of the focus rectangle. After 0.02 s the camera has moved 16 px
// toward it, a catch-up speed of 800 px/s.
TEST_F(GameScreenTest, FollowCatchesUpAtItsSpeedOrHandsOverWhenInView) {
    Counter piece;
    cam.CenterOn(1500, 750);
    // Shown at screen x = 50: 100 px left of the focus rectangle, still on the screen.
    piece.pos = {50 - cam.GetShift().x, 400 - cam.GetShift().y};
    // The mouse is parked away from every edge so edge scrolling adds nothing to the follow
    // movement.
    engInput::Instance()->mouseX = 500;
    engInput::Instance()->mouseY = 400;
    cam.SetFollowTarget(&piece);
    const float x0 = cam.GetCenter().x;
    cam.Update(0.02f);
    EXPECT_NEAR(cam.GetCenter().x, x0 - 16, 1e-3);

    // A piece at the current centre is already in view. Follow then only asks the listener to keep
    // it clear and starts no flight.
    piece.pos = cam.GetCenter();
    cam.ClearFollow();
    cam.Follow(&piece);
    EXPECT_EQ(spy.keptClear, &piece);
    EXPECT_FALSE(cam.IsFlying());

    // 900 px lies beyond the half-width of 512 visible at scale 1, so Follow must fly to the piece
    // instead.
    piece.pos = {cam.GetCenter().x + 900, cam.GetCenter().y};
    cam.Follow(&piece);
    EXPECT_TRUE(cam.IsFlying());
}

TEST_F(GameScreenTest, EasedFlightTimelineAndNoAnimationToTheCurrentView) {
    cam.CenterOn(1000, 700);
    // A flight to the exact current centre and scale starts neither a move nor a zoom.
    cam.FlyTo(cam.GetCenter(), cam.GetScale(), 1.0f, true);
    EXPECT_FALSE(cam.IsFlying());
    EXPECT_FALSE(cam.IsZooming());

    // nullopt keeps the current scale. Halfway through, the eased position is 1000 + 1000 * (1 -
    // cos(pi/4)), about 1292.9, and the last step lands exactly on 2000. The whole flight hides
    // the hints once.
    cam.FlyTo(engPointF{2000, 700}, std::nullopt, 1.0f, true);
    cam.Update(0.5f);
    EXPECT_NEAR(cam.GetCenter().x, 1000 + 1000 * (1 - std::cos(3.1415927f / 4)), 0.05);
    cam.Update(0.5f);
    EXPECT_FLOAT_EQ(cam.GetCenter().x, 2000);
    EXPECT_FALSE(cam.IsFlying());
    EXPECT_EQ(spy.hideCalls, 1);
}

TEST_F(GameScreenTest, ArrowKeysMoveThirtyAndAlwaysHideTheHints) {
    cam.CenterOn(1000, 700);
    // Key 37 moves the centre 30 px left and key 40 moves it 30 px down. The third call, with
    // another key and false, still hides the hints, which makes three calls.
    cam.OnKey(37, true);
    EXPECT_FLOAT_EQ(cam.GetCenter().x, 970);
    cam.OnKey(40, true);
    EXPECT_FLOAT_EQ(cam.GetCenter().y, 730);
    cam.OnKey(65, false);
    EXPECT_EQ(spy.hideCalls, 3);
}

}  // namespace
