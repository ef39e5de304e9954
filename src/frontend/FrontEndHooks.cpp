/*
 * Fills the application's hook table with lambdas. Each looks up the menu or the game world when
 * it is called, and does nothing or returns null when that object is absent.
 */
#include "frontend/FrontEndHooks.h"

#include "frontend/Logo.h"
#include "board/Level.h"
#include "frontend/StartLayout.h"
#include "screens/Newspaper.h"
#include "world/GameWorld.h"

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
    hooks.savedGameDocument = []() -> engXml* { return g_gameWorld ? &g_gameWorld->document : nullptr; };
    // True when no newspaper is up, including when there is no game world.
    hooks.newspaperClosed = [] { return !(g_gameWorld && g_gameWorld->newspaper && g_gameWorld->newspaper->IsUp()); };
    hooks.resumeLevelMusic = [] {
        if (g_gameWorld && g_gameWorld->level) g_gameWorld->level->ResumeMusic();
    };
    return hooks;
}
