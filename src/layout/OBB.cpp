/*
 * Keeps an oriented box in screen space. SetSize stores untransformed corners centred at the
 * origin, and SetTransform maps them through a row-major world matrix into four world edges, a
 * centre, axis vectors, an angle, a scale and an axis-aligned bound. Contains tests a point
 * against the stored edges, so it gives meaningful answers only after a SetTransform. Intersects
 * instead rebuilds each box from its centre, size, scale and angle and runs a separating-axis
 * test.
 */
#include "layout/OBB.h"

#include <algorithm>
#include <cmath>

#include "app/Engine.h"

namespace {

// Uses only the first two rows of the matrix, so the third row is never read. For example, an
// identity matrix with m2 = 10 maps (1, 2) to (11, 2).
engPointF Apply(const float m[9], float x, float y) {
    return {m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]};
}

float Length(const engPointF& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float Dot(const engPointF& a, const engPointF& b) { return a.x * b.x + a.y * b.y; }

// A box as the separating-axis test sees it.
struct SatBox {
    engPointF center;
    float halfW, halfH;
    engPointF u, v;  // world directions of the local x and y axes
};

// The half extents include the scale, so a box 100 wide at scale 0.5 gets halfW 25.
SatBox ToSat(const engOBB& box) {
    SatBox s;
    s.center = box.GetCenter();
    engPointF size = box.GetSize();
    engPointF scale = box.GetScale();
    s.halfW = size.x * scale.x * 0.5f;
    s.halfH = size.y * scale.y * 0.5f;
    // The layout's rotation turns counter-clockwise on screen:
    // local x goes to (cos, -sin), local y to (sin, cos).
    float r = box.GetAngle() * 0.017453292f;
    float c = std::cos(r), sn = std::sin(r);
    s.u = {c, -sn};
    s.v = {sn, c};
    return s;
}

// Gives the radius of the box projected on the axis. The box axes are unit vectors, so no
// normalising is needed.
float ProjectedHalf(const SatBox& b, const engPointF& axis) {
    return std::fabs(b.halfW * Dot(b.u, axis)) + std::fabs(b.halfH * Dot(b.v, axis));
}

}  // namespace

void engOBB::SetSizeXY(float w, float h) {
    const float s[2] = {w, h};
    SetSize(s);
}

void engOBB::SetSize(const float s[2]) {
    size = {s[0], s[1]};
    extent = size;
    center = {0.0f, 0.0f};
    scale = {1.0f, 1.0f};
    axisY = {0.0f, 1.0f};
    axisX = {1.0f, 0.0f};
    angle = 0.0f;
    float hw = s[0] * 0.5f, hh = s[1] * 0.5f;
    corners[0] = {-hw, -hh};
    corners[1] = {hw, -hh};
    corners[2] = {hw, hh};
    corners[3] = {-hw, hh};
}

void engOBB::SetTransform(const float m[9]) {
    engPointF world[4];
    // Corners keep the order SetSize gave them, so edge i runs from corner i to corner i + 1 and
    // edge 3 closes back to corner 0.
    for (int i = 0; i < 4; ++i) world[i] = Apply(m, corners[i].x, corners[i].y);
    for (int i = 0; i < 4; ++i) {
        const engPointF& a = world[i];
        const engPointF& b = world[(i + 1) % 4];
        edges[i][0] = a.x;
        edges[i][1] = a.y;
        edges[i][2] = b.x;
        edges[i][3] = b.y;
    }

    // The centre is the image of the local origin. Each axis is the image of a unit step minus the
    // centre, so the axis lengths are the scales.
    center = Apply(m, 0.0f, 0.0f);
    engPointF y1 = Apply(m, 0.0f, 1.0f);
    engPointF x1 = Apply(m, 1.0f, 0.0f);
    axisY = {y1.x - center.x, y1.y - center.y};
    axisX = {x1.x - center.x, x1.y - center.y};

    float lenX = Length(axisX);
    angle = 0.0f;
    // The clamp stops rounding from pushing the cosine past ±1, where acos gives NaN. acos yields
    // [0, 180]; an x axis pointing down the screen is reflected to 360 − angle, e.g. axisX (0, 1)
    // gives 90, then 270. A zero-length axis leaves the angle at 0.
    if (lenX > 0.0f) {
        float cosine = std::clamp(axisX.x / lenX, -1.0f, 1.0f);
        angle = std::acos(cosine) * 57.29578f;
        if (axisX.y > 0.0f) angle = 360.0f - angle;
    }
    scale = {lenX, Length(axisY)};

    // The extent runs from the centre to the largest corner coordinate. For example, a 100×50 box
    // turned 90° about (200, 200) gets extent (25, 50) and bounds (175, 150, 50, 100).
    float maxX = world[0].x, maxY = world[0].y;
    for (int i = 1; i < 4; ++i) {
        maxX = std::max(maxX, world[i].x);
        maxY = std::max(maxY, world[i].y);
    }
    extent = {maxX - center.x, maxY - center.y};
    bounds[0] = center.x - extent.x;
    bounds[1] = center.y - extent.y;
    bounds[2] = 2.0f * extent.x;
    bounds[3] = 2.0f * extent.y;
}

void engOBB::DebugDraw() const {
    if (!g_engine) return;
    for (const auto& e : edges) g_engine->DrawLine(e[0], e[1], e[2], e[3]);
}

bool engOBB::Intersects(const engOBB& other) const {
    SatBox a = ToSat(*this);
    SatBox b = ToSat(other);
    // Projects the distance between centres on all four face axes. Any axis where that distance
    // exceeds the sum of the two radii separates the boxes; equality counts as overlap.
    engPointF d = {b.center.x - a.center.x, b.center.y - a.center.y};
    const engPointF axes[4] = {a.u, a.v, b.u, b.v};
    for (const engPointF& axis : axes) {
        float distance = std::fabs(Dot(d, axis));
        if (distance > ProjectedHalf(a, axis) + ProjectedHalf(b, axis)) return false;
    }
    return true;
}

// The point must lie strictly on the positive side of every edge. For an untransformed 10×10 box
// and point (0, 0), edge 0 gives 5 · 10 = 50. A NaN cross product also fails the test.
bool engOBB::Contains(const float p[2]) const {
    for (const auto& e : edges) {
        float cross = (p[1] - e[1]) * (e[2] - e[0]) - (e[3] - e[1]) * (p[0] - e[0]);
        if (!(cross > 0.0f)) return false;
    }
    return true;
}

bool engOBB::ContainsXY(float x, float y) const {
    const float p[2] = {x, y};
    return Contains(p);
}

bool engOBB::ContainsXYInt(int x, int y) const {
    return ContainsXY(static_cast<float>(x), static_cast<float>(y));
}

// An index outside 0..3 gets a shared static edge of zeros instead of reading past the array.
const float* engOBB::GetEdge(int i) const {
    static const float none[4] = {};
    return (i >= 0 && i < 4) ? edges[i] : none;
}
