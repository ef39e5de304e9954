#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WidgetTestUtil.h"
#include "layout/InputWidget.h"

using widtest::WidgetTest;

namespace {

const int kBackspace = 8, kEnter = 13, kEnd = 35, kHome = 36, kLeft = 37, kDelete = 46;
// A character the generated fonts do not carry.
const int kNoGlyph = 0x4E2D;

class InputWidgetTest : public WidgetTest {
protected:
    // A field at (512, 384), 200 x 30, under a full-screen form.
    engLayoutInput* Field(const std::string& attributes = "") {
        Build("<obj class='object' var='form' center='512|384' size='1024|768'>"
              "<obj class='input' var='name' center='0|0' size='200|30' " +
              attributes + "/></obj>");
        engLayoutInput* in = Find<engLayoutInput>("name");
        in->SetString(L"Your name");
        return in;
    }
    void Focus() {
        Mouse(MOUSE_MOVE, 512, 384);
        Mouse(MOUSE_PRESS_1, 512, 384);
        Mouse(MOUSE_RELEASE_1, 512, 384);
        Events();
    }
    // Text widgets with no expand mode report their size (type 10) on every
    // layout; these tests read the value events.
    std::vector<std::string> Changes() { return EventsOfType(REQUEST_VALUE); }
    void Type(const std::wstring& s) {
        for (wchar_t c : s) layout.Char(c);
    }
    void Press(int key) {
        layout.Key(key, true);
        layout.Key(key, false);
    }
    std::string Shown(const engLayoutInput* in) {
        std::string out;
        for (const auto& r : in->GetRuns()) out += engStringUtil::Instance()->ToNarrow(r.text);
        return out;
    }
    float W(const wchar_t* s) const { return float(engFontManager::Instance()->FindFont("system")->GetTextWidth(s)); }
};

TEST_F(InputWidgetTest, TypingBackspaceAndTheCaret) {
    engLayoutInput* in = Field();
    EXPECT_EQ(Shown(in), "Your name");  // the prompt while empty and unfocused
    Focus();
    EXPECT_TRUE(in->IsFocused());
    EXPECT_EQ(Shown(in), "");

    Type(L"abc");
    EXPECT_EQ(in->GetInputText(), L"abc");
    EXPECT_EQ(Changes(), (std::vector<std::string>{"name/a", "name/ab", "name/abc"}));
    EXPECT_EQ(Shown(in), "abc");
    EXPECT_EQ(in->GetCaretIndex(), 3);
    EXPECT_FLOAT_EQ(in->GetCaretOffset().x, W(L"abc"));

    Press(kBackspace);
    EXPECT_EQ(in->GetInputText(), L"ab");
    EXPECT_EQ(in->GetCaretIndex(), 2);
    EXPECT_EQ(Changes(), (std::vector<std::string>{"name/ab"}));

    // Inside the text the caret splits the overlap of the two halves.
    Press(kLeft);
    const int wa = int(W(L"a")), wb = int(W(L"b")), wab = int(W(L"ab"));
    EXPECT_FLOAT_EQ(in->GetCaretOffset().x, float(wa - (wa + wb - wab) / 2));
    Type(L"X");
    EXPECT_EQ(in->GetInputText(), L"aXb");
    EXPECT_EQ(in->GetCaretIndex(), 2);
    Press(kDelete);
    EXPECT_EQ(in->GetInputText(), L"aX");
    EXPECT_EQ(Changes(), (std::vector<std::string>{"name/aXb", "name/aX"}));

    // Backspace at the start and delete at the end change nothing.
    Press(kHome);
    Press(kBackspace);
    Press(kEnd);
    Press(kDelete);
    EXPECT_EQ(in->GetInputText(), L"aX");
    EXPECT_EQ(in->GetCaretIndex(), 2);
    EXPECT_TRUE(Changes().empty());

    // A press puts the caret at the end.
    Press(kHome);
    Mouse(MOUSE_PRESS_1, 512, 384);
    EXPECT_EQ(in->GetCaretIndex(), 2);
}

TEST_F(InputWidgetTest, CharactersAreFilteredByClassLengthGlyphsAndWidth) {
    ASSERT_FALSE(engFontManager::Instance()->FindFont("system")->HasGlyph(kNoGlyph));
    struct Case {
        std::string attributes;
        std::vector<int> typed;
        std::wstring want;
    } cases[] = {
        {"", {'a', kNoGlyph, 'b'}, L"ab"},
        {"type='1'", {'a', '7', ' ', '2'}, L"72"},
        {"type='2'", {'a', '7', ' ', 'B'}, L"a B"},
        {"type='5'", {'a', '7'}, L""},
        {"maxlen='3'", {'a', 'b', 'c', 'd'}, L"abc"},
        {"width='30'", {'W', 'W', 'W', 'W', 'W', 'W', 'W', 'W'}, L""},  // width: filled in below
    };
    for (Case& c : cases) {
        layout.Release();
        engLayoutInput* in = Field(c.attributes);
        Focus();
        for (int ch : c.typed) layout.Char(ch);
        if (c.attributes == "width='30'") {
            // As many as stay narrower than the width.
            std::wstring fits;
            while (W((fits + L"W").c_str()) < 30.0f) fits += L"W";
            c.want = fits;
        }
        EXPECT_EQ(in->GetInputText(), c.want) << c.attributes;
        EXPECT_EQ(Changes().size(), c.want.size()) << c.attributes;  // one event a character taken
    }
}

TEST_F(InputWidgetTest, RequestsSetTheTextSilentlyOrAskForIt) {
    engLayoutInput* in = Field();
    in->ApplyRequest(REQUEST_VALUE, engVariant(L"Anna"));
    EXPECT_EQ(in->GetInputText(), L"Anna");
    EXPECT_EQ(in->GetCaretIndex(), 4);
    EXPECT_EQ(Shown(in), "Anna");  // typed text shows even without the focus
    EXPECT_TRUE(Changes().empty());

    in->ApplyRequest(REQUEST_VALUE, engVariant());
    std::vector<LayoutRequest> answers;
    while (layout.RequestCount() > 0) answers.push_back(layout.PopRequest());
    answers.erase(std::remove_if(answers.begin(), answers.end(), [](const LayoutRequest& r) { return r.type != REQUEST_VALUE; }),
                  answers.end());
    ASSERT_EQ(answers.size(), 1u);
    std::string text;
    EXPECT_TRUE(LayoutRequest::GetStringValue(answers[0], text));
    EXPECT_EQ(text, "Anna");

    // Emptied by the game while unfocused, the field shows its prompt again.
    in->ApplyRequest(REQUEST_VALUE, engVariant(L""));
    EXPECT_EQ(Shown(in), "Your name");
}

TEST_F(InputWidgetTest, EnterOrLosingTheFocusShowsThePromptOnlyWhenEmpty) {
    engLayoutInput* in = Field();
    Focus();
    Type(L"Bo");
    Press(kEnter);
    EXPECT_FALSE(in->IsFocused());
    EXPECT_EQ(Shown(in), "Bo");

    Focus();
    EXPECT_TRUE(in->IsFocused());
    Press(kBackspace);
    Press(kBackspace);
    EXPECT_EQ(Shown(in), "");
    // A press elsewhere on the form takes the focus away.
    layout.SetFocusChild(nullptr);
    EXPECT_FALSE(in->IsFocused());
    EXPECT_EQ(Shown(in), "Your name");
    Type(L"x");  // unfocused: nothing is typed
    EXPECT_EQ(in->GetInputText(), L"");
}

TEST_F(InputWidgetTest, CaretStaysInsideATextEmptiedUnderIt) {
    engLayoutInput* in = Field();
    Focus();
    Type(L"abc");
    // A new length or type empties the text; the keys must not edit past its end.
    in->SetMaxLen(5);
    EXPECT_EQ(in->GetCaretIndex(), 0);
    Press(kBackspace);
    Press(kLeft);
    EXPECT_EQ(in->GetInputText(), L"");
    Type(L"xy");
    in->SetInputType(engLayoutInput::INPUT_LETTERS);
    Press(kBackspace);
    Type(L"z");
    EXPECT_EQ(in->GetInputText(), L"z");
    EXPECT_EQ(in->GetCaretIndex(), 1);

    in->SetCaret(9);
    EXPECT_EQ(in->GetCaretIndex(), 1);
    in->SetCaret(-4);
    EXPECT_EQ(in->GetCaretIndex(), 0);
}

TEST_F(InputWidgetTest, CaretBlinksEveryHalfSecond) {
    engLayoutInput* in = Field();
    Focus();
    Type(L"a");
    EXPECT_TRUE(in->IsCaretVisible());
    layout.Update(0.3f);
    EXPECT_TRUE(in->IsCaretVisible());
    layout.Update(0.3f);
    EXPECT_FALSE(in->IsCaretVisible());
    layout.Update(0.6f);
    EXPECT_TRUE(in->IsCaretVisible());
    Type(L"b");  // typing shows the caret at once
    layout.Update(0.3f);
    EXPECT_TRUE(in->IsCaretVisible());
}

TEST_F(InputWidgetTest, DrawsTheTypedTextAndACaretImage) {
    engLayoutInput* in = Field("font='title' color='255|255|255' caret='gfx/UI/widgets/caret'");
    Focus();
    Type(L"MM");
    const engine::test::Frame f = engine::test::RenderOnce([&] { layout.Draw(); });
    const float caretX = 412.0f + in->GetCaretOffset().x;
    int white = 0, caret = 0;
    for (int y = 370; y < 400; ++y) {
        for (int x = 412; x < int(caretX) - 2; ++x) {
            const EngineColor c = f.At(x, y);
            white += (c.r > 200 && c.g > 200 && c.b > 200) ? 1 : 0;
        }
        for (int x = int(caretX) - 3; x <= int(caretX) + 3; ++x) {
            const EngineColor c = f.At(x, y);
            caret += (c.b > c.r + 20) ? 1 : 0;  // the caret picture is dark blue
        }
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(caret, 10);
}

}  // namespace
