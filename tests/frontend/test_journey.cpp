// A new player's first minutes, driven through the real program with mouse
// and keyboard events only: the logos, a new profile, the campaign's level
// choice and the first city. Set VELMORA_JOURNEY_SHOTS to a directory to keep
// a picture of each step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Input.h"
#include "board/GlobalData.h"
#include "board/Counter.h"
#include "board/ProfileFile.h"
#include "board/ProfileTestUtil.h"
#include "engine/EngineTest.h"
#include "frontend/ChoosePlayer.h"
#include "frontend/FrontEndHooks.h"
#include "layout/AppServices.h"
#include "layout/Layout.h"
#include "world/BlackoutScreen.h"
#include "world/GameWorld.h"
#include "world/MyApp.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace {

constexpr float kDt = 0.1f;

class JourneyTest : public boardtest::UserDirFixture {
protected:
    void SetUp() override {
        boardtest::UserDirFixture::SetUp();
        engInput::ResetInstance();
        engInstallAppServices();
        ScreenManager::Instance()->HideAll();
        engine::test::SeedRandom(2026);
        engine::test::FixClock(1796000000);
    }
    void Start() {
        app = new MyApp(FrontEndHooks());
        app->Init();
        app->OnInit();
    }
    void TearDown() override {
        engine::test::ReleaseClock();
        boardtest::UserDirFixture::TearDown();
    }

    // Runs frames until `done` holds; false after `seconds` of play without it.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += kDt) {
            if (done()) return true;
            engine::test::RunFrames(1, kDt);
        }
        return done();
    }
    void Run(float seconds) { RunUntil([] { return false; }, seconds); }

    static bool Shown(const char* screen) {
        ScreenManager* screens = ScreenManager::Instance();
        return screens->Find(screen) && screens->IsShown(screen);
    }

    // Where a screen's object stands on the window, or false without it.
    static bool PlaceOf(LayoutWrapper* wrapper, const std::string& var, engPointF* at) {
        engLayout* layout = wrapper ? wrapper->GetLayout() : nullptr;
        engLayoutObject* object = layout ? layout->FindObject(var) : nullptr;
        if (!object) return false;
        *at = object->GetOBB().GetCenter();
        return true;
    }

    // Moves the pointer onto the object and clicks it, as a player would.
    void Click(const char* screen, const std::string& var) { Click(ScreenManager::Instance()->Find(screen), var); }
    void Click(LayoutWrapper* screen, const std::string& var) {
        engPointF at{};
        ASSERT_TRUE(PlaceOf(screen, var, &at)) << "no " << var;
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, x, y});
        engine::test::RunFrames(2, kDt);
        engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, x, y});
        engine::test::RunFrames(1, kDt);
        engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, x, y});
        engine::test::RunFrames(2, kDt);
    }

    void Type(const std::string& text) {
        for (char c : text) {
            const int key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
            engine::test::PushEvent(EngineEvent{3, key, c, KEYFLAG_DOWN});
            engine::test::PushEvent(EngineEvent{3, key, 0, 0});
            engine::test::RunFrames(1, kDt);
        }
    }

    void Shot(const char* name) {
        const char* dir = std::getenv("VELMORA_JOURNEY_SHOTS");
        if (!dir) return;
        engine::test::RunFrames(1, kDt);
        engine::test::LastFrame().SavePng(std::string(dir) + "/" + name + ".png");
    }

    // Loading, then the logos (a click skips each), then the main menu.
    void ReachTheMenu() {
        Start();
        ASSERT_TRUE(RunUntil([&] { return !app->IsLoading(); }, 10.0f));
        for (int logo = 0; logo < 2 && !Shown("start"); ++logo) {
            Run(0.5f);
            engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, 500, 400});
            engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, 500, 400});
            Run(0.2f);
        }
        ASSERT_TRUE(RunUntil([] { return Shown("start") && !BlackoutScreen::Instance()->active; }, 10.0f));
        Run(1.0f);
    }

    static bool InTheCity() {
        return Shown(ScreenName::kGameWorld) && g_gameWorld && !BlackoutScreen::Instance()->active;
    }

    MyApp* app = nullptr;  // the screens it owns live on, as in the game
};

