// Checks the game's own data set as the build assembles it (the resource
// directory): every data file parses, every city is one closed ring through
// all its stops, and every picture, sound, effect, layout and text key that a
// data file names exists.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An unset variable gives an empty path, which SetUp takes as a reason to skip.
std::string ResDir() {
    const char* dir = std::getenv("VELMORA_RESDIR");
    return dir ? dir : "";
}

std::string Lower(std::string s) {
    // Each char goes through unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// An absent attribute reads as an empty string, so callers can compare or concatenate without a
// null check.
std::string Attr(const TiXmlElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? v : "";
}

int IntAttr(const TiXmlElement* e, const char* name) {
    int v = 0;
    // QueryIntAttribute leaves v untouched when the attribute is absent or not a number, so both
    // cases read as 0.
    e->QueryIntAttribute(name, &v);
    return v;
}

// With no name it lists every child element, otherwise only the children with that tag. A null
// parent gives an empty list, so a section that is absent or a file that failed to load just
// yields nothing to check.
std::vector<const TiXmlElement*> Children(const TiXmlElement* parent, const char* name = nullptr) {
    std::vector<const TiXmlElement*> out;
    if (!parent) return out;
    if (!name) {
        for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) out.push_back(e);
        return out;
    }
    for (const TiXmlElement* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name)) out.push_back(e);
    return out;
}

// Other tests write scratch layouts and effects into the same directory while
// this one runs; their names start with these.
bool WrittenByTests(const std::string& file) {
    // rfind with position 0 matches only at the start of the name, so "wid_a.xml" is skipped but
    // "a_wid.xml" is not.
    for (const char* prefix : {"wid", "test", "fx_", "_"})
        if (file.rfind(prefix, 0) == 0) return true;
    return false;
}

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = ResDir();
        // Every test needs the assembled directory; without it or its gameplay.xml the whole suite
        // skips instead of failing.
        if (root.empty() || !fs::exists(fs::path(root) / "gameplay.xml")) GTEST_SKIP() << "no assembled data set";
    }

    // Loads a data file; a failure is reported and gives an empty root.
    const TiXmlElement* Load(const std::string& rel) {
        // Returned elements point into their document, so each loaded document is kept in docs for
        // the life of the test.
        auto doc = std::make_unique<TiXmlDocument>();
        const std::string path = root + "/" + rel;
        if (!doc->LoadFile(path.c_str())) {
            ADD_FAILURE() << rel << " does not parse: " << doc->ErrorDesc();
            return nullptr;
        }
        docs.push_back(std::move(doc));
        return docs.back()->RootElement();
    }

    bool Exists(const std::string& rel) const { return fs::exists(fs::path(root) / rel); }

    // A picture named without extension, as the image manager looks it up.
    void ExpectPicture(const std::string& name, const std::string& where) {
        if (name.empty()) return;
        // Tries the name as given, then with .png, then with .jpg, all relative to the resource
        // directory. An empty name is not checked.
        EXPECT_TRUE(Exists(name) || Exists(name + ".png") || Exists(name + ".jpg"))
            << where << " names the missing picture '" << name << "'";
    }

    void ExpectEffect(const std::string& name, const std::string& where) {
        // An effect is named without its folder or extension and must be an .xml file under
        // gfx/particles.
        EXPECT_TRUE(Exists("gfx/particles/" + name + ".xml")) << where << " names the missing effect '" << name << "'";
    }

    // Every key of data/local.xml and data/local/*.xml, lower-cased.
    const std::set<std::string>& Keys() {
        // Loads every key file once and caches the result. The keys are the tag names of the
        // root's children, lower-cased so a lookup ignores case.
        if (keys.empty()) {
            std::vector<std::string> files = {"data/local.xml"};
            for (const auto& f : fs::directory_iterator(fs::path(root) / "data/local"))
                if (f.path().extension() == ".xml") files.push_back("data/local/" + f.path().filename().string());
            for (const auto& f : files)
                for (const TiXmlElement* e : Children(Load(f))) keys.insert(Lower(e->Value()));
        }
        return keys;
    }

    void ExpectKey(const std::string& key, const std::string& where) {
        if (key.empty()) return;
        EXPECT_TRUE(Keys().count(Lower(key))) << where << " names the missing text key '" << key << "'";
    }

    std::string root;
    std::vector<std::unique_ptr<TiXmlDocument>> docs;
    std::set<std::string> keys;
};

