// The "effect" widget: one particle emitter in a layout. The emitter follows
// the object's position and angle (and, when asked, its size and scale); the
// object's colour tints it and its alpha fades it. A type-9 request with a
// boolean starts or stops it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "layout/LayoutObject.h"

class engParticleEmitterRef;

class engLayoutEffect : public engLayoutObject {
public:
    engLayoutEffect();
    ~engLayoutEffect() override;

    virtual void SetEffect(const char* effectName);
    virtual const std::string& GetEffect() const { return effect; }
    virtual void SetMask(const char* maskName);
    virtual const std::string& GetMask() const { return mask; }
    virtual void SetPlay(bool on);
    virtual bool IsPlay() const { return play; }
    virtual void SetResizeable(bool on);
    virtual bool IsResizeable() const { return resizeable; }
    virtual void SetScaleable(bool on);
    virtual bool IsScaleable() const { return scaleable; }
    virtual void SetTranspose(bool on) { transpose = on; }
    virtual bool GetTranspose() const { return transpose; }

    void Start() { SetPlay(true); }
    void Stop() { SetPlay(false); }

    engParticleEmitterRef* GetEmitter() const { return emitter.get(); }

    void Load(const engXmlElement& element) override;
    void Save(engXmlElement& element) const override;
    void CollectResources(std::vector<std::string>& list) override;
    bool OnColorChanged() override;

protected:
    void OnUpdate(float dt) override;
    void OnTransform() override;
    void OnDraw() override;
    bool OnAcquire() override;
    bool OnUnacquire() override;
    void OnAlpha() override;
    void OnRequest(const LayoutRequest& request) override;

private:
    void ApplyVisibility();

    bool play = true;
    bool startPending = false;
    bool resizeable = false;
    bool scaleable = false;
    bool transpose = false;
    std::string effect;
    std::string mask;
    std::unique_ptr<engParticleEmitterRef> emitter;
};
