// A layout of 501 objects (a root, 10 panels of 49 boxes each) updated and
// drawn each frame through the headless engine, with the pointer moving and
// one panel sliding so that hovering and matrices have work to do. The time
// per iteration is the time per frame, in microseconds.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/Engine.h"
#include "engine/EngineTest.h"
#include "layout/Layout.h"

namespace {

// Stands in for a picture widget: draws its box as one flat quad.
class Box : public engLayoutObject {
public:
    Box() { loaded = 1; }
    void OnDraw() override {
        ApplyColor();
        float xs[4], ys[4];
        for (int i = 0; i < 4; ++i) {
            xs[i] = box.GetEdge(i)[0];
            ys[i] = box.GetEdge(i)[1];
        }
        g_engine->DrawQuad(xs, ys);
    }
};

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

        Box* root = new Box();
        root->SetCenterXY(512, 384);
        root->SetSizeXY(1000, 740);
        root->SetColorRGBA(30, 40, 60, 255);
        layout.AddChild(root);
        for (int p = 0; p < 10; ++p) {
            Box* panel = new Box();
            panel->SetCenterXY(-400.0f + (p % 5) * 200.0f, p < 5 ? -180.0f : 180.0f);
            panel->SetSizeXY(190, 340);
            panel->SetColorRGBA(60, 70, 90, 255);
            root->AddChild(panel);
            for (int i = 0; i < 49; ++i) {
                Box* b = new Box();
                b->SetCenterXY(-70.0f + (i % 7) * 23.0f, -140.0f + (i / 7) * 46.0f);
                b->SetSizeXY(20, 40);
                if (i % 5 == 0) b->SetAngle(15.0f);
                b->SetColorRGBA(200, 120 + i, 60, 255);
                if (i % 3 == 0) b->SetAlpha(0.7f);
                panel->AddChild(b);
            }
        }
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
