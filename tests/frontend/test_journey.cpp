// A new player's first minutes, driven through the real program with mouse
// and keyboard events only: the logos, a new profile, the campaign's level
// choice and the first city. Set VELMORA_JOURNEY_SHOTS to a directory to keep
// a picture of each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/Input.h"
#include "app/Local.h"
#include "app/StringUtil.h"
#include "board/CardList.h"
#include "board/ComandManager.h"
#include "board/GlobalData.h"
#include "board/Mission.h"
#include "board/Counter.h"
#include "board/ProfileFile.h"
#include "board/ProfileTestUtil.h"
#include "board/Stop.h"
#include "engine/EngineTest.h"
#include "engine/Text.h"
#include "frontend/ChooseLevel.h"
#include "frontend/ChoosePlayer.h"
#include "frontend/FrontEndHooks.h"
#include "frontend/StartLayout.h"
#include "layout/AppServices.h"
#include "layout/BarWidget.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "support/AnotherCopy.h"
#include "support/TextFit.h"
#include "media/MySoundManager.h"
#include "media/Sound.h"
#include "screens/MessageDialog.h"
#include "screens/UserInterface.h"
#include "world/MyHint.h"
#include "world/BlackoutScreen.h"
#include "world/FadeTestUtil.h"
#include "world/GameWorld.h"
#include "world/MyApp.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace {

