/*
 * Reads and writes the description of one particle kind from XML. It is made of piecewise-linear
 * curves, grouped into channels of one, two or three curves, and of colour and alpha gradients
 * baked into fixed 500-entry sample tables. A channel's Load fills its curves through LoadCurve,
 * which resets each curve and adds points one at a time through AddPoint. Save writes the curves
 * back as child elements named after the channel, plus "Variation" and "OverLife".
 * engParticleSystem::Load resets a few fields and reads attributes and channels, and LoadColors
 * collects gradient keys before rebuilding both tables.
 */
#include "media/ParticleSystem.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/Log.h"
#include "app/StringUtil.h"
#include "engine/Platform.h"
#include "media/ParticleXmlRead.h"

using particle_xml::ReadFloat;
using particle_xml::ReadInt;
using particle_xml::ReadString;

// ---------------------------------------------------------------- PointCurve

float PointCurve::EvaluateCurve(float x) const {
    const size_t n = points.size();
    if (n == 0) return 0.0f;
    if (n == 1) return points[0].y;
    // Linear scan for the first segment that holds x; with points (0,10),(10,30) and x=5 this
    // gives 5/10*20+10 = 20.
    for (size_t i = 0; i + 1 < n; ++i) {
        const Point& a = points[i];
        const Point& b = points[i + 1];
        if (a.x <= x && x <= b.x) {
            // A zero-length segment (two points at one x) answers its first y.
            if (b.x == a.x) return a.y;
            return (x - a.x) / (b.x - a.x) * (b.y - a.y) + a.y;
        }
    }
    // An x below the first point also lands here, as does a NaN x, so both answer the last y
    // rather than the first.
    return points[n - 1].y;
}

int PointCurve::AddPoint(Point p) {
    p.x = xScale * p.x + xOffset;
    p.y = yScale * p.y + yOffset;
    // With fewer than two points the y is kept as given. With (0,0),(10,100) already present,
    // adding (5,7) stores (5,50).
    if (points.size() >= 2 && points.front().x <= p.x && p.x <= points.back().x) p.y = EvaluateCurve(p.x);
    return Insert(p);
}

// Applies the same scale and offset but keeps the given y; the point is still placed by x through
// Insert, not appended.
int PointCurve::AddPointAtEnd(Point p) {
    p.x = xScale * p.x + xOffset;
    p.y = yScale * p.y + yOffset;
    return Insert(p);
}

int PointCurve::Insert(Point p) {
    // The points are sorted already: the new one goes after those at its x or
    // lower, where a stable sort would put it (a sort per point was cubic).
    auto at = std::upper_bound(points.begin(), points.end(), p.x, [](float x, const Point& q) { return x < q.x; });
    at = points.insert(at, p);
    // IndexOf finds the first point equal in x and y, so adding an exact duplicate selects and
    // returns the earlier copy.
    selected = IndexOf(p);
    return selected;
}

// Stable bubble sort for points edited in place; selected follows its point through each swap.
void PointCurve::Sort() {
    const size_t n = points.size();
    for (size_t pass = 0; pass + 1 < n; ++pass) {
        bool swapped = false;
        for (size_t i = 0; i + 1 < n - pass; ++i) {
            if (points[i + 1].x < points[i].x) {
                std::swap(points[i], points[i + 1]);
                if (selected == static_cast<int>(i)) selected = static_cast<int>(i + 1);
                else if (selected == static_cast<int>(i + 1)) selected = static_cast<int>(i);
                swapped = true;
            }
        }
        // A pass with no swap means the rest is ordered, so already-sorted points cost one pass.
        if (!swapped) break;
    }
}

int PointCurve::IndexOf(Point p) const {
    for (size_t i = 0; i < points.size(); ++i) {
        // Exact float comparison on both coordinates; a point off by any rounding is not found.
        if (points[i].x == p.x && points[i].y == p.y) return static_cast<int>(i);
    }
    return -1;
}

void PointCurve::Reset() {
    points.clear();
    xScale = yScale = 1.0f;
    xOffset = yOffset = 0.0f;
    selected = -1;
}

// ---------------------------------------------------------------- channels

