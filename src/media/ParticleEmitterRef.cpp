/*
 * A playing instance of an emitter template. It builds one runtime per particle system, each
 * holding a texture, a frame strip and a list of live particles taken from the manager's pool. The
 * instance steps them at a fixed 30 steps a second and turns each particle into a screen quad. The
 * order is: the constructor marks it loaded; Acquire loads textures and lays out frames; PlayAt
 * starts it and runs the preload steps; Update runs Step once more than a step's time has passed;
 * Draw submits the quads. Stop returns particles to the pool, and Release stops, unacquires and
 * unregisters from the template.
 */
#include "media/ParticleEmitterRef.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/Engine.h"
#include "app/FileSystem.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "engine/Platform.h"
#include "media/ParticleEmitter.h"
#include "media/ParticleManager.h"

namespace {

constexpr float kStepTime = 1.0f / 30.0f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kSizeFactor = 0.0073333336f;
// Frame strips and emission counts beyond these come only from broken data.
constexpr int kMaxFrames = 4096;
// The ceiling Count applies, so a broken formula cannot ask for a huge loop.
constexpr double kMaxEmitCount = 100000.0;
// The logical screen; quads wholly outside it are not drawn.
constexpr float kScreenW = 1024.0f, kScreenH = 768.0f;

using Ch = engParticleEmitter;

// A count from a float formula: trunc, nothing below 1 (and no overflow).
int Count(double v) {
    // NaN and anything below 1 give 0. For example, 0.9 gives 0, 3.7 gives 3, and 2e6 is held to
    // 100000.
    if (!(v >= 1.0)) return 0;
    if (v > kMaxEmitCount) v = kMaxEmitCount;
    return static_cast<int>(v);
}

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// A float colour value to 0..255, truncated; NaN gives 0.
int ToByte(float v) {
    // For example, 254.9 gives 254, -3 gives 0 and 300 gives 255.
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : static_cast<int>(v);
}

// floor(x * 499) as a table index, kept inside int range (read per particle
// per step: the floor is taken by hand, libm's is a call here).
int SampleIndex(float x) {
    // Worked in double so large inputs keep their whole part. For example, x = 0.5 gives 249.5 and
    // index 249, while x = -0.001 gives -0.499, which truncates to 0, is above v and so becomes
    // -1.
    const double v = static_cast<double>(x) * 499.0;
    if (!(v >= -999999.0)) return -1000000;  // floor(v) <= -1e6, or NaN
    if (v >= 1000001.0) return 1000000;      // floor(v) > 1e6
    const int i = static_cast<int>(v);       // towards zero
    return static_cast<double>(i) > v ? i - 1 : i;
}

// floor(v) as a step count, kept inside int range; NaN gives 0.
int Steps(float v) {
    const double f = std::floor(static_cast<double>(v));
    // NaN fails both tests and gives 0, and minus infinity gives -2e9. For example, 59.9 gives 59
    // and -0.5 gives -1.
    if (!(f > -2e9)) return f < 0.0 ? -2000000000 : 0;
    return f > 2e9 ? 2000000000 : static_cast<int>(f);
}

// cos and sin of an angle in degrees from a table of 1/16 degree steps,
// linearly interpolated (within 2e-7 of the true values): particles turn
// and kick every step, and libm's sincos was a third of their cost.
class SinCosTable {
public:
    static constexpr int kPerDegree = 16;
    // 5760 steps to a turn; the table holds one more entry.
    static constexpr int kSteps = 360 * kPerDegree;
    // Below this a scaled angle has an int part (the largest float under 2^31).
    static constexpr float kMaxWhole = 2147483520.0f;
    // Down to this, a turn added to a negative scaled angle is exact in double.
    static constexpr float kNegativeFloor = 1.0f / 131072.0f;

    // Entry kSteps, 360 degrees, closes the turn so that the last step, kSteps - 1, has a next
    // entry to interpolate towards.
    SinCosTable() {
        for (int i = 0; i <= kSteps; ++i) {
            const double rad = static_cast<double>(i) / kPerDegree * 3.14159265358979323846 / 180.0;
            table[i].c = static_cast<float>(std::cos(rad));
            table[i].s = static_cast<float>(std::sin(rad));
        }
        for (int i = 0; i < kSteps; ++i) {
            // Each entry stores its difference to the next one, so interpolation needs one entry
            // and no second read.
            table[i].dc = table[i + 1].c - table[i].c;
            table[i].ds = table[i + 1].s - table[i].s;
        }
    }

    void At(float degrees, float* c, float* s) const {
        // The same index and weight as Reduce below, in float and int: the
        // scaled angle and its fraction are exact there, and a fraction below
        // one is rounded once either way.
        const float t = degrees * kPerDegree;
        int i;
        float w;
        // The fast path for ordinary positive angles. For example, 10.03125 degrees gives t =
        // 160.5, so i = 160 and w = 0.5. For 370 degrees, t = 5920, which wraps to i = 160 with w
        // = 0.
        if (t >= 0.0f && t < kMaxWhole) {
            const int whole = static_cast<int>(t);
            w = t - static_cast<float>(whole);
            i = whole < kSteps ? whole : whole % kSteps;
        } else if (t > -kSteps && t <= -kNegativeFloor) {
            int whole = static_cast<int>(t);
            if (static_cast<float>(whole) != t) --whole;  // the floor
            w = t - static_cast<float>(whole);
            i = whole + kSteps;
        } else {
            // Reduce refuses only NaN, infinities and scaled angles of 1e15 or more.
            if (!Reduce(degrees, &i, &w)) {  // NaN, infinite or absurd: libm decides
                const float rho = degrees * kDegToRad;
                *c = std::cos(rho);
                *s = std::sin(rho);
                return;
            }
        }
        Interpolate(i, w, c, s);
    }

    // Entry i and the next, weighted w (0..1) towards the next.
    void Interpolate(int i, float w, float* c, float* s) const {
        const Entry& e = table[i];
        *c = e.c + e.dc * w;
        *s = e.s + e.ds * w;
    }