constexpr float kJourneyStep = 0.1f;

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
    // The game has one application for its whole run; a test program runs
    // several, one after the other. Each goes with its test, with the city
    // it left open and the program-wide state it played in, so the next
    // journey starts as the program does.
    void TearDown() override {
        g_developerKeys = false;
        ScreenManager::Instance()->HideAll();
        fadetest::ResetFade();
        delete g_gameWorld;
        g_gameWorld = nullptr;
        g_world = nullptr;
        ComandManager::Instance()->Clear();
        ComandManager::Instance()->paused = false;
        GlobalData* data = GlobalData::Instance();
        data->gameType = GlobalData::kGameNone;
        data->ResetTriggers();
        data->seats.clear();
        data->profiles.clear();
        data->competitors.clear();
        data->imageManager = nullptr;
        delete app;
        app = nullptr;
        // Read again without this test's pictures, which went with the application.
        CardList::Instance()->Load();
        MissionManager::Instance()->Load();
        EventList::Instance()->Load();
        MySoundManager::ResetInstance();
        engSoundCache::ResetInstance();
        engine::test::ReleaseClock();
        engSetAppServices(engAppServices());
        engInput::ResetInstance();
        boardtest::UserDirFixture::TearDown();
    }

    // Runs frames until `done` holds; false after `seconds` of play without it.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += kJourneyStep) {
            if (done()) return true;
            engine::test::RunFrames(1, kJourneyStep);
            if (watchingBlack) WatchForBlack();
        }
        return done();
    }

    // A frame the player would take for a black screen: hardly a pixel lit.
    static bool LooksBlack(const engine::test::Frame& frame) {
        int lit = 0, seen = 0;
        for (int y = 4; y < frame.height; y += 16)
            for (int x = 4; x < frame.width; x += 16, ++seen) {
                const uint8_t* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
                if (std::max({p[0], p[1], p[2]}) > 40) ++lit;
            }
        return seen == 0 || lit * 50 < seen;
    }
    void WatchForBlack() {
        blackRun = LooksBlack(engine::test::LastFrame()) ? blackRun + kJourneyStep : 0.0f;
        longestBlack = std::max(longestBlack, blackRun);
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
        engine::test::RunFrames(2, kJourneyStep);
        engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, x, y});
        engine::test::RunFrames(1, kJourneyStep);
        engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, x, y});
        engine::test::RunFrames(2, kJourneyStep);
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
            engine::test::RunFrames(1, kJourneyStep);
        }
    }

    // Draws one frame and reads every text on it as the player sees it:
    // none wider than its box, no hint or bubble off the screen.
    void ExpectEverythingFits(const char* screen) {
        support::TextFitCheck check;
        engine::test::RunFrames(1, kJourneyStep);
        EXPECT_GT(check.TextsSeen(), 0u) << screen;
        for (const std::string& fault : check.Faults()) ADD_FAILURE() << screen << ": " << fault;
    }

    // Each picture of the journey is checked for texts the game left unfilled.
    void Shot(const char* name) {
        EXPECT_EQ(UnfilledTexts(), std::vector<std::string>{}) << "at " << name;
        ExpectEverythingFits(name);
        const char* dir = std::getenv("VELMORA_JOURNEY_SHOTS");
        if (!dir) return;
        engine::test::LastFrame().SavePng(std::string(dir) + "/" + name + ".png");
    }

    // The text an object shows, as laid out for drawing.
    static std::string ShownText(const engLayoutText& text) {
        std::string out;
        for (const engLayoutText::Run& run : text.GetRuns())
            for (wchar_t c : run.text) out += c < 128 ? static_cast<char>(c) : '?';
        return out;
    }
    static bool HasPlaceholder(const std::string& text) {
        for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
            if (at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9') return true;
        return false;
    }
    static void CollectUnfilled(engLayoutObject* object, const std::string& where, std::vector<std::string>& out) {
        if (!object || !object->IsVisible()) return;
        if (auto* text = dynamic_cast<engLayoutText*>(object)) {
            const std::string shown = ShownText(*text);
            if (HasPlaceholder(shown)) out.push_back(where + "/" + object->GetName() + ": " + shown);
        }
        for (int i = 0; i < object->ChildCount(); ++i) CollectUnfilled(object->GetChild(i), where, out);
    }
    // Every visible text of every drawn screen and of the bubble up on the map
    // that still holds a placeholder such as "%1".
    static std::vector<std::string> UnfilledTexts() {
        const std::vector<ScreenEntry> shown = ScreenManager::Instance()->Entries();
        std::vector<std::string> out;
        for (const ScreenEntry& e : shown) {
            if (!e.screen || !e.flags[SCREEN_FLAG_DRAW]) continue;
            if (auto* bubble = dynamic_cast<MyHint*>(e.screen)) {
                if (MyHintListener* listener = bubble->GetListener(bubble->GetShownIndex()))
                    CollectUnfilled(listener->GetHintLayout().GetRoot(), e.screen->GetName(), out);
                continue;
            }
            if (engLayout* layout = e.screen->GetLayout()) CollectUnfilled(layout->GetRoot(), e.screen->GetName(), out);
        }
        return out;
    }
    // Lines are broken at blanks, which the laid-out runs leave out: compare without them.
    static std::string Words(std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    }
    static std::string Words(const std::wstring& text) { return Words(std::string(text.begin(), text.end())); }
    static std::string TextOf(const char* screen, const char* var) {
        LayoutWrapper* wrapper = ScreenManager::Instance()->Find(screen);
        engLayout* layout = wrapper ? wrapper->GetLayout() : nullptr;
        auto* text = layout ? dynamic_cast<engLayoutText*>(layout->FindObject(var)) : nullptr;
        return text ? ShownText(*text) : std::string("(no ") + var + ")";
    }
    static bool VisibleOn(const char* screen, const std::string& var) {
        LayoutWrapper* wrapper = ScreenManager::Instance()->Find(screen);
        engLayoutObject* object = wrapper && wrapper->GetLayout() ? wrapper->GetLayout()->FindObject(var) : nullptr;
        return object && object->IsVisible();
    }

    void ClickAt(int x, int y) {
        engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, x, y});
        engine::test::RunFrames(2, kJourneyStep);
        engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, x, y});
        engine::test::RunFrames(1, kJourneyStep);
        engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, x, y});
        engine::test::RunFrames(2, kJourneyStep);
    }
    void Key(int key) {
        engine::test::PushEvent(EngineEvent{3, key, 0, KEYFLAG_DOWN});
        engine::test::PushEvent(EngineEvent{3, key, 0, 0});
        engine::test::RunFrames(1, kJourneyStep);
    }

    // Loading, then the logos (a click skips each), then the main menu.
    // From the logos to the menu the player sees a logo, the loading bar or
    // the menu: the screen is black only for the moment of a fade.
    void ReachTheMenu() {
        Start();
        engine::test::RunFrames(2, kJourneyStep);
        Shot("0-loading");
        ASSERT_TRUE(RunUntil([&] { return !app->IsLoading(); }, 10.0f));
        watchingBlack = true;
        for (int logo = 0; logo < 2 && !Shown("start"); ++logo) {
            Run(0.5f);
            engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, 500, 400});
            engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, 500, 400});
            Run(0.2f);
        }
        ASSERT_TRUE(RunUntil([] { return Shown("start") && !BlackoutScreen::Instance()->active; }, 10.0f));
        Run(1.0f);
        watchingBlack = false;
        // The fade itself: a third of a second to black, as long held, a third back.
        EXPECT_LE(longestBlack, 1.0f) << "seconds of black screen after the logos";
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

    // Out of the city by the in-game menu (Escape opens it with the developer
    // keys), the leaving confirmed, back in the main menu.
    void LeaveTheCityForTheMenu() {
        g_developerKeys = true;
        Key(27);
        ASSERT_TRUE(RunUntil([] { return Shown("OptionsMenu"); }, 3.0f));
        g_developerKeys = false;
        Run(0.5f);
        Click("OptionsMenu", "return_MM");
        ASSERT_TRUE(RunUntil([] { return Shown("ExitToMM"); }, 3.0f));
        Run(0.5f);
        Click("ExitToMM", "yes");
        ASSERT_TRUE(RunUntil([] { return Shown("start") && !BlackoutScreen::Instance()->active; }, 5.0f));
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

    // Loaded, with the heads-up display up.
    static bool Playing() { return InTheCity() && !g_gameWorld->loading && Shown(ScreenName::kUI); }

    MyApp* app = nullptr;
    bool watchingBlack = false;
    float blackRun = 0.0f, longestBlack = 0.0f;  // seconds of play
};

TEST_F(JourneyTest, ANewPlayerCreatesAProfileAndEntersTheFirstCity) {
    ASSERT_NO_FATAL_FAILURE(ReachTheMenu());
    Shot("1-menu");
    EXPECT_TRUE(GlobalData::Instance()->profiles.empty());

    // Without a profile the campaign asks for a name first.
    Click("start", "compaign");
    ASSERT_TRUE(RunUntil([] { return Shown("NewProfile"); }, 3.0f));
    Run(0.5f);
    // Enter on the empty field leaves it: it asks for a name again.
    Key(13);
    Run(0.3f);
    EXPECT_EQ(TextOf("NewProfile", "name"), "Your name");
    Shot("2-new-profile-empty");
    Click("NewProfile", "name");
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
    // The bars are still out: the turn-card panel waits out of sight below the screen.
    ASSERT_FALSE(HudIsIn());
    ASSERT_TRUE(g_userInterface && g_userInterface->GetLayout());
    engLayoutObject* turnInfo = g_userInterface->GetLayout()->FindObject("turn_info");
    ASSERT_NE(turnInfo, nullptr);
    EXPECT_GE(turnInfo->GetOBB().GetBounds()[1], 768.0f);
    ASSERT_NE(g_gameWorld->level, nullptr);
    EXPECT_GT(g_gameWorld->GetStopCount(), 0);
    EXPECT_GE(g_gameWorld->players.size(), 2u);

    // Left at once, nothing played: the menu says what opened custom games.
    ASSERT_NO_FATAL_FAILURE(LeaveTheCityForTheMenu());
    Run(0.5f);
    ASSERT_TRUE(VisibleOn("start", "tut_cust_game"));
    Shot("4-custom-games-open");
    const std::string said = Words(TextOf("start", "tip_text"));
    EXPECT_NE(said.find(Words(std::string("Starting the campaign's first city opened them."))), std::string::npos)
        << said;
    EXPECT_EQ(said.find("played"), std::string::npos) << said;
}

