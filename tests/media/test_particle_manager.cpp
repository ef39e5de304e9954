// The particle manager with the real (headless) engine: loading effects by
// name, the record pool, and our effects loading, playing and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/Log.h"
#include "engine/Platform.h"
#include "media/ParticleEmitter.h"
#include "media/ParticleEmitterRef.h"
#include "media/ParticleManager.h"
#include "ParticleTestEffect.h"
#include "support/EngineFixture.h"

namespace {

struct LogCatcher : engLogListener {
    std::vector<std::pair<int, std::wstring>> records;
    LogCatcher() { engLog::Instance()->AddListener(this); }
    ~LogCatcher() override { engLog::Instance()->RemoveListener(this); }
    void OnLogRecord(const std::wstring& text, int type) override { records.push_back({type, text}); }
};

class ParticleManagerTest : public support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Platform::rand_seed(99);
        manager = engParticleManager::Instance();
        manager->UnloadAll();
        manager->SetDensity(1.0f);
    }
    void TearDown() override {
        manager->SetUndrawn(false);
        manager->UnloadAll();
        EngineFixture::TearDown();
    }
    engParticleManager* manager = nullptr;
};

TEST_F(ParticleManagerTest, LoadsATemplateOnceByNameWithOrWithoutXml) {
    EXPECT_EQ(manager->GetDirectory(), "gfx/particles/");
    const int index = manager->LoadEmitter("smoke");
    ASSERT_GE(index, 0);
    engParticleEmitter* smoke = manager->GetEmitter(index);
    EXPECT_EQ(smoke->GetName(), "smoke");
    EXPECT_EQ(manager->LoadEmitter("smoke"), index);
    EXPECT_EQ(manager->LoadEmitter("smoke.xml"), index);
    EXPECT_EQ(manager->FindEmitter("Smoke.xml"), index);
    EXPECT_EQ(manager->GetEmitterCount(), 1);
    EXPECT_EQ(manager->GetEmitter(index), smoke);
    EXPECT_EQ(smoke->shape, engParticleEmitter::SHAPE_AREA);
    ASSERT_EQ(smoke->systems.size(), 1u);
    EXPECT_EQ(smoke->systems[0].intense, 0);
}

TEST_F(ParticleManagerTest, AMissingEffectAnswersMinusOneAndWarnsEachTime) {
    LogCatcher log;
    EXPECT_EQ(manager->LoadEmitter("no_such_effect.xml"), -1);
    EXPECT_EQ(manager->CreateEmitterRef("no_such_effect"), nullptr);
    EXPECT_EQ(manager->GetEmitterCount(), 0);
    int warnings = 0;
    for (const auto& [type, text] : log.records) {
        if (type == LOG_WARNING) {
            EXPECT_EQ(text, L"engParticleManager::LoadEmitter() Can't load emitter 'gfx/particles/no_such_effect.xml'");
            ++warnings;
        }
    }
    EXPECT_EQ(warnings, 2);  // nothing is cached for a failed name
}

TEST_F(ParticleManagerTest, UnloadingKeepsEveryNameOnItsTemplate) {
    ASSERT_EQ(manager->LoadEmitter("sparks"), 0);
    ASSERT_EQ(manager->LoadEmitter("smoke"), 1);
    ASSERT_EQ(manager->LoadEmitter("glow"), 2);
    std::unique_ptr<engParticleEmitterRef> ref(manager->CreateEmitterRef("smoke"));
    ASSERT_TRUE(ref);
    manager->UnloadEmitter(1);
    EXPECT_EQ(manager->FindEmitter("smoke"), -1);
    EXPECT_EQ(manager->FindEmitter("glow"), 1);
    EXPECT_EQ(manager->GetEmitter(1)->GetName(), "glow");
    // The instance of the unloaded template was let go.
    EXPECT_FALSE(ref->IsLoaded());
    EXPECT_EQ(ref->PlayAt({0, 0}), 0);

    // UnloadUnused keeps templates that have live instances.
    std::unique_ptr<engParticleEmitterRef> glow(manager->CreateEmitterRef("glow"));
    manager->UnloadUnused();
    EXPECT_EQ(manager->GetEmitterCount(), 1);
    EXPECT_EQ(manager->FindEmitter("glow"), 0);
}

