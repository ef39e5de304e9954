// The credits over the main menu: fade in over 0.3 s, take the input, and
// on "ok" fade out and give the screen back to the menu.
#pragma once

#include <vector>

#include "world/LayoutWrapper.h"
#include "world/ScreenManager.h"

class Credits : public LayoutWrapper {
public:
    Credits();

    void Init() override;
    void OnEvent(LayoutRequest* request) override;

    // Called by the menu once its own panel has faded out. (Show() is the
    // screen's set-up.)
    void ShowCredits();
    void Hide();

    int GetShowState() const { return showState; }

private:
    int showState = 1;
    std::vector<ScreenEntry> savedScreens;
};
