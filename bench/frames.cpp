// What the framework costs over the renderer itself. Each scene (text, 10,000
// particles, a busy screen) is drawn through the framework, and the very quads
// the engine handed to SDL are recorded once and then replayed straight
// through SDL, the way a hand-written renderer would draw them. Both run in
// one process, interleaved frame by frame, so load on the machine hits both
// alike; "ratio" is framework time over raw time (1.00 = no overhead), both
// in this thread's CPU time.
// Neither side reads the frame back: these frames are what the game draws.
//
// VELMORA_BENCH_SHOTS=DIR writes each scene as DIR/<scene>.png first, to
// compare pictures between builds.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchScenes.h"
#include "CpuClock.h"
#include "RawFrame.h"
#include "app/Engine.h"
#include "app/GameApp.h"
#include "app/Xml.h"
#include "engine/EngineTest.h"
#include "engine/Platform.h"
#include "layout/AppServices.h"
#include "layout/FontManager.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "media/ParticleEmitter.h"
#include "media/ParticleEmitterRef.h"

namespace {

using bench::AddBoxes;
using bench::SparksXml;
using bench::RawFrame;
using engine::test::DrawRecord;

class BenchApp : public engGameApp {};

void StartEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    setenv("VELMORA_RESDIR", VELMORA_RESDIR, 0);
    const std::string user = (std::filesystem::temp_directory_path() / "velmora-bench").string() + "/";
    setenv("VELMORA_TEST_USERDIR", user.c_str(), 0);
    engInstallAppServices();
    static BenchApp app;  // owns the image manager picture widgets load through
    engine::test::EnsureInitialized();
    engFontManager::Instance()->Load();
    Platform::rand_seed(5);
}

struct Sparks {
    std::unique_ptr<engParticleEmitter> emitter;
    std::unique_ptr<engParticleEmitterRef> ref;

    explicit Sparks(float number) {
        TiXmlDocument doc;
        doc.Parse(SparksXml(number).c_str());
        emitter = std::make_unique<engParticleEmitter>("bench");
        emitter->Load(doc.RootElement());
        ref.reset(emitter->CreateRef());
        ref->PlayAt({512, 384});
        // Up to the steady state: births and deaths balance.
        for (int i = 0; i < 260; ++i) ref->Update(0.034f);
    }
};

const wchar_t* const kParagraph =
    L"Trade goods between the stations, buy the stops along the route and build them up until the city is yours. "
    L"Rivals pay rent at every stop you own; cards change the rules for a turn.";

// Lines of running text in two fonts, some with a drop shadow, one turned.
void AddText(engLayout& layout) {
    std::string objects = "<root>";
    for (int i = 0; i < 16; ++i) {
        objects += "<obj class='text' var='line" + std::to_string(i) + "' center='512|" + std::to_string(30 + i * 46) +
                   "' size='980|44' width='980' align='32768' font='" + (i % 4 == 3 ? "title" : "system") +
                   "' color='240|" + std::to_string(230 - i * 5) + "|200'" + (i % 5 == 2 ? " shadow='160'" : "") +
                   (i == 9 ? " angle='4'" : "") + "/>";
    }
    objects += "</root>";
    engXml xml;
    xml.Parse(objects.c_str());
    layout.SetSizeXY(1024.0f, 768.0f);
    static_cast<engLayoutObject&>(layout).Load(xml.GetRoot());
    layout.engLayoutObject::Init();
    for (int i = 0; i < 16; ++i) {
        auto* line = dynamic_cast<engLayoutText*>(layout.FindByVar(("line" + std::to_string(i)).c_str()));
        if (line) line->SetString(kParagraph);
    }
}

// One scene: what it draws each frame.
struct Scene {
    std::string name;
    std::vector<std::unique_ptr<engLayout>> layouts;
    std::unique_ptr<Sparks> sparks;

    void Draw() const {
        for (const auto& l : layouts) l->Draw();
        if (sparks) sparks->ref->Draw();
    }
};

std::unique_ptr<Scene> MakeScene(const std::string& name) {
    StartEngine();
    auto scene = std::make_unique<Scene>();
    scene->name = name;
    auto layout = [&] { return scene->layouts.emplace_back(std::make_unique<engLayout>()).get(); };
    if (name == "text") {
        AddText(*layout());
    } else if (name == "particles") {
        scene->sparks = std::make_unique<Sparks>(37.2f);
    } else {  // busy: a panel of widgets over 501 boxes, text and sparks
        AddBoxes(*layout());
        engLayout* widgets = layout();
        widgets->Load("sample_widgets");
        AddText(*layout());
        scene->sparks = std::make_unique<Sparks>(8.0f);
    }
    for (const auto& l : scene->layouts) {
        l->Acquire();
        l->Update(0.0f);
    }
    return scene;
}

void SaveShot(const Scene& scene) {
    const char* dir = std::getenv("VELMORA_BENCH_SHOTS");
    if (!dir || !*dir) return;
    engine::test::Frame f = engine::test::RenderOnce([&] { scene.Draw(); });
    f.SavePng(std::string(dir) + "/" + scene.name + ".png");
}

using Clock = CpuClock;

// One iteration: a framework frame and a raw frame, in alternating order.
void BM_FrameworkOverRaw(benchmark::State& state, const std::string& name) {
    std::unique_ptr<Scene> scene = MakeScene(name);
    SaveShot(*scene);
    RawFrame raw;
    engine::test::RecordDraws(&raw.records);
    engine::test::DrawOnce([&] { scene->Draw(); });
    engine::test::RecordDraws(nullptr);
    raw.Prepare();
    SDL_Renderer* renderer = engine::test::GetRenderer();
    const auto framework = [&] { engine::test::DrawOnce([&] { scene->Draw(); }); };
    // Warm both paths (textures uploaded, caches filled).
    for (int i = 0; i < 3; ++i) framework(), raw.Draw(renderer);

    Clock::duration spentFramework{}, spentRaw{};
    long long n = 0;
    for (auto _ : state) {
        const bool rawFirst = (n & 1) != 0;
        for (int k = 0; k < 2; ++k) {
            const Clock::time_point t0 = Clock::now();
            if ((k == 0) == rawFirst) {
                raw.Draw(renderer);
                spentRaw += Clock::now() - t0;
            } else {
                framework();
                spentFramework += Clock::now() - t0;
            }
        }
        ++n;
    }
    const double fw = std::chrono::duration<double, std::micro>(spentFramework).count() / static_cast<double>(n);
    const double rw = std::chrono::duration<double, std::micro>(spentRaw).count() / static_cast<double>(n);
    state.counters["quads"] = static_cast<double>(raw.records.size());
    state.counters["framework_us"] = fw;
    state.counters["raw_us"] = rw;
    state.counters["ratio"] = fw / rw;
}

BENCHMARK_CAPTURE(BM_FrameworkOverRaw, text, std::string("text"))
    ->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(5);
BENCHMARK_CAPTURE(BM_FrameworkOverRaw, particles, std::string("particles"))
    ->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(5);
BENCHMARK_CAPTURE(BM_FrameworkOverRaw, busy, std::string("busy"))
    ->Unit(benchmark::kMillisecond)->MinTime(3.0)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
