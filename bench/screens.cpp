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
// city's own loading go behind the loading bar and are left out.
//
// menu_first_shows: the game program to its main menu (one profile of its
// own), then each screen behind the menu's buttons opened the first time by a
// mouse click on its button and closed again: credits, options, the profile
// list, the level choice (the campaign). Those screens are set up on their
// first show: the longest frame from the click until the screen has stood
// half a second, in wall and in this thread's CPU milliseconds, beside the
// longest frame of the idle menu before ("idle"); medians of the runs.
//
// VELMORA_BENCH_SHOTS=DIR writes DIR/city.png and DIR/menu.png of the game's frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AutoPlay.h"
#include "CpuClock.h"
#include "RawFrame.h"
#include "Spawn.h"
#include "board/ProfileFile.h"
#include "engine/EngineTest.h"
#include "frontend/FrontEndHooks.h"
#include "frontend/StartLayout.h"
#include "layout/AppServices.h"
#include "layout/Layout.h"
#include "world/BlackoutScreen.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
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

// The game as the autoplay tool enters it, kept for every benchmark of the run.
autoplay::Runner& Game() {
    static std::unique_ptr<autoplay::Runner> runner;
    if (!runner) {
        autoplay::Options options;
        options.level = 0;
        options.seats = 3;
        options.seed = 2026;
        options.dt = kDt;
        options.draw = true;
        options.userDir = UserDir();
        runner = std::make_unique<autoplay::Runner>(options);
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
    const auto gameFrame = [&] {
        drawn.clear();
        engine::test::RecordDraws(&drawn);
        const CpuClock::time_point t0 = CpuClock::now();
        engine::test::DrawFrames(1, kDt);
        const CpuClock::duration spent = CpuClock::now() - t0;
        engine::test::RecordDraws(nullptr);
        return spent;
    };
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

void BM_FirstShows(benchmark::State& state) {
    std::vector<double> menu, city, menuCpu, cityCpu;
    for (auto _ : state) {
        const Child c = Spawn({Self(), "--child=firstshows"});
        double m = 0.0, k = 0.0, mc = 0.0, kc = 0.0;
        if (std::sscanf(c.out.c_str(), "%lf %lf %lf %lf", &m, &k, &mc, &kc) != 4) {
            state.SkipWithError("the first shows did not run");
            return;
        }
        menu.push_back(m), city.push_back(k), menuCpu.push_back(mc), cityCpu.push_back(kc);
    }
    state.counters["menu_max_ms"] = Median(menu);
    state.counters["city_max_ms"] = Median(city);
    state.counters["menu_max_cpu_ms"] = Median(menuCpu);
    state.counters["city_max_cpu_ms"] = Median(cityCpu);
}

int FirstShowsChild() {
    if (!engine::test::EnsureInitialized()) return 1;
    // Wall and this thread's CPU milliseconds, for the menu and the city.
    double worst[2][2] = {};
    bool wasLoading = true, citySeen = false;
    CpuClock::time_point last = CpuClock::now();
    engine::test::ObserveFrames([&](double ms) {
        const CpuClock::time_point now = CpuClock::now();
        const double cpu = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        const GameWorld* world = g_gameWorld;
        const bool loading = !g_myApp || g_myApp->IsLoading() || (world && (world->loading || world->notReady));
        // A frame that ends a loading step belongs to the loading.
        if (!loading && !wasLoading) {
            double* w = worst[citySeen ? 1 : 0];
            w[0] = std::max(w[0], ms);
            w[1] = std::max(w[1], cpu);
        }
        if (world) citySeen = true;
        wasLoading = loading;
    });
    autoplay::Options options;
    options.level = 0;
    options.seats = 3;
    options.seed = 2026;
    options.dt = kDt;
    options.draw = true;
    options.userDir = UserDir();
    autoplay::Runner runner(options);
    if (!runner.Enter()) return 1;
    engine::test::DrawFrames(120, kDt);
    engine::test::ObserveFrames({});
    std::printf("%.3f %.3f %.3f %.3f\n", worst[0][0], worst[1][0], worst[0][1], worst[1][1]);
    std::fflush(stdout);
    std::_Exit(0);
}

BENCHMARK_CAPTURE(BM_ScreenOverFloor, city, false)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(3);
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

BENCHMARK(BM_FirstShows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MenuFirstShows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    bench::SetHeadlessEnvironment();
    setenv("VELMORA_TEST_USERDIR", UserDir().c_str(), 1);
    if (argc > 1 && std::strcmp(argv[1], "--child=firstshows") == 0) return FirstShowsChild();
    if (argc > 1 && std::strcmp(argv[1], "--child=menushows") == 0) return MenuShowsChild();
    if (!engine::test::EnsureInitialized()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::_Exit(0);
}
