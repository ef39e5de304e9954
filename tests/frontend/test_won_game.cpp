/*
 * Tests the screen shown at the end of the campaign, covering its fireworks and its exit button.
 * `Screen` runs the screen's set-up only when it is not already shown. `Bursts` steps `OnUpdate`
 * frame by frame and watches each firework's `running` flag. A rise of the flag marks arming, and
 * a fall marks a burst, recorded as seconds since arming. The exit test checks that repeated
 * presses start a single fade to the menu and that the menu is shown once it ends.
 */
#include <gtest/gtest.h>

#include "FrontEndFixture.h"
#include "engine/EngineTest.h"
#include "engine/Platform.h"
#include "frontend/WonGame.h"

using namespace fetest;

namespace {

class WonGameTest : public FrontEndTest {
protected:
    // The screen as the end of the campaign enters it: its set-up waits for that.
    WonGame& Screen() {
        WonGame& won = Menu().GetWonGame();
        if (!ScreenManager::Instance()->IsShown("WonGame")) won.OnBlackoutShow();
        return won;
    }
    // Seconds (from arming) at which each firework bursts over `seconds` of frames.
    std::vector<std::vector<float>> Bursts(float seconds, float dt) {
        WonGame& won = Screen();
        std::vector<std::vector<float>> bursts(WonGame::kFireworks);
        std::vector<float> armed(WonGame::kFireworks, 0.0f);
        float t = 0.0f;
        // With dt 0.05, 60 seconds take about 1200 frames. Time is summed in floats, so the last
        // frame may be one more or one less.
        for (float left = seconds; left > 0.0f; left -= dt) {
            std::vector<bool> before;
            for (auto* f : won.GetFireworks()) before.push_back(f->running);
            won.OnUpdate(dt);
            t += dt;
            for (int i = 0; i < WonGame::kFireworks; ++i) {
                const bool running = won.GetFireworks()[static_cast<size_t>(i)]->running;
                // A flag rising from false to true stores the arming time. A fall stores the time
                // since then, e.g. armed at 2.00 and burst at 9.35 gives 7.35.
                if (!before[static_cast<size_t>(i)] && running) armed[static_cast<size_t>(i)] = t;
                if (before[static_cast<size_t>(i)] && !running)
                    bursts[static_cast<size_t>(i)].push_back(t - armed[static_cast<size_t>(i)]);
            }
        }
        return bursts;
    }
};

TEST_F(WonGameTest, FireworksBurstBetweenFiveAndEighteenSecondsAfterArming) {
    // A fixed seed makes the random intervals the same on every run.
    Platform::rand_seed(1234);
    WonGame& won = Screen();
    ASSERT_EQ(won.GetFireworks().size(), static_cast<size_t>(WonGame::kFireworks));
    for (auto* f : won.GetFireworks()) EXPECT_NE(f->effect, nullptr);
    const auto bursts = Bursts(60.0f, 0.05f);
    int total = 0;
    for (const auto& list : bursts) {
        for (float after : list) {
            // The 0.06 allowance covers one 0.05 s frame of rounding on each side of the 5 to 18
            // second range.
            EXPECT_GE(after, 5.0f - 0.06f);
            EXPECT_LE(after, 18.0f + 0.06f);
        }
        total += static_cast<int>(list.size());
    }
    // An interval is at most 18 s, so each firework can burst at least three times within 60 s.
    EXPECT_GE(total, WonGame::kFireworks * 3);
}

TEST_F(WonGameTest, AFiveSecondFireworkBurstsAtFiveAndIsArmedAgainNextFrame) {
    WonGame& won = Screen();
    won.OnUpdate(0.0f);  // arms every firework
    WonGame::Firework* f = won.GetFireworks()[0];
    // The interval and timer are forced so the burst time is known in advance.
    f->interval = 5.0f;
    f->timer = 0.0f;
    float t = 0.0f;
    float burstAt = -1.0f;
    while (t < 6.0f && burstAt < 0.0f) {
        won.OnUpdate(0.25f);  // exact in binary: the sum reaches 5.0 exactly
        t += 0.25f;
        if (!f->running) burstAt = t;
    }
    EXPECT_FLOAT_EQ(burstAt, 5.0f);
    won.OnUpdate(0.25f);
    EXPECT_TRUE(f->running);  // armed again on the next frame
    // On re-arming the firework draws a new interval, which is at least 5 s.
    EXPECT_GE(f->interval, 5.0f);
}

TEST_F(WonGameTest, TheBigButtonStartsOneFadeToTheMenu) {
    WonGame& won = Screen();
    won.OnBlackoutShow();
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("WonGame"));
    Click(won, "big_button");
    EXPECT_TRUE(BlackoutScreen::Instance()->active);
    EXPECT_EQ(BlackoutScreen::Instance()->to, static_cast<BlackoutInterface*>(&Menu()));
    BlackoutInterface* target = BlackoutScreen::Instance()->to;
    // A second press while the fade runs keeps the same target.
    Click(won, "big_button");
    EXPECT_EQ(BlackoutScreen::Instance()->to, target);
    FinishFade();
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("start"));
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("WonGame"));
}

}  // namespace
