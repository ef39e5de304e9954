// The game's own screens against the floor of the same picture, and the
// costs a player feels besides: resuming music, the first shows of screens.
// (The start-up is bench_startup's.)
//
// city, menu: the first city (three computer players) and the main menu,
// each run headless in the software renderer for a while so its clouds and
// effects reach their steady state. Then the game's whole frames (update and
// draw) alternate with the floor: the quads of the game's latest frame that
// change a pixel, replayed straight through SDL as the engine handed them over.
// "ratio" is game over floor, in this thread's CPU time, so load on the
// machine hits both alike; "quads" and "changing" are means over the frames.
//
// music: a paused track resumed the way the level does it after a dialog
// (MySound::FadeTo), and an ambience started at a random place (MySound::Play),
// in CPU milliseconds per call.
//
// first_shows: the game program's way from its loading through the logos
// (clicked away at once, as an impatient player does), the main menu and into
// the first city, then two seconds of play: the longest frame in wall
// milliseconds outside the loading steps ("menu_max_ms": logos and menu;
// "city_max_ms": the fade into the city and its first seconds), and in this
// thread's CPU milliseconds ("_cpu_"), which the machine's load touches less;
// the medians of the runs. Pictures
// decoded when first needed land in these frames; the loading steps and the
// city's own loading go behind the loading bar and are left out, but for the
// frame in which a loading ends: it draws first what the loading set up.
//
// menu_first_shows: the game program to its main menu (one profile of its
// own), then each screen behind the menu's buttons opened the first time by a
// mouse click on its button and closed again: credits, options, the profile
// list, the level choice (the campaign). Those screens are set up on their
// first show: the longest frame from the click until the screen has stood
// half a second, in wall and in this thread's CPU milliseconds, beside the
// longest frame of the idle menu before ("idle"); medians of the runs.
//
// wheel_at_rest: the first city with the wheel up and still, turned to a
// fixed section, and the turn held there: the game's frames ("game_ms", the
// wheel turned once and copied), the same frames without the wheel, neither
// drawn nor updated ("no_wheel_ms", the floor), and frames with the wheel
// turned as triangles every frame ("turning_ms"), in this thread's CPU time.
// "ratio" and "turning_ratio" are the game's and the turning frames over the
// floor; "wheel_ms" and "turning_wheel_ms" what the wheel adds to it.
// "turned_quads" counts the wheel's turned quads a timed frame sends SDL (none).
//
// city_first_seconds: the game program into the first city, the computers
// playing on, each run a program of its own. The loading: its longest frame,
// from the menu's fade to the frame before the city first draws
// ("loading_max"), against a loading frame that draws the loading screen alone
// ("loading_screen"). The first seconds: the longest frame of the first 7 s
// after the city opens (the frame that ends its loading and first draws it,
// the fade in and the opening flight; "first_max") against the median frame of
// 10 s after a minute of play ("steady"). Each in wall and in this thread's CPU
// milliseconds ("_cpu_"); the ratios are taken in each run, and each figure is
// the median of the runs. VELMORA_BENCH_FRAMES=1 prints every loading frame
// and every frame of the first 7 s to stderr (index, second, wall, CPU).
//
// VELMORA_BENCH_SHOTS=DIR writes DIR/city.png, DIR/wheel.png, DIR/no_wheel.png,
// DIR/menu.png and DIR/loading_screen.png of the game's frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AutoPlay.h"
#include "app/Task.h"
#include "CpuClock.h"
#include "RawFrame.h"
#include "Spawn.h"
#include "board/ComandManager.h"
#include "board/ProfileFile.h"
#include "engine/EngineTest.h"
#include "frontend/FrontEndHooks.h"
#include "frontend/StartLayout.h"
#include "layout/AppServices.h"
#include "layout/Image.h"
#include "layout/ImageWidget.h"
#include "layout/Layout.h"
#include "world/BlackoutScreen.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "screens/Wheel.h"
#include "world/GameWorld.h"
#include "world/MyApp.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace {

