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

#include <SDL.h>

#include "app/Input.h"
#include "board/GlobalData.h"
#include "board/Counter.h"
#include "board/ProfileFile.h"
#include "board/ProfileTestUtil.h"
#include "engine/EngineTest.h"
#include "engine/Text.h"
#include "frontend/ChoosePlayer.h"
#include "frontend/FrontEndHooks.h"
#include "layout/AppServices.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "support/TextFit.h"
#include "world/BlackoutScreen.h"
#include "world/GameWorld.h"
#include "world/MyApp.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace {

constexpr float kDt = 0.1f;

// The longest name a profile takes (32 characters), with letters from
// Latin-1 and Latin Extended-A.
const std::wstring kLongName = L"Zo\u00EB \u00C5ngstr\u00F6m Maximili\u00E1n Barro\u0161ek";
const std::wstring kOtherLongName = L"Maximili\u00E1n Alexand\u00E9r Barringto\u0148a";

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

    void Type(const std::string& text) { Type(std::wstring(text.begin(), text.end())); }
    // Types as a keyboard does: a press, the text the keyboard layout makes
    // of it, a release. Accented letters come after a dead key that makes no
    // text of its own, as on many layouts.
    void Type(const std::wstring& text) {
        auto key = [](Uint32 type, SDL_Scancode code) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = code;
            e.key.keysym.sym = SDL_GetKeyFromScancode(code);
            engine::test::PushSdlEvent(e);
        };
        for (wchar_t c : text) {
            const wchar_t lower = c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c;
            SDL_Scancode code = SDL_SCANCODE_E;
            if (lower >= L'a' && lower <= L'z') code = SDL_Scancode(SDL_SCANCODE_A + (lower - L'a'));
            if (c == L' ') code = SDL_SCANCODE_SPACE;
            if (c > 0x7F) {
                key(SDL_KEYDOWN, SDL_SCANCODE_LEFTBRACKET);
                key(SDL_KEYUP, SDL_SCANCODE_LEFTBRACKET);
            }
            key(SDL_KEYDOWN, code);
            SDL_Event typed{};
            typed.type = SDL_TEXTINPUT;
            const std::string utf8 = engine::WideToUtf8(std::wstring(1, c));
            utf8.copy(typed.text.text, sizeof typed.text.text - 1);
            engine::test::PushSdlEvent(typed);
            key(SDL_KEYUP, code);
            engine::test::RunFrames(1, kDt);
        }
    }

    // Draws one frame and reads every text on it as the player sees it:
    // none wider than its box, no hint or bubble off the screen.
    void ExpectEverythingFits(const char* screen) {
        support::TextFitCheck check;
        engine::test::RunFrames(1, kDt);
        EXPECT_GT(check.TextsSeen(), 0u) << screen;
        for (const std::string& fault : check.Faults()) ADD_FAILURE() << screen << ": " << fault;
    }

    void Shot(const char* name) {
        ExpectEverythingFits(name);
        const char* dir = std::getenv("VELMORA_JOURNEY_SHOTS");
        if (!dir) return;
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

    // The text an object shows, as laid out for drawing.
    static std::wstring ShownText(const char* screen, const std::string& var) {
        LayoutWrapper* wrapper = ScreenManager::Instance()->Find(screen);
        engLayout* layout = wrapper ? wrapper->GetLayout() : nullptr;
        auto* text = dynamic_cast<engLayoutText*>(layout ? layout->FindObject(var) : nullptr);
        std::wstring shown;
        if (text)
            for (const engLayoutText::Run& r : text->GetRuns()) shown += r.text;
        return shown;
    }

    // The heads-up display's top bar stands at the top of the screen.
    static bool HudIsIn() {
        LayoutWrapper* hud = ScreenManager::Instance()->Find(ScreenName::kUI);
        engLayout* layout = hud && Shown(ScreenName::kUI) ? hud->GetLayout() : nullptr;
        engLayoutObject* bar = layout ? layout->FindObject("top_bar") : nullptr;
        return bar && bar->GetOBB().GetBounds()[1] > -1.0f && !layout->IsAnimating();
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
    Type(kLongName);
    Shot("2-new-profile");
    Click("NewProfile", "ok");
    ASSERT_TRUE(RunUntil([] { return GlobalData::Instance()->profiles.size() == 1; }, 3.0f));
    EXPECT_EQ(GlobalData::Instance()->profiles[0].name, kLongName);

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
    // Back from the first city, the menu points at the custom game once,
    // beside the menu: the buttons stay in sight.
    Shot("5-custom-game-tip");
    {
        engLayout* menu = ScreenManager::Instance()->Find("start")->GetLayout();
        engLayoutObject* tip = menu->FindObject("tut_cust_game");
        ASSERT_TRUE(tip && tip->IsVisible());
        for (const char* button : {"compaign", "custom_game", "change_player"})
            EXPECT_FALSE(tip->GetOBB().Intersects(menu->FindObject(button)->GetOBB())) << button;
    }
    Click("start", "tut_custgame_but");
    Run(0.5f);

    Click("start", "change_player");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseProfile"); }, 3.0f));
    Run(0.5f);
    Shot("6-profiles");
    Click("ChooseProfile", "rename");
    ASSERT_TRUE(RunUntil([] { return Shown("NewPlayerName"); }, 3.0f));
    Run(0.5f);
    // The old name stands in the box: clear it, then type the new one.
    for (int i = 0; i < 4; ++i) {
        engine::test::PushEvent(EngineEvent{3, 8, 8, KEYFLAG_DOWN});
        engine::test::PushEvent(EngineEvent{3, 8, 0, 0});
        engine::test::RunFrames(1, kDt);
    }
    Type(kOtherLongName);
    Shot("6-rename");
    Click("NewPlayerName", "ok");
    ASSERT_TRUE(RunUntil([] { return GlobalData::Instance()->profiles[0].name == kOtherLongName; }, 3.0f));
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseProfile") && !Shown("NewPlayerName"); }, 3.0f));
    Run(0.5f);
    Shot("6-renamed");
    Click("ChooseProfile", "choose_player");
    ASSERT_TRUE(RunUntil([] { return !Shown("ChooseProfile"); }, 3.0f));
    Run(1.0f);

    // A custom game: the level, then the seats.
    Click("start", "custom_game");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseLevel") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(1.0f);
    Shot("7-custom-level-choice");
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
    // The camera tours the city, then the bars slide in and the first turn starts.
    ASSERT_TRUE(RunUntil(HudIsIn, 40.0f));
    Run(1.0f);
    Shot("8-custom-city");
    ASSERT_EQ(g_gameWorld->players.size(), 3u);
    EXPECT_EQ(g_gameWorld->players[0]->GetName(), kOtherLongName);

    // The standings button's tooltip shows on the pointer and goes with the click.
    engPointF at{};
    ASSERT_TRUE(PlaceOf(ScreenManager::Instance()->Find(ScreenName::kUI), "but_statistic", &at));
    engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, int(at.x), int(at.y)});
    Run(1.5f);
    engLayoutObject* tooltip = ScreenManager::Instance()->Find(ScreenName::kUI)->GetLayout()->FindObject("Hint");
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(tooltip->IsVisible());
    Shot("9-standings-tooltip");
    Click(ScreenName::kUI, "but_statistic");
    ASSERT_TRUE(RunUntil([] { return Shown(ScreenName::kStatisticDialog); }, 3.0f));
    Run(1.5f);
    EXPECT_FALSE(tooltip->IsVisible());
    Shot("9-standings");
    Click(ScreenName::kStatisticDialog, "continue");
    ASSERT_TRUE(RunUntil([] { return !Shown(ScreenName::kStatisticDialog); }, 3.0f));
}

