// From the editor to the game: a stop and a waypoint are added to the first
// city and linked into its route, the map is saved, and the game loads the
// saved map and a piece moves over the new stop.
#include <gtest/gtest.h>

#include "board/Competitor.h"
#include "board/Counter.h"
#include "board/LevelList.h"
#include "editor/EditorFixture.h"
#include "world/EnterCityUtil.h"
#include "world/GameWorld.h"

namespace editortest {
namespace {

using EditorRoundTrip = EditorFixture;

// A screen point over empty map: no stop and no waypoint under it.
engPoint FreePoint(Editor& editor, int fromX, int fromY) {
    for (int y = fromY; y < 740; y += 23)
        for (int x = fromX; x < 1000; x += 29)
            if (editor.StopAt(x, y) == -1 && editor.WaypointAt(x, y) == -1) {
                // Far enough from every stop that a stop placed here hits nothing else.
                bool clear = true;
                for (int dy = -60; dy <= 60 && clear; dy += 10)
                    for (int dx = -60; dx <= 60 && clear; dx += 10)
                        clear = editor.StopAt(x + dx, y + dy) == -1 && editor.WaypointAt(x + dx, y + dy) == -1;
                if (clear) return {x, y};
            }
    return {-1, -1};
}

TEST_F(EditorRoundTrip, AStopAndAWaypointAddedInTheEditorArePlayedInTheGame) {
    Editor& editor = OpenEditor();
    Level* level = editor.level;
    ASSERT_TRUE(level->CheckRoute());
    const size_t stopCount = level->stops.size(), waypointCount = level->waypoints.size();
    Stop* from = level->stops[0];
    const std::wstring fromName = from->GetName();
    const int oldNext = from->nextWaypoint;
    const bool oldNextIsStop = from->nextIsStop;

    // A stop on empty map, named in its dialog.
    Key(editor, Editor::KEY_F3);
    const engPoint stopAt = FreePoint(editor, 60, 120);
    ASSERT_GE(stopAt.x, 0);
    Click(editor, stopAt.x, stopAt.y);
    ASSERT_EQ(level->stops.size(), stopCount + 1);
    Send(editor.stopDialog, Event("name_inp", engVariant(L"Editor Row"), REQUEST_VALUE));
    ClickButton(editor.stopDialog, "ok_but");
    Stop* added = level->stops.back();
    EXPECT_EQ(added->GetName(), L"Editor Row");

    // A waypoint beside it.
    Key(editor, 'W');
    const engPoint waypointAt = FreePoint(editor, stopAt.x + 100, stopAt.y);
    ASSERT_GE(waypointAt.x, 0);
    Click(editor, waypointAt.x, waypointAt.y);
    ASSERT_EQ(level->waypoints.size(), waypointCount + 1);
    const int waypoint = static_cast<int>(waypointCount);

    // The route: stop 0 -> waypoint -> new stop -> where stop 0 led before.
    Key(editor, 'L');
    const engPoint fromAt = StopPoint(from);
    ASSERT_EQ(editor.WaypointAt(fromAt.x, fromAt.y), -1);
    const engPoint addedAt = StopPoint(added);
    const engPoint waypointPoint = Screen(level->waypoints[waypoint]->x, level->waypoints[waypoint]->y);
    engPoint oldNextAt = oldNextIsStop ? StopPoint(level->stops[oldNext])
                                       : Screen(level->waypoints[oldNext]->x, level->waypoints[oldNext]->y);
    auto link = [&](engPoint a, engPoint b) {
        Click(editor, a.x, a.y);
        Click(editor, b.x, b.y);
    };
    link(fromAt, waypointPoint);
    link(waypointPoint, addedAt);
    link(addedAt, oldNextAt);
    EXPECT_EQ(from->nextWaypoint, waypoint);
    EXPECT_FALSE(from->nextIsStop);
    EXPECT_EQ(level->waypoints[waypoint]->nextIndex, static_cast<int>(stopCount));
    EXPECT_TRUE(level->waypoints[waypoint]->nextIsStop);
    EXPECT_EQ(added->nextWaypoint, oldNext);
    EXPECT_EQ(added->nextIsStop, oldNextIsStop);
    ASSERT_TRUE(level->CheckRoute());

    Key(editor, Editor::KEY_F5);
    ASSERT_FALSE(editor.modified) << editor.GetMessage();
    Editor::DestroyInstance();
    ScreenManager::Instance()->HideAll();

    // The game enters the first city from the saved file.
    WriteProfiles(
        "<profiles curProfileId='0' version='1'><profile name='Ann' color='0' face='0' isEmpty='0'>"
        "<level0 state='0'><compaign/><custom/></level0></profile></profiles>");
    citytest::PrepareNewCampaign(0);
    GlobalData* data = GlobalData::Instance();
    {
        GameWorld world;
        world.curLevel = 0;
        citytest::EnterAndLoad(world, 30);
        ASSERT_FALSE(world.loading);
        Level* played = world.level;
        ASSERT_EQ(played->stops.size(), stopCount + 1);
        EXPECT_TRUE(played->CheckRoute());
        int fromIndex = -1, addedIndex = -1;
        for (Stop* stop : played->stops) {
            if (stop->GetName() == fromName) fromIndex = stop->stationIndex;
            if (stop->GetName() == L"Editor Row") addedIndex = stop->stationIndex;
        }
        ASSERT_GE(fromIndex, 0);
        ASSERT_GE(addedIndex, 0);
        ASSERT_EQ(world.StopAhead(fromIndex, 1), played->stops[static_cast<size_t>(addedIndex)]);

        // A rival's turn: one step from stop 0's place ends on the new stop.
        ASSERT_GE(world.players.size(), 2u);
        Counter* rival = world.players[1];
        world.curPlayer = 1;
        rival->PlaceAtStop(fromIndex);
        rival->MoveSteps(1);
        int frames = 0;
        for (; frames < 900 && (rival->flInMoving || rival->stationId != addedIndex); ++frames)
            world.OnUpdate(1.0f / 30.0f);
        EXPECT_EQ(rival->stationId, addedIndex) << "after " << frames << " frames";
        EXPECT_FALSE(rival->flInMoving);
        // The rival's deals at the stop show one after another; let them end.
        if (auto* computer = dynamic_cast<Competitor*>(rival))
            for (int i = 0; i < 900 && !computer->effects.empty(); ++i) world.OnUpdate(1.0f / 30.0f);
        ComandManager::Instance()->Clear();
    }
    data->gameType = GlobalData::kGameNone;
    data->newGame = false;
}

}  // namespace
}  // namespace editortest