namespace {

// Far more than any effect draws; keeps a damaged file from loading for minutes.
constexpr int kMaxCurvePoints = 1000;

// Reads one curve from the child `name` of parent: every element from the
// first "Point" child on is a point. False when the child is missing.
bool LoadCurve(PointCurve& curve, const TiXmlElement* parent, const char* name) {
    // Reset runs before the lookup, so a missing child leaves the curve empty and evaluating to 0,
    // replacing any default the constructor set.
    curve.Reset();
    const TiXmlElement* element = parent ? parent->FirstChildElement(name) : nullptr;
    if (!element) return false;
    int count = 0;
    // NextSiblingElement() takes no name, so every element after the first Point is read as a
    // point, whatever its tag.
    for (const TiXmlElement* point = element->FirstChildElement("Point"); point; point = point->NextSiblingElement()) {
        // The 1001st element stops the read and logs once; the first 1000 points stay.
        if (++count > kMaxCurvePoints) {
            engLog::Instance()->Write(engLogRecord(LOG_WARNING, std::string("engParticleSystem: curve '") + name +
                                                                    "' cut to " + std::to_string(kMaxCurvePoints) + " points"));
            break;
        }
        // ReadFloat leaves its target untouched when the attribute is missing, so both start at 0
        // for each point.
        float x = 0.0f, y = 0.0f;
        ReadFloat(point, "x", &x);
        ReadFloat(point, "y", &y);
        // Through AddPoint, so points read out of x order that fall inside the span already loaded
        // take the interpolated y, not the file's y.
        curve.AddPoint(x, y);
    }
    return true;
}

void SaveCurve(const PointCurve& curve, TiXmlElement* parent, const std::string& name) {
    if (!parent) return;
    // LinkEndChild hands the new element to parent, which then owns and deletes it.
    auto* element = new TiXmlElement(name.c_str());
    parent->LinkEndChild(element);
    for (const PointCurve::Point& p : curve.points) {
        auto* point = new TiXmlElement("Point");
        point->SetAttribute("x", FloatToString(p.x).c_str());
        point->SetAttribute("y", FloatToString(p.y).c_str());
        element->LinkEndChild(point);
    }
}

}  // namespace

float engParticleSystem::Channel1::GetValue(int t) const { return BaseValue(t); }

float engParticleSystem::Channel1::GetSpreadValue(int t) const {
    const float v = BaseValue(t);
    // With v=10 and r=0.25 this gives 2.5-5 = -2.5; the spread is v wide in all.
    return Platform::effect_rand_float() * v - v * 0.5f;
}

void engParticleSystem::Channel1::Save(TiXmlElement* parent, const char* name) const { SaveCurve(base, parent, name); }

bool engParticleSystem::Channel1::Load(const TiXmlElement* parent, const char* name) {
    return LoadCurve(base, parent, name);
}

float engParticleSystem::Channel2::VariationValue(int t) const {
    return Platform::effect_rand_float() * variation.EvaluateCurve(static_cast<float>(t));
}

float engParticleSystem::Channel2::SpreadVariationValue(int t) const {
    const float v = variation.EvaluateCurve(static_cast<float>(t));
    // With v=4 and r=0.75 this gives 6-4 = 2; unlike Channel1 the spread here is 2v wide.
    return Platform::effect_rand_float() * 2.0f * v - v;
}

float engParticleSystem::Channel2::GetValue(int t) const { return BaseValue(t) + VariationValue(t); }

float engParticleSystem::Channel2::GetSpreadValue(int t) const { return BaseValue(t) + SpreadVariationValue(t); }

void engParticleSystem::Channel2::Save(TiXmlElement* parent, const char* name) const {
    Channel1::Save(parent, name);
    SaveCurve(variation, parent, std::string(name) + "Variation");
}

bool engParticleSystem::Channel2::Load(const TiXmlElement* parent, const char* name) {
    // When the base curve is missing, variation is not reset and keeps its previous points.
    if (!Channel1::Load(parent, name)) return false;
    return LoadCurve(variation, parent, (std::string(name) + "Variation").c_str());
}

void engParticleSystem::Channel3::Save(TiXmlElement* parent, const char* name) const {
    Channel2::Save(parent, name);
    SaveCurve(overLife, parent, std::string(name) + "OverLife");
}

bool engParticleSystem::Channel3::Load(const TiXmlElement* parent, const char* name) {
    // Calls Channel1::Load and then reads both curves into named results, so OverLife is read even
    // when Variation is missing; the channel counts as found only if all three curves are present.
    if (!Channel1::Load(parent, name)) return false;
    const bool hasVariation = LoadCurve(variation, parent, (std::string(name) + "Variation").c_str());
    const bool hasOverLife = LoadCurve(overLife, parent, (std::string(name) + "OverLife").c_str());
    return hasVariation && hasOverLife;
}

// ---------------------------------------------------------------- gradients