TEST_F(ParticleManagerTest, ParticleRecordsAreReused) {
    std::vector<Particle*> first;
    for (int i = 0; i < 10; ++i) first.push_back(manager->AllocParticle());
    const int records = manager->GetParticleRecordCount();
    for (Particle* p : first) manager->FreeParticle(p);
    manager->FreeParticle(first[0]);  // not handed out: left alone
    EXPECT_EQ(manager->GetFreeParticleCount(), 10);
    std::vector<Particle*> second;
    for (int i = 0; i < 10; ++i) second.push_back(manager->AllocParticle());
    EXPECT_EQ(std::set<Particle*>(first.begin(), first.end()), std::set<Particle*>(second.begin(), second.end()));
    EXPECT_EQ(manager->GetParticleRecordCount(), records);
    for (Particle* p : second) manager->FreeParticle(p);

    // A running effect in its steady state takes no new records.
    particle_test::Effect e;
    e.number = 30;
    e.life = 3;
    auto emitter = particle_test::MakeEmitter(e);
    std::unique_ptr<engParticleEmitterRef> ref(emitter->CreateRef());
    ref->PlayAt({0, 0});
    for (int i = 0; i < 20; ++i) ref->Step();
    const int steady = manager->GetParticleRecordCount();
    for (int i = 0; i < 200; ++i) ref->Step();
    EXPECT_EQ(manager->GetParticleRecordCount(), steady);
    EXPECT_EQ(manager->GetLiveParticleCount(), ref->GetParticleCount());
    ref->Stop();
    EXPECT_EQ(manager->GetLiveParticleCount(), 0);
    manager->UnloadUnused();
    EXPECT_EQ(manager->GetParticleRecordCount(), 0);
}

TEST_F(ParticleManagerTest, DirectoryGetsATrailingSlash) {
    manager->SetDirectory("fx");
    EXPECT_EQ(manager->GetDirectory(), "fx/");
    manager->SetDirectory("");
    EXPECT_EQ(manager->GetDirectory(), "");
    manager->SetDirectory("gfx/particles/");
    EXPECT_EQ(manager->GetDirectory(), "gfx/particles/");
}

TEST_F(ParticleManagerTest, OurEffectsLoadPlayAndAcquireTheirTextures) {
    for (const char* name : {"sparks", "smoke", "glow", "fireworks"}) {
        std::unique_ptr<engParticleEmitterRef> ref(manager->CreateEmitterRef(name));
        ASSERT_TRUE(ref) << name;
        EXPECT_GT(ref->PlayAt({512, 384}), 0) << name;
        for (int i = 0; i < 30; ++i) ref->Update(0.034f);
        EXPECT_GT(ref->GetParticleCount(), 0) << name;
        for (const auto& rt : ref->GetRuntimes()) {
            EXPECT_GE(rt->texture.GetHandle(), 0) << name << " " << rt->system->texture;
            for (const Particle* p : rt->particles) {
                ASSERT_EQ(p->texture, rt->texture.GetHandle());
            }
        }
    }
}

TEST_F(ParticleManagerTest, FrameStripsAreLaidOutRowByRow) {
    std::unique_ptr<engParticleEmitterRef> ref(manager->CreateEmitterRef("fireworks"));
    ASSERT_TRUE(ref);
    ASSERT_TRUE(ref->Acquire());
    const EmitterRuntime* glint = nullptr;
    for (const auto& rt : ref->GetRuntimes()) {
        if (rt->system->texture == "glint") glint = rt.get();
    }
    ASSERT_NE(glint, nullptr);
    EXPECT_EQ(glint->texture.GetWidth(), 128);
    EXPECT_EQ(glint->frameCount, 10);
    ASSERT_EQ(glint->frames.size(), 10u);
    const int xs[] = {0, 32, 64, 96, 0, 32, 64, 96, 0, 32};
    const int ys[] = {0, 0, 0, 0, 32, 32, 32, 32, 64, 64};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(glint->frames[i].x, xs[i]) << i;
        EXPECT_EQ(glint->frames[i].y, ys[i]) << i;
        EXPECT_EQ(glint->frames[i].w, 32);
    }
    // Unacquiring lets the shared textures go.
    const int shared = engParticleTexture::SharedCount();
    EXPECT_GT(shared, 0);
    EXPECT_TRUE(ref->Unacquire());
    EXPECT_EQ(engParticleTexture::SharedCount(), 0);
}

