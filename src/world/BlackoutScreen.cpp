#include "world/BlackoutScreen.h"

#include <cmath>

#include "app/Input.h"
#include "app/Log.h"
#include "world/LayoutWrapper.h"

namespace {

// A long frame must never skip a whole stage.
constexpr float kMaxStep = 0.06f;
constexpr float kHalfPi = 1.5707964f;

}  // namespace

BlackoutScreen* BlackoutScreen::Instance() {
    static BlackoutScreen* instance = new BlackoutScreen();
    return instance;
}

void BlackoutScreen::Start() {
    if (!from || !to) {
        engLog::Instance()->Write(engLogRecord(LOG_ERROR, "BlackoutScreen::Start() one of member amount NULL!"));
        return;
    }
    if (active) return;
    holding = false;
    elapsed = 0.0f;
    active = true;
    phase = 0;
    // A screen whose set-up waits for its first show is set up now: its
    // pictures decode while the screen darkens, not in the frame it appears.
    if (auto* screen = dynamic_cast<LayoutWrapper*>(to)) screen->SetUpIfPending();
}

void BlackoutScreen::Update(float dt) {
    if (dt > kMaxStep) dt = kMaxStep;
    if (!active) return;
    elapsed += dt;
    if (elapsed >= duration) {
        if (holding) {
            holding = false;
            elapsed = 0.0f;
            progress = 0.0f;
        } else if (phase == 0) {
            phase = 1;
            // The leaving screen hides before the arriving one shows, in the same frame.
            BlackoutInterface* leaving = from;
            BlackoutInterface* arriving = to;
            elapsed = 0.0f;
            if (endAtSwitch) {
                active = false;
                holding = false;
            } else {
                holding = true;
            }
            if (leaving) leaving->OnBlackoutHide();
            if (arriving) arriving->OnBlackoutShow();
        } else {
            active = false;
            from = nullptr;
            to = nullptr;
            progress = 1.0f;
        }
    } else {
        progress = duration > 0.0f ? elapsed / duration : 1.0f;
    }
    if (holding) {
        progress = 1.0f;
    } else if (phase == 0) {
        progress = 1.0f - std::cos(progress * kHalfPi);
    } else if (phase == 1) {
        progress = std::sin(progress * kHalfPi);
    }
}

void BlackoutScreen::Draw() {
    if (!active) return;
    TBaseColor<float> c = color;
    if (!holding) c.a = phase == 0 ? progress : 1.0f - progress;
    SetDrawColor(TBaseColor<int>(c));
    ClearScreen();
}
