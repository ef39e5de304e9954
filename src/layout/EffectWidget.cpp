/*
 * Implements the effect widget, which owns one particle emitter reference loaded by name through
 * the particle manager. SetEffect replaces that reference and copies the widget's area, scale,
 * mask and alpha to it. Acquiring the widget acquires the emitter and arms startPending; the next
 * OnUpdate starts the emitter at the box centre and then updates it while it plays. Transform,
 * colour and alpha changes are passed on to the emitter as they happen, and play is switched by
 * SetPlay or a type-9 request.
 */
#include "layout/EffectWidget.h"

#include "app/Xml.h"
#include "layout/LayoutFactory.h"
#include "media/ParticleEmitter.h"
#include "media/ParticleEmitterRef.h"
#include "media/ParticleManager.h"

engLayoutEffect::engLayoutEffect() {
    SetSizeXY(50.0f, 50.0f);
    // Effects take no pointer events.
    flags.reset(FLAG_MOUSE_AWARE);
    flags.reset(FLAG_WIDGET_OWNED);
    flags.reset(FLAG_FOCUS_ON_PRESS);
}

engLayoutEffect::~engLayoutEffect() {
    // The widget is unacquired before the emitter is released, so OnUnacquire still finds it.
    if (IsAcquired()) Unacquire();
    emitter.reset();
}

void engLayoutEffect::SetEffect(const char* effectName) {
    const std::string newName = effectName ? effectName : "";
    if (newName == effect) return;
    const bool wasAcquired = IsAcquired();
    // The old emitter is dropped even if the new name fails to load, which leaves the widget
    // without one.
    emitter.reset();
    effect = newName;

    engParticleManager* manager = engParticleManager::Instance();
    const int index = manager->LoadEmitter(effect);
    if (index < 0) return;
    emitter.reset(manager->GetEmitter(index)->CreateRef());
    if (!emitter) return;

    const engPointF boxScale = box.GetScale();
    // A non-resizeable effect uses shape channels; a resizeable one does not.
    emitter->SetUseShapeChannels(!resizeable);
    emitter->SetAreaXY(size[0] * boxScale.x, size[1] * boxScale.y);
    if (scaleable) emitter->SetEmitScale(boxScale);
    // A mask already set wins; otherwise the emitter's own shape image name is stored in mask, so
    // Save writes it out.
    if (!mask.empty()) emitter->SetShapeImage(mask);
    else mask = emitter->GetShapeImageName();
    emitter->SetVisibility(alpha);
    // When the widget was acquired, the new emitter is acquired at once and starts on the next
    // update if play is on.
    if (wasAcquired) {
        emitter->Acquire();
        startPending = play;
    }
}

void engLayoutEffect::SetMask(const char* maskName) {
    mask = maskName ? maskName : "";
    if (emitter) emitter->SetShapeImage(mask);
}

void engLayoutEffect::SetPlay(bool on) {
    if (on == play) return;
    if (on) {
        // Without an emitter there is nothing to play, so play stays off.
        if (emitter) {
            play = true;
            startPending = true;
        }
    } else {
        play = false;
        if (emitter) emitter->FadeOut(0);
    }
}

void engLayoutEffect::SetResizeable(bool on) {
    if (on == resizeable) return;
    resizeable = on;
    SetFlag(FLAG_WIDGET_OWNED, on);
    if (emitter) emitter->SetUseShapeChannels(!on);
    // Turning resizing off restores the default 50x50 size.
    if (!on) SetSizeXY(50.0f, 50.0f);
}

void engLayoutEffect::SetScaleable(bool on) {
    if (on == scaleable) return;
    scaleable = on;
    // Turning scaling off resets the emit scale to 1.
    if (emitter) emitter->SetEmitScale(on ? box.GetScale() : engPointF{1.0f, 1.0f});
}

void engLayoutEffect::Load(const engXmlElement& element) {
    engLayoutObject::Load(element);
    int value = 0;
    if (element.GetInt("play", value)) play = value != 0;
    std::string text;
    if (element.GetString("mask", text)) mask = text;
    if (element.GetInt("resizeable", value)) resizeable = value != 0;
    if (element.GetInt("scaleable", value)) scaleable = value != 0;
    if (element.GetInt("transpose", value)) transpose = value != 0;
    // The flag follows resizeable, as SetResizeable also does.
    flags.set(FLAG_WIDGET_OWNED, resizeable);
    // Last, so that the settings above already apply to the new emitter.
    if (element.GetString("effect", text)) SetEffect(text.c_str());
}

void engLayoutEffect::Save(engXmlElement& element) const {
    engLayoutObject::Save(element);
    if (!effect.empty()) element.SetString("effect", effect);
    // play is always written, because a missing attribute leaves it at its default of true.
    element.SetInt("play", play ? 1 : 0);
    if (!mask.empty()) element.SetString("mask", mask);
    if (resizeable) element.SetInt("resizeable", 1);
    if (scaleable) element.SetInt("scaleable", 1);
    if (transpose) element.SetInt("transpose", 1);
}

void engLayoutEffect::CollectResources(std::vector<std::string>& list) {
    // Effects are listed under the particles folder; the mask name is listed as given.
    if (!effect.empty()) list.push_back("gfx/particles/" + effect);
    if (!mask.empty()) list.push_back(mask);
}

void engLayoutEffect::OnUpdate(float dt) {
    if (startPending) {
        if (emitter) emitter->PlayAt(box.GetCenter());
        startPending = false;
    }
    // The emitter is updated only while it is playing.
    if (emitter && emitter->IsPlaying()) emitter->Update(dt);
}

void engLayoutEffect::OnTransform() {
    if (!emitter) return;
    if (transpose) emitter->ShiftTo(box.GetCenter());
    else emitter->SetPosition(box.GetCenter());
    emitter->SetAreaXY(size[0], size[1]);
    emitter->SetAngle(box.GetAngle());
    if (scaleable) emitter->SetEmitScale(box.GetScale());
}

void engLayoutEffect::OnDraw() {
    if (emitter) emitter->Draw();
}

bool engLayoutEffect::OnAcquire() {
    // Without an emitter, acquiring fails.
    if (!emitter) return false;
    emitter->Acquire();
    emitter->SetTint(color.r, color.g, color.b);
    // The tint is set before the check; if the emitter did not acquire, this returns false.
    if (!emitter->IsAcquired()) return false;
    startPending = play;
    return true;
}

bool engLayoutEffect::OnUnacquire() {
    // With nothing to release, unacquiring counts as done.
    if (!emitter) return true;
    emitter->Stop();
    emitter->Unacquire();
    return !emitter->IsAcquired();
}

void engLayoutEffect::ApplyVisibility() {
    // Widget alpha times colour alpha: alpha 0.5 and colour alpha 128 give about 0.25.
    if (emitter) emitter->SetVisibility(alpha * static_cast<float>(color.a) / 255.0f);
}

void engLayoutEffect::OnAlpha() { ApplyVisibility(); }

bool engLayoutEffect::OnColorChanged() {
    if (emitter) emitter->SetTint(color.r, color.g, color.b);
    ApplyVisibility();
    return true;
}

void engLayoutEffect::OnRequest(const LayoutRequest& request) {
    // A non-boolean value is a query, answered by posting the play flag.
    if (request.type != 9) return;
    bool on = false;
    if (request.value.GetBool(on)) SetPlay(on);
    else PostEvent(9, engVariant(play));
}