using bench::RawFrame;
using engine::test::DrawRecord;

constexpr float kDt = 1.0f / 60.0f;

std::string UserDir() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora-bench-screens";
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

// The first city with three computer players, drawn in frames of 60 Hz.
autoplay::Options FirstCity() {
    autoplay::Options options;
    options.level = 0;
    options.seats = 3;
    options.seed = 2026;
    options.dt = kDt;
    options.draw = true;
    options.userDir = UserDir();
    return options;
}

// The game as the autoplay tool enters it, kept for every benchmark of the run.
autoplay::Runner& Game() {
    static std::unique_ptr<autoplay::Runner> runner;
    if (!runner) {
        runner = std::make_unique<autoplay::Runner>(FirstCity());
        if (!runner->Enter()) std::fprintf(stderr, "could not enter the first city\n");
    }
    return *runner;
}

void SaveShot(const std::string& name) {
    const char* dir = std::getenv("VELMORA_BENCH_SHOTS");
    if (!dir || !*dir) return;
    engine::test::RunFrames(1, kDt);
    engine::test::LastFrame().SavePng(std::string(dir) + "/" + name + ".png");
}

// One whole frame of the game, its draws recorded into `drawn`; its CPU time.
CpuClock::duration RecordedFrame(std::vector<DrawRecord>& drawn) {
    drawn.clear();
    engine::test::RecordDraws(&drawn);
    const CpuClock::time_point t0 = CpuClock::now();
    engine::test::DrawFrames(1, kDt);
    const CpuClock::duration spent = CpuClock::now() - t0;
    engine::test::RecordDraws(nullptr);
    return spent;
}

void BM_ScreenOverFloor(benchmark::State& state, bool menu) {
    autoplay::Runner& game = Game();
    if (!game.World()) {
        state.SkipWithError("no game");
        return;
    }
    if (menu) {
        // Back from the city to the main menu, as after a game.
        ScreenManager::Instance()->HideAll();
        ScreenManager::Instance()->Show(ScreenName::kStart, 1, 1, 1, 1, 1);
    }
    // A minute of play in big steps, then 12.5 s of the 60 Hz frames timed
    // below: effects step with the frames, and settle at other frame times
    // elsewhere (the menu's smoke at half as many particles in 30 Hz frames).
    engine::test::DrawFrames(60, 1.0f);
    engine::test::DrawFrames(750, kDt);
    SaveShot(menu ? "menu" : "city");

    // The floor is the picture the game drew last: on a screen that moves
    // (clouds and gulls cross the menu, its smoke rises and thins) one frame
    // costs more than the next, and no single frame stands for all of them.
    SDL_Renderer* renderer = engine::test::GetRenderer();
    bench::PixelAnswers answers;
    std::vector<DrawRecord> drawn;
    RawFrame floor;
    const auto takeFloor = [&] {
        floor.records = bench::ThatChangeAPixel(renderer, drawn, &answers);
        floor.Prepare();
    };
    const auto countQuads = [](const std::vector<DrawRecord>& records) {
        return std::count_if(records.begin(), records.end(), [](const DrawRecord& r) {
            return r.kind != DrawRecord::CLIP && r.kind != DrawRecord::CLEAR;
        });
    };
    const auto gameFrame = [&] { return RecordedFrame(drawn); };
    gameFrame();
    takeFloor();
    // Both ways once more with everything in place before timing.
    floor.Draw(renderer);
    gameFrame();
    takeFloor();

    CpuClock::duration spentGame{}, spentFloor{};
    long long n = 0;
    double quads = 0.0, changing = 0.0;
    for (auto _ : state) {
        // The game's frame, then the floor of that picture, or the floor of the
        // last picture and then the game's next: every other time each goes first.
        const bool floorFirst = (n & 1) != 0;
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == floorFirst) {
                const CpuClock::time_point t0 = CpuClock::now();
                floor.Draw(renderer);
                spentFloor += CpuClock::now() - t0;
            } else {
                spentGame += gameFrame();
                takeFloor();
                quads += static_cast<double>(countQuads(drawn));
                changing += static_cast<double>(countQuads(floor.records));
            }
        }
        ++n;
    }
    const double g = std::chrono::duration<double, std::milli>(spentGame).count() / static_cast<double>(n);
    const double f = std::chrono::duration<double, std::milli>(spentFloor).count() / static_cast<double>(n);
    state.counters["quads"] = quads / static_cast<double>(n);
    state.counters["changing"] = changing / static_cast<double>(n);
    state.counters["game_ms"] = g;
    state.counters["floor_ms"] = f;
    state.counters["ratio"] = g / f;
}

