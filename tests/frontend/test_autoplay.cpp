// Whole games of computer players on every city of our data, played headless
// from a seed by the autoplay tool: each game reaches its end without breaking
// a money rule, comes out the same twice, comes out the same again when saved
// halfway and loaded into a new program, and comes out the same when played
// after other games in one program; each seed plays a game of its own; a
// saved game with damaged numbers plays on; a long game's save loads and
// saves back as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AutoPlay.h"
#include "app/Xml.h"
#include "support/EngineFixture.h"
#include "world/GameWorld.h"

namespace {

constexpr int kDayLimit = 150;
// Games cut short where only their course is compared, and the day of the save.
constexpr int kShortDays = 12;
constexpr int kSaveDay = 6;
// Whole games under the sanitizers stay cheap: a second a frame, undrawn.
const std::string kFrame = " --dt 1";

struct Game {
    int exitCode = -1;
    std::string output;
    std::string story;  // the output without the frame rate
    std::map<std::string, std::string> fields;  // "end", "days", "winner", "saved"
    std::string Field(const std::string& name) const {
        auto it = fields.find(name);
        return it == fields.end() ? "" : it->second;
    }
    bool Ended() const { return Field("end") == "player_win_game" || Field("end") == "game_over"; }
};

// The games one run of the tool printed, one after another ("game N: level L"
// opens each when it plays several).
std::vector<Game> AutoplayGames(const std::string& args) {
    std::vector<Game> games(1);
    const std::string command = std::string(VELMORA_AUTOPLAY) + " --no-draw " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return games;
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int exitCode = pclose(pipe);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const bool heading = line.rfind("game ", 0) == 0;
        if (heading && games.back().fields.count("game")) games.emplace_back();
        Game& game = games.back();
        // "game N: level L, seed S"
        if (heading) game.fields["game"] = line.substr(5);
        game.output += line + "\n";
        // The speed differs from run to run; the game does not.
        if (line.rfind("frames: ", 0) != 0) game.story += line + "\n";
        const size_t colon = line.find(": ");
        if (!heading && colon != std::string::npos && line[0] != ' ') game.fields[line.substr(0, colon)] = line.substr(colon + 2);
    }
    for (Game& game : games) game.exitCode = exitCode;
    return games;
}

Game Autoplay(const std::string& args) { return AutoplayGames(args).front(); }

// A story from its end on: without the game's heading and where a continued
// game stood when it was loaded.
std::string Tail(const std::string& story) {
    const size_t end = story.find("end: ");
    return end == std::string::npos ? story : story.substr(end);
}

class AutoPlayTest : public support::EngineFixture, public testing::WithParamInterface<int> {
protected:
    // Several games on this city in one program, one for each seed.
    std::string Games(const std::vector<unsigned>& seeds, int days) const {
        std::string list;
        for (unsigned seed : seeds) list += (list.empty() ? "" : ",") + std::to_string(GetParam()) + ":" + std::to_string(seed);
        return "--games " + list + " --seats 3 --days " + std::to_string(days) + kFrame;
    }
};

// One whole game a city: that the same seed plays the same game again after
// others in one program is GamesInOneSitting's to show.
TEST_P(AutoPlayTest, ThreeComputersFinishTheCityByTheRules) {
    const std::vector<Game> games = AutoplayGames(Games({2026}, kDayLimit) + " --user " + ScratchDir());
    ASSERT_EQ(games.size(), 1u) << games.front().output;
    const Game& game = games[0];
    ASSERT_TRUE(game.Ended()) << game.output;
    EXPECT_EQ(game.exitCode, 0) << "a broken rule or a stuck game:\n" << game.output;
    EXPECT_NE(game.Field("winner"), "none") << game.output;
}