// The first city's goal as its file gives it, and the whole per cent the
// city's card and the heads-up display's win bar show for it.
struct CityGoal {
    const char* stored;
    const wchar_t* shown;
};

void PrintTo(const CityGoal& goal, std::ostream* out) { *out << goal.stored; }

class CityGoalJourneyTest : public JourneyTest, public testing::WithParamInterface<CityGoal> {
protected:
    // The game's resources with the first city's goal changed.
    void UseFirstCityGoal(const char* stored) {
        namespace fs = std::filesystem;
        const fs::path real = ResourceDir();
        const fs::path resources = fs::path(dir) / "res";
        fs::create_directories(resources / "levels");
        for (const auto& entry : fs::directory_iterator(real))
            if (entry.path().filename() != "levels")
                fs::create_directory_symlink(entry.path(), resources / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(real / "levels"))
            if (entry.path().filename() != "level1.xml")
                fs::create_symlink(entry.path(), resources / "levels" / entry.path().filename());
        std::string level = boardtest::ReadText((real / "levels" / "level1.xml").string());
        const std::string from = "winPercent=\"0.5\"";
        const size_t at = level.find(from);
        ASSERT_NE(at, std::string::npos);
        level.replace(at, from.size(), std::string("winPercent=\"") + stored + "\"");
        support::WriteFile((resources / "levels" / "level1.xml").string(), level);
        engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(resources.string() + "/").c_str());
    }
    // The figure a text shows, without its words and sign.
    static std::wstring Figure(const std::wstring& text) {
        const size_t from = text.find_first_of(L"0123456789");
        if (from == std::wstring::npos) return L"<none in '" + text + L"'>";
        return text.substr(from, text.find_first_not_of(L"0123456789", from) - from);
    }
};

TEST_P(CityGoalJourneyTest, TheCitysCardAndTheWinBarShowTheSameGoal) {
    ASSERT_NO_FATAL_FAILURE(UseFirstCityGoal(GetParam().stored));
    ProfileFile::Instance()->WriteNewProfile(L"Ada", 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(ReachTheMenu());
    Click("start", "compaign");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseLevel") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(0.5f);
    EXPECT_EQ(Figure(ShownText("ChooseLevel", "required0")), GetParam().shown) << "on the city's card";

    Click("ChooseLevel", "play0");
    ASSERT_TRUE(RunUntil(Playing, 20.0f));
    Run(1.0f);
    EXPECT_EQ(Figure(ShownText(ScreenName::kUI, "win_procent")), GetParam().shown) << "on the win bar";
    Shot((std::string("goal-") + GetParam().stored).c_str());
}

// Single precision holds 0.35 and 0.65 a hair below, 0.4 a hair above.
INSTANTIATE_TEST_SUITE_P(Goals, CityGoalJourneyTest,
                         testing::Values(CityGoal{"0.35", L"35"}, CityGoal{"0.4", L"40"}, CityGoal{"0.65", L"65"}));

}  // namespace

// Share of the sampled pixels (in per cent) that differ between two pictures of the screen.
static int ChangedPercent(const engine::test::Frame& a, const engine::test::Frame& b) {
    if (a.width != b.width || a.height != b.height || a.rgba.empty()) return 100;
    int changed = 0, seen = 0;
    for (int y = 4; y < a.height; y += 16)
        for (int x = 4; x < a.width; x += 16, ++seen) {
            const size_t at = (static_cast<size_t>(y) * a.width + x) * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs(a.rgba[at + c] - b.rgba[at + c]) > 24) {
                    ++changed;
                    break;
                }
        }
    return seen ? changed * 100 / seen : 0;
}

