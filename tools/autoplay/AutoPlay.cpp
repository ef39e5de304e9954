#include "AutoPlay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <utility>

#include "app/GameApp.h"
#include "app/Input.h"
#include "app/Log.h"
#include "app/Task.h"
#include "board/CardList.h"
#include "board/Competitor.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/GlobalData.h"
#include "board/ProfileFile.h"
#include "board/Share.h"
#include "board/Stop.h"
#include "engine/Clock.h"
#include "engine/EngineTest.h"
#include "engine/IEngine.h"
#include "engine/Text.h"
#include "frontend/ChooseLevel.h"
#include "frontend/FrontEndHooks.h"
#include "frontend/FrontEndUtil.h"
#include "frontend/StartLayout.h"
#include "layout/AppServices.h"
#include "layout/ButtonWidget.h"
#include "layout/Layout.h"
#include "media/ParticleManager.h"
#include "world/BlackoutScreen.h"
#include "world/GameWorld.h"
#include "world/MyApp.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace autoplay {

namespace {

// A game that neither passes a turn nor a day for this long is stuck.
constexpr double kStuckSeconds = 600.0;
// Start-up, logos and the fade into the city get this much play time.
constexpr double kEnterSeconds = 120.0;
constexpr float kEnterDt = 0.1f;
const wchar_t kProfileName[] = L"Autoplay";
// The clock of a saved game, beside the profiles in the user directory.
const char kClockFile[] = "autoplay-clock.txt";
// Seconds since 1970 on the fixed clock every game starts at.
constexpr long long kGameClock = 1796000000;

// The screens of the table itself; anything else that takes the mouse is a
// question waiting for an answer.
bool PartOfTheTable(const std::string& name) {
    static const char* const table[] = {ScreenName::kGameWorld, ScreenName::kUI,   ScreenName::kWheel,
                                        ScreenName::kShadow,    ScreenName::kStart, ScreenName::kNoteStartTurn,
                                        ScreenName::kNoteBuyStop, ScreenName::kNoteStartStop, ScreenName::kNoteRent};
    for (const char* t : table)
        if (name == t) return true;
    return name.rfind("hint", 0) == 0 || name.rfind("prompt", 0) == 0 || name == "stopHint";
}

std::string Narrow(const std::wstring& text) { return engine::WideToUtf8(text); }

// The program, started once per process: screens register themselves and
// live as long as the program, as in the game.
MyApp* SharedApp() {
    static MyApp* app = nullptr;
    if (app) return app;
    engInstallAppServices();
    app = new MyApp(FrontEndHooks());
    app->Init();
    app->OnInit();
    return app;
}

}  // namespace

// The runner's view of the world: every money change, the turn ends, the
// visits and events it checks, and the end of the game.
struct Runner::Watch {
    struct Change {
        Counter* counter;
        int amount;
    };
    std::vector<Change> changes;
};

// The game world as the front end makes it, with the runner listening.
class RunnerWorld : public GameWorld {
public:
    explicit RunnerWorld(Runner* runner) : runner(runner) {}

    // A world left for the menu stays until the next game is entered, as in
    // the game; its runner may be gone by then.
    void Detach() { runner = nullptr; }

    void AnimateMoneyChange(Counter* counter, int amount, bool animate) override {
        if (!runner) return GameWorld::AnimateMoneyChange(counter, amount, animate);
        runner->watch->changes.push_back({counter, amount});
        GameWorld::AnimateMoneyChange(counter, amount, animate);
    }