// A saved game carries what it draws from on: continued in a new program, it
// plays on as the game that ran straight through, to the last cent.
TEST_P(AutoPlayTest, AGameSavedHalfwayAndLoadedIntoANewWorldEndsAsTheStraightOne) {
    const std::vector<unsigned> seeds = {7, 2026, 31};
    const std::string user = ScratchDir();
    const std::vector<Game> straight = AutoplayGames(Games(seeds, kShortDays) + " --user " + user + "straight");
    const std::vector<Game> halfway =
        AutoplayGames(Games(seeds, kShortDays) + " --user " + user + "saved --stop-at-day " + std::to_string(kSaveDay));
    // Continued from other seeds: only what the save carries may count.
    const std::vector<Game> resumed =
        AutoplayGames(Games({8, 2027, 32}, kShortDays) + " --user " + user + "saved --continue");
    ASSERT_EQ(straight.size(), seeds.size()) << straight.back().output;
    ASSERT_EQ(halfway.size(), seeds.size()) << halfway.back().output;
    ASSERT_EQ(resumed.size(), seeds.size()) << resumed.back().output;
    EXPECT_EQ(resumed[0].exitCode, 0) << resumed.back().output;
    for (size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE("seed " + std::to_string(seeds[i]));
        ASSERT_EQ(straight[i].Field("end"), "day limit") << straight[i].output;
        EXPECT_EQ(halfway[i].Field("saved"), "day " + std::to_string(kSaveDay)) << halfway[i].output;
        EXPECT_EQ(Tail(resumed[i].story), Tail(straight[i].story))
            << "straight:\n" << straight[i].output << "continued:\n" << resumed[i].output;
    }
}