// The screens behind the menu's buttons are set up when the player first
// opens one, not while the logos wait; opened, they show, take the clicks and
// give the menu back as before.
TEST_F(JourneyTest, TheScreensBehindTheMenuButtonsAreSetUpWhenFirstOpened) {
    ProfileFile::Instance()->WriteNewProfile(L"Ada", 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(ReachTheMenu());
    for (const char* name : {"ChooseLevel", "ChooseProfile", "NewProfile", "NewPlayerName", "ChoosePlayer", "Options",
                             "Credits", "WonGame"}) {
        LayoutWrapper* screen = ScreenManager::Instance()->Find(name);
        ASSERT_NE(screen, nullptr) << name << " is known by its name from the start";
        // (The profile and seat screens live as long as the program: an earlier journey of this one left a layout.)
        EXPECT_TRUE(screen->IsSetUpPending()) << name << " was set up before it was first shown";
    }
    const engine::test::Frame menu = engine::test::LastFrame();

    // Each button, the screen it opens, an object of it the player sees, and the button that closes it.
    const struct {
        const char* button;
        const char* screen;
        const char* shows;
        const char* close;
        const char* shot;
    } opened[] = {
        {"credits", "Credits", "ok", "ok", "15-credits"},
        {"options", "Options", "music_volume", "ok", "15-options"},
        {"change_player", "ChooseProfile", "but0", "choose_player", "15-profiles"},
    };
    for (const auto& o : opened) {
        SCOPED_TRACE(o.screen);
        Click("start", o.button);
        ASSERT_TRUE(RunUntil([&] { return Shown(o.screen); }, 3.0f));
        Run(0.6f);
        EXPECT_TRUE(VisibleOn(o.screen, o.shows));
        Shot(o.shot);
        EXPECT_GE(ChangedPercent(menu, engine::test::LastFrame()), 10) << "the screen is not in the picture";
        if (std::string(o.screen) == "ChooseProfile") {
            EXPECT_EQ(TextOf(o.screen, "name0"), "Ada");
        }
        Click(o.screen, o.close);
        ASSERT_TRUE(RunUntil([&] { return !Shown(o.screen); }, 3.0f));
        ASSERT_TRUE(RunUntil([] { return !StartLayout::Find()->IsBusy(); }, 3.0f)) << "the menu takes clicks again";
        Run(0.5f);
        EXPECT_LE(ChangedPercent(menu, engine::test::LastFrame()), 5) << "the menu is not back as it was";
    }

    Click("start", "compaign");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseLevel") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(0.5f);
    EXPECT_TRUE(VisibleOn("ChooseLevel", "play0"));
    EXPECT_GE(ChangedPercent(menu, engine::test::LastFrame()), 10);
    // What the player did not open is still not set up.
    for (const char* name : {"NewProfile", "NewPlayerName", "ChoosePlayer", "WonGame"})
        EXPECT_TRUE(ScreenManager::Instance()->Find(name)->IsSetUpPending()) << name;
}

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
        engine::test::RunFrames(1, kJourneyStep);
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
    // The players' names and money stay readable beside it.
    for (const char* var : {"name0", "money0", "name1", "money1"}) {
        engLayoutObject* text = ScreenManager::Instance()->Find(ScreenName::kUI)->GetLayout()->FindObject(var);
        ASSERT_NE(text, nullptr) << var;
        EXPECT_FALSE(tooltip->GetOBB().Intersects(text->GetOBB())) << var;
    }
    Click(ScreenName::kUI, "but_statistic");
    ASSERT_TRUE(RunUntil([] { return Shown(ScreenName::kStatisticDialog); }, 3.0f));
    Run(1.5f);
    EXPECT_FALSE(tooltip->IsVisible());
    Shot("9-standings");
    Click(ScreenName::kStatisticDialog, "continue");
    ASSERT_TRUE(RunUntil([] { return !Shown(ScreenName::kStatisticDialog); }, 3.0f));

    // A custom game has no share to win on display.
    EXPECT_FALSE(VisibleOn("UI", "win_plate"));

    // The pointer rests on a free trade point: its bubble tells the name and the price.
    ASSERT_TRUE(RunUntil([] { return !g_gameWorld->touring; }, 20.0f));
    if (Shown("g_DialogTips")) Click("g_DialogTips", "close");
    ASSERT_TRUE(RunUntil([] { return !Shown("g_DialogTips"); }, 3.0f));
    Stop* free = nullptr;
    for (int i = 0; i < g_gameWorld->GetStopCount() && !free; ++i) {
        Stop* stop = g_gameWorld->GetStop(i);
        engLayoutObject* base = stop && stop->GetLayout() ? stop->GetLayout()->FindObject("but_base") : nullptr;
        if (!base || stop->kind != STOP_TRADE || stop->GetOwner()) continue;
        at = base->GetOBB().GetCenter();
        if (at.x > 120 && at.x < 900 && at.y > 150 && at.y < 600) free = stop;
    }
    ASSERT_NE(free, nullptr) << "no free trade point in view";
    MyHint* bubble = GlobalData::Instance()->stopHint;
    ASSERT_NE(bubble, nullptr);
    engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, static_cast<int>(at.x), static_cast<int>(at.y)});
    ASSERT_TRUE(RunUntil([&] { return bubble->GetShownIndex() >= 0; }, 5.0f)) << "no bubble over the stop";
    Shot("9-stop-bubble");
    engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, 5, 5});
    Run(0.5f);

    // The volume set in the options shows on the in-game menu's slider.
    Click("UI", "but_menu");
    ASSERT_TRUE(RunUntil([] { return Shown("OptionsMenu"); }, 3.0f));
    Run(0.5f);
    Click("OptionsMenu", "options");
    ASSERT_TRUE(RunUntil([] { return Shown("Options"); }, 3.0f));
    Run(0.8f);
    Shot("10-options");
    LayoutWrapper* options = ScreenManager::Instance()->Find("Options");
    engLayoutObject* track = options->GetLayout()->FindObject("sound_volume");
    ASSERT_NE(track, nullptr);
    const engOBB& box = track->GetOBB();
    ClickAt(static_cast<int>(box.GetCenter().x - box.GetExtent().x * 0.6f), static_cast<int>(box.GetCenter().y));
    const float chosen = MySoundManager::GetGroupVolume(MySoundManager::GROUP_SOUND);
    EXPECT_LT(chosen, 0.5f);
    Click("Options", "ok");
    ASSERT_TRUE(RunUntil([] { return !Shown("Options"); }, 3.0f));
    Run(0.8f);
    auto* slider = dynamic_cast<engLayoutSlider*>(
        ScreenManager::Instance()->Find("OptionsMenu")->GetLayout()->FindObject("sound_volume"));
    ASSERT_NE(slider, nullptr);
    EXPECT_NEAR(slider->GetValue(), chosen, 0.01f);
    Shot("10-game-menu");

    // Before the first turn has passed nothing is saved: the question says so,
    // and the level choice then offers to start the city, not to continue it.
    Click("OptionsMenu", "return_MM");
    ASSERT_TRUE(RunUntil([] { return Shown("ExitToMM"); }, 3.0f));
    Run(0.5f);
    const std::wstring unsaved = engLocal::Instance()->Localize("ExitNotSaved");
    EXPECT_EQ(Words(TextOf("ExitToMM", "question")), Words(unsaved));
    Shot("11-leave-unsaved");
    Click("ExitToMM", "yes");
    ASSERT_TRUE(RunUntil([] { return Shown("start") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(1.0f);
    Shot("11-back-in-the-menu");
    Click("start", "custom_game");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseLevel") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(0.5f);
    const std::wstring start = engLocal::Instance()->Localize("ChooseLevel1");
    EXPECT_EQ(TextOf("ChooseLevel", "txt_play0"), std::string(start.begin(), start.end()));
    EXPECT_FALSE(VisibleOn("ChooseLevel", "new_game0"));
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
    Shot("6-profiles-accented");
}

TEST_F(JourneyTest, WinningTheFirstCityOpensTheNextWithTheStarsAndANotice) {
    ProfileFile::Instance()->WriteNewProfile(L"Ada", 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(ReachTheMenu());
    Click("start", "compaign");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseLevel") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(0.5f);
    Click("ChooseLevel", "play0");
    ASSERT_TRUE(RunUntil(InTheCity, 20.0f));
    Run(1.0f);

    // The person reaches the city's share: the winner's front page comes up.
    g_gameWorld->OnLevelFinished(g_gameWorld->players[0]);
    ASSERT_TRUE(RunUntil([] { return Shown("Newspaper"); }, 5.0f));
    Run(3.0f);
    Click("Newspaper", "but_hide");

    // Its hide leaves the city for the level choice.
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseLevel") && !BlackoutScreen::Instance()->active; }, 10.0f));
    EXPECT_TRUE(VisibleOn("ChooseLevel", "highlight1")) << "the next city is marked";
    EXPECT_FALSE(VisibleOn("ChooseLevel", "highlight0"));
    EXPECT_FALSE(VisibleOn("ChooseLevel", "highlight2"));
    EXPECT_TRUE(VisibleOn("ChooseLevel", "level_complete0"));
    EXPECT_TRUE(VisibleOn("ChooseLevel", "play1")) << "the second city is open";
    auto* choice = dynamic_cast<ChooseLevel*>(ScreenManager::Instance()->Find("ChooseLevel"));
    ASSERT_NE(choice, nullptr);
    ASSERT_NE(choice->GetMessageDialog(), nullptr) << "no end-of-level notice";
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(""));
    Run(1.0f);
    Shot("12-first-city-won");

    // Once the notice is read, the won city's stars come one by one.
    const Profile* ada = GlobalData::Instance()->GetCurrentProfile();
    ASSERT_NE(ada, nullptr);
    const int earned = static_cast<int>(ada->levels[0].stars.size());
    ASSERT_GE(earned, 1);
    EXPECT_FALSE(VisibleOn("ChooseLevel", "star1_1")) << "the stars wait for the notice";
    Click(choice->GetMessageDialog(), "yes");
    ASSERT_TRUE(RunUntil([] { return !ScreenManager::Instance()->IsShown(""); }, 3.0f));
    EXPECT_FALSE(VisibleOn("ChooseLevel", "star1_1")) << "the first star waits its turn";
    ASSERT_TRUE(RunUntil([] { return VisibleOn("ChooseLevel", "star1_1"); }, 2.0f));
    ASSERT_TRUE(RunUntil([&] { return VisibleOn("ChooseLevel", "star1_" + std::to_string(earned)); }, 4.0f));
    EXPECT_TRUE(VisibleOn("ChooseLevel", "highlight1"));
    Shot("13-stars");
}

// A won city's card lights the stars the win earned, each telling by its
// hint how it is earned; a replay of the city, saved and left, leaves the
// win on the card.
TEST_F(JourneyTest, AWonCityLightsTheStarsItEarnedAndKeepsThemThroughASavedReplay) {
    ProfileFile::Instance()->WriteNewProfile(L"Ada", 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(ReachTheMenu());
    Click("start", "compaign");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseLevel") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(0.5f);
    auto* choice = dynamic_cast<ChooseLevel*>(ScreenManager::Instance()->Find("ChooseLevel"));
    ASSERT_NE(choice, nullptr);

    // How the city was won, and the star codes that win earns.
    struct Case {
        int money;
        bool allBankrupt, placeAtFive, bigCarOnOffer;
        int deliveries;
        const char* earned;
    };
    const Case cases[] = {
        {10000, false, false, false, 0, "1"},
        {1000000, false, false, true, 0, "154"},
        {10000, true, true, false, 101, "1236"},
        {10000, false, false, false, 100, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earned);
        Click("ChooseLevel", "play0");
        ASSERT_TRUE(RunUntil(InTheCity, 20.0f));
        Run(1.0f);
        GlobalData* data = GlobalData::Instance();
        g_gameWorld->players[0]->money = c.money;
        data->SetTrigger(27, c.allBankrupt);
        data->SetTrigger(28, c.placeAtFive);
        data->SetTrigger(29, c.bigCarOnOffer);
        data->SetTrigger(30, c.deliveries);
        g_gameWorld->OnLevelFinished(g_gameWorld->players[0]);
        ASSERT_TRUE(RunUntil([] { return Shown("Newspaper"); }, 5.0f));
        Run(3.0f);
        Click("Newspaper", "but_hide");
        ASSERT_TRUE(RunUntil([] { return Shown("ChooseLevel") && !BlackoutScreen::Instance()->active; }, 10.0f));
        Run(0.5f);
        if (MessageDialog* notice = choice->GetMessageDialog(); notice && ScreenManager::Instance()->IsShown("")) {
            Click(notice, "yes");
            ASSERT_TRUE(RunUntil([] { return !ScreenManager::Instance()->IsShown(""); }, 3.0f));
        }
        Run(4.0f);  // the stars come one by one

        const std::string earned = c.earned;
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(VisibleOn("ChooseLevel", "star1_" + std::to_string(k)), k <= static_cast<int>(earned.size()))
                << "star " << k;
        // Resting the pointer on each lit star shows the rule of the code it stands for.
        for (size_t k = 1; k <= earned.size(); ++k) {
            engPointF at{};
            ASSERT_TRUE(PlaceOf(choice, "star_hitn_1_" + std::to_string(k), &at));
            engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, 5, 5});
            Run(0.3f);
            engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, static_cast<int>(at.x), static_cast<int>(at.y)});
            ASSERT_TRUE(RunUntil([&] { return choice->GetHint()->IsShown(); }, 3.0f)) << "no hint on star " << k;
            auto* shown = dynamic_cast<engLayoutText*>(choice->GetHint()->GetTextObject());
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(Words(ShownText(*shown)),
                      Words(engLocal::Instance()->Localize(std::string("star") + earned[k - 1])))
                << "star " << k << " stands for code " << earned[k - 1];
            if (earned[k - 1] == '4') Shot("15-star-hint");
        }
        engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, 5, 5});
        Run(0.5f);
        if (&c == &cases[0]) Shot("15-won-city-stars");
    }

    // The city is played again and saved on the way; the player leaves it.
    const int wonShare = static_cast<int>(GlobalData::Instance()->GetCurrentProfile()->levels[0].property);
    Click("ChooseLevel", "play0");
    ASSERT_TRUE(RunUntil(Playing, 30.0f));
    Run(1.0f);
    // The replay stands elsewhere than the win did.
    for (int i = 0, bought = 0; i < g_gameWorld->GetStopCount() && bought < 3; ++i) {
        Stop* stop = g_gameWorld->GetStop(i);
        if (stop && stop->IsBuyable() && !stop->GetOwner()) {
            g_gameWorld->players[0]->AddOwnership(stop);
            ++bought;
        }
    }
    ASSERT_NE(g_gameWorld->HumanShare(), wonShare);
    g_gameWorld->SaveGameWorld();
    g_gameWorld->WriteProfiles();
    ASSERT_TRUE(ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCampaign, 0, L"Ada"));
    ASSERT_NO_FATAL_FAILURE(LeaveTheCityForTheMenu());
    Run(2.5f);
    // Back in the menu after the first city the custom games are announced once.
    ASSERT_TRUE(VisibleOn("start", "tut_cust_game"));
    Shot("16-custom-games-open");
    Click("start", "tut_custgame_but");
    Run(1.0f);
    Click("start", "compaign");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseLevel") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(1.0f);
    EXPECT_TRUE(VisibleOn("ChooseLevel", "level_complete0")) << "the win went from the card";
    EXPECT_TRUE(VisibleOn("ChooseLevel", "star1_1"));
    EXPECT_FALSE(VisibleOn("ChooseLevel", "star1_2")) << "the last win earned one star";
    EXPECT_EQ(Words(TextOf("ChooseLevel", "txt_play0")), Words(engLocal::Instance()->Localize("ChooseLevel2")))
        << "the saved replay is offered to go on";
    EXPECT_EQ(TextOf("ChooseLevel", "property0"), std::to_string(wonShare) + "%") << "the share of the win";
    Shot("17-won-city-replay-saved");
}

