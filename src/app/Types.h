// Small value types shared by the whole framework: hashed name keys, colours,
// points, rectangles and a few geometry and container helpers.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Platform.h"

// Hash of a name: h = h * 65599 + lower(c) over its bytes, each read as a
// signed byte. Case-insensitive for ASCII letters; the empty text hashes to 0.
uint32_t engHashString(const char* text);
// Wide text to narrow through the engine, for keys set from wide names.
std::string engHashKeyNarrow(const wchar_t* text);

// A fixed-size name and its hash. Keys compare and order by hash alone, so two
// names that differ only in case, or only after the first N-1 characters, are
// the same key.
template <int N>
struct engHashKey {
    static_assert(N > 1, "a key holds at least one character");

    char name[N] = {};
    uint32_t hash = 0;

    engHashKey() = default;
    explicit engHashKey(const char* text) { Set(text); }
    explicit engHashKey(const wchar_t* text) { Set(text); }
    explicit engHashKey(const std::string& text) { Set(text.c_str()); }

    void Set(const char* text) {
        Platform::string_copy(name, N, text ? text : "");
        Rehash();
    }
    void Set(const wchar_t* text) {
        std::string narrow = engHashKeyNarrow(text);
        Set(narrow.c_str());
    }
    void Set(const std::string& text) { Set(text.c_str()); }
    void Set(const std::wstring& text) { Set(text.c_str()); }
    // After writing into name directly.
    void Rehash() { hash = engHashString(name); }

    const char* GetName() const { return name; }
    uint32_t GetHash() const { return hash; }

    bool operator==(const engHashKey& other) const { return hash == other.hash; }
    bool operator!=(const engHashKey& other) const { return hash != other.hash; }
    bool operator<(const engHashKey& other) const { return hash < other.hash; }
};

// Colours. Int forms hold 0..255 per component, float forms 0..1. Nothing
// clamps on assignment; Clamp and the int<->float conversions do.
template <typename T>
struct TBaseColor;
template <typename T>
struct TBaseColor3;

namespace engColorDetail {
template <typename T>
constexpr T MaxComponent();
template <>
constexpr int MaxComponent<int>() { return 255; }
template <>
constexpr float MaxComponent<float>() { return 1.0f; }

// Times 255 truncated toward zero. Values that Clamp would cut anyway, NaN
// and values beyond the int range among them, come out as 0 or 255 without
// an undefined cast.
inline int ScaleToByte(float v) {
    const float scaled = v * 255.0f;
    if (!(scaled > -1.0f)) return 0;
    if (scaled >= 256.0f) return 255;
    return static_cast<int>(scaled);
}

// One component from the other form: int from float by ScaleToByte, float from int by / 255.
template <typename T, typename U>
inline T ConvertComponent(U v) {
    if constexpr (std::is_same_v<T, U>) {
        return v;
    } else if constexpr (std::is_same_v<T, int>) {
        return ScaleToByte(v);
    } else {
        return static_cast<T>(v / 255.0);
    }
}

template <typename T>
inline T ClampComponent(T v) {
    if (v < T(0)) return T(0);
    if (v > MaxComponent<T>()) return MaxComponent<T>();
    return v;
}
}  // namespace engColorDetail

template <typename T>
struct TBaseColor {
    T r = T(0), g = T(0), b = T(0), a = T(0);

    TBaseColor() = default;
    TBaseColor(T r_, T g_, T b_, T a_) : r(r_), g(g_), b(b_), a(a_) {}
    TBaseColor(const TBaseColor&) = default;
    TBaseColor& operator=(const TBaseColor&) = default;
    virtual ~TBaseColor() = default;

    // int from float: each component * 255 truncated toward zero, then clamped.
    // float from int: each component / 255, then clamped.
    template <typename U>
    explicit TBaseColor(const TBaseColor<U>& other) {
        Convert(other);
    }
    template <typename U>
    TBaseColor& operator=(const TBaseColor<U>& other) {
        Convert(other);
        return *this;
    }

    virtual void Clamp() {
        r = engColorDetail::ClampComponent(r);
        g = engColorDetail::ClampComponent(g);
        b = engColorDetail::ClampComponent(b);
        a = engColorDetail::ClampComponent(a);
    }

