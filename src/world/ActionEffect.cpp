/*
 * Plays the queue's effects: each starts its named sound, an image tweens position and scale and
 * then fades, and a particle emitter runs for a fixed time and is freed at its end.
 */
#include "world/ActionEffect.h"

#include "app/Input.h"
#include "layout/Image.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "media/ParticleEmitterRef.h"
#include "media/ParticleManager.h"
#include "world/CameraView.h"

void ActionEffect::PlaySound() {
    if (soundName.empty()) return;
    // The found sound is kept in the member; an unknown name leaves nothing played.
    sound = MySoundManager::Instance()->Find(soundName);
    if (sound) sound->Play();
}

void ImageEffect::Start() {
    elapsed = 0.0f;
    finished = 0;
    phase = 1;
    PlaySound();
}

void ImageEffect::Update(float dt) {
    if (finished) return;
    elapsed += dt;
    // d is clamped at 1, so the last frame lands exactly on the end values; a zero duration
    // finishes each phase in one frame.
    const float d = elapsed >= duration ? 1.0f : elapsed / duration;
    if (phase == 1) {
        pos.x = startPos.x + (endPos.x - startPos.x) * d;
        pos.y = startPos.y + (endPos.y - startPos.y) * d;
        scale.x = startScale.x + (endScale.x - startScale.x) * d;
        scale.y = startScale.y + (endScale.y - startScale.y) * d;
        if (d == 1.0f) {
            // elapsed restarts so the fade gets a full duration of its own.
            phase = 0;
            elapsed = 0.0f;
        }
    } else if (phase == 0) {
        alpha = 1.0f - d;
        if (d == 1.0f) {
            finished = 1;
            phase = -1;
        }
    }
}

void ImageEffect::Draw() {
    if (!image || finished) return;
    // Alpha from 1 to 0 becomes 255 to 0.
    SetDrawColor(255, 255, 255, static_cast<int>(alpha * 255.0f));
    image->DrawRotatedScaledAt(MapToScreen(pos), 0.0f, scale, 0);
}

void ImageEffect::Move(float dx, float dy) {
    startPos.x += dx;
    startPos.y += dy;
    endPos.x += dx;
    endPos.y += dy;
    pos.x += dx;
    pos.y += dy;
}

EmitterEffect::~EmitterEffect() { ReleaseEmitter(); }

void EmitterEffect::ReleaseEmitter() {
    delete emitter;
    emitter = nullptr;
}

void EmitterEffect::Start() {
    elapsed = 0.0f;
    finished = 0;
    PlaySound();
    if (emitter) emitter->PlayAt(MapToScreen(position));
}

void EmitterEffect::Update(float dt) {
    if (finished) return;
    if (emitter) {
        // Always at full density, whatever the frame rate made of it.
        engParticleManager* particles = engParticleManager::Instance();
        const float density = particles->GetDensity();
        // Density is restored after the update, so other emitters keep theirs.
        particles->SetDensity(1.0f);
        emitter->Update(dt);
        particles->SetDensity(density);
    }
    elapsed += dt;
    // The emitter is stopped and freed in the frame the effect ends; Draw and Update check for it
    // afterwards.
    if (duration <= elapsed) {
        finished = 1;
        if (emitter) emitter->Stop();
        // Nothing of it is drawn any more: the emitter goes back now.
        ReleaseEmitter();
    }
}

void EmitterEffect::Draw() {
    if (!emitter || finished) return;
    emitter->SetEmitScale(g_cameraScale);
    emitter->ShiftTo(MapToScreen(position));
    emitter->Draw();
}

void EmitterEffect::Move(float dx, float dy) {
    // Only the point moves; Draw shifts the emitter to it every frame.
    position.x += dx;
    position.y += dy;
}
