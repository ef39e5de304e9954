// The waypoint graph (points and links between waypoints and stops), deleting
// stops with their links, and the camera tour ("screen way").
#include "app/Input.h"
#include "app/Types.h"
#include "board/BoardImage.h"
#include "board/Level.h"
#include "board/Stop.h"
#include "editor/Editor.h"
#include "layout/Image.h"
#include "layout/Layout.h"
#include "world/ScreenManager.h"

namespace {

// A waypoint or a stop of the graph.
struct Element {
    int index = -1;
    bool isStop = false;
};

}  // namespace

// Returns the first waypoint in list order whose hit test takes the point, so where markers
// overlap the lower index wins; -1 when none does.
int Editor::WaypointAt(int x, int y) const {
    for (size_t i = 0; i < level->waypoints.size(); ++i)
        if (level->waypoints[i]->HitTest(x, y)) return static_cast<int>(i);
    return -1;
}

// Works like WaypointAt over the stops: the first hit in list order wins, and -1 means no stop.
int Editor::StopAt(int x, int y) const {
    for (size_t i = 0; i < level->stops.size(); ++i)
        if (level->stops[i]->HitTest(x, y)) return static_cast<int>(i);
    return -1;
}

// Point mode (add, drag or delete waypoints) and link mode (set or clear links) can both act on
// the same mouse event; the point edits run first.
void Editor::EditWaypoints(int code, int x, int y) {
    if (!linkRegime) return;
    std::vector<WayPointMarker*>& markers = level->waypoints;

    if (pointMode) {
        if (code == MOUSE_PRESS_1) {
            const int hit = WaypointAt(x, y);
            if (hit != -1) {
                draggedWaypoint = hit;
                lastDragX = x;
                lastDragY = y;
            } else {
                // New waypoints are stored in map coordinates: the click minus the rounded camera
                // shift. A click at (300,200) with shift (-100.4, 50.6) gives (300+100, 200-51) =
                // (400,149).
                const engPoint at{x - NearestInt(g_cameraShift.x), y - NearestInt(g_cameraShift.y)};
                // The number given is the current count, so it equals the waypoint's index in the
                // list.
                markers.push_back(new WayPointMarker(at, static_cast<int>(markers.size())));
                modified = true;
            }
        } else if (code == MOUSE_RELEASE_1) {
            draggedWaypoint = -1;
        } else if (code == MOUSE_DRAG && draggedWaypoint >= 0 && draggedWaypoint < static_cast<int>(markers.size())) {
            WayPointMarker* marker = markers[static_cast<size_t>(draggedWaypoint)];
            // The drag moves the marker by the mouse delta since the last event, so it keeps its
            // offset from the cursor instead of jumping under it.
            marker->x += x - lastDragX;
            marker->y += y - lastDragY;
            lastDragX = x;
            lastDragY = y;
            modified = true;
        } else if (code == MOUSE_PRESS_2) {
            const int d = WaypointAt(x, y);
            if (d != -1) {
                delete markers[static_cast<size_t>(d)];
                markers.erase(markers.begin() + d);
                modified = true;
                // A drag of the deleted waypoint ends; a drag of a later one follows it.
                if (draggedWaypoint == d)
                    draggedWaypoint = -1;
                else if (draggedWaypoint > d)
                    --draggedWaypoint;
                // Keeps links valid after the erase. A link into a stop is left alone; a link to
                // the deleted waypoint becomes -1; a link past it shifts down. With d = 2, a link
                // to 4 becomes 3 and a link to 2 becomes -1.
                auto renumber = [d](int& next, bool& nextIsStop) {
                    if (nextIsStop) return;
                    if (next == d) next = -1;
                    else if (next > d) --next;
                    nextIsStop = false;
                };
                for (size_t i = 0; i < markers.size(); ++i) {
                    // Numbers are rewritten so each waypoint's number again equals its index.
                    markers[i]->number = static_cast<int>(i);
                    renumber(markers[i]->nextIndex, markers[i]->nextIsStop);
                }
                for (Stop* stop : level->stops) renumber(stop->nextWaypoint, stop->nextIsStop);
            }
        }
    }

    if (!linkMode) return;
    Element element;
    // A waypoint under the cursor is taken before a stop at the same spot.
    element.index = WaypointAt(x, y);
    if (element.index == -1) {
        element.index = StopAt(x, y);
        element.isStop = element.index != -1;
    }
    // Starts the rubber-band line from the element. For a stop this is its rounded anchor point;
    // for a waypoint it is its stored position.
    auto startBand = [&](const Element& e) {
        sourceIsStop = e.isStop;
        rubberBand = true;
        if (e.isStop) {
            const engPoint anchor = RoundPoint(level->stops[static_cast<size_t>(e.index)]->GetAnchorPoint());
            bandStartX = anchor.x;
            bandStartY = anchor.y;
        } else {
            bandStartX = markers[static_cast<size_t>(e.index)]->x;
            bandStartY = markers[static_cast<size_t>(e.index)]->y;
        }
    };

    // A left press on an element picks the link source. A second left press on an element sets the
    // source's single next link to it. A press on empty space drops a pending source.
    if (code == MOUSE_PRESS_1) {
        if (element.index == -1) {
            linkSource = -1;
            rubberBand = false;
        } else if (linkSource == -1) {
            linkSource = element.index;
            unlinkSource = -1;
            startBand(element);
        } else {
            targetIsStop = element.isStop;
            if (sourceIsStop) {
                // Bounds checks keep a source index that no longer fits the list from being used;
                // the pending link is still cleared.
                if (linkSource < static_cast<int>(level->stops.size())) {
                    Stop* source = level->stops[static_cast<size_t>(linkSource)];
                    source->nextWaypoint = element.index;
                    source->nextIsStop = targetIsStop;
                }
            } else if (linkSource < static_cast<int>(markers.size())) {
                WayPointMarker* source = markers[static_cast<size_t>(linkSource)];
                source->nextIndex = element.index;
                source->nextIsStop = targetIsStop;
            }
            linkSource = -1;
            modified = true;
            rubberBand = false;
        }
    } else if (code == MOUSE_PRESS_2) {
        // The right button works as a two-press unlink: source first, then target. A press on
        // empty space cancels it.
        if (element.index == -1) {
            unlinkSource = -1;
            rubberBand = false;
        } else if (unlinkSource == -1) {
            unlinkSource = element.index;
            linkSource = -1;
            startBand(element);
        } else {
            // Pressing the source again only cancels the unlink.
            const bool sameElement = element.index == unlinkSource && element.isStop == sourceIsStop;
            if (!sameElement) {
                targetIsStop = element.isStop;
                // Clears links that point at the target from elements of the source's kind, not
                // only the source's own link. For stops aiming at a waypoint, only the first
                // matching stop is cleared because of the break. For stops aiming at a stop, and
                // for waypoints, every match is cleared.
                if (sourceIsStop) {
                    for (Stop* stop : level->stops) {
                        if (stop->nextWaypoint != element.index || stop->nextIsStop != targetIsStop) continue;
                        stop->nextWaypoint = -1;
                        stop->nextIsStop = false;
                        if (!element.isStop) break;
                    }
                } else {
                    for (WayPointMarker* marker : markers) {
                        if (marker->nextIndex != element.index || marker->nextIsStop != targetIsStop) continue;
                        marker->nextIndex = -1;
                        marker->nextIsStop = false;
                    }
                }
                modified = true;
            }
            unlinkSource = -1;
            rubberBand = false;
        }
    }
}