// ------------------------------------------------------------ the wheel at rest

// The city with the wheel up and still, turned to section 3 whatever section
// the play left it on, the turn held there; in rounds, in turn: its frames as
// the game draws them (the wheel turned once and copied), the frames of the
// same moment without the wheel (the floor), and the frames with the wheel
// turned as triangles every frame (the engine keeping no turned pictures).
void BM_WheelAtRest(benchmark::State& state) {
    constexpr int kSection = 3;
    autoplay::Runner& game = Game();
    GameWorld* world = game.World();
    if (!world || !world->wheel) {
        state.SkipWithError("no game");
        return;
    }
    Wheel* wheel = world->wheel;
    ScreenManager* screens = ScreenManager::Instance();
    const auto atRest = [&] {
        if (wheel->flIsDown || wheel->flMoving || wheel->flRotating || !wheel->animations.Animations().empty() ||
            !screens->IsShown(ScreenName::kWheel) || screens->IsShown(ScreenName::kNewspaper))
            return false;
        for (const std::string& dialog : world->dialogNames)
            if (screens->IsShown(dialog.c_str())) return false;
        return true;
    };
    // The computers play on (their questions answered) until the wheel rests.
    for (int i = 0; i < 60 * 600 && !atRest(); ++i)
        if (!game.Frame()) break;
    if (!atRest()) {
        state.SkipWithError("the wheel never came to rest");
        return;
    }
    ComandManager::Instance()->paused = true;
    wheel->SetSectionIndex(kSection);
    engine::test::DrawFrames(750, kDt);
    SaveShot("wheel");

    SDL_Texture* turned = nullptr;
    if (auto* image = dynamic_cast<engLayoutImageHolder*>(wheel->GetLayout()->FindObject("img_wheel")))
        if (engImage* picture = image->GetImage(0)) turned = engine::test::TextureOf(picture->GetTexture());
    std::vector<DrawRecord> drawn;
    long long turnedQuads = 0;
    const auto gameFrame = [&] {
        const CpuClock::duration spent = RecordedFrame(drawn);
        for (const DrawRecord& r : drawn) turnedQuads += r.kind == DrawRecord::GEOMETRY && r.texture == turned;
        return spent;
    };
    const auto showWheel = [&](int shown) {
        screens->SetScreenFlag(ScreenName::kWheel, SCREEN_FLAG_DRAW, shown);
        screens->SetScreenFlag(ScreenName::kWheel, SCREEN_FLAG_UPDATE, shown);
    };
    showWheel(0);
    SaveShot("no_wheel");
    showWheel(1);
    // A round's first frames of each kind are not timed: they turn the wheel
    // again, or stop keeping it. Each kind goes first in turn.
    constexpr int kWarm = 2, kTimed = 8;
    enum { kGame, kNoWheel, kTurning, kKinds };
    CpuClock::duration spent[kKinds]{};
    long long n = 0, counted = 0;
    for (auto _ : state) {
        for (int k = 0; k < kKinds; ++k) {
            const int kind = static_cast<int>((n + k) % kKinds);
            engine::test::KeepTurnedPictures(kind != kTurning);
            showWheel(kind == kNoWheel ? 0 : 1);
            for (int i = 0; i < kWarm; ++i) gameFrame();
            turnedQuads = 0;
            for (int i = 0; i < kTimed; ++i) spent[kind] += gameFrame();
            if (kind == kGame) counted += turnedQuads;
        }
        ++n;
    }
    showWheel(1);
    engine::test::KeepTurnedPictures(true);
    ComandManager::Instance()->paused = false;
    const auto ms = [&](int kind) {
        return std::chrono::duration<double, std::milli>(spent[kind]).count() / static_cast<double>(n * kTimed);
    };
    state.counters["game_ms"] = ms(kGame);
    state.counters["no_wheel_ms"] = ms(kNoWheel);
    state.counters["turning_ms"] = ms(kTurning);
    state.counters["wheel_ms"] = ms(kGame) - ms(kNoWheel);
    state.counters["turning_wheel_ms"] = ms(kTurning) - ms(kNoWheel);
    state.counters["ratio"] = ms(kGame) / ms(kNoWheel);
    state.counters["turning_ratio"] = ms(kTurning) / ms(kNoWheel);
    state.counters["turned_quads"] = static_cast<double>(counted) / static_cast<double>(n * kTimed);
    state.counters["section"] = wheel->curSection;
}

