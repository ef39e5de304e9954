// 10,000 live particles, updated (one 1/30 s step and the quads per frame) and
// drawn through the headless engine. Reported as nanoseconds per particle per
// frame of this thread's CPU time; the drawing case includes the software
// renderer's own cost.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchScenes.h"
#include "CpuClock.h"
#include "app/Engine.h"
#include "engine/EngineTest.h"
#include "engine/Platform.h"
#include "media/ParticleEmitter.h"
#include "media/ParticleEmitterRef.h"
#include "media/ParticleManager.h"

namespace {

struct Scene {
    std::unique_ptr<engParticleEmitter> emitter;
    std::unique_ptr<engParticleEmitterRef> ref;

    Scene() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
        setenv("VELMORA_RESDIR", VELMORA_RESDIR, 0);
        engine::test::EnsureInitialized();
        engine::test::Reset();
        Platform::rand_seed(5);
        TiXmlDocument doc;
        doc.Parse(bench::SparksXml(37.2f).c_str());
        emitter = std::make_unique<engParticleEmitter>("bench");
        emitter->Load(doc.RootElement());
        ref.reset(emitter->CreateRef());
        ref->PlayAt({512, 384});
        // Up to the steady state: births and deaths balance.
        for (int i = 0; i < 260; ++i) ref->Update(0.034f);
    }
};

using Clock = CpuClock;

void Report(benchmark::State& state, long long particleFrames, Clock::duration spent) {
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["particles"] = static_cast<double>(particleFrames) / frames;
    state.counters["ns_per_particle"] =
        std::chrono::duration<double, std::nano>(spent).count() / static_cast<double>(std::max(1LL, particleFrames));
}

// Simulation and quads: one step and one quad rebuild per frame.
void BM_ParticlesUpdate(benchmark::State& state) {
    Scene scene;
    long long particleFrames = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        scene.ref->Update(0.034f);
        particleFrames += scene.ref->GetParticleCount();
    }
    Report(state, particleFrames, Clock::now() - start);
}
BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMicrosecond);

// The same, drawn each frame through the headless engine's software renderer
// (the frame is presented, not read back).
void BM_ParticlesUpdateAndDraw(benchmark::State& state) {
    Scene scene;
    long long particleFrames = 0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        scene.ref->Update(0.034f);
        engine::test::DrawOnce([&] { scene.ref->Draw(); });
        particleFrames += scene.ref->GetParticleCount();
    }
    Report(state, particleFrames, Clock::now() - start);
}
BENCHMARK(BM_ParticlesUpdateAndDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
