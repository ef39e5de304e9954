/*
 * Tests the Level class from end to end: loading map XML written into a scratch resource tree,
 * saving and reloading it, walking the route of stops and waypoints, editing stops and map
 * objects, drawing layers, and running its music playlist. LevelTest gives each test a fresh
 * engine fixture with stop layouts, a sound list, installed app services and an application, then
 * loads maps through Load, which keeps every Level alive until TearDown. ErrorCatcher listens to
 * the log so tests can check which map errors and trace lines a load produced. PlaylistTest swaps
 * in a clock-driven engine and steps tracks in quarter-second frames, and the LevelContent tests
 * load the shipped city maps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/Log.h"
#include "board/EffectData.h"
#include "board/GameObject.h"
#include "board/Level.h"
#include "board/Stop.h"
#include "layout/AppServices.h"
#include "layout/Image.h"
#include "layout/ImageManager.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "media/Sound.h"
#include "support/ClockEngine.h"
#include "support/EngineFixture.h"

namespace {

// A stop layout whose click plate "but_base" is 40x20 around the stop's point.
const char* const kStopLayout = R"(<root size="200|200">
  <obj class="object" name="root" var="root" center="0|0" size="200|200">
    <obj class="image" name="base" var="base" center="0|0" size="60|40"/>
    <obj class="image" name="but_base" var="but_base" center="0|0" size="40|20"/>
  </obj>
</root>)";

// Sound entries for the names that kMap's music and ambience lists use. There is no entry for
// "no_such_track", so the loader has nothing to find for that name and the first test expects it
// to be dropped.
const char* const kSounds = R"(<sounds>
  <sound name="music_a" fname="sounds/none_a.ogg" fade="0" smoothTime="0" playingTime="0" randomPos="0" delay="-1"/>
  <sound name="amb_c" fname="sounds/none_c.ogg" fade="0" smoothTime="0" playingTime="0" randomPos="0" delay="-1"/>
</sounds>)";

// The route: Start -> Mill -> wp0 -> wp1 -> Odd -> Bank -> wp2 -> Start.
// Waypoint ids are out of order, one map object and two effects sit on
// layers outside their range, and a station has an unknown type.
const char* const kMap = R"(<level>
  <leveldata name="Testville" winPercent="0.35" competitors="9" sum_of_the_crisis="1500000" num_stops_to_end_crisis="2" startmoney="250000" bottomBorder="12.5"/>
  <compaign numCompetitors="2" difficulty="EN"/>
  <background fname="testmap"/>
  <musics><music name="music_a"/><music name="no_such_track"/></musics>
  <ambiences><ambience name="amb_c"/></ambiences>
  <mapobjects>
    <mapobj fname="set/a" layer="0" reverseX="1" x="100.75" y="50"/>
    <mapobj fname="set/b" layer="2" reverseX="0" x="10" y="20"/>
    <mapobj fname="set/c" layer="3" reverseX="0" x="30" y="40"/>
    <mapobj fname="set/d" layer="1" reverseX="0" x="60" y="70"/>
  </mapobjects>
  <stations>
    <station name="Start" x="100" y="300" type="4" nextid="1" nextIsStop="1" price="0" img="gfx/Stops/pic_start" info=""/>
    <station name="Mill" x="200" y="100" type="0" nextid="0" nextIsStop="0" price="40000" img="" info="info_mill"/>
    <station name="Odd" x="300" y="200" type="9" nextid="3" nextIsStop="1" price="45000" img="" info=""/>
    <station name="Bank" x="400" y="50" type="3" nextid="2" nextIsStop="0" price="0" img="" info=""/>
  </stations>
  <waypoints>
    <waypoint id="7" nextid="1" nextIsStop="0" pos="250|150"/>
    <waypoint id="3" nextid="2" nextIsStop="1" pos="280|180"/>
    <waypoint id="5" nextid="0" nextIsStop="1" pos="250|250"/>
  </waypoints>
  <ScreenWayPoints><waypoint pos="512|384" scale="0.6|0.6"/><waypoint pos="100|300" scale="1|1"/></ScreenWayPoints>
  <effects>
    <effect name="smoke" layer="-1" speed="12.5" startInt="6" endInt="14" moving="1" wayLen="4" wp0="0|0" wp1="100|0" wp2="100|50" wp3="0|50" numPauses="2" pp0="1|2" pp1="3|4"/>
    <effect name="spark" layer="10" speed="0" startInt="30" endInt="30" moving="0" wayLen="1" wp0="40|60" numPauses="0"/>
    <effect name="glow" layer="3" speed="80" startInt="20" endInt="40" moving="1" wayLen="2" wp0="5|6" numPauses="0"/>
  </effects>
</level>)";

// Converts engine wide strings so they can be streamed into std::string output and gtest failure
// messages.
std::string Narrow(const std::wstring& s) { return engStringUtil::Instance()->ToNarrow(s); }

// Everything a level map file carries, as text.
std::string Describe(const Level& level) {
    // Two levels that produce the same text carry the same loaded data, so the round-trip test
    // compares levels through this function instead of field by field.
    std::ostringstream out;
    out << "level " << level.name << " win " << level.winPercent << " border " << level.bottomBorder << " crisis "
        << level.info.sumOfTheCrisis << "/" << level.info.numStopsToEndCrisis << " money " << level.info.startMoney
        << " rivals " << level.info.numCompetitors << " " << level.info.difficulty << " start "
        << Narrow(level.info.startStopName) << " bg " << level.backgroundName << "\n";
    // Only track names are printed, in list order, so a reordered playlist changes the text.
    for (MySound* s : level.musics) out << "music " << s->GetName() << "\n";
    for (MySound* s : level.ambiences) out << "ambience " << s->GetName() << "\n";
    // layer1 is printed before layer2, and each object also prints its own layer field, so moving
    // an object between the lists shows up in the text.
    for (const auto* layer : {&level.layer1, &level.layer2})
        for (const MapObject* o : *layer)
            out << "object " << o->layer << " " << o->fileName << " " << o->x << "," << o->y << " " << o->reverseX << "\n";
    for (const Stop* s : level.stops)
        out << "stop " << Narrow(s->GetName()) << " kind " << s->kind << " at " << s->position.x << "," << s->position.y
            << " next " << s->nextIsStop << ":" << s->nextWaypoint << " price " << s->GetPrice() << " img "
            << (s->picture ? Narrow(s->picture->GetFilePath()) : "") << " info " << s->infoKey << "\n";
    for (const WayPointMarker* w : level.waypoints)
        out << "waypoint " << w->number << " at " << w->x << "," << w->y << " next " << w->nextIsStop << ":"
            << w->nextIndex << "\n";
    for (const ScreenWayPoint& p : level.cameraTour)
        out << "tour " << p.x << "," << p.y << " " << p.scaleX << "," << p.scaleY << "\n";
    // The index into effectLayers is printed as the effect's layer. params[2] is printed as the
    // moving flag, which the first test checks against the "moving" attribute (smoke 1, spark 0).
    for (size_t layer = 0; layer < level.effectLayers.size(); ++layer) {
        for (const EffectData* e : level.effectLayers[layer]) {
            out << "effect " << layer << " " << e->name << " id " << e->id << " speed " << e->speed << " int "
                << e->startInterval << "-" << e->endInterval << " moving " << e->params[2] << " path";
            // pauses is read at every path index, so each effect is expected to hold one pause per
            // path point.
            for (size_t i = 0; i < e->path.size(); ++i) out << " " << e->path[i].x << "," << e->path[i].y << "/" << e->pauses[i];
            out << "\n";
        }
    }
    return out.str();
}

std::string ReadFileText(const std::string& path) {
    // Binary mode keeps the bytes as written, so two saved files can be compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string Name(const Stop* stop) { return stop ? Narrow(stop->GetName()) : "<none>"; }

// Keeps error records whose text starts with "Level map" and every trace record, so tests can look
// for route faults and for the duplicate-name lines separately.
class ErrorCatcher : public engLogListener {
public:
    std::vector<std::wstring> errors;
    std::vector<std::wstring> traces;
    void OnLogRecord(const std::wstring& text, int type) override {
        // Only the first nine characters are compared. A shorter text compares unequal, so it is
        // not kept as an error.
        if (type == LOG_ERROR && text.compare(0, 9, L"Level map") == 0) errors.push_back(text);
        if (type == LOG_TRACE) traces.push_back(text);
    }
};

class LevelTest : public support::EngineFixture {
protected:
    void SetUp() override {
        // Every stop kind gets the same layout file, so any stop class built during a load finds
        // its layout and its 40x20 "but_base" click plate.
        EngineFixture::SetUp();
        res = ScratchDir() + "res/";
        for (int kind = 0; kind < STOP_KIND_COUNT; ++kind)
            support::WriteFile(res + "Layouts/" + Stop::LayoutName(kind) + ".xml", kStopLayout);
        support::WriteFile(res + "data/sound.xml", kSounds);
        // Points the resource directory at the scratch tree so relative paths such as
        // "Layouts/...", "data/sound.xml" and "levels/..." resolve there. The narrow path is
        // widened char by char.
        engine->SetString(ENG_STR_RESOURCE_DIR, std::wstring(res.begin(), res.end()).c_str());
        // A fresh sound manager reads data/sound.xml from the new resource directory, so map track
        // names resolve to kSounds.
        MySoundManager::ResetInstance();
        engInstallAppServices();
        app = std::make_unique<App>();
        // Several tests change the camera globals. Their values are kept here and put back in
        // TearDown so later tests start from the same camera.
        savedShift = g_cameraShift;
        savedScale = g_cameraScale;
        engLog::Instance()->AddListener(&log);
    }
    void TearDown() override {
        engLog::Instance()->RemoveListener(&log);
        levels.clear();
        app.reset();
        MySoundManager::ResetInstance();
        engSoundCache::ResetInstance();
        // Replaces the services installed by engInstallAppServices with a default-constructed set
        // before the fixture's own teardown.
        engSetAppServices(engAppServices());
        g_cameraShift = savedShift;
        g_cameraScale = savedScale;
        EngineFixture::TearDown();
    }

    // A level loaded from map text written under the scratch directory.
    Level* Load(const std::string& text, const std::string& file = "map.xml") {
        // Each call writes the text under res/levels and appends a new Level, so pointers from
        // earlier calls in the same test stay valid until TearDown clears the list.
        support::WriteFile(res + "levels/" + file, text);
        levels.push_back(std::make_unique<Level>());
        levels.back()->LoadMap(res + "levels/" + file);
        return levels.back().get();
    }

    // An empty subclass is enough to construct the application whose image manager the tests query
    // and whose images the levels use.
    struct App : engGameApp {};
    std::string res;
    std::unique_ptr<App> app;
    std::vector<std::unique_ptr<Level>> levels;  // go before the application and its images
    ErrorCatcher log;
    engPointF savedShift, savedScale;
};

// Loads kMap and checks how each element is read, including the odd cases it was built with:
// unknown names, out-of-range layers, unordered waypoint ids and missing path points.
TEST_F(LevelTest, LoadReadsEveryElement) {
    Level* level = Load(kMap);
    EXPECT_TRUE(level->loaded);
    EXPECT_EQ(level->GetName(), "Testville");
    EXPECT_FLOAT_EQ(level->winPercent, 0.35f);
    EXPECT_FLOAT_EQ(level->bottomBorder, 12.5f);
    EXPECT_EQ(level->info.numCompetitors, 2) << "\"competitors\" is never read";
    EXPECT_EQ(level->info.startMoney, 250000);
    EXPECT_EQ(level->GetStartStopName(), L"Start");
    // The start stop is found through the start stop name, which resolves to "Start", the first
    // station.
    EXPECT_EQ(level->startStop, level->stops[0]);
    ASSERT_EQ(level->musics.size(), 1u) << "an unknown track is skipped";
    // Both the music track and the ambience track are expected in the music group.
    EXPECT_EQ(level->musics[0]->GetGroup(), MySoundManager::GROUP_MUSIC);
    EXPECT_EQ(level->ambiences[0]->GetGroup(), MySoundManager::GROUP_MUSIC);

    // Only layer 2 is layer 2; x 100.75 reads as 100.
    ASSERT_EQ(level->layer1.size(), 3u);
    ASSERT_EQ(level->layer2.size(), 1u);
    EXPECT_EQ(level->layer2[0]->fileName, "set/b");
    // set/a (layer 0), set/c (layer 3) and set/d (layer 1) all end up in layer1 and report layer
    // 1. layer1[0] is set/a, so file order is kept within the list.
    for (const MapObject* o : level->layer1) EXPECT_EQ(o->layer, 1) << o->fileName;
    EXPECT_EQ(level->layer1[0]->x, 100.0f);
    EXPECT_TRUE(level->layer1[0]->reverseX);

    // Stations: classes by type (9 makes a trade point), pictures and infos.
    const int kinds[] = {STOP_START, STOP_TRADE, STOP_TRADE, STOP_INVESTORS};
    ASSERT_EQ(level->stops.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(level->stops[i]->kind, kinds[i]);
        // stationIndex is the station's position in the file.
        EXPECT_EQ(level->stops[i]->stationIndex, i);
    }
    EXPECT_NE(dynamic_cast<StartStop*>(level->stops[0]), nullptr);
    // A type 3 station is built as a BankStop.
    EXPECT_NE(dynamic_cast<BankStop*>(level->stops[3]), nullptr);
    EXPECT_EQ(level->stops[1]->GetPrice(), 40000);
    ASSERT_NE(level->stops[0]->picture, nullptr);
    EXPECT_EQ(level->stops[1]->picture, nullptr) << "no picture without a name";
    EXPECT_EQ(level->stops[1]->infoKey, "info_mill");
    // Mill's info key is filled into its info text. Start has an empty key and so gets no text.
    EXPECT_FALSE(level->stops[1]->infoText.empty());
    EXPECT_TRUE(level->stops[0]->infoText.empty());

    // Waypoints are numbered by place, whatever their ids.
    ASSERT_EQ(level->waypoints.size(), 3u);
    // The waypoints have ids 7, 3 and 5, yet they are numbered 0, 1, 2 by place. The nextid values
    // of waypoints are indices of this kind as well.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(level->waypoints[i]->number, i);
    ASSERT_EQ(level->cameraTour.size(), 2u);
    EXPECT_FLOAT_EQ(level->cameraTour[0].scaleX, 0.6f);

    // Effects: layers outside 0..9 go to 0; ids are places in the layer; a
    // missing path point repeats the one before.
    ASSERT_EQ(level->effectLayers.size(), 10u);
    // smoke (layer -1) and spark (layer 10) both land in layer 0, in file order, so spark gets id
    // 1.
    ASSERT_EQ(level->effectLayers[0].size(), 2u);
    ASSERT_EQ(level->effectLayers[3].size(), 1u);
    EffectData* smoke = level->effectLayers[0][0];
    EXPECT_EQ(smoke->GetName(), "smoke");
    EXPECT_EQ(level->effectLayers[0][1]->id, 1);
    EXPECT_EQ(smoke->params[2], 1);
    EXPECT_EQ(level->effectLayers[0][1]->params[2], 0);
    // Each "ppN" is "point|seconds": pp0 "1|2" puts 2 at point 1 and pp1 "3|4" puts 4 at point 3.
    // Points without a pause hold 0.
    EXPECT_EQ(smoke->pauses, (std::vector<float>{0, 2, 0, 4}));
    const EffectData* glow = level->effectLayers[3][0];
    // glow declares wayLen 2 but gives only wp0, so its second point copies (5, 6).
    ASSERT_EQ(glow->path.size(), 2u);
    EXPECT_EQ(glow->path[1].x, 5.0f);
    EXPECT_EQ(glow->path[1].y, 6.0f);
    // Shows the first captured error when there is one.
    EXPECT_TRUE(log.errors.empty()) << Narrow(log.errors.empty() ? L"" : log.errors[0]);
}

// A first save and reload must keep everything Describe prints. Saving the reloaded level must
// then give the same bytes again, so a save is a fixed point of load-then-save.
TEST_F(LevelTest, LoadSaveLoadIsEqual) {
    Level* first = Load(kMap);
    ASSERT_TRUE(first->SaveMap(res + "levels/saved.xml"));
    const std::string saved = ReadFileText(res + "levels/saved.xml");
    Level* second = Load(saved, "saved.xml");
    EXPECT_EQ(Describe(*second), Describe(*first));
    ASSERT_TRUE(second->SaveMap(res + "levels/again.xml"));
    EXPECT_EQ(ReadFileText(res + "levels/again.xml"), saved);

    // What the file says about the details.
    EXPECT_NE(saved.find("competitors=\"2\""), std::string::npos) << "written from numCompetitors";
    // Waypoints are saved under their place numbers, so the ids 7, 3 and 5 become 0, 1 and 2.
    EXPECT_NE(saved.find("<waypoint id=\"0\""), std::string::npos);
    EXPECT_NE(saved.find("<waypoint id=\"2\""), std::string::npos);
    // spark was read into layer 0 and is saved with layer 0. Its speed 0 follows the layer
    // attribute, which identifies its element.
    EXPECT_NE(saved.find("layer=\"0\" speed=\"0\""), std::string::npos) << "the spark went to layer 0";
    EXPECT_NE(saved.find("numPauses=\"2\" pp0=\"1|2\" pp1=\"3|4\""), std::string::npos);
    EXPECT_EQ(saved.find("layer=\"10\""), std::string::npos);
    EXPECT_EQ(saved.find("no_such_track"), std::string::npos);
}

// Pause seconds are saved as whole numbers (2.5 is written as 2) and only for points that have a
// pause. Map object x is written as a float but truncated again on reload.
TEST_F(LevelTest, PausesAreSavedAsWholeSecondsOfThePointsThatHaveThem) {
    Level* level = Load(kMap);
    EffectData* smoke = level->effectLayers[0][0];
    smoke->pauses = {0, 2.5f, 0, 4};
    level->layer1[0]->x = 100.75f;
    ASSERT_TRUE(level->SaveMap(res + "levels/saved.xml"));
    const std::string saved = ReadFileText(res + "levels/saved.xml");
    EXPECT_NE(saved.find("x=\"100.75\""), std::string::npos) << "map objects are written as floats";
    Level* again = Load(saved, "saved.xml");
    EXPECT_EQ(again->effectLayers[0][0]->pauses, (std::vector<float>{0, 2, 0, 4}));
    EXPECT_EQ(again->layer1[0]->x, 100.0f);
}

// Route in kMap by index: Start(0) to Mill(1); Mill through waypoints 0 and 1 to Odd(2); Odd to
// Bank(3); Bank through waypoint 2 back to Start. Waypoints are passed through without being
// counted as steps.
TEST_F(LevelTest, StopAheadFollowsTheRouteThroughWaypoints) {
    Level* level = Load(kMap);
    const struct {
        int from, n;
        const char* expected;
    } cases[] = {
        {0, 1, "Mill"}, {1, 1, "Odd"},   {1, 2, "Bank"}, {0, 4, "Start"}, {3, 1, "Start"},
        {2, 7, "Mill"}, {-1, 1, "<none>"}, {4, 1, "<none>"},
    };
    // Example {2, 7}: from Odd, seven stops are Bank, Start, Mill, Odd, Bank, Start, Mill. Indices
    // -1 and 4 are outside the four stops and give null.
    for (const auto& c : cases)
        EXPECT_EQ(Name(level->StopAhead(c.from, c.n)), c.expected) << c.from << " + " << c.n;
    // NextStopAfter must agree with a single step of StopAhead, including null for the
    // out-of-range index 9.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(level->NextStopAfter(i), level->StopAhead(i, 1));
    EXPECT_EQ(level->NextStopAfter(9), nullptr);
}

TEST_F(LevelTest, SortingByYKeepsTheRoute) {
    Level* level = Load(kMap);
    std::vector<std::string> before;
    // Records the four stops ahead of Start before sorting, to compare with the same walk after
    // sorting.
    for (int n = 1; n <= 4; ++n) before.push_back(Name(level->StopAhead(0, n)));

    level->SortStops();
    std::vector<std::string> order;
    for (const Stop* s : level->stops) order.push_back(Name(s));
    // By y: Bank 50, Mill 100, Odd 200, Start 300.
    EXPECT_EQ(order, (std::vector<std::string>{"Bank", "Mill", "Odd", "Start"}));
    EXPECT_EQ(level->stops[0]->stationIndex, 3) << "station indices stay as they were";

    // Start is now at position 3. The walk from there must give the same stops as before, so route
    // links follow the stops and not their positions in the vector.
    int start = 3;
    std::vector<std::string> after;
    for (int n = 1; n <= 4; ++n) after.push_back(Name(level->StopAhead(start, n)));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(level->CheckRoute());
}

TEST_F(LevelTest, BrokenRoutesAreReportedAndStopAheadStaysBounded) {
    // The map holds only stations and waypoints. Every waypoint uses id 0 because waypoints are
    // numbered by place anyway.
    auto map = [](const std::string& stations, const std::string& waypoints) {
        return "<level><stations>" + stations + "</stations><waypoints>" + waypoints + "</waypoints></level>";
    };
    auto station = [](const char* name, int y, int next, int isStop) {
        return std::string("<station name=\"") + name + "\" x=\"0\" y=\"" + std::to_string(y) + "\" type=\"0\" nextid=\"" +
               std::to_string(next) + "\" nextIsStop=\"" + std::to_string(isStop) + "\"/>";
    };
    auto waypoint = [](int next, int isStop) {
        return "<waypoint id=\"0\" nextid=\"" + std::to_string(next) + "\" nextIsStop=\"" + std::to_string(isStop) +
               "\" pos=\"0|0\"/>";
    };
    const struct {
        const char* what;
        std::string text;
        const char* fault;  // in the log line
        int from, n;
        const char* expected;
    } cases[] = {
        {"no stops at all", map("", waypoint(0, 0)), "the map has no stops", 0, 1, "<none>"},
        {"a stop names no stop", map(station("A", 0, 1, 1) + station("B", 10, 5, 1), ""), "stop 1 names no node", 0, 2,
         "<none>"},
        {"a waypoint names no waypoint", map(station("A", 0, 0, 0), waypoint(3, 0)), "waypoint 0 names no node", 0, 1,
         "<none>"},
        {"waypoints that circle for ever", map(station("A", 0, 0, 0), waypoint(1, 0) + waypoint(0, 0)),
         "never comes back", 0, 1, "<none>"},
        {"a stop off the ring", map(station("A", 0, 1, 1) + station("B", 10, 0, 1) + station("C", 20, 0, 1), ""),
         "stop 2 is not on the route", 0, 3, "B"},
        {"a chain that never returns", map(station("A", 0, 1, 1) + station("B", 10, 2, 1) + station("C", 20, 1, 1), ""),
         "never comes back to it: it circles at stop 1 'B'", 0, 1000000, "C"},
        {"two separate rings",
         map(station("A", 0, 1, 1) + station("B", 10, 0, 1) + station("C", 20, 3, 1) + station("D", 30, 2, 1), ""),
         "stop 2 is not on the route from stop 0 (stop 2 'C')", 0, 2, "A"},
    };
    for (const auto& c : cases) {
        // Errors are cleared per case so errors[0] is the first error of this load.
        log.errors.clear();
        Level* level = Load(c.text);
        ASSERT_FALSE(log.errors.empty()) << c.what;
        EXPECT_NE(Narrow(log.errors[0]).find(c.fault), std::string::npos) << c.what << ": " << Narrow(log.errors[0]);
        EXPECT_FALSE(level->CheckRoute()) << c.what;
        // The five-second bound checks that a walk over a looping or very long route still
        // finishes, such as waypoints circling without a stop or a million steps.
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(Name(level->StopAhead(c.from, c.n)), c.expected) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5)) << c.what;
    }
}

TEST_F(LevelTest, RemovingAStopRenumbersTheRestAndUnlinksItsPredecessors) {
    Level* level = Load(kMap);
    // Triples of {first, second, third}. The two that touch Odd (index 2) are expected to go, and
    // {3, 0, 9} to become {2, 0, 9} once Bank is renumbered.
    level->stopLinks = {{0, 1, 7}, {2, 3, 8}, {3, 0, 9}, {1, 2, 10}};
    g_cameraShift = {30.4f, -9.6f};  // hit tests take the rounded shift off
    // Click minus the rounded shift (30, -10): (300, 200) becomes (270, 210). That is 30 left of
    // Odd at (300, 200), outside its 40-wide plate, so nothing is removed. (330, 190) becomes
    // (300, 200), Odd's own point.
    EXPECT_EQ(level->RemoveStopAt(300, 200), nullptr);
    Stop* odd = level->RemoveStopAt(330, 190);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(Name(odd), "Odd");
    // RemoveStopAt hands the removed stop to the caller, which deletes it here.
    std::unique_ptr<Stop> owned(odd);

    ASSERT_EQ(level->stops.size(), 3u);
    // Start, Mill and Bank become 0, 1 and 2 in their old order.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(level->stops[i]->stationIndex, i);
    // Waypoint 1 led to Odd. It now holds -1, so Mill's route through the waypoints ends and one
    // step from Mill (now 1) gives null.
    EXPECT_EQ(level->waypoints[1]->nextIndex, -1) << "the waypoint before it leads nowhere now";
    EXPECT_EQ(Name(level->StopAhead(0, 1)), "Mill");
    EXPECT_EQ(Name(level->StopAhead(2, 1)), "Start") << "Bank, now 2, still reaches Start";
    EXPECT_EQ(level->StopAhead(1, 1), nullptr);
    ASSERT_EQ(level->stopLinks.size(), 2u);
    EXPECT_EQ(level->stopLinks[0].first, 0);
    EXPECT_EQ(level->stopLinks[0].second, 1);
    EXPECT_EQ(level->stopLinks[1].first, 2);
    EXPECT_EQ(level->stopLinks[1].second, 0);
    EXPECT_EQ(level->stopLinks[1].third, 9);

    // Saved, the stops that remain still name each other.
    ASSERT_TRUE(level->SaveMap(res + "levels/saved.xml"));
    // Saving sorts stops by height, so after reloading, stops are looked up by name rather than by
    // their old indices.
    Level* again = Load(ReadFileText(res + "levels/saved.xml"), "saved.xml");
    auto indexOf = [again](const std::wstring& stopName) {
        for (const Stop* stop : again->stops)
            if (stop->GetName() == stopName) return stop->stationIndex;
        return -1;
    };
    EXPECT_EQ(Name(again->StopAhead(indexOf(L"Start"), 1)), "Mill");
    EXPECT_EQ(Name(again->StopAhead(indexOf(L"Bank"), 1)), "Start");
}

TEST_F(LevelTest, MapObjectsArePickedTopmostFirstRemovedAndSortedByLowerEdge) {
    // Starts from an empty level so only the objects added below exist.
    Level* level = Load("<level/>");
    // The helper builds a map object with a blank w x h picture and passes it to the level.
    // Objects are centred on (x, y): ground at (100, 100) with size 20x20 spans 90..110.
    auto add = [&](const char* file, int layer, float x, float y, int w, int h) {
        auto* o = new MapObject();
        o->fileName = file;
        o->layer = layer;
        o->x = x;
        o->y = y;
        o->image = app->GetImageManager()->CreateImage(w, h);
        level->AddMapObject(o);
        return o;
    };
    MapObject* low = add("low", 2, 100, 100, 40, 40);
    MapObject* high = add("high", 2, 110, 60, 40, 100);
    MapObject* ground = add("ground", 7, 100, 100, 20, 20);
    // Layer 7 folds to layer 1, as out-of-range layers do when a map loads.
    EXPECT_EQ(ground->layer, 1);
    // At (100, 100) both low (80..120 square) and high (90..130 by 10..110) are hit. high was
    // added later, so it is drawn later and is picked.
    EXPECT_EQ(level->PickObject(2, 100, 100), high) << "the last one drawn is on top";
    EXPECT_EQ(level->PickObject(0, 100, 100), ground);
    EXPECT_EQ(level->PickObject(1, 110, 110), ground) << "right and bottom edges count";
    EXPECT_EQ(level->PickObject(1, 111, 100), nullptr);
    g_cameraShift = {-4.6f, 0};
    // -4.6 rounds to -5, so 105 becomes 110, the right edge of ground, which counts as a hit.
    EXPECT_EQ(level->PickObject(1, 105, 100), ground) << "less the rounded camera shift";
    EXPECT_EQ(level->PickObject(1, 106, 100), nullptr) << "-4.6 rounds to -5";
    g_cameraShift = {0, 0};

    // Lower edges: high 60 + 50 = 110, low 100 + 20 = 120.
    level->SortMapObjects();
    EXPECT_EQ(level->layer2[0], high);
    EXPECT_EQ(level->layer2[1], low);
    // After the order is disturbed, sorting again restores it, so the result depends only on the
    // lower edges.
    std::swap(level->layer2[0], level->layer2[1]);
    level->SortMapObjects();
    EXPECT_EQ(level->layer2[0], high);

    const size_t images = app->GetImageManager()->GetImageCount();
    // At y 115 only low reaches (its bottom is 120, high's is 110), so low is removed and its
    // picture freed.
    EXPECT_TRUE(level->RemoveMapObjectAt(2, 100, 115));
    EXPECT_EQ(level->layer2.size(), 1u);
    EXPECT_EQ(level->layer2[0], high);
    EXPECT_EQ(app->GetImageManager()->GetImageCount(), images - 1) << "its picture goes with it";
    // Nothing covers (500, 500), so false is returned and nothing changes.
    EXPECT_FALSE(level->RemoveMapObjectAt(2, 500, 500));
}

TEST_F(LevelTest, ClearDeletesWhatTheLevelOwnsAndALevelReloads) {
    Level* level = Load(kMap);
    engImageManager* images = app->GetImageManager();
    const size_t loadedImages = images->GetImageCount();
    level->Clear();
    // After Clear the level reports itself unloaded and all its lists and its map path are empty.
    EXPECT_FALSE(level->loaded);
    EXPECT_TRUE(level->stops.empty());
    EXPECT_TRUE(level->waypoints.empty());
    EXPECT_TRUE(level->layer1.empty() && level->layer2.empty());
    EXPECT_TRUE(level->effectLayers.empty());
    EXPECT_TRUE(level->mapPath.empty());
    // Four map objects, three markers and the start's picture gave their
    // pictures back; the sanitizer build checks the objects themselves.
    EXPECT_EQ(images->GetImageCount(), loadedImages - 8);

    // Loading over a loaded level clears it first.
    level->LoadMap(res + "levels/map.xml");
    level->LoadMap(res + "levels/map.xml");
    // Counts match a single load, so the second load did not add to the first.
    EXPECT_EQ(level->stops.size(), 4u);
    EXPECT_EQ(level->layer1.size(), 3u);
    EXPECT_EQ(level->effectLayers[0].size(), 2u);
}

TEST_F(LevelTest, LayersAreDrawnInTheWorldsOrderAtTheCamerasPlace) {
    Level* level = Load("<level/>");
    engImageManager* images = app->GetImageManager();
    auto picture = [images](int w, int h, int r, int g, int b) {
        engImage* image = images->CreateImage(w, h);
        image->Fill(TBaseColor<int>(r, g, b, 255));
        return image;
    };
    // The picture from the empty map is released through the image manager before a solid red
    // 200x200 one takes its place.
    images->DeleteImage(&level->background);
    level->background = picture(200, 200, 255, 0, 0);
    // ground keeps its default layer, which drawSwitches[1] controls below.
    auto* ground = new MapObject();
    ground->x = ground->y = 100;
    ground->image = picture(40, 40, 0, 255, 0);
    level->AddMapObject(ground);
    auto* roof = new MapObject();
    roof->layer = 2;
    roof->x = roof->y = 100;
    // Mirroring a solid square leaves its pixels unchanged, so roof reads the same colour either
    // way.
    roof->reverseX = true;
    roof->image = picture(10, 10, 0, 0, 255);
    level->AddMapObject(roof);

    // Layers are placed again before each render so the current camera globals apply. Parts are
    // drawn in the game's order. Channels above 128 are returned as letters, and an empty string
    // means nothing was drawn there.
    auto colourAt = [&](int x, int y) {
        level->PlaceLayers();
        const auto frame = Render([&] {
            level->DrawBackground();
            level->DrawStops();
            level->DrawFirstEffectLayer();
            level->DrawObjects();
            level->DrawEffectLayersFrom(1);
        });
        const EngineColor c = frame.At(x, y);
        return std::string(c.r > 128 ? "r" : "") + (c.g > 128 ? "g" : "") + (c.b > 128 ? "b" : "");
    };
    // Shifted by (10, 20): the map covers 10..210 x 20..220, the ground
    // 90..130 x 100..140, the roof 105..115 x 115..125.
    g_cameraShift = {10, 20};
    EXPECT_EQ(colourAt(110, 120), "b");
    EXPECT_EQ(colourAt(95, 120), "g");
    EXPECT_EQ(colourAt(50, 50), "r");
    // (5, 5) lies left of and above the shifted map, which starts at (10, 20).
    EXPECT_EQ(colourAt(5, 5), "");
    level->drawSwitches[1] = false;
    EXPECT_EQ(colourAt(95, 120), "r") << "layer 1 switched off";
    level->drawSwitches[1] = true;
    level->drawSwitches[2] = false;
    EXPECT_EQ(colourAt(110, 120), "g") << "layer 2 switched off";
    level->drawSwitches[2] = true;

    // At scale 2 without a shift: the map covers 0..400, the ground 160..240.
    g_cameraShift = {0, 0};
    g_cameraScale = {2, 2};
    EXPECT_EQ(colourAt(350, 350), "r");
    EXPECT_EQ(colourAt(170, 200), "g");
    EXPECT_EQ(colourAt(150, 200), "r");
    // At scale 2 the 10x10 roof covers 190..210 around (200, 200), on top of the ground.
    EXPECT_EQ(colourAt(200, 200), "b");
}

// Twin appears three times and Pair twice, and Solo is unique. The stations chain 0 to 5 and back
// to 0, so the route is one ring.
TEST_F(LevelTest, EachDuplicateStopNameIsLoggedOnce) {
    const std::string text =
        "<level><stations><station name=\"Twin\" type=\"0\" nextid=\"1\" nextIsStop=\"1\"/>"
        "<station name=\"Twin\" type=\"0\" nextid=\"2\" nextIsStop=\"1\"/>"
        "<station name=\"Solo\" type=\"0\" nextid=\"3\" nextIsStop=\"1\"/>"
        "<station name=\"Twin\" type=\"0\" nextid=\"4\" nextIsStop=\"1\"/>"
        "<station name=\"Pair\" type=\"0\" nextid=\"5\" nextIsStop=\"1\"/>"
        "<station name=\"Pair\" type=\"0\" nextid=\"0\" nextIsStop=\"1\"/></stations></level>";
    Load(text);
    std::vector<std::wstring> lines;
    for (const std::wstring& line : log.traces)
        if (line.find(L"equal names") != std::wstring::npos) lines.push_back(line);
    // One trace line per repeated name, with the name's count, in order of first appearance.
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"Has stop with equal names: 'Twin' (3 stops)",
                                                L"Has stop with equal names: 'Pair' (2 stops)"}));
    EXPECT_TRUE(log.errors.empty()) << "the route itself is fine";
}

// An editor's map of thousands of stops without names: one log line, and
// saving sorts them top to bottom with the route unchanged.
TEST_F(LevelTest, ThousandsOfUnnamedStopsLogOnceAndSortKeepingTheRoute) {
    const int n = 3000;
    std::string stations;
    for (int i = 0; i < n; ++i) {
        // Heights that repeat and run against the file's order.
        const int y = (n - i) % 97;
        // Example heights: i 0 gives 3000 % 97 = 90 and i 2999 gives 1. Each station points 7
        // places ahead, wrapping at 3000.
        stations += "<station x=\"" + std::to_string(i) + "\" y=\"" + std::to_string(y) + "\" type=\"0\" nextid=\"" +
                    std::to_string((i + 7) % n) + "\" nextIsStop=\"1\"/>";
    }
    // Steps of 7 round 3000 stops visit them all.
    Level* level = Load("<level><stations>" + stations + "</stations></level>");
    // The stations have no name attribute, so they share one name, and the test expects that to be
    // reported in a single line.
    int lines = 0;
    for (const std::wstring& line : log.traces) lines += line.find(L"equal names") != std::wstring::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.errors.empty());

    // Records the k-th stop ahead of stop 0 for every k before sorting.
    std::vector<const Stop*> route;
    for (int k = 1; k <= n; ++k) route.push_back(level->StopAhead(0, k));
    // Keeps the stop object at index 0 so its place after sorting can be found.
    const Stop* first = level->stops[0];
    level->SortStops();
    for (size_t i = 1; i < level->stops.size(); ++i)
        ASSERT_LE(level->stops[i - 1]->position.y, level->stops[i]->position.y) << i;
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (level->stops[static_cast<size_t>(i)] == first) at = i;
    ASSERT_GE(at, 0);
    // From the old first stop's new place, every walk length must reach the same stop object as
    // before.
    for (int k = 1; k <= n; ++k) ASSERT_EQ(level->StopAhead(at, k), route[static_cast<size_t>(k - 1)]) << k;
    EXPECT_TRUE(level->CheckRoute());
}

TEST_F(LevelTest, AMissingFileGivesAnEmptyLevel) {
    // The level is created by hand because Load would write the file that must be missing here.
    levels.push_back(std::make_unique<Level>());
    Level* level = levels.back().get();
    level->winPercent = 0.5f;
    level->LoadMap(res + "levels/not_there.xml");
    // A missing file still leaves the level marked loaded, with ten empty effect layers and
    // winPercent as set before.
    EXPECT_TRUE(level->loaded);
    EXPECT_TRUE(level->stops.empty());
    EXPECT_TRUE(level->musics.empty());
    EXPECT_EQ(level->effectLayers.size(), 10u);
    EXPECT_EQ(level->winPercent, 0.5f);
    EXPECT_EQ(level->StopAhead(0, 1), nullptr);
    // Starting, updating and drawing music and effects must work on the empty lists.
    level->StartMusic();
    level->UpdateMusic();
    level->DrawEffectLayersFrom(0);
}

}  // namespace

namespace {

// The playlist over streams that are clocks.
class PlaylistTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the global engine at a clock engine whose music streams play for set seconds as
        // its clock advances. The previous engine comes back in TearDown.
        saved = g_engine;
        g_engine = &engine;
        std::string sounds = "<sounds>";
        for (const auto& [track, seconds] : {std::pair<const char*, float>{"A", 3}, {"B", 3}, {"C", 2}}) {
            engine.AddMusic(std::string("sounds/") + track + ".ogg", seconds);
            sounds += std::string("<sound name=\"") + track + "\" fname=\"sounds/" + track +
                      ".ogg\" smoothTime=\"0\" playingTime=\"0\" randomPos=\"0\" delay=\"-1\"/>";
        }
        // The sound list is given to the clock engine's files. Resetting the manager makes it read
        // this list: A and B last 3 s, C lasts 2 s.
        engine.AddFile("data/sound.xml", sounds + "</sounds>");
        MySoundManager::ResetInstance();
    }
    void TearDown() override {
        MySoundManager::ResetInstance();
        engSoundCache::ResetInstance();
        g_engine = saved;
    }

    MySound* Track(const char* track) { return MySoundManager::Instance()->Find(track); }
    // Frames of a quarter second; the names of the tracks as they start.
    void Run(float seconds) {
        // 0.25 s frames while t is below the limit, so Run(12.5f) makes 50 frames. Each frame
        // advances the clock, then the sound manager, then the level's playlist, then records what
        // plays.
        for (float t = 0; t < seconds; t += 0.25f) {
            engine.Advance(0.25f);
            MySoundManager::Instance()->Update(0.25f);
            level.UpdateMusic();
            Note();
        }
    }
    // A name is recorded when a playing track differs from the last one that played. last is reset
    // to null whenever nothing plays, so a track that starts again after silence is recorded
    // again.
    void Note() {
        MySound* now = level.CurrentTrack();
        if (now && now->IsPlaying() && now != last) heard.push_back(now->GetName());
        last = now && now->IsPlaying() ? now : nullptr;
    }

    support::ClockEngine engine;
    // A default-constructed Level, not loaded. The tests fill its track lists directly.
    Level level;
    std::vector<std::string> heard;
    MySound* last = nullptr;

private:
    IEngine* saved = nullptr;
};

TEST_F(PlaylistTest, MusicAndAmbienceTakeTurns) {
    level.musics = {Track("A"), Track("B")};
    level.ambiences = {Track("C")};
    level.StartMusic();
    Note();
    // Music and ambience take turns: A (3 s), C (2 s), B (3 s), C (2 s). Ten seconds in, the music
    // list wraps and A starts again before 12.5 s.
    Run(12.5f);
    EXPECT_EQ(heard, (std::vector<std::string>{"A", "C", "B", "C", "A"}));

    // Starting again stops the track that plays and begins with the first music.
    Run(1);
    level.StartMusic();
    EXPECT_TRUE(Track("A")->IsPlaying());
    level.Clear();
    EXPECT_FALSE(Track("A")->IsPlaying()) << "clearing the level stops its track";
}

TEST_F(PlaylistTest, AFadeThatOutlastsTheTrackRisesOnTheNextOne) {
    level.musics = {Track("A"), Track("B")};
    level.ambiences = {Track("C")};
    level.StartMusic();
    // After one second A has 2 s left, so a 3 s fade outlasts it and the level marks that the next
    // track must start on rise.
    Run(1);
    level.FadeMusic(3);  // 2 s are left
    EXPECT_TRUE(level.advanceOnRise);
    Run(4);
    EXPECT_FALSE(Track("C")->IsPlaying()) << "the playlist idles while faded";
    // Rising starts the next track in the rotation, C, in the RISING state, and clears the mark.
    level.RiseMusic(1);
    EXPECT_FALSE(level.advanceOnRise);
    EXPECT_EQ(level.CurrentTrack(), Track("C"));
    EXPECT_TRUE(Track("C")->IsPlaying());
    EXPECT_EQ(Track("C")->GetState(), MySound::RISING);

    // A fade that ends before the track pauses it, and it comes back.
    level.FadeMusic(0.5f);
    EXPECT_FALSE(level.advanceOnRise);
    Run(0.5f);
    EXPECT_TRUE(Track("C")->IsPaused());
    level.RiseMusic(0.5f);
    EXPECT_EQ(level.CurrentTrack(), Track("C"));
    EXPECT_TRUE(Track("C")->IsPlaying());
}

TEST_F(PlaylistTest, WithoutMusicOrAmbienceNothingPlays) {
    const struct {
        const char* what;
        std::vector<const char*> musics, ambiences;
    } cases[] = {
        {"no ambience", {"A"}, {}},
        {"no music", {}, {"C"}},
        {"nothing", {}, {}},
    };
    // Each case plays, fades, rises, resumes and runs again. The test expects no track to play
    // unless both lists hold a track.
    for (const auto& c : cases) {
        level.musics.clear();
        level.ambiences.clear();
        for (const char* m : c.musics) level.musics.push_back(Track(m));
        for (const char* a : c.ambiences) level.ambiences.push_back(Track(a));
        level.StartMusic();
        Run(10);
        level.FadeMusic(1);
        level.RiseMusic(1);
        level.ResumeMusic();
        Run(1);
        for (const char* t : {"A", "B", "C"}) EXPECT_FALSE(Track(t)->IsPlaying()) << c.what << ": " << t;
        // Stops the playlist before the next case refills the lists.
        level.StopMusic();
    }
}

// A picture that records where it is drawn.
class RecordingImage : public engImage {
public:
    struct Draw {
        engPointF at;
        float angle;
        engPointF scale;
    };
    std::vector<Draw> draws;
    RecordingImage() : engImage(4, 4) {}
    bool DrawRotatedScaledAt(const engPointF& p, float angle, const engPointF& scale, int) override {
        draws.push_back({p, angle, scale});
        return true;
    }
};

// An effect that counts its draws.
class CountingLevelEffect : public EffectData {
public:
    int* counter = nullptr;
    void Draw() override { ++*counter; }
};

// Each link is drawn once at its midpoint, turned to the link's angle and stretched along x. y
// scale stays at 1.
TEST(LevelDrawing, LinksAreDrawnAtTheirMiddleTurnedAndStretched) {
    Level level;
    auto* link = new RecordingImage();
    level.linkImage = link;
    const struct {
        int x1, y1, x2, y2;
        float x, y, angle, scaleX;
    } cases[] = {
        {0, 0, 10, 0, 5, 0, 0.0f, 5},
        {0, 10, 0, 0, 0, 5, -90.0456f, 5},     // up: 3.14 stands for pi
        {0, 0, -10, 0, -5, 0, 180.0913f, 5},   // left
        {0, 0, 3, 1, 1, 0, 18.4443f, 1},       // integer halves and length
        {10, 10, 3, 3, 7, 7, -135.0684f, 4},   // halves truncate toward zero
    };
    for (const auto& c : cases) {
        link->draws.clear();
        level.DrawLink(c.x1, c.y1, c.x2, c.y2);
        ASSERT_EQ(link->draws.size(), 1u);
        const auto& d = link->draws[0];
        EXPECT_EQ(d.at.x, c.x) << c.x2 << "," << c.y2;
        EXPECT_EQ(d.at.y, c.y) << c.x2 << "," << c.y2;
        EXPECT_NEAR(d.angle, c.angle, 0.001f) << c.x2 << "," << c.y2;
        EXPECT_EQ(d.scale.x, c.scaleX) << c.x2 << "," << c.y2;
        EXPECT_EQ(d.scale.y, 1.0f);
    }
}

TEST(LevelDrawing, EffectLayersAreDrawnInTheirPartsAndOnlyWhenShown) {
    Level level;
    // One counter per effect layer. Each effect adds to the counter of its layer.
    int drawn[Level::EFFECT_LAYERS] = {};
    // Per layer: one shown effect, and a hidden one in layer 0.
    for (int layer : {0, 0, 1, 5, 9}) {
        auto* effect = new CountingLevelEffect();
        effect->counter = &drawn[layer];
        level.effectLayers[static_cast<size_t>(layer)].push_back(effect);
    }
    // Parameter 0 set to 0 hides the second layer-0 effect, which is never counted in any call
    // below.
    level.effectLayers[0][1]->SetParam(0, 0);
    auto draw = [&](const std::function<void()>& f) {
        std::fill(std::begin(drawn), std::end(drawn), 0);
        f();
        // Only layers 0, 1, 5 and 9 hold effects, so only those counters are compared.
        return std::vector<int>{drawn[0], drawn[1], drawn[5], drawn[9]};
    };
    using V = std::vector<int>;
    EXPECT_EQ(draw([&] { level.DrawFirstEffectLayer(); }), (V{1, 0, 0, 0}));
    // DrawEffectLayersFrom(k) draws layers k through 9. 10 is past the last layer and draws
    // nothing.
    EXPECT_EQ(draw([&] { level.DrawEffectLayersFrom(1); }), (V{0, 1, 1, 1}));
    EXPECT_EQ(draw([&] { level.DrawEffectLayersFrom(9); }), (V{0, 0, 0, 1}));
    EXPECT_EQ(draw([&] { level.DrawEffectLayersFrom(10); }), (V{0, 0, 0, 0}));
    EXPECT_EQ(draw([&] { level.DrawEffects(); }), (V{1, 1, 1, 1}));
    // With switch 4 off, the first effect layer is no longer drawn by DrawFirstEffectLayer, while
    // DrawEffects still draws every layer.
    level.drawSwitches[4] = false;
    EXPECT_EQ(draw([&] { level.DrawFirstEffectLayer(); }), (V{0, 0, 0, 0}));
    EXPECT_EQ(draw([&] { level.DrawEffects(); }), (V{1, 1, 1, 1})) << "the main menu draws every layer";
}

}  // namespace

namespace {

class LevelContent : public support::EngineFixture {
protected:
    // Undoes the sound and app-service setup the content tests install, before the fixture's own
    // teardown.
    void TearDown() override {
        MySoundManager::ResetInstance();
        engSoundCache::ResetInstance();
        engSetAppServices(engAppServices());
        EngineFixture::TearDown();
    }
};

// Loads each shipped city map from the default resources. Each must load without "Level map"
// errors, with at least seven stops, a start stop, music, ambience, a camera tour and a loaded
// background.
TEST_F(LevelContent, EveryCityLoadsWithOneClosedRouteAndItsTracks) {
    engInstallAppServices();
    // The application is declared before the loop's levels, so each level is destroyed while the
    // application and its images still exist.
    struct App : engGameApp {} app;
    MySoundManager::ResetInstance();
    ErrorCatcher log;
    engLog::Instance()->AddListener(&log);
    for (const char* map : {"levels/level1.xml", "levels/level2.xml", "levels/level3.xml"}) {
        log.errors.clear();
        Level level;
        level.LoadMap(map);
        EXPECT_TRUE(log.errors.empty()) << map << ": " << Narrow(log.errors.empty() ? L"" : log.errors[0]);
        EXPECT_GE(level.stops.size(), 7u) << map;
        EXPECT_NE(level.startStop, nullptr) << map;
        EXPECT_FALSE(level.musics.empty()) << map;
        EXPECT_FALSE(level.ambiences.empty()) << map;
        EXPECT_FALSE(level.cameraTour.empty()) << map;
        ASSERT_NE(level.background, nullptr) << map;
        EXPECT_TRUE(level.background->IsLoaded()) << map;
    }
    engLog::Instance()->RemoveListener(&log);
}

}  // namespace

namespace {

// Distance from p to the segment a-b.
float SegmentDistance(engPointF p, engPointF a, engPointF b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Every "gulls" effect in every layer must have no pauses, and each segment of its path must stay
// at least kClearance from every stop. Each map must hold at least one such flock.
TEST_F(LevelContent, GullsFlyClearOfTheStopsAndNeverSettle) {
    engInstallAppServices();
    struct App : engGameApp {} app;
    MySoundManager::ResetInstance();
    // Room for a stop's sign and the flock's spread around its way.
    constexpr float kClearance = 150.0f;
    for (const char* map : {"levels/level1.xml", "levels/level2.xml", "levels/level3.xml"}) {
        Level level;
        level.LoadMap(map);
        int flocks = 0;
        for (const auto& layer : level.effectLayers)
            for (const EffectData* effect : layer) {
                // Null entries and other effects are skipped.
                if (!effect || effect->GetName() != "gulls") continue;
                ++flocks;
                for (float pause : effect->pauses) EXPECT_EQ(pause, 0.0f) << map << ": the flock rests on its way";
                for (size_t i = 0; i + 1 < effect->path.size(); ++i)
                    for (const Stop* stop : level.stops) {
                        // Stop positions are integers and are converted to float for the distance
                        // test.
                        const engPointF at{static_cast<float>(stop->position.x), static_cast<float>(stop->position.y)};
                        EXPECT_GE(SegmentDistance(at, effect->path[i], effect->path[i + 1]), kClearance)
                            << map << ": the flock passes over " << Narrow(stop->GetName());
                    }
            }
        EXPECT_GT(flocks, 0) << map;
    }
}

}  // namespace
