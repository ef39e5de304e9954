// One playing instance of an effect: owns the particles of every particle
// system of its template, emits them over the template's shape, advances them
// in fixed steps of 1/30 s and draws them as textured quads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ObjectBase.h"
#include "app/Types.h"
#include "media/Particle.h"
#include "media/ParticleSystem.h"
#include "media/ParticleTexture.h"

class engParticleEmitter;

// Per particle system of the template.
struct EmitterRuntime {
    const engParticleSystem* system = nullptr;
    float accumulator = 0.0f;
    engParticleTexture texture;
    std::vector<Particle*> particles;  // in birth order
    int frameCount = 0, frameWidth = 0, frameHeight = 0;
    std::vector<engRect> frames;  // in texels
};

class engParticleEmitterRef : public engObject {
public:
    enum State { STOPPED = 0, PLAYING = 1, STOPPING = 2 };

    // An empty instance: not loaded, plays nothing.
    engParticleEmitterRef();
    // Made by engParticleEmitter::CreateRef.
    explicit engParticleEmitterRef(engParticleEmitter* owner);
    // The most particles one playing effect holds. The game's own effects
    // stay well below it (confetti over the whole screen keeps about 10,000);
    // a damaged or hand-made one, say an area emitted at 256 x 256 points each
    // step, stops here instead of taking seconds and hundreds of megabytes.
    static constexpr int kMaxParticles = 20000;
    // The most one playing effect draws in a frame: its quads, each clipped
    // to the screen, cover at most this many screens. The renderer's work
    // grows with that area (a turned quad is its slowest kind): a hand-made
    // effect of thousands of turned pieces 500 pixels wide took it seconds,
    // where the game's own effects cover two screens at the most. Beyond it
    // the newest particles are not drawn that frame.
    static constexpr float kMaxScreensDrawn = 4.0f;

    engParticleEmitterRef(const engParticleEmitterRef&) = delete;
    engParticleEmitterRef& operator=(const engParticleEmitterRef&) = delete;
    // Releases the instance (and so leaves its template).
    ~engParticleEmitterRef() override;

    // Resource slots.
    void Release() override;
    virtual int GetType() const { return type; }
    // Loads the textures; false when the instance is not loaded.
    virtual bool Acquire();
    virtual bool Unacquire();
    virtual bool IsAcquired() const { return acquired != 0; }
    virtual void SetId(int newId) { id = newId; }
    virtual int GetId() const { return id; }

    virtual int PlayAtXY(float x, float y) { return PlayAt(engPointF{x, y}); }
    // Starts from scratch at the point; the number of systems (0: nothing plays).
    virtual int PlayAt(const engPointF& point);
    virtual int Play() { return PlayAt(position); }
    virtual bool IsPlaying() const { return state != STOPPED; }
    virtual int GetState() const { return state; }
    virtual void Stop();
    // Moves the emitter; new particles are emitted along the way.
    virtual void MoveBy(float dx, float dy);
    virtual void MoveByPoint(const engPointF& v) { MoveBy(v.x, v.y); }
    virtual void SetPositionXY(float x, float y);
    virtual void SetPosition(const engPointF& p) { SetPositionXY(p.x, p.y); }
    virtual engPointF GetPosition() const { return position; }
    virtual void SetPaused(bool on);
    virtual bool IsPaused() const { return paused != 0; }
    // Stops emitting; single particles fade over `steps` steps.
    virtual void FadeOut(int steps);
    // Moves the emitter and everything already emitted (a camera scroll).
    virtual void ShiftXY(float dx, float dy) { Shift(engPointF{dx, dy}); }
    virtual void Shift(const engPointF& v);
    virtual void ShiftToXY(float x, float y) { Shift(engPointF{x - position.x, y - position.y}); }
    virtual void ShiftTo(const engPointF& p) { ShiftToXY(p.x, p.y); }
    virtual void Draw();
    virtual void Update(float dt);
    virtual void SetTint(int r, int g, int b) { tint = TBaseColor3<int>(r, g, b); }
    virtual void SetTintColor(const TBaseColor3<int>& c) { tint = c; }
    virtual const TBaseColor3<int>& GetTint() const { return tint; }
    virtual int GetTicks() const { return ticks; }
    virtual void SetShapeImage(const std::string& name);
    virtual std::string GetShapeImageName() const;
    virtual void SetVisibility(float v);
    virtual unsigned char EvaluateAlpha(float age, const engParticleSystem& system) const;
    virtual float GetVisibility() const { return visibility; }
    virtual void SetAngle(float degrees);
    virtual float GetAngle() const { return angle; }
    virtual void SetEmitScaleUniform(float s) { SetEmitScale(engPointF{s, s}); }
    virtual void SetEmitScaleXY(float sx, float sy) { SetEmitScale(engPointF{sx, sy}); }
    virtual void SetEmitScale(const engPointF& scale);
    virtual engPointF GetEmitScale() const { return emitScale; }
    virtual void SetUseShapeChannels(bool on) { useShapeChannels = on ? 1 : 0; }
    virtual bool GetUseShapeChannels() const { return useShapeChannels != 0; }
    virtual void SetAreaXY(float w, float h) { SetArea(engPointF{w, h}); }
    virtual void SetArea(const engPointF& size) { area = size; }
    virtual engPointF GetArea() const { return area; }
    virtual int GetParticleCount() const { return liveParticles; }
    virtual TBaseColor<int> EvaluateColor(float age, const engParticleSystem& system) const;
    // One step of 1/30 s.
    virtual void Step();
    // One emission event over the template's shape.
    virtual void EmitShape(EmitterRuntime& runtime, const engPointF& point);
    // One new particle; the angle does not influence it.
    virtual void Spawn(EmitterRuntime& runtime, const engPointF& point, float angle);