TEST_F(ContentTest, EveryDataFileParses) {
    int count = 0;
    // Walks the whole tree, following linked folders, and loads every .xml and .fnt file. Scratch
    // files are skipped by file name only, whatever folder they are in.
    for (const auto& f : fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink)) {
        if (f.path().extension() != ".xml" && f.path().extension() != ".fnt") continue;
        const std::string rel = fs::relative(f.path(), root).string();
        if (WrittenByTests(f.path().filename().string())) continue;
        EXPECT_NE(Load(rel), nullptr);
        ++count;
    }
    // More than 30 parsed files shows the walk really reached the data set.
    EXPECT_GT(count, 30);
}

// The stations and waypoints of a level map, walked from the start stop.
struct Ring {
    // One station or waypoint link: the index it leads to and whether that index is in the stop
    // list or the waypoint list.
    struct Node {
        int next = -1;
        bool nextIsStop = false;
    };
    std::vector<Node> stops, ways;
    std::vector<int> kinds;
    std::vector<std::string> names;

    // The stop indices in driving order from stop 0; empty when the chain
    // leaves the lists or does not come back to stop 0 through every node.
    std::vector<int> Walk() const {
        // Starts at stop 0 and follows each link, recording the stops it passes. The walk fails on
        // an index outside its list, or on more steps than there are nodes, which stops a loop
        // that never comes back to stop 0.
        std::vector<int> order;
        size_t steps = 0;
        int index = 0;
        bool isStop = true;
        do {
            if (isStop) order.push_back(index);
            const std::vector<Node>& list = isStop ? stops : ways;
            if (index < 0 || index >= static_cast<int>(list.size())) return {};
            const Node& n = list[static_cast<size_t>(index)];
            index = n.next;
            isStop = n.nextIsStop;
            // Because each node has exactly one successor, a node that repeats before stop 0 comes
            // back starts a cycle that never returns, so this cap is what ends such a walk.
            if (++steps > stops.size() + ways.size()) return {};
        } while (!(isStop && index == 0));
        // Coming back after exactly as many steps as there are nodes means every node was passed
        // once. With stops {0, 1} and one waypoint, the chain stop 0, waypoint 0, stop 1, stop 0
        // takes 3 steps and gives {0, 1}.
        if (steps != stops.size() + ways.size()) return {};
        return order;
    }
};

