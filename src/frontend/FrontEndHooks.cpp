#include "frontend/FrontEndHooks.h"

#include "frontend/Logo.h"
#include "frontend/StartLayout.h"

MyAppHooks FrontEndHooks() {
    MyAppHooks hooks;
    hooks.createMainMenu = [] { return new StartLayout(); };
    hooks.createLogo = [] { return new Logo(); };
    hooks.showCustomGameTip = [] {
        if (auto* menu = dynamic_cast<StartLayout*>(g_myApp ? g_myApp->GetMainMenu() : nullptr))
            menu->ShowCustomGameTip();
    };
    return hooks;
}
