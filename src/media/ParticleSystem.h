// One kind of particle in an effect: texture, blending, orientation, value
// channels (curves with random variation and an over-life curve) and colour
// and alpha gradients sampled into 500-entry tables.
#pragma once

#include <string>
#include <vector>

#include "app/Types.h"

class TiXmlElement;

// A piecewise linear curve, points kept sorted by x.
struct PointCurve {
    struct Point {
        float x = 0.0f, y = 0.0f;
    };

    std::vector<Point> points;
    // Applied to every point added through AddPoint.
    float xScale = 1.0f, yScale = 1.0f;
    float xOffset = 0.0f, yOffset = 0.0f;
    // The point last added; Sort keeps it on the same point.
    int selected = -1;

    // Empty: 0. One point: its y. Outside the points' range: the last y.
    float EvaluateCurve(float x) const;
    // A point inside the curve's range takes the curve's value there, so
    // adding it does not change the shape. Returns the new point's index.
    int AddPoint(Point p);
    int AddPoint(float x, float y) { return AddPoint(Point{x, y}); }
    int AddPointAtEnd(Point p);
    void Sort();
    int IndexOf(Point p) const;
    // Empties the curve and resets scale, offset and selection.
    void Reset();

private:
    int Insert(Point p);
};

class engParticleSystem {
public:
    // Value channels. The time argument is the playing emitter's tick count.
    class Channel1 {
    public:
        Channel1() = default;
        Channel1(const Channel1&) = default;
        Channel1& operator=(const Channel1&) = default;

        // base(t)
        virtual float GetValue(int t) const;
        // Spread evenly about zero: r * v - v / 2, v = base(t).
        virtual float GetSpreadValue(int t) const;
        virtual void Save(TiXmlElement* parent, const char* name) const;
        // True only when every curve this class reads was found.
        virtual bool Load(const TiXmlElement* parent, const char* name);

        float BaseValue(int t) const { return base.EvaluateCurve(static_cast<float>(t)); }
        float BasePercent(int t) const { return BaseValue(t) * 0.01f; }

        PointCurve base;
    };

    class Channel2 : public Channel1 {
    public:
        // base(t) + r * variation(t)
        float GetValue(int t) const override;
        // base(t) + (r * 2v - v), v = variation(t)
        float GetSpreadValue(int t) const override;
        void Save(TiXmlElement* parent, const char* name) const override;
        bool Load(const TiXmlElement* parent, const char* name) override;

        float VariationValue(int t) const;        // r * variation(t)
        float SpreadVariationValue(int t) const;  // r * 2v - v

        PointCurve variation;
    };

    class Channel3 : public Channel2 {
    public:
        void Save(TiXmlElement* parent, const char* name) const override;
        bool Load(const TiXmlElement* parent, const char* name) override;

        // The over-life curve at age x (0..1), as a factor.
        float OverLife(float x) const { return overLife.EvaluateCurve(x) * 0.01f; }

        PointCurve overLife;
    };

    static constexpr int kSamples = 500;

    template <typename T>
    class Gradient {
    public:
        struct Key {
            T value{};
            float time = 0.0f;
        };

        Gradient() = default;
        Gradient(const Gradient&) = default;
        Gradient& operator=(const Gradient&) = default;
        virtual ~Gradient() = default;

        virtual T Sample(int index) const { return samples[index]; }
        virtual void Build() = 0;

        std::vector<Key> keys;  // in file order
        T samples[kSamples]{};
        int type = 0;
        int repeat = 0;

    protected:
        // Fills the samples; component-wise rules come from the derived class.
        template <typename Ops>
        void BuildWith(const T& fallback);
    };

    class ColorGradient : public Gradient<TBaseColor3<int>> {
    public:
        void Build() override;
    };

    class AlphaGradient : public Gradient<unsigned char> {
    public:
        void Build() override;
    };

    // Angle types.
    enum { ANGLE_ALIGN = 0, ANGLE_RANDOM = 1, ANGLE_SPECIFY = 2 };

    engParticleSystem();
    engParticleSystem(const engParticleSystem&) = default;
    engParticleSystem& operator=(const engParticleSystem&) = default;
    virtual ~engParticleSystem() = default;

    // Reads one "ParticleSystem" element.
    bool Load(const TiXmlElement* element);
    // Reads a "Colors" element and builds both gradients.
    void LoadColors(const TiXmlElement* colors);

    std::string texture;
    int angleType = ANGLE_SPECIFY;
    int angleRange = 0;
    int angleOffset = 0;
    int keepAlign = 0;
    float specifiedAngle = 0.0f;
    int intense = 0;
    int singleParticle = 0;
    int refX = 0, refY = 0;
    int animated = 0;
    int randomStartFrame = 0;
    int animSpeed = 0;
    int uniformSize = 1;

    Channel1 visibility;
    Channel2 life;
    Channel2 number;
    Channel3 size;  // or SizeX
    Channel3 sizeY;
    Channel3 velocity;
    Channel3 weight;
    Channel3 spin;
    Channel3 motionRand;

    ColorGradient colors;
    AlphaGradient alphas;
};
