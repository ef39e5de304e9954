// Whole games of computer players on every city of our data, played headless
// from a seed by the autoplay tool, each in a program of its own: each game
// reaches its end without breaking a money rule, comes out the same twice, and
// comes out the same again when saved halfway and loaded into a new world.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "support/EngineFixture.h"

namespace {

constexpr int kDayLimit = 150;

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

Game Autoplay(const std::string& args) {
    Game game;
    const std::string command = std::string(VELMORA_AUTOPLAY) + " --no-draw " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return game;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) game.output += buffer;
    game.exitCode = pclose(pipe);
    std::istringstream lines(game.output);
    for (std::string line; std::getline(lines, line);) {
        // The speed differs from run to run; the game does not.
        if (line.rfind("frames: ", 0) != 0) game.story += line + "\n";
        const size_t colon = line.find(": ");
        if (colon != std::string::npos && line[0] != ' ') game.fields[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return game;
}

class AutoPlayTest : public support::EngineFixture, public testing::WithParamInterface<int> {
protected:
    std::string Args(unsigned seed) const {
        return "--level " + std::to_string(GetParam()) + " --seats 3 --seed " + std::to_string(seed) +
               " --days " + std::to_string(kDayLimit);
    }
};

TEST_P(AutoPlayTest, ThreeComputersFinishTheCityByTheRulesAndTheSameWayTwice) {
    const Game first = Autoplay(Args(2026) + " --user " + ScratchDir() + "a");
    ASSERT_TRUE(first.Ended()) << first.output;
    EXPECT_EQ(first.exitCode, 0) << "a broken rule or a stuck game:\n" << first.output;
    EXPECT_NE(first.Field("winner"), "none") << first.output;

    const Game second = Autoplay(Args(2026) + " --user " + ScratchDir() + "b");
    EXPECT_EQ(second.story, first.story) << "the same seed plays the same game";
}

// The generator is not part of a saved game: both games draw afresh from the
// same seed from the moment of the save on.
TEST_P(AutoPlayTest, AGameSavedHalfwayAndLoadedIntoANewWorldEndsAsTheStraightOne) {
    constexpr int kSaveDay = 6;
    const Game straight = Autoplay(Args(7) + " --user " + ScratchDir() + "a --reseed-at-day 6 4242");
    ASSERT_TRUE(straight.Ended()) << straight.output;
    ASSERT_GT(std::stoi(straight.Field("days")), kSaveDay) << "the game must outlast the save";

    const std::string user = ScratchDir() + "b";
    const Game halfway = Autoplay(Args(7) + " --user " + user + " --stop-at-day 6");
    ASSERT_NE(halfway.Field("saved"), "") << halfway.output;
    const Game resumed = Autoplay(Args(4242) + " --user " + user + " --continue --reseed-at-day 6 4242");
    EXPECT_EQ(resumed.Field("end"), straight.Field("end")) << straight.output << resumed.output;
    EXPECT_EQ(resumed.Field("days"), straight.Field("days")) << straight.output << resumed.output;
    EXPECT_EQ(resumed.Field("winner"), straight.Field("winner")) << straight.output << resumed.output;
    EXPECT_EQ(resumed.exitCode, 0) << resumed.output;
}

INSTANTIATE_TEST_SUITE_P(Cities, AutoPlayTest, testing::Values(0, 1, 2));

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

}  // namespace