    // The table index and the weight of the next entry, the angle reduced to
    // one turn in double; false for angles the table does not take.
    static bool Reduce(float degrees, int* index, float* weight) {
        const double t = static_cast<double>(degrees) * kPerDegree;
        // NaN fails the comparison and is refused with the infinities.
        if (!(std::fabs(t) < 1e15)) return false;
        double f;
        if (t > -kSteps && t < kSteps) {
            // For example, t = -100 gives f = 5660.
            f = t < 0.0 ? t + kSteps : t;
        } else {
            // For example, t = -6000 gives turns = -1, so f = -240 and then 5520.
            const long long turns = static_cast<long long>(t / kSteps);
            f = t - static_cast<double>(turns) * kSteps;
            if (f < 0.0) f += kSteps;
        }
        int i = static_cast<int>(f);
        // A tiny negative t can round up to exactly kSteps when a turn is added. For example,
        // -1e-20 plus 5760 is 5760 in double, so the index is held at 5759 with weight 1, which is
        // the value at 360 degrees.
        if (i >= kSteps) i = kSteps - 1;
        *index = i;
        *weight = static_cast<float>(f - i);
        return true;
    }

private:
    // With the step to the next entry: one look-up reads one cache line.
    struct alignas(16) Entry {
        float c, s, dc, ds;
    };
    // kSteps + 1 entries of 16 bytes each.
    Entry table[kSteps + 1];
};

// Made at the first particle's turn, not at start-up: 92 KB and 11,000 libm
// calls that the program's first frame need not wait for.
const SinCosTable& SinCos() {
    // A function-local static, built once on the first call and thread-safe under C++11 rules.
    static const SinCosTable table;
    return table;
}

void TableSinCos(float degrees, float* c, float* s) { SinCos().At(degrees, c, s); }

// cos and sin of an angle in degrees, exact at whole quarter turns, so that
// unrotated quads stay axis-aligned (the renderer copies those much faster).
void QuarterTurnSinCos(float degrees, float* c, float* s) {
    // Non-negative angles, as particles' rotations are, in the table's own
    // sixteenths of a degree: a quarter turn is a whole multiple of 90 x 16.
    constexpr int kQuarter = 90 * SinCosTable::kPerDegree;
    // For example, 90 degrees gives t = 1440: w is 0 and 1440 is a whole multiple of a quarter
    // turn, so quarter 1 gives exactly c = 0 and s = 1. 450 degrees gives t = 7200, and 5 % 4 is
    // again quarter 1.
    const float t = degrees * SinCosTable::kPerDegree;
    if (t >= 0.0f && t < SinCosTable::kMaxWhole) {
        const int whole = static_cast<int>(t);
        const float w = t - static_cast<float>(whole);
        if (w != 0.0f || whole % kQuarter != 0) {
            // Any other angle uses the same index and weight that At uses on its fast path.
            SinCos().Interpolate(whole < SinCosTable::kSteps ? whole : whole % SinCosTable::kSteps, w, c, s);
            return;
        }
        static constexpr float kCos[4] = {1.0f, 0.0f, -1.0f, 0.0f}, kSin[4] = {0.0f, 1.0f, 0.0f, -1.0f};
        const int quarter = whole / kQuarter % 4;
        *c = kCos[quarter], *s = kSin[quarter];
        return;
    }
    // Negative or very large angles are reduced to one turn. A tiny negative angle can give
    // exactly 360 after the turn is added, which is why 360 is tested too.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d == 0.0f || d == 360.0f) {
        *c = 1.0f, *s = 0.0f;
    } else if (d == 90.0f) {
        *c = 0.0f, *s = 1.0f;
    } else if (d == 180.0f) {
        *c = -1.0f, *s = 0.0f;
    } else if (d == 270.0f) {
        *c = 0.0f, *s = -1.0f;
    } else {
        // The table gets the unreduced angle and reduces it itself.
        TableSinCos(degrees, c, s);
    }
}

// Holds an index to 0..499, the range ColorAt and AlphaAt read samples at.
int LimitIndex(int i) { return i < 0 ? 0 : (i > 499 ? 499 : i); }

// An over-life curve as a factor, read per particle per step. Most curves are
// flat, and a flat curve answers its one value wherever it is read.
class LifeFactor {
public:
    explicit LifeFactor(const engParticleSystem::Channel3& channel) : whole(&channel) {
        const auto& pts = channel.overLife.points;
        // A curve counts as flat only if it has points, every y equals the first and is finite,
        // and every x is finite. An empty curve is never flat and always goes through OverLife.
        flat = !pts.empty() && std::isfinite(pts[0].y);
        for (const auto& pt : pts) flat = flat && pt.y == pts[0].y && std::isfinite(pt.x);
        // The flat value is stored as a fraction, its percentage times 0.01.
        value = flat ? pts[0].y * 0.01f : 0.0f;
    }
    float At(float age) const { return flat ? value : whole->OverLife(age); }

private:
    const engParticleSystem::Channel3* whole;
    bool flat = false;
    float value = 0.0f;
};

}  // namespace

// ---------------------------------------------------------------- lifecycle

engParticleEmitterRef::engParticleEmitterRef() = default;

engParticleEmitterRef::engParticleEmitterRef(engParticleEmitter* owner) : owner(owner) {
    // Only an instance with a template is loaded; with none it builds no runtimes.
    loaded = owner ? 1 : 0;
    if (!owner) return;
    tint = owner->tint;
    const std::string& dir = engParticleManager::Instance()->GetDirectory();
    for (const engParticleSystem& system : owner->systems) {
        auto rt = std::make_unique<EmitterRuntime>();
        // Points into owner->systems, so the template must outlive this instance's use of it.
        rt->system = &system;
        if (!system.texture.empty()) {
            const std::string path = dir + system.texture;
            rt->texture.SetPath(path);
            // The strip file is the texture path plus ".txt". If the file is missing or short, the
            // three frame fields keep their values.
            ReadFrameStrip(path + ".txt", &rt->frameWidth, &rt->frameHeight, &rt->frameCount);
        }
        runtimes.push_back(std::move(rt));
    }
    // The shape image exists only when the template names one, and SetShapeImage does nothing
    // without it.
    if (!owner->shapeImage.empty()) shapeImage = std::make_unique<engParticleTexture>(dir + owner->shapeImage);
    Stop();
}

engParticleEmitterRef::~engParticleEmitterRef() {
    // Release does nothing a second time, so an instance already released is only cleared here.
    Release();
    runtimes.clear();
}

bool engParticleEmitterRef::ReadFrameStrip(const std::string& path, int* width, int* height, int* count) {
    if (!engFileSystem::Instance()->FileExists(path)) return false;
    engTextFile file;
    if (!file.Open(path.c_str(), engFile::READ)) return false;
    std::string line;
    file.ReadLine(line);
    // Only the first line is read, at most 128 characters. Tabs and carriage returns become spaces
    // before the split.
    if (line.size() > 128) line.resize(128);
    std::vector<std::string> parts;
    for (char& c : line) {
        if (c == '\t' || c == '\r') c = ' ';
    }
    SplitString(line, ' ', parts);
    // Fewer than three fields returns false and leaves the outputs untouched. A line such as "32
    // 32 8" gives width 32, height 32 and count 8.
    if (parts.size() <= 2) return false;
    *width = Platform::string_atoi(parts[0].c_str());
    *height = Platform::string_atoi(parts[1].c_str());
    *count = Platform::string_atoi(parts[2].c_str());
    return true;
}

void engParticleEmitterRef::Release() {
    if (!loaded) return;
    // Cleared before the call back into the owner, so a nested Release through ReleaseRef ends at
    // the first check.
    loaded = 0;
    Stop();
    // Particles are freed by Stop before Unacquire lets the textures go.
    Unacquire();
    shapeImage.reset();
    // An empty path leaves each system's texture with nothing to load.
    for (auto& rt : runtimes) rt->texture.SetPath(std::string());
    if (owner) owner->ReleaseRef(this);
}

