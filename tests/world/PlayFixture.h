// The whole program without its front end: the application loads over the
// game's own data with a profile of the test's, enters a level through the
// screen fade as the level choice does, and frames run through the engine's
// loop with mouse events queued as the window would send them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Input.h"
#include "board/CardList.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Mission.h"
#include "board/ProfileFile.h"
#include "board/ProfileTestUtil.h"
#include "engine/EngineTest.h"
#include "layout/AppServices.h"
#include "layout/Layout.h"
#include "layout/OBB.h"
#include "media/MySoundManager.h"
#include "media/Sound.h"
#include "screens/Newspaper.h"
#include "screens/OptionsMenu.h"
#include "screens/UserInterface.h"
#include "screens/Wheel.h"
#include "world/BlackoutScreen.h"
#include "world/FadeTestUtil.h"
#include "world/GameWorld.h"
#include "world/MyApp.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace playtest {

constexpr float kDt = 1.0f / 30.0f;

// Stands in for the main menu and the logo: the fade leaves from it.
using fadetest::StandIn;

class PlayFixture : public boardtest::UserDirFixture {
protected:
    void SetUp() override {
        boardtest::UserDirFixture::SetUp();
        engInstallAppServices();
        engInput::ResetInstance();
        ScreenManager::Instance()->HideAll();
        ResetFade();
        // The wheel draws from the time of day: a fixed clock makes the game repeat.
        engine::test::FixClock(1700000000);
        engine::test::SeedRandom(17);
        ProfileFile::Instance()->WriteNewProfile(L"Ann", 0, 0, 0);
        BeforeTheApp();

        MyAppHooks hooks;
        hooks.createMainMenu = [] { return new StandIn("start"); };
        hooks.createLogo = [] { return new StandIn("Logo"); };
        app = std::make_unique<MyApp>(hooks);
        app->Init();
        app->OnInit();
        for (int i = 0; i < 30 && app->IsLoading(); ++i) RunFrames(1, kDt);
    }

