/*
 * Loads a board map from XML into stops, waypoint markers, two layers of map objects, effect
 * layers, a camera tour, music and ambience lists and the level numbers, and SaveMap writes the
 * same tags back. The route is a chain of nodes: each stop or marker names its successor by an
 * index plus an isStop flag, and Follow, StopAhead and CheckRoute walk that chain. Editing calls
 * (SortStops, RemoveStopAt, the map-object calls) keep those successor indexes pointing at the
 * same nodes when the stop list changes. Drawing and hit tests read the shared camera globals
 * g_cameraShift and g_cameraScale. PlaceLayers turns map positions into screen positions and must
 * run again after the camera or the objects change. The playlist alternates between music and
 * ambience tracks.
 */
#include "board/Level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "app/Engine.h"
#include "app/Local.h"
#include "app/Log.h"
#include "app/Xml.h"
#include "board/BoardImage.h"
#include "board/EffectData.h"
#include "board/GameObject.h"
#include "board/Stop.h"
#include "layout/Font.h"
#include "layout/FontManager.h"
#include "layout/Image.h"
#include "layout/ImageManager.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"

namespace {

void Trace(const char* text) { engLog::Instance()->Trace(text); }

void LogError(const std::wstring& text) { engLog::Instance()->Write(engLogRecord(LOG_ERROR, text)); }

void FreeImage(engImage*& image) { FreeBoardImage(image); }

// A missing picture has size 0 by 0, so HitsPicture then matches only the exact centre point.
engPoint PictureSize(const engImage* image) { return image ? image->GetSize() : engPoint{0, 0}; }

// A picture's rectangle centred on (cx, cy), hit by a screen point less the
// rounded camera shift; both ends inclusive.
bool HitsPicture(const engImage* image, int cx, int cy, int px, int py) {
    const engPoint size = PictureSize(image);
    // Subtracting the rounded camera shift turns the screen point into map coordinates. Example: a
    // picture 40 by 20 centred at (100, 50), shift x 10.4 rounded to 10, point (115, 45): x = 105
    // lies in 80..120 and y = 45 lies in 40..60, so it hits.
    const int x = px - NearestInt(g_cameraShift.x);
    const int y = py - NearestInt(g_cameraShift.y);
    const int left = cx - size.x / 2;
    const int top = cy - size.y / 2;
    return x >= left && x <= left + size.x && y >= top && y <= top + size.y;
}

// Lists start at the first child of their kind and take every following sibling.
template <typename F>
void ForEachListed(const engXmlElement& root, const char* listTag, const char* itemTag, F f) {
    engXmlElement list = root.FirstChildNamed(listTag);
    for (engXmlElement e = list.FirstChildNamed(itemTag); e.IsValid(); e = e.NextSibling()) f(e);
}

// Names the sound manager does not know are skipped, so the list can be shorter than the file's.
// Each track found is put in the music group so the music volume applies to it.
void ReadTracks(const engXmlElement& root, const char* listTag, const char* itemTag, std::vector<MySound*>& out) {
    ForEachListed(root, listTag, itemTag, [&out](const engXmlElement& e) {
        std::string trackName;
        e.GetString("name", trackName);
        if (MySound* track = MySoundManager::Instance()->Find(trackName)) {
            track->SetGroup(MySoundManager::GROUP_MUSIC);
            out.push_back(track);
        }
    });
}

// Writes each track's name under the same tags ReadTracks reads, so a save and a reload give the
// same lists.
void WriteTracks(engXmlElement& root, const char* listTag, const char* itemTag, const std::vector<MySound*>& tracks) {
    engXmlElement list = root.AddChild(listTag);
    for (MySound* track : tracks) list.AddChild(itemTag).SetString("name", track->GetName());
}

// Numbered("wp", 3) gives "wp3", the attribute name of the fourth waypoint.
std::string Numbered(const char* prefix, int i) { return prefix + std::to_string(i); }

// A missing attribute keeps the value passed in, which lets LoadMap carry a flag over from the
// element before. Any nonzero integer counts as true.
bool BoolAttribute(const engXmlElement& e, const char* attribute, bool current) {
    int value = current ? 1 : 0;
    e.GetInt(attribute, value);
    return value != 0;
}

// Every point and pause of an effect is an attribute of its own: no count
// in the file can be more than the element holds.
int AttributeCount(const engXmlElement& e) {
    int count = 0;
    // With no underlying element the count stays 0, so every count clamped to it becomes 0 and
    // nothing is read.
    if (const TiXmlElement* element = e.GetElement())
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) ++count;
    return count;
}

// The longest stop an effect makes on a waypoint, in seconds.
constexpr float kMaxEffectPause = 3600.0f;

// NaN and negative pauses become 0, and long ones are cut to the limit. Example: -2 gives 0 and
// 5000 gives 3600.
float BoundedPause(float pause) {
    return std::isnan(pause) ? 0.0f : std::clamp(pause, 0.0f, kMaxEffectPause);
}

