// Emitter templates and playing emitters: the step rules, emission, shapes,
// fading, moving and colours. These effects have no textures, so nothing here
// needs the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/Platform.h"
#include "media/ParticleManager.h"
#include "ParticleTestEffect.h"

namespace {

using particle_test::Effect;
using particle_test::MakeEmitter;
using Ref = engParticleEmitterRef;

struct Playing {
    std::unique_ptr<engParticleEmitter> emitter;
    std::unique_ptr<Ref> ref;
    explicit Playing(const Effect& e) : emitter(MakeEmitter(e)), ref(emitter->CreateRef()) {}
    EmitterRuntime& Runtime(int i = 0) { return *ref->GetRuntimes()[i]; }
    std::vector<Particle*>& Particles(int i = 0) { return Runtime(i).particles; }
};

class PlayingEmitter : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::rand_seed(1234);
        engParticleManager::Instance()->SetDensity(1.0f);
    }
    void TearDown() override { engParticleManager::Instance()->SetDensity(1.0f); }
};

TEST(EmitterTemplate, ReadsShapeTintAndSystems) {
    Effect e;
    e.shape = "ellipse";
    e.in = 0, e.out = 1, e.emitAtPoints = 1, e.points = 6, e.pointsBy = 3;
    e.texture = "smoke";
    e.extraSystem = "<ParticleSystem Texture=''/><ParticleSystem Texture='spark.png'/>";
    auto emitter = MakeEmitter(e);
    EXPECT_EQ(emitter->shape, engParticleEmitter::SHAPE_ELLIPSE);
    EXPECT_EQ(emitter->tint, TBaseColor3<int>(10, 20, 30));
    EXPECT_EQ(emitter->in, 0);
    EXPECT_EQ(emitter->out, 1);
    EXPECT_EQ(emitter->emitAtPoints, 1);
    EXPECT_EQ(emitter->points, 6);
    EXPECT_EQ(emitter->pointsBy, 3);
    ASSERT_EQ(emitter->systems.size(), 3u);

    std::vector<std::string> textures;
    emitter->shapeImage = "mask";
    emitter->CollectTextures(textures);
    EXPECT_EQ(textures, (std::vector<std::string>{"smoke", "spark", "mask"}));

    // An unknown shape leaves the point; no systems plays nothing.
    auto cone = MakeEmitter("<e FramesToPreload='2'><Shape Type='cone'/></e>");
    EXPECT_EQ(cone->shape, engParticleEmitter::SHAPE_POINT);
    EXPECT_EQ(cone->framesToPreload, 2);
    EXPECT_TRUE(cone->systems.empty());
    std::unique_ptr<Ref> ref(cone->CreateRef());
    EXPECT_EQ(cone->GetRefCount(), 1);
    EXPECT_EQ(ref->PlayAt({5, 5}), 0);
    ref->Update(0.1f);
    EXPECT_EQ(ref->GetParticleCount(), 0);
    ref.reset();
    EXPECT_EQ(cone->GetRefCount(), 0);
}

TEST(EmitterTemplate, ChannelsMissingFromTheFileAreZero) {
    // No "EmissionRange": every particle leaves in exactly the emission
    // direction. No "Zoom": particles of size 0 that do not move.
    auto emitter = MakeEmitter(
        "<e><EmissionAngle><Point x='0' y='90'/></EmissionAngle><Life><Point x='0' y='100'/></Life>"
        "<Number><Point x='0' y='100'/></Number><Velocity><Point x='0' y='100'/></Velocity>"
        "<ParticleSystem><Life><Point x='0' y='50'/></Life><Number><Point x='0' y='30'/></Number>"
        "<Velocity><Point x='0' y='120'/></Velocity><VelocityVariation><Point x='0' y='0'/></VelocityVariation>"
        "<VelocityOverLife><Point x='0' y='100'/></VelocityOverLife></ParticleSystem></e>");
    EXPECT_TRUE(emitter->channels[engParticleEmitter::CH_EMISSIONRANGE].base.points.empty());
    std::unique_ptr<Ref> ref(emitter->CreateRef());
    ref->PlayAt({100, 100});
    ref->Step();
    ref->Step();
    const auto& particles = ref->GetRuntimes()[0]->particles;
    ASSERT_FALSE(particles.empty());
    for (const Particle* p : particles) {
        EXPECT_FLOAT_EQ(p->direction, 270.0f);
        EXPECT_FLOAT_EQ(p->scaleX, 0.0f);
        EXPECT_FLOAT_EQ(p->x, 100.0f);
        EXPECT_FLOAT_EQ(p->y, 100.0f);
    }
}