    // Rent moves money from the visitor to the owner and creates none.
    void VisitStop(Stop* stop, Counter* counter) override {
        if (!runner) return GameWorld::VisitStop(stop, counter);
        Counter* owner = stop ? stop->GetOwner() : nullptr;
        const bool rent = owner && owner != counter && !stop->IsMortgaged();
        const bool computer = counter && counter->owner != Counter::OWNER_HUMAN;
        // A person in seat 1 answers a dialog at every stop but the hospital
        // it is driven to.
        if (counter && !players.empty() && counter == players[0] &&
            !(stop && stop->kind == STOP_HOSPITAL && counter->state == Counter::STATE_HOSPITAL))
            ++runner->result.decisions;
        auto& changes = runner->watch->changes;
        changes.clear();
        GameWorld::VisitStop(stop, counter);
        if (!rent || !computer) return;
        if (changes.size() < 2 || changes[0].counter != counter || changes[1].counter != owner ||
            changes[0].amount != -changes[1].amount || changes[0].amount > 0) {
            std::ostringstream out;
            out << "rent at " << Narrow(stop->GetName()) << " from " << Narrow(counter->GetName()) << " to "
                << Narrow(owner->GetName()) << ": ";
            for (const auto& c : changes) out << Narrow(c.counter->GetName()) << " " << c.amount << "; ";
            runner->Fault(out.str());
        }
    }

    void SetComand(const std::string& name) override {
        if (!runner) return GameWorld::SetComand(name);
        if (name == "player_win_game" || name == "game_over") {
            runner->Finish(name);
            return;
        }
        // A card from the wheel: a person looks at it and may play it.
        if (name == "card_received" && !players.empty() && CurrentPlayer() == players[0]) ++runner->result.decisions;
        // A birthday gift: what the others pay, the one whose birthday it is receives.
        const bool birthday = name == "after_event_showing" && currentEvent && currentEvent->type == EVENT_BIRTHDAY;
        auto& changes = runner->watch->changes;
        changes.clear();
        GameWorld::SetComand(name);
        if (!birthday) return;
        long long sum = 0;
        for (const auto& c : changes) sum += c.amount;
        if (sum != 0) runner->Fault("birthday gifts do not add up: " + std::to_string(sum) + " made or lost");
    }

    // A player whose turn ends owes nothing unless it is bankrupt.
    void NextPlayer() override {
        if (!runner) return GameWorld::NextPlayer();
        if (!waitingSoldStops && runner->hook && days >= runner->hookDay) {
            auto hook = std::move(runner->hook);
            runner->hook = nullptr;
            if (hook()) runner->stopped = true;
        }
        Counter* leaving = waitingSoldStops ? nullptr : CurrentPlayer();
        GameWorld::NextPlayer();
        if (leaving && leaving->money < 0 && !leaving->flIsBankrupt)
            runner->Fault(Narrow(leaving->GetName()) + " ends its turn owing " + std::to_string(-leaving->money));
    }

private:
    Runner* runner;
};

Runner::Runner(Options options) : options(std::move(options)), watch(std::make_unique<Watch>()) {}

Runner::~Runner() {
    engParticleManager::Instance()->SetUndrawn(false);
    if (left) {
        if (auto* world = dynamic_cast<RunnerWorld*>(g_gameWorld)) world->Detach();
        return;
    }
    if (GameWorld* world = World()) {
        ScreenManager::Instance()->HideAll();
        ComandManager::Instance()->Clear();
        ChooseLevel::DeleteGameWorld(world);
    }
}

GameWorld* Runner::World() const { return dynamic_cast<RunnerWorld*>(g_gameWorld); }

void Runner::Fault(const std::string& what) {
    GameWorld* world = World();
    result.faults.push_back("day " + std::to_string(world ? world->days : 0) + ", " + what);
}

void Runner::Finish(const std::string& end) {
    if (ended) return;
    ended = true;
    result.end = end;
}

void Runner::AtTurnEnd(int day, std::function<bool()> stopHook) {
    hookDay = day;
    hook = std::move(stopHook);
}

bool Runner::WriteSave() {
    GameWorld* world = World();
    if (!world || !world->WriteProfiles()) return false;
    // The wheel seeds each spin from the clock: a continued game stands it
    // where this one stands, as the generator comes back with the save.
    if (FILE* file = std::fopen((options.userDir + kClockFile).c_str(), "w")) {
        std::fprintf(file, "%lld %.17g\n", engine::clock::FixedAt(), engine::clock::Elapsed());
        std::fclose(file);
    }
    return true;
}

bool Runner::Enter() { return Load(true); }
bool Runner::EnterSaved() { return Load(false); }