// The effect is allocated here and the caller keeps it. layer is an out-parameter that is always
// set to a valid layer index.
EffectData* ReadEffect(const engXmlElement& e, int& layer) {
    auto* effect = new EffectData();
    std::string emitter;
    e.GetString("name", emitter);
    effect->SetEmitter(emitter);
    layer = 0;
    e.GetInt("layer", layer);
    // A layer outside 0..EFFECT_LAYERS-1 falls back to 0, so callers can index effectLayers by it
    // directly.
    if (layer < 0 || layer >= Level::EFFECT_LAYERS) layer = 0;
    e.GetFloat("speed", effect->speed);
    e.GetInt("startInt", effect->startInterval);
    e.GetInt("endInt", effect->endInterval);
    int moving = 0;
    e.GetInt("moving", moving);
    // WriteEffect writes params[2] back as the moving attribute.
    effect->SetParam(moving, 2);
    int wayLen = 0;
    e.GetInt("wayLen", wayLen);
    const int attributes = AttributeCount(e);
    // The count can be no larger than the number of attributes the element has. Example: wayLen
    // 1000 on an element with 12 attributes reads 12 points, and a negative wayLen reads none.
    wayLen = std::clamp(wayLen, 0, attributes);
    engPointF point{0, 0};
    effect->path.clear();
    for (int i = 0; i < wayLen; ++i) {
        e.GetPoint(Numbered("wp", i).c_str(), point);  // a missing point repeats the one before
        effect->path.push_back(point);
    }
    // One pause per waypoint, all zero, so any in-range pause.x indexes an existing entry.
    effect->pauses.assign(static_cast<size_t>(wayLen), 0.0f);
    int numPauses = 0;
    e.GetInt("numPauses", numPauses);
    numPauses = std::clamp(numPauses, 0, attributes);
    for (int k = 0; k < numPauses; ++k) {
        engPointF pause{0, 0};
        if (!e.GetPoint(Numbered("pp", k).c_str(), pause)) continue;
        // pause.x is the waypoint index and pause.y the seconds. An index outside 0..wayLen-1 is
        // skipped, and so is a NaN, because every comparison with NaN is false. A fractional index
        // is truncated: 2.7 sets the pause of waypoint 2.
        if (!(pause.x >= 0.0f && pause.x < static_cast<float>(wayLen))) continue;
        effect->pauses[static_cast<size_t>(pause.x)] = BoundedPause(pause.y);
    }
    return effect;
}

// Writes the attributes ReadEffect reads, including the layer, so a reload puts the effect back on
// its layer.
void WriteEffect(engXmlElement& list, EffectData* effect, int layer) {
    engXmlElement e = list.AddChild("effect");
    e.SetString("name", effect->GetName());
    e.SetInt("layer", layer);
    e.SetFloat("speed", effect->speed);
    e.SetInt("startInt", effect->startInterval);
    e.SetInt("endInt", effect->endInterval);
    e.SetInt("moving", effect->params[2]);
    const int wayLen = static_cast<int>(effect->path.size());
    e.SetInt("wayLen", wayLen);
    for (int i = 0; i < wayLen; ++i) e.SetPoint(Numbered("wp", i).c_str(), effect->path[static_cast<size_t>(i)]);
    // Only pauses that hold the effect are written, and counted.
    int numPauses = 0;
    // Counts the pauses first, so numPauses matches the pp entries that follow. Those entries are
    // numbered densely, pp0, pp1 and so on, skipping waypoints with no pause.
    for (int i = 0; i < wayLen && i < static_cast<int>(effect->pauses.size()); ++i)
        if (BoundedPause(effect->pauses[static_cast<size_t>(i)]) > 0) ++numPauses;
    e.SetInt("numPauses", numPauses);
    int k = 0;
    for (int i = 0; i < wayLen && i < static_cast<int>(effect->pauses.size()); ++i) {
        const float pause = BoundedPause(effect->pauses[static_cast<size_t>(i)]);
        // The pause goes out as an integer point: x is the waypoint index and y the bounded pause
        // converted to int.
        if (pause > 0) e.SetIntPoint(Numbered("pp", k++).c_str(), engPoint{i, static_cast<int>(pause)});
    }
}

}  // namespace