TEST_F(ContentTest, EveryLevelIsOneClosedRingWithEveryKindOfStop) {
    const TiXmlElement* levels = Load("levelcfg.xml");
    ASSERT_NE(levels, nullptr);
    const auto list = Children(levels, "level");
    // The level list must keep exactly three records; the city keys below are matched by position.
    ASSERT_EQ(list.size(), 3u) << "profiles keep three level records";
    const char* cityKeys[] = {"Seattle", "Paris", "NewYork"};
    for (size_t l = 0; l < list.size(); ++l) {
        const std::string file = Attr(list[l], "name");
        SCOPED_TRACE(file);
        const TiXmlElement* level = Load(file);
        ASSERT_NE(level, nullptr);
        const TiXmlElement* data = level->FirstChildElement("leveldata");
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(Attr(data, "name"), cityKeys[l]);
        ExpectKey(Attr(data, "name"), file);
        // The element is spelled "compaign", as in the data files.
        const TiXmlElement* campaign = level->FirstChildElement("compaign");
        ASSERT_NE(campaign, nullptr);
        EXPECT_EQ(IntAttr(data, "competitors"), IntAttr(campaign, "numCompetitors"));
        // The difficulty string must hold one character per competitor.
        EXPECT_EQ(Attr(campaign, "difficulty").size(), static_cast<size_t>(IntAttr(campaign, "numCompetitors")));

        Ring ring;
        std::set<std::string> names;
        for (const TiXmlElement* s : Children(level->FirstChildElement("stations"))) {
            // A link that names no target reads as index 0 through IntAttr.
            ring.stops.push_back({IntAttr(s, "nextid"), IntAttr(s, "nextIsStop") != 0});
            ring.kinds.push_back(IntAttr(s, "type"));
            ring.names.push_back(Attr(s, "name"));
            EXPECT_TRUE(names.insert(Attr(s, "name")).second) << "two stations named " << Attr(s, "name");
            // A station has a positive price exactly when its type is 0, the trade point.
            EXPECT_EQ(IntAttr(s, "price") > 0, IntAttr(s, "type") == 0) << Attr(s, "name") << ": only trade points have a price";
            ExpectPicture(Attr(s, "img"), Attr(s, "name"));
            ExpectKey(Attr(s, "info"), Attr(s, "name"));
        }
        for (const TiXmlElement* w : Children(level->FirstChildElement("waypoints")))
            ring.ways.push_back({IntAttr(w, "nextid"), IntAttr(w, "nextIsStop") != 0});
        // Each city holds 16 to 24 stations and at least one waypoint.
        EXPECT_GE(ring.stops.size(), 16u);
        EXPECT_LE(ring.stops.size(), 24u);
        EXPECT_FALSE(ring.ways.empty());
        const std::vector<int> order = ring.Walk();
        // Walk gives an empty list on any broken chain, so the sizes differ whenever the ring is
        // not closed.
        EXPECT_EQ(order.size(), ring.stops.size()) << "the chain is not one closed ring through every stop";

        std::map<int, int> kinds;
        for (int k : ring.kinds) ++kinds[k];
        // std::map's operator[] counts an absent kind as 0. Kind 4 must occur exactly once, and
        // each kind from 0 to 6 at least once.
        EXPECT_EQ(kinds[4], 1) << "exactly one start";
        for (int k = 0; k <= 6; ++k) EXPECT_GE(kinds[k], 1) << "no stop of kind " << k;

        if (l == 0) {
            // The tutorial's first spins must not reach the car dealer.
            const auto start = std::find(ring.kinds.begin(), ring.kinds.end(), 4) - ring.kinds.begin();
            const auto at = [&](size_t ahead) { return ring.kinds[(static_cast<size_t>(start) + ahead) % ring.kinds.size()]; };
            EXPECT_NE(at(4), 2);
            EXPECT_NE(at(7), 2);
        }

        const TiXmlElement* bg = level->FirstChildElement("background");
        ASSERT_NE(bg, nullptr);
        // The background names a file under gfx/Maps and each map object a file under gfx/City.
        ExpectPicture("gfx/Maps/" + Attr(bg, "fname"), file);
        std::set<int> layers;
        for (const TiXmlElement* o : Children(level->FirstChildElement("mapobjects"))) {
            ExpectPicture("gfx/City/" + Attr(o, "fname"), file);
            layers.insert(IntAttr(o, "layer"));
        }
        // The map objects must use exactly layers 1 and 2; any other layer value fails.
        EXPECT_EQ(layers, (std::set<int>{1, 2})) << "map objects on both layers";
        std::set<int> moving;
        for (const TiXmlElement* e : Children(level->FirstChildElement("effects"))) {
            ExpectEffect(Attr(e, "name"), file);
            moving.insert(IntAttr(e, "moving"));
        }
        // The effects must include both values of moving, 0 and 1, and no other value.
        EXPECT_EQ(moving, (std::set<int>{0, 1})) << "fixed and moving effects";
        EXPECT_FALSE(Children(level->FirstChildElement("ScreenWayPoints")).empty()) << "a camera tour";
        EXPECT_FALSE(Children(level->FirstChildElement("musics")).empty());
        EXPECT_FALSE(Children(level->FirstChildElement("ambiences")).empty());
    }
}