bool Runner::Load(bool newGame) {
    IEngine* engine = g_engine;
    if (!engine) return false;
    if (!engine::clock::IsFixed()) engine::test::FixClock(kGameClock);
    if (!options.userDir.empty()) engine->SetString(ENG_STR_USER_DIR, engine::Utf8ToWide(options.userDir).c_str());
    engLog::Instance()->SetReleaseMask();
    // A game nobody watches starts and steps no effects.
    engParticleManager::Instance()->SetUndrawn(!options.draw);

    static bool started = false;
    MyApp* app = SharedApp();
    this->app = app;
    ScreenManager* screens = ScreenManager::Instance();
    // An earlier runner that did not leave for the menu took its world down.
    if (started && !screens->IsShown(ScreenName::kStart)) {
        screens->HideAll();
        screens->Show(ScreenName::kStart, 1, 1, 1, 1, 1);
    }
    started = true;
    GlobalData* data = GlobalData::Instance();
    // Up to the main menu: loading, then the logos, each skipped by a click.
    double waited = 0.0;
    auto frame = [&] {
        engine::test::DrawFrames(1, kEnterDt);
        waited += kEnterDt;
    };
    while (app->IsLoading() && waited < kEnterSeconds) frame();
    while (!(screens->IsShown(ScreenName::kStart) && !BlackoutScreen::Instance()->active) && waited < kEnterSeconds) {
        engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, 512, 384});
        engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, 512, 384});
        frame();
    }
    if (waited >= kEnterSeconds) return false;

    // A profile of the runner's own, without tips, so no question waits for a person.
    ProfileFile* file = ProfileFile::Instance();
    data->LoadProfiles();
    // A directory without profiles leaves those of an earlier game loaded.
    std::error_code missing;
    const bool written = std::filesystem::exists(engine::WideToUtf8(ProfileFile::GetPath()), missing);
    if (!written || !data->GetCurrentProfile() || data->GetCurrentProfile()->name != kProfileName) {
        file->WriteNewProfile(kProfileName, 0, 0, 0);
        file->SetVisitedFirstLevel(kProfileName);
        file->SetTipState(kProfileName, 0, 0);
        data->LoadProfiles();
    }
    Profile* profile = data->GetCurrentProfile();
    if (!profile) return false;
    profile->bShowTip = 0;

    // The seats as the custom-game screen hands them over: computers only,
    // each with a colour and a face of its own.
    data->gameType = GlobalData::kGameCustom;
    data->curLevel = options.level;
    data->newGame = newGame;
    data->seats.clear();
    std::fill(data->colorTaken.begin(), data->colorTaken.end(), 0);
    const int faces = static_cast<int>(data->competitors.size());
    for (int i = 0; i < options.seats; ++i) {
        PlayerSeat seat;
        seat.isHuman = false;
        seat.colour = i % std::max(1, static_cast<int>(data->colors.size()));
        seat.face = faces > 0 ? (i * 3) % faces : 0;
        if (seat.face < faces) {
            seat.name = data->competitors[static_cast<size_t>(seat.face)].name;
            seat.faceImage = data->competitors[static_cast<size_t>(seat.face)].portrait;
        }
        seat.character = 1 + i % 2;
        if (static_cast<size_t>(seat.colour) < data->colorTaken.size())
            data->colorTaken[static_cast<size_t>(seat.colour)] = 1;
        data->seats.push_back(seat);
    }
    if (newGame) file->ClearSavedGame(GlobalData::kGameCustom, options.level, profile->name);

    // Into the city the way the front end goes: a fresh world, the fade from
    // the menu. The game starts from its seed and its second whatever came
    // before it in this process: the wheel draws from the time of day.
    const long long start = kGameClock + static_cast<long long>(options.seed % 86400);
    engine::test::FixClock(start);
    engine::test::SeedRandom(options.seed);
    ComandManager::Instance()->Clear();
    ChooseLevel::DeleteGameWorld(g_gameWorld);
    auto* world = new RunnerWorld(this);
    g_gameWorld = world;
    world->curLevel = options.level;
    if (!frontend::StartScreenFade(StartLayout::Find(), world, true)) return false;
    while ((BlackoutScreen::Instance()->active || world->loading || world->notReady) && waited < kEnterSeconds)
        frame();
    // The play starts at the seed's second however long the way in took; a
    // continued game at the second its save was made.
    engine::test::FixClock(start);
    if (!newGame) {
        long long at = 0;
        double elapsed = 0.0;
        FILE* file = std::fopen((options.userDir + kClockFile).c_str(), "r");
        // The save was made as a turn passed; the continued game's first
        // frame passes that turn again, after its clock has moved a frame.
        if (file && std::fscanf(file, "%lld %lf", &at, &elapsed) == 2) {
            engine::test::FixClock(at);
            engine::clock::Advance(elapsed - options.dt);
        }
        if (file) std::fclose(file);
    }
    if (options.measure) {
        // Seat 1 plays as a person of the normal level would; the rivals as the level sets them.
        for (size_t i = 0; i < world->players.size(); ++i)
            if (auto* rival = dynamic_cast<Competitor*>(world->players[i]))
                rival->character = i == 0 ? Competitor::NORMAL
                                          : GameWorld::CharacterFromDifficulty(world->levelDifficulty, static_cast<int>(i) - 1);
    }
    ended = stopped = false;
    result = Result();
    result.measured = options.measure;
    lastDay = -1;
    lastPlayer = -1;
    quietFrames = 0;
    playSeconds = 0.0;
    return waited < kEnterSeconds && screens->IsShown(ScreenName::kGameWorld);
}

