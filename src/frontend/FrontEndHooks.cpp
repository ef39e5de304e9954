#include "frontend/FrontEndHooks.h"

#include "frontend/Logo.h"
#include "frontend/StartLayout.h"

MyAppHooks FrontEndHooks() {
    MyAppHooks hooks;
    hooks.createMainMenu = [] { return new StartLayout(); };
    hooks.createLogo = [] { return new Logo(); };
    hooks.showCustomGameTip = [] {
        if (StartLayout* menu = StartLayout::Find()) menu->ShowCustomGameTip();
    };
    hooks.fillLevels = [] {
        if (StartLayout* menu = StartLayout::Find()) menu->GetChooseLevel().FillLevels();
    };
    return hooks;
}