// The market draws a trade stop's goods anew for every game, so a name that
// promises one good ("Pharmacy", "Radio Factory") is wrong in most games.
TEST_F(ContentTest, TradeStopNamesPromiseNoSingleGood) {
    std::map<std::string, std::string> texts;
    // Maps each text key to its text; a key with no text maps to an empty string.
    for (const TiXmlElement* e : Children(Load("data/local/data.xml"))) texts[e->Value()] = e->GetText() ? e->GetText() : "";
    // Each good's shown name, singular, and the trades that deal in one good only.
    std::vector<std::string> promises = {"mill", "baker", "pharmac", "chemist", "perfum", "cafe", "coffee", "wine",
                                         "silk",  "glass", "print",   "clock",   "garment", "deli", "hotel", "rope",
                                         "flower", "tailor", "fishmonger"};
    for (const TiXmlElement* item : Children(Load("products.xml"), "item")) {
        // Looks up each good's shown name. A name not among the texts reads as empty through
        // operator[] and fails the assertion below.
        std::string word = Lower(texts[Attr(item, "name")]);
        ASSERT_FALSE(word.empty()) << Attr(item, "name") << " has no shown name";
        // Dropping one trailing s lets a plural name match the singular, so "Candles" checks for
        // "candle".
        if (word.back() == 's') word.pop_back();
        promises.push_back(word);
    }
    int tradeStops = 0;
    for (const TiXmlElement* l : Children(Load("levelcfg.xml"), "level")) {
        for (const TiXmlElement* s : Children(Load(Attr(l, "name"))->FirstChildElement("stations"))) {
            if (IntAttr(s, "type") != 0) continue;
            ++tradeStops;
            const std::string name = Lower(Attr(s, "name"));
            // Every fragment, fixed or taken from a good's name, is searched for in the
            // lower-cased station name.
            for (const auto& word : promises)
                EXPECT_EQ(name.find(word), std::string::npos) << Attr(l, "name") << ": \"" << Attr(s, "name") << "\" promises "
                                                              << word;
        }
    }
    // The check counts only if it has seen at least 30 trade stations over all three levels.
    EXPECT_GE(tradeStops, 30);
}

TEST_F(ContentTest, RuleFilesNameWhatExists) {
    const TiXmlElement* products = Load("products.xml");
    ASSERT_NE(products, nullptr);
    const TiXmlElement* gameplay = Load("gameplay.xml");
    ASSERT_NE(gameplay, nullptr);
    // minnumprod is read from the stops element of gameplay.xml; an absent attribute reads as 0
    // and fails the check below.
    const int minnumprod = IntAttr(gameplay->FirstChildElement("stops"), "minnumprod");
    EXPECT_GT(minnumprod, 5) << "more goods than the five slots of a stop";
    int perLevel[3] = {0, 0, 0};
    for (const TiXmlElement* p : Children(products, "item")) {
        ExpectKey(Attr(p, "name"), "products.xml");
        ExpectPicture("gfx/Products/" + Attr(p, "fname"), "products.xml");
        // Each good's highest price must be at least 5000 above its lowest.
        EXPECT_GE(IntAttr(p, "max") - IntAttr(p, "min"), 5000) << Attr(p, "name");
        int from = 0, to = 0;
        // The level attribute must read "from|to" with both numbers present.
        ASSERT_EQ(std::sscanf(Attr(p, "level").c_str(), "%d|%d", &from, &to), 2);
        // The range is clamped to levels 0 to 2: "0|1" counts for levels 0 and 1, and "1|5" for
        // levels 1 and 2.
        for (int l = std::max(0, from); l <= std::min(2, to); ++l) ++perLevel[l];
    }
    for (int l = 0; l < 3; ++l) EXPECT_GE(perLevel[l], minnumprod) << "goods of level " << l;
    // The attribute names are spelled "Higlight", as in gameplay.xml.
    for (const char* effect : {"stopHiglight", "counterHiglight"})
        ExpectEffect(Attr(gameplay->FirstChildElement("Effects"), effect), "gameplay.xml");

    const TiXmlElement* vehicles = Load("data/vehicles.xml");
    ASSERT_NE(vehicles, nullptr);
    int lastCargo = 0;
    for (const TiXmlElement* v : Children(vehicles, "car")) {
        ExpectPicture("gfx/vehicles/" + Attr(v, "pic"), "data/vehicles.xml");
        // Cargo must rise strictly from car to car and never exceed 15. The first car needs more
        // than 0.
        EXPECT_GT(IntAttr(v, "cargo"), lastCargo) << "cars in upgrade order";
        EXPECT_LE(IntAttr(v, "cargo"), 15);
        lastCargo = IntAttr(v, "cargo");
    }
    EXPECT_GE(Children(vehicles, "car").size(), 4u);

    const TiXmlElement* competitors = Load("competitors.xml");
    ASSERT_NE(competitors, nullptr);
    EXPECT_GE(Children(competitors, "competitor").size(), 12u);
    for (const TiXmlElement* c : Children(competitors, "competitor")) {
        ExpectPicture("gfx/Players/" + Attr(c, "img"), "competitors.xml");
        ExpectKey(Attr(c, "name"), "competitors.xml");
    }

    const TiXmlElement* cards = Load("data/cards.xml");
    ASSERT_NE(cards, nullptr);
    std::set<std::string> cardKinds;
    int turnCards = 0;
    for (const TiXmlElement* c : Children(cards, "card")) {
        cardKinds.insert(Attr(c, "type"));
        // The comparison adds 1 for each card of type "turns".
        turnCards += Attr(c, "type") == "turns";
        ExpectPicture(Attr(c, "img"), "data/cards.xml");
        for (const char* key : {"name", "text", "info"}) ExpectKey(Attr(c, key), "data/cards.xml");
    }
    // The card types must be exactly these five; an extra or absent type fails.
    EXPECT_EQ(cardKinds, (std::set<std::string>{"discount", "turns", "medical", "parking", "taxes"}));
    EXPECT_GE(turnCards, 2);

    const TiXmlElement* events = Load("data/events.xml");
    ASSERT_NE(events, nullptr);
    std::set<std::string> eventKinds;
    for (const TiXmlElement* e : Children(events, "event")) {
        eventKinds.insert(Attr(e, "type"));
        EXPECT_GT(IntAttr(e, "coef"), 0) << Attr(e, "type");
        ExpectKey(Attr(e, "text"), "data/events.xml");
        ExpectPicture(Attr(e, "img"), "data/events.xml");
    }
    EXPECT_EQ(eventKinds.size(), 8u);

    const TiXmlElement* missions = Load("data/mission.xml");
    ASSERT_NE(missions, nullptr);
    std::set<std::string> missionKinds;
    std::set<std::pair<std::string, std::string>> pairs;
    for (const TiXmlElement* m : Children(missions, "mission")) {
        missionKinds.insert(Attr(m, "type"));
        // No two missions may share both a type and a value.
        EXPECT_TRUE(pairs.insert({Attr(m, "type"), Attr(m, "value")}).second) << "saved games find a goal by type and value";
        ExpectKey(Attr(m, "text"), "data/mission.xml");
        ExpectPicture(Attr(m, "img"), "data/mission.xml");
    }
    EXPECT_EQ(missionKinds.size(), 11u);
}