bool Runner::LeaveToMenu() {
    GameWorld* world = World();
    if (!world || left) return false;
    ScreenManager* screens = ScreenManager::Instance();
    // Points at a button and clicks it, as a player does.
    auto click = [screens](const char* screen, const char* var) {
        LayoutWrapper* wrapper = screens->Find(screen);
        engLayout* layout = wrapper ? wrapper->GetLayout() : nullptr;
        engLayoutObject* object = layout ? layout->FindObject(var) : nullptr;
        if (!object || layout->IsAnimating()) return false;
        const engPointF at = object->GetOBB().GetCenter();
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, x, y});
        engine::test::DrawFrames(1, kEnterDt);
        engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, x, y});
        engine::test::DrawFrames(1, kEnterDt);
        engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, x, y});
        return true;
    };
    // The game menu's button, "back to the main menu" and "yes"; a question
    // still open is answered first.
    for (double waited = 0.0; waited < kEnterSeconds; waited += kEnterDt) {
        BlackoutScreen* fade = BlackoutScreen::Instance();
        if (screens->IsShown(ScreenName::kStart) && !fade->active) {
            left = true;
            return true;
        }
        if (!fade->active) {
            if (screens->IsShown(ScreenName::kExitToMM))
                click(ScreenName::kExitToMM, "yes");
            else if (screens->IsShown(ScreenName::kOptionsMenu))
                click(ScreenName::kOptionsMenu, "return_MM");
            else if (!AnswerDialogs())
                click(ScreenName::kUI, "but_menu");
        }
        engine::test::DrawFrames(1, kEnterDt);
    }
    return false;
}

bool Runner::AnswerDialogs() {
    const std::vector<ScreenEntry> shown = ScreenManager::Instance()->Entries();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        LayoutWrapper* screen = it->screen;
        if (!screen || !it->flags[SCREEN_FLAG_MOUSE] || PartOfTheTable(screen->GetName())) continue;
        engLayout* layout = screen->GetLayout();
        if (!layout || layout->IsAnimating()) return false;
        // The first button that can be pressed, as a person would.
        std::string first;
        layout->ForEach(
            [](engLayoutObject* object, void* arg) {
                auto* name = static_cast<std::string*>(arg);
                auto* button = dynamic_cast<engLayoutButton*>(object);
                if (name->empty() && button && button->IsVisible() && button->IsEnabled()) *name = button->GetVar();
                return true;
            },
            &first);
        if (first.empty()) return false;
        LayoutRequest click;
        click.type = REQUEST_EVENT;
        click.name = engHashKey<128>(first.c_str());
        click.value = engVariant("click");
        screen->OnEvent(&click);
        ++result.messages;
        return true;
    }
    return false;
}