// Each seed plays a game of its own: the market, the wheel and the rivals'
// choices all follow it.
TEST_P(AutoPlayTest, TenSeedsPlayAtLeastEightGames) {
    std::vector<unsigned> seeds;
    for (unsigned n = 1; n <= 10; ++n) seeds.push_back(n * 977u);
    const std::vector<Game> games = AutoplayGames(Games(seeds, 4) + " --user " + ScratchDir());
    ASSERT_EQ(games.size(), seeds.size()) << games.back().output;
    std::set<std::string> stories;
    for (const Game& game : games) {
        ASSERT_EQ(game.Field("end"), "day limit") << game.output;
        stories.insert(Tail(game.story));
    }
    EXPECT_GE(stories.size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(Cities, AutoPlayTest, testing::Values(0, 1, 2));

// A saved game with a number out of any range the game writes (a file damaged
// or edited by hand) is continued in a new program: the game moves on to
// later days, no rule breaks, nothing hangs, the sanitizers stay quiet, and
// every piece stands on a stop of the city.
class DamagedSaveTest : public support::EngineFixture {
protected:
    // Sets the attributes on every element of that name in profiles.xml.
    static void Damage(const std::string& path, const std::string& element,
                       const std::vector<std::pair<std::string, std::string>>& values) {
        engXml xml;
        ASSERT_TRUE(xml.Load(path));
        int found = 0;
        std::function<void(engXmlElement)> walk = [&](engXmlElement e) {
            for (; e.IsValid(); e = e.NextSibling()) {
                if (element == e.GetName()) {
                    for (const auto& [name, value] : values) e.SetString(name.c_str(), value);
                    ++found;
                }
                walk(e.FirstChild());
            }
        };
        walk(xml.GetRoot());
        ASSERT_GT(found, 0) << element;
        ASSERT_TRUE(xml.Save(path));
    }
    // Stops of the first city.
    int Stations() const {
        engXml levels, level;
        if (!levels.Load(ResourceDir() + "levelcfg.xml")) return 0;
        std::string name;
        levels.GetRoot().FirstChildNamed("level").GetString("name", name);
        if (!level.Load(ResourceDir() + name)) return 0;
        int n = 0;
        for (engXmlElement e = level.GetRoot().FirstChildNamed("stations").FirstChildNamed("station"); e.IsValid();
             e = e.NextSiblingNamed("station"))
            ++n;
        return n;
    }
};

TEST_F(DamagedSaveTest, ASavedGameWithEachOutOfRangeNumberPlaysOn) {
    struct Case {
        const char* element;  // "saves_data", "player" (each), "comand" (each queued)
        std::vector<std::pair<std::string, std::string>> values;
    };
    const std::string most = "2147483647";
    const Case cases[] = {
        {"player", {{"turns", "1000"}}},
        {"player", {{"turns", most}, {"startTurns", most}}},
        {"player", {{"day", most}}},
        {"player", {{"dayInHospital", most}, {"state", "0"}}},
        {"player", {{"dayInParking", most}, {"state", "1"}}},
        {"player", {{"speed", "0"}}},
        {"player", {{"speed", "nan"}, {"baseSpeed", "-1"}}},
        {"player", {{"pos", "1e30|-1e30"}, {"startPos", "nan|nan"}, {"endPos", "inf|inf"}}},
        {"player", {{"flInMoving", "1"}}},
        {"saves_data", {{"days", most}}},
        {"comand", {{"time", "1e30"}}},
        // Counted halfway, or to the end of the longest wait read back: each
        // runs when its wait ends.
        {"comand", {{"time", "1"}, {"timeCounter", "0.5"}}},
        {"comand", {{"time", "60"}, {"timeCounter", "60"}}},
    };
    const int stations = Stations();
    ASSERT_GT(stations, 0);
    const std::string game = "--level 0 --seats 3 --seed 2026" + kFrame;
    const std::string user = ScratchDir();
    const Game saved = Autoplay(game + " --stop-at-day 2 --user " + user + "saved");
    ASSERT_EQ(saved.Field("saved"), "day 2") << saved.output;

    int n = 0;
    for (const Case& c : cases) {
        std::string label = c.element;
        for (const auto& [name, value] : c.values) label += " " + name + "=" + value;
        SCOPED_TRACE(label);
        const std::string dir = user + "case" + std::to_string(++n);
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(user + "saved/profiles.xml", dir + "/profiles.xml");
        Damage(dir + "/profiles.xml", c.element, c.values);
        // Continued until a turn passes on the next day, then saved again.
        const Game resumed = Autoplay(game + " --continue --days 2000000 --stop-at-day 3 --user " + dir);
        EXPECT_EQ(resumed.exitCode, 0) << resumed.output;
        EXPECT_EQ(resumed.output.find("runtime error"), std::string::npos) << resumed.output;
        EXPECT_EQ(resumed.output.find("fault: "), std::string::npos) << resumed.output;
        const std::string day = resumed.Field("saved");
        ASSERT_EQ(day.rfind("day ", 0), 0u) << resumed.output;
        EXPECT_GE(std::stoi(day.substr(4)), 3) << resumed.output;
        // Where each piece stands as the game stops: "  Name $money stop S ...".
        const std::string at = resumed.output.substr(resumed.output.rfind("  at day "));
        int pieces = 0;
        for (size_t p = at.find(" stop "); p != std::string::npos; p = at.find(" stop ", p + 1), ++pieces) {
            const int stop = std::stoi(at.substr(p + 6));
            EXPECT_GE(stop, 0) << at;
            EXPECT_LT(stop, stations) << at;
        }
        EXPECT_EQ(pieces, 3) << at;
    }
}

// A long game on each city (four computers, saved on a late day) writes
// numbers that grow with its length, the storm's clock among them: the save
// is continued in a new world and saved again at once, and every number it
// held reads back and is written again as it was.
class LongSaveTest : public support::EngineFixture, public testing::WithParamInterface<int> {
protected:
    // Every attribute under "saves_data" that holds numbers ("x" or "x|y"),
    // by its place: "players/player2@money".
    static std::map<std::string, std::string> Numbers(const std::string& path) {
        std::map<std::string, std::string> numbers;
        engXml xml;
        if (!xml.Load(path)) return numbers;
        TiXmlElement* save = nullptr;
        std::function<void(TiXmlElement*)> find = [&](TiXmlElement* e) {
            for (; e && !save; e = e->NextSiblingElement()) {
                if (std::string(e->Value()) == "saves_data") save = e;
                find(e->FirstChildElement());
            }
        };
        find(xml.GetRoot().GetElement());
        std::function<void(TiXmlElement*, const std::string&)> walk = [&](TiXmlElement* e, const std::string& at) {
            for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
                std::string value = a->Value();
                bool number = !value.empty();
                std::istringstream parts(value);
                for (std::string part; number && std::getline(parts, part, '|');) {
                    char* end = nullptr;
                    std::strtod(part.c_str(), &end);
                    number = !part.empty() && *end == '\0';
                }
                if (number) numbers[at + "@" + a->Name()] = value;
            }
            std::map<std::string, int> seen;
            for (TiXmlElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
                const std::string name = child->Value();
                walk(child, at + "/" + name + std::to_string(seen[name]++));
            }
        };
        if (save) walk(save, "");
        return numbers;
    }
};

TEST_P(LongSaveTest, ALongGamesSaveLoadsAndSavesBackWithEveryNumberAsItWas) {
    // A frame time and a day for each city where nobody has won yet and the
    // storm has idled for over an hour of play.
    struct Length {
        const char* dt;
        int day;
    };
    const Length lengths[] = {{"2", 60}, {"2", 60}, {"1", 75}};
    const int level = GetParam();
    const std::string user = ScratchDir();
    const std::string stop = std::to_string(lengths[level].day);
    const Game saved = Autoplay("--level " + std::to_string(level) + " --seats 4 --seed 2026 --dt " + lengths[level].dt +
                                " --days 2000000 --stop-at-day " + stop + " --user " + user);
    ASSERT_EQ(saved.Field("saved"), "day " + stop) << saved.output;
    const std::map<std::string, std::string> written = Numbers(user + "profiles.xml");
    ASSERT_GT(written.size(), 100u);

    autoplay::Options options;
    options.level = level;
    options.seats = 4;
    options.userDir = user;
    autoplay::Runner runner(options);
    ASSERT_TRUE(runner.EnterSaved());
    runner.World()->SaveGameWorld();
    ASSERT_TRUE(runner.WriteSave());
    const std::map<std::string, std::string> again = Numbers(user + "profiles.xml");
    for (const auto& [place, value] : written) {
        // A load centres the camera on the player whose turn comes, and the
        // display runs on for a second: its animations' clocks move on.
        if (place.rfind("/camera", 0) == 0) continue;
        if (place.rfind("/UI", 0) == 0 && place.find("@timeCounter") != std::string::npos) continue;
        auto it = again.find(place);
        EXPECT_EQ(it == again.end() ? "(none)" : it->second, value) << place;
    }
}

INSTANTIATE_TEST_SUITE_P(Cities, LongSaveTest, testing::Values(0, 1, 2));

// A measured game tells the game time a player watches and seat 1's decisions,
// and each seed plays a game of its own although the wheel draws from the clock.
class MeasuredGameTest : public support::EngineFixture {};

TEST_F(MeasuredGameTest, TellsItsPlayTimeAndDecisionsAndEachSeedPlaysItsOwnGame) {
    const std::string args = "--level 0 --seats 3 --measure --dt 0.25 --days 5 --user " + ScratchDir();
    const Game first = Autoplay(args + "a --seed 2026");
    const Game second = Autoplay(args + "b --seed 7");
    for (const Game* game : {&first, &second}) {
        ASSERT_EQ(game->Field("end"), "day limit") << game->output;
        const double frames = std::stod(game->Field("frames"));
        const double play = std::stod(game->Field("play"));
        const int decisions = std::stoi(game->Field("decisions"));
        EXPECT_NEAR(play, frames * 0.25, 0.06) << game->output;
        // About one stop a day for seat 1.
        EXPECT_GE(decisions, 3) << game->output;
        EXPECT_LE(decisions, 10) << game->output;
        EXPECT_NEAR(std::stod(game->Field("person")), (play + 6.0 * decisions) / 60.0, 0.06) << game->output;
    }
    EXPECT_NE(first.story, second.story) << "two seeds played one game";
}

// A player plays several games in one sitting, leaving for the main menu
// between them: each starts from nothing the one before left behind, and a
// city played again tells the story it told first in the fresh program.
class GamesInOneSitting : public support::EngineFixture {};

TEST_F(GamesInOneSitting, SixGamesEachEnterTheirCityAndPlayToTheEnd) {
    const std::vector<Game> games = AutoplayGames("--games 0:2026,1:2026,2:2026,0:2026,1:2026,2:2026 --seats 3 --days " +
                                                  std::to_string(kDayLimit) + kFrame + " --user " + ScratchDir());
    ASSERT_EQ(games.size(), 6u) << games.back().output;
    for (size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE("game " + std::to_string(i + 1));
        EXPECT_EQ(games[i].Field("game"), std::to_string(i + 1) + ": level " + std::to_string(i % 3) + ", seed 2026");
        EXPECT_TRUE(games[i].Ended()) << games[i].output;
        EXPECT_EQ(games[i].story.find("fault: "), std::string::npos) << games[i].output;
    }
    EXPECT_EQ(games[0].exitCode, 0) << "a broken rule or a stuck game";
    // The second round of cities plays as the first.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Tail(games[i + 3].story), Tail(games[i].story)) << "city " << i;
}

}  // namespace