// A damaged frame-strip file: sizes beyond the picture (or below a texel) are
// held to it, so the layout neither overflows nor reads outside the texture.
TEST_F(ParticleManagerTest, FrameSizesOfADamagedStripStayInsideThePicture) {
    const std::string dir = ScratchDir();
    std::filesystem::copy_file(ResourceDir() + "gfx/particles/glint.png", dir + "strip.png");
    struct Case {
        const char* strip;
        int w, h;        // the frame size laid out
        int secondX;     // where the second frame starts
    } cases[] = {
        {"32 32 10", 32, 32, 32},                 // a good strip keeps its layout
        {"2147483647 32 10", 128, 32, 0},         // one frame a row, as wide as the picture
        {"32 2147483647 3", 32, 96, 32},
        {"-2147483648 -7 3", 1, 1, 1},
        {"0 0 4", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strip);
        support::WriteFile(dir + "strip.txt", c.strip);
        particle_test::Effect e;
        e.texture = "strip";
        e.number = 30;
        auto emitter = particle_test::MakeEmitter(e);
        manager->SetDirectory(dir);
        std::unique_ptr<engParticleEmitterRef> ref(emitter->CreateRef());
        manager->SetDirectory("gfx/particles");
        ASSERT_TRUE(ref->Acquire());
        const EmitterRuntime& rt = *ref->GetRuntimes()[0];
        ASSERT_EQ(rt.texture.GetWidth(), 128);
        ASSERT_GE(rt.frames.size(), 2u);
        EXPECT_EQ(rt.frames[0].w, c.w);
        EXPECT_EQ(rt.frames[0].h, c.h);
        EXPECT_EQ(rt.frames[1].x, c.secondX);
        for (const engRect& f : rt.frames) {
            EXPECT_GE(f.x, 0);
            EXPECT_LE(f.x + f.w, 128);
            EXPECT_GE(f.y, 0);
        }
        // Played and drawn: texture corners inside the picture's width.
        ref->PlayAt({200, 150});
        ref->Update(0.05f);
        Render([&] { ref->Draw(); });
        ASSERT_FALSE(rt.particles.empty());
        for (const Particle* p : rt.particles) {
            EXPECT_GE(p->qu[0], 0.0f);
            EXPECT_LE(p->qu[1], 1.0f);
        }
    }
}

TEST_F(ParticleManagerTest, AnImageShapeEmitsFromItsOpaquePixels) {
    // The glow picture is opaque enough (alpha above 200) only near its middle.
    particle_test::Effect e;
    e.shape = "image";
    std::string xml = e.Xml();
    xml.replace(xml.find("PointsBy='1'"), 12, "PointsBy='1' Image='glow'");
    auto emitter = particle_test::MakeEmitter(xml);
    std::unique_ptr<engParticleEmitterRef> ref(emitter->CreateRef());
    ref->PlayAt({100, 100});
    EXPECT_EQ(ref->GetShapeImageName(), "glow");
    EmitterRuntime& rt = *ref->GetRuntimes()[0];
    for (int i = 0; i < 40; ++i) ref->EmitShape(rt, {100, 100});
    ASSERT_FALSE(rt.particles.empty());
    EXPECT_LT(rt.particles.size(), 40u * 8u);  // trunc(ln(64 x 64)) picks a time, not all taken
    for (const Particle* p : rt.particles) {
        // Offsets are measured from the picture's top-left corner.
        EXPECT_NEAR(p->x, 132, 12);
        EXPECT_NEAR(p->y, 132, 12);
    }
}

// Sparks of 32 x 32 texels at size 100, emitted at (200, 150) and stepped once.
struct SparkQuads {
    static constexpr float kHalf = 16 * 100 * 0.0073333336f;  // half a quad's side
    std::unique_ptr<engParticleEmitter> emitter;
    std::unique_ptr<engParticleEmitterRef> ref;
    SparkQuads() {
        particle_test::Effect e;
        e.texture = "spark";
        e.number = 30;
        e.size = 100;
        emitter = particle_test::MakeEmitter(e);
        ref.reset(emitter->CreateRef());
        ref->PlayAt({200, 150});
        ref->Update(0.05f);
    }
};