TEST(EmitterTemplate, DeletingItReleasesItsInstances) {
    auto emitter = MakeEmitter(Effect{});
    std::unique_ptr<Ref> ref(emitter->CreateRef());
    ASSERT_TRUE(ref->IsLoaded());
    emitter.reset();
    EXPECT_FALSE(ref->IsLoaded());
    EXPECT_EQ(ref->GetTemplate(), nullptr);
    EXPECT_EQ(ref->PlayAt({0, 0}), 0);
    EXPECT_FALSE(ref->IsPlaying());
}

TEST_F(PlayingEmitter, StepsAtMostOncePerUpdate) {
    struct Case {
        std::vector<float> dts;
        std::vector<int> ticks;  // after each update
    } cases[] = {
        {{0.02f, 0.02f}, {0, 1}},
        {{0.1f}, {1}},
        {{0.1f, 0.1f, 0.1f}, {1, 2, 3}},
        {{1.0f / 30.0f}, {0}},
        {{0.5f, 0.0f, 0.01f}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        Playing p{Effect{}};
        p.ref->PlayAt({0, 0});
        for (size_t i = 0; i < c.dts.size(); ++i) {
            p.ref->Update(c.dts[i]);
            EXPECT_EQ(p.ref->GetTicks(), c.ticks[i]) << "update " << i << " of case starting " << c.dts[0];
        }
    }
}

TEST_F(PlayingEmitter, PausedOrStoppedInstancesDoNotStep) {
    Playing p{Effect{}};
    p.ref->Update(0.1f);
    EXPECT_EQ(p.ref->GetTicks(), 0);
    p.ref->SetPaused(true);  // only while playing
    EXPECT_FALSE(p.ref->IsPaused());
    p.ref->PlayAt({0, 0});
    p.ref->SetPaused(true);
    p.ref->Update(0.1f);
    EXPECT_EQ(p.ref->GetTicks(), 0);
    p.ref->SetPaused(false);
    p.ref->Update(0.1f);
    EXPECT_EQ(p.ref->GetTicks(), 1);
}

TEST_F(PlayingEmitter, EmissionAccumulatesFractionsAndFollowsTheDensity) {
    Effect e;
    e.number = 30;  // 3.1 particles a step
    Playing p{e};
    p.ref->PlayAt({0, 0});
    p.ref->Step();
    EXPECT_EQ(p.ref->GetParticleCount(), 3);
    for (int i = 1; i < 10; ++i) p.ref->Step();
    EXPECT_GE(p.ref->GetParticleCount(), 30);
    EXPECT_LE(p.ref->GetParticleCount(), 31);

    Effect slow;
    slow.number = 5;  // 0.517 a step: one particle every second step
    Playing q{slow};
    q.ref->PlayAt({0, 0});
    std::vector<int> counts;
    for (int i = 0; i < 4; ++i) {
        q.ref->Step();
        counts.push_back(q.ref->GetParticleCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 2}));

    engParticleManager::Instance()->SetDensity(0.0f);
    Playing none{e};
    none.ref->PlayAt({0, 0});
    for (int i = 0; i < 5; ++i) none.ref->Step();
    EXPECT_EQ(none.ref->GetParticleCount(), 0);
}

