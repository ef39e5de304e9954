// The screen fade is program-wide: tests put it back to rest, and give it a
// screen to fade to or from where the real one is not built.
#pragma once

#include "world/BlackoutScreen.h"
#include "world/LayoutWrapper.h"
#include "world/ScreenManager.h"

namespace fadetest {

inline void ResetFade() {
    BlackoutScreen* fade = BlackoutScreen::Instance();
    fade->active = fade->holding = false;
    fade->from = fade->to = nullptr;
    fade->phase = 2;
    fade->endAtSwitch = false;
}

// Stands in for a screen the fade leaves from or arrives at.
class StandIn : public LayoutWrapper, public BlackoutInterface {
public:
    explicit StandIn(const char* screenName = "") { name = screenName; }
    void Init() override { ScreenManager::Instance()->Register(name, this); }
    void OnBlackoutHide() override {}
    void OnBlackoutShow() override {}
};

}  // namespace fadetest
