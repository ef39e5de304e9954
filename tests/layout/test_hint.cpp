// Hints: a panel in the screen's own layout (engLayoutHint) and a listener
// with a hint layout of its own (engLayoutHintListener).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>


#include "app/Log.h"
#include "app/Xml.h"
#include "engine/Text.h"
#include "layout/Hint.h"
#include "layout/TextWidget.h"
#include "WidgetLayoutFixture.h"
#include "support/LayoutShot.h"

namespace {

struct LogLines : engLogListener {
    std::vector<std::pair<std::wstring, int>> lines;
    LogLines() { engLog::Instance()->AddListener(this); }
    ~LogLines() override { engLog::Instance()->RemoveListener(this); }
    void OnLogRecord(const std::wstring& text, int type) override { lines.emplace_back(text, type); }
};

// Two objects with hints ("buy" at 300|300 and "sell" at 600|300, each
// 100 x 40) and, unless left out, a panel "shopHint" 200 x 60 whose target
// sits 40 pixels below its centre.
class HintTest : public widtest::WidgetLayoutTest {
protected:
    bool MakeScreen(bool withPanel = true) {
        const std::string panel =
            withPanel ? "<obj class='object' name='shopHint' var='shopHint' center='0|0' size='200|60'>"
                        "<obj class='text' var='shopHintText' size='180|40' string='0' font='system'/>"
                        "<obj class='target' var='shopHintTarget' center='0|40'/></obj>"
                      : "";
        if (!Build("hint_screen", "<obj class='object' var='base' center='0|0' size='1024|768'>"
                                  "<obj class='object' var='buy' center='300|300' size='100|40'/>"
                                  "<obj class='object' var='sell' center='600|300' size='100|40'/>"
                                  "<obj class='object' var='plain' center='450|500' size='100|40'/></obj>" +
                                      panel))
            return false;
        layout.FindObject("buy")->SetHint(L"Buy for $%1");
        layout.FindObject("sell")->SetHint(L"Sell");
        return true;
    }
    void Rest(engLayoutHint& hint, float seconds) { hint.Update(seconds); }
    std::wstring PanelText() {
        auto* text = dynamic_cast<engLayoutText*>(layout.FindObject("shopHintText"));
        return text ? text->GetParameter(1) : L"";
    }
};

TEST_F(HintTest, ShowsAfterThePointerRestsAndHidesWhenItLeaves) {
    ASSERT_TRUE(MakeScreen());
    engLayoutHint hint(&layout, "shop", 1.0f);
    hint.CollectHints();
    engLayoutObject* panel = hint.GetPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsVisible()) << "hidden from the start";
    EXPECT_TRUE(hint.HasEntry(layout.FindObject("buy")));
    EXPECT_FALSE(hint.HasEntry(layout.FindObject("plain")));

    hint.Mouse(512, 300, 300);
    Rest(hint, 0.5f);
    Rest(hint, 0.375f);
    EXPECT_FALSE(hint.IsShown()) << "0.875 s is not enough";
    Rest(hint, 0.125f);
    ASSERT_TRUE(hint.IsShown());
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_EQ(PanelText(), L"Buy for $%1");
    // The target point (40 below the panel's centre) would touch the object's
    // centre with the panel's lower edge over the object: the panel stands
    // just above it instead, so the object stays in view.
    EXPECT_EQ(panel->GetCenter().x, 300);
    EXPECT_EQ(panel->GetCenter().y, 246);

    // Moving within the object keeps it; moving to another hides it and starts again.
    hint.Mouse(512, 310, 305);
    EXPECT_TRUE(hint.IsShown());
    hint.Mouse(512, 600, 300);
    EXPECT_FALSE(hint.IsShown());
    EXPECT_FALSE(panel->IsVisible());
    Rest(hint, 0.875f);
    EXPECT_FALSE(hint.IsShown());
    Rest(hint, 0.125f);
    EXPECT_TRUE(hint.IsShown());
    EXPECT_EQ(PanelText(), L"Sell");

