/*
 * Runs the end-of-campaign screen. Init loads "Won_game", registers it and pairs kFireworks
 * Firework records with the layout effects named eff plus their index, all stopped. OnBlackoutShow
 * shows the screen alone and looks up the matching sounds once. OnUpdate takes each firework
 * through a cycle: arm it with a random interval, count up, whistle shortly before the end, replay
 * the effect with a bang, then arm it again. A click on "big_button" fades back to the start menu.
 */
#include "frontend/WonGame.h"

#include "app/StringUtil.h"
#include "engine/Platform.h"
#include "frontend/FrontEndUtil.h"
#include "layout/EffectWidget.h"
#include "layout/Layout.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "world/ScreenManager.h"

WonGame::WonGame() {
    active = true;
    mousePassThrough = false;
}

WonGame::~WonGame() {
    // The Firework records are owned here.
    for (Firework* firework : fireworks) delete firework;
    fireworks.clear();
}

void WonGame::Init() {
    frontend::LoadLayout(layout, "Won_game");
    ScreenManager::Instance()->Register("WonGame", this);
    while (static_cast<int>(fireworks.size()) < kFireworks) fireworks.push_back(new Firework());
    for (int i = 0; i < kFireworks; ++i) {
        Firework* firework = fireworks[static_cast<size_t>(i)];
        // A missing or non-effect object leaves effect null; OnUpdate then only plays that
        // firework's sounds.
        firework->effect = dynamic_cast<engLayoutEffect*>(layout->FindObject("eff" + IntToString(i)));
        if (firework->effect) firework->effect->SetPlay(false);
        firework->timer = 0.0f;
        firework->running = false;
    }
    soundsFound = false;
}

// The sounds are looked up when the screen is first entered, not at its set-up.
void WonGame::FindSounds() {
    if (soundsFound) return;
    soundsFound = true;
    MySoundManager* sounds = MySoundManager::Instance();
    // OnUpdate checks each sound for null before playing it.
    for (int i = 0; i < static_cast<int>(fireworks.size()); ++i) {
        Firework* firework = fireworks[static_cast<size_t>(i)];
        firework->burstSound = sounds->Find("fireworks" + IntToString(i));
        firework->flySound = sounds->Find("fireworksfly" + IntToString(i));
    }
}

void WonGame::OnBlackoutShow() {
    ScreenManager::Instance()->HideAll();
    // Showing sets the screen up the first time, fireworks and all.
    ScreenManager::Instance()->Show("WonGame", 1, 1, 1, 1, 1);
    FindSounds();
}

void WonGame::OnUpdate(float dt) {
    for (Firework* firework : fireworks) {
        // An idle firework is armed this frame and starts counting next frame. For example,
        // rand_int() 20 gives 20 % 14 + 5 = 11 s.
        if (!firework->running) {
            firework->running = true;
            firework->timer = 0.0f;
            firework->interval = static_cast<float>(Platform::rand_int() % kIntervalSpread + kMinInterval);
            continue;
        }
        firework->timer += dt;
        const float remaining = firework->interval - firework->timer;
        // The whistle plays once 1.0 to 1.5 s remain and is not restarted while it plays. For
        // example, interval 11 at timer 9.6 leaves 1.4.
        if (remaining >= kWhistleTo && remaining <= kWhistleFrom && firework->flySound &&
            !firework->flySound->IsPlaying())
            firework->flySound->Play();
        if (firework->timer >= firework->interval) {
            if (firework->effect) {
                // Stopping first makes the burst replay from its start even if the last one is
                // still running.
                firework->effect->SetPlay(false);
                firework->effect->SetPlay(true);
            }
            // Re-armed next frame with a new random interval.
            firework->running = false;
            if (firework->burstSound) firework->burstSound->Play();
        }
    }
}

void WonGame::OnEvent(LayoutRequest* request) {
    // Ignored during a screen fade, so the button cannot start two fades.
    if (!request || frontend::ScreenFadeRunning()) return;
    if (LayoutRequest::IsClick(*request) && LayoutRequest::IsNamed(*request, "big_button"))
        frontend::StartScreenFade(this, frontend::FadeSide("start"), false);
}
