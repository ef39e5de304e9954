// The city map of one level: the stops and the waypoints that chain them into
// one closed route, the background and two layers of map objects, ten layers
// of map effects, the camera tour, the level's key figures and the playlist
// that alternates music and ambience. Read from and written to a level map
// file; the map editor writes levels only through SaveMap.
#pragma once

#include <string>
#include <vector>

#include "app/Types.h"

class EffectData;
class engFontRef;
class engImage;
class MySound;
class Stop;

// nearest(v) = floor(v + 0.5), the rounding of every camera-shift hit test.
int NearestInt(float v);
// The angle between two integer vectors, in radians.
float VectorAngle(const engPoint& a, const engPoint& b);

// One picture on a map-object layer; it owns its picture.
class MapObject {
public:
    MapObject() = default;
    ~MapObject();
    MapObject(const MapObject&) = delete;
    MapObject& operator=(const MapObject&) = delete;

    // Loads the picture "gfx\City\" + file name.
    void LoadPicture();
    // The picture at a screen point at the camera's scale, mirrored when reverseX.
    void DrawAt(float x, float y);
    // Whether a screen point falls on the picture at the map position.
    bool HitTest(int x, int y) const;
    // The picture's lower edge: the key the map editor sorts by.
    int SortKey() const;

    engImage* image = nullptr;
    float x = 0, y = 0;              // map position
    float screenX = 0, screenY = 0;  // from Level::PlaceLayers
    std::string fileName;            // relative to "gfx\City\"
    int layer = 1;                   // 1 under the stops, 2 over them
    bool reverseX = false;
};

// A node of the route between stops.
class WayPointMarker {
public:
    WayPointMarker(const engPoint& position, int number);
    ~WayPointMarker();
    WayPointMarker(const WayPointMarker&) = delete;
    WayPointMarker& operator=(const WayPointMarker&) = delete;

    // The marker and its "number/next" caption (map editor).
    void Draw(engFontRef* font);
    bool HitTest(int x, int y) const;

    int x = 0, y = 0;
    int number = 0;
    int nextIndex = -1;  // -1: none
    bool nextIsStop = false;
    engImage* image = nullptr;
};

// A point of the camera's opening flight.
struct ScreenWayPoint {
    float x = 0, y = 0;
    float scaleX = 0, scaleY = 0;
};

// The level's key figures; the game world copies them.
struct LevelInfo {
    std::wstring startStopName;
    int sumOfTheCrisis = 0;
    int numStopsToEndCrisis = 0;
    int startMoney = 0;
    int numCompetitors = 0;
    std::string difficulty;
};

// A map-editor link between two stops.
struct StopLink {
    int first = 0, second = 0, third = 0;
};

class Level {
public:
    static const int EFFECT_LAYERS = 10;

    Level();
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Reads a level map file; an unreadable one gives an empty level.
    void LoadMap(const std::string& path);
    // Sorts the stops by y and writes the level map file.
    bool SaveMap(const std::string& path);
    // Deletes the stops, markers, map objects and effects and stops the playlist.
    void Clear();

    // The stop n stops ahead along the route (waypoints are not counted);
    // none for an index outside the list or a route that breaks off.
    Stop* StopAhead(int stopIndex, int n) const;
    Stop* NextStopAfter(int stopIndex) const { return StopAhead(stopIndex, 1); }

    std::wstring GetLocalizedName() const;
    std::string GetName() const { return name; }
    std::wstring GetStartStopName() const { return startStopName; }
    void SetStartStopName(const std::wstring& stopName) { startStopName = stopName; }
    // The picture "gfx\Maps\" + name (not acquired).
    void SetBackground(const std::string& fileName);

    // Takes the object: layer 2, or layer 1 for any other layer.
    void AddMapObject(MapObject* object);
    // The object of layer 2 (layer 2) or 1 (any other) under a screen point, topmost first.
    MapObject* PickObject(int layer, int x, int y) const;
    // Deletes the object PickObject finds; false when there is none.
    bool RemoveMapObjectAt(int layer, int x, int y);
    // Removes the topmost stop under a screen point and renumbers the rest,
    // the links and every successor index, so the route still names the same
    // stops. The caller owns the stop returned (none when nothing was hit).
    Stop* RemoveStopAt(int x, int y);
    // Bubble sort by lower edge, layer 2 then layer 1 (map editor, before saving).
    void SortMapObjects();
    // Bubble sort of the stops by y; successor indices follow their stops.
    void SortStops();
    // Whether the route is one closed ring through every stop (a map without
    // stops has none); the faults go to the log.
    bool CheckRoute() const;
    // "stop 3 'Mill'" or "waypoint 7", for the log.
    std::string NodeName(bool isStop, int index) const;

    // Drawing, in the game world's order: background and layer 1, stops,
    // effect layer 0, layer 2, effect layers 1-9.
    void PlaceLayers();
    void DrawBackground();
    void DrawStops();
    void DrawFirstEffectLayer();
    void DrawObjects();
    void DrawEffectLayersFrom(int start);
    void DrawEffects();
    void UpdateEffects(float dt);
    // Map editor: one segment of the route, the markers and the whole route.
    void DrawLink(int x1, int y1, int x2, int y2);
    void DrawWaypointMarkers();
    void DrawWaypointLinks();

    // The playlist: music and ambience tracks in turns. It needs both lists
    // and stays silent without one of them.
    void StartMusic();
    void StopMusic();
    void UpdateMusic();
    void ResumeMusic();
    void FadeMusic(float time);
    void RiseMusic(float time);
    void NextTrack();
    // The track playing now, or none.
    MySound* CurrentTrack() const;

    std::vector<Stop*> stops;
    std::vector<StopLink> stopLinks;
    std::vector<std::vector<int>> indexLists;
    std::vector<WayPointMarker*> waypoints;
    std::vector<std::vector<EffectData*>> effectLayers;
    std::vector<ScreenWayPoint> cameraTour;
    // Background, layer-1 objects, layer-2 objects, stops, effect layer 0.
    bool drawSwitches[5] = {true, true, true, true, true};
    std::vector<MapObject*> layer1;
    std::vector<MapObject*> layer2;
    engImage* background = nullptr;
    std::string backgroundName;
    std::string mapPath;
    bool loaded = false;
    bool stopsVisible = true;
    std::wstring startStopName;
    engImage* linkImage = nullptr;
    LevelInfo info;
    Stop* startStop = nullptr;
    // What CheckRoute said of the map last loaded: a game can only be
    // played on a sound route.
    bool routeSound = true;
    // A map that is only looked at (the menu's backdrop) has no stops and no
    // route to check.
    bool backdrop = false;
    float winPercent = 0;
    std::string name;
    float bottomBorder = 0;
    std::vector<MySound*> musics;
    std::vector<MySound*> ambiences;
    bool playingMusic = false;
    int musicIndex = -1;
    int ambienceIndex = -1;
    bool faded = false;
    bool advanceOnRise = false;
    engPointF backgroundCentre;

private:
    void DeleteContents();
    bool HasPlaylist() const;
    // The stop or waypoint a successor names; false when it names no node.
    bool Follow(bool& isStop, int& index) const;
    void LogDuplicateNames() const;
    // Every successor that names a stop gets remap(its index).
    template <typename F>
    void RemapSuccessors(F remap);
    void DrawEffectLayers(int first, int last);

    engFontRef* captionFont = nullptr;
};