bool engParticleEmitterRef::Acquire() {
    if (!loaded) return false;
    // Already acquired returns at once, so frames are laid out only on the first Acquire after an
    // Unacquire.
    if (acquired) return true;
    acquired = 1;
    if (shapeImage) shapeImage->Acquire();
    for (auto& rt : runtimes) {
        rt->texture.Acquire();
        rt->frames.clear();
        // Frames are made only when the texture is acquired and the strip gave a positive count,
        // with the count held to kMaxFrames.
        if (rt->texture.IsAcquired() && rt->frameCount > 0) {
            const int count = std::min(rt->frameCount, kMaxFrames);
            const int tw = rt->texture.GetWidth(), th = rt->texture.GetHeight();
            // A frame is a piece of its picture: a damaged strip file gives
            // no size beyond the picture's and none below a texel.
            if (rt->frameWidth < 1 || rt->frameHeight < 1 || rt->frameWidth > tw || rt->frameHeight > th) {
                engLog::Instance()->Write(engLogRecord(
                    LOG_WARNING, "engParticleEmitterRef: frames of " + std::to_string(rt->frameWidth) + " x " +
                                     std::to_string(rt->frameHeight) + " held to the picture's " + std::to_string(tw) +
                                     " x " + std::to_string(th) + " in '" + rt->system->texture + "'"));
            }
            // std::clamp needs its low bound not above its high one, hence max(tw, 1) for a
            // zero-sized texture.
            const int fw = std::clamp(rt->frameWidth, 1, std::max(tw, 1));
            const int fh = std::clamp(rt->frameHeight, 1, std::max(th, 1));
            int x = 0, y = 0;
            rt->frames.reserve(count);
            for (int i = 0; i < count; ++i) {
                rt->frames.push_back(engRect{x, y, fw, fh});
                // Frames run left to right and start a new row when the next one would cross the
                // right edge. With tw = 128 and fw = 32, x goes 0, 32, 64, 96: at 64, 64 + 64 is
                // not above 128, while at 96 the test sends the next frame to x = 0 one row down.
                if (x + 2 * fw > tw) {
                    x = 0;
                    y += fh;
                } else {
                    x += fw;
                }
            }
        }
    }
    // New frames mean new texture coordinates, so every quad must be rebuilt.
    quadsDirty = true;
    return true;
}

bool engParticleEmitterRef::Unacquire() {
    if (acquired) {
        Stop();
        acquired = 0;
        if (shapeImage) shapeImage->Unacquire();
        for (auto& rt : runtimes) rt->texture.Unacquire();
    }
    // True whenever the instance ends up not acquired, including when it never was.
    return acquired == 0;
}

// ---------------------------------------------------------------- control

int engParticleEmitterRef::PlayAt(const engPointF& point) {
    // Returns 0 and leaves the state unchanged when the manager is undrawn or the textures cannot
    // be acquired.
    if (engParticleManager::Instance()->IsUndrawn() || !Acquire()) return 0;
    Stop();
    state = PLAYING;
    position = previousPosition = point;
    ticks = 0;
    paused = 0;
    for (auto& rt : runtimes) {
        // Single-particle systems get their one particle here; Step never emits for them and
        // instead renews that particle when its life runs out.
        if (rt->system->singleParticle) Spawn(*rt, position, angle);
    }
    const int preload = owner ? owner->framesToPreload : 0;
    // The preload steps run at once, so the effect first shows already under way. They end early
    // if a step stops the instance.
    for (int i = 0; i < preload && state != STOPPED; ++i) Step();
    BuildQuads();
    // The result is the number of particle systems, not particles.
    return static_cast<int>(runtimes.size());
}

void engParticleEmitterRef::FreeParticles(EmitterRuntime& runtime) {
    engParticleManager* manager = engParticleManager::Instance();
    // Only the particles go back to the pool here; Stop resets the live count.
    for (Particle* p : runtime.particles) manager->FreeParticle(p);
    runtime.particles.clear();
}

void engParticleEmitterRef::Stop() {
    if (state == STOPPED) return;
    state = STOPPED;
    paused = 0;
    liveParticles = 0;
    for (auto& rt : runtimes) FreeParticles(*rt);
}

void engParticleEmitterRef::MoveBy(float dx, float dy) {
    // Only the current position moves, so the next Step spreads its new particles along the path
    // from the previous position.
    position.x += dx;
    position.y += dy;
}

void engParticleEmitterRef::SetPositionXY(float x, float y) {
    position.x = x;
    position.y = y;
}

void engParticleEmitterRef::SetPaused(bool on) {
    // Ignored while stopped; PlayAt clears the flag.
    if (state != STOPPED) paused = on ? 1 : 0;
}

void engParticleEmitterRef::FadeOut(int steps) {
    if (state == STOPPED) return;
    state = STOPPING;
    // Step counts through these steps. New emission ends at once, and the instance stops once the
    // count has passed and every particle has died.
    fadeLength = steps;
    fadeCounter = 0;
}

void engParticleEmitterRef::Shift(const engPointF& v) {
    // Moves the emitter, its previous position and every particle and quad together, so nothing is
    // emitted along the way, unlike MoveBy.
    if (v.x == 0.0f && v.y == 0.0f) return;
    position.x += v.x;
    position.y += v.y;
    previousPosition.x += v.x;
    previousPosition.y += v.y;
    for (auto& rt : runtimes) {
        for (Particle* p : rt->particles) {
            p->x += v.x;
            p->y += v.y;
            for (int i = 0; i < 4; ++i) {
                p->qx[i] += v.x;
                p->qy[i] += v.y;
            }
        }
    }
}

void engParticleEmitterRef::SetShapeImage(const std::string& name) {
    if (!shapeImage) return;
    // Shape images are named like textures, inside the particle folder.
    const std::string path =
        name.find('/') == std::string::npos ? engParticleManager::Instance()->GetDirectory() + name : name;
    shapeImage->SetPath(path);
    // Already acquired means the new picture is loaded at once.
    if (acquired) shapeImage->Acquire();
}

// Gives the template's name, not one set later by SetShapeImage.
std::string engParticleEmitterRef::GetShapeImageName() const { return owner ? owner->shapeImage : std::string(); }

void engParticleEmitterRef::SetVisibility(float v) {
    // Only a real change marks the quads dirty, since the draw alpha depends on visibility.
    if (v == visibility) return;
    visibility = v;
    quadsDirty = true;
}

void engParticleEmitterRef::SetAngle(float degrees) {
    if (degrees == angle) return;
    angle = degrees;
    // The matrix is rebuilt lazily, the next time EmitShape runs.
    matrixDirty = true;
}

