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

#include "CpuClock.h"
#include "app/Engine.h"
#include "engine/EngineTest.h"
#include "engine/Platform.h"
#include "media/ParticleEmitter.h"
#include "media/ParticleEmitterRef.h"
#include "media/ParticleManager.h"

namespace {

// Sparks over most of the screen: area 800 x 600 (13 per emission event),
// about 50 new particles a step, each living 200 steps.
const char* kEffect = R"(<emitter FramesToPreload="0">
  <TintColor r="255" g="255" b="255"/>
  <Shape Type="area" In="1" Out="0" EmitAtPoints="0" Points="1" PointsBy="1"/>
  <Life><Point x="0" y="100"/></Life><Number><Point x="0" y="100"/></Number><Size><Point x="0" y="100"/></Size>
  <Velocity><Point x="0" y="100"/></Velocity><Weight><Point x="0" y="100"/></Weight><Spin><Point x="0" y="100"/></Spin>
  <MotionRand><Point x="0" y="100"/></MotionRand><Zoom><Point x="0" y="100"/></Zoom><Visibility><Point x="0" y="100"/></Visibility>
  <TintStrength><Point x="0" y="0"/></TintStrength><EmissionAngle><Point x="0" y="90"/></EmissionAngle>
  <EmissionRange><Point x="0" y="360"/></EmissionRange><Active><Point x="0" y="1"/></Active><Angle><Point x="0" y="0"/></Angle>
  <X><Point x="0" y="800"/></X><Y><Point x="0" y="600"/></Y>
  <ParticleSystem Texture="spark" Intense="1" SingleParticle="0" Animated="0" RandomStartFrmae="0" AnimSpeed="0" KeepAlign="0">
    <RefPoint x="0" y="0"/><ParticleAngle Type="Random" Range="360" Offset="0" Specify="0"/>
    <Colors Repeat="0" ColorType="0" AlphaRepeat="0" AlphaType="0">
      <Color Time="0" r="255" g="240" b="150"/><Color Time="1" r="255" g="120" b="40"/><Alpha Time="0" a="255"/><Alpha Time="1" a="0"/>
    </Colors>
    <Visibility><Point x="0" y="100"/></Visibility>
    <Life><Point x="0" y="100"/></Life><LifeVariation><Point x="0" y="0"/></LifeVariation>
    <Number><Point x="0" y="37.2"/></Number><NumberVariation><Point x="0" y="0"/></NumberVariation>
    <Size><Point x="0" y="30"/></Size><SizeVariation><Point x="0" y="10"/></SizeVariation><SizeOverLife><Point x="0" y="100"/><Point x="1" y="40"/></SizeOverLife>
    <Velocity><Point x="0" y="60"/></Velocity><VelocityVariation><Point x="0" y="30"/></VelocityVariation><VelocityOverLife><Point x="0" y="100"/></VelocityOverLife>
    <Weight><Point x="0" y="10"/></Weight><WeightVariation><Point x="0" y="0"/></WeightVariation><WeightOverLife><Point x="0" y="100"/></WeightOverLife>
    <Spin><Point x="0" y="30"/></Spin><SpinVariation><Point x="0" y="0"/></SpinVariation><SpinOverLife><Point x="0" y="100"/></SpinOverLife>
    <MotionRand><Point x="0" y="20"/></MotionRand><MotionRandVariation><Point x="0" y="0"/></MotionRandVariation><MotionRandOverLife><Point x="0" y="100"/></MotionRandOverLife>
  </ParticleSystem>
</emitter>)";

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
        doc.Parse(kEffect);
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
