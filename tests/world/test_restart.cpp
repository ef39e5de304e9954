// Starting a level again while it is played: the in-game menu's Restart and
// "play again" after a lost game both load the map anew, and the game plays
// on over the new stops (the sanitizer build catches anything still pointing
// at the old ones).
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "board/Level.h"
#include "board/Stop.h"
#include "screens/MessageDialog.h"
#include "screens/OptionsMenu.h"
#include "screens/UserInterface.h"
#include "world/ScreenNames.h"

namespace {

using namespace playtest;

class RestartTest : public PlayFixture {
protected:
    // Into the second city (the first teaches the game), past the opening
    // flight, one whole round played by the wheel.
    void EnterAndPlayARound() {
        ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
        PlayHumanTurnAndRound();
    }

    // Waits for the question to be up and answers it with its button.
    void Answer(MessageDialog* question, const char* button) {
        ASSERT_NE(question, nullptr);
        RunFrames(15, kDt);  // the question fades in
        ASSERT_TRUE(ClickObject(question, button)) << button;
    }

    // The heads-up display's menu, its Restart and the question's "yes".
    void RestartFromTheMenu() {
        ASSERT_TRUE(ClickObject(g_userInterface, "but_menu"));
        OptionsMenu* menu = g_userInterface->optionsMenu;
        ASSERT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kOptionsMenu)) << State();
        RunFrames(15, kDt);  // the menu fades in
        ASSERT_TRUE(ClickObject(menu, "restart"));
        ASSERT_NE(menu->GetDialog(), nullptr)
            << "menu state " << menu->GetState() << " restart at "
            << menu->GetLayout()->FindObject("restart")->GetOBB().GetCenter().x << ","
            << menu->GetLayout()->FindObject("restart")->GetOBB().GetCenter().y;
        Answer(menu->GetDialog(), "yes");
    }

    // The new game is the level's start: every piece on the start stop of
    // the new map, day 0, and the highlight on a stop of that map.
    // The level starts from its beginning and the camera's flight ends.
    void StartsAnew() {
        ExpectFreshStart();
        if (HasFatalFailure()) return;
        Press(512, 300);
        ASSERT_TRUE(RunUntil([&] { return !world->touring; }, 1000)) << "the flight never ended";
        ASSERT_TRUE(CloseTipOfTheDay());
    }

    // ... and a whole round is played on the new map.
    void StartsAnewAndPlaysOn() {
        StartsAnew();
        if (HasFatalFailure()) return;
        PlayHumanTurnAndRound();
    }

    void ExpectFreshStart() {
        ASSERT_TRUE(RunUntil([&] { return world->loading; }, 200)) << "the answer never started the level again";
        ASSERT_TRUE(RunUntil([&] { return !world->loading && !world->notReady; }, 200)) << "never loaded again";
        EXPECT_EQ(world->days, 0);
        ASSERT_EQ(world->players.size(), 3u);
        const Stop* start = world->players[0]->CurrentStop();
        ASSERT_NE(start, nullptr);
        bool onMap = false;
        for (Stop* stop : world->level->stops) onMap = onMap || stop == start;
        EXPECT_TRUE(onMap) << "the human stands on a stop of no map";
        for (Counter* player : world->players) {
            EXPECT_EQ(player->CurrentStop(), start);
            EXPECT_FALSE(player->flIsBankrupt);
        }
    }
};

TEST_F(RestartTest, TheInGameMenusRestartStartsTheLevelAnewAndTheGamePlaysOn) {
    EnterAndPlayARound();
    if (HasFatalFailure()) return;
    ASSERT_GE(world->days, 1);
    ASSERT_NE(g_userInterface, nullptr);

    RestartFromTheMenu();
    if (HasFatalFailure()) return;

    StartsAnewAndPlaysOn();
}

// The wheel draws an event and the menu's Restart comes while its newspaper
// is still up: the event goes with the old game (the sanitizer build fails
// on one left behind) and the new game comes to the person's first spin.
TEST_F(RestartTest, ARestartWithAnEventStillToComeStartsTheLevelAnew) {
    EnterAndPlayARound();
    if (HasFatalFailure()) return;
    g_gameplay.wheel.cardEventFrec = 100;
    g_gameplay.wheel.cardCoef = 0;
    ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
    ScreenManager* screens = ScreenManager::Instance();
    ASSERT_TRUE(RunUntil([&] { return screens->IsShown(ScreenName::kNewspaper); }, 600)) << State();
    RunFrames(60, kDt);  // the paper spins in
    ASSERT_NE(world->currentEvent, nullptr);

    RestartFromTheMenu();
    if (HasFatalFailure()) return;

    StartsAnew();
    if (HasFatalFailure()) return;
    EXPECT_EQ(world->currentEvent, nullptr);
    EXPECT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 600)) << State();
}

TEST_F(RestartTest, PlayingAgainAfterALostGameStartsTheLevelAnewAndTheGamePlaysOn) {
    EnterAndPlayARound();
    if (HasFatalFailure()) return;
    // Every piece goes bankrupt: the turn change ends the game as lost.
    for (Counter* player : world->players) player->flIsBankrupt = true;
    ComandManager::Instance()->AddComand("next_player", 0.0f);
    ASSERT_TRUE(RunUntil([&] { return world->messageDialog != nullptr; }, 300)) << State();
    Answer(world->messageDialog, "yes");
    if (HasFatalFailure()) return;

    StartsAnewAndPlaysOn();
}

}  // namespace