TEST_F(PlayingEmitter, AMovedEmitterSpreadsNewParticlesAlongThePath) {
    Effect e;
    e.number = 30;
    Playing p{e};
    p.ref->PlayAt({0, 0});
    p.ref->MoveBy(30, 0);
    p.ref->Step();
    std::vector<float> xs;
    for (const Particle* q : p.Particles()) xs.push_back(q->x);
    EXPECT_EQ(xs, (std::vector<float>{0, 10, 20}));
    // Standing still, the next ones come out at the new position.
    p.ref->Step();
    for (size_t i = 3; i < p.Particles().size(); ++i) EXPECT_FLOAT_EQ(p.Particles()[i]->x, 30);
}

TEST_F(PlayingEmitter, ParticlesDieAfterTheirLife) {
    Effect e;
    e.number = 30;
    e.life = 2;  // four steps
    Playing p{e};
    p.ref->PlayAt({0, 0});
    p.ref->Step();
    const Particle* first = p.Particles().front();
    EXPECT_EQ(first->life, 4);
    EXPECT_FLOAT_EQ(first->ageStep, 0.25f);
    for (int i = 0; i < 3; ++i) p.ref->Step();
    EXPECT_FLOAT_EQ(p.Particles().front()->age, 0.75f);
    p.ref->Step();  // the first three are gone; birth order is kept
    EXPECT_NE(p.Particles().front(), first);
    EXPECT_EQ(p.ref->GetParticleCount(), static_cast<int>(p.Particles().size()));
}

TEST_F(PlayingEmitter, FadeOutStopsEmittingAndEndsWhenTheLastParticleIsGone) {
    Effect e;
    e.number = 30;
    e.life = 2;
    Playing p{e};
    p.ref->PlayAt({0, 0});
    for (int i = 0; i < 3; ++i) p.ref->Step();
    p.ref->FadeOut(10);
    EXPECT_EQ(p.ref->GetState(), Ref::STOPPING);
    int last = p.ref->GetParticleCount();
    // The fade counter runs 0..10 over eleven steps; the twelfth step finds
    // no particle left and stops.
    for (int i = 0; i < 11; ++i) {
        p.ref->Step();
        EXPECT_LE(p.ref->GetParticleCount(), last);
        last = p.ref->GetParticleCount();
        EXPECT_EQ(p.ref->GetState(), Ref::STOPPING) << i;
    }
    EXPECT_EQ(last, 0);
    p.ref->Step();
    EXPECT_EQ(p.ref->GetState(), Ref::STOPPED);
}

TEST_F(PlayingEmitter, SingleParticleFollowsTheEmitterAndFadesToZero) {
    Effect e;
    e.single = 1;
    e.life = 1;  // renewed every other step
    Playing p{e};
    p.ref->PlayAt({40, 50});
    EXPECT_EQ(p.ref->GetParticleCount(), 1);
    for (int i = 0; i < 20; ++i) {
        p.ref->SetPositionXY(40.0f + i, 50);
        p.ref->Step();
        ASSERT_EQ(p.ref->GetParticleCount(), 1);
        EXPECT_FLOAT_EQ(p.Particles()[0]->x, 40.0f + i);
        EXPECT_EQ(p.Particles()[0]->color.a, 255);
    }
    p.ref->FadeOut(0);
    p.ref->Step();
    EXPECT_EQ(p.Particles()[0]->color.a, 0);
    // Only single particles: it stays stopping, drawn with alpha 0, until stopped.
    for (int i = 0; i < 5; ++i) p.ref->Step();
    EXPECT_EQ(p.ref->GetState(), Ref::STOPPING);
    EXPECT_EQ(p.ref->GetParticleCount(), 1);
    p.ref->Stop();
    EXPECT_EQ(p.ref->GetParticleCount(), 0);
}

