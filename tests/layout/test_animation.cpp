/*
 * Tests layout animations. The easing curves and the library that finds easings and named
 * animations by name are tested first. Then a single animation's values are covered: begin and
 * end, delay and time, reversed play, changing a value while it runs, and loading from and saving
 * to XML. The last tests run animations inside an `engLayout`, which applies them to its own
 * objects and posts "animstart" and "animend" events. Objects are test `Recorder`s, and the
 * fixture parks the pointer so moved objects never become hovered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "app/Xml.h"
#include "layout/Layout.h"
#include "layout/LayoutAnimation.h"
#include "LayoutTestUtil.h"

using laytest::DrainEvents;
using laytest::MakeObject;
using laytest::Recorder;
typedef engLayoutAnimation Anim;

namespace {

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override { laytest::ParkPointer(); }
};

TEST(Easing, CurvesAndTheirNames) {
    struct Case {
        const char* name;
        float u, e;
    } cases[] = {
        {"Linear", 0.3f, 0.3f},       {"SineIn", 0.0f, 0.0f},          {"SineIn", 1.0f, 1.0f},
        {"SineIn", 0.5f, 0.2928932f}, {"SineOut", 0.5f, 0.7071068f},   {"SineInOut", 0.5f, 0.5f},
        {"SineInOut", 0.25f, 0.1464466f}, {"BounceOut", 0.2f, 0.3025f}, {"BounceOut", 1.0f, 1.0f},
        {"BounceOut", 0.5f, 0.765625f}, {"BounceIn", 0.0f, 0.0f},      {"BounceIn", 1.0f, 1.0f},
        {"BounceInOut", 0.5f, 0.5f},  {"BounceInOut", 1.0f, 1.0f},     {"BounceInOut", 0.0f, 0.0f},
    };
    engAnimationLibrary* lib = engAnimationLibrary::Instance();
    for (const Case& c : cases) EXPECT_NEAR(lib->FindEasing(c.name)(c.u), c.e, 1e-5f) << c.name << " " << c.u;

    // Names are matched without case. An empty or unknown name falls back to Linear. Indices map
    // to names both ways, and an index out of range or a null function gives an empty name.
    EXPECT_EQ(lib->FindEasing("bounceout"), &engEasing::BounceOut);
    EXPECT_EQ(lib->FindEasing(""), &engEasing::Linear);
    EXPECT_EQ(lib->FindEasing("wobble"), &engEasing::Linear);
    EXPECT_EQ(lib->IndexOfEasing(&engEasing::SineOut), 2);
    EXPECT_EQ(lib->EasingName(6), "BounceInOut");
    EXPECT_EQ(lib->EasingName(99), "");
    EXPECT_EQ(lib->NameOfEasing(nullptr), "");
}

// What an object shows for a value type, in the value's own layout.
std::vector<float> Observe(const engLayoutObject& o, int type, engPointF base) {
    const engPointF c = o.GetCenter(), s = o.GetScale();
    const TBaseColor<int>* col = o.GetColor();
    switch (type) {
        case Anim::kPos: return {c.x, c.y};
        case Anim::kX: return {c.x};
        case Anim::kY: return {c.y};
        case Anim::kMove: return {c.x - base.x, c.y - base.y};
        case Anim::kMoveX: return {c.x - base.x};
        case Anim::kMoveY: return {c.y - base.y};
        case Anim::kScale: return {s.x, s.y};
        case Anim::kScaleX: return {s.x};
        case Anim::kScaleY: return {s.y};
        case Anim::kAngle: return {o.GetAngle()};
        case Anim::kFade: return {o.GetAlpha()};
        case Anim::kColor: return {col->r / 255.0f, col->g / 255.0f, col->b / 255.0f, col->a / 255.0f};
        default: return {};
    }
}

// Every value kind, with two easings: half-way it follows the curve, at the
// end it holds the end value, and the layout posts "animstart" and "animend".
TEST_F(AnimationTest, EveryValueKindReachesItsEndWithTwoEasings) {
    struct Kind {
        int type;
        float begin[4], end[4];
    } kinds[] = {
        {Anim::kPos, {10, 20}, {110, -80}},     {Anim::kX, {10}, {60}},           {Anim::kY, {-5}, {45}},
        {Anim::kMove, {0, 0}, {40, -20}},       {Anim::kMoveX, {5}, {25}},        {Anim::kMoveY, {0}, {-30}},
        {Anim::kScale, {0.5f, 1}, {2, 3}},      {Anim::kScaleX, {1}, {0.25f}},    {Anim::kScaleY, {2}, {4}},
        {Anim::kAngle, {10}, {100}},            {Anim::kFade, {0}, {1}},
        {Anim::kColor, {1, 0, 0, 1}, {0, 1, 0.6f, 0.2f}},
    };
    for (const char* easing : {"Linear", "SineIn"}) {
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(Anim::TypeName(k.type)) + " " + easing);
            engLayout layout;
            Recorder* o = MakeObject("o", 100, 50, 20, 20);
            o->SetVar("o");
            layout.AddChild(o);
            // The centre is taken before the animation starts, because the move kinds are relative
            // to it.
            const engPointF base = o->GetCenter();

            Anim a;
            Anim::Value* v = a.AddValue(k.type, easing);
            if (k.type == Anim::kColor) {
                v->SetBeginColor(TBaseColor<float>(k.begin[0], k.begin[1], k.begin[2], k.begin[3]));
                v->SetEndColor(TBaseColor<float>(k.end[0], k.end[1], k.end[2], k.end[3]));
            } else {
                v->SetBeginXY(k.begin[0], k.begin[1]);
                v->SetEndXY(k.end[0], k.end[1]);
            }
            v->SetTime(0.1f);
            // Adding the animation starts it at once: the begin value is applied and "animstart"
            // is queued before any update.
            ASSERT_TRUE(layout.AddAnimation(a, false, o));
            EXPECT_EQ(DrainEvents(layout), std::vector<std::string>{"o/animstart"});

            const float tolerance = k.type == Anim::kColor ? 1.0f / 255.0f + 1e-4f : 1e-3f;
            std::vector<float> seen = Observe(*o, k.type, base);
            for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], k.begin[i], tolerance) << i;

            // 0.05 s of a 0.1 s value puts u at 0.5.
            layout.Update(0.05f);
            const float e = engAnimationLibrary::Instance()->FindEasing(easing)(0.5f);
            seen = Observe(*o, k.type, base);
            for (size_t i = 0; i < seen.size(); ++i)
                EXPECT_NEAR(seen[i], k.begin[i] + e * (k.end[i] - k.begin[i]), tolerance + 0.02f * std::fabs(k.end[i] - k.begin[i])) << i;
            EXPECT_TRUE(DrainEvents(layout).empty());

            // The total is now 0.11 s, past the end, so the end value is held and the animation
            // stops.
            layout.Update(0.06f);
            seen = Observe(*o, k.type, base);
            for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], k.end[i], tolerance) << i;
            EXPECT_FALSE(layout.IsAnimating());
            EXPECT_EQ(DrainEvents(layout), std::vector<std::string>{"o/animend"});
        }
    }
}

TEST_F(AnimationTest, DelayedValueAppliesOnlyInsideItsWindow) {
    Recorder o("o");
    o.SetCenterXY(7, 0);
    Anim a;
    Anim::Value* later = a.AddValueLinear(Anim::kX);
    later->SetBeginUniform(0);
    later->SetEndUniform(30);
    later->SetDelay(0.2f);
    later->SetTime(0.3f);
    a.Start(&o, false);
    EXPECT_FLOAT_EQ(a.GetDuration(), 0.5f);
    a.Update(0.15f);
    EXPECT_FLOAT_EQ(o.GetCenter().x, 7.0f);  // not yet started
    a.Update(0.2f);
    EXPECT_NEAR(o.GetCenter().x, 15.0f, 0.2f);
    a.Update(1.0f);
    EXPECT_NEAR(o.GetCenter().x, 30.0f, 0.11f);  // within 1 ms of its end
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FLOAT_EQ(a.GetTime(), 0.5f);
}

TEST_F(AnimationTest, ReversedStartShowsTheEndAndPlaysBack) {
    Recorder o("o");
    Anim a;
    Anim::Value* v = a.AddValue(Anim::kFade, "SineOut");
    v->SetBeginUniform(0.0f);
    v->SetEndUniform(1.0f);
    v->SetTime(0.2f);
    o.SetAlpha(0.5f);
    // A reversed start jumps straight to the end value, replacing the alpha of 0.5 set just
    // before.
    a.Start(&o, true);
    EXPECT_TRUE(a.IsPlayingReversed());
    EXPECT_FLOAT_EQ(o.GetAlpha(), 1.0f);
    a.Update(0.1f);
    // Half-way back, the alpha equals SineOut at 0.5, about 0.707.
    EXPECT_NEAR(o.GetAlpha(), engEasing::SineOut(0.5f), 1e-3f);
    a.Update(0.2f);
    EXPECT_NEAR(o.GetAlpha(), 0.0f, 1e-6f);
    EXPECT_FALSE(a.IsPlaying());
}

TEST_F(AnimationTest, ChangingARunningValueReappliesItWhereItWas) {
    Recorder o("o");
    o.SetCenterXY(10, 0);
    Anim a;
    Anim::Value* fromObject = a.AddValueLinear(Anim::kX);  // begin read from the object
    fromObject->SetEndUniform(100);
    fromObject->SetTime(1.0f);
    a.Start(&o, false);
    // The begin was read from the object (10), so half-way to 100 is 55.
    a.Update(0.5f);
    EXPECT_NEAR(o.GetCenter().x, 55.0f, 0.1f);
    // The old end state (100) becomes the begin; half-way to 200 is 150.
    a.GetValue(0)->SetEndUniform(200);
    EXPECT_NEAR(o.GetCenter().x, 150.0f, 0.2f);
    EXPECT_FALSE(a.GetValue(0)->HasBegin());

    // With an explicit begin only the end moves.
    Recorder p("p");
    Anim b;
    Anim::Value* fixed = b.AddValueLinear(Anim::kY);
    fixed->SetBeginUniform(0);
    fixed->SetEndUniform(100);
    fixed->SetTime(1.0f);
    b.Start(&p, false);
    b.Update(0.5f);
    b.GetValue(0)->SetEndUniform(200);
    // Begin 0 is kept while the end changes to 200, so half-way gives 100.
    EXPECT_NEAR(p.GetCenter().y, 100.0f, 0.2f);
}

TEST_F(AnimationTest, ZeroTimeValuesChangeNothing) {
    Recorder o("o");
    o.SetCenterXY(3, 4);
    Anim a;
    // The value has no time, so it never applies. Its 0.3 s delay still sets the duration.
    Anim::Value* v = a.AddValueLinear(Anim::kPos);
    v->SetBeginXY(100, 100);
    v->SetDelay(0.3f);
    a.Start(&o, false);
    EXPECT_FLOAT_EQ(a.GetDuration(), 0.3f);
    a.Update(1.0f);
    EXPECT_FLOAT_EQ(o.GetCenter().x, 3.0f);
    // A value without an easing function never applies either.
    Anim b;
    Anim::Value* none = b.AddValueFunc(Anim::kX, nullptr);
    none->SetBeginUniform(50);
    none->SetTime(0.1f);
    EXPECT_EQ(none->GetEasingName(), "");
    b.Start(&o, false);
    b.Update(1.0f);
    EXPECT_FLOAT_EQ(o.GetCenter().x, 3.0f);
}

// A parse failure is reported as a test failure, and the root is loaded regardless.
engLayoutAnimation LoadAnimation(const char* text) {
    engXml xml;
    EXPECT_TRUE(xml.Parse(text));
    engLayoutAnimation a;
    a.Load(xml.GetRoot());
    return a;
}

TEST_F(AnimationTest, LoadReadsValuesByTagWithTheirDefaults) {
    engLayoutAnimation a = LoadAnimation(
        "<a time=\"0.4\"><pos end=\"10|20\"/><x end=\"5\"/><scale begin=\"2\"/><Fade begin=\"1\"/><bogus/><none/>"
        "<color begin=\"255|0|0\" end=\"0|0|255|0\" func=\"bounceout\"/>"
        "<fade time=\"0.1\" delay=\"0.2\" begin=\"1\" end=\"0\" func=\"nosuch\"/></a>");
    // Kept are pos, x, scale, color and the lowercase fade. "Fade", "bogus" and "none" are
    // dropped.
    ASSERT_EQ(a.ValueCount(), 5);  // case matters in tags; unknown tags and "none" are skipped
    EXPECT_FLOAT_EQ(a.GetDuration(), 0.4f);

    Anim::Value* pos = a.GetValue(0);
    EXPECT_TRUE(pos->HasBegin());  // a point without "begin" starts at (0, 0)
    EXPECT_FLOAT_EQ(pos->GetBegin()[0], 0.0f);
    EXPECT_FLOAT_EQ(pos->GetEnd()[1], 20.0f);
    // A value without its own time takes the animation's 0.4 s.
    EXPECT_FLOAT_EQ(pos->GetTime(), 0.4f);
    EXPECT_EQ(pos->GetEasingFunc(), &engEasing::Linear);

    EXPECT_FALSE(a.GetValue(1)->HasBegin());  // a number without "begin" starts at the object
    EXPECT_FLOAT_EQ(a.GetValue(2)->GetBegin()[1], 2.0f);
    EXPECT_FALSE(a.GetValue(2)->HasEnd());

    Anim::Value* color = a.GetValue(3);
    // A three-part colour gets a full alpha, so "255|0|0" loads as (1, 0, 0, 1).
    EXPECT_EQ(color->GetBeginColor(), TBaseColor<float>(1, 0, 0, 1));
    EXPECT_EQ(color->GetEndColor(), TBaseColor<float>(0, 0, 1, 0));
    EXPECT_EQ(color->GetEasingFunc(), &engEasing::BounceOut);

    Anim::Value* fade = a.GetValue(4);
    EXPECT_FLOAT_EQ(fade->GetTime(), 0.1f);
    EXPECT_FLOAT_EQ(fade->GetDelay(), 0.2f);
    // The unknown function name "nosuch" falls back to Linear.
    EXPECT_EQ(fade->GetEasingFunc(), &engEasing::Linear);

    // In play: "pos" jumps to (0, 0), "x" starts where the object is.
    Recorder o("o");
    o.SetCenterXY(30, 40);
    engLayoutAnimation onlyPos = LoadAnimation("<a time=\"1\"><pos end=\"10|20\"/></a>");
    onlyPos.Start(&o, false);
    EXPECT_FLOAT_EQ(o.GetCenter().x, 0.0f);
    o.SetCenterXY(30, 40);
    engLayoutAnimation onlyX = LoadAnimation("<a time=\"1\"><x end=\"5\"/></a>");
    onlyX.Start(&o, false);
    EXPECT_FLOAT_EQ(o.GetCenter().x, 30.0f);
}

TEST_F(AnimationTest, SaveWritesTheDurationAndEachValue) {
    Anim a;
    Anim::Value* pos = a.AddValue(Anim::kPos, "SineIn");
    pos->SetBeginXY(1, 2);
    pos->SetTime(0.5f);
    Anim::Value* fade = a.AddValueLinear(Anim::kFade);
    fade->SetBeginUniform(0.25f);
    fade->SetEndUniform(1.0f);
    fade->SetTime(0.2f);
    fade->SetDelay(0.1f);
    a.AddValueLinear(Anim::kNone);

    engXml xml;
    engXmlElement root = xml.SetRoot("anim");
    a.Save(root);
    // The saved duration is the longest value: pos at 0.5 s outlasts fade's 0.1 + 0.2 = 0.3 s.
    EXPECT_STREQ(root.GetAttributeText("time"), "0.5");
    engXmlElement e = root.FirstChild();
    EXPECT_STREQ(e.GetName(), "pos");
    EXPECT_STREQ(e.GetAttributeText("func"), "SineIn");
    EXPECT_STREQ(e.GetAttributeText("begin"), "1|2");
    EXPECT_EQ(e.GetAttributeText("end"), nullptr);  // taken from the object
    e = e.NextSibling();
    EXPECT_STREQ(e.GetName(), "fade");
    EXPECT_STREQ(e.GetAttributeText("end"), "1");
    EXPECT_EQ(e.GetAttributeText("delay"), nullptr);
    e = e.NextSibling();
    // A `kNone` value is still written, as a "none" element without a function.
    EXPECT_STREQ(e.GetName(), "none");
    EXPECT_EQ(e.GetAttributeText("func"), nullptr);
}

TEST(AnimationLibrary, ReadsTheGameAnimationsAndFindsThemWithoutCase) {
    engAnimationLibrary* lib = engAnimationLibrary::Instance();
    // "hintanim" is found from the game's animations with case ignored.
    const int hint = lib->FindAnimation("hintanim");
    ASSERT_GE(hint, 0);
    EXPECT_EQ(lib->GetAnimation(hint)->ValueCount(), 2);
    EXPECT_FLOAT_EQ(lib->GetAnimation(hint)->GetDuration(), 0.25f);
    for (const char* name : {"HintHide", "hide_dialog", "hide_start_note", "dialog_in", "dialog_out", "dialog_out_soft"})
        EXPECT_GE(lib->FindAnimation(name), 0) << name;
    EXPECT_EQ(lib->FindAnimation(""), -1);
    EXPECT_EQ(lib->FindAnimation("nosuch"), -1);

    // A refused animation is deleted by the library (the leak checker sees any that is not).
    EXPECT_EQ(lib->AddAnimation("", new engLayoutAnimation()), -1);
    EXPECT_EQ(lib->AddAnimation(nullptr, new engLayoutAnimation()), -1);
    const int count = lib->AnimationCount();
    engLayoutAnimation* replacement = new engLayoutAnimation();
    replacement->AddValueLinear(engLayoutAnimation::kFade);
    EXPECT_EQ(lib->AddAnimation("LAY_TEST_ANIM", new engLayoutAnimation()), count);
    // Names match without case, so the second add replaces the first at the same index.
    EXPECT_EQ(lib->AddAnimation("lay_test_anim", replacement), count);  // replaced in place
    EXPECT_EQ(lib->GetAnimation(count), replacement);
    // Filing the same animation again keeps it alive.
    EXPECT_EQ(lib->AddAnimation("Lay_Test_Anim", replacement), count);
    EXPECT_EQ(lib->GetAnimation(count)->ValueCount(), 1);
}

// ---------------------------------------------------------------------------
// Animations in a layout

struct TwoObjects {
    // Both objects sit at the origin, 10 by 10. "a" is added first and so is the layout's root.
    engLayout layout;
    Recorder* a;
    Recorder* b;
    TwoObjects() {
        a = MakeObject("a", 0, 0, 10, 10);
        b = MakeObject("b", 0, 0, 10, 10);
        a->SetVar("a");
        b->SetVar("b");
        layout.AddChild(a);
        layout.AddChild(b);
    }
};

// Has no begin, so x starts where the object is and moves to `to`.
Anim MoveX(float to, float time) {
    Anim anim;
    Anim::Value* v = anim.AddValueLinear(Anim::kX);
    v->SetEndUniform(to);
    v->SetTime(time);
    return anim;
}

TEST_F(AnimationTest, AtMostOneAnimationEndsPerFrame) {
    TwoObjects t;
    t.layout.AddAnimation(MoveX(10, 0.01f), false, t.a);
    t.layout.AddAnimation(MoveX(10, 0.01f), false, t.b);
    t.layout.AddAnimation(MoveX(100, 1.0f), false, t.b);
    DrainEvents(t.layout);

    // Both 0.01 s animations end in this frame. Only the first to end, on "a", is handled, and the
    // update stops there, leaving the animations behind it unadvanced.
    t.layout.Update(0.05f);
    EXPECT_EQ(DrainEvents(t.layout), std::vector<std::string>{"a/animend"});
    EXPECT_FLOAT_EQ(t.b->GetCenter().x, 0.0f);  // behind the ended one: not advanced
    EXPECT_EQ(t.layout.AnimationCount(), 2);

    // The next frame ends b's short animation, and the 1 s one keeps running.
    t.layout.Update(0.05f);
    EXPECT_EQ(DrainEvents(t.layout), std::vector<std::string>{"b/animend"});
    EXPECT_TRUE(t.layout.IsAnimating());
}

TEST_F(AnimationTest, ClearingAndStoppingPostAnimendAndApplyTheEnd) {
    TwoObjects t;
    t.layout.AddAnimation(MoveX(10, 1.0f), false, t.a);
    t.layout.AddAnimation(MoveX(20, 1.0f), false, t.b);
    DrainEvents(t.layout);
    EXPECT_TRUE(t.layout.HasAnimation(t.a));
    // Clearing posts "animend" from the last added animation back to the first, and leaves each
    // object at its end value.
    t.layout.ClearAnimations();
    EXPECT_EQ(DrainEvents(t.layout), (std::vector<std::string>{"b/animend", "a/animend"}));
    EXPECT_FLOAT_EQ(t.a->GetCenter().x, 10.0f);
    EXPECT_FLOAT_EQ(t.b->GetCenter().x, 20.0f);

    // Two objects sharing a var are both reached.
    t.b->SetVar("a");
    t.layout.AddAnimation(MoveX(30, 1.0f), false, t.a);
    t.layout.AddAnimation(MoveX(40, 1.0f), false, t.b);
    // Every animation on an object with var "a" is stopped, and each one's end value is applied.
    t.layout.StopAnimationsByVar("a");
    EXPECT_FALSE(t.layout.IsAnimating());
    EXPECT_FLOAT_EQ(t.b->GetCenter().x, 40.0f);
}

TEST_F(AnimationTest, TargetsOfTheLayoutOnly) {
    TwoObjects t;
    engLayout other;
    Recorder* stranger = MakeObject("stranger", 0, 0, 10, 10);
    other.AddChild(stranger);
    // The object belongs to another layout. The call fails and the object is untouched, but the
    // animation stays listed until the next update drops it without posting any event.
    EXPECT_FALSE(t.layout.AddAnimation(MoveX(10, 0.1f), false, stranger));
    EXPECT_EQ(t.layout.AnimationCount(), 1);  // kept until the next update, never started
    EXPECT_FLOAT_EQ(stranger->GetCenter().x, 0.0f);
    t.layout.Update(0.016f);
    EXPECT_EQ(t.layout.AnimationCount(), 0);
    EXPECT_TRUE(DrainEvents(t.layout).empty());

    // No object: the root (the first child) is the target.
    EXPECT_TRUE(t.layout.AddAnimation(MoveX(5, 0.1f), false, nullptr));
    EXPECT_EQ(t.layout.GetAnimation(0)->GetTarget(), t.a);
    EXPECT_FALSE(t.layout.AddLibraryAnimation("no_such_anim", false, t.a));
    EXPECT_FALSE(t.layout.AddAnimationCopy(MoveX(5, 0.1f), false, "b"));  // no var map without Load
}

}  // namespace
