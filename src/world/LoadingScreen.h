// The small progress screen of the start-up and of a game's staged load:
// layout "Loading" with the bar "bar_loading" and the text "procent_loading".
#pragma once

#include "world/LayoutWrapper.h"

class LoadingScreen : public LayoutWrapper {
public:
    void Init() override;
    // Back to 0 on the bar and the text.
    void Reset();
    // fraction 0..1: the bar gets the fraction, the text the whole percent.
    void SetProgress(float fraction);
    float GetProgress() const { return progress; }

private:
    float progress = 0.0f;
};
