// The options "Options": sound and music volume (applied and written to
// options.xml at once), full screen, high resolution, vertical sync (handed
// to the engine, whose mode-change notice saves them) and the current
// profile's tips switch. Opened from the main menu or the in-game menu and
// returns there.
#pragma once

#include <vector>

#include "screens/OptionsMenu.h"
#include "world/LayoutWrapper.h"
#include "world/ScreenManager.h"

class MessageDialog;

class Options : public LayoutWrapper, public GameOptionsScreen {
public:
    enum ReturnTarget { kReturnMainMenu = 0, kReturnGameMenu = 1 };

    Options();
    ~Options() override;

    void Init() override;
    void OnEvent(LayoutRequest* request) override;

    // Opens the screen; the opener sets returnTarget first. (Show() is the
    // screen's set-up.)
    void ShowOptions();
    // Opened from the in-game menu, it returns there.
    void ShowFromGame() override;
    void Hide();

    int returnTarget = kReturnMainMenu;

    int GetShowState() const { return showState; }
    MessageDialog* GetNoModeMessage() const { return noModeMessage; }

private:
    int showState = 1;
    std::vector<ScreenEntry> savedScreens;
    MessageDialog* noModeMessage = nullptr;
};
