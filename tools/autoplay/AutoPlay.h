// Plays a game of computer players by itself, headless and from a seed: the
// program is started up to its main menu, a custom game is seated and entered
// as the front end does it, and frames run with a fixed frame time until the
// game ends. Newspapers and message boxes are answered with their first
// button. Along the way the rules that must always hold are checked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameWorld;
class MyApp;

namespace autoplay {

struct Options {
    int level = 0;         // index in levelcfg.xml
    int seats = 3;         // computer players, 2 to 5
    unsigned seed = 1;
    float dt = 0.25f;      // seconds of game time per frame
    bool draw = false;     // draw every frame (software renderer, headless)
    int days = 400;        // the game stops at this day at the latest
    std::string userDir;   // profiles and saves go here (must exist)
    // A person's game as it would be timed: seat 1 stands in for the person
    // (normal character), the others play with the level's own difficulty,
    // and the result tells the game time played and seat 1's decisions.
    bool measure = false;
};

struct PlayerResult {
    std::wstring name;
    int money = 0;
    bool bankrupt = false;
    int share = 0;  // per cent of the value of all stops
};

struct Result {
    // "player_win_game", "game_over", "day limit" or "stuck".
    std::string end;
    int days = 0;
    std::wstring winner;  // empty without one
    std::vector<PlayerResult> players;
    long long frames = 0;
    double seconds = 0.0;  // wall time of the play, entering excluded
    // Measured games only (Options::measure).
    bool measured = false;
    double playTime = 0.0;  // game seconds a player watches: frames x dt
    int decisions = 0;      // stops and cards where a person in seat 1 answers a dialog
    int messages = 0;       // other boxes the tool answered (newspapers and the like)
    // Broken rules, each "day D, <what happened>: <how>".
    std::vector<std::string> faults;
};

class Runner {
public:
    explicit Runner(Options options);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Starts the program and enters a new custom game; false when it cannot.
    bool Enter();
    // Enters the custom game saved in the current profile instead.
    bool EnterSaved();
    // One frame; false once the game has ended (or stopped).
    bool Frame();
    // Frames until the game ends, the day limit or a stop; then the result.
    const Result& Play();

    // Called once, when a turn is about to pass on `day` or later; the game
    // stops after that frame when it answers true.
    void AtTurnEnd(int day, std::function<bool()> hook);
    // Writes the game saved this turn to profiles.xml now (and the clock of
    // the save beside it, which a continued game stands back); false when
    // nothing was written.
    bool WriteSave();
    // Leaves the game for the main menu through the game menu, as a player
    // does; the world stays until the next game is entered. False when the
    // menu is not reached.
    bool LeaveToMenu();

    GameWorld* World() const;
    // The players as they stand now, one line each (for finding where two games part).
    std::string Snapshot() const;
    const Result& Current();
    const Options& GetOptions() const { return options; }

    // What the world reports to the runner (its checks and its end).
    struct Watch;

private:
    bool Load(bool newGame);
    // Presses the first button of a question waiting for a person; false when none waits.
    bool AnswerDialogs();
    void Finish(const std::string& end);
    void Fault(const std::string& what);

    Options options;
    Result result;
    MyApp* app = nullptr;
    std::unique_ptr<Watch> watch;
    bool ended = false;
    bool stopped = false;
    bool left = false;
    int lastDay = -1;
    int lastPlayer = -1;
    long long quietFrames = 0;
    double playSeconds = 0.0;
    int hookDay = -1;
    std::function<bool()> hook;

    friend class RunnerWorld;
};

// Seconds a person is taken to think over one decision.
constexpr double kSecondsPerDecision = 6.0;
// A person's whole game in minutes: the play time plus the thinking.
double PersonMinutes(const Result& result);

// Prints a result the way the tool does.
std::string Describe(const Result& result);

}  // namespace autoplay