void BM_MusicResume(benchmark::State& state) {
    Game();
    MySoundManager* sounds = MySoundManager::Instance();
    MySound* music = sounds->Find("music_city1");
    MySound* ambience = sounds->Find("amb_city1");
    if (!music || !ambience || music->GetLength() <= 0.0f) {
        state.SkipWithError("no music");
        return;
    }
    const auto ms = [](CpuClock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    double resume = 0.0, resumeMax = 0.0, start = 0.0, startMax = 0.0;
    long long n = 0;
    for (auto _ : state) {
        // Paused far into the track, as when a dialog opened after a while of play.
        music->Play();
        music->Update(std::min(music->GetLength() * 0.8f, 150.0f));
        music->Pause(true);
        CpuClock::time_point t0 = CpuClock::now();
        music->FadeTo(1.0f);
        const double r = ms(CpuClock::now() - t0);
        music->Stop();
        t0 = CpuClock::now();
        ambience->Play();
        const double s = ms(CpuClock::now() - t0);
        ambience->Stop();
        resume += r, start += s;
        resumeMax = std::max(resumeMax, r), startMax = std::max(startMax, s);
        ++n;
    }
    state.counters["resume_ms"] = resume / static_cast<double>(n);
    state.counters["resume_max_ms"] = resumeMax;
    state.counters["random_start_ms"] = start / static_cast<double>(n);
    state.counters["random_start_max_ms"] = startMax;
}

using bench::Child;
using bench::Median;
using bench::Spawn;

std::string Self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Runs this program as `child` and returns the n figures it printed; empty
// when it printed fewer.
std::vector<double> Figures(const char* child, size_t n) {
    const Child c = Spawn({Self(), child});
    std::vector<double> v;
    const char* at = c.out.c_str();
    for (char* end = nullptr; v.size() < n; at = end) {
        const double x = std::strtod(at, &end);
        if (end == at) return {};
        v.push_back(x);
    }
    return v;
}

// Calls `frame` after each frame outside the loading steps with its wall and
// this thread's CPU milliseconds. The frame in which the loading ends counts:
// it is the first to draw what the loading set up.
void ObservePlay(std::function<void(double wall, double cpu)> frame) {
    CpuClock::time_point last = CpuClock::now();
    engine::test::ObserveFrames([frame = std::move(frame), last](double ms) mutable {
        const CpuClock::time_point now = CpuClock::now();
        const double cpu = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        const GameWorld* world = g_gameWorld;
        const bool loading = !g_myApp || g_myApp->IsLoading() || (world && (world->loading || world->notReady));
        if (!loading) frame(ms, cpu);
    });
}

void BM_FirstShows(benchmark::State& state) {
    std::vector<double> figures[4];
    for (auto _ : state) {
        const std::vector<double> v = Figures("--child=firstshows", 4);
        if (v.empty()) {
            state.SkipWithError("the first shows did not run");
            return;
        }
        for (int i = 0; i < 4; ++i) figures[i].push_back(v[i]);
    }
    state.counters["menu_max_ms"] = Median(figures[0]);
    state.counters["city_max_ms"] = Median(figures[1]);
    state.counters["menu_max_cpu_ms"] = Median(figures[2]);
    state.counters["city_max_cpu_ms"] = Median(figures[3]);
}

int FirstShowsChild() {
    if (!engine::test::EnsureInitialized()) return 1;
    // Wall and this thread's CPU milliseconds, for the menu and the city.
    double worst[2][2] = {};
    ObservePlay([&](double ms, double cpu) {
        double* w = worst[g_gameWorld ? 1 : 0];
        w[0] = std::max(w[0], ms);
        w[1] = std::max(w[1], cpu);
    });
    autoplay::Runner runner(FirstCity());
    if (!runner.Enter()) return 1;
    engine::test::DrawFrames(120, kDt);
    engine::test::ObserveFrames({});
    std::printf("%.3f %.3f %.3f %.3f\n", worst[0][0], worst[1][0], worst[0][1], worst[1][1]);
    std::fflush(stdout);
    std::_Exit(0);
}

BENCHMARK_CAPTURE(BM_ScreenOverFloor, city, false)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(3);
BENCHMARK(BM_WheelAtRest)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(3);
BENCHMARK_CAPTURE(BM_ScreenOverFloor, menu, true)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(3);
BENCHMARK(BM_MusicResume)->Unit(benchmark::kMillisecond)->Iterations(10);
// The screens behind the main menu's buttons, each opened once by its button.
constexpr const char* kMenuShows[] = {"idle", "credits", "options", "profiles", "levels"};
constexpr int kMenuShowCount = sizeof(kMenuShows) / sizeof(kMenuShows[0]);

void BM_MenuFirstShows(benchmark::State& state) {
    std::vector<double> wall[kMenuShowCount], cpu[kMenuShowCount];
    for (auto _ : state) {
        const Child c = Spawn({Self(), "--child=menushows"});
        double w[kMenuShowCount] = {}, k[kMenuShowCount] = {};
        if (std::sscanf(c.out.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &w[0], &w[1], &w[2], &w[3], &w[4],
                        &k[0], &k[1], &k[2], &k[3], &k[4]) != 2 * kMenuShowCount) {
            state.SkipWithError("the menu's screens did not open");
            return;
        }
        for (int i = 0; i < kMenuShowCount; ++i) wall[i].push_back(w[i]), cpu[i].push_back(k[i]);
    }
    for (int i = 0; i < kMenuShowCount; ++i) {
        state.counters[std::string(kMenuShows[i]) + "_max_ms"] = Median(wall[i]);
        state.counters[std::string(kMenuShows[i]) + "_max_cpu_ms"] = Median(cpu[i]);
    }
}

int MenuShowsChild() {
    const std::string userDir = UserDir() + "menu/";
    std::filesystem::remove_all(userDir);
    std::filesystem::create_directories(userDir);
    setenv("VELMORA_TEST_USERDIR", userDir.c_str(), 1);
    engInstallAppServices();
    if (!engine::test::EnsureInitialized()) return 1;
    ProfileFile::Instance()->WriteNewProfile(L"Bench", 0, 0, 0);
    double worst[kMenuShowCount][2] = {};
    double* phase = nullptr;
    CpuClock::time_point last = CpuClock::now();
    engine::test::ObserveFrames([&](double ms) {
        const CpuClock::time_point now = CpuClock::now();
        const double cpuMs = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        if (!phase) return;
        phase[0] = std::max(phase[0], ms);
        phase[1] = std::max(phase[1], cpuMs);
    });
    auto* app = new MyApp(FrontEndHooks());
    app->Init();
    app->OnInit();
    ScreenManager* screens = ScreenManager::Instance();
    auto frames = [](int n) { engine::test::DrawFrames(n, kDt); };
    auto until = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 600; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    };
    auto click = [&](const char* screen, const char* var) {
        LayoutWrapper* wrapper = screens->Find(screen);
        engLayoutObject* object = wrapper && wrapper->GetLayout() ? wrapper->GetLayout()->FindObject(var) : nullptr;
        if (!object) return false;
        const engPointF at = object->GetOBB().GetCenter();
        const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
        engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, x, y});
        frames(2);
        engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, x, y});
        frames(1);
        engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, x, y});
        frames(2);
        return true;
    };
    auto menuIdle = [&] {
        const StartLayout* menu = StartLayout::Find();
        return screens->IsShown(ScreenName::kStart) && !BlackoutScreen::Instance()->active && menu && !menu->IsBusy();
    };
    if (!until([&] { return !app->IsLoading(); })) return 1;
    // The logos, each clicked away.
    if (!until([&] {
            engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, 512, 384});
            engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, 512, 384});
            return menuIdle();
        }))
        return 1;
    frames(60);
    phase = worst[0];
    frames(60);
    const struct {
        const char* button;
        const char* screen;
        const char* close;
    } shows[] = {
        {"credits", ScreenName::kCredits, "ok"},
        {"options", ScreenName::kOptions, "ok"},
        {"change_player", ScreenName::kChooseProfile, "choose_player"},
        {"compaign", ScreenName::kChooseLevel, nullptr},
    };
    for (int i = 0; i < 4; ++i) {
        phase = worst[i + 1];
        if (!click(ScreenName::kStart, shows[i].button)) return 1;
        if (!until([&] { return screens->IsShown(shows[i].screen) && !BlackoutScreen::Instance()->active; })) return 1;
        frames(30);
        phase = nullptr;
        if (!shows[i].close) break;
        if (!click(shows[i].screen, shows[i].close) || !until(menuIdle)) return 1;
    }
    engine::test::ObserveFrames({});
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", worst[0][0], worst[1][0], worst[2][0],
                worst[3][0], worst[4][0], worst[0][1], worst[1][1], worst[2][1], worst[3][1], worst[4][1]);
    std::fflush(stdout);
    std::_Exit(0);
}