// Rounds halves upward: 2.5 gives 3, -2.5 gives -2 and -2.6 gives -3.
int NearestInt(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

// Unsigned angle between two vectors in radians, 0..pi. The products are taken in double so large
// int coordinates cannot overflow. Example: (1, 0) and (0, 5) give a dot product of 0, so the
// result is pi/2.
float VectorAngle(const engPoint& a, const engPoint& b) {
    const double dot = double(a.x) * b.x + double(a.y) * b.y;
    const double lengths = std::sqrt(double(a.x) * a.x + double(a.y) * a.y) * std::sqrt(double(b.x) * b.x + double(b.y) * b.y);
    // A zero-length vector has no direction and answers 0 rather than dividing by zero.
    if (lengths == 0) return 0;
    double c = dot / lengths;
    // Rounding can push the cosine just past 1 or -1, where acos would return NaN.
    if (c > 1) c = 1;
    if (c < -1) c = -1;
    return static_cast<float>(std::acos(c));
}

// ---------------------------------------------------------------------------
// MapObject

MapObject::~MapObject() { FreeImage(image); }

// Frees any earlier picture first, so calling this again does not leak. Files are looked up under
// gfx\City\.
void MapObject::LoadPicture() {
    FreeImage(image);
    image = LoadBoardImage("gfx\\City\\" + fileName);
}

void MapObject::DrawAt(float atX, float atY) {
    if (!image) return;
    // reverseX negates the horizontal camera scale, which mirrors the picture.
    const engPointF scale{reverseX ? -g_cameraScale.x : g_cameraScale.x, g_cameraScale.y};
    image->DrawRotatedScaledAt(engPointF{atX, atY}, 0.0f, scale, 0);
}

// The float position is rounded before the hit test, just as SortKey rounds it.
bool MapObject::HitTest(int px, int py) const { return HitsPicture(image, NearestInt(x), NearestInt(y), px, py); }

// The key is the picture's bottom edge. Example: y 100.4 and height 31 give 100 + 15 = 115.
// SortMapObjects draws lower keys first, so pictures lower on the map cover those above them.
int MapObject::SortKey() const { return NearestInt(y) + PictureSize(image).y / 2; }

// ---------------------------------------------------------------------------
// WayPointMarker

WayPointMarker::WayPointMarker(const engPoint& position, int number_)
    : x(position.x), y(position.y), number(number_), image(LoadBoardImage("gfx\\EditorDialogs\\waypoint")) {}

// The marker owns its picture and frees it here.
WayPointMarker::~WayPointMarker() { FreeImage(image); }

void WayPointMarker::Draw(engFontRef* font) {
    // Markers are drawn at their map position plus the rounded camera shift, with no camera scale.
    const engPointF at{float(x + NearestInt(g_cameraShift.x)), float(y + NearestInt(g_cameraShift.y))};
    if (image) image->DrawRotatedScaledAt(at, 0.0f, engPointF{1.0f, 1.0f}, 0);
    if (font) {
        char caption[32];
        // The caption is "number/successor", for example "3/-1" for marker 3 with no successor.
        // Two ints fit easily in 32 bytes.
        std::snprintf(caption, sizeof(caption), "%d/%d", number, nextIndex);
        font->DrawAtA(at, caption, 0);
    }
}

bool WayPointMarker::HitTest(int px, int py) const { return HitsPicture(image, x, y, px, py); }

// ---------------------------------------------------------------------------
// Level

Level::Level() : effectLayers(EFFECT_LAYERS) {}

// Frees the contents first, then the images and the caption font that the level itself holds.
Level::~Level() {
    DeleteContents();
    FreeImage(background);
    FreeImage(linkImage);
    delete captionFont;
}

// Leaves effectLayers empty rather than EFFECT_LAYERS empty lists. LoadMap rebuilds it, and
// DrawEffectLayers clamps to its size, so drawing stays in range after Clear.
void Level::DeleteContents() {
    for (Stop* stop : stops) {
        // Each stop's picture is freed here because LoadMap loaded it. A stop taken out with
        // RemoveStopAt is no longer in the list, so neither it nor its picture is freed by this
        // loop.
        FreeImage(stop->picture);  // the level loaded it
        delete stop;
    }
    stops.clear();
    startStop = nullptr;
    for (WayPointMarker* marker : waypoints) delete marker;
    waypoints.clear();
    for (MapObject* object : layer1) delete object;
    for (MapObject* object : layer2) delete object;
    layer1.clear();
    layer2.clear();
    for (auto& layer : effectLayers)
        for (EffectData* effect : layer) delete effect;
    effectLayers.clear();
    stopLinks.clear();
    for (auto& list : indexLists) list.clear();
    indexLists.clear();
}

void Level::Clear() {
    DeleteContents();
    mapPath.clear();
    // musicIndex is -1 until a track was started, so a level that never played skips StopMusic.
    if (musicIndex != -1) StopMusic();
    loaded = false;
}

void Level::LoadMap(const std::string& path) {
    Trace("Level::LoadMap ()");
    // A second load first frees everything the first one made.
    if (loaded) Clear();
    // Rebuilt because DeleteContents empties it, and the effect loop below indexes it by layer.
    effectLayers.assign(EFFECT_LAYERS, {});
    // With musicIndex at -1, the next UpdateMusic starts the first music track.
    musicIndex = -1;
    loaded = true;

    engXml xml;
    xml.Load(path);
    mapPath = path;
    const engXmlElement root = xml.GetRoot();

    backgroundName.clear();
    root.FirstChildNamed("background").GetString("fname", backgroundName);
    FreeImage(background);
    background = LoadBoardImage("gfx\\Maps\\" + backgroundName);
    if (background) background->Acquire();

    musics.clear();
    ambiences.clear();
    Trace("Level::LoadMap1 ()");
    ReadTracks(root, "musics", "music", musics);
    ReadTracks(root, "ambiences", "ambience", ambiences);
    Trace("Level::LoadMap2 ()");

    {
        // A missing attribute keeps the value of the element before.
        std::string fileName;
        // The layer defaults to 1. AddMapObject files any layer other than 2 under layer 1.
        int layer = 1, x = 0, y = 0;
        bool reverseX = false;
        ForEachListed(root, "mapobjects", "mapobj", [&](const engXmlElement& e) {
            e.GetString("fname", fileName);
            e.GetInt("layer", layer);
            reverseX = BoolAttribute(e, "reverseX", reverseX);
            e.GetInt("x", x);
            e.GetInt("y", y);
            auto* object = new MapObject();
            object->fileName = fileName;
            object->layer = layer;
            object->reverseX = reverseX;
            object->x = float(x);
            object->y = float(y);
            object->LoadPicture();
            AddMapObject(object);
        });
    }

    Trace("Level::LoadMap3 ()");
    {
        std::string stopName;
        // A stop without nextid inherits the successor of the stop before it. The first one
        // defaults to -1, which names no node.
        int x = 0, y = 0, type = 0, next = -1, price = 0;
        bool nextIsStop = false;
        ForEachListed(root, "stations", "station", [&](const engXmlElement& e) {
            e.GetString("name", stopName);
            e.GetInt("x", x);
            e.GetInt("y", y);
            e.GetInt("type", type);
            e.GetInt("nextid", next);
            nextIsStop = BoolAttribute(e, "nextIsStop", nextIsStop);
            e.GetInt("price", price);
            std::string img, infoKey;
            e.GetString("img", img);
            e.GetString("info", infoKey);
            const std::wstring wideName = engStringUtil::Instance()->ToWide(stopName);
            // The stop's index is its place in the list as it is loaded.
            Stop* stop = Stop::Create(type, wideName, static_cast<int>(stops.size()), 0, x, y);
            stop->nextWaypoint = next;
            stop->nextIsStop = nextIsStop;
            stop->SetPrice(price);
            stop->infoKey = infoKey;
            // An empty info key gives an empty text without asking the localizer.
            stop->infoText = infoKey.empty() ? std::wstring() : engLocal::Instance()->Localize(infoKey);
            stop->picture = img.empty() ? nullptr : LoadBoardImage(img);
            // When several stops are start stops, each one overwrites the last, so the last one in
            // the file is kept.
            if (stop->kind == STOP_START) {
                startStop = stop;
                startStopName = wideName;
            }
            stops.push_back(stop);
        });
    }

    Trace("Level::LoadMap4 ()");
    for (WayPointMarker* marker : waypoints) delete marker;
    waypoints.clear();
    {
        int next = -1;
        bool nextIsStop = false;
        engPoint pos{0, 0};
        ForEachListed(root, "waypoints", "waypoint", [&](const engXmlElement& e) {
            e.GetIntPoint("pos", pos);
            // A marker's number is its index in waypoints, which is how successors name it. The id
            // attribute that SaveMap writes is not read back.
            auto* marker = new WayPointMarker(pos, static_cast<int>(waypoints.size()));
            e.GetInt("nextid", next);
            nextIsStop = BoolAttribute(e, "nextIsStop", nextIsStop);
            marker->nextIndex = next;
            marker->nextIsStop = nextIsStop;
            waypoints.push_back(marker);
        });
    }

    cameraTour.clear();
    ForEachListed(root, "ScreenWayPoints", "waypoint", [this](const engXmlElement& e) {
        engPointF pos{0, 0}, scale{0, 0};
        e.GetPoint("pos", pos);
        e.GetPoint("scale", scale);
        cameraTour.push_back(ScreenWayPoint{pos.x, pos.y, scale.x, scale.y});
    });
    Trace("Level::LoadMap5 ()");

    ForEachListed(root, "effects", "effect", [this](const engXmlElement& e) {
        int layer = 0;
        EffectData* effect = ReadEffect(e, layer);
        auto& list = effectLayers[static_cast<size_t>(layer)];
        // An effect's id is its place within its own layer, not across all layers.
        effect->id = static_cast<int>(list.size());
        // Each effect starts at its first waypoint, or at (0, 0) with no path, and plays at once.
        const engPointF start = effect->path.empty() ? engPointF{0, 0} : effect->path[0];
        effect->SetPosition(start.x, start.y);
        effect->Play();
        list.push_back(effect);
    });

    FreeImage(linkImage);
    linkImage = LoadBoardImage("gfx\\link");

    const engXmlElement data = root.FirstChildNamed("leveldata");
    data.GetString("name", name);
    data.GetFloat("winPercent", winPercent);
    data.GetInt("sum_of_the_crisis", info.sumOfTheCrisis);
    data.GetInt("num_stops_to_end_crisis", info.numStopsToEndCrisis);
    data.GetInt("startmoney", info.startMoney);
    // Start money is held to 0..kMoneyLimit whatever the file says.
    info.startMoney = std::clamp(info.startMoney, 0, kMoneyLimit);
    data.GetFloat("bottomBorder", bottomBorder);
    // LoadMap and SaveMap both use the tag spelled "compaign". The "competitors" attribute that
    // SaveMap also writes under leveldata is not read back.
    const engXmlElement campaign = root.FirstChildNamed("compaign");
    campaign.GetInt("numCompetitors", info.numCompetitors);
    campaign.GetString("difficulty", info.difficulty);
    info.startStopName = startStopName;

    Trace("Level::LoadMap6 ()");
    LogDuplicateNames();
    // When backdrop is set, CheckRoute does not run because of short-circuit evaluation, so the
    // route is neither checked nor logged.
    routeSound = backdrop || CheckRoute();
    // Runs last because it needs the background and the objects loaded. It uses the camera as it
    // is at this moment.
    PlaceLayers();
}

// Example: names A, B, A give counts A 2 and B 1. The first A logs "(2 stops)" and erases its
// entry, so the second A finds no entry and is skipped, and B is skipped because its count is 1.
void Level::LogDuplicateNames() const {
    // One line for each name that more than one stop carries, in the order
    // the names first appear.
    std::unordered_map<std::wstring, int> counts;
    counts.reserve(stops.size());
    for (const Stop* stop : stops) ++counts[stop->GetName()];
    for (const Stop* stop : stops) {
        auto it = counts.find(stop->GetName());
        if (it == counts.end() || it->second < 2) continue;
        engLog::Instance()->Trace((L"Has stop with equal names: '" + it->first + L"' (" +
                                   std::to_wstring(it->second) + L" stops)")
                                      .c_str());
        counts.erase(it);
    }
}

bool Level::SaveMap(const std::string& path) {
    // Sorting first writes the stops top to bottom, and the successors are remapped to match.
    SortStops();
    engXml xml;
    engXmlElement root = xml.SetRoot("level");

    engXmlElement data = root.AddChild("leveldata");
    data.SetString("name", name);
    data.SetFloat("winPercent", winPercent);
    data.SetInt("competitors", info.numCompetitors);
    data.SetInt("sum_of_the_crisis", info.sumOfTheCrisis);
    data.SetInt("num_stops_to_end_crisis", info.numStopsToEndCrisis);
    data.SetInt("startmoney", info.startMoney);
    data.SetFloat("bottomBorder", bottomBorder);
    engXmlElement campaign = root.AddChild("compaign");
    campaign.SetInt("numCompetitors", info.numCompetitors);
    campaign.SetString("difficulty", info.difficulty);
    root.AddChild("background").SetString("fname", backgroundName);
    WriteTracks(root, "musics", "music", musics);
    WriteTracks(root, "ambiences", "ambience", ambiences);

    engXmlElement objects = root.AddChild("mapobjects");
    // Layer 1 is written before layer 2. On reload, AddMapObject files each object by its layer
    // attribute.
    for (const auto* layer : {&layer1, &layer2}) {
        for (MapObject* object : *layer) {
            engXmlElement e = objects.AddChild("mapobj");
            e.SetString("fname", object->fileName);
            e.SetInt("layer", object->layer);
            e.SetInt("reverseX", object->reverseX ? 1 : 0);
            e.SetFloat("x", object->x);
            e.SetFloat("y", object->y);
        }
    }

    engXmlElement stations = root.AddChild("stations");
    for (Stop* stop : stops) {
        engXmlElement e = stations.AddChild("station");
        e.SetString("name", engStringUtil::Instance()->ToNarrow(stop->GetName()));
        e.SetInt("x", stop->position.x);
        e.SetInt("y", stop->position.y);
        e.SetInt("type", stop->kind);
        e.SetInt("nextid", stop->nextWaypoint);
        e.SetInt("nextIsStop", stop->nextIsStop ? 1 : 0);
        e.SetInt("price", stop->GetPrice());
        std::string img;
        if (stop->picture) img = engStringUtil::Instance()->ToNarrow(stop->picture->GetName());
        e.SetString("img", img);
        e.SetString("info", stop->infoKey);
    }

    engXmlElement markers = root.AddChild("waypoints");
    for (WayPointMarker* marker : waypoints) {
        engXmlElement e = markers.AddChild("waypoint");
        e.SetInt("id", marker->number);
        e.SetInt("nextid", marker->nextIndex);
        e.SetInt("nextIsStop", marker->nextIsStop ? 1 : 0);
        e.SetIntPoint("pos", engPoint{marker->x, marker->y});
    }

    engXmlElement tour = root.AddChild("ScreenWayPoints");
    for (const ScreenWayPoint& point : cameraTour) {
        engXmlElement e = tour.AddChild("waypoint");
        e.SetPoint("pos", engPointF{point.x, point.y});
        e.SetPoint("scale", engPointF{point.scaleX, point.scaleY});
    }

    engXmlElement effects = root.AddChild("effects");
    // Each effect carries its layer index, so ReadEffect puts it back on the same layer.
    for (size_t layer = 0; layer < effectLayers.size(); ++layer)
        for (EffectData* effect : effectLayers[layer]) WriteEffect(effects, effect, static_cast<int>(layer));

    return xml.Save(path);
}

// ---------------------------------------------------------------------------
// The route

bool Level::Follow(bool& isStop, int& index) const {
    // Moves one step along the route to the current node's successor. When the index names no node
    // it answers false and changes nothing. A successor such as -1 is still taken, and the next
    // call then fails.
    if (isStop) {
        if (index < 0 || index >= static_cast<int>(stops.size())) return false;
        const Stop* stop = stops[static_cast<size_t>(index)];
        isStop = stop->nextIsStop;
        index = stop->nextWaypoint;
    } else {
        if (index < 0 || index >= static_cast<int>(waypoints.size())) return false;
        const WayPointMarker* marker = waypoints[static_cast<size_t>(index)];
        isStop = marker->nextIsStop;
        index = marker->nextIndex;
    }
    return true;
}

// Answers the n-th stop after stopIndex along the route, skipping waypoints. Example: route stop
// 0, waypoint 0, stop 1, back to stop 0. With n = 1 the walk goes from waypoint 0 to stop 1 and
// returns stop 1. With n = 2 it counts stop 1 down and goes on to stop 0. With n of 0 or less the
// loop is skipped, and the answer is the immediate successor only if that is a stop.
Stop* Level::StopAhead(int stopIndex, int n) const {
    const int count = static_cast<int>(stops.size());
    if (stopIndex < 0 || stopIndex >= count) return nullptr;
    bool isStop = true;
    int index = stopIndex;
    if (!Follow(isStop, index)) return nullptr;
    // More waypoints in a row than there are waypoints is a loop without a stop.
    int waypointRun = 0;
    while (n > 0) {
        if (isStop) {
            if (index < 0 || index >= count) return nullptr;
            // The run counts consecutive waypoints only, so every stop reached starts it again
            // from 0.
            waypointRun = 0;
            if (n == 1) break;
            --n;
        } else if (++waypointRun > static_cast<int>(waypoints.size())) {
            return nullptr;
        }
        if (!Follow(isStop, index)) return nullptr;
    }
    if (!isStop || index < 0 || index >= count) return nullptr;
    return stops[static_cast<size_t>(index)];
}

// Works in two phases. First every successor must name an existing node, and each one that does
// not is logged. Only then does the walk from stop 0 run, so Follow cannot fail and every index
// into the seen lists is in range.
bool Level::CheckRoute() const {
    const int count = static_cast<int>(stops.size());
    bool ok = true;
    auto fault = [this, &ok](const std::string& text) {
        LogError(engStringUtil::Instance()->ToWide("Level map '" + mapPath + "': " + text));
        ok = false;
    };
    // Nothing to play on: the players would stand still from the first day.
    if (count == 0) {
        fault("the map has no stops");
        return false;
    }
    auto names = [this, count](bool isStop, int index) {
        return index >= 0 && index < (isStop ? count : static_cast<int>(waypoints.size()));
    };
    for (const Stop* stop : stops)
        if (!names(stop->nextIsStop, stop->nextWaypoint))
            fault("the successor of stop " + std::to_string(stop->stationIndex) + " names no node");
    for (const WayPointMarker* marker : waypoints)
        if (!names(marker->nextIsStop, marker->nextIndex))
            fault("the successor of waypoint " + std::to_string(marker->number) + " names no node");
    // The walk below relies on every successor being valid.
    if (!ok) return false;

    // From stop 0 the route must come back to it after every stop, each once.
    // A node met twice before that closes a loop that never returns.
    std::vector<char> seen(static_cast<size_t>(count), 0);
    std::vector<char> seenWaypoint(waypoints.size(), 0);
    bool isStop = true;
    int index = 0;
    for (;;) {
        // Stop 0 is marked at the start, and reaching it again ends the walk before the mark test.
        // Example: 0, wp0, 1, wp0 meets wp0 a second time and is logged as circling at waypoint 0.
        char& mark = isStop ? seen[static_cast<size_t>(index)] : seenWaypoint[static_cast<size_t>(index)];
        if (mark) {
            fault("the route from stop 0 never comes back to it: it circles at " + NodeName(isStop, index));
            return false;
        }
        mark = 1;
        Follow(isStop, index);
        if (isStop && index == 0) break;
    }
    // Stops reached from no part of the loop are each logged, and the route counts as broken.
    for (int i = 0; i < count; ++i)
        if (!seen[static_cast<size_t>(i)])
            fault("stop " + std::to_string(i) + " is not on the route from stop 0 (" + NodeName(true, i) + ")");
    return ok;
}

// A waypoint is shown by its number, or by the raw index when that is out of range. A stop gets
// its name only when its index is valid.
std::string Level::NodeName(bool isStop, int index) const {
    if (!isStop) {
        const bool known = index >= 0 && index < static_cast<int>(waypoints.size());
        return "waypoint " + std::to_string(known ? waypoints[static_cast<size_t>(index)]->number : index);
    }
    std::string text = "stop " + std::to_string(index);
    if (index >= 0 && index < static_cast<int>(stops.size()))
        text += " '" + engStringUtil::Instance()->ToNarrow(stops[static_cast<size_t>(index)]->GetName()) + "'";
    return text;
}

// Only successors that are stops are rewritten, because waypoint indexes do not change when stops
// move.
template <typename F>
void Level::RemapSuccessors(F remap) {
    for (Stop* stop : stops)
        if (stop->nextIsStop) stop->nextWaypoint = remap(stop->nextWaypoint);
    for (WayPointMarker* marker : waypoints)
        if (marker->nextIsStop) marker->nextIndex = remap(marker->nextIndex);
}

void Level::SortStops() {
    // Top to bottom, stops of one height keeping their order; the route
    // goes on naming the same stops by their new places.
    const int count = static_cast<int>(stops.size());
    // Example: stop heights 300, 100, 300, 50 give order 3, 1, 0, 2. newPlace then sends old stop
    // 0 to 2, 1 to 1, 2 to 3 and 3 to 0, so a successor that named stop 2 now names 3.
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return stops[static_cast<size_t>(a)]->position.y < stops[static_cast<size_t>(b)]->position.y;
    });
    std::vector<int> newPlace(static_cast<size_t>(count));
    std::vector<Stop*> sorted(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        newPlace[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
        sorted[static_cast<size_t>(i)] = stops[static_cast<size_t>(order[static_cast<size_t>(i)])];
    }
    stops.swap(sorted);
    RemapSuccessors([&newPlace, count](int index) {
        // Indexes that named no stop, such as -1, are left as they were.
        return index >= 0 && index < count ? newPlace[static_cast<size_t>(index)] : index;
    });
}

