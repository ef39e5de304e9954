// Whole games of three computer players on each city: game days per second
// without drawing, and frames per second with every frame drawn by the
// software renderer (headless). Each city plays the same seed every time.
// "days_per_s" counts the wall time of the play, "days_per_cpu_s" this
// thread's CPU time: on a machine shared with other work the second is what
// one core of its own would give.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AutoPlay.h"
#include "CpuClock.h"
#include "engine/EngineTest.h"

namespace {

std::string UserDir() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora-bench-autoplay";
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

void Play(benchmark::State& state, bool draw) {
    autoplay::Options options;
    options.level = static_cast<int>(state.range(0));
    options.seats = 3;
    options.seed = 2026;
    options.dt = 0.25f;
    options.draw = draw;
    options.days = 60;
    options.userDir = UserDir();
    long long days = 0, frames = 0;
    double seconds = 0.0, cpuSeconds = 0.0;
    for (auto _ : state) {
        autoplay::Runner runner(options);
        if (!runner.Enter()) {
            state.SkipWithError("could not enter the city");
            return;
        }
        const CpuClock::time_point t0 = CpuClock::now();
        const autoplay::Result& result = runner.Play();
        cpuSeconds += std::chrono::duration<double>(CpuClock::now() - t0).count();
        days += result.days;
        frames += result.frames;
        seconds += result.seconds;
    }
    state.counters["days_per_s"] = seconds > 0.0 ? static_cast<double>(days) / seconds : 0.0;
    state.counters["days_per_cpu_s"] = cpuSeconds > 0.0 ? static_cast<double>(days) / cpuSeconds : 0.0;
    state.counters["frames_per_s"] = seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0;
    state.counters["days"] = static_cast<double>(days) / static_cast<double>(state.iterations());
}

void BM_GameWithoutDrawing(benchmark::State& state) { Play(state, false); }
void BM_GameDrawn(benchmark::State& state) { Play(state, true); }

BENCHMARK(BM_GameWithoutDrawing)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_GameDrawn)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VELMORA_RESDIR", VELMORA_RESDIR, 0);
    setenv("VELMORA_TEST_USERDIR", UserDir().c_str(), 1);
    if (!engine::test::EnsureInitialized()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