    // Off every object: hidden, and nothing comes back.
    hint.Mouse(512, 450, 500);
    EXPECT_FALSE(hint.IsShown());
    Rest(hint, 5.0f);
    EXPECT_FALSE(hint.IsShown());
}

TEST_F(HintTest, AClickHidesTheHintUntilThePointerLeavesAndHiddenObjectsShowNothing) {
    ASSERT_TRUE(MakeScreen());
    engLayoutHint hint(&layout, "shop", 1.0f);
    hint.CollectHints();
    hint.Mouse(512, 300, 300);
    Rest(hint, 1.1f);
    ASSERT_TRUE(hint.IsShown());
    // The click opens something: the hint must not cover it, however long the pointer rests.
    hint.Mouse(8, 300, 300);
    EXPECT_FALSE(hint.IsShown());
    hint.Mouse(1, 300, 300);
    Rest(hint, 3.0f);
    EXPECT_FALSE(hint.IsShown());
    // Left and entered again, the object has its hint back.
    hint.Mouse(512, 450, 500);
    hint.Mouse(512, 300, 300);
    Rest(hint, 1.1f);
    EXPECT_TRUE(hint.IsShown());

    hint.Mouse(512, 600, 300);
    layout.FindObject("base")->SetVisible(false);  // the whole screen goes
    Rest(hint, 2.0f);
    EXPECT_FALSE(hint.IsShown());
    EXPECT_EQ(hint.GetHovered(), nullptr);
}

TEST_F(HintTest, ObjectDeletedUnderThePointerIsForgotten) {
    ASSERT_TRUE(MakeScreen());
    engLayoutHint hint(&layout, "shop", 1.0f);
    hint.CollectHints();
    hint.Mouse(512, 300, 300);
    Rest(hint, 0.5f);
    engLayoutObject* buy = layout.FindObject("buy");
    delete buy->GetParent()->RemoveChild(buy, false);  // a screen rebuilding its list
    Rest(hint, 1.0f);
    EXPECT_FALSE(hint.IsShown());
    EXPECT_EQ(hint.GetHovered(), nullptr);
}

TEST_F(HintTest, ParametersAndCustomTextsFillTheHint) {
    ASSERT_TRUE(MakeScreen());
    engLayoutHint hint(&layout, "shop", 1.0f);
    hint.CollectHints();
    engLayoutObject* buy = layout.FindObject("buy");
    hint.SetHintParamByVar("buy", 1, L"200");
    EXPECT_EQ(hint.TextFor(buy), L"Buy for $200");
    hint.SetHintParam(buy, 1, L"");
    EXPECT_EQ(hint.TextFor(buy), L"Buy for $%1");

    hint.SetHintByVar("plain", L"%1 and %2");
    hint.SetHintParam(layout.FindObject("plain"), 2, L"two");
    hint.SetHintParam(layout.FindObject("plain"), 1, L"one");
    EXPECT_EQ(hint.TextFor(layout.FindObject("plain")), L"one and two");

    // A value set for the hovered object shows it at once.
    hint.Mouse(512, 300, 300);
    hint.SetHintParam(buy, 1, L"350");
    EXPECT_TRUE(hint.IsShown());
    EXPECT_EQ(PanelText(), L"Buy for $350");
    hint.SetHint(buy, L"Sold out");
    EXPECT_EQ(PanelText(), L"Sold out");
    hint.SetHint(buy, L"");
    EXPECT_FALSE(hint.HasEntry(buy));
}

TEST_F(HintTest, PanelStaysOnScreenSideways) {
    ASSERT_TRUE(MakeScreen());
    engLayoutHint hint(&layout, "shop", 0.0f);
    hint.CollectHints();
    const float left[2] = {20, 300};
    hint.Show(left, L"left");
    EXPECT_EQ(hint.GetPanel()->GetCenter().x, 100);
    const float right[2] = {1010, 300};
    hint.Show(right, L"right");
    EXPECT_EQ(hint.GetPanel()->GetCenter().x, 924);
}

