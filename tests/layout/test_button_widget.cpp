/*
 * Exercises the layout button in its plain, pixel-masked, disabled and checkable forms, along with
 * the checkbox and a sample layout. Widgets are built from XML into the WidgetTest layout, pointer
 * input is fed through Mouse or layout.Mouse, and the posts are read back. Events() drains the
 * layout's posts as 'name/text' strings, so each call sees only what happened since the one
 * before. Checkable buttons post under their value when they have one, and post true or false
 * instead of click and unclick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "WidgetTestUtil.h"
#include "engine/EngineTest.h"
#include "app/Xml.h"
#include "layout/ButtonWidget.h"

using widtest::WidgetTest;

namespace {

// The button picture is 160 x 48 with rounded, transparent corners.
const char* const kButton =
    "<obj class='button' name='ok' var='ok' center='200|100' image0='gfx/UI/common/btn' "
    "image1='gfx/UI/common/btn_hover' image2='gfx/UI/common/btn_down' %EXTRA%/>";

// Replaces the 7-character %EXTRA% marker with extra attributes; an empty string just removes it.
std::string ButtonXml(const std::string& extra) {
    std::string s = kButton;
    s.replace(s.find("%EXTRA%"), 7, extra);
    return s;
}

// A full-screen holder with a checkbox at 100|300 and a checkable button at 300|300 that starts
// checked with the value 'fast'.
const char* const kCheckbox =
    "<obj class='object' name='holder' var='holder' center='0|0' size='1024|768'>"
    "<obj class='checkbox' name='sound' var='sound' center='100|300' image0='gfx/UI/widgets/check_box' "
    "image2='gfx/UI/widgets/check_mark'/>"
    "<obj class='button' name='radio' var='radio' value='fast' checkable='1' checked='1' center='300|300' "
    "image0='gfx/UI/common/btn'/>"
    "</obj>";

class ButtonTest : public WidgetTest {};

TEST_F(ButtonTest, TakesItsPictureSizeAndHitsInsideIt) {
    Build(ButtonXml(""));
    engLayoutButton* ok = Find<engLayoutButton>("ok");
    ASSERT_NE(ok, nullptr);
    // With no size attribute the button takes its picture's 160 x 48.
    EXPECT_EQ(ok->GetSize().x, 160.0f);
    EXPECT_EQ(ok->GetSize().y, 48.0f);
    EXPECT_FALSE(ok->IsCheckable());
    Mouse(MOUSE_MOVE, 200, 100);
    EXPECT_TRUE(ok->IsHovered());
    EXPECT_EQ(ok->GetState(), engLayoutButton::STATE_HOVER);
    Mouse(MOUSE_MOVE, 200, 130);  // below the 48-pixel picture
    EXPECT_FALSE(ok->IsHovered());
    EXPECT_EQ(ok->GetState(), engLayoutButton::STATE_NORMAL);
}

TEST_F(ButtonTest, PressAndReleaseInsidePostClickThenUnclick) {
    Build(ButtonXml(""));
    Mouse(MOUSE_MOVE, 200, 100);
    EXPECT_TRUE(Mouse(MOUSE_PRESS_1, 200, 100));  // the press belongs to this layout

    ASSERT_EQ(layout.RequestCount(), 1);
    const LayoutRequest press = layout.GetRequest(0);
    // IsNamed accepts 'OK' for the button named 'ok'.
    EXPECT_TRUE(LayoutRequest::IsNamed(press, "OK"));
    EXPECT_TRUE(LayoutRequest::IsClick(press));

    Mouse(MOUSE_RELEASE_1, 200, 100);
    EXPECT_EQ(Events(), (std::vector<std::string>{"ok/click", "ok/unclick"}));
    // The pointer is still over the button after the release, so the state goes back to hover, not
    // normal.
    EXPECT_EQ(Find<engLayoutButton>("ok")->GetState(), engLayoutButton::STATE_HOVER);
}

TEST_F(ButtonTest, LeavingWhilePressedUnclicksAndTheReleaseOutsidePostsNothing) {
    Build(ButtonXml(""));
    Mouse(MOUSE_MOVE, 200, 100);
    Mouse(MOUSE_PRESS_1, 200, 100);
    Mouse(MOUSE_PRESS_1, 200, 100);  // already pressed: nothing more
    EXPECT_EQ(Events(), (std::vector<std::string>{"ok/click"}));

    // Dragging out while pressed posts unclick at once; the release then happens outside and posts
    // nothing.
    Mouse(MOUSE_DRAG, 400, 400);
    EXPECT_EQ(Events(), (std::vector<std::string>{"ok/unclick"}));
    Mouse(MOUSE_RELEASE_1, 400, 400);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Find<engLayoutButton>("ok")->GetState(), engLayoutButton::STATE_NORMAL);
}

TEST_F(ButtonTest, OtherButtonsAndDisabledButtonsPostNothing) {
    Build(ButtonXml("enabled='0'"));
    engLayoutButton* ok = Find<engLayoutButton>("ok");
    Mouse(MOUSE_MOVE, 200, 100);
    Mouse(MOUSE_PRESS_1, 200, 100);
    Mouse(MOUSE_RELEASE_1, 200, 100);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(ok->GetState(), engLayoutButton::STATE_NORMAL);

    ok->SetEnabled(true);  // picks the pointer up where it is
    EXPECT_TRUE(ok->IsHovered());
    // Only the first mouse button presses; the second posts nothing, even on an enabled, hovered
    // button.
    Mouse(MOUSE_PRESS_2, 200, 100);
    Mouse(MOUSE_RELEASE_2, 200, 100);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ButtonTest, PixelMaskHitsOnlyOpaquePixelsAtThePointGiven) {
    Build(ButtonXml("pixelMask='1'"));
    engLayoutButton* ok = Find<engLayoutButton>("ok");
    // Box corners are (120, 76) to (280, 124); the picture's corner is transparent.
    const int corner[2] = {121, 77};
    const int inside[2] = {200, 100};
    EXPECT_FALSE(ok->OnHitTest(corner));
    EXPECT_TRUE(ok->OnHitTest(inside));

    // The real pointer sits far away: a synthetic event still hits where it says.
    laytest::ParkPointer();
    const int none[2] = {-1, -1};
    layout.Mouse(MOUSE_MOVE, inside);
    EXPECT_TRUE(ok->IsHovered());
    layout.Mouse(MOUSE_MOVE, corner);
    EXPECT_FALSE(ok->IsHovered());
    // A press on the transparent corner hits nothing, so no click is posted.
    layout.Mouse(MOUSE_PRESS_1, corner);
    EXPECT_TRUE(Events().empty());
    layout.Mouse(MOUSE_MOVE, none);
}

TEST_F(ButtonTest, CheckboxTogglesAndPostsItsValueButNeverClicks) {
    Build(kCheckbox);
    engLayoutCheckbox* box = Find<engLayoutCheckbox>("sound");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsCheckable());
    // The checkbox takes its width of 32 from its box picture.
    EXPECT_EQ(box->GetSize().x, 32.0f);

    Mouse(MOUSE_MOVE, 100, 300);
    // The checkbox toggles on the press, not the release. The first press checks it and shows it
    // pressed; the second unchecks it and leaves it hovered.
    Mouse(MOUSE_PRESS_1, 100, 300);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(box->GetState(), engLayoutButton::STATE_PRESSED);
    Mouse(MOUSE_RELEASE_1, 100, 300);
    Mouse(MOUSE_PRESS_1, 100, 300);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(box->GetState(), engLayoutButton::STATE_HOVER);
    // Moving away returns it to normal. Only the two values were posted, with no click or unclick.
    Mouse(MOUSE_MOVE, 500, 500);
    EXPECT_EQ(box->GetState(), engLayoutButton::STATE_NORMAL);
    EXPECT_EQ(Events(), (std::vector<std::string>{"sound/true", "sound/false"}));
}

TEST_F(ButtonTest, CheckboxAnswersATypeNineRequestThatDoesNotFitWithItsValue) {
    Build(kCheckbox);
    engLayoutCheckbox* box = Find<engLayoutCheckbox>("sound");

    // A value that converts sets the state quietly.
    box->ApplyRequest(REQUEST_VALUE, engVariant(true));
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(box->GetState(), engLayoutButton::STATE_PRESSED);
    EXPECT_TRUE(Events().empty());

    // No value at all (or a pointer) does not fit: the box tells its state.
    box->ApplyRequest(REQUEST_VALUE, engVariant());
    int dummy = 0;
    box->ApplyRequest(REQUEST_VALUE, engVariant(static_cast<void*>(&dummy)));
    // PopRequest takes the answers straight off the layout, so their sender and value can be
    // checked.
    std::vector<LayoutRequest> answers;
    while (layout.RequestCount() > 0) answers.push_back(layout.PopRequest());
    ASSERT_EQ(answers.size(), 2u);
    for (const LayoutRequest& r : answers) {
        bool on = false;
        EXPECT_EQ(r.type, REQUEST_VALUE);
        EXPECT_EQ(r.sender, box);
        EXPECT_TRUE(LayoutRequest::GetBoolValue(r, on));
        EXPECT_TRUE(on);
    }

    // The text 'false' converts, so the box unchecks quietly and its state follows to normal.
    box->ApplyRequest(REQUEST_VALUE, engVariant("false"));
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(box->GetState(), engLayoutButton::STATE_NORMAL);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ButtonTest, CheckableButtonsNameTheirEventsByValueAndTellTheParent) {
    engXml xml;
    ASSERT_TRUE(xml.Parse(("<root>" + std::string(kCheckbox) + "</root>").c_str()));
    layout.SetSizeXY(1024.0f, 768.0f);
    // The cast calls engLayoutObject's Load with the parsed root element, and the qualified call
    // below likewise runs engLayoutObject's Init.
    static_cast<engLayoutObject&>(layout).Load(xml.GetRoot());
    layout.engLayoutObject::Init();
    // At start-up a checkable button reports its state; the checked one tells its parent too.
    const std::vector<std::string> init = Events();
    EXPECT_NE(std::find(init.begin(), init.end(), "sound/false"), init.end());
    EXPECT_NE(std::find(init.begin(), init.end(), "fast/true"), init.end());
    // After the update the checked radio shows pressed.
    layout.Update(0.0f);

    engLayoutButton* radio = Find<engLayoutButton>("radio");
    EXPECT_EQ(radio->GetState(), engLayoutButton::STATE_PRESSED);
    // Unchecking from code posts under the value 'fast', not the name 'radio'.
    radio->SetChecked(false);
    EXPECT_EQ(Events(), (std::vector<std::string>{"fast/false"}));

    // Type 10 checks the button whose value is the request's name, case counting.
    LayoutRequest r;
    r.type = REQUEST_WIDGET;
    r.name.Set("FAST");
    // A REQUEST_WIDGET named 'FAST' does not match the value 'fast'; one named 'fast' checks the
    // button and posts fast/true.
    radio->OnRequest(r);
    EXPECT_FALSE(radio->IsChecked());
    r.name.Set("fast");
    radio->OnRequest(r);
    EXPECT_TRUE(radio->IsChecked());
    EXPECT_EQ(Events(), (std::vector<std::string>{"fast/true"}));

    // A plain button ignores widget requests.
    engLayoutButton plain;
    // A default, non-checkable button stays unchecked under the same matching request.
    plain.OnRequest(r);
    EXPECT_FALSE(plain.IsChecked());
}

TEST_F(ButtonTest, ToggleTellsTheParentButARequestDoesNot) {
    std::vector<std::string> log;
    // The Recorder keeps in childEvents what its children tell it.
    laytest::Recorder* parent = laytest::MakeObject("group", 512, 384, 1024, 768, &log);
    layout.AddChild(parent);
    engLayoutButton* toggle = new engLayoutButton();
    toggle->SetCheckable(true);
    toggle->SetValue("slow");
    parent->AddChild(toggle);
    // Checking from code tells the parent the value 'slow' and posts slow/true; a REQUEST_VALUE
    // that unchecks does neither.
    toggle->SetChecked(true);
    EXPECT_EQ(parent->childEvents, (std::vector<std::string>{"slow"}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"slow/true"}));
    toggle->ApplyRequest(REQUEST_VALUE, engVariant(false));
    EXPECT_EQ(parent->childEvents.size(), 1u);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ButtonTest, DisabledButtonDrawsItsDisabledPictureWhenItHasOne) {
    // Both buttons are disabled: the first has a picture in slot 3, the second only its normal
    // picture.
    Build(ButtonXml("enabled='0' image3='gfx/UI/common/btn_off'") +
          "<obj class='button' var='bare' center='600|100' enabled='0' image0='gfx/UI/common/btn'/>");
    const engine::test::Frame f = engine::test::RenderOnce([&] { layout.Draw(); });
    // The pixels sampled are 10 below each centre, inside the 48-high face.
    const EngineColor off = f.At(200, 110), bare = f.At(600, 110);
    EXPECT_LT(std::abs(int(off.r) - int(off.b)), 40) << "grey face";
    EXPECT_GT(int(bare.b) - int(bare.r), 60) << "blue face";
}

TEST_F(ButtonTest, AttributesReadBackAsWritten) {
    // effect='glow' creates an emitter, and effbefore is saved as 1 even though it was not given.
    Build(ButtonXml("checkable='1' checked='1' value='v1' pixelMask='1' sound1='sounds/ui_click' effect='glow'"));
    engLayoutButton* ok = Find<engLayoutButton>("ok");
    engXml xml;
    engXmlElement e = xml.SetRoot("obj");
    ok->Save(e);
    int n = 0;
    std::string s;
    EXPECT_TRUE(e.GetInt("checkable", n) && n == 1);
    EXPECT_TRUE(e.GetInt("checked", n) && n == 1);
    EXPECT_TRUE(e.GetInt("pixelMask", n) && n == 1);
    EXPECT_TRUE(e.GetString("value", s) && s == "v1");
    EXPECT_TRUE(e.GetString("image3", s) && s.empty());  // every slot, even empty
    EXPECT_TRUE(e.GetString("sound1", s) && s == "sounds/ui_click");
    EXPECT_TRUE(e.GetString("effect", s) && s == "glow");
    EXPECT_TRUE(e.GetInt("effbefore", n) && n == 1);
    EXPECT_NE(ok->GetEmitter(), nullptr);

    engXml plainXml;
    engXmlElement p = plainXml.SetRoot("obj");
    engLayoutButton plain;
    // A default button writes none of the checkable, value or effect attributes.
    plain.Save(p);
    EXPECT_EQ(p.GetAttributeText("checkable"), nullptr);
    EXPECT_EQ(p.GetAttributeText("value"), nullptr);
    EXPECT_EQ(p.GetAttributeText("effect"), nullptr);
}

// The sample layout of every basic widget: a click on its button reaches the game as events.
TEST_F(ButtonTest, SampleLayoutButtonClicks) {
    engLayout sample;
    // The sample is loaded, acquired and updated before it takes input, and its start-up posts are
    // cleared first.
    ASSERT_TRUE(sample.Load("sample_widgets"));
    sample.Acquire();
    sample.Update(0.0f);
    while (sample.RequestCount() > 0) sample.PopRequest();

    engLayoutButton* ok = dynamic_cast<engLayoutButton*>(sample.FindObject("ok"));
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(ok->IsAcquired());
    // The click lands at the centre of the button's oriented box, wherever the sample places it.
    const engPointF c = ok->GetOBB().GetCenter();
    const int at[2] = {int(c.x), int(c.y)};
    sample.Mouse(MOUSE_MOVE, at);
    sample.Mouse(MOUSE_PRESS_1, at);
    sample.Mouse(MOUSE_RELEASE_1, at);
    std::vector<std::string> events = laytest::DrainEvents(sample);
    EXPECT_EQ(events, (std::vector<std::string>{"ok/click", "ok/unclick"}));

    // Its disabled neighbour stays silent.
    engLayoutObject* off = sample.FindObject("off");
    ASSERT_NE(off, nullptr);
    const engPointF o = off->GetOBB().GetCenter();
    const int there[2] = {int(o.x), int(o.y)};
    sample.Mouse(MOUSE_MOVE, there);
    sample.Mouse(MOUSE_PRESS_1, there);
    sample.Mouse(MOUSE_RELEASE_1, there);
    EXPECT_TRUE(laytest::DrainEvents(sample).empty());
    sample.Release();
}

}  // namespace
