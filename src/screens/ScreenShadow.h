// The dark veil over the board behind every modal dialog of a turn: no layout,
// never takes the mouse, fades to 178 of 255 in 0.3 s and back out.
#pragma once

#include <string>

#include "app/Types.h"
#include "world/LayoutWrapper.h"

class ScreenShadow : public LayoutWrapper {
public:
    static constexpr int kFullAlpha = 178;
    static constexpr float kFadeTime = 0.3f;
    static constexpr int kModeIn = 0;
    static constexpr int kModeOut = 1;

    ScreenShadow();

    void Init() override;
    void OnEvent(LayoutRequest* /*event*/) override {}
    int OnMouse(int /*action*/, int /*x*/, int /*y*/) override { return 0; }
    void DrawAbove() override;
    void OnUpdate(float dt) override;

    // Fades in. With a name it goes directly below that screen, otherwise
    // above the first shown of "NoteStartStop", "NoteBuyStop", "GameWorld".
    void Show(const std::string& screenName);
    using LayoutWrapper::Show;
    void FadeOut();

    int mode = kModeOut;
    TBaseColor<int> colour{0, 0, 0, 0};
    float timer = 0.0f;
    bool running = false;
};