TEST_F(HintTest, PanelStaysOnScreenUpAndDown) {
    ASSERT_TRUE(MakeScreen());
    engLayoutHint hint(&layout, "shop", 0.0f);
    hint.CollectHints();
    // The panel (60 high) sits above the point, its target 40 below its centre.
    struct Case {
        float y, centre;
    } cases[] = {
        {300, 260},  // room above
        {50, 90},    // no room above: below the point instead
        {10, 50},    // and held on the screen
        {760, 720},  // room above near the bottom
    };
    for (const Case& c : cases) {
        const float at[2] = {500, c.y};
        hint.Show(at, L"up");
        EXPECT_EQ(hint.GetPanel()->GetCenter().y, c.centre) << c.y;
    }
}

TEST_F(HintTest, DisabledHintHidesAndStaysHidden) {
    ASSERT_TRUE(MakeScreen());
    engLayoutHint hint(&layout, "shop", 0.5f);
    hint.CollectHints();
    hint.Mouse(512, 300, 300);
    Rest(hint, 0.6f);
    ASSERT_TRUE(hint.IsShown());
    hint.SetDisabled(true);
    EXPECT_FALSE(hint.IsShown());
    hint.Mouse(512, 600, 300);
    Rest(hint, 1.0f);
    EXPECT_FALSE(hint.IsShown());
    hint.SetDisabled(false);
    hint.Mouse(512, 300, 300);
    Rest(hint, 0.6f);
    EXPECT_TRUE(hint.IsShown());
}

TEST_F(HintTest, MissingPanelIsLoggedAndNeverShows) {
    ASSERT_TRUE(MakeScreen(false));
    LogLines log;
    engLayoutHint hint(&layout, "shop", 0.0f);
    engLayoutHint broken(nullptr, "shop", 0.0f);
    hint.CollectHints();
    hint.Mouse(8, 300, 300);
    Rest(hint, 1.0f);
    EXPECT_FALSE(hint.IsShown());
    const std::pair<std::wstring, int> expected[] = {
        {L"engLayoutHint::engLayoutHint() Can't find 'shopHint' object in layout '" +
             engine::Utf8ToWide(LayoutName("hint_screen")) + L"'",
         LOG_WARNING},
        {L"engLayoutHint::engLayoutHint() Bad layout pointer", LOG_ERROR},
    };
    for (const auto& e : expected)
        EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), e), log.lines.end()) << std::string(e.first.begin(), e.first.end());
}

// ---------------------------------------------------------------------------
// Listener with its own hint layout: a bubble 120 x 50 whose text (var
// "Text", 100 x 20 at load) reports its size, and a target at its lower left.

class HintListenerTest : public HintTest {
protected:
    engLayoutHintListener* Attach(const char* show = "HintAnim", const char* hide = "HintHide") {
        WriteLayout(LayoutName("bubble"),
                           "<root size='1024|768'><obj class='object' name='bubble' center='0|0' size='120|50'>"
                           "<obj class='image' name='base' size='120|50' image0='gfx/UI/common/hint_bubble' resize='1'/>"
                           "<obj class='text' name='text' var='Text' size='100|20' string='0' font='system' expand='0'/>"
                           "<obj class='target' name='target' center='-40|35'/></obj></root>");
        auto* listener = new engLayoutHintListener(LayoutName("bubble").c_str(), show, hide);
        layout.SetListener(listener);
        return listener;
    }
    void Frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i) layout.Update(dt);
    }
};

