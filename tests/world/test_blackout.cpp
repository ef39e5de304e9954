/*
 * Drives the blackout singleton through a fade between two recording sides: covering, a full cover
 * while the screens switch, then uncovering. Each side appends "hide" or "show" to a shared
 * journal, so the order of the switch can be checked. The fixture puts the singleton's fields back
 * to idle before and after every test, because its state outlives the test. The timing checks read
 * `elapsed`, `progress`, `phase` and `holding` directly, and a last test renders a frame to
 * measure how much the fade covers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <string>
#include <vector>

#include "app/Log.h"
#include "support/EngineFixture.h"
#include "world/BlackoutScreen.h"
#include "world/LayoutWrapper.h"

namespace {

// Has hooks that let a test look at the fade from inside the switch, as it happens.
struct Side : BlackoutInterface {
    Side(std::string id, std::vector<std::string>* journal) : id(std::move(id)), journal(journal) {}
    void OnBlackoutHide() override {
        journal->push_back(id + " hide");
        if (onHide) onHide();
    }
    void OnBlackoutShow() override {
        journal->push_back(id + " show");
        if (onShow) onShow();
    }
    std::string id;
    std::vector<std::string>* journal;
    std::function<void()> onHide, onShow;
};

// Keeps only the error records, so the refused start can be matched word for word.
struct LogTap : engLogListener {
    void OnLogRecord(const std::wstring& text, int type) override {
        if (type == LOG_ERROR) errors.push_back(text);
    }
    std::vector<std::wstring> errors;
};

class Blackout : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // The singleton back to idle between tests.
    static void Reset() {
        BlackoutScreen* f = BlackoutScreen::Instance();
        f->from = f->to = nullptr;
        f->phase = 2;
        f->active = f->holding = false;
        f->elapsed = f->progress = 0.0f;
    }
    void Begin(float duration, bool endAtSwitch) {
        fade->from = &a;
        fade->to = &b;
        fade->duration = duration;
        fade->endAtSwitch = endAtSwitch;
        fade->Start();
    }

    BlackoutScreen* fade = BlackoutScreen::Instance();
    std::vector<std::string> journal;
    // Both sides write to one journal, so "a hide" before "b show" records the real order.
    Side a{"a", &journal}, b{"b", &journal};
};

// Coverage (the alpha Draw would use) after each frame.
float Cover(const BlackoutScreen& f) {
    if (!f.active) return 0.0f;
    if (f.holding) return 1.0f;
    return f.phase == 0 ? f.progress : 1.0f - f.progress;
}

// A 0.4 s stage is 24 frames at 1/60 s. Both switches happen on frame 24, holding lasts to frame
// 48, and uncovering ends on frame 72.
TEST_F(Blackout, FadeTimelineAtSixtyFramesASecond) {
    Begin(0.4f, false);
    // At 60 frames a second: covering to 0.4 s, fully covered to 0.8 s, uncovered at 1.2 s.
    struct Check {
        int frame;
        bool active;
        float cover;  // -1: somewhere strictly between 0 and 1
        size_t switches;
    };
    const std::vector<Check> checks = {
        {12, true, -1, 0},  {23, true, -1, 0},   {24, true, 1, 2},  {36, true, 1, 2},
        {47, true, 1, 2},   {60, true, -1, 2},   {71, true, -1, 2}, {72, false, 0, 2},
    };
    size_t next = 0;
    for (int frame = 1; frame <= 80 && next < checks.size(); ++frame) {
        fade->Update(1.0f / 60.0f);
        if (frame != checks[next].frame) continue;
        const Check& c = checks[next++];
        EXPECT_EQ(fade->active, c.active) << "frame " << frame;
        if (c.cover < 0) {
            EXPECT_GT(Cover(*fade), 0.0f) << "frame " << frame;
            EXPECT_LT(Cover(*fade), 1.0f) << "frame " << frame;
        } else {
            EXPECT_NEAR(Cover(*fade), c.cover, 1e-4) << "frame " << frame;
        }
        EXPECT_EQ(journal.size(), c.switches) << "frame " << frame;
    }
    EXPECT_EQ(next, checks.size());
    // The leaving side hides before the arriving one shows.
    EXPECT_EQ(journal, (std::vector<std::string>{"a hide", "b show"}));
    EXPECT_EQ(fade->from, nullptr);
    EXPECT_EQ(fade->to, nullptr);
}

// One 0.5 s update moves `elapsed` only 0.06 s, giving progress 1 - cos(0.06 / 0.4 x pi/2) = 1 -
// cos(0.15 x pi/2).
TEST_F(Blackout, ALongFrameAdvancesOnlyAFractionOfAStageAndTheCurvesEase) {
    Begin(0.4f, false);
    fade->Update(0.5f);
    EXPECT_FLOAT_EQ(fade->elapsed, 0.06f);
    // Covering starts slowly: 1 - cos(0.15 * pi/2).
    EXPECT_NEAR(fade->progress, 1.0f - std::cos(0.15f * 1.5707964f), 1e-6);
    // Uncovering starts fast: sin(k * pi/2) of the stage.
    Reset();
    Begin(0.4f, false);
    // Seven steps of 0.06 s make 0.42 s, which passes the 0.4 s stage. Seven more end the hold,
    // and one step into uncovering gives sin(0.15 x pi/2).
    for (int i = 0; i < 7; ++i) fade->Update(0.06f);  // 0.42 s: switched, holding
    ASSERT_TRUE(fade->holding);
    for (int i = 0; i < 7; ++i) fade->Update(0.06f);  // holding ends after 0.42 s more
    ASSERT_FALSE(fade->holding);
    fade->Update(0.06f);
    EXPECT_NEAR(fade->progress, std::sin(0.06f / 0.4f * 1.5707964f), 1e-6);
}

// With endAtSwitch set, the hook on `b` sees `active` already false, so no uncovering follows the
// switch at frame 24.
TEST_F(Blackout, EndingAtTheSwitchStopsBeforeTheArrivingScreenShows) {
    bool activeAtShow = true;
    b.onShow = [&] { activeAtShow = fade->active; };
    Begin(0.4f, true);
    for (int i = 0; i < 24; ++i) fade->Update(1.0f / 60.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a hide", "b show"}));
    EXPECT_FALSE(activeAtShow);
    EXPECT_FALSE(fade->active);
    EXPECT_FALSE(fade->holding);
}

// A start with one side missing logs one error and leaves the fade inactive. A second Start on a
// running fade keeps its `elapsed` and its phase 0.
TEST_F(Blackout, StartWithoutBothSidesIsRefusedAndARunningFadeIsNotRestarted) {
    LogTap tap;
    engLog::Instance()->AddListener(&tap);
    fade->from = &a;
    fade->to = nullptr;
    fade->Start();
    EXPECT_FALSE(fade->active);
    ASSERT_EQ(tap.errors.size(), 1u);
    EXPECT_EQ(tap.errors[0], L"BlackoutScreen::Start() one of member amount NULL!");
    engLog::Instance()->RemoveListener(&tap);

    Begin(0.4f, false);
    for (int i = 0; i < 10; ++i) fade->Update(1.0f / 60.0f);
    const float elapsed = fade->elapsed;
    Side c{"c", &journal};
    fade->to = &c;  // a caller that did not test `active` first
    fade->Start();
    EXPECT_FLOAT_EQ(fade->elapsed, elapsed);
    EXPECT_EQ(fade->phase, 0);
}

// EngineFixture does not know the singleton, so the fields are put back here.
class BlackoutDrawing : public support::EngineFixture {
protected:
    void TearDown() override {
        BlackoutScreen* f = BlackoutScreen::Instance();
        f->active = f->holding = false;
        f->from = f->to = nullptr;
        f->phase = 2;
        support::EngineFixture::TearDown();
    }
};

// The screen is cleared to red and the fade drawn over it, so the red left is 255 x (1 - cover).
// After 12 frames, half of a 0.4 s stage, cover is 1 - cos(pi/4), which leaves red near 180,
// within 3. After 30 frames the screen is held black, and after 90 the fade is over and red stays
// 255.
TEST_F(BlackoutDrawing, CoversTheScreenAtTheFadesOpacity) {
    std::vector<std::string> journal;
    Side a{"a", &journal}, b{"b", &journal};
    BlackoutScreen* fade = BlackoutScreen::Instance();
    fade->from = &a;
    fade->to = &b;
    fade->duration = 0.4f;
    fade->endAtSwitch = false;
    fade->Start();
    auto redUnderFade = [&] {
        return Render([&] {
                   engine->SetColor(255, 0, 0, 255);
                   engine->Clear();
                   fade->Draw();
               })
            .At(512, 384)
            .r;
    };
    for (int i = 0; i < 12; ++i) fade->Update(1.0f / 60.0f);  // half way: 1 - cos(pi/4) covered
    EXPECT_NEAR(redUnderFade(), 255 * std::cos(0.7853982f), 3);
    for (int i = 0; i < 18; ++i) fade->Update(1.0f / 60.0f);  // holding: black
    EXPECT_EQ(redUnderFade(), 0);
    for (int i = 0; i < 60; ++i) fade->Update(1.0f / 60.0f);  // over: nothing drawn
    EXPECT_EQ(redUnderFade(), 255);
}

}  // namespace