void Editor::DeleteStop(int x, int y) {
    // The level takes the stop out and renumbers every link into the stops.
    Stop* stop = level->RemoveStopAt(x, y);
    if (!stop) return;
    // Stop indices may shift after the removal, so a drag in progress is dropped.
    draggedStop = -1;
    // The stop's picture is freed before the stop itself is deleted.
    FreeBoardImage(stop->picture);
    delete stop;
    modified = true;
}

// ---------------------------------------------------------------------------
// The screen way

int Editor::ScreenWayPointAt(int x, int y) const {
    // Hit-tests each tour point with a 16x16 box centred on it, in map coordinates. A point at
    // (100,50) has its box corner at (92,42). The first hit in tour order wins.
    const engPoint at{x - NearestInt(g_cameraShift.x), y - NearestInt(g_cameraShift.y)};
    for (size_t i = 0; i < level->cameraTour.size(); ++i) {
        const ScreenWayPoint& point = level->cameraTour[i];
        const engPoint corner = RoundPoint({point.x - 8.0f, point.y - 8.0f});
        if (RectContains(engRect{corner.x, corner.y, 16, 16}, at)) return static_cast<int>(i);
    }
    return -1;
}

void Editor::EditScreenWay(int code, int x, int y) {
    std::vector<ScreenWayPoint>& way = level->cameraTour;
    // The cursor in map coordinates, kept as floats without rounding, for insertion and dragging.
    const engPointF at{static_cast<float>(x) - g_cameraShift.x, static_cast<float>(y) - g_cameraShift.y};
    if (code == MOUSE_PRESS_1) {
        selectedScreenWayPoint = ScreenWayPointAt(x, y);
        // A left press on a tour point selects it and shows its values in the panel.
        if (selectedScreenWayPoint != -1) {
            screenWayDialog.ShowPoint();
            return;
        }
        // A left press within 10 units of a segment inserts a point at the foot of the
        // perpendicular, right after the segment's start. Only the first such segment counts. The
        // new point copies the start point's other fields.
        for (size_t i = 0; i + 1 < way.size(); ++i) {
            const engPointF a{way[i].x, way[i].y};
            const engPointF b{way[i + 1].x, way[i + 1].y};
            if (!PointNearSegment(10.0f, a, b, at)) continue;
            const engPointF foot = ProjectPointOnLine(a, b, at);
            ScreenWayPoint inserted = way[i];
            inserted.x = foot.x;
            inserted.y = foot.y;
            way.insert(way.begin() + static_cast<long>(i) + 1, inserted);
            return;
        }
    } else if (code == MOUSE_RELEASE_1) {
        selectedScreenWayPoint = -1;
    } else if (code == MOUSE_PRESS_2) {
        const int hit = ScreenWayPointAt(x, y);
        // The tour needs a start and an end.
        if (hit != -1 && way.size() >= 3) {
            selectedScreenWayPoint = -1;
            way.erase(way.begin() + hit);
        }
    } else if (code == MOUSE_DRAG && selectedScreenWayPoint >= 0 &&
               selectedScreenWayPoint < static_cast<int>(way.size())) {
        // A drag sets the point to the cursor's map position outright, unlike the delta moves used
        // for waypoints.
        way[static_cast<size_t>(selectedScreenWayPoint)].x = at.x;
        way[static_cast<size_t>(selectedScreenWayPoint)].y = at.y;
    }
}

