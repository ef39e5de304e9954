/*
 * Implements the name hash, the rounding and the 2D geometry helpers declared in Types.h. Each
 * function is a pure computation on its arguments, except for the wide-to-narrow conversion, which
 * goes through the engine's string utility.
 */
#include "app/Types.h"

#include <cctype>
#include <climits>
#include <cmath>

#include "app/Log.h"

uint32_t engHashString(const char* text) {
    uint32_t h = 0;
    if (!text) return h;
    for (const char* p = text; *p; ++p) {
        // Bytes of 128 and up count as negative, as on the platform the data
        // was authored for; tolower leaves them alone in the "C" locale.
        const int c = static_cast<int8_t>(*p);
        const int lower = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
        // Unsigned arithmetic wraps modulo 2^32. Example: "Ab" gives 97, then 97 * 65599 + 98 =
        // 6363201, the same value as "aB". A negative byte adds its value modulo 2^32, so -1
        // subtracts one.
        h = h * 65599u + static_cast<uint32_t>(lower);
    }
    return h;
}

std::string engHashKeyNarrow(const wchar_t* text) {
    // A null text becomes the empty string and so hashes to 0.
    if (!text) return std::string();
    return engStringUtil::Instance()->ToNarrow(text);
}

// floor(v + 0.5) in double: in float the value just below 0.5 rounds up to 1.
// NaN gives 0 and values beyond the int range are held at its limits.
static int RoundHalfUp(float v) {
    const double r = std::floor(static_cast<double>(v) + 0.5);
    if (std::isnan(r)) return 0;
    // Comparisons are made in double, where INT_MIN and INT_MAX are exact, so the final cast never
    // goes out of range.
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(r);
}

engPoint RoundPoint(const engPointF& p) { return engPoint{RoundHalfUp(p.x), RoundHalfUp(p.y)}; }

void RoundRect(float x, float y, float w, float h, int* outX, int* outY, int* outW, int* outH) {
    *outX = RoundHalfUp(x);
    *outY = RoundHalfUp(y);
    *outW = RoundHalfUp(w);
    *outH = RoundHalfUp(h);
}

bool RectContains(const engRect& rect, const engPoint& point) {
    // Both far edges count. A rect at x 0 with w 10 holds x 0 through 10, which is eleven columns.
    return rect.x <= point.x && point.x <= rect.x + rect.w && rect.y <= point.y && point.y <= rect.y + rect.h;
}

bool PointsEqual(const engPointF& a, const engPointF& b) { return a.x == b.x && a.y == b.y; }

engPointF NormalizeVector(float x, float y) {
    const float len = std::sqrt(x * x + y * y);
    if (len == 0.0f) return engPointF{0.0f, 0.0f};
    // Example: (3, 4) has length 5 and gives (0.6, 0.8).
    return engPointF{x / len, y / len};
}

float AngleBetween(const engPointF& a, const engPointF& b) {
    const float la = std::sqrt(a.x * a.x + a.y * a.y);
    const float lb = std::sqrt(b.x * b.x + b.y * b.y);
    if (la == 0.0f || lb == 0.0f) return 0.0f;
    // The cosine is the dot product over the product of the lengths. Example: (1, 0) and (0, 1)
    // give 0, so the angle is pi / 2.
    float c = (a.x * b.x + a.y * b.y) / (la * lb);
    // Rounding can push parallel vectors just past +-1, where acos is NaN.
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    return std::acos(c);
}

engPointF RotateVectorF(const engPointF& v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Standard rotation matrix: (1, 0) turned by pi / 2 gives about (0, 1).
    return engPointF{v.x * c - v.y * s, v.x * s + v.y * c};
}

engPointF RotateVector(const engPoint& v, float radians) {
    return RotateVectorF(engPointF{static_cast<float>(v.x), static_cast<float>(v.y)}, radians);
}

engPointF TransformPoint2x3(const engPointF& p, const float* m) {
    return engPointF{m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]};
}

engVertex TransformVertex2x3(const engVertex& v, const float* m) {
    const engPointF p = TransformPoint2x3(engPointF{v.x, v.y}, m);
    return engVertex{p.x, p.y, v.u, v.v};
}

int ClassifyPoint(const engPointF& p, const engSegment& segment) {
    const float dx = segment.b.x - segment.a.x;
    const float dy = segment.b.y - segment.a.y;
    const float qx = p.x - segment.a.x;
    const float qy = p.y - segment.a.y;
    // Cross product of the segment direction with p - a. Example: a (0, 0), b (1, 0) and p (0, 1)
    // give 1, so the result is 0.
    const float c = dx * qy - dy * qx;
    if (c > 0.0f) return 0;
    if (c < 0.0f) return 1;
    // Collinear from here on. A negative product on either axis means p lies on the far side of a
    // from b.
    if (dx * qx < 0.0f || dy * qy < 0.0f) return 2;
    // p is farther from a than b is. A zero-length segment lands here for any p other than a.
    if (dx * dx + dy * dy < qx * qx + qy * qy) return 3;
    if (PointsEqual(p, segment.a)) return 4;
    if (PointsEqual(p, segment.b)) return 5;
    return 6;
}

bool PointNearSegment(float width, const engPointF& a, const engPointF& b, const engPointF& p) {
    const float vx = b.x - a.x, vy = b.y - a.y;
    const float wx = p.x - a.x, wy = p.y - a.y;
    const float t = wx * vx + wy * vy;
    const float vv = vx * vx + vy * vy;
    const float ww = wx * wx + wy * wy;
    float dist2;
    // t is the dot product of p - a with b - a. Zero or less means a is the nearest point, and vv
    // or more means b is.
    if (t <= 0.0f) {
        dist2 = ww;
    } else if (t >= vv) {
        // The squared distance to b, |w - v|^2, expanded.
        dist2 = vv + ww - 2.0f * t;
    } else {
        // Perpendicular distance. Example: a (0, 0), b (10, 0), p (5, 3): t 50, vv 100, ww 34,
        // giving 34 - 25 = 9. A width of 6 gives half 3, and 9 <= 9, so the point counts as near.
        dist2 = ww - t * t / vv;
    }
    const float half = width / 2.0f;
    return dist2 <= half * half;
}

engPointF ProjectPointOnLine(const engPointF& a, const engPointF& b, const engPointF& p) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    if (len2 == 0.0f) return p;
    // k is the signed distance from p to the line in units of |b - a|, and the step along the
    // normal (-dy, dx) cancels it. Example: a (0, 0), b (10, 0), p (5, 3): k = -30 / 100 = -0.3,
    // giving (5, 0).
    const float k = ((p.x - a.x) * dy - (p.y - a.y) * dx) / len2;
    return engPointF{p.x + k * -dy, p.y + k * dx};
}