// ------------------------------------------------- the first seconds of a city

// Two ways into the first city, each run in a program of its own, each figure
// against a floor taken in the same program; medians of the runs' ratios.
//
// The loading: the longest frame from the menu's fade to the frame that ends
// the loading (the loading screen up, its stages running) against a loading frame that draws the loading screen alone, its stage
// doing nothing (the median of 60 such frames, taken after the play).
//
// The first seconds: the longest frame of the first 7 s after the city opens
// (the frame that ends its loading and first draws it, the fade in and the
// opening flight) against the city's steady frame (the median frame of 10 s
// after a minute of play). The computers play on and their questions are
// answered at once, so the dialogs' first shows land here too.
//
// Each in this thread's CPU and in wall milliseconds.
void BM_CityFirstSeconds(benchmark::State& state) {
    constexpr const char* kNames[] = {"first_max", "steady", "loading_max", "loading_screen"};
    constexpr size_t kFigures = 2 * std::size(kNames);
    std::vector<double> figures[kFigures], ratio[4];
    for (auto _ : state) {
        const std::vector<double> v = Figures("--child=cityseconds", kFigures);
        if (v.size() != kFigures) {
            state.SkipWithError("the city did not open");
            return;
        }
        for (size_t i = 0; i < kFigures; ++i) figures[i].push_back(v[i]);
        // Wall, then CPU, of the first seconds over the steady frame and of
        // the loading over the loading screen.
        ratio[0].push_back(v[0] / v[1]);
        ratio[1].push_back(v[4] / v[5]);
        ratio[2].push_back(v[2] / v[3]);
        ratio[3].push_back(v[6] / v[7]);
    }
    for (size_t i = 0; i < std::size(kNames); ++i) {
        state.counters[std::string(kNames[i]) + "_ms"] = Median(figures[i]);
        state.counters[std::string(kNames[i]) + "_cpu_ms"] = Median(figures[i + std::size(kNames)]);
    }
    state.counters["ratio"] = Median(ratio[0]);
    state.counters["ratio_cpu"] = Median(ratio[1]);
    state.counters["loading_ratio"] = Median(ratio[2]);
    state.counters["loading_ratio_cpu"] = Median(ratio[3]);
}