TEST_F(JourneyTest, ANewPlayerCreatesAProfileAndEntersTheFirstCity) {
    ASSERT_NO_FATAL_FAILURE(ReachTheMenu());
    Shot("1-menu");
    EXPECT_TRUE(GlobalData::Instance()->profiles.empty());

    // Without a profile the campaign asks for a name first.
    Click("start", "compaign");
    ASSERT_TRUE(RunUntil([] { return Shown("NewProfile"); }, 3.0f));
    Run(0.5f);
    Type("Ada");
    Shot("2-new-profile");
    Click("NewProfile", "ok");
    ASSERT_TRUE(RunUntil([] { return GlobalData::Instance()->profiles.size() == 1; }, 3.0f));
    EXPECT_EQ(GlobalData::Instance()->profiles[0].name, L"Ada");

    // The level choice, then the first city.
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseLevel") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(1.0f);
    Shot("3-level-choice");
    EXPECT_EQ(GlobalData::Instance()->gameType, GlobalData::kGameCampaign);
    Click("ChooseLevel", "play0");
    ASSERT_TRUE(RunUntil(InTheCity, 20.0f));
    Run(2.0f);
    Shot("4-first-city");
    ASSERT_NE(g_gameWorld->level, nullptr);
    EXPECT_GT(g_gameWorld->GetStopCount(), 0);
    EXPECT_GE(g_gameWorld->players.size(), 2u);
}

}  // namespace

TEST_F(JourneyTest, AReturningPlayerRenamesThemselvesAndStartsACustomGameWithTwoComputers) {
    ProfileFile::Instance()->WriteNewProfile(L"Bo", 1, 2, 0);
    ProfileFile::Instance()->SetVisitedFirstLevel(L"Bo");
    ASSERT_NO_FATAL_FAILURE(ReachTheMenu());
    ASSERT_EQ(GlobalData::Instance()->profiles.size(), 1u);
    // Back from the first city, the menu points at the custom game once.
    Shot("5-custom-game-tip");
    Click("start", "tut_custgame_but");
    Run(0.5f);

    Click("start", "change_player");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseProfile"); }, 3.0f));
    Run(0.5f);
    Click("ChooseProfile", "rename");
    ASSERT_TRUE(RunUntil([] { return Shown("NewPlayerName"); }, 3.0f));
    Run(0.5f);
    // The old name stands in the box: clear it, then type the new one.
    for (int i = 0; i < 4; ++i) {
        engine::test::PushEvent(EngineEvent{3, 8, 8, KEYFLAG_DOWN});
        engine::test::PushEvent(EngineEvent{3, 8, 0, 0});
        engine::test::RunFrames(1, kDt);
    }
    Type("Bea");
    Shot("6-rename");
    Click("NewPlayerName", "ok");
    ASSERT_TRUE(RunUntil([] { return GlobalData::Instance()->profiles[0].name == L"Bea"; }, 3.0f));
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseProfile") && !Shown("NewPlayerName"); }, 3.0f));
    Run(0.5f);
    Click("ChooseProfile", "choose_player");
    ASSERT_TRUE(RunUntil([] { return !Shown("ChooseProfile"); }, 3.0f));
    Run(1.0f);

    // A custom game: the level, then the seats.
    Click("start", "custom_game");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseLevel") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(1.0f);
    EXPECT_EQ(GlobalData::Instance()->gameType, GlobalData::kGameCustom);
    Click("ChooseLevel", "play0");
    ASSERT_TRUE(RunUntil([] { return Shown("ChoosePlayer") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(0.5f);
    for (int rival = 0; rival < 2; ++rival) {
        std::vector<ChoosePlayerWindow*>& seats = ChoosePlayerWindow::Windows();
        ASSERT_EQ(seats.size(), static_cast<size_t>(rival + 2));
        Click(seats.back(), "add_player");
        Run(0.3f);
    }
    Shot("7-seats");
    Click("ChoosePlayer", "play");
    ASSERT_TRUE(RunUntil(InTheCity, 20.0f));
    Run(1.0f);
    Shot("8-custom-city");
    ASSERT_EQ(g_gameWorld->players.size(), 3u);
    EXPECT_EQ(g_gameWorld->players[0]->GetName(), L"Bea");
}