TEST_F(JourneyTest, ANameTypedWithAccentsComesBackTheSameAfterARestart) {
    const std::wstring name = L"Zo\u00EB \u00C5ngstr\u00F6m";
    ASSERT_NO_FATAL_FAILURE(ReachTheMenu());
    Click("start", "compaign");
    ASSERT_TRUE(RunUntil([] { return Shown("NewProfile"); }, 3.0f));
    Run(0.5f);
    Type(name);
    Click("NewProfile", "ok");
    ASSERT_TRUE(RunUntil([] { return GlobalData::Instance()->profiles.size() == 1; }, 3.0f));
    EXPECT_EQ(GlobalData::Instance()->profiles[0].name, name);

    // A restart reads the profiles back from profiles.xml.
    GlobalData::Instance()->profiles.clear();
    GlobalData::Instance()->LoadProfiles();
    ASSERT_EQ(GlobalData::Instance()->profiles.size(), 1u);
    EXPECT_EQ(GlobalData::Instance()->profiles[0].name, name);
    EXPECT_NE(ProfilesText().find(engine::WideToUtf8(name)), std::string::npos);

    // And the profile list shows it letter for letter.
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseLevel") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(1.0f);
    Click("ChooseLevel", "back");
    ASSERT_TRUE(RunUntil([] { return Shown("start") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(1.0f);
    Click("start", "change_player");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseProfile"); }, 3.0f));
    Run(0.5f);
    EXPECT_EQ(ShownText("ChooseProfile", "name0"), name);
}
