/*
 * Tests MyApp, the application object: its loader advances one step per drawn frame, and the
 * loading screen shows a bar and a whole percent. Game speed scales screen updates, while the fade
 * and the play-time counter use real time. Developer and debug keys need a modifier, and closing
 * merges the game world's profile document with what the menus wrote to profiles.xml. MyAppTest
 * builds the app through hooks that return NoteScreen instances and append to a shared journal, so
 * a test reads set-up order from that journal. Tests call Start, usually Load, and then drive
 * OnRender, OnUpdate or PumpEvents. MyAppCloseTest instead writes a profile file into a user
 * directory and calls only OnClose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Input.h"
#include "app/Xml.h"
#include "board/GlobalData.h"
#include "board/ProfileFile.h"
#include "board/ProfileTestUtil.h"
#include "engine/Text.h"
#include "layout/AppServices.h"
#include "layout/BarWidget.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "support/EngineFixture.h"
#include "world/BlackoutScreen.h"
#include "world/FadeTestUtil.h"
#include "world/LoadingScreen.h"
#include "world/MyApp.h"
#include "world/ScreenManager.h"

namespace {

using Journal = std::vector<std::string>;

// A screen that notes its set-up and the frame times it is updated with.
class NoteScreen : public LayoutWrapper, public BlackoutInterface {
public:
    // The journal is not owned; it must outlive the screen, which the fixture's member journal
    // does.
    NoteScreen(std::string screenName, Journal* journal) : screenName(std::move(screenName)), journal(journal) {}
    void Init() override {
        journal->push_back(screenName + " init");
        // Registering under its own name is what lets ScreenManager::Show("start", ...) and
        // Entries() reach this screen later.
        ScreenManager::Instance()->Register(screenName, this);
    }
    // Recording each dt lets tests see the game speed scaling, e.g. 0.05 at speed 3 arrives as
    // 0.15.
    void OnUpdate(float dt) override { updates.push_back(dt); }
    void OnBlackoutHide() override {}
    void OnBlackoutShow() override {}

    std::string screenName;
    Journal* journal;
    // Tests clear this before each measurement, since earlier frames also append.
    std::vector<float> updates;
};

class MyAppTest : public support::EngineFixture {
protected:
    // Resets the globals the key and speed tests change, so each test starts with developer keys
    // off, levels locked and zero play time.
    void SetUp() override {
        support::EngineFixture::SetUp();
        engInput::ResetInstance();
        engInstallAppServices();
        ScreenManager::Instance()->HideAll();
        g_developerKeys = false;
        g_unlockAllLevels = false;
        g_timeDuration = 0.0f;
    }
    void TearDown() override {
        // The app goes first, so MyApp is destroyed while the screen manager and app services are
        // still installed.
        app.reset();
        ScreenManager::Instance()->HideAll();
        fadetest::ResetFade();
        engSetAppServices(engAppServices());
        engInput::ResetInstance();
        support::EngineFixture::TearDown();
    }

    // The hooks replace the real main menu and logo with NoteScreens and turn the tip and level
    // hooks into journal entries; after OnInit the app is loading.
    void Start() {
        MyAppHooks hooks;
        hooks.createMainMenu = [this] { return new NoteScreen("start", &journal); };
        hooks.createLogo = [this] { return new NoteScreen("Logo", &journal); };
        hooks.showCustomGameTip = [this] { journal.push_back("menu entered"); };
        hooks.fillLevels = [this] { journal.push_back("levels filled"); };
        app = std::make_unique<MyApp>(hooks);
        app->Init();
        app->OnInit();
    }
    // Runs frames until loading is over.
    void Load() {
        // The loader takes nine steps, so 20 frames leave room; the assertion fails the test if
        // loading never ends.
        for (int i = 0; i < 20 && app->IsLoading(); ++i) RunFrames(1);
        ASSERT_FALSE(app->IsLoading());
    }
    // Only queues the event; the app sees it at the next PumpEvents.
    static void Key(int key, int flags) { engine::test::PushEvent(EngineEvent{3, key, 0, flags}); }

    Journal journal;
    // Declared after the journal, so it is destroyed before the journal its screens point to.
    std::unique_ptr<MyApp> app;
};

TEST_F(MyAppTest, TheLoaderRunsOneStepPerDrawnFrame) {
    Start();
    EXPECT_TRUE(app->IsLoading());
    // Updates without a drawn frame in between never run a step.
    for (int i = 0; i < 5; ++i) app->OnUpdate(1.0f / 60.0f);
    // Five updates without a render leave the step at 0.
    EXPECT_EQ(app->GetLoadStep(), 0);

    struct Step {
        int step;
        float progress;
        const char* journal;  // what the step set up, or ""
    };
    // After step s the load step reads s + 1 with the given progress: step 5 initialises the main
    // menu at 0.7, step 6 the logo at 0.9, and steps 7 and 8 both stay at 1.0.
    const std::vector<Step> steps = {
        {0, 0.15f, ""},         {1, 0.2f, ""},        {2, 0.5f, ""}, {3, 0.6f, ""}, {4, 0.6f, ""},
        {5, 0.7f, "start init"}, {6, 0.9f, "Logo init"}, {7, 1.0f, ""}, {8, 1.0f, ""},
    };
    for (const Step& s : steps) {
        const size_t before = journal.size();
        app->OnRender();
        app->OnUpdate(1.0f / 60.0f);
        // If this second update also ran a step, GetLoadStep would read s + 2 and the check below
        // would fail.
        app->OnUpdate(1.0f / 60.0f);  // a second update waits for the next drawn frame
        EXPECT_EQ(app->GetLoadStep(), s.step + 1);
        EXPECT_FLOAT_EQ(app->GetLoadingScreen()->GetProgress(), s.progress) << "step " << s.step;
        // An empty journal text means the step must add no entry.
        if (*s.journal) {
            ASSERT_EQ(journal.size(), before + 1) << "step " << s.step;
            EXPECT_EQ(journal.back(), s.journal);
        } else {
            EXPECT_EQ(journal.size(), before) << "step " << s.step;
        }
    }
    EXPECT_FALSE(app->IsLoading());
    // Only the logo is on view, with every flag.
    const std::vector<ScreenEntry> shown = ScreenManager::Instance()->Entries();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].screen, app->GetLogo());
    for (int flag : shown[0].flags) EXPECT_EQ(flag, 1);
}

TEST_F(MyAppTest, TheLoadingScreenShowsTheBarAndTheWholePercent) {
    Start();
    LoadingScreen* loading = app->GetLoadingScreen();
    ASSERT_NE(loading->GetLayout(), nullptr);
    auto* bar = dynamic_cast<engLayoutBar*>(loading->GetLayout()->FindObject("bar_loading"));
    auto* text = dynamic_cast<engLayoutText*>(loading->GetLayout()->FindObject("procent_loading"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(text, nullptr);
    struct Case {
        float fraction;
        const wchar_t* shown;
    };
    // 0.999 shows "99", not "100", so the percent is cut to a whole number rather than rounded.
    for (const Case& c : {Case{0.999f, L"99"}, Case{0.5f, L"50"}, Case{1.0f, L"100"}}) {
        loading->SetProgress(c.fraction);
        EXPECT_FLOAT_EQ(bar->GetValue(), c.fraction);
        EXPECT_EQ(text->GetParameter(1), c.shown);
    }
    // Reset brings both the bar and the text back to zero.
    loading->Reset();
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);
    EXPECT_EQ(text->GetParameter(1), L"0");
}

TEST_F(MyAppTest, GameSpeedZeroFreezesTheScreensButNotTheFadeOrThePlayTime) {
    Start();
    Load();
    auto* logo = static_cast<NoteScreen*>(app->GetLogo());
    NoteScreen other("other", &journal);
    BlackoutScreen* fade = BlackoutScreen::Instance();
    // A fade from the logo to another screen over 0.4 seconds, not ending at the switch, so it is
    // still running during the updates below.
    fade->from = logo;
    fade->to = &other;
    fade->duration = 0.4f;
    fade->endAtSwitch = false;
    fade->Start();

    app->SetGameSpeed(0.0f);
    logo->updates.clear();
    for (int i = 0; i < 6; ++i) app->OnUpdate(0.05f);
    // At speed 0 the logo gets six updates of 0, yet the fade advances by the real 6 × 0.05 = 0.3
    // seconds.
    EXPECT_EQ(logo->updates, std::vector<float>(6, 0.0f));
    EXPECT_NEAR(fade->elapsed, 0.3f, 1e-5);

    // Minutes of play count the real time: 61 seconds make one minute.
    for (int i = 0; i < 61; ++i) app->OnUpdate(1.0f);
    // Exactly 1.0, not about 1.02 after 61.3 seconds, so the counter holds whole minutes.
    EXPECT_FLOAT_EQ(g_timeDuration, 1.0f);

    app->SetGameSpeed(3.0f);
    logo->updates.clear();
    app->OnUpdate(0.05f);
    ASSERT_EQ(logo->updates.size(), 1u);
    // 0.05 × 3 = 0.15.
    EXPECT_FLOAT_EQ(logo->updates[0], 0.15f);
}

TEST_F(MyAppTest, DeveloperKeysNeedF1WithTheModifier) {
    Start();
    Load();
    // The main menu is on view (drawn); the level choice is not.
    ScreenManager::Instance()->Show("start", 1, 1, 1, 1, 1);
    struct Press {
        int key;
        int flags;
        bool developerKeys;
        float speed;
        bool allLevels;
    };
    // A press with the modifier carries both bits; the release clears only the down bit.
    const int down = KEYFLAG_DOWN, mod = KEYFLAG_DOWN | KEYFLAG_MOD2;
    // Speed goes up or down by 1 per press and is held in 0..4 (1→2→3→4→4, then 3→2→1→0→0); 'A'
    // toggles unlocking all levels only while developer keys are on.
    const std::vector<Press> presses = {
        {187, down, false, 1, false},  // "=" does nothing without the developer keys
        {0x70, down, false, 1, false}, // F1 alone does nothing
        {0x70, mod, true, 1, false},   // F1 with the modifier, even without debug mode
        {187, down, true, 2, false},   {107, down, true, 3, false}, {187, down, true, 4, false},
        {187, down, true, 4, false},   // at most 4
        {189, down, true, 3, false},   {109, down, true, 2, false}, {189, down, true, 1, false},
        {189, down, true, 0, false},   {189, down, true, 0, false}, // at least 0
        {'A', down, true, 0, true},    {'A', down, true, 0, false},
        {0x70, mod, false, 0, false},  {'A', down, false, 0, false},
    };
    for (size_t i = 0; i < presses.size(); ++i) {
        const Press& p = presses[i];
        Key(p.key, p.flags);
        // Press and release are both queued before one PumpEvents, so each row is a full
        // keystroke.
        Key(p.key, p.flags & ~KEYFLAG_DOWN);
        app->PumpEvents();
        EXPECT_EQ(g_developerKeys, p.developerKeys) << "press " << i;
        EXPECT_FLOAT_EQ(app->GetGameSpeed(), p.speed) << "press " << i;
        EXPECT_EQ(g_unlockAllLevels, p.allLevels) << "press " << i;
    }
    // Across this sequence the tip hook fires twice and the level-filling hook never, while the
    // level choice is not on view.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "menu entered"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "levels filled"), 0);
}

TEST_F(MyAppTest, DigitDebugKeysNeedDebugModeAndTheModifier) {
    Start();
    Load();
    auto* logo = static_cast<NoteScreen*>(app->GetLogo());
    // Counts the logo updates one frame produces: 1 while running, 0 while stopped.
    auto updatesAfterFrame = [&] {
        logo->updates.clear();
        app->OnUpdate(1.0f / 60.0f);
        return logo->updates.size();
    };
    // "2" stops the updates after loading, but only in debug mode with the modifier.
    Key('2', KEYFLAG_DOWN | KEYFLAG_MOD2);
    app->PumpEvents();
    EXPECT_EQ(updatesAfterFrame(), 1u);
    app->SetDebug(true);
    Key('2', KEYFLAG_DOWN);
    app->PumpEvents();
    EXPECT_EQ(updatesAfterFrame(), 1u);
    Key('2', KEYFLAG_DOWN | KEYFLAG_MOD2);
    app->PumpEvents();
    // Only debug mode plus the modifier stops updates; the next identical press starts them again.
    EXPECT_EQ(updatesAfterFrame(), 0u);
    Key('2', KEYFLAG_DOWN | KEYFLAG_MOD2);
    app->PumpEvents();
    EXPECT_EQ(updatesAfterFrame(), 1u);
}

}  // namespace

namespace {

// Closing the program writes the game world's copy of profiles.xml; what the
// menus changed in the file meanwhile must survive.
class MyAppCloseTest : public boardtest::UserDirFixture {
protected:
    void SetUp() override {
        boardtest::UserDirFixture::SetUp();
        engInstallAppServices();
        GlobalData* data = GlobalData::Instance();
        // A campaign game at level 0, so OnClose has a current game to write.
        data->gameType = GlobalData::kGameCampaign;
        data->curLevel = 0;
    }
    void TearDown() override {
        GlobalData* data = GlobalData::Instance();
        // Clears the loaded profiles so later tests do not see them.
        data->profiles.clear();
        data->curProfileId = 0;
        data->gameType = GlobalData::kGameNone;
        engSetAppServices(engAppServices());
        boardtest::UserDirFixture::TearDown();
    }
    // Two profiles, Ann and Cid, each with curTip 3 and a level0 campaign save of 4 laps, Ann
    // current.
    static std::string TwoProfiles() {
        std::string text = "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<profiles curProfileId='0' version='1'>\n";
        for (const char* name : {"Ann", "Cid"}) {
            text += std::string("<profile name='") + name +
                    "' color='2' face='1' isEmpty='0' visitedFirstLevel='1' tutCustGameWasShowed='0' bShowTip='1' "
                    "curTip='3'><level0 state='1' numComp='2' playTime='14' property='31' required='0.6'>"
                    "<compaign><saves_data laps='4'/></compaign><custom/></level0></profile>\n";
        }
        return text + "</profiles>\n";
    }
};

TEST_F(MyAppCloseTest, ClosingKeepsWhatTheMenusChangedSinceTheGameWasLoaded) {
    struct Case {
        const char* what;
        std::function<void()> menus;  // what the front end does while the game is loaded
        const char* current;           // the current profile afterwards
        std::vector<std::string> names;
        bool turnSaved;                // Ann's campaign slot now holds the game world's turn
    };
    const std::vector<Case> cases = {
        {"rename", [] { ProfileFile::Instance()->RenameProfile(L"Ann", L"Anna"); }, "Anna", {"Anna", "Cid"}, false},
        {"new profile", [] { ProfileFile::Instance()->WriteNewProfile(L"Bea", 1, 1, 1); }, "Ann",
         {"Ann", "Cid", "Bea"}, true},
        {"delete another", [] { ProfileFile::Instance()->DeleteProfile(L"Cid"); }, "Ann", {"Ann"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfiles(TwoProfiles());
        GlobalData* data = GlobalData::Instance();
        data->profiles.clear();
        data->LoadProfiles();
        // The game world took its copy and saved a turn into it.
        engXml document;
        ASSERT_TRUE(document.Load(ProfileFile::GetPath()));
        profiles::FindProfile(document, L"Ann").FirstChildNamed("level0").FirstChildNamed("compaign")
            .FirstChildNamed("saves_data").SetInt("laps", 9);

        // The menus keep the profiles they show as they write them: read
        // afresh, the current one chosen by name.
        c.menus();
        data->profiles.clear();
        data->LoadProfiles();
        for (size_t i = 0; i < data->profiles.size(); ++i)
            if (data->profiles[i].name == engine::Utf8ToWide(c.current)) data->curProfileId = static_cast<int>(i);
        data->GetCurrentProfile()->curTip = 5;

        MyAppHooks hooks;
        // The hook hands OnClose the stale document; the inner scope ends before the disk is read
        // back.
        hooks.savedGameDocument = [&document] { return &document; };
        {
            MyApp app(hooks);
            app.OnClose();
        }
        engXml disk;
        ASSERT_TRUE(disk.Load(ProfileFile::GetPath()));
        std::vector<std::string> names;
        for (int i = 0; !DumpProfileAt(i).empty() && DumpProfileAt(i) != "<none>"; ++i) {
            const std::string dump = DumpProfileAt(i);
            names.push_back(dump.substr(13, dump.find(',') - 13));
        }
        EXPECT_EQ(names, c.names);
        int laps = 0;
        profiles::FindProfile(disk, L"Ann").FirstChildNamed("level0").FirstChildNamed("compaign")
            .FirstChildNamed("saves_data").GetInt("laps", laps);
        // Laps are read in every case but compared only where the case expects the turn saved; the
        // tip is then expected as set just before closing.
        if (c.turnSaved) {
            EXPECT_EQ(laps, 9);
            int tip = 0;
            profiles::FindProfile(disk, L"Ann").GetInt("curTip", tip);
            EXPECT_EQ(tip, 5);
        }
    }
}

}  // namespace