TEST_F(PlayingEmitter, FadeOverStepsDimsSingleParticles) {
    Effect e;
    e.single = 1;
    Playing p{e};
    p.ref->PlayAt({0, 0});
    p.ref->FadeOut(4);
    std::vector<int> alphas;
    for (int i = 0; i < 6; ++i) {
        p.ref->Step();
        alphas.push_back(p.Particles()[0]->color.a);
    }
    EXPECT_EQ(alphas, (std::vector<int>{255, 191, 127, 63, 0, 0}));
}

// Offsets of the particles emitted by one EmitShape at (100, 100).
std::vector<std::pair<float, float>> EmitOnce(Playing& p, float angle = 0) {
    p.ref->PlayAt({100, 100});
    p.ref->SetAngle(angle);
    p.ref->EmitShape(p.Runtime(), {100, 100});
    std::vector<std::pair<float, float>> offsets;
    for (const Particle* q : p.Particles()) {
        offsets.push_back({std::round((q->x - 100) * 1000) / 1000, std::round((q->y - 100) * 1000) / 1000});
    }
    return offsets;
}

using Offsets = std::vector<std::pair<float, float>>;

TEST_F(PlayingEmitter, ShapesPlaceTheirPoints) {
    struct Case {
        const char* name;
        Effect effect;
        Offsets expected;
    };
    auto make = [](const char* shape, int in, int out, int atPoints, int points, int pointsBy, float x, float y) {
        Effect e;
        e.shape = shape, e.in = in, e.out = out, e.emitAtPoints = atPoints, e.points = points;
        e.pointsBy = pointsBy, e.x = x, e.y = y;
        return e;
    };
    const Case cases[] = {
        {"point ignores in and out", make("point", 1, 1, 1, 4, 1, 100, 50), {{0, 0}}},
        {"line in", make("line", 1, 0, 1, 4, 1, 100, 50), {{-50, 0}, {-25, 0}, {0, 0}, {25, 0}}},
        {"line in and out", make("line", 1, 1, 1, 2, 1, 100, 50), {{-50, 0}, {-50, 0}, {0, 0}, {0, 0}}},
        {"line neither", make("line", 0, 0, 1, 4, 1, 100, 50), {}},
        {"circle", make("circle", 1, 0, 1, 4, 1, 10, 50), {{10, 0}, {0, 10}, {-10, 0}, {0, -10}}},
        {"ellipse", make("ellipse", 1, 0, 1, 2, 1, 10, 20), {{10, 0}, {-10, 0}}},
        {"area grid", make("area", 0, 0, 1, 2, 2, 40, 20), {{-20, -10}, {0, -10}, {-20, 0}, {0, 0}}},
        {"hollow", make("areahollow", 1, 0, 1, 1, 1, 40, 20), {{0, -10}, {0, 10}, {-20, 0}, {20, 0}}},
    };
    for (const Case& c : cases) {
        Playing p{c.effect};
        Offsets got = EmitOnce(p);
        for (auto& o : got) {
            if (o.first == 0) o.first = 0;  // no -0
            if (o.second == 0) o.second = 0;
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(PlayingEmitter, RandomShapesEmitTheirCounts) {
    struct Case {
        const char* shape;
        float w, h;
        int in, out;
        size_t count;
    } cases[] = {
        {"area", 50, 50, 1, 0, 7},          // trunc(ln 2500)
        {"line", 100, 10, 1, 1, 2 * 3},     // trunc(100 / 40 + 1), twice for in and out
        {"circle", 30, 10, 1, 0, 2},        // floor(30 / 20 + 1)
        {"ellipse", 45, 10, 1, 0, 3},       // 1 + trunc(45 / 20)
        {"areahollow", 100, 40, 1, 0, 6},   // 2 x (1 + trunc(100 / 80)) + 2 x (1 + trunc(40 / 80))
        {"image", 50, 50, 1, 0, 0},         // no shape image
    };
    for (const Case& c : cases) {
        Effect e;
        e.shape = c.shape, e.x = c.w, e.y = c.h, e.in = c.in, e.out = c.out;
        Playing p{e};
        EXPECT_EQ(EmitOnce(p).size(), c.count) << c.shape;
    }
    // Area offsets stay inside the area.
    Effect area;
    area.shape = "area", area.x = 50, area.y = 50;
    Playing p{area};
    for (const auto& o : EmitOnce(p)) {
        EXPECT_LE(std::fabs(o.first), 25.0f);
        EXPECT_LE(std::fabs(o.second), 25.0f);
    }
}

TEST_F(PlayingEmitter, AngleAndEmitScaleTransformTheShape) {
    Effect e;
    e.shape = "line", e.emitAtPoints = 1, e.points = 2, e.x = 100;
    Playing p{e};
    // Turned by 90 degrees: (x, 0) maps to (0, -x).
    Offsets got = EmitOnce(p, 90);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0].first, 0, 1e-3);
    EXPECT_NEAR(got[0].second, 50, 1e-3);

    Playing q{e};
    q.ref->SetEmitScaleXY(2, 1);
    got = EmitOnce(q);
    EXPECT_EQ(got, (Offsets{{-100, 0}, {0, 0}}));
    // Scaling moves what is already emitted by (1 + new - old) about the emitter.
    q.ref->SetEmitScaleXY(2.5f, 1);
    EXPECT_FLOAT_EQ(q.Particles()[0]->x, 100 - 150);
    // Without shape channels the area gives the size.
    Playing r{e};
    r.ref->SetUseShapeChannels(false);
    r.ref->SetAreaXY(20, 5);
    EXPECT_EQ(EmitOnce(r), (Offsets{{-10, 0}, {0, 0}}));
}

TEST_F(PlayingEmitter, ShiftMovesEmitterParticlesAndQuads) {
    Effect e;
    e.number = 30;
    Playing p{e};
    p.ref->PlayAt({10, 10});
    p.ref->Update(0.05f);
    ASSERT_EQ(p.Particles().size(), 3u);
    const float qx = p.Particles()[0]->qx[0];
    p.ref->ShiftToXY(110, 10);
    EXPECT_FLOAT_EQ(p.ref->GetPosition().x, 110);
    EXPECT_FLOAT_EQ(p.Particles()[0]->x, 110);
    EXPECT_FLOAT_EQ(p.Particles()[0]->qx[0], qx + 100);
    // Not a move: the next emission does not spread along a path.
    p.ref->Step();
    for (const Particle* q : p.Particles()) EXPECT_FLOAT_EQ(q->x, 110);
}

TEST_F(PlayingEmitter, VisibilityScalesTheDrawnAlpha) {
    Effect e;
    e.number = 30;
    e.colors = "<Color Time='0' r='255' g='255' b='255'/><Alpha Time='0' a='200'/>";
    Playing p{e};
    p.ref->PlayAt({0, 0});
    p.ref->Update(0.05f);
    ASSERT_FALSE(p.Particles().empty());
    EXPECT_EQ(p.Particles()[0]->alpha, 200);
    p.ref->SetVisibility(0.5f);
    p.ref->Update(0.0f);
    EXPECT_EQ(p.Particles()[0]->alpha, 100);
    p.ref->SetVisibility(3.0f);
    p.ref->Update(0.0f);
    EXPECT_EQ(p.Particles()[0]->alpha, 255);
}

TEST_F(PlayingEmitter, ColorTypesFollowTheGradientOrKeepABirthColour) {
    const char* keys =
        "<Color Time='0' r='255' g='0' b='0'/><Color Time='0.5' r='0' g='255' b='0'/>"
        "<Color Time='1' r='0' g='0' b='255'/><Alpha Time='0' a='255'/><Alpha Time='1' a='0'/>";
    Effect e;
    e.number = 60;
    e.life = 5;  // ten steps
    e.colors = keys;
    e.colorType = 2;
    Playing p{e};
    p.ref->PlayAt({0, 0});
    p.ref->Step();
    std::vector<TBaseColor<int>> birth;
    for (const Particle* q : p.Particles()) birth.push_back(q->color);
    // Sampled from the table at the key's time, so within a step of the key.
    auto near = [](const TBaseColor<int>& c, int r, int g, int b) {
        return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3;
    };
    for (const TBaseColor<int>& c : birth) {
        EXPECT_TRUE(near(c, 255, 0, 0) || near(c, 0, 255, 0) || near(c, 0, 0, 255)) << c.r << "," << c.g << "," << c.b;
    }
    for (int i = 0; i < 5; ++i) p.ref->Step();
    for (size_t i = 0; i < birth.size(); ++i) {
        const TBaseColor<int>& now = p.Particles()[i]->color;
        EXPECT_EQ(now.r, birth[i].r);
        EXPECT_EQ(now.g, birth[i].g);
        EXPECT_EQ(now.b, birth[i].b);
        EXPECT_LT(now.a, 255);  // alpha still follows its gradient
    }

    // Type 0 follows the gradient over the life: half way it is green.
    e.colorType = 0;
    Playing q{e};
    q.ref->PlayAt({0, 0});
    for (int i = 0; i < 6; ++i) q.ref->Step();
    const Particle* first = q.Particles()[0];
    EXPECT_NEAR(first->age, 0.5f, 1e-5);
    EXPECT_GT(first->color.g, 240);
    EXPECT_LT(first->color.r, 10);
}

TEST_F(PlayingEmitter, MovingParticlesTurnTheirDirectionAndAlignWithIt) {
    // Emitted straight up (270); gravity then bends the path. The direction
    // is the angle off +x whichever way y goes, so up and down read alike;
    // a particle keeping its alignment turns with it.
    Effect e;
    e.emissionAngle = 90;  // direction 360 - 90
    e.velocity = 60;
    e.number = 30;
    Playing p{e};
    engParticleSystem& sys = p.emitter->systems[0];
    sys.weight.base.points = {{0.0f, 400.0f}};
    sys.angleType = engParticleSystem::ANGLE_ALIGN;
    sys.keepAlign = 1;
    sys.specifiedAngle = 10.0f;
    p.ref->PlayAt({100, 100});
    p.ref->Step();
    ASSERT_FALSE(p.Particles().empty());
    Particle* q = p.Particles().front();
    EXPECT_NEAR(q->dirX, 0.0f, 1e-5);
    EXPECT_NEAR(q->dirY, -1.0f, 1e-5);
    const float x0 = q->x, y0 = q->y;
    p.ref->Step();
    const float dx = q->x - x0, dy = q->y - y0;
    const float len = std::sqrt(dx * dx + dy * dy);
    ASSERT_GT(len, 0.0f);
    EXPECT_NEAR(q->dirX, dx / len, 1e-5);
    EXPECT_NEAR(q->dirY, std::fabs(dy) / len, 1e-5);
    EXPECT_NEAR(q->direction, std::acos(dx / len) * 57.29578f, 1e-3);
    EXPECT_NEAR(q->rotation, q->direction + 10.0f, 1e-3);
}

TEST_F(PlayingEmitter, BrokenValuesStayNumbersAndInsideTheTables) {
    // A particle that does not move keeps its direction; a negative colour
    // repeat does not index before the colour table.
    Effect e;
    e.number = 30;
    e.colors = "<Color Time='0' r='9' g='9' b='9'/><Color Time='1' r='200' g='9' b='9'/>";
    e.colors += "<Alpha Time='0' a='255'/>";
    Playing p{e};
    p.emitter->systems[0].colors.repeat = -3;
    p.emitter->systems[0].angleType = engParticleSystem::ANGLE_ALIGN;
    p.emitter->systems[0].keepAlign = 1;
    // Extreme counts from a file: no overflow in the frame timer or the alpha repeat.
    p.emitter->systems[0].animated = 1;
    p.emitter->systems[0].animSpeed = std::numeric_limits<int>::min();
    p.emitter->systems[0].alphas.type = 1;
    p.emitter->systems[0].alphas.repeat = std::numeric_limits<int>::max();
    p.ref->PlayAt({0, 0});
    for (int i = 0; i < 5; ++i) p.ref->Step();
    for (const Particle* q : p.Particles()) {
        EXPECT_FALSE(std::isnan(q->direction));
        EXPECT_FALSE(std::isnan(q->rotation));
        // The index is held inside the table: its first entry.
        EXPECT_EQ(q->color.r, 9);
        EXPECT_EQ(q->color.a, 255);
        EXPECT_EQ(q->frame, 0);
    }
}

TEST_F(PlayingEmitter, PreloadedStepsRunAtPlay) {
    Effect e;
    e.number = 30;
    e.preload = 4;
    Playing p{e};
    p.ref->PlayAt({0, 0});
    EXPECT_EQ(p.ref->GetTicks(), 4);
    EXPECT_GE(p.ref->GetParticleCount(), 12);
    // Playing again starts from scratch.
    p.ref->PlayAt({0, 0});
    EXPECT_EQ(p.ref->GetTicks(), 4);
    EXPECT_LE(p.ref->GetParticleCount(), 13);
}

// Counts from a damaged file hung the game at play: they are cut to what an
// effect can show, with a log line.
TEST_F(PlayingEmitter, ExtremeCountsFromAFileAreBounded) {
    struct Case {
        const char* shape;
        int preload, points, pointsBy;
        int keptPreload, keptPoints, keptPointsBy;
    } cases[] = {
        {"line", 2000000000, 1, 1, 1000, 1, 1},
        {"rectangle", 0, 2000000000, 2000000000, 0, 256, 256},
        {"circle", 3, 40, 2, 3, 40, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        Effect e;
        e.shape = c.shape;
        e.emitAtPoints = 1;
        e.preload = c.preload;
        e.points = c.points;
        e.pointsBy = c.pointsBy;
        e.number = 30;
        Playing p{e};
        EXPECT_EQ(p.emitter->framesToPreload, c.keptPreload);
        EXPECT_EQ(p.emitter->points, c.keptPoints);
        EXPECT_EQ(p.emitter->pointsBy, c.keptPointsBy);
        p.ref->PlayAt({0, 0});
        p.ref->Step();
        EXPECT_GT(p.ref->GetParticleCount(), 0);
    }
}

}  // namespace

// One playing effect holds at most kMaxParticles: a huge emission (points
// across a whole area every step, or a number far past any effect's) stops
// there, while what the game's effects ask for is emitted in full.
TEST_F(PlayingEmitter, EmissionStopsAtWhatAnEffectCanHold) {
    constexpr int kCap = Ref::kMaxParticles;
    struct Case {
        const char* name;
        const char* shape;
        int atPoints, points, pointsBy;
        float number;
        int expected;  // after the first step
    } cases[] = {
        {"an area at 256 x 256 points, 300 times a step", "area", 1, 256, 256, 3000, kCap},
        {"a line at random, 100,000 times a step", "line", 0, 1, 1, 1e8f, kCap},
        {"an area at 100 x 100 points once a step", "area", 1, 100, 100, 10, 10000},
        {"a line at 4 points once a step", "line", 1, 4, 1, 10, 4},
    };
    engParticleManager* manager = engParticleManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect e;
        e.shape = c.shape;
        e.emitAtPoints = c.atPoints;
        e.points = c.points;
        e.pointsBy = c.pointsBy;
        e.number = c.number;
        e.x = 500;
        Playing p{e};
        p.ref->PlayAt({0, 0});
        const int before = manager->GetLiveParticleCount();
        p.ref->Step();
        EXPECT_EQ(p.ref->GetParticleCount(), c.expected);
        EXPECT_EQ(manager->GetLiveParticleCount() - before, c.expected);
        // Steps later the effect still holds no more; the pool took no more.
        for (int i = 0; i < 3; ++i) p.ref->Step();
        EXPECT_LE(p.ref->GetParticleCount(), kCap);
        EXPECT_LE(manager->GetLiveParticleCount() - before, kCap);
    }
}
