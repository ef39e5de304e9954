// The effect widget: a particle effect played inside a layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/Xml.h"
#include "engine/Platform.h"
#include "layout/EffectWidget.h"
#include "layout/Layout.h"
#include "media/ParticleEmitterRef.h"
#include "media/ParticleManager.h"
#include "support/EngineFixture.h"

namespace {

// Fixture that gives each test a fresh engLayout and a fixed random seed, and deletes the layout
// and effect files the test wrote once it ends.
class EffectWidgetTest : public support::EngineFixture {
protected:
    // Runs after the base engine setup. A fixed seed of 3 and a density of 1.0 make particle
    // emission repeat from run to run, so the particle counts and positions the tests check are
    // stable.
    void SetUp() override {
        EngineFixture::SetUp();
        Platform::rand_seed(3);
        engParticleManager::Instance()->SetDensity(1.0f);
    }
    void TearDown() override {
        // Releasing the layout first drops the widget and its emitter before the manager unloads
        // every effect.
        layout.Release();
        engParticleManager::Instance()->UnloadAll();
        // The files written into the resource directory must not reach the game's data.
        std::error_code ec;
        // The error_code overload of remove does not throw, so a file this test never wrote only
        // sets ec and is otherwise ignored.
        std::filesystem::remove(ResourceDir() + "Layouts/" + LayoutName() + ".xml", ec);
        std::filesystem::remove(ResourceDir() + "gfx/particles/" + MaskedEffectName() + ".xml", ec);
        EngineFixture::TearDown();
    }

    // Files carry the test's name: ctest runs the tests of this fixture in parallel.
    static std::string TestName() {
        // The name of the running test, for example "SizeScaleAndSaving", makes every file name
        // unique to its test.
        return ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    static std::string LayoutName() { return "fx_effect_" + TestName(); }
    static std::string MaskedEffectName() { return "fx_masked_" + TestName(); }

    // A layout with one effect object var "fx" at (300, 300) inside a root.
    engLayoutEffect* LoadLayout(const std::string& effectAttributes) {
        // The attribute text is pasted into the effect element, so it must be well-formed XML
        // attributes. A second call in the same test overwrites the file and reloads the same
        // layout member. The result is null when loading fails, or when dynamic_cast finds that
        // "fx" is not an engLayoutEffect.
        support::WriteFile(ResourceDir() + "Layouts/" + LayoutName() + ".xml",
                           "<root size='1024|768'><obj class='object' name='base' var='base' center='0|0' size='1024|768'>"
                           "<obj class='effect' name='fx' var='fx' center='300|300' size='40|40' " +
                               effectAttributes + "/></obj></root>");
        if (!layout.Load(LayoutName().c_str())) return nullptr;
        return dynamic_cast<engLayoutEffect*>(layout.FindObject("fx"));
    }

    void Run(int frames) {
        // Each frame is a fixed step of 0.034 s, so Run(15) advances about 0.51 s.
        for (int i = 0; i < frames; ++i) layout.Update(0.034f);
    }

    engLayout layout;
};

TEST_F(EffectWidgetTest, PlaysAnEffectInALayout) {
    engLayoutEffect* fx = LoadLayout("effect='sparks'");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetEffect(), "sparks");
    EXPECT_TRUE(fx->IsPlay());
    EXPECT_FALSE(fx->GetFlag(engLayoutObject::FLAG_MOUSE_AWARE));
    ASSERT_NE(fx->GetEmitter(), nullptr);
    Run(15);
    engParticleEmitterRef* emitter = fx->GetEmitter();
    EXPECT_TRUE(emitter->IsPlaying());
    EXPECT_GT(emitter->GetParticleCount(), 10);
    EXPECT_FLOAT_EQ(emitter->GetPosition().x, 300);
    EXPECT_FLOAT_EQ(emitter->GetPosition().y, 300);