namespace {

struct ColorOps {
    using T = TBaseColor3<int>;
    static constexpr int kComponents = 3;
    static float Get(const T& v, int c) { return static_cast<float>(c == 0 ? v.r : c == 1 ? v.g : v.b); }
    static void Set(T& v, int c, float x) {
        // Floors, then keeps the low 8 bits: 300 becomes 44 and -1 becomes 255.
        const int value = static_cast<int>(std::floor(x)) & 0xff;
        (c == 0 ? v.r : c == 1 ? v.g : v.b) = value;
    }
};

struct AlphaOps {
    using T = unsigned char;
    static constexpr int kComponents = 1;
    static float Get(const T& v, int) { return static_cast<float>(v); }
    static void Set(T& v, int, float x) { v = static_cast<unsigned char>(static_cast<int>(std::floor(x)) & 0xff); }
};

}  // namespace

template <typename T>
template <typename Ops>
void engParticleSystem::Gradient<T>::BuildWith(const T& fallback) {
    const size_t count = keys.size();
    if (count == 0) {
        for (T& s : samples) s = fallback;
        return;
    }
    // Key times are fractions of the particle's life, the last key standing for
    // its end. Times that give no length to divide by (last key at 0 or before,
    // all keys at one time, or no number at all) make the gradient constant.
    const float last = keys.back().time;
    // The negated comparison also catches a NaN last time.
    bool degenerate = !(last > 0.0f) || !std::isfinite(last);
    bool allSame = true;
    for (const Key& k : keys) {
        if (!std::isfinite(k.time)) degenerate = true;
        if (k.time != keys.front().time) allSame = false;
    }
    if (count == 1 || degenerate || allSame) {
        for (T& s : samples) s = keys.front().value;
        return;
    }
    // Maps key times onto table slots: keys at 0, 0.5 and 1 give d=500, segments 0..250 and
    // 250..499. Slot 250 is written twice, and the later segment's first key wins. Slots no
    // segment covers keep what they held before this build.
    const double d = static_cast<double>(kSamples) / last;
    for (size_t i = 0; i + 1 < count; ++i) {
        double start = std::floor(d * keys[i].time);
        double end = std::floor(d * keys[i + 1].time);
        if (end > kSamples - 1) end = kSamples - 1;
        // Keys out of time order, or a segment starting past the table, make start exceed end and
        // are skipped.
        if (start > end) continue;
        float step[Ops::kComponents];
        float v[Ops::kComponents];
        for (int c = 0; c < Ops::kComponents; ++c) {
            const float a = Ops::Get(keys[i].value, c);
            const float b = Ops::Get(keys[i + 1].value, c);
            // (a-b)/(start-end) equals (b-a)/(end-start); a one-slot segment gets step 0 and holds
            // the first key's value.
            step[c] = start == end ? 0.0f : static_cast<float>((a - b) / (start - end));
            v[c] = a;
        }
        // A key before time 0 would start before the table: walk in from there.
        if (start < 0.0) {
            // Start -10 advances each component by 10 steps, so the slot at 0 holds the value the
            // line would have there.
            for (int c = 0; c < Ops::kComponents; ++c) v[c] += static_cast<float>(step[c] * -start);
            start = 0.0;
        }
        for (int j = static_cast<int>(start); j <= static_cast<int>(end); ++j) {
            for (int c = 0; c < Ops::kComponents; ++c) {
                Ops::Set(samples[j], c, v[c]);
                v[c] += step[c];
            }
        }
    }
}

void engParticleSystem::ColorGradient::Build() { BuildWith<ColorOps>(TBaseColor3<int>(255, 255, 255)); }

void engParticleSystem::AlphaGradient::Build() { BuildWith<AlphaOps>(static_cast<unsigned char>(255)); }

// ---------------------------------------------------------------- the record

engParticleSystem::engParticleSystem() {
    // Visibility 100 is read as a percent, so BasePercent gives 1; the over-life curves at 100
    // keep factor 1 across the whole life.
    visibility.base.AddPoint(0, 100);
    life.base.AddPoint(0, 10);
    life.variation.AddPoint(0, 0);
    number.base.AddPoint(0, 1);
    number.variation.AddPoint(0, 0);
    for (Channel3* c : {&size, &sizeY}) {
        c->base.AddPoint(0, 50);
        c->variation.AddPoint(0, 0);
        c->overLife.AddPoint(0, 100);
        c->overLife.AddPoint(1, 100);
    }
    for (Channel3* c : {&velocity, &weight, &spin, &motionRand}) {
        c->base.AddPoint(0, 0);
        c->variation.AddPoint(0, 0);
        c->overLife.AddPoint(0, 100);
        c->overLife.AddPoint(1, 100);
    }
    // A single key always builds a constant table of its value.
    colors.keys.push_back({TBaseColor3<int>(255, 255, 255), 0.0f});
    colors.type = 0;
    alphas.keys.push_back({static_cast<unsigned char>(255), 0.0f});
    alphas.type = 1;
    // Built here too, so a description without "Colors" draws white and opaque.
    colors.Build();
    alphas.Build();
}

