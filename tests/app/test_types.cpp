#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <numbers>

#include "FakeEngine.h"
#include "app/Types.h"

using coretest::FakeEngine;
using coretest::ScopedEngine;

// --- Name keys --------------------------------------------------------------

TEST(HashKey, HashRuleOnKnownValues) {
    EXPECT_EQ(engHashString(""), 0u);
    EXPECT_EQ(engHashString("a"), 97u);
    EXPECT_EQ(engHashString("ab"), 97u * 65599u + 98u);
    // Upper case folds to lower case before hashing.
    EXPECT_EQ(engHashString("AB"), engHashString("ab"));
    // A byte of 128 or more counts as negative (0xC3 is -61), and is not folded.
    EXPECT_EQ(engHashString("\xC3"), static_cast<uint32_t>(-61));
    EXPECT_EQ(engHashString("x\xC3"), 120u * 65599u + static_cast<uint32_t>(-61));
    EXPECT_NE(engHashString("\xC3"), engHashString("\xE3"));
    // Only ASCII letters change case: '@' and '[' sit next to 'A' and 'Z'.
    EXPECT_NE(engHashString("@"), engHashString("`"));
    EXPECT_NE(engHashString("["), engHashString("{"));
}

TEST(HashKey, NamesDifferingInCaseAreOneKey) {
    engHashKey<32> a("ButtonOK");
    engHashKey<32> b("buttonok");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    // The text itself is kept as given.
    EXPECT_STREQ(a.GetName(), "ButtonOK");
    EXPECT_TRUE(engHashKey<32>("button1") != engHashKey<32>("button2"));
}

TEST(HashKey, TruncationMakesLongNamesCollide) {
    const std::string common(31, 'q');
    engHashKey<32> a(common + "ABCDEFGHI");
    engHashKey<32> b(common + "zyxwvutsr");
    EXPECT_EQ(std::strlen(a.name), 31u);
    EXPECT_TRUE(a == b);
    // A 40-character name differing inside the first 31 characters is another key.
    std::string other = common + "ABCDEFGHI";
    other[30] = 'r';
    EXPECT_TRUE(engHashKey<32>(other) != a);

    // Style tags: eight letters differing only in the last one are one 8-key.
    engHashKey<8> t1("headline");
    engHashKey<8> t2("headlinX");
    EXPECT_STREQ(t1.GetName(), "headlin");
    EXPECT_TRUE(t1 == t2);
}

TEST(HashKey, OrderingIsByUnsignedHash) {
    std::map<engHashKey<16>, int> table;
    table[engHashKey<16>("Alpha")] = 1;
    table[engHashKey<16>("ALPHA")] = 2;  // the same key
    table[engHashKey<16>("\xC3")] = 3;   // hash near 2^32 sorts last
    table[engHashKey<16>("b")] = 4;
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[engHashKey<16>("alpha")], 2);
    EXPECT_EQ(table.rbegin()->second, 3);
    EXPECT_EQ(table.begin()->second, 4);  // "b" = 98 is the smallest hash
}

TEST(HashKey, SetFromWideAndRehashAfterWritingName) {
    FakeEngine engine;
    ScopedEngine scope(&engine);
    engHashKey<8> key;
    key.Set(L"Paragraph");
    EXPECT_STREQ(key.name, "Paragra");
    EXPECT_EQ(key.hash, engHashString("paragra"));

    std::strcpy(key.name, "Title");
    EXPECT_NE(key.hash, engHashString("title"));
    key.Rehash();
    EXPECT_EQ(key.hash, engHashString("title"));

    key.Set(static_cast<const char*>(nullptr));
    EXPECT_STREQ(key.name, "");
    EXPECT_EQ(key.hash, 0u);
}

// --- Colours ----------------------------------------------------------------

TEST(Colors, FloatToIntTruncatesThenClamps) {
    TBaseColor<float> f(1.0f, 0.5f, 0.999f, -0.2f);
    TBaseColor<int> i(f);
    EXPECT_EQ(i, (TBaseColor<int>(255, 127, 254, 0)));

    TBaseColor<int> big;
    big = TBaseColor<float>(2.0f, 1.001f, 0.0f, 0.0039f);
    EXPECT_EQ(big, (TBaseColor<int>(255, 255, 0, 0)));

    TBaseColor3<int> c3(TBaseColor3<float>(0.2f, -1.0f, 7.0f));
    EXPECT_EQ(c3, (TBaseColor3<int>(51, 0, 255)));

    // Components far outside 0..1 (from a data file, say) clamp like any other.
    const float inf = std::numeric_limits<float>::infinity();
    TBaseColor<int> wild(TBaseColor<float>(1e20f, -1e20f, inf, std::nanf("")));
    EXPECT_EQ(wild, (TBaseColor<int>(255, 0, 255, 0)));
    TBaseColor3<int> wild3(TBaseColor3<float>(-inf, 3e9f, 1e-30f));
    EXPECT_EQ(wild3, (TBaseColor3<int>(0, 255, 0)));
}

