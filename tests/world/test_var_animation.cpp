// The game's tween runner: object animations on a layout built in code and
// floating texts, their end calls, the sequential mode and the saved form.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/Xml.h"
#include "layout/Layout.h"
#include "layout/LayoutObject.h"
#include "support/EngineFixture.h"
#include "world/LayoutWrapper.h"
#include "world/VarAnimation.h"

namespace {

// Collects, in call order, every name passed to OnAnimationEnd, so a test can check which
// animations finished and that each finished exactly once.
struct EndRecorder : AnimationListener {
    std::vector<std::string> ended;
    void OnAnimationEnd(const std::string& name) override { ended.push_back(name); }
};

// The test menu layout; its panel "menu" stands at (300, 384).
struct Board {
    std::unique_ptr<engLayout> layout{new engLayout()};
    engLayoutObject* coin = nullptr;
    // Puts the "menu" object at centre (100, 50) so every test starts from known numbers; coin
    // points into the layout held by the unique_ptr, so it is valid only while this Board lives.
    Board() {
        layout->Load("test_screen_a");
        coin = layout->FindObject("menu");
        coin->SetCenterXY(100, 50);
    }
};

class VarAnimationTest : public support::EngineFixture {};

// A one-second move of the menu by (100, 0), run in four 0.25 s frames: x is expected at 125, 150,
// 175 and 200, then one end call and an empty list.
TEST_F(VarAnimationTest, LinearMoveInFourStepsThenTheListenerAndGone) {
    Board b;
    EndRecorder rec;
    VarAnimation run;
    run.AddObjectAnimation("slide", &rec, b.layout.get(), "menu", std::nullopt, engPointF{100, 0}, 1.0f);
    ASSERT_EQ(run.Animations().size(), 1u);
    for (int i = 1; i <= 4; ++i) {
        run.Update(0.25f);
        EXPECT_FLOAT_EQ(b.coin->GetCenter().x, 100 + 25 * i) << "step " << i;
    }
    EXPECT_EQ(rec.ended, std::vector<std::string>{"slide"});
    EXPECT_TRUE(run.Animations().empty());
}

// The 0.5 s "grow" gets a single 5 s frame, and the test expects the final scale (2, 3) and angle
// 90 exactly, one end call, and RemoveAnimation returning false because the finished record was
// already dropped.
TEST_F(VarAnimationTest, OvershootingFrameAppliesTheEndOnceAndMissingTargetsAddNothing) {
    Board b;
    EndRecorder rec;
    VarAnimation run;
    run.AddAnimation("grow", &rec, b.layout.get(), "menu", engPointF{2, 3}, std::nullopt, 90, 0.5f, nullptr, nullptr,
                     nullptr, nullptr, true);
    // A name not found in the layout, and a null layout, must each be refused without adding a
    // record, which leaves "grow" as the only one.
    run.AddObjectAnimation("ghost", &rec, b.layout.get(), "nothing-here", std::nullopt, engPointF{1, 1}, 1.0f);
    run.AddObjectAnimation("nolayout", &rec, nullptr, "menu", std::nullopt, engPointF{1, 1}, 1.0f);
    ASSERT_EQ(run.Animations().size(), 1u);
    // Passing a scale and an angle, with the trailing argument true, is expected to set exactly
    // these three flags.
    EXPECT_EQ(run.Animations()[0]->flags, VarAnimation::FLAG_SCALE | VarAnimation::FLAG_ROTATE | VarAnimation::FLAG_FADE);
    run.Update(5.0f);
    EXPECT_FLOAT_EQ(b.coin->GetScale().x, 2);
    EXPECT_FLOAT_EQ(b.coin->GetScale().y, 3);
    EXPECT_FLOAT_EQ(b.coin->GetAngle(), 90);
    EXPECT_EQ(rec.ended, std::vector<std::string>{"grow"});
    EXPECT_FALSE(run.RemoveAnimation("grow"));
}

// Two texts added together are expected to advance in the same Update calls, not one after the
// other.
TEST_F(VarAnimationTest, FloatingTextsFadeOutSideBySide) {
    EndRecorder rec;
    VarAnimation run;
    run.AddTextAnimation("first", &rec, 1.0f, false, 255, 255, 255, 255, L"+1,000", nullptr, nullptr, {10, 10},
                         {0, -40});
    run.AddTextAnimation("second", &rec, 2.0f, true, 255, 0, 0, 255, L"-500", nullptr, engEasing::SineIn, {0, 0},
                         {0, 0});
    run.Update(0.5f);
    // At half of its one second, "first" has covered half of its (0, -40) travel from y = 10, so y
    // = 10 - 20 = -10, and its alpha has dropped from 255 to 127.
    EXPECT_FLOAT_EQ(run.Texts()[0]->curPos.y, -10);
    EXPECT_EQ(run.Texts()[0]->color.a, 127);
    EXPECT_FLOAT_EQ(run.Texts()[1]->timeCounter, 0.5f);  // both run at once
    run.Update(0.5f);
    EXPECT_EQ(rec.ended, std::vector<std::string>{"first"});
    // Once "first" ends after a full second, only "second" remains; its two-second run ends on the
    // next full-second frame.
    ASSERT_EQ(run.Texts().size(), 1u);
    run.Update(1.0f);
    EXPECT_EQ(rec.ended, (std::vector<std::string>{"first", "second"}));
}

// Every known curve name must map to a function and back to the same name; unknown spellings and
// the empty name give null, and null names back as the empty string.
TEST_F(VarAnimationTest, EasingNamesMapBothWaysAndBounceInOutHitsItsAnchors) {
    for (const char* name : {"LINEAR", "SINE_IN", "SINE_OUT", "SINE_INOUT", "BOUNCE_OUT", "BOUNCE_IN", "BOUNCE_INOUT"})
        EXPECT_EQ(VarAnimation::EasingName(VarAnimation::EasingByName(name)), name);
    EXPECT_EQ(VarAnimation::EasingByName("SineOut"), nullptr);  // exact names only
    EXPECT_EQ(VarAnimation::EasingByName(""), nullptr);
    EXPECT_EQ(VarAnimation::EasingName(nullptr), "");
    engEasingFunc f = VarAnimation::EasingByName("BOUNCE_INOUT");
    // The in-out bounce must start at 0, pass 0.5 at the midpoint and end at 1.
    EXPECT_NEAR(f(0), 0, 1e-6);
    EXPECT_NEAR(f(0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(f(1), 1, 1e-6);
}

// Saves a half-finished slide with a SineOut curve and a text, adds a hand-written record with an
// unknown curve, loads all of it into a fresh runner, then checks that the slide picks up from its
// saved time.
TEST_F(VarAnimationTest, SavedRecordsComeBackWithTheirCurvesAndContinue) {
    Board b;
    EndRecorder rec;
    VarAnimation run;
    run.AddAnimation("slide", &rec, b.layout.get(), "menu", std::nullopt, engPointF{100, 0}, 0, 1.0f,
                     engEasing::SineOut, nullptr, nullptr, nullptr, false);
    run.AddTextAnimation("money", &rec, 2.0f, true, 1, 2, 3, 255, L"+2,000", nullptr, engEasing::SineIn, {5, 6},
                         {0, -20});
    run.Update(0.5f);
    // The position after the first half of the slide, kept to compare against the position reached
    // after loading.
    const float xHalf = b.coin->GetCenter().x;

    engXml doc;
    engXmlElement root = doc.SetRoot("UI");
    run.Save(root);
    engXmlElement first = root.FirstChildNamed("animation");
    ASSERT_TRUE(first.IsValid());
    std::string text;
    first.GetString("moveFunc", text);
    EXPECT_EQ(text, "SINE_OUT");
    // An unknown curve name loads as linear.
    engXmlElement unknown = root.AddChild("animation");
    unknown.SetString("name", "odd");
    unknown.SetString("varName", "menu");
    unknown.SetString("moveFunc", "WOBBLE");

    VarAnimation back;
    // Load is expected to resolve varName to the object in the given layout and restore the
    // elapsed time; restored texts come back with no listener.
    back.Load(b.layout.get(), &rec, root);
    ASSERT_EQ(back.Animations().size(), 2u);
    ASSERT_EQ(back.Texts().size(), 1u);
    EXPECT_EQ(back.Animations()[0]->moveFunc, engEasing::SineOut);
    EXPECT_EQ(back.Animations()[0]->target, b.coin);
    EXPECT_FLOAT_EQ(back.Animations()[0]->timeCounter, 0.5f);
    EXPECT_EQ(back.Animations()[1]->moveFunc, nullptr);
    EXPECT_EQ(back.Texts()[0]->fadeFunc, engEasing::SineIn);
    EXPECT_EQ(back.Texts()[0]->text, L"+2,000");
    EXPECT_EQ(back.Texts()[0]->listener, nullptr);

    // Drops the hand-written record so that only the restored slide moves the menu in the last
    // frame, which must bring x to exactly 200 and report "slide" once.
    back.RemoveAnimation("odd");
    back.Update(0.5f);
    EXPECT_FLOAT_EQ(b.coin->GetCenter().x, 200);
    EXPECT_GT(b.coin->GetCenter().x, xHalf);
    EXPECT_EQ(rec.ended, std::vector<std::string>{"slide"});
}

}  // namespace