    engParticleEmitter* GetTemplate() const { return owner; }
    const std::vector<std::unique_ptr<EmitterRuntime>>& GetRuntimes() const { return runtimes; }
    // Called by the template when it lets this instance go.
    void DetachTemplate() { owner = nullptr; }

private:
    // Values of the emitter-wide channels that stay fixed through one step.
    struct StepValues {
        float tintStrength = 0.0f;
        float visibility = 0.0f;  // template Visibility x 0.01
        // The system's own Visibility x 0.01, for `system` only.
        const engParticleSystem* system = nullptr;
        float systemVisibility = 0.0f;
    };

    // What every quad of one runtime shares.
    struct QuadSetup {
        const std::vector<engRect>* frames = nullptr;
        int handle = -1;
        float tw = 0.0f, th = 0.0f;
        int frameCount = 0;
        bool framed = false;
        float refX = 0.0f, refY = 0.0f;
        // The unscaled corners of a quad that is not a frame of a strip.
        float x0 = 0.0f, x1 = 0.0f, y0 = 0.0f, y1 = 0.0f;
    };

    void BuildQuads();
    QuadSetup QuadSetupFor(const EmitterRuntime& runtime) const;
    // The alpha a particle's quad is drawn with.
    int DrawAlpha(const Particle* particle) const;
    void BuildQuad(const QuadSetup& setup, Particle* particle, int alpha) const;
    void BuildMatrix();
    engPointF MapOffset(float x, float y) const;
    // Spawns at point + the mapped offset once for each of In and Out set.
    void SpawnInOut(EmitterRuntime& runtime, const engPointF& point, float ox, float oy, bool mapped);
    // withAlpha false leaves the alpha 0, for a caller that sets it from AlphaAt.
    TBaseColor<int> ColorAt(float x, const engParticleSystem& system, const StepValues& values,
                            bool withAlpha = true) const;
    int AlphaAt(float x, const engParticleSystem& system, const StepValues& values) const;
    StepValues ValuesAt(int t) const;
    void FreeParticles(EmitterRuntime& runtime);
    static bool ReadFrameStrip(const std::string& path, int* width, int* height, int* count);

    int id = -1;
    int type = -1;
    int acquired = 0;
    int state = STOPPED;
    int paused = 0;
    float totalTime = 0.0f;
    float lastStepTime = 0.0f;
    int ticks = 0;
    engPointF position;
    engPointF previousPosition;
    int fadeLength = 0;
    int fadeCounter = 0;
    float visibility = 1.0f;
    float angle = 0.0f;
    engPointF emitScale{1.0f, 1.0f};
    engPointF area{50.0f, 50.0f};
    TBaseColor3<int> tint{255, 255, 255};
    int useShapeChannels = 1;
    std::unique_ptr<engParticleTexture> shapeImage;
    bool matrixDirty = true;
    float matrix[4] = {1.0f, 0.0f, 0.0f, 1.0f};  // rotation x scale
    std::vector<std::unique_ptr<EmitterRuntime>> runtimes;
    int liveParticles = 0;
    engParticleEmitter* owner = nullptr;
    bool quadsDirty = false;
};