TEST(Colors, IntToFloatDividesThenClamps) {
    TBaseColor<float> f(TBaseColor<int>(255, 0, 300, -5));
    EXPECT_FLOAT_EQ(f.r, 1.0f);
    EXPECT_FLOAT_EQ(f.g, 0.0f);
    EXPECT_FLOAT_EQ(f.b, 1.0f);
    EXPECT_FLOAT_EQ(f.a, 0.0f);
    TBaseColor3<float> h(TBaseColor3<int>(51, 102, 128));
    EXPECT_FLOAT_EQ(h.r, 0.2f);
    EXPECT_FLOAT_EQ(h.g, 0.4f);
    EXPECT_NEAR(h.b, 128.0f / 255.0f, 1e-6f);
}

TEST(Colors, ClampAndIsBlack) {
    TBaseColor<int> i(-1, 256, 128, 1000);
    i.Clamp();
    EXPECT_EQ(i, (TBaseColor<int>(0, 255, 128, 255)));
    TBaseColor<float> f(-0.5f, 1.5f, 0.25f, 1.0f);
    f.Clamp();
    EXPECT_EQ(f, (TBaseColor<float>(0.0f, 1.0f, 0.25f, 1.0f)));

    // Assignment copies without clamping.
    TBaseColor<int> raw;
    raw = TBaseColor<int>(300, -2, 0, 0);
    EXPECT_EQ(raw.r, 300);
    EXPECT_EQ(raw.g, -2);

    EXPECT_TRUE(TBaseColor3<int>(0, 0, 0).IsBlack());
    EXPECT_FALSE(TBaseColor3<int>(0, 0, 1).IsBlack());
    EXPECT_TRUE(TBaseColor3<float>(0.0f, 0.0f, 0.0f).IsBlack());
    EXPECT_FALSE(TBaseColor3<float>(0.0f, 0.001f, 0.0f).IsBlack());
    TBaseColor3<int> c3(-4, 999, 3);
    c3.Clamp();
    EXPECT_EQ(c3, (TBaseColor3<int>(0, 255, 3)));
}

// --- Geometry ---------------------------------------------------------------

TEST(Geometry, RectContainsIncludesAllEdges) {
    const engRect r{10, 10, 5, 5};
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {
        {10, 10, true}, {15, 15, true}, {10, 15, true}, {15, 10, true}, {12, 12, true},
        {16, 15, false}, {15, 16, false}, {9, 10, false}, {10, 9, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectContains(r, engPoint{c.x, c.y}), c.inside) << c.x << "," << c.y;
    }
}

TEST(Geometry, ClassifyPointCodes) {
    const engSegment seg{{0.0f, 0.0f}, {4.0f, 0.0f}};
    struct Case {
        float x, y;
        int code;
    } cases[] = {
        {2.0f, 1.0f, 0},   // cross product positive (below on screen)
        {2.0f, -1.0f, 1},  // negative
        {-1.0f, 0.0f, 2},  // on the line before A
        {5.0f, 0.0f, 3},   // beyond B
        {0.0f, 0.0f, 4},   // at A
        {4.0f, 0.0f, 5},   // at B
        {2.0f, 0.0f, 6},   // between
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyPoint(engPointF{c.x, c.y}, seg), c.code) << c.x << "," << c.y;
    }
    // A vertical segment exercises the y term of the "before A" test.
    const engSegment up{{1.0f, 1.0f}, {1.0f, 5.0f}};
    EXPECT_EQ(ClassifyPoint(engPointF{1.0f, 0.0f}, up), 2);
    EXPECT_EQ(ClassifyPoint(engPointF{1.0f, 3.0f}, up), 6);
    EXPECT_EQ(ClassifyPoint(engPointF{1.0f, 9.0f}, up), 3);
}