bool Runner::Frame() {
    GameWorld* world = World();
    if (!world || ended || stopped) return false;
    const auto start = std::chrono::steady_clock::now();
    if (options.draw) {
        engine::test::DrawFrames(1, options.dt);
    } else {
        // As a drawn frame does: the wheel draws from this clock.
        engine::clock::Advance(options.dt);
        app->OnUpdate(options.dt);
        engTimerList::Instance()->Update(options.dt);
    }
    AnswerDialogs();
    playSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++result.frames;

    world = World();
    if (!world) {
        Finish("stuck");
        Fault("the game world went away");
        return false;
    }
    if (world->days != lastDay || world->curPlayer != lastPlayer) {
        lastDay = world->days;
        lastPlayer = world->curPlayer;
        quietFrames = 0;
    } else if (++quietFrames * options.dt > kStuckSeconds) {
        Finish("stuck");
        Fault("nothing happened for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s of play, player " +
              std::to_string(world->curPlayer));
        return false;
    }
    if (!ended && world->days >= options.days) Finish("day limit");
    return !ended && !stopped;
}

const Result& Runner::Current() {
    GameWorld* world = World();
    result.seconds = playSeconds;
    result.playTime = static_cast<double>(result.frames) * options.dt;
    result.players.clear();
    result.winner.clear();
    if (!world) return result;
    result.days = world->days;
    for (Counter* c : world->players)
        if (c)
            result.players.push_back(
                {c->GetName(), c->money, c->flIsBankrupt, SharePercent(world->OwnershipShare(c))});
    if (result.end == "player_win_game" || result.end == "game_over") {
        if (world->winner) {
            result.winner = world->winner->GetName();
        } else {
            // The last one standing.
            for (Counter* c : world->players)
                if (c && !c->flIsBankrupt) result.winner = c->GetName();
        }
    }
    return result;
}

std::string Runner::Snapshot() const {
    std::ostringstream out;
    GameWorld* world = World();
    if (!world) return out.str();
    out << "  at day " << world->days << ", player " << world->curPlayer << "\n";
    for (Counter* c : world->players) {
        if (!c) continue;
        out << "  " << Narrow(c->GetName()) << " $" << c->money << " stop " << c->stationId << " state " << c->state
            << " cargo " << c->cargoCount << " vehicle " << c->vehId << " owns " << c->ownerships.size() << " value "
            << c->GetOwnershipsValue() << (c->flIsBankrupt ? " bankrupt" : "") << "\n";
    }
    return out.str();
}

const Result& Runner::Play() {
    while (Frame()) {
    }
    return Current();
}

double PersonMinutes(const Result& r) { return (r.playTime + kSecondsPerDecision * r.decisions) / 60.0; }

std::string Describe(const Result& r) {
    std::ostringstream out;
    out << "end: " << r.end << "\ndays: " << r.days << "\nwinner: " << (r.winner.empty() ? "none" : Narrow(r.winner))
        << "\n";
    for (const auto& p : r.players)
        out << "  " << Narrow(p.name) << ": $" << p.money << ", " << p.share << "% of the city"
            << (p.bankrupt ? " (bankrupt)" : "") << "\n";
    char fps[64];
    std::snprintf(fps, sizeof fps, "%.0f", r.seconds > 0.0 ? static_cast<double>(r.frames) / r.seconds : 0.0);
    out << "frames: " << r.frames << " (" << fps << " per second)\n";
    if (r.measured) {
        char line[160];
        std::snprintf(line, sizeof line, "play: %.1f s (%.1f min)\n", r.playTime, r.playTime / 60.0);
        out << line << "decisions: " << r.decisions << " (seat 1)\nmessages: " << r.messages << "\n";
        std::snprintf(line, sizeof line, "person: %.1f min (play + %.0f s a decision)\n", PersonMinutes(r),
                      kSecondsPerDecision);
        out << line;
    }
    for (const auto& f : r.faults) out << "fault: " << f << "\n";
    return out.str();
}

}  // namespace autoplay