    bool operator==(const TBaseColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const TBaseColor& o) const { return !(*this == o); }

private:
    template <typename U>
    void Convert(const TBaseColor<U>& o) {
        r = engColorDetail::ConvertComponent<T>(o.r);
        g = engColorDetail::ConvertComponent<T>(o.g);
        b = engColorDetail::ConvertComponent<T>(o.b);
        a = engColorDetail::ConvertComponent<T>(o.a);
        Clamp();
    }
};

template <typename T>
struct TBaseColor3 {
    T r = T(0), g = T(0), b = T(0);

    TBaseColor3() = default;
    TBaseColor3(T r_, T g_, T b_) : r(r_), g(g_), b(b_) {}
    TBaseColor3(const TBaseColor3&) = default;
    TBaseColor3& operator=(const TBaseColor3&) = default;
    virtual ~TBaseColor3() = default;

    template <typename U>
    explicit TBaseColor3(const TBaseColor3<U>& other) {
        Convert(other);
    }
    template <typename U>
    TBaseColor3& operator=(const TBaseColor3<U>& other) {
        Convert(other);
        return *this;
    }

    virtual void Clamp() {
        r = engColorDetail::ClampComponent(r);
        g = engColorDetail::ClampComponent(g);
        b = engColorDetail::ClampComponent(b);
    }
    virtual bool IsBlack() const { return r == T(0) && g == T(0) && b == T(0); }

    bool operator==(const TBaseColor3& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const TBaseColor3& o) const { return !(*this == o); }

private:
    template <typename U>
    void Convert(const TBaseColor3<U>& o) {
        r = engColorDetail::ConvertComponent<T>(o.r);
        g = engColorDetail::ConvertComponent<T>(o.g);
        b = engColorDetail::ConvertComponent<T>(o.b);
        Clamp();
    }
};

// Shapes.
struct engPoint {
    int x = 0, y = 0;
    bool operator==(const engPoint& o) const { return x == o.x && y == o.y; }
};

struct engPointF {
    float x = 0.0f, y = 0.0f;
};

struct engRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct engVertex {
    float x = 0.0f, y = 0.0f, u = 0.0f, v = 0.0f;
};

// Directed segment from a to b.
struct engSegment {
    engPointF a, b;
};

// Geometry helpers.
engPoint RoundPoint(const engPointF& p);
// Each value to floor(v + 0.5).
void RoundRect(float x, float y, float w, float h, int* outX, int* outY, int* outW, int* outH);
// Edges included: x <= px <= x + w and y <= py <= y + h.
bool RectContains(const engRect& rect, const engPoint& point);
bool PointsEqual(const engPointF& a, const engPointF& b);
// The caller passes a vector that is not zero (zero comes back as zero).
engPointF NormalizeVector(float x, float y);
// Radians, 0..pi. Neither vector may be zero (gives 0 then).
float AngleBetween(const engPointF& a, const engPointF& b);
engPointF RotateVector(const engPoint& v, float radians);
engPointF RotateVectorF(const engPointF& v, float radians);
// m: nine floats of a row-major 3x3 matrix; only the first two rows are read.
engPointF TransformPoint2x3(const engPointF& p, const float* m);
engVertex TransformVertex2x3(const engVertex& v, const float* m);

// Where p lies against the directed segment a->b:
// 0 left (cross > 0), 1 right (cross < 0), 2 on the line before a, 3 on the
// line beyond b, 4 at a, 5 at b, 6 between a and b.
int ClassifyPoint(const engPointF& p, const engSegment& segment);
// Distance from p to the segment a-b is at most width / 2.
bool PointNearSegment(float width, const engPointF& a, const engPointF& b, const engPointF& p);
// Nearest point to p on the infinite line through a and b (a == b gives p).
engPointF ProjectPointOnLine(const engPointF& a, const engPointF& b, const engPointF& p);

template <typename T>
inline void SetToMinimum(T* x, T v) {
    if (!(v > *x)) *x = v;
}

// Container helpers.
template <typename T>
inline void AppendVector(std::vector<T>& dst, const std::vector<T>& src) {
    // Indexed after reserving, so appending a vector to itself is safe.
    const size_t count = src.size();
    dst.reserve(dst.size() + count);
    for (size_t i = 0; i < count; ++i) dst.push_back(src[i]);
}

template <typename T>
inline int PushRecord(std::vector<T>& list, const T& record) {
    list.push_back(record);
    return static_cast<int>(list.size()) - 1;
}