namespace {

TEST_F(JourneyTest, F3InTheMenuOpensTheFirstCityAndReloadsItsSavedGame) {
    ProfileFile::Instance()->WriteNewProfile(L"Ada", 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(ReachTheMenu());
    Key(0x72);
    Run(0.5f);
    EXPECT_TRUE(Shown("start")) << "F3 is a developer key";

    // Nothing saved yet: the first city starts anew.
    g_developerKeys = true;
    Key(0x72);
    ASSERT_TRUE(RunUntil(Playing, 30.0f));
    EXPECT_EQ(g_gameWorld->curLevel, 0);
    EXPECT_EQ(GlobalData::Instance()->gameType, GlobalData::kGameCampaign);
    ASSERT_NE(g_userInterface, nullptr);
    EXPECT_TRUE(Shown("UI"));
    Shot("14-developer-city");

    // A game saved as a turn passes; leaving keeps it.
    g_gameWorld->players[0]->money = 123000;
    g_gameWorld->SaveGameWorld();
    Key(27);  // with the developer keys Escape opens the in-game menu
    ASSERT_TRUE(RunUntil([] { return Shown("OptionsMenu"); }, 3.0f));
    Run(0.5f);
    Click("OptionsMenu", "return_MM");
    ASSERT_TRUE(RunUntil([] { return Shown("ExitToMM"); }, 3.0f));
    Run(0.5f);
    const std::wstring saved = engLocal::Instance()->GetEntry(210);
    EXPECT_EQ(Words(TextOf("ExitToMM", "question")), Words(saved));
    Shot("14-leave-saved");
    Click("ExitToMM", "yes");
    ASSERT_TRUE(RunUntil([] { return Shown("start") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(1.0f);

    // F3 again: the saved game comes back on a display of its own.
    Key(0x72);
    ASSERT_TRUE(RunUntil(Playing, 30.0f));
    Run(1.0f);
    ASSERT_FALSE(g_gameWorld->players.empty());
    EXPECT_EQ(g_gameWorld->players[0]->money, 123000);
    EXPECT_NE(TextOf("UI", "money0").find("123,000"), std::string::npos) << TextOf("UI", "money0");
    Shot("14-saved-game-back");
}

}  // namespace

namespace {

// A player types the name another player already has, as long as a name may
// be or a letter shorter: she gets a numbered name the file keeps whole (the
// number takes the place of the last letters), and each player keeps her own
// options and game.
class SameLongNameJourney : public JourneyTest, public testing::WithParamInterface<int> {};

TEST_P(SameLongNameJourney, ANewPlayerWithATakenNameKeepsHerOwnProfile) {
    const std::wstring name = kOtherLongName.substr(0, static_cast<size_t>(GetParam()));
    const std::wstring numbered = name.substr(0, 30) + L".1";
    WriteProfiles("<profiles curProfileId='0' version='1'><profile name='" + engine::WideToUtf8(name) +
                  "' color='2' face='3' isEmpty='0' visitedFirstLevel='1' tutCustGameWasShowed='1' bShowTip='0' "
                  "curTip='5'><level0 state='2' numComp='2' playTime='9' property='61' required='0.6' stars='1'>"
                  "<compaign/><custom/></level0><level1 state='0'><compaign/><custom/></level1></profile></profiles>");
    const std::string first = DumpProfileAt(0);
    ASSERT_NO_FATAL_FAILURE(ReachTheMenu());
    Click("start", "change_player");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseProfile"); }, 3.0f));
    Run(0.5f);
    Click("ChooseProfile", "new_player");
    ASSERT_TRUE(RunUntil([] { return Shown("NewProfile"); }, 3.0f));
    Run(0.5f);
    Type(name);
    Click("NewProfile", "ok");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseProfile") && !Shown("NewProfile"); }, 3.0f));
    Run(0.5f);
    GlobalData* data = GlobalData::Instance();
    ASSERT_EQ(data->profiles.size(), 2u);
    EXPECT_EQ(data->profiles[1].name, numbered);
    EXPECT_EQ(ShownText("ChooseProfile", "name0"), name);
    EXPECT_EQ(ShownText("ChooseProfile", "name1"), numbered);
    Shot(GetParam() == 32 ? "6-profiles-same-name-32" : "6-profiles-same-name-31");
    Click("ChooseProfile", "choose_player");
    ASSERT_TRUE(RunUntil([] { return !Shown("ChooseProfile"); }, 3.0f));
    Run(1.0f);

    // Her first city, a turn saved, and back to the menu.
    Click("start", "compaign");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseLevel") && !BlackoutScreen::Instance()->active; }, 5.0f));
    Run(0.5f);
    Click("ChooseLevel", "play0");
    ASSERT_TRUE(RunUntil(Playing, 30.0f));
    g_gameWorld->SaveGameWorld();  // as a turn passes
    ASSERT_NO_FATAL_FAILURE(LeaveTheCityForTheMenu());
    EXPECT_FALSE(Shown(ScreenName::kSaveFailed));

    // The next start: the two players, each with what is hers.
    data->profiles.clear();
    data->LoadProfiles();
    ASSERT_EQ(data->profiles.size(), 2u) << DumpProfiles();
    EXPECT_EQ(data->profiles[0].name, name);
    EXPECT_EQ(data->profiles[1].name, numbered);
    EXPECT_EQ(data->GetCurrentProfile()->name, numbered);
    EXPECT_EQ(DumpProfileAt(0), first) << "the first player changed";
    EXPECT_EQ(data->profiles[1].visitedFirstLevel, 1);
    ProfileFile* file = ProfileFile::Instance();
    EXPECT_TRUE(file->HasSavedGame(GlobalData::kGameCampaign, 0, numbered));
    EXPECT_FALSE(file->HasSavedGame(GlobalData::kGameCampaign, 0, name));
}

INSTANTIATE_TEST_SUITE_P(Lengths, SameLongNameJourney, testing::Values(31, 32),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Letters"; });

}  // namespace

namespace {

// A profiles.xml that parses but holds no profiles element: only the
// declaration, only a comment, or a NUL inside the declaration with the
// profiles behind it, out of the parser's sight.
struct RootlessFile {
    const char* name;
    std::string text;
};

std::string NulInTheDeclaration() {
    std::string text = "<?xml version=\"1.0\"";
    text += '\0';
    text += " encoding=\"utf-8\" ?>\n<profiles curProfileId=\"0\" version=\"1\">";
    for (int i = 0; text.size() < 6000; ++i)
        text += "<profile name=\"Old " + std::to_string(i) +
                "\" color=\"0\" face=\"0\"><level0 state=\"2\" stars=\"1\"><compaign/><custom/></level0></profile>";
    return text + "</profiles>\n";
}

const RootlessFile kRootlessFiles[] = {
    {"DeclarationOnly", "<?xml version=\"1.0\" ?>\n"},
    {"CommentOnly", "<!-- profiles -->\n"},
    {"NulInTheDeclaration", NulInTheDeclaration()},
};

class RootlessProfilesJourney : public JourneyTest, public testing::WithParamInterface<int> {};

// The file is kept aside as it was and a new one holds the new player, who
// can then play and leave her game saved.
TEST_P(RootlessProfilesJourney, ANewPlayerIsStoredWithHerGameAndTheOldBytesAreKept) {
    const std::string& rootless = kRootlessFiles[GetParam()].text;
    WriteProfiles(rootless);
    ASSERT_NO_FATAL_FAILURE(ReachTheMenu());
    EXPECT_TRUE(GlobalData::Instance()->profiles.empty());
    Click("start", "compaign");
    ASSERT_TRUE(RunUntil([] { return Shown("NewProfile"); }, 3.0f));
    Run(0.5f);
    Type(std::string("Eve"));
    Click("NewProfile", "ok");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseLevel") && !BlackoutScreen::Instance()->active; }, 5.0f));
    EXPECT_EQ(DumpProfileAt(0).rfind("profile[name=Eve,", 0), 0u) << DumpProfiles();
    EXPECT_EQ(boardtest::ReadText(ProfilesPath() + ".bak"), rootless);

    Run(1.0f);
    Click("ChooseLevel", "play0");
    ASSERT_TRUE(RunUntil(Playing, 30.0f));
    g_gameWorld->SaveGameWorld();  // as a turn passes
    ASSERT_NO_FATAL_FAILURE(LeaveTheCityForTheMenu());
    EXPECT_TRUE(ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCampaign, 0, L"Eve"));
    EXPECT_EQ(DumpProfileAt(1), "<none>");
    EXPECT_EQ(boardtest::ReadText(ProfilesPath() + ".bak"), rootless);
    EXPECT_FALSE(std::filesystem::exists(ProfilesPath() + ".bak.1")) << "kept once";
    EXPECT_FALSE(Shown(ScreenName::kSaveFailed));
}

INSTANTIATE_TEST_SUITE_P(Files, RootlessProfilesJourney, testing::Range(0, 3),
                         [](const testing::TestParamInfo<int>& info) { return kRootlessFiles[info.param].name; });

}  // namespace

namespace {

// Bob, the current player of three, all past the first city.
std::string ThreePlayers(const char* before = "") {
    std::string text = "<profiles curProfileId='1' version='1'>";
    const std::string players[] = {"Ann", before, "Bob", "Cid"};
    for (const std::string& name : players)
        if (!name.empty())
            text += "<profile name='" + name +
                    "' color='1' face='1' isEmpty='0' visitedFirstLevel='1' tutCustGameWasShowed='1' bShowTip='0' "
                    "curTip='0'><level0 state='2' stars='1'><compaign/><custom/></level0></profile>";
    return text + "</profiles>";
}

// What another copy of the game on the same folder does while Bob is in the
// menu here: the players before him are not those this copy read.
struct Elsewhere {
    const char* name;
    std::function<bool()> there;
};

const Elsewhere kElsewhere[] = {
    {"CidChosenAndAnnDeleted",
     [] {
         GlobalData::Instance()->curProfileId = 2;
         ProfileFile::Instance()->SetCurProfileId();
         return ProfileFile::Instance()->DeleteProfile(L"Ann");
     }},
    {"AnOlderFileWithDanPutBack",
     [] {
         support::WriteFile(engine::WideToUtf8(ProfileFile::GetPath()), ThreePlayers("Dan"));
         return true;
     }},
};

void PrintTo(const Elsewhere& elsewhere, std::ostream* out) { *out << elsewhere.name; }

class AnotherCopyJourney : public JourneyTest, public testing::WithParamInterface<Elsewhere> {};

// Bob chooses himself again: that write names him, wherever he now stands,
// and the next start greets him.
TEST_P(AnotherCopyJourney, TheNextStartGreetsThePlayerWhoChoseLast) {
    WriteProfiles(ThreePlayers());
    ASSERT_NO_FATAL_FAILURE(ReachTheMenu());
    std::wstring greeting = engLocal::Instance()->Localize("Welcome1");
    FormatWith(greeting, L"Bob");
    ASSERT_EQ(Words(ShownText("start", "welcome")), Words(greeting));
    ASSERT_TRUE(support::AsAnotherCopy(GetParam().there));

    Click("start", "change_player");
    ASSERT_TRUE(RunUntil([] { return Shown("ChooseProfile"); }, 3.0f));
    Run(0.5f);
    Click("ChooseProfile", "choose_player");
    ASSERT_TRUE(RunUntil([] { return !Shown("ChooseProfile"); }, 3.0f));
    Run(1.0f);

    // The next start reads the file as it stands.
    GlobalData* data = GlobalData::Instance();
    data->profiles.clear();
    data->LoadProfiles();
    StartLayout::Find()->ShowWelcome();
    Run(0.5f);
    EXPECT_EQ(Words(ShownText("start", "welcome")), Words(greeting));
    Shot("12-welcome-after-another-copy");
    EXPECT_FALSE(Shown(ScreenName::kSaveFailed));
}

INSTANTIATE_TEST_SUITE_P(Copies, AnotherCopyJourney, testing::ValuesIn(kElsewhere),
                         [](const testing::TestParamInfo<Elsewhere>& info) { return std::string(info.param.name); });

}  // namespace
