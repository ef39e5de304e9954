// The game world over a real city: entering through the loading frames, the
// map loaded from the level list, drawn through the camera, and the board's
// route and map hooks answered from the level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/GameApp.h"
#include "app/Input.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/GameObject.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/LevelList.h"
#include "board/ProfileTestUtil.h"
#include "board/Stop.h"
#include "board/WorldLink.h"
#include "layout/AppServices.h"
#include "layout/FontManager.h"
#include "layout/Image.h"
#include "media/MySoundManager.h"
#include "media/Sound.h"
#include "world/EnterCityUtil.h"
#include "world/GameScreen.h"
#include "world/GameWorld.h"
#include "world/LoadingScreen.h"
#include "world/ScreenManager.h"

namespace {

// The app type adds nothing to engGameApp; an instance is created for each test, and the debug key
// test switches its debug mode.
struct App : engGameApp {};

class GameWorldLevel : public boardtest::UserDirFixture {
protected:
    // App services are installed before the app is created and fonts loaded, then a new custom
    // game of level 0 is started with all triggers reset.
    void SetUp() override {
        UserDirFixture::SetUp();
        engInstallAppServices();
        app = new App();
        MySoundManager::ResetInstance();
        engFontManager::Instance()->Load();
        GlobalData* data = GlobalData::Instance();
        data->ResetTriggers();
        data->gameType = GlobalData::kGameCustom;
        data->curLevel = 0;
        data->newGame = true;
    }
    // Screens and commands are emptied and the game state cleared before the app is deleted, then
    // both sound singletons are reset and default services installed again.
    void TearDown() override {
        ScreenManager::Instance()->HideAll();
        ComandManager::Instance()->Clear();
        GlobalData::Instance()->gameType = GlobalData::kGameNone;
        GlobalData::Instance()->newGame = false;
        delete app;
        MySoundManager::ResetInstance();
        engSoundCache::ResetInstance();
        engSetAppServices(engAppServices());
        UserDirFixture::TearDown();
    }

    // Returns the frame count from citytest::EnterAndLoad; the tests take a count above 0 as a
    // finished load.
    static int EnterAndLoad(GameWorld& world, int maxFrames = 20) { return citytest::EnterAndLoad(world, maxFrames); }