TEST_F(HintListenerTest, ShowsWithItsAnimationAfterTheDelayAndHidesWhenLeft) {
    ASSERT_TRUE(MakeScreen(false));
    engLayoutHintListener* listener = Attach();
    ASSERT_NE(listener->GetHintLayout().GetRoot(), nullptr);
    Mouse(512, 300, 300);
    ASSERT_EQ(listener->GetHoveredStack().size(), 1u);
    Frames(8);  // the first frame after a pointer event does not count
    EXPECT_FALSE(listener->IsShown());
    Frames(1);
    ASSERT_TRUE(listener->IsShown());
    EXPECT_EQ(listener->GetShownObject(), layout.FindObject("buy"));
    EXPECT_TRUE(listener->GetHintLayout().IsAnimating()) << "HintAnim plays";

    // The bubble follows its text's size, and its target touches the object.
    engLayoutObject* root = listener->GetHintLayout().GetRoot();
    auto* text = dynamic_cast<engLayoutText*>(listener->GetHintLayout().FindObject("Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetParameter(1), L"Buy for $%1");
    const engPointF textSize = text->GetTextSize();
    EXPECT_GT(textSize.x, 0);
    EXPECT_FLOAT_EQ(root->GetSize().x, 120 + textSize.x - 100);
    EXPECT_FLOAT_EQ(root->GetSize().y, 50 + textSize.y - 20);
    Frames(5);  // the animation ends
    const engPointF target = listener->GetHintLayout().FindChild("target")->GetCenter();
    EXPECT_FLOAT_EQ(root->GetCenter().x + target.x, 300);
    EXPECT_FLOAT_EQ(root->GetCenter().y + target.y, 300);

    // Leaving the object hides it with the hide animation.
    Mouse(512, 450, 650);
    EXPECT_FALSE(listener->IsShown());
    EXPECT_TRUE(listener->GetHoveredStack().empty());
    EXPECT_TRUE(listener->GetHintLayout().IsAnimating()) << "HintHide plays reversed";
    Frames(5);
    EXPECT_FALSE(listener->GetHintLayout().IsAnimating());
}

TEST_F(HintListenerTest, AnyPointerEventHidesAndTheHintComesBackWhenThePointerRests) {
    ASSERT_TRUE(MakeScreen(false));
    engLayoutHintListener* listener = Attach();
    listener->SetDelay(0.5f);
    Mouse(512, 300, 300);
    Frames(7);
    ASSERT_TRUE(listener->IsShown());
    Mouse(512, 305, 302);
    EXPECT_FALSE(listener->IsShown());
    Frames(3);
    EXPECT_FALSE(listener->IsShown()) << "waiting for the hide animation and the delay";
    Frames(10);
    EXPECT_TRUE(listener->IsShown());

    // Hide mode 1: the hint stays while the pointer moves over its object.
    listener->SetHideMode(1);
    Frames(20);
    ASSERT_TRUE(listener->IsShown());
    Mouse(512, 310, 305);
    EXPECT_TRUE(listener->IsShown());
}

TEST_F(HintListenerTest, PanelStaysOnScreenInBothDirectionsAndFollowsThePointer) {
    // In the top right corner the bubble, which opens up and to the right, is held back.
    ASSERT_TRUE(Build("hint_corner", "<obj class='object' var='corner' center='1019|5' size='10|10'/>"));
    layout.FindObject("corner")->SetHint(L"Corner");
    engLayoutHintListener* listener = Attach(nullptr, nullptr);
    EXPECT_TRUE(listener->GetShowAnimation().empty());
    listener->SetDelay(0.0f);
    Mouse(512, 1019, 5);
    Frames(2);
    ASSERT_TRUE(listener->IsShown());
    engLayoutObject* root = listener->GetHintLayout().GetRoot();
    EXPECT_FLOAT_EQ(root->GetCenter().x, 1024 - root->GetSize().x / 2);
    EXPECT_FLOAT_EQ(root->GetCenter().y, root->GetSize().y / 2);

    listener->SetHideMode(1);
    listener->SetFollowMode(1);
    Frames(2);
    ASSERT_TRUE(listener->IsShown());
    Mouse(512, 1016, 8);
    EXPECT_TRUE(listener->IsShown());
    EXPECT_FLOAT_EQ(root->GetCenter().y, root->GetSize().y / 2);
}

TEST_F(HintListenerTest, ObjectDeletedUnderThePointerIsForgotten) {
    ASSERT_TRUE(MakeScreen(false));
    engLayoutHintListener* listener = Attach();
    listener->SetHideMode(1);
    Mouse(512, 300, 300);
    Frames(10);
    ASSERT_TRUE(listener->IsShown());
    engLayoutObject* buy = layout.FindObject("buy");
    delete buy->GetParent()->RemoveChild(buy, false);
    Frames(10);
    EXPECT_FALSE(listener->IsShown());
    EXPECT_TRUE(listener->GetHoveredStack().empty());

    // Deleted while still counting down, before any hint showed.
    Mouse(512, 600, 300);
    Frames(2);
    ASSERT_EQ(listener->GetHoveredStack().size(), 1u);
    engLayoutObject* sell = layout.FindObject("sell");
    delete sell->GetParent()->RemoveChild(sell, false);
    Frames(10);
    EXPECT_FALSE(listener->IsShown());
    EXPECT_TRUE(listener->GetHoveredStack().empty());
}

TEST_F(HintListenerTest, ParametersFillTheShownText) {
    ASSERT_TRUE(MakeScreen(false));
    engLayoutHintListener* listener = Attach();
    listener->SetDelay(0.0f);
    listener->SetHintParamByVar("buy", engVariant(1200), 1);
    Mouse(512, 300, 300);
    Frames(2);
    ASSERT_TRUE(listener->IsShown());
    auto* text = dynamic_cast<engLayoutText*>(listener->GetHintLayout().FindObject("Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetParameter(1), L"Buy for $1200");
    listener->SetHintParam(layout.FindObject("buy"), engVariant("90"), 1);
    EXPECT_EQ(text->GetParameter(1), L"Buy for $90") << "the shown hint follows";
}

// Two pictures share a var, as a dialog's picture and its "i" mark do.
TEST_F(HintListenerTest, TextByVarGoesToEveryObjectOfTheVarAndTheShownHintFollows) {
    ASSERT_TRUE(Build("hint_twins", "<obj class='object' var='info' center='300|300' size='100|40'/>"
                                    "<obj class='object' var='info' center='600|300' size='100|40'/>"));
    engLayoutHintListener* listener = Attach(nullptr, nullptr);
    listener->SetDelay(0.0f);
    std::vector<engLayoutObject*> twins;
    layout.FindAllByVar("info", twins);
    ASSERT_EQ(twins.size(), 2u);
    auto hints = [&] { return std::vector<std::wstring>{twins[0]->GetHint(), twins[1]->GetHint()}; };

    listener->SetHintByVar("info", L"Old harbour", 0);
    EXPECT_EQ(hints(), (std::vector<std::wstring>{L"Old harbour", L""})) << "the first one only";
    listener->SetHintByVar("info", L"Fish market", 1);
    EXPECT_EQ(hints(), (std::vector<std::wstring>{L"Fish market", L"Fish market"}));
    listener->SetHintByVar("nothing", L"Lost", 1);
    EXPECT_EQ(hints(), (std::vector<std::wstring>{L"Fish market", L"Fish market"})) << "no such var";

    Mouse(512, 600, 300);
    Frames(2);
    ASSERT_TRUE(listener->IsShown());
    EXPECT_EQ(listener->GetShownObject(), twins[1]);
    auto* text = dynamic_cast<engLayoutText*>(listener->GetHintLayout().FindObject("Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetParameter(1), L"Fish market");
    listener->SetHintByVar("info", L"Closed on Sundays", 1);
    EXPECT_EQ(text->GetParameter(1), L"Closed on Sundays") << "the shown hint follows";
    listener->SetHintByVar("info", L"", 1);
    EXPECT_FALSE(listener->IsShown()) << "no text, no hint";
}

}  // namespace

// ---------------------------------------------------------------------------
// The sample layout driven as a screen would: bars filled by requests, the
// slider dragged, a hint shown over it.

namespace {

class SampleWidgetsTest : public widtest::WidgetLayoutTest {
protected:
    void SetUp() override {
        WidgetLayoutTest::SetUp();
        ASSERT_TRUE(layout.Load("sample_widgets2"));
        layout.Acquire();
    }
};

TEST_F(SampleWidgetsTest, SliderDragAndHintOnTheSampleLayout) {
    engLayoutHint hint(&layout, "sample", 0.5f);
    hint.CollectHints();
    ASSERT_NE(hint.GetPanel(), nullptr);
    ASSERT_NE(hint.GetTargetObject(), nullptr);
    layout.ThrowRequest(REQUEST_VALUE, "progress", engVariant(0.45f));
    layout.ThrowRequest(REQUEST_WIDGET, "progress", engVariant(0.7f));
    Events();

    // The slider spans x 382..582 on screen (track 200 wide at 482); drag its thumb to the far end.
    auto* volume = Find<engLayoutSlider>("volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_FLOAT_EQ(volume->GetValue(), 0.6f);
    Mouse(512, 500, 284);
    hint.Mouse(512, 500, 284);
    Mouse(8, 500, 284);
    Mouse(512, 560, 284);
    Mouse(512, 575, 284);
    Mouse(1, 575, 284);
    EXPECT_FLOAT_EQ(volume->GetValue(), 1.0f);
    std::vector<std::string> seen;
    for (const widtest::Event& e : Events())
        if (e.name == "volume" && e.type == REQUEST_EVENT) seen.push_back(e.text);
    EXPECT_EQ(seen, (std::vector<std::string>{"Click", "Unclick"}));

    // Resting on the slider shows its hint above it.
    hint.Update(0.5f);
    ASSERT_TRUE(hint.IsShown());
    EXPECT_EQ(hint.GetHovered(), volume);
    auto* text = dynamic_cast<engLayoutText*>(hint.GetTextObject());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetParameter(1), L"Drag the thumb to set the volume");
    EXPECT_FLOAT_EQ(hint.GetPanel()->GetCenter().x, 482);
    EXPECT_FLOAT_EQ(hint.GetPanel()->GetCenter().y, 284 - 44);

    layout.Update(0.0f);
    const engine::test::Frame frame = Render([&] { layout.Draw(); });
    frame.SavePng(UserDir() + "sample_widgets2.png");
    // Bar (x 342..802, y 212..236, its lower part under the hint): green up to 0.45, amber up to 0.7, dark beyond.
    const EngineColor green = frame.At(342 + 100, 215), amber = frame.At(342 + 280, 215), groove = frame.At(342 + 400, 215);
    EXPECT_GT(green.g, green.r + 40);
    EXPECT_GT(amber.r, amber.b + 80);
    EXPECT_LT(groove.g, 60);
    // The hint bubble is pale.
    const EngineColor bubble = frame.At(482, 222);
    EXPECT_GT(bubble.r, 200);

    // Leaving the slider hides the hint.
    hint.Mouse(512, 900, 700);
    EXPECT_FALSE(hint.IsShown());
    EXPECT_FALSE(hint.GetPanel()->IsVisible());
}

}  // namespace

namespace {

TEST(SampleWidgetsShot, LayoutShotDrawsTheSliderAndTheGroup) {
    if (support::LayoutShotTool().empty()) GTEST_SKIP() << "layout-shot is not built";
    const std::string out = support::ShotOutput("sample_widgets2_shot.png");
    ASSERT_EQ(support::RunLayoutShot("Layouts/sample_widgets2.xml", out), 0);
    support::Picture shot;
    ASSERT_TRUE(support::LoadPng(out, shot));
    auto pixel = [&](int x, int y) { return shot.Rgb(x, y); };
    // The slider's thumb sits at 0.6 of its travel (x 392..572): gold at 500, groove beside it.
    const std::vector<int> thumb = pixel(500, 284), track = pixel(440, 284);
    EXPECT_GT(thumb[0], 200);
    EXPECT_GT(thumb[0], thumb[2] + 60);
    EXPECT_LT(track[0], 60);
    // The radio group's three buttons on their grid: blue at x 382, 552, 722.
    for (int x : {382, 552, 722}) {
        const std::vector<int> b = pixel(x, 362);
        EXPECT_GT(b[2], b[0] + 40) << x;
    }
    std::filesystem::remove(out);
}

}  // namespace

namespace {

// Relative luminance of an sRGB colour, and the contrast of two of them (1 to 21).
double Luminance(double r, double g, double b) {
    auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double Contrast(const double a[3], const double b[3]) {
    const double la = Luminance(a[0], a[1], a[2]), lb = Luminance(b[0], b[1], b[2]);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mean colour of a picture's solid pixels.
bool MeanColour(const std::string& picture, double out[3]) {
    support::Picture p;
    if (!support::LoadPng(picture, p)) return false;
    double sum[3] = {0, 0, 0};
    long n = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const unsigned char* px = &p.rgba[(static_cast<size_t>(y) * p.w + x) * 4];
            if (px[3] < 200) continue;
            for (int k = 0; k < 3; ++k) sum[k] += px[k];
            ++n;
        }
    if (n == 0) return false;
    for (int k = 0; k < 3; ++k) out[k] = sum[k] / double(n);
    return true;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

void Texts(const TiXmlElement* e, std::vector<const TiXmlElement*>& out) {
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (const char* cls = c->Attribute("class"); cls && std::string(cls) == "text") out.push_back(c);
        Texts(c, out);
    }
}

// The picture a panel is drawn with: its own, or its first child picture's.
std::string Backdrop(const TiXmlElement* panel) {
    if (const char* image = panel->Attribute("image0")) return image;
    for (const TiXmlElement* c = panel->FirstChildElement(); c; c = c->NextSiblingElement())
        if (const char* image = c->Attribute("image0")) return image;
    return "";
}

void FindPanels(const TiXmlElement* e, std::vector<const TiXmlElement*>& out) {
    for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const char* var = c->Attribute("var");
        if (var && EndsWith(var, "Hint")) out.push_back(c);
        FindPanels(c, out);
    }
}

}  // namespace

// Every kind of hint, bubble and tooltip the game shows: its text reads
// against its backdrop (a contrast of at least 4.5 to 1).
TEST(HintStyles, EveryHintTextStandsOutFromItsBackdrop) {
    const char* env = std::getenv("VELMORA_RESDIR");
    ASSERT_NE(env, nullptr);
    const std::string res = env;
    int styles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(res + "Layouts")) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".xml" || file.rfind("sample", 0) == 0) continue;
        TiXmlDocument doc;
        ASSERT_TRUE(doc.LoadFile(entry.path().string().c_str())) << file;
        const TiXmlElement* root = doc.RootElement();
        std::vector<const TiXmlElement*> panels;
        const std::string stem = entry.path().stem().string();
        if (stem.rfind("hint", 0) == 0 || EndsWith(stem, "_hint")) {
            if (root->FirstChildElement()) panels.push_back(root->FirstChildElement());
        } else {
            FindPanels(root, panels);
        }
        for (const TiXmlElement* panel : panels) {
            std::vector<const TiXmlElement*> texts;
            Texts(panel, texts);
            const std::string backdrop = Backdrop(panel);
            if (texts.empty() || backdrop.empty()) continue;
            double back[3];
            ASSERT_TRUE(MeanColour(res + backdrop + ".png", back)) << file << ": " << backdrop;
            ++styles;
            for (const TiXmlElement* text : texts) {
                double ink[3] = {255, 255, 255};
                if (const char* colour = text->Attribute("color")) {
                    ASSERT_EQ(std::sscanf(colour, "%lf|%lf|%lf", &ink[0], &ink[1], &ink[2]), 3) << colour;
                }
                EXPECT_GE(Contrast(ink, back), 4.5)
                    << file << ": " << (text->Attribute("name") ? text->Attribute("name") : "?") << " on " << backdrop;
            }
        }
    }
    EXPECT_GE(styles, 10);
}
