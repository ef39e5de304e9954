#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/Input.h"
#include "frontend/Logo.h"
#include "layout/AppServices.h"
#include "support/EngineFixture.h"
#include "world/BlackoutScreen.h"
#include "world/FadeTestUtil.h"
#include "world/ScreenManager.h"

namespace {

constexpr float kLogoDt = 1.0f / 60.0f;

// Stands in for the main menu: notes when the fade reaches it.
class Menu : public LayoutWrapper, public BlackoutInterface {
public:
    void OnBlackoutHide() override {}
    void OnBlackoutShow() override { ++shows; }
    int shows = 0;
};

class LogoTest : public support::EngineFixture {
protected:
    void SetUp() override {
        support::EngineFixture::SetUp();
        engInstallAppServices();
        app = std::make_unique<engGameApp>();
        ScreenManager* sm = ScreenManager::Instance();
        sm->HideAll();
        sm->Register("start", &menu);
        logo = std::make_unique<Logo>();
        logo->Show();
        sm->Show("Logo", 1, 1, 1, 1, 1);
    }
    void TearDown() override {
        ScreenManager::Instance()->HideAll();
        logo.reset();
        ScreenManager::Instance()->Unregister("start");
        fadetest::ResetFade();
        app.reset();
        engSetAppServices(engAppServices());
        support::EngineFixture::TearDown();
    }

    // One frame as the application runs it: screens, then the fade.
    void Frame() {
        ScreenManager::Instance()->Update(kLogoDt);
        BlackoutScreen::Instance()->Update(kLogoDt);
        ++frames;
    }
    // Frames until the fade to the main menu starts; -1 when it does not within `limit`.
    int FramesUntilLeaving(int limit) {
        for (int i = 0; i < limit; ++i) {
            Frame();
            if (BlackoutScreen::Instance()->active) return frames;
        }
        return -1;
    }
    static void Click() { ScreenManager::Instance()->OnMouse(MOUSE_PRESS_1, 512, 384); }

    std::unique_ptr<engGameApp> app;
    Menu menu;
    std::unique_ptr<Logo> logo;
    int frames = 0;
};

TEST_F(LogoTest, WithoutClicksEachPictureTakesThreeSecondsThenTheMenuFadesIn) {
    struct Check {
        int frame;
        int index, phase;
        float alpha;
    };
    // 30 frames of fade-in, 121 of hold (2.0 s is first reached at 2.0167 s), 30 of fade-out.
    const std::vector<Check> checks = {
        {15, 0, 0, 0.5f},  {30, 0, 1, 1.0f},  {150, 0, 1, 1.0f}, {151, 0, 2, 1.0f}, {166, 0, 2, 0.5f},
        {181, 1, 0, 0.0333f}, {211, 1, 1, 1.0f}, {332, 1, 2, 1.0f}, {347, 1, 2, 0.5f},
    };
    for (const Check& c : checks) {
        while (frames < c.frame) Frame();
        EXPECT_EQ(logo->GetIndex(), c.index) << "frame " << c.frame;
        EXPECT_EQ(logo->GetPhase(), c.phase) << "frame " << c.frame;
        EXPECT_NEAR(logo->GetAlpha(), c.alpha, 0.02f) << "frame " << c.frame;
    }
    // About 6 s after the first update the fade to the menu starts.
    EXPECT_EQ(FramesUntilLeaving(100), 362);
    BlackoutScreen* fade = BlackoutScreen::Instance();
    EXPECT_EQ(fade->from, static_cast<BlackoutInterface*>(logo.get()));
    EXPECT_EQ(fade->to, static_cast<BlackoutInterface*>(&menu));
    EXPECT_FLOAT_EQ(fade->duration, 1.0f / 3.0f);
    EXPECT_FALSE(fade->endAtSwitch);

    // The logo stays drawn, frozen, until the fade reaches black, then it is hidden.
    const float frozen = logo->GetAlpha();
    for (int i = 0; i < 18; ++i) Frame();
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("Logo"));
    EXPECT_FLOAT_EQ(logo->GetAlpha(), frozen);
    Frame();
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("Logo"));
    EXPECT_EQ(menu.shows, 1);
}

TEST_F(LogoTest, ClickTimings) {
    struct Case {
        const char* what;
        int clickFrame;   // frames run before the click
        int leavesAt;     // frame at which the fade to the menu starts
    };
    const std::vector<Case> cases = {
        {"during the first fade-in: nothing", 10, 362},
        {"during the first hold: fade-out at once", 60, 60 + 30 + 181},
        {"during the first fade-out: nothing", 160, 362},
        {"during the second fade-in: leave at once", 190, 190},
        {"during the second hold: leave at once", 250, 250},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        frames = 0;
        while (frames < c.clickFrame) Frame();
        Click();
        if (c.leavesAt == c.clickFrame) {
            EXPECT_TRUE(BlackoutScreen::Instance()->active) << c.what;
        } else {
            EXPECT_FALSE(BlackoutScreen::Instance()->active) << c.what;
            EXPECT_EQ(FramesUntilLeaving(400), c.leavesAt) << c.what;
        }
    }
}

TEST_F(LogoTest, SecondClickDoesNotRestartTheFadeAndTheLogoWaitsForARunningFade) {
    while (frames < 200) Frame();
    Click();
    BlackoutScreen* fade = BlackoutScreen::Instance();
    ASSERT_TRUE(fade->active);
    Frame();
    const float elapsed = fade->elapsed;
    Click();  // the first click took the mouse away from the logo
    EXPECT_FLOAT_EQ(fade->elapsed, elapsed);
    EXPECT_EQ(fade->phase, 0);

    // A fade started by someone else holds the logo where it is.
    TearDown();
    SetUp();
    Menu other;
    fade->from = &other;
    fade->to = &menu;
    fade->duration = 0.4f;
    fade->Start();
    for (int i = 0; i < 10; ++i) ScreenManager::Instance()->Update(kLogoDt);
    EXPECT_EQ(logo->GetPhase(), 0);
    EXPECT_FLOAT_EQ(logo->GetAlpha(), 1.0f);
}

TEST_F(LogoTest, DrawsThePictureCentredOnBlack) {
    while (frames < 60) Frame();
    auto frame = Render([] { ScreenManager::Instance()->Draw(); });
    frame.SavePng(UserDir() + "logo_distributor.png");
    // Corners black, something bright in the middle band.
    EXPECT_EQ(frame.At(5, 5).r, 0);
    EXPECT_EQ(frame.At(1018, 760).g, 0);
    int bright = 0;
    for (int x = 200; x < 824; x += 4)
        for (int y = 200; y < 568; y += 4) bright += frame.At(x, y).r > 150 ? 1 : 0;
    EXPECT_GT(bright, 100);
}

}  // namespace