TEST_F(ParticleManagerTest, QuadsAreBuiltAroundTheParticleAndStayAxisAlignedUnrotated) {
    SparkQuads sparks;
    std::unique_ptr<engParticleEmitterRef>& ref = sparks.ref;
    const EmitterRuntime& rt = *ref->GetRuntimes()[0];
    ASSERT_FALSE(rt.particles.empty());
    const float half = SparkQuads::kHalf;
    for (const Particle* p : rt.particles) {
        EXPECT_FLOAT_EQ(p->rotation, 360);
        // Exactly axis-aligned: the renderer's fast copy takes these.
        EXPECT_EQ(p->qx[0], p->qx[3]);
        EXPECT_EQ(p->qx[1], p->qx[2]);
        EXPECT_EQ(p->qy[0], p->qy[1]);
        EXPECT_EQ(p->qy[2], p->qy[3]);
        EXPECT_FLOAT_EQ(p->qx[0], 200 - half);
        EXPECT_FLOAT_EQ(p->qy[2], 150 + half);
        EXPECT_EQ(p->qu[1], 1.0f);
        EXPECT_EQ(p->qv[3], 1.0f);
    }
    // Turned a quarter: the quad turns with it (x' = x cos - y sin, y' = x sin + y cos).
    ref->SetAngle(270);  // rotation 360 - 270 = 90 for new particles
    ref->Step();
    ref->Update(0.0f);
    const Particle* turned = rt.particles.back();
    EXPECT_FLOAT_EQ(turned->rotation, 90);
    ref->SetVisibility(0.5f);  // forces a rebuild of the quads
    ref->Update(0.0f);
    EXPECT_FLOAT_EQ(turned->qx[0], turned->x + half);  // top-left (-h, -h) goes to (h, -h)
    EXPECT_FLOAT_EQ(turned->qy[0], turned->y - half);
}

TEST_F(ParticleManagerTest, QuadsTurnByAnyRotationAndStayExactAtQuarterTurns) {
    SparkQuads sparks;
    std::unique_ptr<engParticleEmitterRef>& ref = sparks.ref;
    const EmitterRuntime& rt = *ref->GetRuntimes()[0];
    ASSERT_FALSE(rt.particles.empty());
    Particle* p = rt.particles.front();
    const float half = SparkQuads::kHalf;
    struct Case {
        float degrees;
        bool quarter;
    };
    // Negative, several turns, and far out, on and off quarter turns.
    const Case cases[] = {{0, true},        {90, true},        {450, true},         {-90, true},
                          {-720, true},     {9e7f, true},      {33.3f, false},      {-33.3f, false},
                          {-0.001f, false}, {1000.25f, false}, {-1000.25f, false}, {123456.5f, false}};
    float visibility = 1.0f;
    for (const Case& c : cases) {
        p->rotation = c.degrees;
        visibility = visibility == 1.0f ? 0.5f : 1.0f;
        ref->SetVisibility(visibility);  // forces a rebuild of the quads
        ref->Update(0.0f);
        const double rad = static_cast<double>(c.degrees) * 3.14159265358979323846 / 180.0;
        const double cs = std::cos(rad), sn = std::sin(rad);
        // The top-left corner (-h, -h) turned.
        EXPECT_NEAR(p->qx[0] - p->x, -half * cs + half * sn, 1e-3) << c.degrees;
        EXPECT_NEAR(p->qy[0] - p->y, -half * sn - half * cs, 1e-3) << c.degrees;
        if (c.quarter) {
            const bool upright = p->qx[0] == p->qx[3] && p->qy[0] == p->qy[1];
            const bool sideways = p->qx[0] == p->qx[1] && p->qy[0] == p->qy[3];
            EXPECT_TRUE(upright || sideways) << c.degrees;
        }
    }
}

TEST_F(ParticleManagerTest, APlayingEffectShowsInAHeadlessCapture) {
    std::unique_ptr<engParticleEmitterRef> sparks(manager->CreateEmitterRef("sparks"));
    std::unique_ptr<engParticleEmitterRef> fireworks(manager->CreateEmitterRef("fireworks"));
    std::unique_ptr<engParticleEmitterRef> smoke(manager->CreateEmitterRef("smoke"));
    std::unique_ptr<engParticleEmitterRef> glow(manager->CreateEmitterRef("glow"));
    ASSERT_TRUE(sparks && fireworks && smoke && glow);
    sparks->PlayAt({256, 500});
    fireworks->PlayAt({700, 300});
    smoke->PlayAt({256, 700});
    glow->PlayAt({700, 620});
    for (int i = 0; i < 20; ++i) {
        for (auto* r : {sparks.get(), fireworks.get(), smoke.get(), glow.get()}) r->Update(0.034f);
    }
    const engine::test::Frame frame = Render([&] {
        engine->SetColor(20, 24, 40, 255);
        engine->Clear();
        smoke->Draw();
        sparks->Draw();
        fireworks->Draw();
        glow->Draw();
    });
    frame.SavePng(UserDir() + "particles_capture.png");
    auto brightness = [&](int cx, int cy, int r) {
        int best = 0;
        for (int y = cy - r; y <= cy + r; y += 2) {
            for (int x = cx - r; x <= cx + r; x += 2) {
                const EngineColor c = frame.At(x, y);
                best = std::max(best, c.r + c.g + c.b);
            }
        }
        return best;
    };
    const int background = 20 + 24 + 40;
    EXPECT_GT(brightness(256, 470, 40), background + 200);  // sparks above their emitter
    EXPECT_GT(brightness(700, 300, 80), background + 200);  // the burst
    EXPECT_GT(brightness(700, 620, 10), background + 200);  // the glow
    EXPECT_GT(brightness(256, 680, 30), background + 30);   // smoke, dimmer
    EXPECT_EQ(brightness(40, 40, 20), background);          // untouched corner
}