void Editor::DrawScreenWay() {
    std::vector<engPointF> points;
    for (const ScreenWayPoint& point : level->cameraTour) points.push_back({point.x, point.y});
    DrawPolyline(points);
}

void Editor::DrawPolyline(const std::vector<engPointF>& points) {
    // White is set once, for the link lines.
    SetDrawColor(255, 255, 255, 255);
    // Lines are drawn at rounded points plus the rounded shift; markers use the unrounded float
    // sum. With fewer than two points no line is drawn, but markers still are.
    const int sx = NearestInt(g_cameraShift.x);
    const int sy = NearestInt(g_cameraShift.y);
    for (size_t i = 0; i + 1 < points.size(); ++i)
        level->DrawLink(NearestInt(points[i].x) + sx, NearestInt(points[i].y) + sy, NearestInt(points[i + 1].x) + sx,
                        NearestInt(points[i + 1].y) + sy);
    if (!markerImage) return;
    for (const engPointF& point : points)
        markerImage->DrawRotatedScaledAt(engPointF{point.x + g_cameraShift.x, point.y + g_cameraShift.y}, 0.0f,
                                         engPointF{1.0f, 1.0f}, 0);
}

// ---------------------------------------------------------------------------
// The screen-way panel

ScreenWayDialog::ScreenWayDialog(Editor* owner) : editor(owner) {
    // The panel starts active and does not let mouse events pass through.
    active = true;
    mousePassThrough = false;
}

void ScreenWayDialog::Init() {
    // Releases and frees any earlier layout, so Init can run again without leaking one.
    if (layout) layout->Release();
    delete layout;
    layout = new engLayout();
    layout->Load("screen_way_dialog");
    layout->Acquire();
    layout->Update(0.0f);
    // Both fields read "-" until ShowPoint fills them for a selected point.
    layout->ThrowRequest(REQUEST_VALUE, "point", engVariant("-"));
    layout->ThrowRequest(REQUEST_VALUE, "scale", engVariant("-"));
    name = "ScreenWayDialog";
    // Show looks the panel up under this registered name.
    ScreenManager::Instance()->Register("ScreenWayDialog", this);
}

void ScreenWayDialog::Show() { ScreenManager::Instance()->Show("ScreenWayDialog", 1, 1, 1, 1, 1); }

void ScreenWayDialog::ShowPoint() {
    // Does nothing without a layout, editor or level, or when the selection is out of range.
    if (!layout || !editor || !editor->level) return;
    const int index = editor->selectedScreenWayPoint;
    const std::vector<ScreenWayPoint>& way = editor->level->cameraTour;
    if (index < 0 || index >= static_cast<int>(way.size())) return;
    const ScreenWayPoint& point = way[static_cast<size_t>(index)];
    layout->ThrowRequest(REQUEST_VALUE, "point", engVariant(index));
    // The scale is sent as one pair of the point's x and y scale.
    layout->ThrowRequest(REQUEST_VALUE, "scale", engVariant(engPointF{point.scaleX, point.scaleY}));
}
