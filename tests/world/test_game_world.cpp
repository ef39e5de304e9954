// The game world's lifecycle: entering, the loading frame, input guards,
// the answers to the game-over question and leaving the screen registry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/Input.h"
#include "board/ComandManager.h"
#include "board/GlobalData.h"
#include "board/ProfileTestUtil.h"
#include "board/WorldLink.h"
#include "world/BlackoutScreen.h"
#include "world/FadeTestUtil.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace {

// TearDown hides every screen, clears queued commands, resets the game type and resets the fade. A
// world, command or fade left by one test cannot reach the next.
class GameWorldTest : public boardtest::UserDirFixture {
protected:
    void TearDown() override {
        ScreenManager::Instance()->HideAll();
        ComandManager::Instance()->Clear();
        GlobalData::Instance()->gameType = GlobalData::kGameNone;
        fadetest::ResetFade();
        boardtest::UserDirFixture::TearDown();
    }
};

TEST_F(GameWorldTest, IsTheBoardsLinkWhileItExistsAndLeavesTheRegistryWhenDeleted) {
    // While it lives, a new GameWorld becomes both g_gameWorld and the board's world link.
    // OnBlackoutShow registers and shows it under kGameWorld, and deleting it must undo all three.
    auto* world = new GameWorld();
    EXPECT_EQ(g_gameWorld, world);
    EXPECT_EQ(GetWorldLink(), world);
    EXPECT_NE(world->varAnimation, nullptr);
    world->OnBlackoutShow();
    ScreenManager* screens = ScreenManager::Instance();
    EXPECT_EQ(screens->Find(ScreenName::kGameWorld), world);
    EXPECT_TRUE(screens->IsShown(ScreenName::kGameWorld));
    delete world;
    EXPECT_EQ(g_gameWorld, nullptr);
    EXPECT_EQ(screens->Find(ScreenName::kGameWorld), nullptr);
    EXPECT_FALSE(screens->IsShown(ScreenName::kGameWorld));
    // After deletion the link is still non-null but answers that there is no current player.
    EXPECT_NE(GetWorldLink(), nullptr);
    EXPECT_EQ(GetWorldLink()->CurrentPlayer(), nullptr);
}

TEST_F(GameWorldTest, EnteringStartsInTheLoadingStateAndTheFirstFrameDrawsOnlyTheLoadingScreen) {
    GameWorld world;
    // loading is forced false first, to show that entering sets it back to true and clears both
    // loading-frame counters.
    world.loading = false;
    world.OnBlackoutShow();
    EXPECT_TRUE(world.loading);
    EXPECT_FALSE(world.loadFrameDrawn);
    EXPECT_EQ(world.loadFramesDrawn, 0);
    // The load stages wait for the loading frame.
    world.OnUpdate(0.1f);
    EXPECT_TRUE(world.loading);

    // Drawing one frame must count exactly one loading frame and mark it drawn. After that the
    // load stages may run.
    const engine::test::Frame frame = Render([&] { world.Draw(); });
    EXPECT_EQ(world.loadFramesDrawn, 1);
    EXPECT_TRUE(world.loadFrameDrawn);
    // Black with the loading screen on it, and nothing of the map.
    const engine::test::Frame expected = Render([&] {
        // The reference frame is built by hand: a black full-screen quad, then the loading screen
        // drawn in white.
        SetDrawColor(0, 0, 0, 255);
        DrawFullScreenQuad();
        SetDrawColor(255, 255, 255, 255);
        world.loadingScreen->Draw();
    });
    // The frames are sampled on a 16 by 16 grid, every 64th column and 48th row. Only RGB is
    // compared, so alpha differences are ignored.
    for (int y = 0; y < 768; y += 48)
        for (int x = 0; x < 1024; x += 64) {
            const EngineColor a = frame.At(x, y), b = expected.At(x, y);
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << x << "," << y;
        }
    // Setting the environment variable also saves the captured frame as a PNG. The outcome does
    // not depend on it.
    if (const char* out = std::getenv("VELMORA_LOADING_SHOT")) frame.SavePng(out);
}