// Takes the last stop in the list that the point hits and hands it back without deleting it or its
// picture. Example with i = 2: a successor 2 becomes -1, 3 becomes 2 and 1 stays 1.
Stop* Level::RemoveStopAt(int x, int y) {
    for (int i = static_cast<int>(stops.size()) - 1; i >= 0; --i) {
        Stop* stop = stops[static_cast<size_t>(i)];
        if (!stop->HitTest(x, y)) continue;
        stops.erase(stops.begin() + i);
        if (startStop == stop) startStop = nullptr;
        // Stop indexes are renumbered to match their new places in the list.
        for (size_t k = 0; k < stops.size(); ++k) stops[k]->stationIndex = static_cast<int>(k);
        // Whatever led to the removed stop leads nowhere now; the rest move down.
        RemapSuccessors([i](int index) { return index == i ? -1 : index > i ? index - 1 : index; });
        for (size_t k = 0; k < stopLinks.size();) {
            StopLink& link = stopLinks[k];
            // A link with the removed stop at either end is dropped, and the other links are
            // shifted down like the successors.
            if (link.first == i || link.second == i) {
                stopLinks.erase(stopLinks.begin() + static_cast<long>(k));
                // k is not advanced, because erase moved the next link into place k.
                continue;
            }
            if (link.first > i) --link.first;
            if (link.second > i) --link.second;
            ++k;
        }
        return stop;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Map objects

void Level::AddMapObject(MapObject* object) {
    // A null object is ignored. Any layer other than 2 is stored as 1, so SaveMap writes only 1 or
    // 2.
    if (!object) return;
    if (object->layer == 2) {
        layer2.push_back(object);
    } else {
        object->layer = 1;
        layer1.push_back(object);
    }
}

MapObject* Level::PickObject(int layer, int x, int y) const {
    const std::vector<MapObject*>& list = layer == 2 ? layer2 : layer1;
    // Searches from the last object added, which is drawn last and so on top. Any layer argument
    // other than 2 means layer 1.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->HitTest(x, y)) return *it;
    return nullptr;
}

bool Level::RemoveMapObjectAt(int layer, int x, int y) {
    std::vector<MapObject*>& list = layer == 2 ? layer2 : layer1;
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
        // The object under the point is deleted and removed from its list.
        if (!list[static_cast<size_t>(i)]->HitTest(x, y)) continue;
        delete list[static_cast<size_t>(i)];
        list.erase(list.begin() + i);
        return true;
    }
    return false;
}

void Level::SortMapObjects() {
    for (auto* list : {&layer2, &layer1}) {
        const int count = static_cast<int>(list->size());
        // A bubble sort over count passes that swaps only on a strictly smaller key, so objects
        // with equal keys keep their order.
        for (int pass = 0; pass < count; ++pass)
            for (int j = 0; j + 1 < count; ++j)
                if ((*list)[static_cast<size_t>(j + 1)]->SortKey() < (*list)[static_cast<size_t>(j)]->SortKey())
                    std::swap((*list)[static_cast<size_t>(j)], (*list)[static_cast<size_t>(j + 1)]);
    }
}

// ---------------------------------------------------------------------------
// Names and the background

std::wstring Level::GetLocalizedName() const { return engLocal::Instance()->Localize(name); }

void Level::SetBackground(const std::string& fileName) {
    backgroundName = fileName;
    FreeImage(background);
    // backgroundCentre keeps its old value until PlaceLayers runs again.
    background = LoadBoardImage("gfx\\Maps\\" + fileName);
}

// ---------------------------------------------------------------------------
// Drawing

void Level::PlaceLayers() {
    if (background) {
        const engPoint size = background->GetSize();
        // Centre = scale times (shift plus half the size), using integer halves. Example: size
        // 1024 by 768, shift (-100, 0) and scale 0.5 give ((512 - 100) * 0.5, 384 * 0.5) = (206,
        // 192).
        backgroundCentre = {g_cameraScale.x * (g_cameraShift.x + float(size.x / 2)),
                            g_cameraScale.y * (float(size.y / 2) + g_cameraShift.y)};
    }
    for (const auto* layer : {&layer1, &layer2}) {
        for (MapObject* object : *layer) {
            // The same formula as the background, without the half size. An object added later is
            // not placed until PlaceLayers runs again.
            object->screenX = g_cameraScale.x * (g_cameraShift.x + object->x);
            object->screenY = g_cameraScale.y * (g_cameraShift.y + object->y);
        }
    }
}

void Level::DrawBackground() {
    // White is set first, so a tint left by earlier drawing does not colour the map.
    if (g_engine) g_engine->SetColor(255, 255, 255, 255);
    // drawSwitches entries gate the parts: 0 the background, 1 layer 1, 2 layer 2, 3 the stops and
    // 4 the first effect layer.
    if (drawSwitches[0] && background) background->DrawRotatedScaledAt(backgroundCentre, 0.0f, g_cameraScale, 0);
    if (drawSwitches[1])
        for (MapObject* object : layer1) object->DrawAt(object->screenX, object->screenY);
}

void Level::DrawObjects() {
    if (g_engine) g_engine->SetColor(255, 255, 255, 255);
    if (drawSwitches[2])
        for (MapObject* object : layer2) object->DrawAt(object->screenX, object->screenY);
}

void Level::DrawStops() {
    if (g_engine) g_engine->SetColor(255, 255, 255, 255);
    if (!stopsVisible || !drawSwitches[3]) return;
    for (Stop* stop : stops) stop->Draw();
}

// Draws layers first..last-1, with both ends held to the list. Only effects whose params[0] is
// nonzero are drawn.
void Level::DrawEffectLayers(int first, int last) {
    if (first < 0) first = 0;
    if (last > static_cast<int>(effectLayers.size())) last = static_cast<int>(effectLayers.size());
    for (int layer = first; layer < last; ++layer)
        for (EffectData* effect : effectLayers[static_cast<size_t>(layer)])
            if (effect->params[0] != 0) effect->Draw();
}

void Level::DrawFirstEffectLayer() {
    // Only layer 0 depends on the switch. DrawEffectLayersFrom and DrawEffects draw whatever the
    // list holds.
    if (drawSwitches[4]) DrawEffectLayers(0, 1);
}

void Level::DrawEffectLayersFrom(int start) { DrawEffectLayers(start, EFFECT_LAYERS); }

void Level::DrawEffects() { DrawEffectLayers(0, static_cast<int>(effectLayers.size())); }

// Every effect is updated, including those that DrawEffectLayers skips.
void Level::UpdateEffects(float dt) {
    for (auto& layer : effectLayers)
        for (EffectData* effect : layer) effect->Update(dt);
}

void Level::DrawLink(int x1, int y1, int x2, int y2) {
    if (!linkImage) return;
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    const float length = std::sqrt(float(dx) * float(dx) + float(dy) * float(dy));
    // Example: (0, 0) to (30, -40) gives length 50, middle (15, -20) and angle acos(0.6) times 180
    // / 3.14, about 53.14, made negative because dy < 0. The x scale is int(25) = 25.
    const engPointF middle{float(x1 + dx / 2), float(y1 + dy / 2)};
    // The route's segments have always been drawn with 3.14 for pi.
    float angle = VectorAngle(engPoint{1, 0}, engPoint{dx, dy}) * 180.0f / 3.14f;
    // VectorAngle has no sign, so the sign of dy decides which way the segment turns.
    if (dy < 0) angle = -angle;
    linkImage->DrawRotatedScaledAt(middle, angle, engPointF{float(static_cast<int>(length * 0.5f)), 1.0f}, 0);
}

void Level::DrawWaypointMarkers() {
    // The font is made on first use and deleted by the destructor.
    if (!captionFont) captionFont = engFontManager::Instance()->NewDefaultFontRef();
    for (WayPointMarker* marker : waypoints) marker->Draw(captionFont);
}

void Level::DrawWaypointLinks() {
    const int sx = NearestInt(g_cameraShift.x);
    const int sy = NearestInt(g_cameraShift.y);
    const int stopCount = static_cast<int>(stops.size());
    const int waypointCount = static_cast<int>(waypoints.size());
    // The successor's point on the map; false when it names no node.
    auto target = [&](bool isStop, int index, int& x, int& y) {
        // Indexes outside the node lists give false, so no link is drawn to them.
        if (index < 0 || index >= (isStop ? stopCount : waypointCount)) return false;
        if (isStop) {
            // Links go to a stop's anchor point but to a marker's plain position. Both are shifted
            // by the rounded camera and not scaled.
            const engPointF anchor = stops[static_cast<size_t>(index)]->GetAnchorPoint();
            x = NearestInt(anchor.x);
            y = NearestInt(anchor.y);
        } else {
            x = waypoints[static_cast<size_t>(index)]->x;
            y = waypoints[static_cast<size_t>(index)]->y;
        }
        return true;
    };
    int x = 0, y = 0;
    for (WayPointMarker* marker : waypoints)
        if (marker->nextIndex != -1 && target(marker->nextIsStop, marker->nextIndex, x, y))
            DrawLink(marker->x + sx, marker->y + sy, x + sx, y + sy);
    for (Stop* stop : stops) {
        if (stop->nextWaypoint == -1 || !target(stop->nextIsStop, stop->nextWaypoint, x, y)) continue;
        const engPointF from = stop->GetAnchorPoint();
        DrawLink(NearestInt(from.x) + sx, NearestInt(from.y) + sy, x + sx, y + sy);
    }
}

// ---------------------------------------------------------------------------
// The playlist

bool Level::HasPlaylist() const { return !musics.empty() && !ambiences.empty(); }

MySound* Level::CurrentTrack() const {
    // Nothing plays unless both lists are non-empty. An index of -1 means that list has not
    // started and gives null.
    if (!HasPlaylist()) return nullptr;
    const std::vector<MySound*>& list = playingMusic ? musics : ambiences;
    const int index = playingMusic ? musicIndex : ambienceIndex;
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

void Level::StartMusic() {
    // Whatever was playing is stopped, then the first music track starts. The ambience index of -1
    // makes the next ambience begin at 0.
    if (musicIndex != -1) StopMusic();
    musicIndex = 0;
    ambienceIndex = -1;
    playingMusic = true;
    if (HasPlaylist()) musics[0]->Play();
}

void Level::StopMusic() {
    if (MySound* track = CurrentTrack()) track->Stop();
}

void Level::ResumeMusic() {
    if (MySound* track = CurrentTrack()) track->Pause(false);
}

void Level::UpdateMusic() {
    // While faded nothing advances. With musicIndex at -1, as after LoadMap, the first music track
    // starts.
    if (faded || !HasPlaylist()) return;
    if (musicIndex == -1) {
        playingMusic = true;
        musicIndex = 0;
        musics[0]->Play();
        return;
    }
    MySound* track = CurrentTrack();
    // Only when the current track has ended does the playlist move on.
    if (track && track->IsPlaying()) return;
    NextTrack();
}

void Level::NextTrack() {
    if (!HasPlaylist()) return;
    // Switches to the other list and plays its next track, wrapping to 0. Example with two music
    // tracks and one ambience: m0, a0, m1, a0, m0.
    std::vector<MySound*>& list = playingMusic ? ambiences : musics;
    int& index = playingMusic ? ambienceIndex : musicIndex;
    index = index < 0 || index + 1 >= static_cast<int>(list.size()) ? 0 : index + 1;
    playingMusic = !playingMusic;
    list[static_cast<size_t>(index)]->Play();
}

void Level::FadeMusic(float time) {
    Trace("Fade music.");
    faded = true;
    // When Fade answers 2, the next RiseMusic moves to the next track before raising the volume.
    if (MySound* track = CurrentTrack())
        if (track->Fade(true, time) == 2) advanceOnRise = true;
}

void Level::RiseMusic(float time) {
    Trace("Rise music.");
    faded = false;
    // The pending change happens before the volume rises, so the rise applies to the new track.
    if (advanceOnRise) {
        advanceOnRise = false;
        NextTrack();
    }
    if (MySound* track = CurrentTrack()) track->FadeTo(time);
}
