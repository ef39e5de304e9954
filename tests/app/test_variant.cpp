/*
 * Tests engVariant and the LayoutRequest helpers built on it. The conversion table lists, for
 * empty, pointer, bool, int, float, text and array values, what GetBool, GetInt, GetFloat and
 * GetString give, with an empty optional meaning the getter returns false. An array of one element
 * converts as that element, longer arrays convert only to text joined by '|', and points and
 * colours are read from the first two, three or four elements. Each fixture test installs a
 * FakeEngine through ScopedEngine for its whole run.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FakeEngine.h"
#include "app/Variant.h"

namespace {

using coretest::FakeEngine;
using coretest::ScopedEngine;

// The fake engine is in place for the whole test, because the scoped member is built after it and
// destroyed before it.
class VariantTest : public ::testing::Test {
protected:
    FakeEngine engine;
    ScopedEngine scoped{&engine};
};

// Builds an array variant by setting the type and elements directly.
engVariant Array(std::vector<engVariant> elements) {
    engVariant v;
    v.type = engVariant::ARRAY;
    v.elements = std::move(elements);
    return v;
}

// The static target gives every call the same non-null address.
engVariant Pointer() {
    static int target = 0;
    return engVariant(static_cast<void*>(&target));
}

// One row per value, read by every getter in turn.
struct ConversionCase {
    const char* label;
    engVariant value;
    std::optional<bool> asBool;  // nullopt: the conversion fails
    std::optional<int> asInt;
    std::optional<float> asFloat;
    std::optional<std::string> asString;
};

TEST_F(VariantTest, ConversionTable) {
    // Floats read as int round half upward: 2.5 gives 3, -2.5 gives -2, and the float just below
    // one half gives 0. Text converts to a number only in plain form, so "1e5" and " 5" fail both
    // number getters. A pointer anywhere in an array makes every getter fail, and nested arrays
    // are flattened into the joined text.
    const std::vector<ConversionCase> cases = {
        {"none", engVariant(), {}, {}, {}, {}},
        {"pointer", Pointer(), {}, {}, {}, {}},
        {"bool true", engVariant(true), true, 1, 1.0f, "true"},
        {"bool false", engVariant(false), false, 0, 0.0f, "false"},
        {"int 0", engVariant(0), false, 0, 0.0f, "0"},
        {"int -7", engVariant(-7), true, -7, -7.0f, "-7"},
        {"float 2.5", engVariant(2.5f), true, 3, 2.5f, "2.5"},
        {"float -2.5", engVariant(-2.5f), true, -2, -2.5f, "-2.5"},
        {"float 0.49999", engVariant(0.49999f), true, 0, 0.49999f, std::nullopt},
        {"float below one half", engVariant(0.49999997f), true, 0, 0.49999997f, std::nullopt},
        {"float 0.5", engVariant(0.5f), true, 1, 0.5f, "0.5"},
        {"float 0.0", engVariant(0.0f), false, 0, 0.0f, "0"},
        {"float 3.0", engVariant(3.0f), true, 3, 3.0f, "3"},
        {"text true", engVariant("true"), true, {}, {}, "true"},
        {"text false", engVariant("false"), false, {}, {}, "false"},
        // Matched with case: "False" counts by its number, which is 0.
        {"text False", engVariant("False"), false, {}, {}, "False"},
        {"text TRUE", engVariant("TRUE"), false, {}, {}, "TRUE"},
        {"text 12", engVariant("12"), true, 12, 12.0f, "12"},
        {"text 1.5", engVariant("1.5"), true, 1, 1.5f, "1.5"},
        {"text -3", engVariant(L"-3"), false, -3, -3.0f, "-3"},
        {"text 1e5", engVariant("1e5"), true, {}, {}, "1e5"},
        {"text leading blank", engVariant(" 5"), true, {}, {}, " 5"},
        {"empty text", engVariant(""), false, {}, {}, ""},
        {"word", engVariant("abc"), false, {}, {}, "abc"},
        {"array [5]", Array({engVariant(5)}), true, 5, 5.0f, "5"},
        {"array [\"7\"]", Array({engVariant("7")}), true, 7, 7.0f, "7"},
        {"array [5, 6]", Array({engVariant(5), engVariant(6)}), {}, {}, {}, "5|6"},
        {"empty array", Array({}), {}, {}, {}, ""},
        {"array [1, 2.5, x]", Array({engVariant(1), engVariant(2.5f), engVariant("x")}), {}, {}, {}, "1|2.5|x"},
        {"array with pointer", Array({engVariant(1), Pointer()}), {}, {}, {}, {}},
        {"nested array", Array({Array({engVariant(1), engVariant(2)}), engVariant(true)}), {}, {}, {}, "1|2|true"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        bool b = false;
        // ASSERT stops the table at the first row whose success flag is wrong, and SCOPED_TRACE
        // names that row.
        ASSERT_EQ(c.value.GetBool(b), c.asBool.has_value());
        if (c.asBool) {
            EXPECT_EQ(b, *c.asBool);
        }

        int i = 0;
        ASSERT_EQ(c.value.GetInt(i), c.asInt.has_value());
        if (c.asInt) {
            EXPECT_EQ(i, *c.asInt);
        }

        float f = 0.0f;
        ASSERT_EQ(c.value.GetFloat(f), c.asFloat.has_value());
        if (c.asFloat) {
            // EXPECT_EQ rather than a near compare, so the float must come back exactly.
            EXPECT_EQ(f, *c.asFloat);
        }

        // The two string forms follow the same rule.
        std::string s;
        std::wstring w;
        const bool narrowOk = c.value.GetString(s);
        const bool wideOk = c.value.GetWString(w);
        EXPECT_EQ(narrowOk, wideOk);
        if (narrowOk) {
            // Widening each char to wchar_t must give the wide text, so both forms hold the same
            // characters.
            EXPECT_EQ(std::wstring(s.begin(), s.end()), w);
        }
        if (c.asString) {
            EXPECT_TRUE(narrowOk);
            EXPECT_EQ(s, *c.asString);
        } else if (c.value.type != engVariant::FLOAT) {
            EXPECT_FALSE(narrowOk);
        }
    }
}

TEST_F(VariantTest, FloatTextReadsBackToTheSameValue) {
    // Each value's text must read back to the identical float, including the float just below one
    // half.
    for (float x : {0.1f, 0.25f, -1.0f / 3.0f, 123456.7f, 0.49999997f}) {
        std::string s;
        ASSERT_TRUE(engVariant(x).GetString(s));
        float back = 0.0f;
        ASSERT_TRUE(engVariant(s).GetFloat(back)) << s;
        EXPECT_EQ(back, x) << s;
    }
}

TEST_F(VariantTest, PointAndColourConversions) {
    engPointF p;
    // GetPoint reads the first two elements as floats, text included, and ignores any further
    // ones.
    EXPECT_TRUE(Array({engVariant(5), engVariant(6)}).GetPoint(p));
    EXPECT_EQ(p.x, 5.0f);
    EXPECT_EQ(p.y, 6.0f);
    EXPECT_TRUE(Array({engVariant(1), engVariant("2.5"), engVariant("ignored")}).GetPoint(p));
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.5f);
    // Fewer than two elements, a non-number among the first two, or a value that is not an array
    // all make GetPoint fail.
    EXPECT_FALSE(Array({engVariant(1)}).GetPoint(p));
    EXPECT_FALSE(Array({engVariant(1), engVariant("x")}).GetPoint(p));
    EXPECT_FALSE(engVariant(1).GetPoint(p));

    TBaseColor<int> c;
    // Three elements give an opaque alpha of 255.
    EXPECT_TRUE(Array({engVariant(10), engVariant(20), engVariant(30)}).GetColor(c));
    EXPECT_EQ(c, (TBaseColor<int>{10, 20, 30, 255}));
    EXPECT_TRUE(Array({engVariant(300), engVariant(20), engVariant(30), engVariant(40)}).GetColor(c));
    EXPECT_EQ(c, (TBaseColor<int>{300, 20, 30, 40}));  // not clamped
    // The elements convert as GetInt would: 1.6 rounds to 2, "2" is 2 and true is 1.
    EXPECT_TRUE(Array({engVariant(1.6f), engVariant("2"), engVariant(true)}).GetColor(c));
    EXPECT_EQ(c, (TBaseColor<int>{2, 2, 1, 255}));
    EXPECT_FALSE(Array({engVariant(10), engVariant(20)}).GetColor(c));
    EXPECT_FALSE(Array({engVariant(10), engVariant(20), engVariant("x")}).GetColor(c));
    // A fourth element that does not convert makes the whole colour fail.
    EXPECT_FALSE(Array({engVariant(10), engVariant(20), engVariant(30), Pointer()}).GetColor(c));
    EXPECT_FALSE(engVariant(7).GetColor(c));
}

TEST_F(VariantTest, ConstructorsBuildTheDocumentedShapes) {
    // A point becomes a two-element array of FLOAT.
    const engVariant point(engPointF{1.5f, -2.0f});
    ASSERT_EQ(point.type, engVariant::ARRAY);
    ASSERT_EQ(point.elements.size(), 2u);
    EXPECT_EQ(point.elements[0].type, engVariant::FLOAT);
    EXPECT_EQ(point.elements[1].floatValue, -2.0f);

    // An RGBA colour becomes four INT elements, which join as text with '|'.
    const engVariant rgba(TBaseColor<int>{1, 2, 3, 4});
    ASSERT_EQ(rgba.elements.size(), 4u);
    EXPECT_EQ(rgba.elements[3].type, engVariant::INT);
    EXPECT_EQ(rgba.elements[3].intValue, 4);
    std::string s;
    EXPECT_TRUE(rgba.GetString(s));
    EXPECT_EQ(s, "1|2|3|4");

    const engVariant rgb(TBaseColor3<int>{7, 8, 9});
    ASSERT_EQ(rgb.elements.size(), 3u);
    TBaseColor<int> c;
    EXPECT_TRUE(rgb.GetColor(c));
    EXPECT_EQ(c, (TBaseColor<int>{7, 8, 9, 255}));

    const engVariant narrow("caf\xe9");  // narrow text becomes wide
    EXPECT_EQ(narrow.type, engVariant::STRING);
    EXPECT_EQ(narrow.text, L"caf\xe9");

    // A default variant is NONE, with zeroed value fields and no elements.
    const engVariant none;
    EXPECT_EQ(none.type, engVariant::NONE);
    EXPECT_EQ(none.intValue, 0);
    EXPECT_EQ(none.pointer, nullptr);
    EXPECT_TRUE(none.elements.empty());
}

TEST_F(VariantTest, AssignmentCopiesElementsDeeply) {
    engVariant target = Array({engVariant(1), engVariant(2), engVariant(3)});
    const engVariant source = Array({Array({engVariant(9)})});
    target = source;
    ASSERT_EQ(target.elements.size(), 1u);
    // Changing the copy's nested element leaves source untouched, so nested arrays are copied
    // rather than shared.
    target.elements[0].elements[0] = engVariant(5);
    int i = 0;
    ASSERT_TRUE(source.GetInt(i));
    EXPECT_EQ(i, 9);
    ASSERT_TRUE(target.GetInt(i));
    EXPECT_EQ(i, 5);
}

TEST_F(VariantTest, AssignmentFromOwnElementUnwrapsIt) {
    // An array unwrapped into itself: the source lives inside the target's
    // own element list, which the assignment replaces.
    for (bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        engVariant v = Array({Array({engVariant(1), engVariant(2), engVariant("three")})});
        v.elements.reserve(8);  // room enough that the list is reused in place
        if (move)
            v = std::move(v.elements[0]);
        else
            v = v.elements[0];
        // Both ways must give the inner array's three elements, so the assignment has to take the
        // value out before it replaces the element list that holds it.
        std::string s;
        ASSERT_TRUE(v.GetString(s));
        EXPECT_EQ(s, "1|2|three");
        ASSERT_EQ(v.elements.size(), 3u);
    }
    engVariant self = Array({engVariant(4)});
    const engVariant& alias = self;
    // Assigning a variant to itself through a reference keeps its value.
    self = alias;
    int i = 0;
    ASSERT_TRUE(self.GetInt(i));
    EXPECT_EQ(i, 4);
}

// Builds a request with the given type, name and value; name.Set takes the text for the key.
LayoutRequest Request(int type, engVariant value, const char* name = "") {
    LayoutRequest r;
    r.type = type;
    r.name.Set(name);
    r.value = std::move(value);
    return r;
}

TEST_F(VariantTest, EventChecksMatchTypeAndExactText) {
    // IsClick needs REQUEST_EVENT and the text exactly "click": case matters, and a NONE value
    // fails.
    EXPECT_TRUE(LayoutRequest::IsClick(Request(REQUEST_EVENT, engVariant("click"))));
    EXPECT_FALSE(LayoutRequest::IsClick(Request(REQUEST_EVENT, engVariant("Click"))));
    EXPECT_FALSE(LayoutRequest::IsClick(Request(REQUEST_VALUE, engVariant("click"))));
    EXPECT_FALSE(LayoutRequest::IsClick(Request(REQUEST_EVENT, engVariant())));
    // Wide text matches just as narrow text does.
    EXPECT_TRUE(LayoutRequest::IsAnimEnd(Request(REQUEST_EVENT, engVariant(L"animend"))));
    EXPECT_FALSE(LayoutRequest::IsAnimEnd(Request(REQUEST_EVENT, engVariant("animstart"))));
    // IsEvent compares the given text with case.
    EXPECT_TRUE(LayoutRequest::IsEvent(Request(REQUEST_EVENT, engVariant("Unclick")), "Unclick"));
    EXPECT_FALSE(LayoutRequest::IsEvent(Request(REQUEST_EVENT, engVariant("Unclick")), "unclick"));
}

TEST_F(VariantTest, IsNamedIgnoresLetterCase) {
    // Names are compared as case-folded keys, so letter case does not matter.
    const LayoutRequest r = Request(REQUEST_EVENT, engVariant("click"), "BuyButton");
    EXPECT_TRUE(LayoutRequest::IsNamed(r, "BuyButton"));
    EXPECT_TRUE(LayoutRequest::IsNamed(r, "buybutton"));
    EXPECT_TRUE(LayoutRequest::IsNamed(r, std::string("BUYBUTTON")));
    EXPECT_FALSE(LayoutRequest::IsNamed(r, "SellButton"));
    // An empty name does not match "BuyButton".
    EXPECT_FALSE(LayoutRequest::IsNamed(r, ""));

    // Only 127 characters of a name count.
    const std::string base(127, 'n');
    // Both names are cut to 127 characters, so names that agree on their first 127 characters
    // match whatever follows.
    const LayoutRequest longName = Request(REQUEST_EVENT, engVariant("click"), (base + "abc").c_str());
    EXPECT_TRUE(LayoutRequest::IsNamed(longName, (base + "xyz").c_str()));
    EXPECT_TRUE(LayoutRequest::IsNamed(longName, base.c_str()));
}

TEST_F(VariantTest, ValueHelpersNeedTypeNine) {
    bool b = false;
    int i = 0;
    float f = 0.0f;
    std::string s;
    // Each value helper needs REQUEST_VALUE and then converts as the variant getter does: "42"
    // gives true, 42, 42.0 and "42".
    const LayoutRequest value = Request(REQUEST_VALUE, engVariant("42"));
    EXPECT_TRUE(LayoutRequest::GetBoolValue(value, b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(LayoutRequest::GetIntValue(value, i));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(LayoutRequest::GetFloatValue(value, f));
    EXPECT_EQ(f, 42.0f);
    EXPECT_TRUE(LayoutRequest::GetStringValue(value, s));
    EXPECT_EQ(s, "42");

    // Any other request type makes every helper fail, whatever the value.
    const LayoutRequest widget = Request(REQUEST_WIDGET, engVariant(1));
    EXPECT_FALSE(LayoutRequest::GetBoolValue(widget, b));
    EXPECT_FALSE(LayoutRequest::GetIntValue(widget, i));
    EXPECT_FALSE(LayoutRequest::GetFloatValue(widget, f));
    EXPECT_FALSE(LayoutRequest::GetStringValue(widget, s));

    // Type nine, but the value does not convert.
    EXPECT_FALSE(LayoutRequest::GetIntValue(Request(REQUEST_VALUE, engVariant("many")), i));
    // A failed helper leaves i at its earlier value.
    EXPECT_EQ(i, 42);
}

}  // namespace

// Runs outside the fixture, so no FakeEngine is installed for these conversions.
TEST(VariantText, SmallFloatsBecomeTextThatIsStillANumber) {
    for (float f : {0.0001f, -0.00001f, 1e-7f}) {
        std::string text;
        ASSERT_TRUE(engVariant(f).GetString(text));
        // Small magnitudes must be written without an exponent, since text containing 'e' does not
        // read back as a number, as the "1e5" row shows.
        EXPECT_EQ(text.find('e'), std::string::npos) << text;
        float back = 0.0f;
        ASSERT_TRUE(engVariant(text.c_str()).GetFloat(back)) << text;
        EXPECT_EQ(back, f) << text;
    }
}
