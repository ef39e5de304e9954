// The one screen fade: covers the screen in black, switches from one screen
// to another while it is covered, and uncovers it again (or ends at the
// switch, when the arriving screen takes over at black). Callers fill from,
// to, duration and endAtSwitch, then Start; screens read `active` to ignore
// their buttons while a fade runs.
#pragma once

#include "app/Types.h"

class BlackoutInterface;

class BlackoutScreen {
public:
    static BlackoutScreen* Instance();

    // Begins a fade with the fields the caller set. Refused (and logged)
    // without both screens; a fade already running goes on unchanged.
    void Start();
    // Once a frame with the unscaled frame time; steps above 0.06 s count as 0.06.
    void Update(float dt);
    // After every screen has drawn, so the fade covers everything.
    void Draw();

    BlackoutInterface* from = nullptr;
    BlackoutInterface* to = nullptr;
    int phase = 2;  // 0 covering, 1 uncovering, 2 none yet
    float duration = 0.4f;  // seconds of each stage
    float elapsed = 0.0f;
    float progress = 0.0f;  // eased 0..1 within the stage
    TBaseColor<float> color{0.0f, 0.0f, 0.0f, 1.0f};
    bool active = false;
    bool holding = false;  // fully covered for one stage after the switch
    bool endAtSwitch = false;

private:
    BlackoutScreen() = default;
    BlackoutScreen(const BlackoutScreen&) = delete;
    BlackoutScreen& operator=(const BlackoutScreen&) = delete;
};
