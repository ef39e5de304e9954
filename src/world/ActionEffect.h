// Short timed effects on the city map, played one at a time over a piece by
// an effect queue: a picture that flies away from the piece and fades, or a
// particle effect that plays for a while at a point. The queue calls Start
// once, then Move and Update every frame until IsFinished, Draw every frame,
// and deletes the effect.
#pragma once

#include <string>

#include "app/Types.h"
#include "board/GameObject.h"

class engImage;
class engParticleEmitterRef;
class MySound;

class ActionEffect : public GameObject {
public:
    ActionEffect() = default;
    ActionEffect(const ActionEffect&) = delete;
    ActionEffect& operator=(const ActionEffect&) = delete;
    virtual ~ActionEffect() = default;

    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
    virtual void Start() = 0;
    virtual void Finish() { finished = 1; }
    virtual int IsFinished() const { return finished; }
    virtual void SetDuration(float seconds) { duration = seconds; }
    // Follows what the effect is attached to.
    virtual void Move(float /*dx*/, float /*dy*/) {}
    virtual void SetSoundName(std::string name) { soundName = std::move(name); }

    float duration = 0.0f;
    float elapsed = 0.0f;
    int finished = 0;
    std::string soundName;
    MySound* sound = nullptr;  // not owned

protected:
    // The named sound, when there is one.
    void PlaySound();
};

// A picture that moves from startPos to endPos while it scales, then fades
// out over the same time. Positions are on the map.
class ImageEffect : public ActionEffect {
public:
    void Update(float dt) override;
    void Draw() override;
    void Start() override;
    void Move(float dx, float dy) override;

    int phase = -1;  // -1 idle, 1 moving, 0 fading
    float alpha = 1.0f;
    engPointF startScale, endScale, scale;
    engPointF startPos, endPos, pos;
    engImage* image = nullptr;  // belongs to the image manager
};

// A particle effect that plays at a map point for `duration` seconds, always
// at full density. It owns its emitter and releases it when it ends.
class EmitterEffect : public ActionEffect {
public:
    ~EmitterEffect() override;

    void Update(float dt) override;
    void Draw() override;
    void Start() override;
    void Move(float dx, float dy) override;

    engPointF position;
    engParticleEmitterRef* emitter = nullptr;  // from engParticleManager::CreateEmitterRef

private:
    void ReleaseEmitter();
};