void engParticleEmitterRef::SetEmitScale(const engPointF& scale) {
    if (scale.x == emitScale.x && scale.y == emitScale.y) return;
    // Each particle's offset from the emitter is multiplied by 1 plus the change in scale. For
    // example, going from 1 to 1.5 gives a factor of 1.5.
    const float fx = 1.0f + scale.x - emitScale.x;
    const float fy = 1.0f + scale.y - emitScale.y;
    for (auto& rt : runtimes) {
        for (Particle* p : rt->particles) {
            p->x = position.x + (p->x - position.x) * fx;
            p->y = position.y + (p->y - position.y) * fy;
        }
    }
    emitScale = scale;
    matrixDirty = true;
    quadsDirty = true;
}

// ---------------------------------------------------------------- colours

engParticleEmitterRef::StepValues engParticleEmitterRef::ValuesAt(int t) const {
    StepValues v;
    if (owner) {
        // Percentage channels become fractions at tick t. Without a template the StepValues
        // defaults stay.
        v.tintStrength = owner->ChannelValue(Ch::CH_TINTSTRENGTH, t) * 0.01f;
        v.visibility = owner->ChannelValue(Ch::CH_VISIBILITY, t) * 0.01f;
    }
    return v;
}

TBaseColor<int> engParticleEmitterRef::ColorAt(float x, const engParticleSystem& system, const StepValues& values,
                                                bool withAlpha) const {
    int i = SampleIndex(x);
    const int repeat = system.colors.repeat;
    // A repeat count cycles the gradient. For example, with repeat 1 and x = 0.6, i = 299 becomes
    // 299 * 2 % 499 = 99.
    if (repeat != 0) i = static_cast<int>((static_cast<long long>(i) * (static_cast<long long>(repeat) + 1)) % 499);
    // Also after a repeat: a negative repeat count would index before the table.
    i = LimitIndex(i);
    const float g = values.tintStrength;
    const TBaseColor3<int>& sample = system.colors.samples[i];
    TBaseColor<int> c(sample.r, sample.g, sample.b, 0);
    if (g > 0.0f) {
        // Tint is mixed in only at positive strength. For example, strength 0.25 with tint 255 and
        // sample 100 gives 63.75 + 75 = 138.75, so 138.
        c.r = ToByte(g * tint.r + (1.0f - g) * sample.r);
        c.g = ToByte(g * tint.g + (1.0f - g) * sample.g);
        c.b = ToByte(g * tint.b + (1.0f - g) * sample.b);
    }
    if (withAlpha) {
        const float systemVisibility =
            values.system == &system ? values.systemVisibility : system.visibility.BasePercent(ticks);
        c.a = ToByte(system.alphas.samples[i] * values.visibility * systemVisibility);
    }
    c.Clamp();
    return c;
}

int engParticleEmitterRef::AlphaAt(float x, const engParticleSystem& system, const StepValues& values) const {
    int i = SampleIndex(x);
    const int repeat = system.alphas.repeat;
    if (system.alphas.type == 1 && repeat > 0) {
        // Alpha repeats only for type 1 with a positive count, and are worked from x in double.
        // For example, repeat 1 and x = 0.6 gives floor(598.8) = 598, and 598 mod 499 = 99.
        const double r = std::floor((static_cast<double>(repeat) + 1.0) * x * 499.0);
        // A non-finite product falls back to the first sample.
        i = std::isfinite(r) ? static_cast<int>(std::fmod(r, 499.0)) : 0;
    }
    i = LimitIndex(i);
    const float systemVisibility = values.system == &system ? values.systemVisibility : system.visibility.BasePercent(ticks);
    const float v = system.alphas.samples[i] * values.visibility * systemVisibility;
    return ToByte(v);
}

TBaseColor<int> engParticleEmitterRef::EvaluateColor(float age, const engParticleSystem& system) const {
    // Both helpers evaluate the emitter channels at the current tick.
    return ColorAt(age, system, ValuesAt(ticks));
}

unsigned char engParticleEmitterRef::EvaluateAlpha(float age, const engParticleSystem& system) const {
    return static_cast<unsigned char>(AlphaAt(age, system, ValuesAt(ticks)));
}

// ---------------------------------------------------------------- simulation

void engParticleEmitterRef::Update(float dt) {
    if (state == STOPPED || paused || engParticleManager::Instance()->IsUndrawn()) return;
    totalTime += dt;
    // At most one Step runs per Update, however large dt is. The step clock then moves to now, so
    // lost time is not caught up.
    if (totalTime - lastStepTime > kStepTime) {
        Step();
        lastStepTime = totalTime;
    }
    // Step clears quadsDirty, so this rebuild runs only on calls that took no step.
    if (quadsDirty) BuildQuads();
}