TEST_F(ContentTest, SoundsAndLevelTracksExist) {
    const TiXmlElement* sounds = Load("data/sound.xml");
    ASSERT_NE(sounds, nullptr);
    std::map<std::string, int> delays;
    for (const TiXmlElement* s : Children(sounds, "sound")) {
        // A sound's fname is a path from the resource directory. All five timing attributes must
        // be present, even when their value is 0.
        EXPECT_TRUE(Exists(Attr(s, "fname"))) << "sound " << Attr(s, "name") << " has no file " << Attr(s, "fname");
        for (const char* a : {"fade", "smoothTime", "playingTime", "randomPos", "delay"})
            EXPECT_NE(s->Attribute(a), nullptr) << Attr(s, "name") << " misses " << a;
        // When two sounds share a name, the later delay wins; an absent delay reads as 0.
        delays[Attr(s, "name")] = IntAttr(s, "delay");
    }
    // Loops the game stops itself; everything else plays once.
    std::vector<std::string> once = {"BuySell", "newtask", "newvehicle", "receivecard", "upgrade", "award", "newspaper",
                                     "TradeOpen", "HospOpen", "ButPress", "board_closed", "star"};
    for (int i = 0; i < 7; ++i) {
        once.push_back("fireworks" + std::to_string(i));
        once.push_back("fireworksfly" + std::to_string(i));
    }
    // A sound not defined reads as 99, so it fails both delay checks. These four must have delay
    // 0, and main_menu is checked only if it is present.
    for (const char* name : {"steps", "sirena", "Storm", "WheelClick"}) EXPECT_EQ(delays.count(name) ? delays[name] : 99, 0) << name;
    if (delays.count("main_menu")) {
        EXPECT_EQ(delays["main_menu"], 0);
    }
    // Every sound in the once list must have delay -1.
    for (const auto& name : once) EXPECT_EQ(delays.count(name) ? delays[name] : 99, -1) << name;

    for (const TiXmlElement* level : Children(Load("levelcfg.xml"), "level")) {
        const TiXmlElement* map = Load(Attr(level, "name"));
        ASSERT_NE(map, nullptr);
        for (const char* list : {"musics", "ambiences"})
            for (const TiXmlElement* t : Children(map->FirstChildElement(list))) {
                const std::string name = Attr(t, "name");
                // Every track a level plays must be a defined sound, and the first one that is not
                // ends the test.
                ASSERT_TRUE(delays.count(name)) << Attr(level, "name") << " plays the unknown track " << name;
                EXPECT_EQ(delays[name], -1) << name << " must end by itself";
            }
    }
}