TEST_F(GameWorldTest, MouseIsIgnoredWhileEitherInputStateIsSet) {
    GameWorld world;
    // A press is handled only when both no-mouse flags are 0. A handled press starts dragging, and
    // an ignored one must leave dragging false.
    struct Case {
        int state1, state2, handled;
    } cases[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    for (const Case& c : cases) {
        world.SetStateFlag(c.state1, GameWorld::kStateNoMouse1);
        world.SetStateFlag(c.state2, GameWorld::kStateNoMouse2);
        // dragging is cleared each round so that a press from the previous case cannot satisfy
        // this one.
        world.dragging = false;
        EXPECT_EQ(world.OnMouse(MOUSE_PRESS_1, 10, 20), c.handled) << c.state1 << c.state2;
        EXPECT_EQ(world.dragging, c.handled == 1);
    }
    // With both flags cleared again, a release is handled and dragging stays false.
    world.SetStateFlag(0, GameWorld::kStateNoMouse1);
    world.SetStateFlag(0, GameWorld::kStateNoMouse2);
    EXPECT_EQ(world.OnMouse(MOUSE_RELEASE_1, 10, 20), 1);
    EXPECT_FALSE(world.dragging);
}

// A profile that lost level 0 (under way) and had won level 1, with saved
// games in both slots of both levels.
const char* kLostAndWon =
    "<profiles curProfileId='0' version='1'><profile name='Ann'>"
    "<level0 state='1' numComp='2' playTime='9' property='30' required='0.5'>"
    "<compaign><saves_data laps='1'/></compaign><custom><saves_data laps='2'/></custom></level0>"
    "<level1 state='2' numComp='1' playTime='12' property='61' required='0.6' stars='15' name0='Rex'>"
    "<compaign><saves_data laps='3'/></compaign><custom><saves_data laps='4'/></custom></level1>"
    "</profile></profiles>";

TEST_F(GameWorldTest, GivingUpClearsOnlyTheLostGameAndKeepsAWonLevel) {
    // Answering "no" to the game-over question must rewrite the profile file. A lost campaign
    // level 0 drops back to state 0 and loses its attributes and its campaign save. The won level
    // 1 keeps its attributes, and only the slot of the current game type is emptied: campaign for
    // kGameCampaign, custom for kGameCustom.
    struct Case {
        int gameType;
        int level;
        const char* level0;
        const char* level1;
        int memoryState;  // the in-memory record of the level afterwards
    } cases[] = {
        {GlobalData::kGameCampaign, 0,
         "level0[state=0](compaign[](),custom[](saves_data[laps=2]()))",
         "level1[state=2,numComp=1,playTime=12,property=61,required=0.6,stars=15,name0=Rex]"
         "(compaign[](saves_data[laps=3]()),custom[](saves_data[laps=4]()))",
         0},
        {GlobalData::kGameCampaign, 1,
         "level0[state=1,numComp=2,playTime=9,property=30,required=0.5]"
         "(compaign[](saves_data[laps=1]()),custom[](saves_data[laps=2]()))",
         "level1[state=2,numComp=1,playTime=12,property=61,required=0.6,stars=15,name0=Rex]"
         "(compaign[](),custom[](saves_data[laps=4]()))",
         2},
        {GlobalData::kGameCustom, 1,
         "level0[state=1,numComp=2,playTime=9,property=30,required=0.5]"
         "(compaign[](saves_data[laps=1]()),custom[](saves_data[laps=2]()))",
         "level1[state=2,numComp=1,playTime=12,property=61,required=0.6,stars=15,name0=Rex]"
         "(compaign[](saves_data[laps=3]()),custom[]())",
         2},
    };
    fadetest::StandIn menu;  // the main menu the lost game fades to
    ScreenManager::Instance()->Register(ScreenName::kStart, &menu);
    for (const Case& c : cases) {
        // The fade is switched off every round so the later active check reflects only this
        // answer.
        BlackoutScreen::Instance()->active = false;
        // The file and the in-memory profiles are restored every round, because the previous
        // answer rewrote them.
        WriteProfiles(kLostAndWon);
        GlobalData* data = GlobalData::Instance();
        data->LoadProfiles();
        data->gameType = c.gameType;
        data->curLevel = c.level;
        // A queued command must be cleared by the answer: the set count is 0 afterwards.
        ComandManager::Instance()->AddComand("next_player", 1.0f);
        GameWorld world;
        world.curLevel = c.level;
        // The world's own document is filled so the test can see that the answer empties it.
        world.document.Parse(kLostAndWon);
        world.OnMessageResult(ScreenName::kGameOver, "no");
        EXPECT_EQ(DumpProfiles(), std::string("profiles[curProfileId=0,version=1](profile[name=Ann](") + c.level0 +
                                      "," + c.level1 + "))")
            << "game type " << c.gameType << ", level " << c.level;
        EXPECT_EQ(ComandManager::Instance()->GetSetCount(), 0);
        EXPECT_FALSE(world.document.GetRoot().IsValid());
        // ... and the player is taken back to the main menu.
        const BlackoutScreen* fade = BlackoutScreen::Instance();
        EXPECT_TRUE(fade->active);
        // The fade goes from this world to the registered menu and takes 0.4 seconds.
        EXPECT_EQ(fade->from, static_cast<BlackoutInterface*>(&world));
        EXPECT_EQ(fade->to, static_cast<BlackoutInterface*>(&menu));
        EXPECT_FLOAT_EQ(fade->duration, 0.4f);
        // The in-memory record follows the file: the lost level 0 ends at state 0, while a won
        // level keeps state 2 and its stars.
        const ProfileLevel* record = data->GetCurrentProfile()->GetLevel(c.level);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->state, c.memoryState);
        if (c.memoryState == 2) {
            EXPECT_EQ(record->stars, "15");
        }
    }
    ScreenManager::Instance()->Unregister(ScreenName::kStart);
}

TEST_F(GameWorldTest, RestartingAfterALostGameRunsTheLoadStagesAgain) {
    WriteProfiles(kLostAndWon);
    GlobalData* data = GlobalData::Instance();
    data->LoadProfiles();
    data->gameType = GlobalData::kGameCampaign;
    GameWorld world;
    world.loading = false;
    world.loadFrameDrawn = true;
    // "yes" restarts. Loading starts again and the loading frame is marked undrawn, so the next
    // frame draws the loading screen before any stage runs.
    world.OnMessageResult(ScreenName::kGameOver, "yes");
    EXPECT_TRUE(world.loading);
    EXPECT_FALSE(world.loadFrameDrawn);
    // The reset of the restart: the mouse waits for the new game.
    EXPECT_EQ(world.GetStateFlag(GameWorld::kStateNoMouse2), 1);

    // Messages that are not the world's change nothing.
    GameWorld other;
    other.loading = false;
    // Neither of these message names is the game-over screen, so loading must stay false.
    other.OnMessageResult("Congratulation", "yes");
    other.OnMessageResult("SomethingElse", "no");
    EXPECT_FALSE(other.loading);
}

}  // namespace
