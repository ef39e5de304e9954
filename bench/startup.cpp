// The game's start-up against its floors, each a process of its own.
//
// startup: the game program to its first frame, closing after it, against
// bench_floor_sdl, a program that links SDL alone and does what the game's
// first frame needs of SDL (the 1024x768 window with the game's flags and
// renderer, the sound device, one frame presented, SDL's large buffers in
// huge pages through the engine's allocator hook), and against
// bench_floor_libs, the same program linked, as the game is, to every library
// the game links. The three run in turn, in a rotating order, many times;
// medians of CPU milliseconds (all threads, user and system: the machine's
// load touches them less) and of wall milliseconds. "ratio_cpu" and
// "ratio_wall" are the game over the SDL floor, "libs_cpu" and "libs_wall"
// the library floor over the SDL floor (the libraries' share), "over_libs_cpu"
// the game over the library floor (the game's own share). "load" is the
// machine's one-minute load average as the run starts, "load_end" as it ends.
//
// "loading_ms": the loading behind the loading screen and the logos, up to the
// main menu's data, in wall milliseconds; "loading_cpu_ms" the CPU time of
// that program, start-up included.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Spawn.h"
#include "engine/EngineTest.h"
#include "frontend/FrontEndHooks.h"
#include "layout/AppServices.h"
#include "world/MyApp.h"

namespace {

using bench::Child;
using bench::Median;
using bench::Spawn;

double LoadAverage() {
    double load = 0.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0.0;
        std::fclose(f);
    }
    return load;
}

void BM_StartUp(benchmark::State& state) {
    const std::string programs[3] = {VELMORA_FLOOR_SDL, VELMORA_FLOOR_LIBS, VELMORA_GAME};
    std::vector<double> wall[3], cpu[3];
    state.counters["load"] = LoadAverage();
    long long round = 0;
    for (auto _ : state) {
        // Each goes first, second and last in turn, so a change of the
        // machine's load falls on all three alike.
        for (int k = 0; k < 3; ++k) {
            const int i = static_cast<int>((round + k) % 3);
            const Child c = Spawn({programs[i]});
            wall[i].push_back(c.wallMs);
            cpu[i].push_back(c.cpuMs);
        }
        ++round;
    }
    const double sdlCpu = Median(cpu[0]), libsCpu = Median(cpu[1]), gameCpu = Median(cpu[2]);
    const double sdlWall = Median(wall[0]), libsWall = Median(wall[1]), gameWall = Median(wall[2]);
    state.counters["game_cpu_ms"] = gameCpu;
    state.counters["sdl_cpu_ms"] = sdlCpu;
    state.counters["libs_cpu_ms"] = libsCpu;
    state.counters["game_ms"] = gameWall;
    state.counters["sdl_ms"] = sdlWall;
    state.counters["ratio_cpu"] = gameCpu / sdlCpu;
    state.counters["ratio_wall"] = gameWall / sdlWall;
    state.counters["libs_cpu"] = libsCpu / sdlCpu;
    state.counters["libs_wall"] = libsWall / sdlWall;
    state.counters["over_libs_cpu"] = gameCpu / libsCpu;
    state.counters["load_end"] = LoadAverage();
}

std::string Self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

void BM_Loading(benchmark::State& state) {
    std::vector<double> loading, loadingCpu;
    state.counters["load"] = LoadAverage();
    for (auto _ : state) {
        const Child load = Spawn({Self(), "--child=loading"});
        loading.push_back(std::atof(load.out.c_str()));
        loadingCpu.push_back(load.cpuMs);
    }
    state.counters["loading_ms"] = Median(loading);
    state.counters["loading_cpu_ms"] = Median(loadingCpu);
}

// The program's loading, from nothing to the end of the loading steps; prints
// the wall milliseconds.
int LoadingChild() {
    const auto t0 = std::chrono::steady_clock::now();
    engInstallAppServices();
    if (!engine::test::EnsureInitialized()) return 1;
    auto* app = new MyApp(FrontEndHooks());
    app->Init();
    app->OnInit();
    for (int i = 0; i < 1000 && app->IsLoading(); ++i) engine::test::DrawFrames(1, 1.0f / 60.0f);
    std::printf("%.3f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    std::fflush(stdout);
    std::_Exit(0);
}

BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_Loading)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    bench::SetHeadlessEnvironment();
    const std::filesystem::path user = std::filesystem::temp_directory_path() / "velmora-bench-startup";
    std::filesystem::create_directories(user);
    setenv("VELMORA_TEST_USERDIR", (user.string() + "/").c_str(), 1);
    // The game program draws one frame and closes.
    setenv("VELMORA_QUIT_AFTER", "1", 1);
    if (argc > 1 && std::strcmp(argv[1], "--child=loading") == 0) return LoadingChild();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
