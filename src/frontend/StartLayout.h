// The main menu "start", drawn over its own animated harbour ("start.xml").
// From here the player starts the campaign or a custom game (both through the
// level choice), changes the profile, opens the options and the credits, or
// quits. It greets the current profile, enables the custom game once the
// first level was visited and shows the custom-game tip once per profile.
#pragma once

#include <memory>

#include "board/Level.h"
#include "frontend/ChooseLevel.h"
#include "frontend/Credits.h"
#include "frontend/Options.h"
#include "frontend/WonGame.h"
#include "world/LayoutWrapper.h"

class engLayoutHint;

class StartLayout : public LayoutWrapper, public BlackoutInterface {
public:
    // What opens once the menu panel has faded out.
    enum Pending { kPendingCredits = 0, kPendingOptions = 1, kPendingProfiles = 2 };

    StartLayout();
    ~StartLayout() override;

    void Init() override;
    void OnEvent(LayoutRequest* request) override;
    void DrawBelow() override;
    void OnUpdate(float dt) override;
    int OnMouse(int action, int x, int y) override;
    void OnKey(int key, bool down) override;
    void OnBlackoutHide() override;
    void OnBlackoutShow() override { ShowCustomGameTip(); }

    // The menu panel fades in (the screens over it return here) or out.
    // (Show() is the screen's set-up, as for every screen.)
    void ShowMenu();
    void HideMenu();
    // Greeting and custom-game button for the current profile.
    void ShowWelcome();
    void StartCampaign();
    void StartCustomGame();
    // Entering the menu: it becomes the only shown screen, greets and shows
    // the custom-game tip when it is due.
    void ShowCustomGameTip();

    ChooseLevel& GetChooseLevel() { return chooseLevel; }
    Options& GetOptions() { return options; }
    Credits& GetCredits() { return credits; }
    WonGame& GetWonGame() { return wonGame; }
    Level& GetStartMap() { return startMap; }
    bool IsBusy() const { return busy; }
    int GetShowState() const { return showState; }
    bool IsTipGuarded() const { return tipGuard; }

    // The menu registered as "start", or null.
    static StartLayout* Find();

private:
    void ResetMapCamera();
    // The screen that opens once the panel has faded out is set up as the
    // fade starts, so that its pictures decode meanwhile.
    void SetUpPending();

    int showState = 0;
    int pending = kPendingCredits;
    bool busy = false;
    ChooseLevel chooseLevel;
    Level startMap;
    Options options;
    Credits credits;
    // The end of the campaign; registered as "WonGame", where the world fades
    // after the last city.
    WonGame wonGame;
    engLayoutHint* hint = nullptr;
    bool tipGuard = false;
    float tipTimer = 0.0f;
};

// Set by the program to what opens the map editor (the editor sits above the
// menus); developer key "e" calls it.
extern void (*g_openMapEditor)();

// Developer key F3: rebuilds the game world from the current profile's save.
void ReloadGameWorld();
