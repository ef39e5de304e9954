/*
 * Tests the text object laid out from markup: placeholders filled by requests, styled runs and
 * line breaks, word wrap, alignment, expand, font scale, file attributes, drawing, and fitting
 * long text into its box. Text builds an object centred at (300, 300) from extra attributes and
 * finds it by its var. Lines flattens the runs into one string, adding "|" after a run that ends
 * its line and "/" after every run. W measures a string in the system font, so expected offsets
 * come from the font's own metrics rather than fixed numbers. Run x and y are offsets from the box
 * centre, so a 200-wide box starts at -100.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestUtil.h"
#include "app/Local.h"
#include "layout/TextWidget.h"

using widtest::WidgetTest;

namespace {

class TextWidgetTest : public WidgetTest {
protected:
    // A text object at (300, 300) in a box of w x h.
    engLayoutText* Text(const std::string& attributes) {
        Build("<obj class='text' var='t' center='300|300' " + attributes + "/>");
        return Find<engLayoutText>("t");
    }

    // Run texts, with "|" after a run that ends its line.
    static std::string Lines(const engLayoutText* t) {
        std::string out;
        for (const engLayoutText::Run& r : t->GetRuns()) {
            out += engStringUtil::Instance()->ToNarrow(r.text);
            if (r.endsLine) out += "|";
            out += "/";
        }
        return out;
    }

    float W(const wchar_t* s) const { return float(engFontManager::Instance()->FindFont("system")->GetTextWidth(s)); }
};

TEST_F(TextWidgetTest, PlaceholdersAreFilledByRequestsAndAskedBack) {
    engLayoutText* t = Text("size='200|30'");
    t->SetString(L"Price: %1, %2 left");
    // Each request fills the next placeholder: the value 25 goes into %1 and the widget request's
    // "three" into %2.
    t->ApplyRequest(REQUEST_VALUE, engVariant(25));
    t->ApplyRequest(REQUEST_WIDGET, engVariant(L"three"));
    EXPECT_EQ(Lines(t), "Price: 25, three left/");
    EXPECT_EQ(t->GetParameter(1), L"25");

    // No value to fill with: the object tells the value it holds.
    Events();
    // An empty value fills nothing. Instead the object answers with one request carrying the value
    // it holds, and its runs stay as they were.
    t->ApplyRequest(REQUEST_VALUE, engVariant());
    std::vector<LayoutRequest> answers;
    while (layout.RequestCount() > 0) answers.push_back(layout.PopRequest());
    ASSERT_EQ(answers.size(), 1u);
    std::string value;
    EXPECT_TRUE(LayoutRequest::GetStringValue(answers[0], value));
    EXPECT_EQ(value, "25");
    EXPECT_EQ(Lines(t), "Price: 25, three left/");
}

TEST_F(TextWidgetTest, MarkupMakesStyledRunsAndLineBreaks) {
    engLayoutText* t = Text("size='300|60'");
    struct Case {
        const wchar_t* source;
        std::string runs;
    } cases[] = {
        {L"<b>Bold</b> plain", "Bold/ plain/"},
        {L"one<br>two", "one|/two/"},
        {L"<B>x</B>y", "x/y/"},
        {L"a<nostyle>b</nostyle>c", "a/b/c/"},  // unknown tags vanish
        {L"a<b", "ab/"},                        // an unclosed "<" is dropped
        {L"<>a</>", "a//"},  // the rest after the last tag is a run, even empty
    };
    for (const Case& c : cases) {
        t->SetString(c.source);
        EXPECT_EQ(Lines(t), c.runs) << engStringUtil::Instance()->ToNarrow(c.source);
    }

    t->SetString(L"<b>Bold</b> plain");
    const auto& runs = t->GetRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].style.flags & engTextStyle::HAS_COLOR);
    // Only the bold run carries a colour, (255, 230, 120); the plain run keeps the object's own.
    EXPECT_EQ(runs[0].style.color, TBaseColor3<int>(255, 230, 120));
    EXPECT_FALSE(runs[1].style.flags & engTextStyle::HAS_COLOR);
    // Runs of one line sit side by side, with no overlap.
    EXPECT_FLOAT_EQ(runs[1].x - runs[0].x, W(L"Bold"));
}

TEST_F(TextWidgetTest, WordsWrapToTheWidth) {
    // The width is one pixel more than "aaaa bbbb", so the first two words fit on a line and
    // "cccc" moves to the next.
    const float wTwo = W(L"aaaa bbbb");
    ASSERT_LT(W(L" "), 20.0f);
    engLayoutText* t = Text("size='300|100' width='" + std::to_string(int(wTwo) + 1) + "'");
    t->SetString(L"aaaa bbbb cccc");
    EXPECT_EQ(Lines(t), "aaaa bbbb|/cccc/");

    // A single word wider than the width keeps its line.
    t->SetWidth(int(W(L"aaaa")) - 5);
    t->SetString(L"aaaabbbbcccc");
    EXPECT_EQ(Lines(t), "aaaabbbbcccc/");
    t->SetString(L"aa aaaabbbbcccc");
    EXPECT_EQ(Lines(t), "aa|/aaaabbbbcccc/");
}

TEST_F(TextWidgetTest, AlignmentPlacesEachLineWithAPlaceholderFilled) {
    // 32769 is 1 | (1 << 15): horizontal 1 and vertical 1 in the same packing that SetAlign(2 | (2
    // << 15)) uses for right and bottom.
    engLayoutText* t = Text("size='200|100' align='32769'");  // centred both ways
    t->SetString(L"Hello %1<br>Hi");
    t->ApplyRequest(REQUEST_VALUE, engVariant(L"there"));
    const auto& runs = t->GetRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, L"Hello there");
    const float w1 = W(L"Hello there"), w2 = W(L"Hi");
    const float lineH = float(t->GetFont()->GetLineHeight());
    // The text size is the widest line by the number of lines times the line height.
    EXPECT_FLOAT_EQ(t->GetTextSize().x, w1);
    EXPECT_FLOAT_EQ(t->GetTextSize().y, 2 * lineH);
    // Offsets from the centre: the block is centred, the shorter line within it.
    EXPECT_FLOAT_EQ(runs[0].x, -100.0f + (200.0f - w1) / 2.0f);
    EXPECT_FLOAT_EQ(runs[1].x, runs[0].x + (w1 - w2) / 2.0f);
    EXPECT_FLOAT_EQ(runs[0].y, -50.0f + (100.0f - 2 * lineH) / 2.0f);
    EXPECT_FLOAT_EQ(runs[1].y, runs[0].y + lineH);

    t->SetAlign(2 | (2 << 15));  // right, bottom
    // SetAlign repositions the runs at once, without an Update: right-aligned lines end at the
    // box's right edge, 100, and the last line sits its own height above the bottom, 50.
    EXPECT_FLOAT_EQ(runs[0].x, 100.0f - w1);
    EXPECT_FLOAT_EQ(runs[1].x, 100.0f - w2);
    EXPECT_FLOAT_EQ(runs[1].y, 50.0f - lineH);
    // SetAlignH changes only the horizontal part; the vertical 2 stays.
    t->SetAlignH(0);
    EXPECT_EQ(t->GetAlignV(), 2);
    EXPECT_FLOAT_EQ(runs[1].x, -100.0f);

    // The object's scale scales the offsets.
    t->SetScaleUniform(2.0f);
    layout.Update(0.0f);
    // After Update, scale 2 doubles the offset: the left edge at -100 becomes -200.
    EXPECT_FLOAT_EQ(runs[1].x, -200.0f);
}

TEST_F(TextWidgetTest, ExpandFollowsTheTextOrReportsItsSize) {
    engLayoutText* t = Text("size='200|100'");
    t->SetString(L"Some text");
    // Expand 3 sizes the box to the text, one line of "Some text" here, and leaves the
    // widget-owned flag off.
    t->SetExpand(3);
    EXPECT_FLOAT_EQ(t->GetSize().x, W(L"Some text"));
    EXPECT_FLOAT_EQ(t->GetSize().y, float(t->GetFont()->GetLineHeight()));
    EXPECT_FALSE(t->GetFlag(engLayoutObject::FLAG_WIDGET_OWNED));

    t->SetExpand(0);
    // With expand 0 the object keeps its box and sets the widget-owned flag. A string change then
    // posts exactly one widget request whose point is the new text size.
    EXPECT_EQ(t->GetSize().x, 30.0f);
    EXPECT_TRUE(t->GetFlag(engLayoutObject::FLAG_WIDGET_OWNED));
    Events();
    t->SetString(L"Longer text");
    ASSERT_EQ(layout.RequestCount(), 1);
    const LayoutRequest r = layout.PopRequest();
    engPointF size;
    EXPECT_EQ(r.type, REQUEST_WIDGET);
    ASSERT_TRUE(r.value.GetPoint(size));
    EXPECT_FLOAT_EQ(size.x, W(L"Longer text"));
}

TEST_F(TextWidgetTest, ShadowValueIsClampedAndTheHeightScalesTheFont) {
    engLayoutText* t = Text("size='200|100'");
    // The shadow value is clamped into 0..255: 300 becomes 255 and -5 becomes 0.
    t->SetEffectValue(300);
    EXPECT_EQ(t->GetEffectValue(), 255);
    t->SetEffectValue(-5);
    EXPECT_EQ(t->GetEffectValue(), 0);

    const float lineH = float(t->GetFont()->GetLineHeight());
    // A height of twice the line height doubles the font scale, so measured text widths double
    // too.
    t->SetHeight(int(lineH * 2));
    EXPECT_FLOAT_EQ(t->GetFontScale().x, 2.0f);
    t->SetString(L"ab");
    EXPECT_FLOAT_EQ(t->GetTextSize().x, 2 * W(L"ab"));
}

TEST_F(TextWidgetTest, LayoutFileAttributes) {
    // The string attribute is an index into the local string table, so the test adds a string and
    // builds the object with its index.
    const int index = engLocal::Instance()->AddString(-1, L"From the table");
    engLayoutText* t = Text("size='200|100' font='title' align='1' width='150' spacing='3' shadow='120' string='" +
                            std::to_string(index) + "'");
    EXPECT_EQ(t->GetText(), L"From the table");
    EXPECT_EQ(t->GetFontName(), "title");
    EXPECT_EQ(t->GetFont()->GetDescription(), "title");
    EXPECT_EQ(t->GetEffectType(), 1);
    EXPECT_EQ(t->GetEffectValue(), 120);
    EXPECT_EQ(t->GetSpacing(), 3);

    engXml xml;
    engXmlElement e = xml.SetRoot("obj");
    // Save writes the shadow as effectType and effectValue, and the string as its table index. It
    // writes no height and no shadow attribute.
    t->Save(e);
    int n = 0;
    std::string s;
    EXPECT_TRUE(e.GetString("font", s) && s == "title");
    EXPECT_TRUE(e.GetInt("align", n) && n == 1);
    EXPECT_TRUE(e.GetInt("width", n) && n == 150);
    EXPECT_TRUE(e.GetInt("string", n) && n == index);
    EXPECT_TRUE(e.GetInt("effectType", n) && n == 1);
    EXPECT_TRUE(e.GetInt("effectValue", n) && n == 120);
    EXPECT_EQ(e.GetAttributeText("height"), nullptr);
    EXPECT_EQ(e.GetAttributeText("shadow"), nullptr);

    // An unknown font falls back to the default one.
    t->SetFont("no such font");
    EXPECT_EQ(t->GetFont(), engFontManager::Instance()->GetDefaultFont());
}

TEST_F(TextWidgetTest, DrawsItsRunsInTheirColours) {
    // 32768 is 1 << 15, leaving horizontal 0, so the line starts at the box's left edge. The box
    // is 400 wide about x = 300, which puts that edge at 100 on screen.
    engLayoutText* t = Text("size='400|60' font='title' color='255|255|255' align='32768'");
    t->SetString(L"<red>MMMM</red>MMMM");
    const engine::test::Frame f = engine::test::RenderOnce([&] { layout.Draw(); });
    // Somewhere in each half of the line a pixel carries the run's colour.
    auto has = [&](int x0, int x1, auto pred) {
        for (int y = 280; y < 320; ++y)
            for (int x = x0; x < x1; ++x)
                if (pred(f.At(x, y))) return true;
        return false;
    };
    // Run offsets are from the centre: adding 200 gives the distance from the box's left edge, and
    // adding 100 gives the screen x where the second run starts. The rows 280..320 cross the
    // 60-tall box around y = 300.
    const int split = 100 + int(t->GetRuns()[1].x + 200.0f);
    EXPECT_TRUE(has(100, split, [](const EngineColor& c) { return c.r > 200 && c.g < 120 && c.b < 120; }));
    EXPECT_FALSE(has(100, split, [](const EngineColor& c) { return c.r > 200 && c.g > 200 && c.b > 200; }));
    EXPECT_TRUE(has(split, 500, [](const EngineColor& c) { return c.r > 200 && c.g > 200 && c.b > 200; }));
}

TEST_F(TextWidgetTest, TextFollowsItsBoxFromFrameToFrame) {
    // Each frame draws the glyphs where the box is now, not where it was.
    engLayoutText* t = Text("size='400|60' font='title' color='255|255|255' align='32768'");
    t->SetString(L"MMMM");
    // Counts bright-red pixels in a 200 by 60 window from (x0, y0); white text counts too.
    auto inked = [](const engine::test::Frame& f, int x0, int y0) {
        int n = 0;
        for (int y = y0; y < y0 + 60; ++y)
            for (int x = x0; x < x0 + 200; ++x) n += f.At(x, y).r > 200 ? 1 : 0;
        return n;
    };
    const engine::test::Frame before = engine::test::RenderOnce([&] { layout.Draw(); });
    ASSERT_GT(inked(before, 100, 270), 0);
    // The box centre moves from y = 300 to 500, so its top moves from 270 to 470. The old window
    // must be empty, and the new one must hold as much ink as before.
    t->SetCenterXY(300, 500);
    layout.Update(0.0f);
    const engine::test::Frame moved = engine::test::RenderOnce([&] { layout.Draw(); });
    EXPECT_EQ(inked(moved, 100, 270), 0);
    EXPECT_EQ(inked(moved, 100, 470), inked(before, 100, 270));
    t->SetString(L"MM");
    const engine::test::Frame shorter = engine::test::RenderOnce([&] { layout.Draw(); });
    // Fewer letters give less ink at the same place, so the frame shows no glyphs left from the
    // longer string.
    EXPECT_LT(inked(shorter, 100, 470), inked(moved, 100, 470));
}

// fit='1' first shrinks the text by a scale no lower than kMinFitScale. Only when that is still
// too wide does it cut the line and end it with the ellipsis character.
TEST_F(TextWidgetTest, AFittedTextShrinksThenEndsWithAnEllipsisInsideItsBox) {
    const std::wstring name = L"Maximilian Alexander Barrington";
    const float full = W(name.c_str());
    engLayoutText* t = Text("size='100|30' font='system' align='32769' fit='1'");
    const std::wstring ellipsis(1, wchar_t(0x2026));
    struct Case {
        float room;  // box width as a share of the name's width
        bool shrunk, cut;
    } cases[] = {{1.2f, false, false}, {0.9f, true, false}, {0.4f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        t->SetSizeXY(full * c.room, 30.0f);
        t->SetString(L"");
        t->SetString(name.c_str());
        ASSERT_EQ(t->GetRuns().size(), 1u);
        const std::wstring& shown = t->GetRuns()[0].text;
        EXPECT_LE(t->GetTextSize().x, full * c.room + 0.01f);
        EXPECT_EQ(t->GetFitScale() < 1.0f, c.shrunk);
        EXPECT_GE(t->GetFitScale(), engLayoutText::kMinFitScale);
        EXPECT_EQ(shown != name, c.cut);
        if (c.cut) {
            EXPECT_EQ(shown.substr(shown.size() - 1), ellipsis);
            EXPECT_EQ(name.rfind(shown.substr(0, shown.size() - 1), 0), 0u);  // the name's start
            // The cut keeps a leading part of the name and drops a trailing space before the
            // ellipsis.
            EXPECT_NE(shown[shown.size() - 2], L' ');
        }
    }
    // A box that grows again shows the whole name.
    t->SetSizeXY(full * 2.0f, 30.0f);
    // After the box widens, an Update alone lays the name out again whole, at fit scale 1.
    layout.Update(0.0f);
    EXPECT_EQ(t->GetRuns()[0].text, name);
    EXPECT_FLOAT_EQ(t->GetFitScale(), 1.0f);

    // Only the line that is too wide is cut.
    t->SetSizeXY(full * 0.5f, 60.0f);
    // Each line is fitted on its own: "Ada" fits in half the name's width and stays whole, while
    // only the long second line is cut.
    t->SetString((L"Ada<br>" + name).c_str());
    ASSERT_EQ(t->GetRuns().size(), 2u);
    EXPECT_EQ(t->GetRuns()[0].text, L"Ada");
    EXPECT_EQ(t->GetRuns()[1].text.back(), ellipsis[0]);

    // Wrapped lines taller than their box shrink into fewer lines: here two
    // lines of the box's width become one, whole.
    t->SetSizeXY(full * 0.8f, 30.0f);
    // The wrap width equals the box width, so the name would wrap into two lines that do not fit
    // in 30 of height. The fit instead shrinks it into one whole line, within the box's width and
    // height.
    t->SetWidth(int(full * 0.8f));
    t->SetString(name.c_str());
    ASSERT_EQ(t->GetRuns().size(), 1u);
    EXPECT_EQ(t->GetRuns()[0].text, name);
    EXPECT_LT(t->GetFitScale(), 1.0f);
    EXPECT_LE(t->GetTextSize().y, 30.5f);
    EXPECT_LE(t->GetTextSize().x, full * 0.8f + 0.01f);
    // Width 0 turns wrapping off again for the checks that follow.
    t->SetWidth(0);

    // The ink stays inside the box on screen.
    t->SetSizeXY(120.0f, 30.0f);
    t->SetColor(TBaseColor<int>(255, 255, 255, 255));
    t->SetString(name.c_str());
    layout.Update(0.0f);
    const engine::test::Frame f = engine::test::RenderOnce([&] { layout.Draw(); });
    int inside = 0, outside = 0;
    for (int y = 280; y < 320; ++y)
        for (int x = 100; x < 500; ++x)
            if (f.At(x, y).r > 128) ++(x >= 238 && x < 362 ? inside : outside);  // a pixel of rounding
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);

    // Without the fit a text runs over its box, as a ticker does.
    t->SetFit(engLayoutText::FIT_NONE);
    EXPECT_EQ(t->GetRuns()[0].text, name);
    EXPECT_GT(t->GetTextSize().x, 120.0f);

    engXml xml;
    engXmlElement e = xml.SetRoot("obj");
    t->SetFit(engLayoutText::FIT_BOX);
    t->Save(e);
    int n = 0;
    // FIT_BOX is saved as fit="1", the same value the layout attribute used.
    EXPECT_TRUE(e.GetInt("fit", n) && n == 1);
}

}  // namespace