// The drifting clouds of the maps stay few and thin enough to read the board
// under them: a city's two cloud effects together never cover a screen's area,
// and each cloud is its picture drawn unturned at its own size, the
// renderer's plain copy.
TEST_F(ParticleManagerTest, CloudsCoverLessThanAScreenAndAreDrawnAsTheyAre) {
    std::unique_ptr<engParticleEmitterRef> cloud(manager->CreateEmitterRef("cloud"));
    ASSERT_TRUE(cloud);
    ASSERT_GT(cloud->PlayAt({512, 384}), 0);
    double most = 0.0;
    int seen = 0;
    for (int i = 0; i < 3600; ++i) {  // two minutes
        cloud->Update(1.0f / 30.0f);
        double area = 0.0;
        for (const auto& rt : cloud->GetRuntimes()) {
            for (const Particle* p : rt->particles) {
                ASSERT_EQ(p->qx[0], p->qx[3]);
                ASSERT_EQ(p->qy[0], p->qy[1]);
                ASSERT_NEAR(p->qx[1] - p->qx[0], rt->texture.GetWidth(), 0.01);
                ASSERT_NEAR(p->qy[3] - p->qy[0], rt->texture.GetHeight(), 0.01);
                area += double(p->qx[1] - p->qx[0]) * double(p->qy[3] - p->qy[0]);
                ++seen;
            }
        }
        most = std::max(most, area);
    }
    EXPECT_GT(seen, 0);
    EXPECT_LT(2.0 * most, 1024.0 * 768.0);
}

// How much of the screen the quads of an effect cover, each clipped to it, in
// screens; and how many quads show there.
struct Cover {
    double screens = 0.0;
    int quads = 0;
};

double ClippedArea(float x0, float y0, float x1, float y1) {
    const float w = std::min(x1, 1024.0f) - std::max(x0, 0.0f), h = std::min(y1, 768.0f) - std::max(y0, 0.0f);
    return w > 0.0f && h > 0.0f ? double(w) * double(h) : 0.0;
}

Cover CoverOf(const engParticleEmitterRef& ref) {
    Cover cover;
    for (const auto& rt : ref.GetRuntimes()) {
        for (const Particle* p : rt->particles) {
            if (p->alpha <= 0 || p->texture < 0) continue;
            const auto [x0, x1] = std::minmax({p->qx[0], p->qx[1], p->qx[2], p->qx[3]});
            const auto [y0, y1] = std::minmax({p->qy[0], p->qy[1], p->qy[2], p->qy[3]});
            const double area = ClippedArea(x0, y0, x1, y1);
            if (area <= 0.0) continue;
            cover.screens += area / (1024.0 * 768.0);
            ++cover.quads;
        }
    }
    return cover;
}

// What the renderer was handed: the same measure of the quads drawn.
Cover CoverOf(const std::vector<engine::test::DrawRecord>& records) {
    Cover cover;
    for (const auto& r : records) {
        double area = 0.0;
        if (r.kind == engine::test::DrawRecord::GEOMETRY) {
            const auto [x0, x1] = std::minmax({r.verts[0].position.x, r.verts[1].position.x, r.verts[2].position.x,
                                               r.verts[3].position.x});
            const auto [y0, y1] = std::minmax({r.verts[0].position.y, r.verts[1].position.y, r.verts[2].position.y,
                                               r.verts[3].position.y});
            area = ClippedArea(x0, y0, x1, y1);
        } else if (r.kind == engine::test::DrawRecord::COPY) {
            area = ClippedArea(r.dst.x, r.dst.y, r.dst.x + r.dst.w, r.dst.y + r.dst.h);
        } else {
            continue;
        }
        cover.screens += area / (1024.0 * 768.0);
        ++cover.quads;
    }
    return cover;
}

