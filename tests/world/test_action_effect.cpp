/*
 * Checks the two timed action effects against numbers worked out by hand. An image effect glides
 * from its start to its end position and scale for its duration, then fades out over the same
 * length of time, and a move shifts its whole path. An emitter effect plays a named particle
 * emitter at full density for its duration and then lets go of its reference. The emitter tests
 * share the particle manager singleton, so the fixture unloads every emitter and restores the
 * density around each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Platform.h"
#include "media/ParticleEmitter.h"
#include "media/ParticleEmitterRef.h"
#include "media/ParticleManager.h"
#include "support/EngineFixture.h"
#include "world/ActionEffect.h"

namespace {

// The effects as the game makes them: from the piece to 110 map units below it, growing to 0.7.
std::unique_ptr<ImageEffect> MakeImageEffect(float seconds) {
    auto effect = std::make_unique<ImageEffect>();
    effect->startPos = effect->pos = engPointF{100.0f, 200.0f};
    effect->endPos = engPointF{100.0f, 310.0f};
    effect->startScale = effect->scale = engPointF{0.0f, 0.0f};
    effect->endScale = engPointF{0.7f, 0.7f};
    effect->SetDuration(seconds);
    return effect;
}

// With 2 s to move, the effect is half way at 1 s: y = 200 + 110 x 0.5 = 255 and scale = 0.35. The
// fade then takes another 2 s, so alpha is 0.5 at 3 s and 0.25 at 3.5 s. The phase is 1 while
// moving, 0 while fading and -1 once finished.
TEST(ImageEffect, MovesForItsDurationThenFadesForAsLong) {
    auto effect = MakeImageEffect(2.0f);
    effect->Start();
    struct Check {
        float at;  // seconds after Start
        float y, scale, alpha;
        int phase, finished;
    };
    const Check checks[] = {
        {1.0f, 255.0f, 0.35f, 1.0f, 1, 0}, {2.0f, 310.0f, 0.7f, 1.0f, 0, 0},
        {3.0f, 310.0f, 0.7f, 0.5f, 0, 0},  {3.5f, 310.0f, 0.7f, 0.25f, 0, 0},
        {4.0f, 310.0f, 0.7f, 0.0f, -1, 1},
    };
    float now = 0.0f;
    for (const Check& c : checks) {
        // Every checkpoint is a multiple of the 0.25 s step, so `now` lands exactly on each one.
        while (now < c.at) {
            effect->Update(0.25f);
            now += 0.25f;
        }
        EXPECT_FLOAT_EQ(effect->pos.y, c.y) << c.at;
        EXPECT_FLOAT_EQ(effect->pos.x, 100.0f) << c.at;
        EXPECT_FLOAT_EQ(effect->scale.x, c.scale) << c.at;
        EXPECT_FLOAT_EQ(effect->alpha, c.alpha) << c.at;
        EXPECT_EQ(effect->phase, c.phase) << c.at;
        EXPECT_EQ(effect->IsFinished(), c.finished) << c.at;
    }
    // An effect without a picture still runs its time; after the end nothing changes.
    effect->Update(1.0f);
    EXPECT_FLOAT_EQ(effect->alpha, 0.0f);
    effect->Draw();
}

// After 1 s the effect is at (100, 255). Move(30, -20) shifts it to (130, 235) and shifts the end
// from (100, 310) to (130, 290), which the next second reaches.
TEST(ImageEffect, MovingARunningEffectMovesItsWholePath) {
    auto effect = MakeImageEffect(2.0f);
    effect->Start();
    effect->Update(1.0f);
    effect->Move(30.0f, -20.0f);
    EXPECT_FLOAT_EQ(effect->pos.x, 130.0f);
    EXPECT_FLOAT_EQ(effect->pos.y, 235.0f);
    effect->Update(1.0f);
    EXPECT_FLOAT_EQ(effect->pos.x, 130.0f);
    EXPECT_FLOAT_EQ(effect->pos.y, 290.0f);  // the end moved with it
}

// The manager is a program-wide singleton, so the density is put back to 1 here or later tests
// would inherit the lowered value.
class EmitterEffectTest : public support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        manager = engParticleManager::Instance();
        manager->UnloadAll();
    }
    void TearDown() override {
        manager->UnloadAll();
        manager->SetDensity(1.0f);
        EngineFixture::TearDown();
    }
    engParticleManager* manager = nullptr;
};

// Creating the reference counts once on the named emitter, and the hand-played copy is compared
// against it. Ten 0.02 s updates take 0.2 s of the 0.5 s duration, and the effect must have made
// more particles than the copy at density 0.3.
TEST_F(EmitterEffectTest, PlaysAtFullDensityForItsTimeThenReleasesItsEmitter) {
    // The application lowered the density for a slow machine.
    manager->SetDensity(0.3f);
    EmitterEffect effect;
    effect.emitter = manager->CreateEmitterRef("sparks");
    ASSERT_NE(effect.emitter, nullptr);
    const int index = manager->FindEmitter("sparks");
    ASSERT_GE(index, 0);
    EXPECT_EQ(manager->GetEmitter(index)->GetRefCount(), 1);
    // The same effect played by hand at the lowered density, for comparison.
    std::unique_ptr<engParticleEmitterRef> lowered(manager->CreateEmitterRef("sparks"));
    lowered->PlayAt(engPointF{500.0f, 400.0f});

    effect.position = engPointF{500.0f, 400.0f};
    effect.SetDuration(0.5f);
    effect.Start();
    EXPECT_TRUE(effect.emitter->IsPlaying());
    for (int i = 0; i < 10; ++i) {
        effect.Update(0.02f);
        lowered->Update(0.02f);
    }
    EXPECT_FLOAT_EQ(manager->GetDensity(), 0.3f);
    EXPECT_GT(effect.emitter->GetParticleCount(), lowered->GetParticleCount());
    RunFrames(1);
    Render([&] { effect.Draw(); });

    // Fifteen more updates give 0.3 s, enough to reach the 0.5 s duration. Finishing nulls
    // `emitter` and drops its count, leaving only the copy's.
    for (int i = 0; i < 15 && !effect.IsFinished(); ++i) effect.Update(0.02f);
    EXPECT_EQ(effect.IsFinished(), 1);
    EXPECT_EQ(effect.emitter, nullptr);
    EXPECT_EQ(manager->GetEmitter(index)->GetRefCount(), 1);  // only the hand-played one is left
    // These calls come after the emitter is gone, and the test only asks that they return.
    effect.Draw();
    effect.Update(0.02f);
}

}  // namespace