    void TearDown() override {
        ScreenManager::Instance()->HideAll();
        ResetFade();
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
        app.reset();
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

    static void ResetFade() { fadetest::ResetFade(); }
    // A test's own files (resources, profiles) go in place here.
    virtual void BeforeTheApp() {}

    // A campaign game on the level, entered as the level choice enters it.
    void EnterCampaign(int levelIndex) {
        GlobalData* data = GlobalData::Instance();
        data->gameType = GlobalData::kGameCampaign;
        data->curLevel = levelIndex;
        world = new GameWorld();
        g_gameWorld = world;
        world->curLevel = levelIndex;
        BlackoutScreen* fade = BlackoutScreen::Instance();
        fade->from = dynamic_cast<BlackoutInterface*>(ScreenManager::Instance()->Find("Logo"));
        fade->to = world;
        fade->duration = 0.3f;
        fade->endAtSwitch = true;
        fade->Start();
    }

    // Frames until `done` holds; false when `limit` frames ran out first.
    // The loading screen must be drawn for the load to go on; the play is
    // only updated (drawing every frame would make the test slow), with a
    // drawn frame now and then.
    template <class F>
    bool RunUntil(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!world || world->loading || i % 50 == 0)
                RunFrames(1, kDt);
            else
                app->OnUpdate(kDt);
        }
        return done();
    }

    // What the turn is doing, for a failure message.
    std::string State() const {
        std::string out = "player " + std::to_string(world->curPlayer) + " day " + std::to_string(world->days);
        if (Wheel* w = world->wheel)
            out += " wheel down " + std::to_string(w->flIsDown) + " moving " + std::to_string(w->flMoving) +
                   " blocking " + std::to_string(w->flBlocking) + " rotating " + std::to_string(w->flRotating);
        out += " queue:";
        for (const auto& set : ComandManager::Instance()->GetSets())
            for (const auto& c : set->comands) out += " '" + c->name + "'";
        const std::vector<ScreenEntry> shown = ScreenManager::Instance()->Entries();
        out += " screens:";
        for (const ScreenEntry& e : shown)
            if (e.screen) out += " " + e.screen->GetName() + std::to_string(e.flags[0]);
        return out;
    }

    // The pointer comes over the point in one frame and clicks in the next,
    // as a hand does: buttons take a click only once they are hovered.
    void Press(int x, int y) {
        engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, x, y});
        RunFrames(1, kDt);
        engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, x, y});
        engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, x, y});
    }

    // A click on the centre of a layout object as the player makes it.
    bool ClickObject(LayoutWrapper* screen, const char* var) {
        engLayoutObject* object = screen && screen->GetLayout() ? screen->GetLayout()->FindObject(var) : nullptr;
        if (!object || !object->IsVisible()) return false;
        const engPointF at = object->GetOBB().GetCenter();
        Press(static_cast<int>(at.x), static_cast<int>(at.y));
        RunFrames(2, kDt);
        return true;
    }

    // Waits for the screen to have come in, clicks the object and waits for
    // the screen to go; false when it never came or never went.
    bool AnswerScreen(const char* screenName, const char* var) {
        ScreenManager* screens = ScreenManager::Instance();
        LayoutWrapper* screen = screens->Find(screenName);
        if (!screen || !screens->IsShown(screenName)) return false;
        if (!RunUntil([&] { return !screen->GetLayout()->HasAnimation(nullptr); }, 100)) return false;
        if (!ClickObject(screen, var)) return false;
        return RunUntil([&] { return !screens->IsShown(screenName); }, 200);
    }

    // The tip of the day comes when the opening flight ends, for a profile that wants tips.
    bool CloseTipOfTheDay() {
        RunFrames(2, kDt);
        if (!ScreenManager::Instance()->IsShown("g_DialogTips")) return true;
        return AnswerScreen("g_DialogTips", "close");
    }

    // Into the second city (the first opens with the tutorial), past the
    // opening flight and the tip of the day.
    void EnterSecondCity() {
        EnterCampaign(1);
        ASSERT_TRUE(RunUntil([&] { return !world->loading; }, 100)) << "the level never loaded";
        Press(512, 300);
        ASSERT_TRUE(RunUntil([&] { return !world->touring; }, 1000)) << "the flight never ended";
        ASSERT_TRUE(CloseTipOfTheDay());
    }

    // In the second city, the wheel waiting for the person; every spin moves the piece.
    void ReadyToMove() {
        ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
        g_gameplay.wheel.cardEventFrec = 0;
        ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 300)) << State();
    }

    // The dialog of the game on top of the screen stack, or null.
    LayoutWrapper* OpenDialog() const {
        const std::vector<ScreenEntry> shown = ScreenManager::Instance()->Entries();
        for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
            if (!it->screen) continue;
            for (const std::string& dialog : world->dialogNames)
                if (it->screen->GetName() == dialog) return it->screen;
            if (it->screen->GetName() == "DialogNoMoney") return it->screen;
        }
        return nullptr;
    }

    bool HumanWaitsForTheWheel() const {
        Counter* p = world->CurrentPlayer();
        Wheel* wheel = world->wheel;
        return p && p->owner == Counter::OWNER_HUMAN && wheel && !wheel->flIsDown && !wheel->flMoving &&
               !wheel->flBlocking && !wheel->flRotating && ComandManager::Instance()->GetSetCount() == 0;
    }

    // The person spins and answers the stop without buying.
    void PlayHumanTurn() {
        ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 600)) << State();
        ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
        LayoutWrapper* dialog = nullptr;
        ASSERT_TRUE(RunUntil([&] { return (dialog = OpenDialog()) != nullptr; }, 600)) << State();
        RunFrames(40, kDt);
        ASSERT_TRUE(ClickObject(dialog, "but_close") || ClickObject(dialog, "but_pay") || ClickObject(dialog, "but_ok"))
            << dialog->GetName();
    }

    // A paper that is in is put away, as the person does whoever's turn
    // brought it (a rival's spin can draw an event).
    void ReadTheNews() {
        auto* paper = dynamic_cast<Newspaper*>(ScreenManager::Instance()->Find(ScreenName::kNewspaper));
        if (paper && paper->IsUp() && paper->IsShown()) ClickObject(paper, "but_hide");
    }

    // Frames of play, the news read as it comes, until `done` holds.
    template <class F>
    bool PlayUntil(F done, int limit) {
        return RunUntil(
            [&] {
                if (done()) return true;
                ReadTheNews();
                return false;
            },
            limit);
    }

    // The person's turn, and the computers play until the wheel waits for
    // the person again (each change of turn saves the game).
    void PlayHumanTurnAndRound() {
        ASSERT_TRUE(PlayUntil([&] { return HumanWaitsForTheWheel(); }, 600)) << State();
        const int day = world->days;
        ASSERT_NO_FATAL_FAILURE(PlayHumanTurn());
        ASSERT_TRUE(PlayUntil([&] { return world->days > day && HumanWaitsForTheWheel(); }, 6000)) << State();
    }

    // The heads-up display's menu asks whether to do what `choice` offers.
    void AskByTheMenu(const char* choice) {
        ASSERT_TRUE(ClickObject(g_userInterface, "but_menu"));
        OptionsMenu* menu = g_userInterface->optionsMenu;
        RunFrames(15, kDt);
        ASSERT_TRUE(ClickObject(menu, choice));
        ASSERT_NE(menu->GetDialog(), nullptr);
        RunFrames(15, kDt);
    }
    // ... whether to leave for the main menu.
    void AskToLeaveForTheMenu() { AskByTheMenu("return_MM"); }

    // The fade leaves the world for the main menu.
    void ReachTheMainMenu() {
        BlackoutScreen* fade = BlackoutScreen::Instance();
        ASSERT_TRUE(fade->active);
        ASSERT_EQ(fade->to, dynamic_cast<BlackoutInterface*>(app->GetMainMenu()));
        ASSERT_TRUE(RunUntil([&] { return !fade->active; }, 300)) << State();
        EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kGameWorld));
    }

    // The notice that a save could not be made.
    static bool SaveFailureShown() { return ScreenManager::Instance()->IsShown(ScreenName::kSaveFailed); }

    std::unique_ptr<MyApp> app;
    GameWorld* world = nullptr;
};

}  // namespace playtest