    App* app = nullptr;
};

// Sum of the red, green and blue values over a grid of points: 0 for a black frame.
int Brightness(const engine::test::Frame& frame) {
    // The grid starts at 8 and steps 64 over 1024 by 768: 16 columns by 12 rows, 192 points in
    // all.
    int sum = 0;
    for (int y = 8; y < 768; y += 64)
        for (int x = 8; x < 1024; x += 64) {
            const EngineColor c = frame.At(x, y);
            sum += c.r + c.g + c.b;
        }
    return sum;
}

TEST_F(GameWorldLevel, EnteringLoadsTheCurrentLevelBehindTheLoadingScreenAndDrawsTheMap) {
    GameWorld world;
    world.curLevel = 0;
    // The no-mouse flag is set before entering so the test can see loading clear it.
    world.SetStateFlag(1, GameWorld::kStateNoMouse1);
    const int frames = EnterAndLoad(world);
    ASSERT_GT(frames, 2) << "the stages run one per frame after the first loading frame";
    EXPECT_FALSE(world.notReady);
    EXPECT_FALSE(GlobalData::Instance()->newGame);
    EXPECT_EQ(world.GetStateFlag(GameWorld::kStateNoMouse1), 0) << "loading ends with the mouse free";
    EXPECT_FLOAT_EQ(static_cast<LoadingScreen*>(world.loadingScreen)->GetProgress(), 1.0f);

    Level* level = world.level;
    ASSERT_NE(level->background, nullptr);
    // Current level 0 is the map file levels/level1.xml, and the level must have at least seven
    // stops.
    EXPECT_EQ(level->mapPath, "levels/level1.xml");
    ASSERT_GE(level->stops.size(), 7u);
    EXPECT_EQ(level->GetStartStopName(), level->info.startStopName);
    EXPECT_EQ(world.levelStartMoney, level->info.startMoney);

    // The camera stands over the map, inside it, at the first tour point's zoom.
    const engPoint size = level->background->GetSize();
    // The map size comes from the background image and both the world and the camera report it;
    // g_cameraScale follows the camera's scale, which stays at or above its minimum.
    EXPECT_EQ(world.MapSize().x, static_cast<float>(size.x));
    EXPECT_EQ(world.camera->GetMapSize().y, static_cast<float>(size.y));
    EXPECT_EQ(g_cameraScale.x, world.camera->GetScale().x);
    EXPECT_GE(world.camera->GetScale().x, world.camera->GetMinScale().x);

    // Every trading stop has five different goods.
    for (Stop* stop : level->stops) {
        auto* trade = dynamic_cast<TradeStop*>(stop);
        if (!trade || !trade->hasGoods) continue;
        // Each offer slot holds a goods id of 0 or more, and no two slots of one stop share an id.
        for (int a = 0; a < TradeStop::OFFER_SLOTS; ++a) {
            EXPECT_GE(trade->offers[a].goodsId, 0) << engine::WideToUtf8(stop->GetName());
            for (int b = a + 1; b < TradeStop::OFFER_SLOTS; ++b)
                EXPECT_NE(trade->offers[a].goodsId, trade->offers[b].goodsId);
        }
    }

    // One update runs before drawing; a sampled brightness above 0 means the frame is not all
    // black.
    world.Update(1.0f / 30.0f);
    const engine::test::Frame frame = Render([&] { world.Draw(); });
    EXPECT_GT(Brightness(frame), 0) << "the map is drawn, not the black loading screen";
    // When VELMORA_WORLD_SHOT is set, the rendered frame is saved as a PNG at the path it names.
    if (const char* out = std::getenv("VELMORA_WORLD_SHOT")) frame.SavePng(out);
}

TEST_F(GameWorldLevel, TheBoardFollowsTheLevelsRouteThroughTheWorld) {
    GameWorld world;
    ASSERT_GT(EnterAndLoad(world), 0);
    Level* level = world.level;
    WorldLink* link = GetWorldLink();
    // The board's world link is the world itself; GetStop answers null for -1 and for count, one
    // past the last stop.
    ASSERT_EQ(link, &world);
    const int count = link->GetStopCount();
    ASSERT_EQ(count, static_cast<int>(level->stops.size()));
    EXPECT_EQ(link->GetStop(0), level->stops[0]);
    EXPECT_EQ(link->GetStop(count), nullptr);
    EXPECT_EQ(link->GetStop(-1), nullptr);

    // One lap of the ring visits every stop once and comes back.
    int index = 0;
    std::vector<int> seen(static_cast<size_t>(count), 0);
    // Each step follows NextStopAfter, which must agree with StopAhead by one; after count steps
    // the lap is back at stop 0 with every stop seen once, and StopAhead by count also wraps to
    // stop 0.
    for (int step = 0; step < count; ++step) {
        Stop* next = link->NextStopAfter(index);
        ASSERT_NE(next, nullptr) << "after stop " << index;
        EXPECT_EQ(next, link->StopAhead(index, 1));
        index = next->stationIndex;
        ++seen[static_cast<size_t>(index)];
    }
    EXPECT_EQ(index, 0);
    for (int s : seen) EXPECT_EQ(s, 1);
    EXPECT_EQ(link->StopAhead(0, count), level->stops[0]);

    // Waypoints as the level holds them; an unknown one is refused.
    ASSERT_FALSE(level->waypoints.empty());
    engPointF at{};
    bool nextIsStop = false;
    int next = -2;
    // Waypoint 0 reports its x and next index as the level stores them; an index equal to the
    // waypoint count is refused.
    ASSERT_TRUE(link->GetWaypoint(0, &at, &nextIsStop, &next));
    EXPECT_EQ(at.x, static_cast<float>(level->waypoints[0]->x));
    EXPECT_EQ(next, level->waypoints[0]->nextIndex);
    EXPECT_FALSE(link->GetWaypoint(static_cast<int>(level->waypoints.size()), &at, &nextIsStop, &next));
}

TEST_F(GameWorldLevel, DraggingMovesTheCameraByThePointerOverTheScaleAndTheWheelZoomsIn) {
    GameWorld world;
    ASSERT_GT(EnterAndLoad(world), 0);
    GameScreen* camera = world.camera;
    world.touring = false;
    camera->ApplyScale(0.8f, 0.8f);
    camera->CenterOn(camera->GetMapSize().x / 2, camera->GetMapSize().y / 2);
    const engPointF before = camera->GetCenter();
    GlobalData::Instance()->triggers[0] = 0;

    // The pointer moves by -40 and -20, so at scale 0.8 the centre moves by +50 and +25: the other
    // way from the pointer, scaled by 1/0.8.
    world.OnMouse(MOUSE_PRESS_1, 500, 400);
    world.OnMouse(MOUSE_DRAG, 460, 380);
    world.OnMouse(MOUSE_RELEASE_1, 460, 380);
    EXPECT_FLOAT_EQ(camera->GetCenter().x, before.x + 40 / 0.8f);
    EXPECT_FLOAT_EQ(camera->GetCenter().y, before.y + 20 / 0.8f);
    EXPECT_FALSE(world.dragging);

    // The camera lock of the opening flight keeps the view where it is.
    GlobalData::Instance()->triggers[0] = 1;
    const engPointF locked = camera->GetCenter();
    world.OnMouse(MOUSE_PRESS_1, 500, 400);
    world.OnMouse(MOUSE_DRAG, 400, 300);
    world.OnMouse(MOUSE_WHEEL, 1, 0);
    EXPECT_EQ(camera->GetCenter().x, locked.x);
    EXPECT_FALSE(camera->IsZooming());
    world.OnMouse(MOUSE_RELEASE_1, 400, 300);

    // One wheel step in: 9/70 more scale, reached in 0.2 s.
    GlobalData::Instance()->triggers[0] = 0;
    // The wheel step raises 0.8 by 9/70 to 65/70, about 0.9286; ten updates of 0.05 s give 0.5 s,
    // well past the 0.2 s the zoom takes.
    world.OnMouse(MOUSE_MOVE, 512, 384);
    world.OnMouse(MOUSE_WHEEL, 1, 0);
    EXPECT_TRUE(camera->IsZooming());
    for (int i = 0; i < 10; ++i) camera->Update(0.05f);
    EXPECT_NEAR(camera->GetScale().y, (0.8f * 70 + 9) / 70, 1e-4);
}

TEST_F(GameWorldLevel, ZoomStopsAtFullScaleAndAWheelZoomMovesTheCentreAtMost200Units) {
    GameWorld world;
    ASSERT_GT(EnterAndLoad(world), 0);
    GameScreen* camera = world.camera;
    world.touring = false;
    GlobalData::Instance()->triggers[0] = 0;
    const engPointF map = camera->GetMapSize();

    // At scale 1 a zoom-in step starts neither a zoom nor a flight.
    camera->ApplyScale(1.0f, 1.0f);
    camera->CenterOn(map.x / 2, map.y / 2);
    world.Zoom(1, false);
    EXPECT_FALSE(camera->IsZooming()) << "already at scale 1: the first step has nothing to do";
    EXPECT_FALSE(camera->IsFlying());

    // Zoomed out, a wheel step at the far corner: the point is 200 units away at most.
    const float s = camera->GetMinScale().y;
    camera->ApplyScale(s, s);
    camera->CenterOn(map.x / 2, map.y / 2);
    const engPointF centre = camera->GetCenter();
    world.OnMouse(MOUSE_MOVE, 1020, 760);
    world.OnMouse(MOUSE_WHEEL, 1, 0);
    ASSERT_TRUE(camera->IsFlying());
    for (int i = 0; i < 10; ++i) camera->Update(0.05f);
    const float dx = camera->GetCenter().x - centre.x;
    const float dy = camera->GetCenter().y - centre.y;
    EXPECT_LE(std::sqrt(dx * dx + dy * dy), 200.5f);
    EXPECT_GT(std::sqrt(dx * dx + dy * dy), 0.0f);
}

TEST_F(GameWorldLevel, DeveloperKeysAndDrawSwitchesNeedTheirModes) {
    GameWorld world;
    ASSERT_GT(EnterAndLoad(world), 0);
    Level* level = world.level;
    engInput* input = engInput::Instance();
    input->modifiers[0] = KEYFLAG_SHIFT;

    // Shift+E toggles draw switch 2 only in debug mode: outside it the switch stays on, in debug
    // two presses turn it off and on again, and without Shift it stays on.
    app->SetDebug(false);
    world.OnKey('E', true);
    EXPECT_TRUE(level->drawSwitches[2]);
    app->SetDebug(true);
    world.OnKey('E', true);
    EXPECT_FALSE(level->drawSwitches[2]);
    world.OnKey('E', true);
    EXPECT_TRUE(level->drawSwitches[2]);
    input->modifiers[0] = 0;
    world.OnKey('E', true);
    EXPECT_TRUE(level->drawSwitches[2]) << "without Shift the letter is no switch";
    // Debug mode is turned off again before the test ends.
    app->SetDebug(false);
}

TEST_F(GameWorldLevel, AScriptedHumanBuysTheFirstCityToTheWinningShareAndTheProfileKeepsTheWin) {
    WriteProfiles(
        "<profiles curProfileId='0' version='1'><profile name='Ann' color='0' face='0' isEmpty='0'>"
        "<level0 state='0'><compaign/><custom/></level0><level1 state='0'><compaign/><custom/></level1>"
        "</profile></profiles>");
    // The profile written above starts with level 0 at state 0; the test ends by checking it
    // became 2.
    citytest::PrepareNewCampaign(0);
    GlobalData* data = GlobalData::Instance();

    GameWorld world;
    world.curLevel = 0;
    ASSERT_GT(EnterAndLoad(world), 0);
    ASSERT_GE(world.players.size(), 2u);
    Counter* ann = world.players[0];
    ASSERT_EQ(ann->owner, Counter::OWNER_HUMAN);
    // With 100000000 money every purchase can be paid; stops that cannot be bought or already have
    // an owner are skipped, and the loop ends as soon as a winner is set.
    ann->money = 100000000;
    for (Stop* stop : world.level->stops) {
        if (world.winner) break;
        if (!stop->IsBuyable() || stop->GetOwner()) continue;
        ASSERT_TRUE(ann->BuyStop(stop)) << engine::WideToUtf8(stop->GetName());
        // OnStopBought after each purchase is what lets the world see the share grow and declare
        // the winner.
        world.OnStopBought(ann, stop);
    }
    ASSERT_EQ(world.winner, ann);
    // The share is the value owned over the total of all stops and must be at least the level's
    // winPercent.
    const double share = ann->GetOwnershipsValue() / world.TotalStopsValue();
    EXPECT_GE(share, world.level->winPercent);

    // The won level is written into the profile with state 2, stars 15 from money above 1000000,
    // and the competitor names.
    const std::string profile = DumpProfileAt(0);
    EXPECT_NE(profile.find("level0[state=2,"), std::string::npos) << profile;
    EXPECT_NE(profile.find("stars=15"), std::string::npos) << profile;
    EXPECT_NE(profile.find("name0="), std::string::npos) << profile;
    EXPECT_EQ(data->GetCurrentProfile()->GetLevel(0)->state, 2);
}

}  // namespace