void engParticleEmitterRef::Step() {
    // Acquire runs first, so stepping an unacquired instance loads its textures. Without a
    // template nothing happens.
    if (!Acquire() || !owner) return;
    ++ticks;
    const int t = ticks;

    float fade = 1.0f;
    if (state == STOPPING) {
        if (fadeCounter <= fadeLength) {
            // For example, with fadeLength 10 the fade is 1 at count 0, 0.5 at 5 and 0 at 10.
            // After that it stays 0 until no particle is left, and then the instance stops. A
            // length of 0 fades to 0 at once. Only single particles are dimmed by it.
            fade = fadeLength == 0 ? 0.0f : 1.0f - static_cast<float>(fadeCounter) / static_cast<float>(fadeLength);
            ++fadeCounter;
        } else {
            fade = 0.0f;
            if (liveParticles == 0) {
                Stop();
                return;
            }
            ++fadeCounter;
        }
    }

    const float z = owner->ChannelValue(Ch::CH_ZOOM, t) * 0.01f;
    const float m = owner->ChannelValue(Ch::CH_MOTIONRAND, t) * 0.01f;
    const float w = owner->ChannelValue(Ch::CH_WEIGHT, t) * 0.01f;
    const float v = owner->ChannelValue(Ch::CH_VELOCITY, t) * 0.01f;
    const float s = owner->ChannelValue(Ch::CH_SIZE, t) * 0.01f;
    const float sp = owner->ChannelValue(Ch::CH_SPIN, t) * 0.01f;
    const float l = owner->ChannelValue(Ch::CH_LIFE, t) * 0.01f;
    const float n = owner->ChannelValue(Ch::CH_NUMBER, t) * 0.01f;
    StepValues values = ValuesAt(t);
    engParticleManager* manager = engParticleManager::Instance();

    for (auto& rtp : runtimes) {
        EmitterRuntime& rt = *rtp;
        const engParticleSystem& sys = *rt.system;
        const bool single = sys.singleParticle != 0;
        const bool alignKeep = sys.angleType == engParticleSystem::ANGLE_ALIGN && sys.keepAlign;
        // A frame advances after 20 - animSpeed steps; for example, animSpeed 15 gives one frame
        // every 5 steps. A limit of 1 or less advances every step. It is worked in long long so an
        // extreme speed cannot overflow.
        const long long frameLimit = 20LL - sys.animSpeed;
        const int frameCount = static_cast<int>(rt.frames.size());
        values.system = &sys;
        values.systemVisibility = sys.visibility.BasePercent(t);
        const LifeFactor motionLife(sys.motionRand), weightLife(sys.weight), velocityLife(sys.velocity),
            sizeLife(sys.size), spinLife(sys.spin);
        // Each particle's quad is built as soon as it has moved, while it is at hand.
        const QuadSetup quad = QuadSetupFor(rt);
        // Colour type 0 follows the gradient over life, and alpha types 0 and 1 follow theirs;
        // other types keep the values set at birth.
        const bool ownColor = sys.colors.type == 0;
        const bool alphaOwn = sys.alphas.type == 0 || sys.alphas.type == 1;
        // What depends on a particle's age alone. Particles born in one step
        // share their age and sit side by side in the list, so this is worked
        // out once for each run of equal ages (equal bit for bit).
        struct AtAge {
            float motion = 0.0f, weight = 0.0f, k = 0.0f, sizeFactor = 0.0f, spin = 0.0f;
            int r = 0, g = 0, b = 0, a = 0;
            int alpha = 0;
            // The alpha a particle ends the step with, and draws with, when
            // the gradients set it (not for single particles, which fade).
            int clampedAlpha = 0, drawAlpha = 0;
        } memo;
        // The memo is keyed on the exact bits of the age, so only truly equal ages reuse it.
        std::uint32_t memoBits = 0;
        bool memoValid = false;
        auto evaluateAt = [&](float age) {
            memo.motion = motionLife.At(age);
            memo.weight = weightLife.At(age);
            memo.k = velocityLife.At(age) * v * z * (1.0f / 60.0f);
            memo.sizeFactor = sizeLife.At(age) * s * z * kSizeFactor;
            memo.spin = spinLife.At(age);
            if (ownColor) {
                const TBaseColor<int> c = ColorAt(age, sys, values, !alphaOwn);
                memo.r = c.r, memo.g = c.g, memo.b = c.b, memo.a = c.a;
            }
            if (alphaOwn) memo.alpha = AlphaAt(age, sys, values);
            // The step's end alpha comes from the alpha gradient when that sets it, otherwise from
            // the colour's alpha.
            memo.clampedAlpha = Clamp255(alphaOwn ? memo.alpha : memo.a);
            memo.drawAlpha = ToByte(static_cast<float>(memo.clampedAlpha) * visibility);
        };
        auto atAge = [&](float age) -> const AtAge& {
            std::uint32_t bits;
            std::memcpy(&bits, &age, sizeof bits);
            if (!memoValid || bits != memoBits) {
                evaluateAt(age);
                memoBits = bits;
                memoValid = true;
            }
            return memo;
        };

        // Dead particles leave the list in place; the survivors keep their order.
        size_t kept = 0;
        for (size_t idx = 0; idx < rt.particles.size(); ++idx) {
            Particle* p = rt.particles[idx];
            p->life -= 1;
            if (p->life > 0) {
                p->age += p->ageStep;
            } else if (single) {
                // A single particle is reborn rather than freed, with a life of twice the life
                // curve times the Life channel; a life of 0 becomes 1000000.
                p->life = Steps(2.0f * sys.life.GetValue(t) * l);
                if (p->life == 0) p->life = 1000000;
                p->age = 0.0f;
                p->ageStep = 1.0f / static_cast<float>(p->life);
            } else {
                manager->FreeParticle(p);
                --liveParticles;
                continue;
            }
            // Survivors are packed down to the front, in their order, as the loop goes.
            rt.particles[kept++] = p;

            if (sys.animated) {
                p->frameTimer += 1;
                if (p->frameTimer >= frameLimit) {
                    p->frame += 1;
                    p->frameTimer = 0;
                }
                // With no frames the frame stays 0.
                if (p->frame >= frameCount) p->frame = 0;
            }

            const AtAge& at = atAge(p->age);
            if (single) {
                // A single particle sits on the emitter and reads its size and spin from the base
                // curves each step.
                p->x = position.x;
                p->y = position.y;
                p->sizeX = sys.size.GetValue(t);
                p->sizeY = sys.uniformSize ? p->sizeX : sys.sizeY.GetValue(t);
                p->spin = sys.spin.GetValue(t);
            } else {
                const float a = p->motionRand * m * at.motion * z * (1.0f / 3.0f);
                // Kicks below 0.1 are skipped, which saves a random draw and a table lookup.
                if (std::fabs(a) > 0.1f) {
                    // A kick at a random angle off the direction of travel: the
                    // direction vector turned by it, no angle of its own needed.
                    float c, s;
                    // A random angle between -180 and 180 degrees.
                    TableSinCos(Platform::effect_rand_float() * 360.0f - 180.0f, &c, &s);
                    p->vx += (c * p->dirX - s * p->dirY) * a;
                    p->vy += (s * p->dirX + c * p->dirY) * a;
                }
                // Weight builds up fall speed, which is added to dy every step.
                p->fallSpeed += p->weight * at.weight * w * z * (1.0f / 300.0f);
                const float k = at.k;
                const float dx = p->vx * k;
                const float dy = p->vy * k + p->fallSpeed;
                p->x += dx;
                p->y += dy;
                // A particle that did not move keeps its direction (no 0/0). The
                // direction is the angle off +x, 0..180 whichever way y went.
                const float len = std::sqrt(dx * dx + dy * dy);
                if (len > 0.0f) {
                    // The clamp keeps acos in its domain. dirY is taken as an absolute value, so
                    // the direction stays between 0 and 180 degrees.
                    p->dirX = std::max(-1.0f, std::min(1.0f, dx / len));
                    p->dirY = std::min(1.0f, std::fabs(dy) / len);
                    if (alignKeep) p->direction = std::acos(p->dirX) * kRadToDeg;
                }
            }

            const float sizeFactor = at.sizeFactor;
            p->scaleX = p->sizeX * sizeFactor;
            p->scaleY = p->sizeY * sizeFactor;

            // Aligned particles turn with their travel; all others spin.
            if (alignKeep) p->rotation = p->direction + sys.specifiedAngle;
            else p->rotation += p->spin * at.spin * sp * (1.0f / 3.0f);

            if (ownColor) p->color.r = at.r, p->color.g = at.g, p->color.b = at.b, p->color.a = at.a;
            if (alphaOwn) p->color.a = at.alpha;
            if (single) {
                // Only single particles are dimmed by the fade.
                p->color.a = Clamp255(ToByte(static_cast<float>(p->color.a) * fade));
                BuildQuad(quad, p, DrawAlpha(p));
            } else if (ownColor || alphaOwn) {
                p->color.a = at.clampedAlpha;
                BuildQuad(quad, p, at.drawAlpha);
            } else {
                p->color.a = Clamp255(p->color.a);
                BuildQuad(quad, p, DrawAlpha(p));
            }
        }
        // Drops the tail left behind by the dead particles.
        rt.particles.resize(kept);

        if (!single && state != STOPPING) {
            // The fraction is carried between steps. For example, 0.6 added each step gives 0.6,
            // then 1.2, so one particle is emitted and 0.2 is kept. The test is strict, so exactly
            // 1.0 waits one more step.
            rt.accumulator += sys.number.GetValue(t) * n * (1.0f / 30.0f) * 3.1f * manager->GetDensity();
            if (rt.accumulator > 1.0f) {
                const int c = Count(std::floor(rt.accumulator));
                rt.accumulator -= std::floor(rt.accumulator);
                // A still emitter emits everything at its position. A moving one spaces its
                // particles evenly from the previous position: 4 particles over 20 pixels land at
                // 0, 5, 10 and 15, never at the current position.
                if (position.x == previousPosition.x && position.y == previousPosition.y) {
                    for (int i = 0; i < c && liveParticles < kMaxParticles; ++i) EmitShape(rt, position);
                } else {
                    const float ddx = position.x - previousPosition.x;
                    const float ddy = position.y - previousPosition.y;
                    const float len = std::sqrt(ddx * ddx + ddy * ddy);
                    const float ux = ddx / len, uy = ddy / len;
                    for (int i = 0; i < c && liveParticles < kMaxParticles; ++i) {
                        const float along = static_cast<float>(i) * len / static_cast<float>(c);
                        EmitShape(rt, engPointF{previousPosition.x + ux * along, previousPosition.y + uy * along});
                    }
                }
            }
        }
        // Particles born in this step get their quads here, behind the survivors.
        for (size_t idx = kept; idx < rt.particles.size(); ++idx) BuildQuad(quad, rt.particles[idx], DrawAlpha(rt.particles[idx]));
    }
    // Set after emission, so the next step's path starts where this one ended.
    previousPosition = position;
    quadsDirty = false;
}

