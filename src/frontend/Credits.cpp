/*
 * Shows the credits modally over the menu. ShowCredits saves the current screens, takes exclusive
 * input and fades the panel in, and "ok" starts the fade-out. showState tells the two fade ends
 * apart, so only the end of the fade-out restores the saved screens and reopens the menu.
 */
#include "frontend/Credits.h"

#include "frontend/FrontEndUtil.h"
#include "frontend/StartLayout.h"
#include "layout/Layout.h"

Credits::Credits() {
    active = true;
    mousePassThrough = false;
}

void Credits::Init() {
    frontend::LoadLayout(layout, "Credits");
    ScreenManager::Instance()->Register("Credits", this);
}

void Credits::ShowCredits() {
    ScreenManager* screens = ScreenManager::Instance();
    screens->SaveState(savedScreens);
    screens->Show("Credits", 1, 1, 1, 1, 1);
    screens->SetFlagExclusive("Credits", SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive("Credits", SCREEN_FLAG_KEY, 1);
    frontend::FadeRoot(layout, 0, 1);
    showState = 0;
}

void Credits::Hide() {
    frontend::FadeRoot(layout, 1, 0);
    showState = 1;
}

void Credits::OnEvent(LayoutRequest* request) {
    if (!request) return;
    if (LayoutRequest::IsAnimEnd(*request)) {
        if (showState == 1) {
            ScreenManager::Instance()->RestoreState(savedScreens);
            ScreenManager::Instance()->Hide("Credits");
            if (StartLayout* menu = StartLayout::Find()) menu->ShowMenu();
        }
        // The end of the fade-in is swallowed here.
        return;
    }
    if (LayoutRequest::IsClick(*request) && LayoutRequest::IsNamed(*request, "ok")) Hide();
}
