// 10,000 live particles, updated (one 1/30 s step and the quads per frame) and
// drawn through the headless engine. Reported as nanoseconds per particle per
// frame of this thread's CPU time; the drawing case includes the software
// renderer's own cost. Last, the game's confetti with pieces 500 pixels wide,
// turned every way, which asks for a dozen screens a frame: milliseconds per
// frame, updated and drawn, and the screens it covers.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

// The confetti, its pieces 500 pixels wide, four seconds into its play.
void BM_HugeTurnedPieces(benchmark::State& state) {
    Scene scene;
    std::ifstream in(std::string(VELMORA_RESDIR) + "gfx/particles/confetti.xml");
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string size = "<Size><Point x=\"0\" y=\"60\"/></Size>";
    if (xml.find(size) == std::string::npos) {
        state.SkipWithError("confetti.xml has changed");
        return;
    }
    xml.replace(xml.find(size), size.size(), "<Size><Point x=\"0\" y=\"500\"/></Size>");
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    engParticleEmitter emitter("huge");
    emitter.Load(doc.RootElement());
    std::unique_ptr<engParticleEmitterRef> ref(emitter.CreateRef());
    ref->PlayAt({512, 384});
    for (int i = 0; i < 120; ++i) ref->Update(1.0f / 30.0f);
    long long frames = 0;
    double screens = 0.0;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        ref->Update(1.0f / 30.0f);
        std::vector<engine::test::DrawRecord> records;
        engine::test::RecordDraws(&records);
        engine::test::DrawOnce([&] { ref->Draw(); });
        engine::test::RecordDraws(nullptr);
        for (const auto& r : records) {
            if (r.kind != engine::test::DrawRecord::GEOMETRY && r.kind != engine::test::DrawRecord::COPY) continue;
            float x0 = r.dst.x, x1 = r.dst.x + r.dst.w, y0 = r.dst.y, y1 = r.dst.y + r.dst.h;
            if (r.kind == engine::test::DrawRecord::GEOMETRY) {
                x0 = y0 = 1e9f, x1 = y1 = -1e9f;
                for (const SDL_Vertex& v : r.verts) {
                    x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
                    y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
                }
            }
            const float w = std::min(x1, 1024.0f) - std::max(x0, 0.0f), h = std::min(y1, 768.0f) - std::max(y0, 0.0f);
            if (w > 0 && h > 0) screens += double(w) * h / (1024.0 * 768.0);
        }
        ++frames;
    }
    const double n = static_cast<double>(std::max(1LL, frames));
    state.counters["ms_per_frame"] = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / n;
    state.counters["screens_drawn"] = screens / n;
}
BENCHMARK(BM_HugeTurnedPieces)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
