/*
 * Tests engOBB, the oriented box used for hit tests and overlaps, and the resource base classes.
 * MakeBox gives a box its size, then a world matrix from LayoutMatrix in the same translation x
 * rotation x scale form a layout object uses. SetTransform is what recomputes the centre, scale,
 * angle, extents, edges and bounds from that matrix. Boxes sit at the origin or at round screen
 * points, so each expected extent, bound or containment follows from sines of 30, 45 or 90
 * degrees. The last tests cover ids, types, loaded state and LoadFile through a subclass that
 * counts its Init and Release calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "layout/OBB.h"
#include "layout/Resource.h"

namespace {

// World matrix as a layout object builds it: translation x rotation x scale.
void LayoutMatrix(float cx, float cy, float degrees, float sx, float sy, float m[9]) {
    // 0.017453292 is pi / 180, turning degrees into radians.
    float a = degrees * 0.017453292f;
    float c = std::cos(a), s = std::sin(a);
    // [c s; -s c] * diag(sx, sy), then the translation.
    const float r[9] = {c * sx, s * sy, cx, -s * sx, c * sy, cy, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 9; ++i) m[i] = r[i];
}

engOBB MakeBox(float w, float h, float cx, float cy, float degrees = 0.0f, float sx = 1.0f, float sy = 1.0f) {
    engOBB box;
    box.SetSizeXY(w, h);
    float m[9];
    LayoutMatrix(cx, cy, degrees, sx, sy, m);
    box.SetTransform(m);
    return box;
}

// A fresh box is all zeros. SetSizeXY stores the full size as the extent with scale 1 but leaves
// the edges alone, so ContainsXY fails until SetTransform runs.
TEST(OBB, FreshBoxIsZeroAndSizeLeavesEdgesUntilTransform) {
    engOBB box;
    EXPECT_FLOAT_EQ(box.GetSize().x, 0.0f);
    EXPECT_FLOAT_EQ(box.GetScale().x, 0.0f);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(box.GetEdge(i)[2], 0.0f);

    box.SetSizeXY(10.0f, 20.0f);
    EXPECT_FLOAT_EQ(box.GetExtent().x, 10.0f);
    EXPECT_FLOAT_EQ(box.GetExtent().y, 20.0f);
    EXPECT_FLOAT_EQ(box.GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(box.GetEdge(0)[2], 0.0f);  // not yet recomputed
    EXPECT_FALSE(box.ContainsXY(0.0f, 0.0f));

    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    box.SetTransform(identity);
    // After the transform the extent is halved to (5, 10), and edge values are measured from the
    // centre of the 10 by 20 box.
    EXPECT_FLOAT_EQ(box.GetEdge(0)[0], -5.0f);
    EXPECT_FLOAT_EQ(box.GetEdge(0)[1], -10.0f);
    EXPECT_FLOAT_EQ(box.GetEdge(0)[2], 5.0f);
    EXPECT_FLOAT_EQ(box.GetEdge(3)[2], -5.0f);  // the last edge closes at corner 0
    EXPECT_FLOAT_EQ(box.GetExtent().x, 5.0f);
    EXPECT_FLOAT_EQ(box.GetExtent().y, 10.0f);
}

TEST(OBB, TransformGivesCentreScaleAngleAndBounds) {
    // A 100 by 40 box scaled 2 by 1 is 200 by 40; turned 90 degrees it stands 40 wide and 200
    // tall. That gives half extents of 20 and 100, and bounds from (280, 100) with width 40 and
    // height 200.
    engOBB box = MakeBox(100.0f, 40.0f, 300.0f, 200.0f, 90.0f, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(box.GetCenter().x, 300.0f);
    EXPECT_FLOAT_EQ(box.GetCenter().y, 200.0f);
    EXPECT_NEAR(box.GetAngle(), 90.0f, 1e-3f);
    EXPECT_NEAR(box.GetScale().x, 2.0f, 1e-5f);
    EXPECT_NEAR(box.GetScale().y, 1.0f, 1e-5f);
    // Turned a quarter: the 200-wide scaled box now stands 200 tall.
    EXPECT_NEAR(box.GetExtent().x, 20.0f, 1e-3f);
    EXPECT_NEAR(box.GetExtent().y, 100.0f, 1e-3f);
    const float* b = box.GetBounds();
    EXPECT_NEAR(b[0], 280.0f, 1e-3f);
    EXPECT_NEAR(b[1], 100.0f, 1e-3f);
    EXPECT_NEAR(b[2], 40.0f, 1e-3f);
    EXPECT_NEAR(b[3], 200.0f, 1e-3f);
}

TEST(OBB, AngleCoversTheWholeTurn) {
    for (float degrees : {0.0f, 45.0f, 135.0f, 200.0f, 270.0f, 359.0f}) {
        engOBB box = MakeBox(10.0f, 10.0f, 0.0f, 0.0f, degrees);
        EXPECT_NEAR(box.GetAngle(), degrees, 1e-2f) << degrees;
    }
    // An x axis pointing down the screen reads above 180.
    const float down[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    engOBB box;
    box.SetSizeXY(10.0f, 10.0f);
    box.SetTransform(down);
    EXPECT_NEAR(box.GetAngle(), 270.0f, 1e-3f);
}

TEST(OBB, ContainsOnARotatedBox) {
    // A 100 x 20 bar turned 45 degrees about (500, 400).
    engOBB box = MakeBox(100.0f, 20.0f, 500.0f, 400.0f, 45.0f);
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {
        {500.0f, 400.0f, true},
        // Along the bar's axis (local x goes to (cos, -sin): up and right).
        {530.0f, 370.0f, true},
        {470.0f, 430.0f, true},
        // Inside the axis-aligned bounds but off the bar.
        {530.0f, 430.0f, false},
        {470.0f, 370.0f, false},
        {560.0f, 340.0f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(box.ContainsXY(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_TRUE(box.ContainsXYInt(500, 400));
}

TEST(OBB, OutlineAndEmptyBoxAreOutside) {
    engOBB box = MakeBox(10.0f, 10.0f, 0.0f, 0.0f);
    EXPECT_TRUE(box.ContainsXY(4.9f, 4.9f));
    // A point on the outline counts as outside, just like a corner. A zero-sized box contains
    // nothing, not even its own centre.
    EXPECT_FALSE(box.ContainsXY(5.0f, 0.0f));
    EXPECT_FALSE(box.ContainsXY(-5.0f, -5.0f));
    engOBB empty = MakeBox(0.0f, 0.0f, 20.0f, 20.0f);
    EXPECT_FALSE(empty.ContainsXY(20.0f, 20.0f));
}

// Box a spans -50..50 on both axes. Touching edges count as a hit, while a gap of 0.5 does not.
TEST(OBB, IntersectsByTheSeparatingAxes) {
    engOBB a = MakeBox(100.0f, 100.0f, 0.0f, 0.0f);
    struct Case {
        const char* what;
        engOBB b;
        bool hit;
    } cases[] = {
        {"overlapping", MakeBox(100.0f, 100.0f, 60.0f, 30.0f), true},
        {"sharing an edge", MakeBox(100.0f, 100.0f, 100.0f, 0.0f), true},
        {"apart", MakeBox(100.0f, 100.0f, 100.5f, 0.0f), false},
        // Turned 45 degrees its corner reaches 70.7 from its centre.
        {"diamond corner in", MakeBox(100.0f, 100.0f, 115.0f, 0.0f, 45.0f), true},
        {"diamond corner short", MakeBox(100.0f, 100.0f, 125.0f, 0.0f, 45.0f), false},
        // Only the diagonal axes separate these two.
        {"diagonal gap", MakeBox(100.0f, 100.0f, 115.0f, 115.0f, 45.0f), false},
        {"scaled reaches", MakeBox(50.0f, 50.0f, 120.0f, 0.0f, 0.0f, 3.0f, 1.0f), true},
    };
    for (const Case& c : cases) {
        // Each pair is tested both ways because the separating-axis result must not depend on
        // which box asks.
        EXPECT_EQ(a.Intersects(c.b), c.hit) << c.what;
        EXPECT_EQ(c.b.Intersects(a), c.hit) << c.what << " (reversed)";
    }
}

TEST(OBB, IntersectsFollowsTheTurnDirection) {
    // A long bar turned 30 degrees counter-clockwise reaches up and right.
    engOBB bar = MakeBox(100.0f, 10.0f, 0.0f, 0.0f, 30.0f);
    engOBB above = MakeBox(10.0f, 10.0f, 34.6f, -20.0f);
    engOBB below = MakeBox(10.0f, 10.0f, 34.6f, 20.0f);
    EXPECT_TRUE(bar.Intersects(above));
    EXPECT_TRUE(above.Intersects(bar));
    EXPECT_FALSE(bar.Intersects(below));
    EXPECT_FALSE(below.Intersects(bar));
    EXPECT_TRUE(bar.ContainsXY(34.6f, -20.0f));
    EXPECT_FALSE(bar.ContainsXY(34.6f, 20.0f));
}

// Assignment copies the edges and transform, so the copy answers containment without its own
// SetTransform.
TEST(OBB, CopyKeepsEverything) {
    engOBB a = MakeBox(30.0f, 10.0f, 7.0f, 9.0f, 30.0f);
    engOBB b;
    b = a;
    EXPECT_EQ(b.GetAngle(), a.GetAngle());
    EXPECT_EQ(b.GetEdge(2)[3], a.GetEdge(2)[3]);
    EXPECT_EQ(b.ContainsXY(7.0f, 9.0f), true);
}

// Counts Init and Release and flips the loaded flag, so the test can see exactly which calls
// LoadFile makes.
class CountingResource : public engFileResource {
public:
    int inits = 0, releases = 0;
    bool Init() override {
        ++inits;
        loaded = 1;
        return true;
    }
    void Release() override {
        ++releases;
        loaded = 0;
    }
};

TEST(Resource, BaseIdsTypesAndAcquire) {
    engAbstractResource bare;
    EXPECT_EQ(bare.GetId(), -1);
    EXPECT_EQ(bare.GetType(), -1);
    EXPECT_FALSE(bare.IsLoaded());
    EXPECT_FALSE(bare.Acquire());
    EXPECT_FALSE(bare.IsAcquired());
    bare.SetId(12);
    EXPECT_EQ(bare.GetId(), 12);
    // The int constructor sets the type, while the id stays -1 until SetId.
    EXPECT_EQ(engAbstractResource(2304).GetType(), 2304);
}

TEST(Resource, LoadFileReleasesFirstAndKeepsThePath) {
    CountingResource r;
    EXPECT_TRUE(r.LoadFile(L"gfx/a"));
    EXPECT_TRUE(r.IsLoaded());
    EXPECT_EQ(r.inits, 1);
    EXPECT_TRUE(r.LoadFile(L"gfx/b"));
    // Two loads give two releases: LoadFile releases before each Init, even the first time when
    // nothing was loaded.
    EXPECT_EQ(r.releases, 2);
    EXPECT_EQ(r.inits, 2);
    EXPECT_EQ(r.GetFilePath(), L"gfx/b");
}

}  // namespace