void engParticleEmitterRef::Spawn(EmitterRuntime& rt, const engPointF& point, float /*angle*/) {
    if (!owner) return;
    if (liveParticles >= kMaxParticles) return;
    const engParticleSystem& sys = *rt.system;
    const int t = ticks;
    const float l = owner->ChannelValue(Ch::CH_LIFE, t) * 0.01f;
    Particle* p = engParticleManager::Instance()->AllocParticle();
    if (!p) return;

    p->life = Steps(2.0f * sys.life.GetValue(t) * l);
    // A single particle with no life lives 100000 steps. A normal one with zero life is freed at
    // its first step.
    if (sys.singleParticle && p->life == 0) p->life = 100000;
    const int frames = static_cast<int>(rt.frames.size());
    // A random start frame needs more than one frame.
    p->frame = sys.randomStartFrame && frames > 1 ? Platform::effect_rand_int() % frames : 0;
    p->frameTimer = 0;
    p->x = point.x;
    p->y = point.y;
    p->age = 0.0f;
    p->ageStep = 1.0f / static_cast<float>(p->life);

    p->sizeX = sys.size.GetValue(t);
    p->sizeY = sys.uniformSize ? p->sizeX : sys.sizeY.GetValue(t);
    p->weight = sys.weight.GetSpreadValue(t);
    p->spin = sys.spin.GetSpreadValue(t);
    p->motionRand = sys.motionRand.GetSpreadValue(t);

    // The direction is the emission range's spread value plus a turn, minus the emission angle.
    p->direction = owner->channels[Ch::CH_EMISSIONRANGE].GetSpreadValue(t) + 360.0f -
                   owner->channels[Ch::CH_EMISSIONANGLE].GetValue(t);
    const float speed = sys.velocity.GetSpreadValue(t) * sys.velocity.OverLife(0.0f) *
                        owner->ChannelValue(Ch::CH_VELOCITY, t) * 0.01f;
    // Exact cos and sin here, once per birth; the direction vector is then kept up to date by
    // Step.
    p->dirX = std::cos(p->direction * kDegToRad);
    p->dirY = std::sin(p->direction * kDegToRad);
    p->vx = speed * p->dirX;
    p->vy = speed * p->dirY;
    p->fallSpeed = 0.0f;

    const StepValues values = ValuesAt(t);
    const auto& colorKeys = sys.colors.keys;
    if (sys.colors.type == 1 && !colorKeys.empty()) {
        // Type 1 picks a random point between 0 and the last key's time, and type 2 picks one
        // key's time at random.
        p->color = ColorAt(Platform::effect_rand_float() * colorKeys.back().time, sys, values);
    } else if (sys.colors.type == 2 && !colorKeys.empty()) {
        p->color = ColorAt(colorKeys[Platform::effect_rand_int() % colorKeys.size()].time, sys, values);
    } else {
        // Type 0, and any other type or a gradient without keys: the birth colour.
        p->color = ColorAt(0.0f, sys, values);
    }
    if (sys.alphas.type == 0 || sys.alphas.type == 1) p->color.a = AlphaAt(0.0f, sys, values);
    // The instance's visibility scales the birth alpha.
    p->color.a = ToByte(visibility * static_cast<float>(p->color.a));

    switch (sys.angleType) {
        case engParticleSystem::ANGLE_ALIGN: p->rotation = sys.specifiedAngle + p->direction; break;
        case engParticleSystem::ANGLE_RANDOM:
            p->rotation = Platform::effect_rand_float() * static_cast<float>(sys.angleRange) + static_cast<float>(sys.angleOffset);
            break;
        default: p->rotation = sys.specifiedAngle; break;
    }
    // Adding a turn keeps common rotations non-negative, the range QuarterTurnSinCos handles on
    // its fast path.
    p->rotation += 360.0f - angle;

    // The birth scale uses the size curve at age 0 with the emitter's Size and Zoom channels.
    const float sizeLife = sys.size.OverLife(0.0f) * owner->ChannelValue(Ch::CH_SIZE, t) * 0.01f *
                           owner->ChannelValue(Ch::CH_ZOOM, t) * 0.01f * kSizeFactor;
    p->scaleX = p->sizeX * sizeLife;
    p->scaleY = p->sizeY * sizeLife;

    ++liveParticles;
    rt.particles.push_back(p);
}

// ---------------------------------------------------------------- shapes

void engParticleEmitterRef::BuildMatrix() {
    const float a = angle * kDegToRad;
    // Rotation by the instance angle with the emit scale folded in; rebuilt after either changes.
    const float c = std::cos(a), s = std::sin(a);
    matrix[0] = c * emitScale.x;
    matrix[1] = s * emitScale.y;
    matrix[2] = -s * emitScale.x;
    matrix[3] = c * emitScale.y;
    matrixDirty = false;
}

engPointF engParticleEmitterRef::MapOffset(float x, float y) const {
    return engPointF{matrix[0] * x + matrix[1] * y, matrix[2] * x + matrix[3] * y};
}