// Prints, wall then CPU milliseconds: the first seconds' longest frame, the
// steady frame, the longest loading frame, the loading screen's frame.
// VELMORA_BENCH_FRAMES=1 lists on stderr every loading frame and every frame
// of the first 7 s (index, second, wall, CPU; "L" marks the loading).
int CitySecondsChild() {
    if (!engine::test::EnsureInitialized()) return 1;
    struct Spent {
        double wall, cpu, at;
        bool loading;
    };
    std::vector<Spent> frames;
    double seconds = 0.0;
    CpuClock::time_point last = CpuClock::now();
    engine::test::ObserveFrames([&](double ms) {
        const CpuClock::time_point now = CpuClock::now();
        const double cpu = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        const GameWorld* world = g_gameWorld;
        if (!world || !g_myApp || g_myApp->IsLoading()) return;
        // The frame that ends the loading first draws the city: it is the play's.
        const bool loading = world->loading || world->notReady;
        if (!loading) seconds += g_engine->GetFrameTime();
        frames.push_back({ms, cpu, seconds, loading});
    });
    autoplay::Runner runner(FirstCity());
    if (!runner.Enter()) return 1;
    while (seconds < 7.0)
        if (!runner.Frame()) return 1;
    const size_t firstFrames = frames.size();
    while (seconds < 67.0)
        if (!runner.Frame()) return 1;
    const size_t steadyFrom = frames.size();
    while (seconds < 77.0)
        if (!runner.Frame()) return 1;
    const size_t steadyTo = frames.size();

    // The world back behind its loading screen, with a stage that never ends
    // and does nothing.
    GameWorld* world = g_gameWorld;
    ScreenManager::Instance()->HideAll();
    ScreenManager::Instance()->Show(ScreenName::kGameWorld, 1, 1, 1, 1, 1);
    world->loading = world->notReady = true;
    world->tasks.Push(new engTask());
    engine::test::DrawFrames(62, kDt);
    engine::test::ObserveFrames({});
    SaveShot("loading_screen");

    double first[2] = {}, loading[2] = {};
    for (size_t i = 0; i < firstFrames; ++i) {
        double* worst = frames[i].loading ? loading : first;
        worst[0] = std::max(worst[0], frames[i].wall);
        worst[1] = std::max(worst[1], frames[i].cpu);
        if (std::getenv("VELMORA_BENCH_FRAMES"))
            std::fprintf(stderr, "%zu %.3f %.2f %.2f%s\n", i, frames[i].at, frames[i].wall, frames[i].cpu,
                         frames[i].loading ? " L" : "");
    }
    std::vector<double> steady[2], screen[2];
    for (size_t i = steadyFrom; i < steadyTo; ++i)
        steady[0].push_back(frames[i].wall), steady[1].push_back(frames[i].cpu);
    // The first two set the screens up again.
    for (size_t i = steadyTo + 2; i < frames.size(); ++i)
        screen[0].push_back(frames[i].wall), screen[1].push_back(frames[i].cpu);
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", first[0], Median(steady[0]), loading[0],
                Median(screen[0]), first[1], Median(steady[1]), loading[1], Median(screen[1]));
    std::fflush(stdout);
    std::_Exit(0);
}

BENCHMARK(BM_FirstShows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MenuFirstShows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CityFirstSeconds)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    bench::SetHeadlessEnvironment();
    setenv("VELMORA_TEST_USERDIR", UserDir().c_str(), 1);
    if (argc > 1 && std::strcmp(argv[1], "--child=firstshows") == 0) return FirstShowsChild();
    if (argc > 1 && std::strcmp(argv[1], "--child=menushows") == 0) return MenuShowsChild();
    if (argc > 1 && std::strcmp(argv[1], "--child=cityseconds") == 0) return CitySecondsChild();
    if (!engine::test::EnsureInitialized()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::_Exit(0);
}
