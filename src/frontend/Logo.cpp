/*
 * Plays the start-up logos one after another before the main menu. Each logo fades in over 0.5 s,
 * holds for `hold` seconds and fades out, driven by `phase` and `time` in OnUpdate. A click cuts
 * the hold of the first logo short, or leaves at once on the last logo. Leave hands over to the
 * "start" screen through the blackout fade, and OnBlackoutHide removes the logo screen once that
 * fade hides it.
 */
#include "frontend/Logo.h"

#include "app/GameApp.h"
#include "app/Input.h"
#include "layout/ImageManager.h"
#include "world/BlackoutScreen.h"
#include "world/ScreenManager.h"

namespace {

constexpr float kFade = 0.5f;
// The fade to the main menu: a third of a second per half.
constexpr float kLeaveFade = 1.0f / 3.0f;

}  // namespace

Logo::Logo() {
    active = true;
    mousePassThrough = false;
}

void Logo::Init() {
    if (images.size() < 2) images.resize(2, nullptr);
    engImageManager* manager = g_app ? g_app->GetImageManager() : nullptr;
    if (manager) {
        images[0] = manager->LoadImageA("gfx/Logo/distributor", nullptr);
        images[1] = manager->LoadImageA("gfx/Logo/kelvarn", nullptr);
    }
    time = 0.0f;
    index = 0;
    hold = 2.0f;
    phase = 0;
    colour = TBaseColor<float>(1.0f, 1.0f, 1.0f, 1.0f);
    ScreenManager::Instance()->Register("Logo", this);
}

void Logo::OnUpdate(float dt) {
    // Time stands still while any blackout fade runs.
    if (BlackoutScreen::Instance()->active) return;
    time += dt;
    switch (phase) {
        case 0:
            if (time < kFade) {
                // Alpha rises twice as fast as time, so it reaches 1 at 0.5 s; at 0.25 s it is
                // 0.5.
                colour.a = 2.0f * time;
            } else {
                colour.a = 1.0f;
                phase = 1;
                time = 0.0f;
            }
            break;
        case 1:
            if (time >= hold) {
                phase = 2;
                time = 0.0f;
            }
            break;
        case 2:
            if (time < kFade) {
                colour.a = 1.0f - 2.0f * time;
            } else if (index + 1 < static_cast<int>(images.size())) {
                phase = 0;
                time = 0.0f;
                // Only two logos are shown, so the second one restarts at phase 0.
                index = 1;
            } else {
                Leave();
            }
            break;
        default: break;
    }
}

void Logo::Leave() {
    BlackoutScreen* fade = BlackoutScreen::Instance();
    fade->from = this;
    fade->to = dynamic_cast<BlackoutInterface*>(ScreenManager::Instance()->Find("start"));
    fade->duration = kLeaveFade;
    fade->endAtSwitch = false;
    fade->Start();
    // Still drawn under the fade, frozen at its last colour.
    ScreenManager::Instance()->SetScreenFlag("Logo", SCREEN_FLAG_UPDATE, 0);
    // Clicks no longer reach the logo, so Leave is not started a second time.
    ScreenManager::Instance()->SetScreenFlag("Logo", SCREEN_FLAG_MOUSE, 0);
}

void Logo::DrawAbove() {
    SetDrawColor(0, 0, 0, 255);
    ClearScreen();
    SetDrawColor(TBaseColor<int>(colour));
    if (index >= 0 && index < static_cast<int>(images.size()) && images[index])
        images[index]->DrawRotated(512.0f, 384.0f, 0.0f, 0);
}

int Logo::OnMouse(int action, int /*x*/, int /*y*/) {
    if (action != MOUSE_PRESS_1) return 0;
    if (index + 1 < static_cast<int>(images.size())) {
        // Only a hold is cut short; clicks during the first logo's fades are ignored.
        if (phase == 1) {
            phase = 2;
            time = 0.0f;
        }
    } else {
        Leave();
    }
    return 0;
}

void Logo::OnBlackoutHide() { ScreenManager::Instance()->Hide("Logo"); }