void engParticleEmitterRef::SpawnInOut(EmitterRuntime& rt, const engPointF& point, float ox, float oy, bool mapped) {
    const engPointF o = mapped ? MapOffset(ox, oy) : engPointF{ox, oy};
    const engPointF at{point.x + o.x, point.y + o.y};
    // In and out each spawn one particle at the same point, so with both set each call gives two.
    if (owner->in) Spawn(rt, at, angle);
    if (owner->out) Spawn(rt, at, angle);
}

void engParticleEmitterRef::EmitShape(EmitterRuntime& rt, const engPointF& point) {
    if (!owner || liveParticles >= kMaxParticles) return;
    if (matrixDirty) BuildMatrix();
    const int t = ticks;
    float W = area.x, H = area.y;
    // The emitter's area, unless useShapeChannels makes the X and Y channels the size.
    if (useShapeChannels) {
        W = owner->ChannelValue(Ch::CH_X, t);
        H = owner->ChannelValue(Ch::CH_Y, t);
    }
    const double d = engParticleManager::Instance()->GetDensity();
    const float A = owner->ChannelValue(Ch::CH_ANGLE, t);
    const bool atPoints = owner->emitAtPoints != 0;
    const int np = owner->points;
    const int npBy = owner->pointsBy;
    auto r = [] { return Platform::effect_rand_float(); };
    // Every loop below ends once the effect holds all it may.
    auto room = [this] { return liveParticles < kMaxParticles; };

    switch (owner->shape) {
        case Ch::SHAPE_POINT: Spawn(rt, point, angle); break;
        case Ch::SHAPE_LINE:
            if (atPoints) {
                // np points spaced from the left end. For example, W = 100 and np = 4 give offsets
                // -50, -25, 0 and 25. With np at 0 nothing is emitted.
                for (int k = 0; k < np && room(); ++k) SpawnInOut(rt, point, W / np * k - W / 2, 0.0f, true);
            } else {
                // For example, W = 100 at density 1 gives 3.5, so 3.
                const int count = Count(W * d / 40.0 + 1.0);
                for (int i = 0; i < count && room(); ++i) SpawnInOut(rt, point, r() * W - W / 2, 0.0f, true);
            }
            break;
        case Ch::SHAPE_CIRCLE:
            if (atPoints) {
                for (int k = 0; k < np && room(); ++k) {
                    const float th = (A + k * 360.0f / np) * kDegToRad;
                    // W is the radius. The points start at the Angle channel and are not mapped,
                    // so emitScale and angle leave the circle alone.
                    SpawnInOut(rt, point, std::cos(th) * W, std::sin(th) * W, false);
                }
            } else {
                // For example, W = 100 at density 1 gives 6.
                const int count = Count(std::floor(W * d / 20.0 + 1.0));
                for (int i = 0; i < count && room(); ++i) {
                    const float th = (A + r() * 360.0f) * kDegToRad;
                    SpawnInOut(rt, point, std::cos(th) * W, std::sin(th) * W, false);
                }
            }
            break;
        case Ch::SHAPE_AREA:
            if (atPoints) {
                for (int j = 0; j < npBy && room(); ++j) {
                    for (int k = 0; k < np && room(); ++k) {
                        const engPointF o = MapOffset(W / np * k - W / 2, H / npBy * j - H / 2);
                        Spawn(rt, engPointF{point.x + o.x, point.y + o.y}, angle);
                    }
                }
            } else {
                const double product = static_cast<double>(W) * H * d;
                // The count grows with the log of area times density. For example, 100 x 100 at
                // density 1 gives ln 10000, about 9.2, so 9.
                const int count = product > 0.0 ? Count(std::log(product)) : 0;
                for (int i = 0; i < count && room(); ++i) {
                    const float ox = r() * W - W / 2;
                    const float oy = r() * H - H / 2;
                    const engPointF o = MapOffset(ox, oy);
                    Spawn(rt, engPointF{point.x + o.x, point.y + o.y}, angle);
                }
            }
            break;
        case Ch::SHAPE_ELLIPSE:
            if (atPoints) {
                for (int k = 0; k < np && room(); ++k) {
                    const float th = (A + k * 360.0f / np) * kDegToRad;
                    SpawnInOut(rt, point, std::cos(th) * W, std::sin(th) * H, true);
                }
            } else {
                // For example, W = 100 at density 1 gives 1 + 5 = 6.
                const int count = Count(1.0 + std::trunc(W * d / 20.0));
                for (int i = 0; i < count && room(); ++i) {
                    const float th = (A + r() * 360.0f) * kDegToRad;
                    SpawnInOut(rt, point, std::cos(th) * W, std::sin(th) * H, true);
                }
            }
            break;
        case Ch::SHAPE_IMAGE: {
            // Without an acquired image nothing is emitted. Each attempt picks a random pixel and
            // spawns only where its alpha is above 200, so the count is a number of tries. Offsets
            // are measured from the image's top-left pixel.
            if (!shapeImage || !shapeImage->IsAcquired()) break;
            const int w = shapeImage->GetWidth(), h = shapeImage->GetHeight();
            const double product = static_cast<double>(w) * h * d;
            const int count = product > 0.0 ? Count(std::log(product)) : 0;
            for (int i = 0; i < count && room(); ++i) {
                const int px = w < 1 ? 0 : Platform::effect_rand_int() % w;
                const int py = h < 1 ? 0 : Platform::effect_rand_int() % h;
                if (shapeImage->GetAlpha(px, py) > 200) {
                    const engPointF o = MapOffset(static_cast<float>(px), static_cast<float>(py));
                    Spawn(rt, engPointF{point.x + o.x, point.y + o.y}, angle);
                }
            }
            break;
        }
        case Ch::SHAPE_AREAHOLLOW:
            if (atPoints) {
                // The top and bottom edges get np points each and the sides npBy points each, with
                // the corners left out. For example, W = 100 and np = 3 give a step of 25 and x
                // offsets of -25, 0 and 25.
                const float stepW = W / (np + 1);
                for (int k = 1; k <= np && room(); ++k) {
                    SpawnInOut(rt, point, k * stepW - W / 2, -H / 2, true);
                    SpawnInOut(rt, point, W / 2 - k * stepW, H / 2, true);
                }
                const float stepH = H / (npBy + 1);
                for (int k = 1; k <= npBy && room(); ++k) {
                    SpawnInOut(rt, point, -W / 2, H / 2 - k * stepH, true);
                    SpawnInOut(rt, point, W / 2, k * stepH - H / 2, true);
                }
            } else {
                // For example, W = 100 at density 1 gives 1 + 1 = 2 particles on each horizontal
                // edge.
                const int countW = Count(1.0 + std::trunc(W * d / 80.0));
                for (int i = 0; i < countW && room(); ++i) SpawnInOut(rt, point, r() * W - W / 2, -H / 2, true);
                for (int i = 0; i < countW && room(); ++i) SpawnInOut(rt, point, r() * W - W / 2, H / 2, true);
                const int countH = Count(1.0 + std::trunc(H * d / 80.0));
                for (int i = 0; i < countH && room(); ++i) SpawnInOut(rt, point, -W / 2, r() * H - H / 2, true);
                for (int i = 0; i < countH && room(); ++i) SpawnInOut(rt, point, W / 2, r() * H - H / 2, true);
            }
            break;
        default: break;
    }
}

