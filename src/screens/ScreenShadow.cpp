/*
 * Fades a black full-screen quad in and out. Show resets the timer and alpha and places the screen
 * in the stack, and FadeOut restarts the timer for the other direction. OnUpdate turns elapsed
 * time into alpha until the fade ends, and hides the screen after a fade out.
 */
#include "screens/ScreenShadow.h"

#include "app/Input.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

ScreenShadow::ScreenShadow() {
    name = ScreenName::kShadow;
}

void ScreenShadow::Init() {
    ScreenManager::Instance()->Register(ScreenName::kShadow, this);
}

void ScreenShadow::Show(const std::string& screenName) {
    mode = kModeIn;
    ScreenManager* screens = ScreenManager::Instance();
    // With a name the shadow goes right below that screen; without one it goes above whichever
    // note is shown, and above the game world when neither is.
    if (!screenName.empty()) {
        screens->ShowBelow(screenName, ScreenName::kShadow, 1, 1, 1, 1, 1);
    } else {
        const char* anchor = ScreenName::kGameWorld;
        if (screens->IsShown(ScreenName::kNoteStartStop))
            anchor = ScreenName::kNoteStartStop;
        else if (screens->IsShown(ScreenName::kNoteBuyStop))
            anchor = ScreenName::kNoteBuyStop;
        screens->ShowAbove(anchor, ScreenName::kShadow, 1, 1, 1, 1, 1);
    }
    timer = 0.0f;
    mousePassThrough = true;
    running = true;
    colour = TBaseColor<int>(0, 0, 0, 0);
}

void ScreenShadow::FadeOut() {
    mode = kModeOut;
    timer = 0.0f;
    running = true;
}

void ScreenShadow::DrawAbove() {
    SetDrawColor(colour.r, colour.g, colour.b, colour.a);
    DrawFullScreenQuad();
}

void ScreenShadow::OnUpdate(float dt) {
    if (!running) return;
    timer += dt;
    float t = timer / kFadeTime;
    // t runs from 0 to 1 over 0.3 s. At 0.15 s t is 0.5, so alpha is 89 fading in and 178 − 89 =
    // 89 fading out.
    if (t >= 1.0f) {
        running = false;
        t = 1.0f;
    }
    if (mode == kModeIn) {
        colour.a = static_cast<int>(t * kFullAlpha);
    } else {
        colour.a = static_cast<int>(kFullAlpha - t * kFullAlpha);
        if (t == 1.0f) ScreenManager::Instance()->Hide(ScreenName::kShadow);
    }
}
