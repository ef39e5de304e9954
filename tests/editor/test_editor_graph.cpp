// Waypoints, links, deleting stops, the camera tour and the stop dialog.
#include <gtest/gtest.h>

#include "board/BoardImage.h"
#include "editor/EditorFixture.h"

namespace editortest {
namespace {

// Replaces the loaded graph with a small known one, so that every index and link in a test is
// fixed by the test itself.
class EditorGraph : public EditorFixture {
protected:
    // The editor over a graph of our own: `stops` stops 200 units apart in a
    // row at y 600 and `waypoints` waypoints 60 apart at y 300, nothing linked.
    Editor& OpenOver(int stops, int waypoints) {
        Editor& editor = OpenEditor();
        Level* level = editor.level;
        // Each stop's picture is freed before the stop itself, and startStop is cleared because it
        // could point at a freed stop.
        for (Stop* stop : level->stops) {
            FreeBoardImage(stop->picture);
            delete stop;
        }
        level->stops.clear();
        level->startStop = nullptr;
        for (WayPointMarker* marker : level->waypoints) delete marker;
        level->waypoints.clear();
        // Stop i sits at x = 200 * i + 100, y 600, so stop 2 is at 500,600; none of them is linked
        // yet.
        for (int i = 0; i < stops; ++i) level->stops.push_back(Stop::Create(STOP_TRADE, L"S" + std::to_wstring(i), i, 0, 200 * i + 100, 600));
        // Waypoint i sits at x = 60 * i + 100, y 300 with number i, so waypoint 3 is at 280,300.
        for (int i = 0; i < waypoints; ++i) level->waypoints.push_back(new WayPointMarker(engPoint{60 * i + 100, 300}, i));
        editor.camera.CenterOn(512, 384);
        return editor;
    }
    // Gives the screen point over waypoint i through the same Screen conversion that the mouse
    // presses use.
    static engPoint WaypointPoint(const Editor& editor, int i) {
        return Screen(editor.level->waypoints[i]->x, editor.level->waypoints[i]->y);
    }
    // Sets a link directly instead of through link mode; nextIsStop chooses whether next indexes
    // the stops or the waypoints, and -1 means no link.
    static void LinkWaypoint(Editor& editor, int i, int next, bool nextIsStop) {
        editor.level->waypoints[i]->nextIndex = next;
        editor.level->waypoints[i]->nextIsStop = nextIsStop;
    }
    static void LinkStop(Editor& editor, int i, int next, bool nextIsStop) {
        editor.level->stops[i]->nextWaypoint = next;
        editor.level->stops[i]->nextIsStop = nextIsStop;
    }
};

TEST_F(EditorGraph, PointModePlacesDragsAndDeletesWaypoints) {
    Editor& editor = OpenOver(1, 0);
    // 'W' enters the link regime in point mode, where a left press on empty map places a waypoint.
    Key(editor, 'W');
    ASSERT_TRUE(editor.linkRegime && editor.pointMode);
    Click(editor, 300, 200);
    ASSERT_EQ(editor.level->waypoints.size(), 1u);
    // The waypoint lands at the screen x minus the camera shift rounded to an integer, and it
    // starts out unlinked.
    EXPECT_EQ(editor.level->waypoints[0]->x, 300 - NearestInt(g_cameraShift.x));
    EXPECT_EQ(editor.level->waypoints[0]->nextIndex, -1);
    EXPECT_TRUE(editor.modified);

    DrawFrame(editor);
    // A press 2 units right of and 1 below the waypoint still picks it, and the drag keeps that
    // offset: going from 302,201 to 312,221 moves the waypoint from screen 300,200 to 310,220.
    editor.OnMouse(MOUSE_PRESS_1, 302, 201);
    EXPECT_EQ(editor.draggedWaypoint, 0);
    editor.OnMouse(MOUSE_DRAG, 312, 221);
    editor.OnMouse(MOUSE_RELEASE_1, 312, 221);
    EXPECT_EQ(editor.level->waypoints[0]->x, 310 - NearestInt(g_cameraShift.x));
    EXPECT_EQ(editor.level->waypoints[0]->y, 220 - NearestInt(g_cameraShift.y));
    EXPECT_EQ(editor.draggedWaypoint, -1);
    EXPECT_EQ(editor.level->waypoints.size(), 1u);
}

TEST_F(EditorGraph, DeletingWaypointTwoOfFiveRenumbersTheRestAndTheirLinks) {
    Editor& editor = OpenOver(3, 5);
    // Links before the delete: waypoints 0->4, 1->2, 3->stop 2 and 4->0; stops 0->4, 1->2 and
    // 2->stop 2.
    LinkWaypoint(editor, 0, 4, false);
    LinkWaypoint(editor, 1, 2, false);
    LinkWaypoint(editor, 3, 2, true);  // to stop 2
    LinkWaypoint(editor, 4, 0, false);
    LinkStop(editor, 0, 4, false);
    LinkStop(editor, 1, 2, false);
    LinkStop(editor, 2, 2, true);
    Key(editor, 'W');
    // Dragging waypoint 3 while waypoint 2 goes: the drag stays on the same waypoint.
    const engPoint three = WaypointPoint(editor, 3);
    editor.OnMouse(MOUSE_PRESS_1, three.x, three.y);
    ASSERT_EQ(editor.draggedWaypoint, 3);
    const engPoint two = WaypointPoint(editor, 2);
    // In point mode this right press deletes waypoint 2 while waypoint 3 is being dragged.
    editor.OnMouse(MOUSE_PRESS_2, two.x, two.y);

    const std::vector<WayPointMarker*>& markers = editor.level->waypoints;
    ASSERT_EQ(markers.size(), 4u);
    // Waypoints above 2 move down one place and take their new index as number; links into
    // waypoints above 2 drop by one, links into 2 become -1, and links into stops keep their
    // value.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(markers[i]->number, i);
    EXPECT_EQ(markers[0]->nextIndex, 3) << "linked to old 4, now 3";
    EXPECT_EQ(markers[1]->nextIndex, -1) << "linked to the deleted one";
    EXPECT_EQ(markers[2]->nextIndex, 2) << "a link into stop 2 stays";
    EXPECT_TRUE(markers[2]->nextIsStop);
    EXPECT_EQ(markers[3]->nextIndex, 0);
    EXPECT_EQ(editor.level->stops[0]->nextWaypoint, 3);
    EXPECT_EQ(editor.level->stops[1]->nextWaypoint, -1);
    EXPECT_EQ(editor.level->stops[2]->nextWaypoint, 2);
    EXPECT_TRUE(editor.level->stops[2]->nextIsStop);
    // The drag follows the former waypoint 3 to its new index 2.
    EXPECT_EQ(editor.draggedWaypoint, 2);

    // Deleting the waypoint being dragged ends the drag.
    const engPoint dragged = WaypointPoint(editor, 2);
    editor.OnMouse(MOUSE_PRESS_2, dragged.x, dragged.y);
    EXPECT_EQ(editor.draggedWaypoint, -1);
    // With the drag ended this move changes nothing, and three waypoints remain.
    editor.OnMouse(MOUSE_DRAG, dragged.x + 5, dragged.y + 5);
    EXPECT_EQ(markers.size(), 3u);
}

TEST_F(EditorGraph, LinkModeLinksAndUnlinksPairsOfElements) {
    Editor& editor = OpenOver(2, 3);
    Key(editor, 'W');
    // 'L' switches from point mode to link mode.
    Key(editor, 'L');
    ASSERT_TRUE(editor.linkMode);
    ASSERT_FALSE(editor.pointMode);
    const engPoint stop0 = StopPoint(editor.level->stops[0]);
    const engPoint wp1 = WaypointPoint(editor, 1);
    const engPoint wp2 = WaypointPoint(editor, 2);

    // A stop linked to a waypoint.
    editor.OnMouse(MOUSE_PRESS_1, stop0.x, stop0.y);
    EXPECT_TRUE(editor.rubberBand);
    const engPoint anchor = RoundPoint(editor.level->stops[0]->GetAnchorPoint());
    EXPECT_EQ(editor.bandStartX, anchor.x);
    EXPECT_EQ(editor.bandStartY, anchor.y);
    editor.OnMouse(MOUSE_PRESS_1, wp1.x, wp1.y);
    EXPECT_EQ(editor.level->stops[0]->nextWaypoint, 1);
    EXPECT_FALSE(editor.level->stops[0]->nextIsStop);
    EXPECT_FALSE(editor.rubberBand);

    // Waypoint 2 to stop 1; a press on empty map cancels a pending link.
    editor.OnMouse(MOUSE_PRESS_1, wp2.x, wp2.y);
    // The press at 1000,20 hits neither a stop nor a waypoint, so the pending link from waypoint 2
    // is dropped.
    editor.OnMouse(MOUSE_PRESS_1, 1000, 20);
    EXPECT_EQ(editor.linkSource, -1);
    EXPECT_FALSE(editor.rubberBand);
    editor.OnMouse(MOUSE_PRESS_1, wp2.x, wp2.y);
    const engPoint stop1 = StopPoint(editor.level->stops[1]);
    editor.OnMouse(MOUSE_PRESS_1, stop1.x, stop1.y);
    EXPECT_EQ(editor.level->waypoints[2]->nextIndex, 1);
    EXPECT_TRUE(editor.level->waypoints[2]->nextIsStop);

    // Unlinking: the second press on the first element removes nothing.
    editor.OnMouse(MOUSE_PRESS_2, stop0.x, stop0.y);
    editor.OnMouse(MOUSE_PRESS_2, stop0.x, stop0.y);
    EXPECT_EQ(editor.level->stops[0]->nextWaypoint, 1);
    editor.OnMouse(MOUSE_PRESS_2, stop0.x, stop0.y);
    editor.OnMouse(MOUSE_PRESS_2, wp1.x, wp1.y);
    EXPECT_EQ(editor.level->stops[0]->nextWaypoint, -1);
    EXPECT_EQ(editor.unlinkSource, -1);
    editor.OnMouse(MOUSE_PRESS_2, wp2.x, wp2.y);
    editor.OnMouse(MOUSE_PRESS_2, stop1.x, stop1.y);
    EXPECT_EQ(editor.level->waypoints[2]->nextIndex, -1);
}

TEST_F(EditorGraph, DeletingStopZeroFixesEveryLinkAndFreesTheStop) {
    Editor& editor = OpenOver(4, 2);
    // Links before the delete: stops 0->stop 1, 1->stop 2, 2->stop 0 and 3->waypoint 1; waypoints
    // 0->stop 3 and 1->stop 0.
    LinkStop(editor, 0, 1, true);
    LinkStop(editor, 1, 2, true);
    LinkStop(editor, 2, 0, true);
    LinkStop(editor, 3, 1, false);
    LinkWaypoint(editor, 0, 3, true);
    LinkWaypoint(editor, 1, 0, true);
    // F3 enters the stop regime, and after the delete key the left press on stop 0 removes it.
    Key(editor, Editor::KEY_F3);
    Key(editor, Editor::KEY_DELETE);
    const engPoint stop0 = StopPoint(editor.level->stops[0]);
    editor.OnMouse(MOUSE_PRESS_1, stop0.x, stop0.y);

    const std::vector<Stop*>& stops = editor.level->stops;
    ASSERT_EQ(stops.size(), 3u);
    // The three remaining stops take station indices 0 to 2. Old 1->2 becomes 0->1, the link into
    // the deleted stop becomes -1, and waypoint 0's link to old stop 3 becomes 2.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stops[i]->stationIndex, i);
    EXPECT_EQ(stops[0]->nextWaypoint, 1) << "old 1 -> 2 is now 0 -> 1";
    EXPECT_EQ(stops[1]->nextWaypoint, -1) << "led to the deleted stop";
    EXPECT_EQ(stops[2]->nextWaypoint, 1) << "a link into waypoint 1 keeps its value";
    EXPECT_FALSE(stops[2]->nextIsStop);
    EXPECT_EQ(editor.level->waypoints[0]->nextIndex, 2);
    EXPECT_EQ(editor.level->waypoints[1]->nextIndex, -1);
    EXPECT_TRUE(editor.modified);
}

TEST_F(EditorGraph, ANewStopOpensTheStopDialogAndCancelTakesItAwayAgain) {
    Editor& editor = OpenOver(1, 0);
    Key(editor, Editor::KEY_F3);
    // In the stop regime a left press on empty map makes a trade stop named "empty name" at that
    // map point and opens the dialog for it as a new stop.
    Click(editor, 600, 150);
    ASSERT_EQ(editor.level->stops.size(), 2u);
    Stop* made = editor.level->stops[1];
    EXPECT_EQ(made->GetName(), L"empty name");
    EXPECT_EQ(made->kind, STOP_TRADE);
    EXPECT_EQ(made->position.x, 600 - NearestInt(g_cameraShift.x));
    EXPECT_EQ(made->position.y, 150 - NearestInt(g_cameraShift.y));
    EXPECT_TRUE(editor.stopDialog.stopShown);
    EXPECT_FALSE(editor.stopDialog.existingStop);
    EXPECT_EQ(editor.stopDialog.stopName, L"empty name");

    // While the dialog is open the editor's own keys are off.
    Key(editor, Editor::KEY_F3);
    EXPECT_TRUE(editor.stopRegime);
    // Cancel on a new stop removes that stop again.
    ClickButton(editor.stopDialog, "cancel_but");
    EXPECT_FALSE(editor.stopDialog.stopShown);
    ASSERT_EQ(editor.level->stops.size(), 1u);

    // Cancel on an existing stop keeps it; OK with an emptied name keeps the name.
    const engPoint at = StopPoint(editor.level->stops[0]);
    // A right press and release on an existing stop opens the dialog for that stop.
    editor.OnMouse(MOUSE_PRESS_2, at.x, at.y);
    editor.OnMouse(MOUSE_RELEASE_2, at.x, at.y);
    ASSERT_TRUE(editor.stopDialog.stopShown);
    EXPECT_TRUE(editor.stopDialog.existingStop);
    // An empty name is not applied but the price is, so the stop keeps S0 and gets 12345.
    Send(editor.stopDialog, Event("name_inp", engVariant(L""), REQUEST_VALUE));
    Send(editor.stopDialog, Event("inp_price", engVariant("12345"), REQUEST_VALUE));
    ClickButton(editor.stopDialog, "ok_but");
    EXPECT_EQ(editor.level->stops[0]->GetName(), L"S0");
    EXPECT_EQ(editor.level->stops[0]->GetPrice(), 12345);
    EXPECT_EQ(editor.level->stops.size(), 1u);
}

TEST_F(EditorGraph, ATypeChangeKeepsNameIndexStatePositionAndLink) {
    Editor& editor = OpenOver(3, 1);
    Stop* old = editor.level->stops[1];
    // These fields are set so that a type change can be checked for what it carries over:
    // invisible, a link to waypoint 0, and a price.
    old->invisible = 1;
    LinkStop(editor, 1, 0, false);
    old->SetPrice(99000);
    const engPoint position = old->position;
    Key(editor, Editor::KEY_F3);
    const engPoint at = StopPoint(old);
    editor.OnMouse(MOUSE_PRESS_2, at.x, at.y);
    ASSERT_TRUE(editor.stopDialog.stopShown);

    // Each accepted kind puts a new Stop object at index 1, so the stop is read from the list
    // again each time; its price is that of a fresh stop, not 99000.
    for (int kind : {STOP_HOSPITAL, STOP_TRADE}) {
        SCOPED_TRACE(kind);
        Send(editor.stopDialog, Event("gr_stop_type", engVariant(std::to_string(kind)), REQUEST_VALUE));
        Stop* now = editor.level->stops[1];
        EXPECT_EQ(now->kind, kind);
        EXPECT_EQ(now->GetName(), L"S1");
        EXPECT_EQ(now->stationIndex, 1);
        EXPECT_EQ(now->invisible, 1);
        EXPECT_EQ(now->position.x, position.x);
        EXPECT_EQ(now->position.y, position.y);
        EXPECT_EQ(now->nextWaypoint, 0);
        EXPECT_FALSE(now->nextIsStop);
        EXPECT_NE(now->GetPrice(), 99000) << "a fresh stop of the kind";
    }
    Stop* same = editor.level->stops[1];
    // The test expects each of these values to leave the stop object at index 1 unchanged.
    for (const char* value : {"0", "7", "-1"}) {
        Send(editor.stopDialog, Event("gr_stop_type", engVariant(value), REQUEST_VALUE));
        EXPECT_EQ(editor.level->stops[1], same) << value;
    }
}

TEST_F(EditorGraph, PicturePathsOutsideTheResourceDirectoryAreRefused) {
    Editor& editor = OpenOver(1, 0);
    Key(editor, Editor::KEY_F3);
    const engPoint at = StopPoint(editor.level->stops[0]);
    editor.OnMouse(MOUSE_PRESS_2, at.x, at.y);
    // A picture path inside the resource directory is accepted, and OK loads it into the stop.
    Send(editor.stopDialog, Event("picture_path", engVariant(L"gfx\\City\\set1\\tree"), REQUEST_VALUE));
    ClickButton(editor.stopDialog, "ok_but");
    ASSERT_NE(editor.level->stops[0]->picture, nullptr);
    EXPECT_TRUE(editor.level->stops[0]->picture->IsLoaded());
    engImage* kept = editor.level->stops[0]->picture;

    editor.OnMouse(MOUSE_PRESS_2, at.x, at.y);
    // A relative path that climbs out of the directory is refused with a message, and OK
    // afterwards leaves the loaded picture in place.
    Send(editor.stopDialog, Event("picture_path", engVariant(L"../../outside.png"), REQUEST_VALUE));
    EXPECT_NE(editor.GetMessage().find("refused"), std::string::npos);
    ClickButton(editor.stopDialog, "ok_but");
    EXPECT_EQ(editor.level->stops[0]->picture, kept);

    // The background dialog likewise.
    Key(editor, Editor::KEY_F2);
    ASSERT_TRUE(editor.stopDialog.backgroundShown);
    const std::string background = editor.level->backgroundName;
    // An absolute path outside the directory leaves the background name unchanged.
    LayoutRequest typed = Event("path_inp", engVariant("/etc/passwd"), REQUEST_VALUE);
    editor.stopDialog.backgroundLayout->PostRequest(typed);
    Post(editor.stopDialog.backgroundLayout, "but_load");
    editor.Update(0.0f);
    EXPECT_EQ(editor.level->backgroundName, background);
    typed = Event("path_inp", engVariant("city2"), REQUEST_VALUE);
    editor.stopDialog.backgroundLayout->PostRequest(typed);
    Post(editor.stopDialog.backgroundLayout, "but_load");
    // Load and cancel are both posted before a single Update; afterwards the name is city2 and the
    // dialog is hidden.
    Post(editor.stopDialog.backgroundLayout, "but_cancel");
    editor.Update(0.0f);
    EXPECT_EQ(editor.level->backgroundName, "city2");
    EXPECT_FALSE(editor.stopDialog.backgroundShown);
}

TEST_F(EditorGraph, TheScreenWayInsertsNearSegmentsAndKeepsTwoPoints) {
    Editor& editor = OpenOver(1, 0);
    std::vector<ScreenWayPoint>& way = editor.level->cameraTour;
    // A two-point tour from 100,100 to 300,100 with a different scale at each end.
    way = {ScreenWayPoint{100, 100, 0.5f, 0.5f}, ScreenWayPoint{300, 100, 0.8f, 0.8f}};
    Key(editor, 'S');
    ASSERT_TRUE(editor.screenWayRegime);
    // Right presses on either point of a two-point way delete nothing.
    for (int i = 0; i < 2; ++i) {
        const engPoint p = Screen(static_cast<int>(way[i].x), static_cast<int>(way[i].y));
        editor.OnMouse(MOUSE_PRESS_2, p.x, p.y);
        editor.OnMouse(MOUSE_RELEASE_2, p.x, p.y);
    }
    EXPECT_EQ(way.size(), 2u);

    // 6 units off the middle inserts nothing, 5 units off inserts the foot point.
    const engPoint six = Screen(200, 106);
    Click(editor, six.x, six.y);
    EXPECT_EQ(way.size(), 2u);
    const engPoint five = Screen(200, 95);
    Click(editor, five.x, five.y);
    ASSERT_EQ(way.size(), 3u);
    EXPECT_FLOAT_EQ(way[1].x, 200.0f);
    EXPECT_FLOAT_EQ(way[1].y, 100.0f);
    EXPECT_FLOAT_EQ(way[1].scaleX, 0.5f) << "the segment's first point's scale";

    // The new point drags to the mouse's map point, and three points may lose one.
    const engPoint middle = Screen(200, 100);
    // Pressed exactly on the new point, the drag puts it at the mouse's map point: 200 + 7 and 100
    // + 40 give 207,140.
    editor.OnMouse(MOUSE_PRESS_1, middle.x, middle.y);
    EXPECT_EQ(editor.selectedScreenWayPoint, 1);
    editor.OnMouse(MOUSE_DRAG, middle.x + 7, middle.y + 40);
    editor.OnMouse(MOUSE_RELEASE_1, middle.x + 7, middle.y + 40);
    EXPECT_FLOAT_EQ(way[1].x, 207.0f);
    EXPECT_FLOAT_EQ(way[1].y, 140.0f);
    const engPoint moved = Screen(207, 140);
    // With three points, one may be removed, which leaves two.
    editor.OnMouse(MOUSE_PRESS_2, moved.x, moved.y);
    EXPECT_EQ(way.size(), 2u);
}

}  // namespace
}  // namespace editortest