TEST(Geometry, Rounding) {
    EXPECT_EQ(RoundPoint(engPointF{-0.5f, 0.5f}), (engPoint{0, 1}));
    EXPECT_EQ(RoundPoint(engPointF{-0.6f, 2.49f}), (engPoint{-1, 2}));
    // The float just below one half: adding 0.5 in float would round it up to 1.
    EXPECT_EQ(RoundPoint(engPointF{0.49999997f, -2.5f}), (engPoint{0, -2}));
    // Beyond the int range the limits, NaN gives 0 (no undefined cast).
    EXPECT_EQ(RoundPoint(engPointF{1e20f, -1e20f}), (engPoint{INT_MAX, INT_MIN}));
    EXPECT_EQ(RoundPoint(engPointF{std::nanf(""), 0.0f}), (engPoint{0, 0}));
    int x, y, w, h;
    RoundRect(1.5f, -1.5f, 9.49f, 0.0f, &x, &y, &w, &h);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, -1);
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h, 0);
}

TEST(Geometry, PointNearSegmentAllThreeRegions) {
    const engPointF a{0.0f, 0.0f}, b{10.0f, 0.0f};
    // Beside the middle: distance 3.
    EXPECT_TRUE(PointNearSegment(6.0f, a, b, engPointF{5.0f, 3.0f}));
    EXPECT_FALSE(PointNearSegment(5.9f, a, b, engPointF{5.0f, 3.0f}));
    // Before a: distance to a is 5 (3-4-5).
    EXPECT_TRUE(PointNearSegment(10.0f, a, b, engPointF{-3.0f, 4.0f}));
    EXPECT_FALSE(PointNearSegment(9.9f, a, b, engPointF{-3.0f, 4.0f}));
    // Beyond b: distance to b is 5.
    EXPECT_TRUE(PointNearSegment(10.0f, a, b, engPointF{13.0f, -4.0f}));
    EXPECT_FALSE(PointNearSegment(9.9f, a, b, engPointF{13.0f, -4.0f}));
}

TEST(Geometry, VectorsAndTransforms) {
    const engPointF p = ProjectPointOnLine(engPointF{0, 0}, engPointF{2, 2}, engPointF{2, 0});
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);

    const engPointF n = NormalizeVector(3.0f, -4.0f);
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, -0.8f);

    EXPECT_NEAR(AngleBetween(engPointF{1, 0}, engPointF{0, 5}), std::numbers::pi / 2, 1e-6);
    EXPECT_NEAR(AngleBetween(engPointF{1, 0}, engPointF{-2, 0}), std::numbers::pi, 1e-6);
    // Parallel vectors whose rounded cosine exceeds 1 must not give NaN.
    EXPECT_FALSE(std::isnan(AngleBetween(engPointF{0.1f, 0.3f}, engPointF{0.1f, 0.3f})));

    const engPointF r = RotateVector(engPoint{1, 0}, static_cast<float>(std::numbers::pi / 2));
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    const engPointF rf = RotateVectorF(engPointF{0.0f, 2.0f}, static_cast<float>(std::numbers::pi));
    EXPECT_NEAR(rf.x, 0.0f, 1e-5f);
    EXPECT_NEAR(rf.y, -2.0f, 1e-5f);

    const float m[9] = {2, 0, 10, 0, 3, 20, 0, 0, 1};
    const engPointF t = TransformPoint2x3(engPointF{1, 1}, m);
    EXPECT_FLOAT_EQ(t.x, 12.0f);
    EXPECT_FLOAT_EQ(t.y, 23.0f);
    const engVertex v = TransformVertex2x3(engVertex{1, 2, 0.25f, 0.75f}, m);
    EXPECT_FLOAT_EQ(v.x, 12.0f);
    EXPECT_FLOAT_EQ(v.y, 26.0f);
    EXPECT_FLOAT_EQ(v.u, 0.25f);
    EXPECT_FLOAT_EQ(v.v, 0.75f);

    EXPECT_TRUE(PointsEqual(engPointF{1, 2}, engPointF{1, 2}));
    EXPECT_FALSE(PointsEqual(engPointF{1, 2}, engPointF{1, 2.0001f}));
}

TEST(Geometry, SetToMinimumAndContainers) {
    int x = 5;
    SetToMinimum(&x, 7);
    EXPECT_EQ(x, 5);
    SetToMinimum(&x, 5);
    EXPECT_EQ(x, 5);
    SetToMinimum(&x, -3);
    EXPECT_EQ(x, -3);

    std::vector<int> a{1, 2};
    AppendVector(a, std::vector<int>{3, 4});
    EXPECT_EQ(a, (std::vector<int>{1, 2, 3, 4}));
    AppendVector(a, a);  // to itself
    EXPECT_EQ(a, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(PushRecord(a, 9), 8);
    EXPECT_EQ(a.back(), 9);
}