// Every layout and particle effect: pictures, sounds, effects and fonts they
// name exist; the stop layouts hold the objects the stops address.
TEST_F(ContentTest, LayoutsAndEffectsNameWhatExists) {
    std::set<std::string> fonts;
    // Fonts are known by the Description attribute of each .fnt file's root, lower-cased.
    for (const auto& f : fs::directory_iterator(fs::path(root) / "fonts"))
        if (f.path().extension() == ".fnt") {
            const TiXmlElement* font = Load("fonts/" + f.path().filename().string());
            if (font) fonts.insert(Lower(Attr(font, "Description")));
        }
    // Collected for every layout first, so the stop layouts can be checked for their objects
    // afterwards.
    std::map<std::string, std::set<std::string>> objects;  // layout -> object names
    for (const auto& f : fs::directory_iterator(fs::path(root) / "Layouts")) {
        const std::string file = f.path().filename().string();
        if (f.path().extension() != ".xml" || WrittenByTests(file)) continue;
        const TiXmlElement* layout = Load("Layouts/" + file);
        if (!layout) continue;
        // A std::function lets the lambda call itself, so objects nested at any depth are checked.
        std::function<void(const TiXmlElement*)> visit = [&](const TiXmlElement* e) {
            for (const TiXmlElement* o : Children(e, "obj")) {
                objects[file].insert(Attr(o, "name"));
                // Empty picture attributes are skipped by ExpectPicture.
                for (const char* a : {"image0", "image1", "image2", "image3", "caret"}) ExpectPicture(Attr(o, a), file);
                for (const char* a : {"sound0", "sound1"}) {
                    if (o->Attribute(a)) {
                        // A sound is checked only when the attribute is present; its name is
                        // lower-cased and must be an .ogg file from the resource directory.
                        EXPECT_TRUE(Exists(Lower(Attr(o, a)) + ".ogg")) << file << " names the missing sound " << Attr(o, a);
                    }
                }
                if (!Attr(o, "effect").empty()) ExpectEffect(Attr(o, "effect"), file);
                if (o->Attribute("font")) {
                    // Font names are compared lower-case on both sides.
                    EXPECT_TRUE(fonts.count(Lower(Attr(o, "font")))) << file << " font " << Attr(o, "font");
                }
                visit(o);
            }
        };
        visit(layout);
    }
    // Every stop layout must hold all six of these objects; the investors layout must also hold
    // "ico".
    const std::vector<std::string> stopObjects = {"base", "but_base", "player_color", "upgrades", "morgage", "sold_effect"};
    for (const char* layout : {"stop", "stop_hospital", "stop_autoshop", "stop_invest", "stop_start", "stop_taxes", "stop_parking"}) {
        const std::string file = std::string(layout) + ".xml";
        ASSERT_TRUE(objects.count(file)) << "missing layout " << file;
        for (const auto& name : stopObjects) EXPECT_TRUE(objects[file].count(name)) << file << " has no " << name;
    }
    EXPECT_TRUE(objects["stop_invest.xml"].count("ico"));
    // Upgrade pictures are checked for levels 0 to 7, eight in all.
    for (int i = 0; i <= 7; ++i) ExpectPicture("gfx/Stops/upgrade_lv" + std::to_string(i), "the stops");

    for (const auto& f : fs::directory_iterator(fs::path(root) / "gfx/particles")) {
        const std::string file = f.path().filename().string();
        if (f.path().extension() != ".xml" || WrittenByTests(file)) continue;
        const TiXmlElement* e = Load("gfx/particles/" + file);
        if (!e) continue;
        // Each effect file must carry all sixteen channels as direct children of its root.
        for (const char* channel : {"Life", "Number", "Size", "Velocity", "Weight", "Spin", "MotionRand", "Zoom", "Visibility",
                                    "TintStrength", "EmissionAngle", "EmissionRange", "Active", "Angle", "X", "Y"})
            EXPECT_NE(e->FirstChildElement(channel), nullptr) << file << " misses the channel " << channel;
        // Each particle system's texture is looked up under gfx/particles.
        for (const TiXmlElement* s : Children(e, "ParticleSystem"))
            ExpectPicture("gfx/particles/" + Attr(s, "Texture"), file);
    }
}