bool engParticleSystem::Load(const TiXmlElement* element) {
    // Only these fields are reset; every other attribute missing from the element keeps its
    // current value.
    animated = 0;
    singleParticle = 0;
    refX = refY = 0;
    intense = 1;
    if (!element) return false;

    ReadString(element, "Texture", &texture);
    ReadInt(element, "Intense", &intense);
    ReadInt(element, "SingleParticle", &singleParticle);
    ReadInt(element, "Animated", &animated);
    ReadInt(element, "RandomStartFrmae", &randomStartFrame);
    ReadInt(element, "AnimSpeed", &animSpeed);
    ReadInt(element, "KeepAlign", &keepAlign);
    // Cuts from the last ".png" onward, case-sensitively: "smoke.png" becomes "smoke".
    const size_t png = texture.rfind(".png");
    if (png != std::string::npos) texture.erase(png);

    if (const TiXmlElement* ref = element->FirstChildElement("RefPoint")) {
        ReadInt(ref, "x", &refX);
        ReadInt(ref, "y", &refY);
    }
    if (const TiXmlElement* angle = element->FirstChildElement("ParticleAngle")) {
        // An unknown or missing Type leaves angleType as it was.
        if (const char* type = angle->Attribute("Type")) {
            if (std::strcmp(type, "Specify") == 0) angleType = ANGLE_SPECIFY;
            else if (std::strcmp(type, "Random") == 0) angleType = ANGLE_RANDOM;
            else if (std::strcmp(type, "Align") == 0) angleType = ANGLE_ALIGN;
        }
        ReadFloat(angle, "Specify", &specifiedAngle);
        ReadInt(angle, "Range", &angleRange);
        ReadInt(angle, "Offset", &angleOffset);
    }
    // Without a Colors child the gradients keep their current tables, white and opaque after
    // construction.
    if (const TiXmlElement* c = element->FirstChildElement("Colors")) LoadColors(c);

    // A channel missing from the element has its curves emptied by LoadCurve and evaluates to 0.
    visibility.Load(element, "Visibility");
    life.Load(element, "Life");
    number.Load(element, "Number");
    // True only when Size, SizeVariation and SizeOverLife all exist; otherwise the SizeX curves,
    // if present, replace whatever Size partly loaded.
    if (size.Load(element, "Size")) {
        uniformSize = 1;
    } else {
        size.Load(element, "SizeX");
        sizeY.Load(element, "SizeY");
        uniformSize = 0;
    }
    velocity.Load(element, "Velocity");
    weight.Load(element, "Weight");
    spin.Load(element, "Spin");
    motionRand.Load(element, "MotionRand");
    return true;
}

void engParticleSystem::LoadColors(const TiXmlElement* element) {
    // repeat is not reset, so a missing Repeat or AlphaRepeat keeps the previous value.
    colors.keys.clear();
    alphas.keys.clear();
    colors.type = 0;
    alphas.type = 0;
    ReadInt(element, "Repeat", &colors.repeat);
    ReadInt(element, "ColorType", &colors.type);
    ReadInt(element, "AlphaRepeat", &alphas.repeat);
    ReadInt(element, "AlphaType", &alphas.type);

    // A missing attribute repeats the value read last for it.
    float time = 0.0f;
    int r = 0, g = 0, b = 0, a = 0;
    for (const TiXmlElement* c = element ? element->FirstChildElement("Color") : nullptr; c;
         c = c->NextSiblingElement("Color")) {
        ReadFloat(c, "Time", &time);
        ReadInt(c, "r", &r);
        ReadInt(c, "g", &g);
        ReadInt(c, "b", &b);
        colors.keys.push_back({TBaseColor3<int>(r, g, b), time});
    }
    for (const TiXmlElement* c = element ? element->FirstChildElement("Alpha") : nullptr; c;
         c = c->NextSiblingElement("Alpha")) {
        ReadFloat(c, "Time", &time);
        ReadInt(c, "a", &a);
        // Masked to 8 bits, so 256 becomes 0.
        alphas.keys.push_back({static_cast<unsigned char>(a & 0xff), time});
    }
    // With no keys, Build fills white and 255.
    colors.Build();
    alphas.Build();
}
