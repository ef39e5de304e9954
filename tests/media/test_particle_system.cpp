// Curves, channels, gradients and the reader of particle system descriptions.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <string>

#include "engine/Platform.h"
#include "media/ParticleSystem.h"

namespace {

using Channel1 = engParticleSystem::Channel1;
using Channel2 = engParticleSystem::Channel2;

TiXmlElement* ParseRoot(TiXmlDocument& doc, const char* xml) {
    doc.Parse(xml);
    EXPECT_FALSE(doc.Error()) << doc.ErrorDesc();
    return doc.RootElement();
}

engParticleSystem LoadSystem(const char* xml) {
    TiXmlDocument doc;
    engParticleSystem system;
    system.Load(ParseRoot(doc, xml));
    return system;
}

TEST(PointCurve, EvaluatesInsideOutsideAndEmpty) {
    PointCurve two;
    two.AddPoint(0, 10);
    two.AddPoint(1, 20);
    struct Case {
        float x, expected;
    } cases[] = {{0.5f, 15}, {0, 10}, {1, 20}, {-1, 20}, {2, 20}, {0.25f, 12.5f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(two.EvaluateCurve(c.x), c.expected) << "x=" << c.x;

    PointCurve one;
    one.AddPoint(0, 7);
    for (float x : {-5.0f, 0.0f, 3.0f}) EXPECT_FLOAT_EQ(one.EvaluateCurve(x), 7);

    PointCurve empty;
    EXPECT_FLOAT_EQ(empty.EvaluateCurve(0.3f), 0);
}

TEST(PointCurve, PointAddedInsideTheRangeKeepsTheShapeAndIsSelected) {
    PointCurve c;
    c.AddPoint(0, 0);
    c.AddPoint(1, 10);
    const int index = c.AddPoint(0.5f, 99);
    ASSERT_EQ(c.points.size(), 3u);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(c.selected, 1);
    EXPECT_FLOAT_EQ(c.points[1].x, 0.5f);
    EXPECT_FLOAT_EQ(c.points[1].y, 5);
    // Outside the range the point keeps its y and the curve sorts it in.
    EXPECT_EQ(c.AddPoint(-1, 3), 0);
    EXPECT_FLOAT_EQ(c.points[0].y, 3);
}

// A long curve written backwards loads sorted with every y kept (it once took
// cubic time); past a thousand points the rest is left out.
TEST(PointCurve, LongCurvesLoadSortedAndBounded) {
    struct Case {
        int written, kept;
    } cases[] = {{3000, 1000}, {1000, 1000}, {5, 5}};
    for (const Case& c : cases) {
        std::string xml = "<ps><Life>";
        for (int i = c.written; i-- > 0;)
            xml += "<Point x='" + std::to_string(i) + "' y='" + std::to_string(2 * i) + "'/>";
        xml += "</Life><LifeVariation><Point x='0' y='0'/></LifeVariation></ps>";
        TiXmlDocument doc;
        Channel2 life;
        EXPECT_TRUE(life.Load(ParseRoot(doc, xml.c_str()), "Life"));
        ASSERT_EQ(life.base.points.size(), size_t(c.kept)) << c.written;
        for (size_t k = 0; k < life.base.points.size(); ++k) {
            const float x = float(c.written - c.kept) + float(k);
            ASSERT_EQ(life.base.points[k].x, x) << c.written << " point " << k;
            ASSERT_EQ(life.base.points[k].y, 2 * x) << c.written << " point " << k;
        }
    }
}

TEST(PointCurve, ScaleAndOffsetApplyToAddedPointsAndResetClearsThem) {
    PointCurve c;
    c.xScale = 2;
    c.yOffset = 5;
    c.AddPoint(3, 1);
    EXPECT_FLOAT_EQ(c.points[0].x, 6);
    EXPECT_FLOAT_EQ(c.points[0].y, 6);
    c.Reset();
    EXPECT_TRUE(c.points.empty());
    EXPECT_EQ(c.selected, -1);
    c.AddPoint(3, 1);
    EXPECT_FLOAT_EQ(c.points[0].x, 3);
}

TEST(PointCurve, TwoPointsAtOneXGiveANumber) {
    // Outside data can put two points at the same x; the value must stay a number.
    PointCurve c;
    c.AddPointAtEnd({0.5f, 4});
    c.AddPointAtEnd({0.5f, 8});
    EXPECT_FALSE(std::isnan(c.EvaluateCurve(0.5f)));
    EXPECT_FLOAT_EQ(c.EvaluateCurve(0.5f), 4);
}

TEST(ParticleChannel, VariationIsOneSidedAndSpreadIsTwoSided) {
    Platform::rand_seed(7);
    Channel2 c;
    c.base.AddPoint(0, 10);
    c.variation.AddPoint(0, 4);
    Channel1 plain;
    plain.base.AddPoint(0, 6);
    float lo = 1e9f, hi = -1e9f, slo = 1e9f, shi = -1e9f, plo = 1e9f, phi = -1e9f;
    for (int i = 0; i < 2000; ++i) {
        const float v = c.GetValue(3), s = c.GetSpreadValue(3), p = plain.GetSpreadValue(3);
        lo = std::min(lo, v), hi = std::max(hi, v);
        slo = std::min(slo, s), shi = std::max(shi, s);
        plo = std::min(plo, p), phi = std::max(phi, p);
    }
    // base + r * variation: [10, 14)
    EXPECT_GE(lo, 10.0f);
    EXPECT_LT(hi, 14.0f);
    EXPECT_LT(lo, 10.2f);
    EXPECT_GT(hi, 13.8f);
    // base + (2r - 1) * variation: [6, 14)
    EXPECT_GE(slo, 6.0f);
    EXPECT_LT(shi, 14.0f);
    EXPECT_LT(slo, 6.3f);
    EXPECT_GT(shi, 13.7f);
    // A lone base spread about zero: [-3, 3)
    EXPECT_GE(plo, -3.0f);
    EXPECT_LT(phi, 3.0f);
    EXPECT_LT(plo, -2.8f);
    EXPECT_GT(phi, 2.8f);
    EXPECT_FLOAT_EQ(plain.GetValue(100), 6);
}

TEST(ParticleChannel, LoadReadsCurvesAndReportsMissingElements) {
    TiXmlDocument doc;
    TiXmlElement* root = ParseRoot(doc,
                                   "<ps><Life><Point x='0' y='0'/><Point x='1' y='10'/><Point x='0.5' y='99'/></Life>"
                                   "<LifeVariation><Point x='0' y='2'/></LifeVariation></ps>");
    Channel2 life;
    EXPECT_TRUE(life.Load(root, "Life"));
    ASSERT_EQ(life.base.points.size(), 3u);
    EXPECT_FLOAT_EQ(life.base.points[1].y, 5);
    EXPECT_FLOAT_EQ(life.variation.EvaluateCurve(0), 2);

    // A missing base empties it and leaves the variation as it was.
    Channel2 other;
    other.base.AddPoint(0, 3);
    other.variation.AddPoint(0, 9);
    EXPECT_FALSE(other.Load(root, "Number"));
    EXPECT_TRUE(other.base.points.empty());
    EXPECT_FLOAT_EQ(other.BaseValue(5), 0);
    EXPECT_FLOAT_EQ(other.variation.EvaluateCurve(0), 9);

    // Base found but no variation: false, and the variation is empty.
    Channel2 noVariation;
    noVariation.variation.AddPoint(0, 9);
    TiXmlDocument doc2;
    EXPECT_FALSE(noVariation.Load(ParseRoot(doc2, "<ps><Life><Point x='0' y='4'/></Life></ps>"), "Life"));
    EXPECT_FLOAT_EQ(noVariation.BaseValue(0), 4);
    EXPECT_TRUE(noVariation.variation.points.empty());
}

TEST(ParticleSystemReader, ReadsAttributesAngleAndChannels) {
    engParticleSystem s = LoadSystem(
        "<ParticleSystem Texture='spark.png' SingleParticle='1' Animated='1' RandomStartFrmae='1' AnimSpeed='5'"
        " KeepAlign='1'><RefPoint x='3' y='-2'/><ParticleAngle Type='Align' Range='90' Offset='10' Specify='45.5'/>"
        "<Life><Point x='0' y='20'/></Life></ParticleSystem>");
    EXPECT_EQ(s.texture, "spark");
    EXPECT_EQ(s.intense, 1);  // on unless the file says otherwise
    EXPECT_EQ(s.singleParticle, 1);
    EXPECT_EQ(s.animated, 1);
    EXPECT_EQ(s.randomStartFrame, 1);
    EXPECT_EQ(s.animSpeed, 5);
    EXPECT_EQ(s.keepAlign, 1);
    EXPECT_EQ(s.refX, 3);
    EXPECT_EQ(s.refY, -2);
    EXPECT_EQ(s.angleType, engParticleSystem::ANGLE_ALIGN);
    EXPECT_EQ(s.angleRange, 90);
    EXPECT_EQ(s.angleOffset, 10);
    EXPECT_FLOAT_EQ(s.specifiedAngle, 45.5f);
    EXPECT_FLOAT_EQ(s.life.BaseValue(0), 20);
    // Channels absent from the file are empty, so their value is 0.
    EXPECT_TRUE(s.number.base.points.empty());
    EXPECT_FLOAT_EQ(s.velocity.BaseValue(0), 0);

    struct Case {
        const char* texture;
        const char* expected;
    } cases[] = {{"a.png.png", "a.png"}, {"smoke", "smoke"}, {"x.png.bak", "x"}};
    for (const Case& c : cases) {
        std::string xml = std::string("<ParticleSystem Texture='") + c.texture + "' Intense='0'/>";
        engParticleSystem t = LoadSystem(xml.c_str());
        EXPECT_EQ(t.texture, c.expected);
        EXPECT_EQ(t.intense, 0);
    }
    // An unknown angle type leaves the type as it was.
    EXPECT_EQ(LoadSystem("<ParticleSystem><ParticleAngle Type='Sideways'/></ParticleSystem>").angleType,
              engParticleSystem::ANGLE_SPECIFY);
}

TEST(ParticleSystemReader, SizeIsUniformOnlyWhenAllThreeSizeElementsArePresent) {
    engParticleSystem uniform = LoadSystem(
        "<p><Size><Point x='0' y='40'/></Size><SizeVariation><Point x='0' y='0'/></SizeVariation>"
        "<SizeOverLife><Point x='0' y='100'/></SizeOverLife></p>");
    EXPECT_EQ(uniform.uniformSize, 1);
    EXPECT_FLOAT_EQ(uniform.size.BaseValue(0), 40);

    engParticleSystem xy = LoadSystem(
        "<p><SizeX><Point x='0' y='30'/></SizeX><SizeXVariation><Point x='0' y='1'/></SizeXVariation>"
        "<SizeXOverLife><Point x='0' y='100'/></SizeXOverLife><SizeY><Point x='0' y='60'/></SizeY></p>");
    EXPECT_EQ(xy.uniformSize, 0);
    EXPECT_FLOAT_EQ(xy.size.BaseValue(0), 30);
    EXPECT_FLOAT_EQ(xy.sizeY.BaseValue(0), 60);

    // No "SizeOverLife": non-uniform, and the base comes from the absent "SizeX".
    engParticleSystem partial =
        LoadSystem("<p><Size><Point x='0' y='40'/></Size><SizeVariation><Point x='0' y='5'/></SizeVariation></p>");
    EXPECT_EQ(partial.uniformSize, 0);
    EXPECT_TRUE(partial.size.base.points.empty());
}

TEST(ParticleGradient, BuildsFromKeys) {
    engParticleSystem::ColorGradient c;
    c.keys = {{TBaseColor3<int>(255, 255, 255), 0.0f}, {TBaseColor3<int>(0, 0, 0), 1.0f}};
    c.Build();
    EXPECT_EQ(c.Sample(0), TBaseColor3<int>(255, 255, 255));
    EXPECT_EQ(c.Sample(499), TBaseColor3<int>(0, 0, 0));
    for (int i = 1; i < 500; ++i) EXPECT_LE(c.Sample(i).r, c.Sample(i - 1).r) << i;
    EXPECT_NEAR(c.Sample(250).g, 127, 2);

    engParticleSystem::AlphaGradient a;
    a.keys = {{128, 0.3f}};
    a.Build();
    for (int i = 0; i < 500; i += 37) EXPECT_EQ(a.Sample(i), 128);
}

TEST(ParticleGradient, DegenerateKeyTimesGiveAConstantGradient) {
    // Outside data: the last key at time 0, all keys at one time, a key before 0.
    struct Case {
        float t0, t1;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}, {0.3f, -0.2f}};
    for (const Case& k : cases) {
        engParticleSystem::AlphaGradient a;
        a.keys = {{200, k.t0}, {10, k.t1}};
        a.Build();
        for (int i = 0; i < 500; i += 7) ASSERT_EQ(a.Sample(i), 200) << k.t0 << "," << k.t1 << " at " << i;
    }
    // A first key before time 0 is walked into the table, not written before it.
    engParticleSystem::AlphaGradient early;
    early.keys = {{0, -1.0f}, {200, 1.0f}};
    early.Build();
    EXPECT_NEAR(early.Sample(0), 100, 1);
    EXPECT_EQ(early.Sample(499), 199);
}

TEST(ParticleGradient, ColorsElementSetsTypesAndCarriesMissingValuesOver) {
    engParticleSystem s = LoadSystem(
        "<p><Colors ColorType='2' Repeat='1' AlphaType='1' AlphaRepeat='3'>"
        "<Color Time='0' r='10' g='20' b='30'/><Color Time='1' r='50'/>"
        "<Alpha a='7'/><Alpha Time='0.5' a='9'/></Colors></p>");
    EXPECT_EQ(s.colors.type, 2);
    EXPECT_EQ(s.colors.repeat, 1);
    EXPECT_EQ(s.alphas.type, 1);
    EXPECT_EQ(s.alphas.repeat, 3);
    ASSERT_EQ(s.colors.keys.size(), 2u);
    EXPECT_EQ(s.colors.keys[1].value, TBaseColor3<int>(50, 20, 30));
    ASSERT_EQ(s.alphas.keys.size(), 2u);
    // The first alpha key without a time takes the last colour key's time.
    EXPECT_FLOAT_EQ(s.alphas.keys[0].time, 1.0f);

    // A system without "Colors" is white and opaque.
    engParticleSystem plain;
    EXPECT_EQ(plain.colors.Sample(300), TBaseColor3<int>(255, 255, 255));
    EXPECT_EQ(plain.alphas.Sample(300), 255);
    // "Colors" without alpha keys: opaque rather than whatever was there.
    engParticleSystem noAlpha = LoadSystem("<p><Colors><Color Time='0' r='1' g='2' b='3'/></Colors></p>");
    EXPECT_EQ(noAlpha.alphas.Sample(10), 255);
    EXPECT_EQ(noAlpha.colors.Sample(10), TBaseColor3<int>(1, 2, 3));
}

}  // namespace
