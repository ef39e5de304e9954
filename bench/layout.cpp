// A layout of 501 objects (a root, 10 panels of 49 boxes each) updated and
// drawn each frame through the headless engine, with the pointer moving and
// one panel sliding so that hovering and matrices have work to do. The time
// per iteration is the time per frame, in microseconds.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchScenes.h"
#include "app/Engine.h"
#include "engine/EngineTest.h"
#include "layout/Layout.h"

namespace {

struct Scene {
    engLayout layout;
    engLayoutObject* sliding = nullptr;
    int frame = 0;

    Scene() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
        setenv("VELMORA_RESDIR", VELMORA_RESDIR, 0);
        engine::test::EnsureInitialized();
        engine::test::Reset();

        engLayoutObject* root = bench::AddBoxes(layout);
        sliding = root->GetChild(0);
        layout.Acquire();
    }

    void Step() {
        ++frame;
        sliding->SetCenterXY(-400.0f + static_cast<float>(frame % 40), -180.0f);
        const int pointer[2] = {(frame * 7) % 1024, (frame * 5) % 768};
        layout.Mouse(512, pointer);
        layout.Update(1.0f / 60.0f);
    }
};

void BM_LayoutUpdate(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.Step();
    state.counters["objects"] = 501;
}
BENCHMARK(BM_LayoutUpdate)->Unit(benchmark::kMicrosecond);

// The same, drawn each frame through the headless engine's software renderer
// (the frame is presented, not read back).
void BM_LayoutUpdateAndDraw(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.Step();
        engine::test::DrawOnce([&] { scene.layout.Draw(); });
    }
    state.counters["objects"] = 501;
}
BENCHMARK(BM_LayoutUpdateAndDraw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