    // The screen is cleared to black before the layout draws, so any bright pixel comes from the
    // particles.
    const engine::test::Frame frame = Render([&] {
        engine->SetColor(0, 0, 0, 255);
        engine->Clear();
        layout.Draw();
    });
    frame.SavePng(UserDir() + "effect_widget_capture.png");
    int brightest = 0;
    // The sampled box is x 240..358 and y 220..318, every second pixel, around the emitter at
    // (300, 300). A sum above 300 needs a pixel averaging over 100 per channel.
    for (int y = 220; y < 320; y += 2) {
        for (int x = 240; x < 360; x += 2) {
            const EngineColor c = frame.At(x, y);
            brightest = std::max(brightest, c.r + c.g + c.b);
        }
    }
    EXPECT_GT(brightest, 300);

    std::vector<std::string> resources;
    fx->CollectResources(resources);
    // The widget reports its effect as one path under gfx/particles.
    EXPECT_EQ(resources, std::vector<std::string>{"gfx/particles/sparks"});
}

TEST_F(EffectWidgetTest, RequestsStartAndStopTheEffect) {
    engLayoutEffect* fx = LoadLayout("effect='sparks'");
    ASSERT_NE(fx, nullptr);
    Run(3);
    ASSERT_TRUE(fx->GetEmitter()->IsPlaying());
    // Emptying the queue here means the single request counted below is the widget's answer.
    layout.ClearRequests();

    // Request type 9 addressed to "fx" with the text "false" turns playing off and puts the
    // emitter into STOPPING.
    EXPECT_TRUE(layout.ThrowRequest(9, "fx", engVariant("false")));
    EXPECT_FALSE(fx->IsPlay());
    EXPECT_EQ(fx->GetEmitter()->GetState(), engParticleEmitterRef::STOPPING);
    const int before = fx->GetEmitter()->GetParticleCount();
    Run(1);
    // At most equal: a stopping emitter emits nothing new, while its old particles may still die.
    EXPECT_LE(fx->GetEmitter()->GetParticleCount(), before);  // no new particles

    // A value that is no boolean is answered with the play state.
    layout.ThrowRequest(9, "fx", engVariant(engPointF{1, 2}));
    ASSERT_EQ(layout.RequestCount(), 1);
    const LayoutRequest answer = layout.PopRequest();
    EXPECT_EQ(answer.type, 9);
    bool state = true;
    ASSERT_TRUE(answer.value.GetBool(state));
    EXPECT_FALSE(state);

    // Started again, it plays from the next update.
    layout.ThrowRequest(9, "fx", engVariant(true));
    Run(1);
    EXPECT_EQ(fx->GetEmitter()->GetState(), engParticleEmitterRef::PLAYING);
    // One tick after the restart shows the emitter counting again from zero.
    EXPECT_EQ(fx->GetEmitter()->GetTicks(), 1);
}

TEST_F(EffectWidgetTest, AnEffectThatCannotLoadNeverPlays) {
    engLayoutEffect* fx = LoadLayout("effect='no_such_effect' play='0'");
    ASSERT_NE(fx, nullptr);
    // An effect that fails to load leaves the widget without an emitter; Start then cannot set the
    // play flag.
    EXPECT_EQ(fx->GetEmitter(), nullptr);
    fx->Start();
    EXPECT_FALSE(fx->IsPlay());
    Run(2);
    EXPECT_FALSE(fx->IsAcquired());

    // Without play='0' the play flag starts set even though there is no emitter.
    engLayoutEffect* playing = LoadLayout("effect='no_such_effect'");
    ASSERT_NE(playing, nullptr);
    playing->Stop();  // only clears the flag
    EXPECT_FALSE(playing->IsPlay());
}

TEST_F(EffectWidgetTest, TransposeDecidesWhetherParticlesMoveWithTheObject) {
    for (bool transpose : {false, true}) {
        engLayoutEffect* fx = LoadLayout(std::string("effect='smoke' transpose='") + (transpose ? "1" : "0") + "'");
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->GetTranspose(), transpose);
        Run(4);
        // Index 0 is the emitter's first runtime.
        const auto& runtime = *fx->GetEmitter()->GetRuntimes()[0];
        ASSERT_FALSE(runtime.particles.empty());
        const Particle* first = runtime.particles.front();
        const float x = first->x;
        fx->SetCenterXY(500, 300);
        // A zero-length update only moves the emitter. The particle's x can therefore change only
        // through transpose: moving the centre from 300 to 500 shifts it by 200 when transpose is
        // on.
        layout.Update(0.0f);  // places the emitter, no step
        EXPECT_FLOAT_EQ(fx->GetEmitter()->GetPosition().x, 500);
        EXPECT_NEAR(first->x, transpose ? x + 200 : x, 1e-3) << transpose;
    }
}