// ---------------------------------------------------------------- drawing

engParticleEmitterRef::QuadSetup engParticleEmitterRef::QuadSetupFor(const EmitterRuntime& rt) const {
    QuadSetup q;
    q.frames = &rt.frames;
    q.handle = rt.texture.GetHandle();
    q.tw = static_cast<float>(rt.texture.GetWidth());
    q.th = static_cast<float>(rt.texture.GetHeight());
    q.frameCount = static_cast<int>(rt.frames.size());
    // Texture coordinates divide by the texture size, so framing needs both sides positive as well
    // as some frames.
    q.framed = q.frameCount > 0 && q.tw > 0.0f && q.th > 0.0f;
    q.refX = static_cast<float>(rt.system->refX);
    q.refY = static_cast<float>(rt.system->refY);
    const float hw = q.tw * 0.5f, hh = q.th * 0.5f;
    // Unframed, the quad is the whole texture, centred and shifted by minus the reference point.
    q.x0 = -q.refX - hw, q.x1 = -q.refX + hw;
    q.y0 = -q.refY - hh, q.y1 = -q.refY + hh;
    return q;
}

inline int engParticleEmitterRef::DrawAlpha(const Particle* p) const {
    // The stored colour alpha times the instance's visibility.
    return ToByte(static_cast<float>(p->color.a) * visibility);
}

inline void engParticleEmitterRef::BuildQuad(const QuadSetup& q, Particle* p, int alpha) const {
    p->alpha = alpha;
    p->texture = q.handle;
    float x0 = q.x0, x1 = q.x1, y0 = q.y0, y1 = q.y1;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    if (q.framed) {
        // An out-of-range frame draws frame 0.
        const engRect& f = (*q.frames)[p->frame >= 0 && p->frame < q.frameCount ? p->frame : 0];
        const float hw = f.w * 0.5f, hh = f.h * 0.5f;
        x0 = -q.refX - hw, x1 = -q.refX + hw;
        y0 = -q.refY - hh, y1 = -q.refY + hh;
        u0 = f.x / q.tw;
        v0 = f.y / q.th;
        u1 = (f.x + f.w) / q.tw;
        v1 = (f.y + f.h) / q.th;
    }
    // The instance's emit scale multiplies each particle's own scale.
    const float sx = emitScale.x * p->scaleX, sy = emitScale.y * p->scaleY;
    const float left = x0 * sx, right = x1 * sx;
    const float top = y0 * sy, bottom = y1 * sy;
    float c, s;
    QuarterTurnSinCos(p->rotation, &c, &s);
    // Corner i is (cx * c - cy * s + x, cx * s + cy * c + y); each product once.
    const float lc = left * c, ls = left * s, rc = right * c, rs = right * s;
    const float tc = top * c, ts = top * s, bc = bottom * c, bs = bottom * s;
    const float x = p->x, y = p->y;
    // Corners in the order of Particle's quad: top-left, top-right, bottom-right, bottom-left.
    p->qx[0] = lc - ts + x, p->qy[0] = ls + tc + y;
    p->qx[1] = rc - ts + x, p->qy[1] = rs + tc + y;
    p->qx[2] = rc - bs + x, p->qy[2] = rs + bc + y;
    p->qx[3] = lc - bs + x, p->qy[3] = ls + bc + y;
    if (!q.framed) {
        // Unframed quads map the whole texture.
        static constexpr float kU[4] = {0.0f, 1.0f, 1.0f, 0.0f}, kV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        std::memcpy(p->qu, kU, sizeof kU);
        std::memcpy(p->qv, kV, sizeof kV);
        return;
    }
    p->qu[0] = u0; p->qv[0] = v0;
    p->qu[1] = u1; p->qv[1] = v0;
    p->qu[2] = u1; p->qv[2] = v1;
    p->qu[3] = u0; p->qv[3] = v1;
}

void engParticleEmitterRef::BuildQuads() {
    for (auto& rtp : runtimes) {
        const QuadSetup q = QuadSetupFor(*rtp);
        // Every quad is rebuilt with the current visibility.
        for (Particle* p : rtp->particles) BuildQuad(q, p, DrawAlpha(p));
    }
    // Rebuilt again only after something that changes a quad.
    quadsDirty = false;
}

void engParticleEmitterRef::Draw() {
    if (!acquired || !g_engine) return;
    // What is left of the frame's drawing allowance, in pixels.
    double allowance = static_cast<double>(kMaxScreensDrawn) * kScreenW * kScreenH;
    for (auto& rtp : runtimes) {
        EmitterRuntime& rt = *rtp;
        const bool intense = rt.system->intense != 0;
        // Blending is turned back off after every system, intense or not.
        if (intense) g_engine->SetAdditiveBlend(true);
        // -1 forces a SetColor for the first drawn particle of each system.
        int lastR = -1, lastG = -1, lastB = -1, lastA = -1;
        for (const Particle* p : rt.particles) {
            // Invisible or off-screen quads cost the renderer and show nothing.
            if (p->alpha <= 0 || p->texture < 0) continue;
            const float minX = std::min(std::min(p->qx[0], p->qx[1]), std::min(p->qx[2], p->qx[3]));
            const float maxX = std::max(std::max(p->qx[0], p->qx[1]), std::max(p->qx[2], p->qx[3]));
            const float minY = std::min(std::min(p->qy[0], p->qy[1]), std::min(p->qy[2], p->qy[3]));
            const float maxY = std::max(std::max(p->qy[0], p->qy[1]), std::max(p->qy[2], p->qy[3]));
            // Quads wholly off screen are skipped, as are those with no width or height; NaN
            // extents fail the tests and are skipped too.
            if (maxX < 0.0f || maxY < 0.0f || minX > kScreenW || minY > kScreenH || !(maxX - minX > 0.0f) ||
                !(maxY - minY > 0.0f))
                continue;
            // Only the part inside the screen counts against the allowance.
            allowance -= static_cast<double>(std::min(maxX, kScreenW) - std::max(minX, 0.0f)) *
                         static_cast<double>(std::min(maxY, kScreenH) - std::max(minY, 0.0f));
            if (allowance < 0.0) break;
            const int r = Clamp255(p->color.r), g = Clamp255(p->color.g), b = Clamp255(p->color.b);
            if (r != lastR || g != lastG || b != lastB || p->alpha != lastA) {
                g_engine->SetColor(r, g, b, p->alpha);
                lastR = r, lastG = g, lastB = b, lastA = p->alpha;
            }
            g_engine->DrawTexturedQuad(p->qx, p->qy, p->texture, p->qu, p->qv);
        }
        g_engine->SetAdditiveBlend(false);
    }
}