// Names the game's code fixes rather than reads from a data file.
TEST_F(ContentTest, NamesTheGameFixesExist) {
    std::vector<std::string> pictures = {
        "gfx/cursor", "gfx/Game_UI/ico_treatment", "gfx/Game_UI/ico_parking", "gfx/Game_UI/box", "gfx/Game_UI/box_empty",
        "gfx/Stops/mortgaged", "gfx/Stops/ico_start", "gfx/Stops/ico_stopBank", "gfx/Stops/ico_stopBank_crisis",
        "gfx/Players/truck_base", "gfx/highlightlink", "gfx/link", "gfx/EditorDialogs/waypoint"};
    // One opponent-card picture per suffix, nine in all.
    for (const char* card : {"dis25", "dis50", "-2", "-1", "+1", "+2", "medical", "parking", "taxes"})
        pictures.push_back(std::string("gfx/Game_UI/Cards/oponent_card_") + card);
    for (int i = 0; i <= 7; ++i) pictures.push_back("gfx/Stops/upgrade_lv" + std::to_string(i));
    for (const auto& p : pictures) ExpectPicture(p, "the game");

    std::vector<std::string> effects = {"upgrade", "box_trade", "thunder_shoot", "stop_light", "counter_light",
                                        "glow_button", "sparkle", "confetti", "smoke"};
    for (int i = 0; i < 7; ++i) effects.push_back("firework" + std::to_string(i));
    for (const auto& e : effects) ExpectEffect(e, "the game");

    for (const char* layout : {"hint", "hint_you", "hint_owner", "hint_public", "dialog_goal_hint", "hint_cardshop",
                               "hint_place_info", "hint_help", "hint_warning"})
        EXPECT_TRUE(Exists(std::string("Layouts/") + layout + ".xml")) << "missing layout " << layout;

    std::vector<std::string> keys = {"Hospital", "Autoshop", "Investors", "Start", "Taxes", "Parking", "TurnNoteForHuman",
                                     "TurnNoteForComp", "WinMessage1", "CounterBuyCard", "event_text9", "GridSelection1",
                                     "Sell", "Morgage", "UI1", "star", "Welcome1", "Welcome2", "ChoosePlayer1", "Empty",
                                     "Computer", "Person", "HistoryMes7_1", "HistoryMes12_1"};
    // Each pair adds keys from 1 up to its number, for example Newspaper1 to Newspaper9. The
    // "star" entry adds star1 to star6 besides the plain "star" above.
    const std::pair<const char*, int> numbered[] = {{"HistoryMes", 12}, {"Newspaper", 9}, {"DialogTrade", 4},
                                                    {"StandartDialog", 14}, {"Award", 4}, {"ChooseLevel", 3}, {"star", 6}};
    for (const auto& [prefix, last] : numbered)
        for (int i = 1; i <= last; ++i) keys.push_back(prefix + std::to_string(i));
    // Only the listed numbers are checked for Table and DialogStop.
    for (int i : {1, 2, 3, 4, 5, 6, 8, 9}) keys.push_back("Table" + std::to_string(i));
    for (int i : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13}) keys.push_back("DialogStop" + std::to_string(i));
    // Adds the tip keys tips0 to tips26.
    for (int i = 0; i < 27; ++i) keys.push_back("tips" + std::to_string(i));
    for (const auto& k : keys) ExpectKey(k, "the game");
}

}  // namespace