TEST_F(EffectWidgetTest, SizeScaleAndSaving) {
    engLayoutEffect* fx = LoadLayout("effect='smoke' resizeable='1' scaleable='1' scale='2|2'");
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->IsResizeable());
    EXPECT_TRUE(fx->GetFlag(engLayoutObject::FLAG_WIDGET_OWNED));
    engParticleEmitterRef* emitter = fx->GetEmitter();
    // While the widget is resizeable, the emitter does not use its shape channels; its area
    // follows the 40x40 widget size.
    EXPECT_FALSE(emitter->GetUseShapeChannels());
    Run(1);
    EXPECT_FLOAT_EQ(emitter->GetEmitScale().x, 2);
    EXPECT_FLOAT_EQ(emitter->GetArea().x, 40);

    fx->SetResizeable(false);
    // Turning resizing off switches the shape channels on and gives the widget a 50x50 size in
    // place of the 40x40 from the layout.
    EXPECT_TRUE(emitter->GetUseShapeChannels());
    EXPECT_FLOAT_EQ(fx->GetSize().x, 50);
    EXPECT_FLOAT_EQ(fx->GetSize().y, 50);
    fx->SetScaleable(false);
    // When the widget is not scaleable, the emit scale returns to 1 regardless of scale='2|2'.
    EXPECT_FLOAT_EQ(emitter->GetEmitScale().x, 1);

    engXml xml;
    engXmlElement e = xml.SetRoot("obj");
    fx->Save(e);
    std::string text;
    EXPECT_TRUE(e.GetString("effect", text));
    EXPECT_EQ(text, "smoke");
    int play = -1;
    EXPECT_TRUE(e.GetInt("play", play));
    EXPECT_EQ(play, 1);
    // Attributes that are off, such as resizeable here, are left out of the saved element.
    EXPECT_FALSE(e.GetString("resizeable", text));
    EXPECT_FALSE(e.GetString("mask", text));  // smoke has no shape image
}

TEST_F(EffectWidgetTest, SavingRightAfterLoadingWritesTheEffectsOwnShapeImage) {
    // The effect file declares an image shape named glow. The widget picks this up as its mask and
    // Save writes it without any other call in between.
    support::WriteFile(ResourceDir() + "gfx/particles/" + MaskedEffectName() + ".xml",
                       "<emitter><Shape Type='image' Image='glow'/><ParticleSystem Texture='spark'/></emitter>");
    engLayoutEffect* fx = LoadLayout("effect='" + MaskedEffectName() + "'");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->GetMask(), "glow");
    engXml xml;
    engXmlElement e = xml.SetRoot("obj");
    fx->Save(e);
    std::string mask;
    EXPECT_TRUE(e.GetString("mask", mask));
    EXPECT_EQ(mask, "glow");
}

TEST_F(EffectWidgetTest, ColourTintsAndAlphaFades) {
    engLayoutEffect* fx = LoadLayout("effect='glow' color='10|20|30|128'");
    ASSERT_NE(fx, nullptr);
    Run(1);
    engParticleEmitterRef* emitter = fx->GetEmitter();
    // The tint takes only the RGB part of the colour. The alpha is not part of it.
    EXPECT_EQ(emitter->GetTint(), TBaseColor3<int>(10, 20, 30));
    fx->SetColorRGBA(40, 50, 60, 255);
    EXPECT_EQ(emitter->GetTint(), TBaseColor3<int>(40, 50, 60));
    EXPECT_FLOAT_EQ(emitter->GetVisibility(), 1.0f);
    fx->SetAlpha(0.5f);
    // Alpha maps straight onto the emitter's visibility: 0.5 gives 0.5.
    EXPECT_FLOAT_EQ(emitter->GetVisibility(), 0.5f);
}

}  // namespace