// Confetti of pieces 500 pixels wide, turned every way, asks the renderer
// for a dozen screens a frame after four seconds: the effect draws no more than its allowance,
// its oldest pieces first, and the newest wait.
TEST_F(ParticleManagerTest, AnEffectOfHugeTurnedPiecesDrawsNoMoreThanItsAllowance) {
    std::ifstream in(ResourceDir() + "gfx/particles/confetti.xml");
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string size = "<Size><Point x=\"0\" y=\"60\"/></Size>";
    ASSERT_NE(xml.find(size), std::string::npos);
    xml.replace(xml.find(size), size.size(), "<Size><Point x=\"0\" y=\"500\"/></Size>");
    ASSERT_NE(xml.find("Type=\"Random\" Range=\"360\""), std::string::npos);
    auto emitter = particle_test::MakeEmitter(xml, "huge");
    std::unique_ptr<engParticleEmitterRef> ref(emitter->CreateRef());
    ASSERT_GT(ref->PlayAt({512, 384}), 0);
    for (int i = 0; i < 120; ++i) ref->Update(1.0f / 30.0f);
    const Cover asked = CoverOf(*ref);
    ASSERT_GT(asked.screens, 2.0 * engParticleEmitterRef::kMaxScreensDrawn);

    std::vector<engine::test::DrawRecord> records;
    engine::test::RecordDraws(&records);
    Render([&] { ref->Draw(); });
    engine::test::RecordDraws(nullptr);
    const Cover drawn = CoverOf(records);
    EXPECT_LE(drawn.screens, engParticleEmitterRef::kMaxScreensDrawn + 1e-3);
    EXPECT_GT(drawn.screens, engParticleEmitterRef::kMaxScreensDrawn - 1.0);
    EXPECT_LT(drawn.quads, asked.quads);
}

// The game's own effects stay well inside that allowance all their lives, so
// every piece of them is drawn, as before.
TEST_F(ParticleManagerTest, TheGamesEffectsAreDrawnWhole) {
    int effects = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ResourceDir() + "gfx/particles")) {
        if (entry.path().extension() != ".xml") continue;
        const std::string name = entry.path().stem().string();
        std::unique_ptr<engParticleEmitterRef> ref(manager->CreateEmitterRef(name));
        ASSERT_TRUE(ref) << name;
        ref->PlayAt({512, 384});
        double most = 0.0;
        for (int i = 0; i < 300; ++i) {  // ten seconds
            ref->Update(1.0f / 30.0f);
            most = std::max(most, CoverOf(*ref).screens);
        }
        EXPECT_LT(most, engParticleEmitterRef::kMaxScreensDrawn / 1.5) << name;
        ++effects;
    }
    EXPECT_GE(effects, 20);
}

// A game nobody watches starts and steps no effects; effects draw from a
// random stream of their own, so the game's stream is the same either way.
TEST_F(ParticleManagerTest, UndrawnRunsStartAndStepNoEffectsAndLeaveTheGameStreamAlone) {
    std::unique_ptr<engParticleEmitterRef> playing(manager->CreateEmitterRef("sparks"));
    std::unique_ptr<engParticleEmitterRef> later(manager->CreateEmitterRef("sparks"));
    ASSERT_TRUE(playing && later);
    ASSERT_GT(playing->PlayAt({512, 384}), 0);
    for (int i = 0; i < 10; ++i) playing->Update(0.034f);
    const int before = playing->GetParticleCount();
    ASSERT_GT(before, 0);

    auto gameDraws = [&](bool undrawn) {
        manager->SetUndrawn(undrawn);
        Platform::rand_seed(7);
        std::vector<int> draws;
        for (int i = 0; i < 20; ++i) {
            later->PlayAt({100, 100});
            playing->Update(0.034f);
            later->Update(0.034f);
            draws.push_back(Platform::rand_int());
        }
        return draws;
    };
    const std::vector<int> drawn = gameDraws(false);
    const std::vector<int> undrawn = gameDraws(true);
    EXPECT_EQ(drawn, undrawn);

    const int held = playing->GetParticleCount();
    for (int i = 0; i < 10; ++i) playing->Update(0.034f);
    EXPECT_EQ(playing->GetParticleCount(), held);
    later->Stop();
    EXPECT_EQ(later->PlayAt({100, 100}), 0);
    EXPECT_FALSE(later->IsPlaying());
    manager->SetUndrawn(false);
    EXPECT_GT(later->PlayAt({100, 100}), 0);
}

}  // namespace
