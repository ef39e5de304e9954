// autoplay --level N --seats K --seed S [--dt SECONDS] [--no-draw] [--days D]
//          [--user DIR] [--stop-at-day N] [--continue] [--reseed-at-day N S]
//          [--measure] [--games LEVEL:SEED,...]
// Plays a game of K computer players on level N headless and prints how it
// ended. With --stop-at-day the game is saved when a turn passes on day N and
// the tool stops; --continue plays the game saved in DIR on; --reseed-at-day
// reseeds the generator when a turn passes on day N (a saved game does not
// carry the generator, so a straight game and a resumed one align there).
// --measure plays a person's game against the level's rivals at 1/60 s a
// frame (unless --dt says otherwise) and tells how long it takes.
// --games plays one game for each LEVEL:SEED one after another in one program,
// leaving for the main menu between them as a player does; each keeps its
// saves in a directory of its own (DIR/gameN/), and --stop-at-day and
// --continue act on each.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "AutoPlay.h"
#include "engine/EngineTest.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: autoplay --level N --seats K --seed S [--dt SECONDS] [--no-draw] [--days D]\n"
                 "                [--user DIR] [--stop-at-day N] [--continue] [--reseed-at-day N S]\n"
                 "                [--measure] [--games LEVEL:SEED,...]\n"
                 "  plays K (2-5) computer players on level N from seed S, headless;\n"
                 "  --measure: seat 1 stands in for a person against the level's rivals, at\n"
                 "  1/60 s a frame, and the game time and seat 1's decisions are told;\n"
                 "  --games: a game for each level and seed in one program, through the main menu\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    autoplay::Options options;
    options.draw = true;
    std::string userDir;
    int stopDay = -1, reseedDay = -1;
    unsigned reseed = 0;
    bool resume = false, dtGiven = false;
    // Level and seed of each game when several play in one program.
    std::vector<std::pair<int, unsigned>> games;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--no-draw") {
            options.draw = false;
        } else if (arg == "--level" && hasValue) {
            options.level = std::atoi(argv[++i]);
        } else if (arg == "--seats" && hasValue) {
            options.seats = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--dt" && hasValue) {
            options.dt = static_cast<float>(std::atof(argv[++i]));
            dtGiven = true;
        } else if (arg == "--measure") {
            options.measure = true;
        } else if (arg == "--days" && hasValue) {
            options.days = std::atoi(argv[++i]);
        } else if (arg == "--user" && hasValue) {
            userDir = argv[++i];
        } else if (arg == "--stop-at-day" && hasValue) {
            stopDay = std::atoi(argv[++i]);
        } else if (arg == "--games" && hasValue) {
            std::istringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');) {
                const size_t colon = item.find(':');
                if (colon == std::string::npos) return Usage();
                games.emplace_back(std::atoi(item.c_str()),
                                   static_cast<unsigned>(std::strtoul(item.c_str() + colon + 1, nullptr, 10)));
            }
            if (games.empty()) return Usage();
        } else if (arg == "--continue") {
            resume = true;
        } else if (arg == "--reseed-at-day" && i + 2 < argc) {
            reseedDay = std::atoi(argv[++i]);
            reseed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            return Usage();
        }
    }
    // The frame time of the game on a 60 Hz screen.
    if (options.measure && !dtGiven) options.dt = 1.0f / 60.0f;
    if (options.seats < 2 || options.seats > 5 || options.level < 0 || options.dt <= 0.0f || options.days <= 0 ||
        (!games.empty() && reseedDay >= 0))
        return Usage();
    for (const auto& game : games)
        if (game.first < 0) return Usage();

    // Headless, with the built resources and a user directory of its own, so
    // that no player's profiles are touched.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VELMORA_RESDIR", VELMORA_RESDIR, 0);
    std::filesystem::path user = userDir;
    if (userDir.empty()) {
        user = std::filesystem::temp_directory_path() / "velmora-autoplay";
        std::filesystem::remove_all(user);
    }
    std::filesystem::create_directories(user);
    setenv("VELMORA_TEST_USERDIR", (user.string() + "/").c_str(), 1);
    if (!engine::test::EnsureInitialized()) {
        std::fprintf(stderr, "autoplay: the headless engine did not start\n");
        return 1;
    }
    options.userDir = user.string() + "/";

    if (!games.empty()) {
        bool fine = true;
        for (size_t n = 0; n < games.size(); ++n) {
            autoplay::Options these = options;
            these.level = games[n].first;
            these.seed = games[n].second;
            these.userDir = options.userDir + "game" + std::to_string(n + 1) + "/";
            std::filesystem::create_directories(these.userDir);
            autoplay::Runner runner(these);
            std::printf("game %zu: level %d, seed %u\n", n + 1, these.level, these.seed);
            if (!(resume ? runner.EnterSaved() : runner.Enter())) {
                std::printf("end: not entered\n");
                std::fflush(stdout);
                return 1;
            }
            if (stopDay >= 0) runner.AtTurnEnd(stopDay, [] { return true; });
            const autoplay::Result& result = runner.Play();
            if (stopDay >= 0 && result.end.empty()) {
                runner.WriteSave();
                std::printf("saved: day %d\n", result.days);
            }
            std::fputs(autoplay::Describe(result).c_str(), stdout);
            std::fflush(stdout);
            fine = fine && result.faults.empty() && result.end != "stuck";
            if (n + 1 < games.size() && !runner.LeaveToMenu()) {
                std::printf("left: no\n");
                std::fflush(stdout);
                return 1;
            }
        }
        return fine ? 0 : 1;
    }

    autoplay::Runner runner(options);
    if (!(resume ? runner.EnterSaved() : runner.Enter())) {
        std::fprintf(stderr, "autoplay: could not enter level %d\n", options.level);
        return 1;
    }
    if (resume) std::fputs(runner.Snapshot().c_str(), stdout);
    if (stopDay >= 0)
        runner.AtTurnEnd(stopDay, [&runner] {
            std::fputs(runner.Snapshot().c_str(), stdout);
            return true;
        });
    if (reseedDay >= 0)
        runner.AtTurnEnd(reseedDay, [&runner, reseed] {
            std::fputs(runner.Snapshot().c_str(), stdout);
            engine::test::SeedRandom(reseed);
            return false;
        });
    const autoplay::Result& result = runner.Play();
    bool unsaved = false;
    if (stopDay >= 0 && result.end.empty()) {
        if (runner.WriteSave()) {
            std::printf("saved: day %d\n", result.days);
        } else {
            std::fprintf(stderr, "autoplay: the game of day %d could not be saved\n", result.days);
            unsaved = true;
        }
    }
    std::fputs(autoplay::Describe(result).c_str(), stdout);
    // A leak report at exit ends the program without flushing.
    std::fflush(stdout);
    return result.faults.empty() && result.end != "stuck" && !unsaved ? 0 : 1;
}
