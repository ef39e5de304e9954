// The first screen after loading: on black, two studio pictures one after
// the other, each fading in over 0.5 s, held for 2 s and fading out over
// 0.5 s. A click during the first picture's hold skips to its fade-out; a
// click on the second leaves at once. Then a fade of 1/3 s per half leads to
// the main menu "start".
#pragma once

#include <vector>

#include "app/Types.h"
#include "world/LayoutWrapper.h"

class engImage;

class Logo : public LayoutWrapper, public BlackoutInterface {
public:
    Logo();

    void Init() override;
    void DrawAbove() override;
    void OnUpdate(float dt) override;
    int OnMouse(int action, int x, int y) override;
    void OnBlackoutHide() override;
    void OnBlackoutShow() override {}

    int GetPhase() const { return phase; }
    int GetIndex() const { return index; }
    float GetAlpha() const { return colour.a; }

private:
    void Leave();

    int phase = 0;  // 0 fading in, 1 holding, 2 fading out
    std::vector<engImage*> images;
    float time = 0.0f;
    float hold = 2.0f;
    int index = 0;
    TBaseColor<float> colour{1.0f, 1.0f, 1.0f, 1.0f};
};
