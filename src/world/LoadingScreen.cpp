/*
 * Drives the "Loading" layout. Init loads it, and Reset and SetProgress store the fraction and
 * then push it to the bar and the percent text; without a layout they only store it.
 */
#include "world/LoadingScreen.h"

#include "app/Variant.h"
#include "layout/Layout.h"

void LoadingScreen::Init() {
    if (!layout) layout = new engLayout();
    layout->Load("Loading");
    layout->Acquire();
}

void LoadingScreen::Reset() {
    progress = 0.0f;
    if (!layout) return;
    layout->ThrowRequest(9, "bar_loading", engVariant(0));
    layout->ThrowRequest(9, "procent_loading", engVariant(0));
}

void LoadingScreen::SetProgress(float fraction) {
    progress = fraction;
    if (!layout) return;
    layout->ThrowRequest(9, "bar_loading", engVariant(fraction));
    // The text gets the truncated whole percent: 0.456 shows 45.
    layout->ThrowRequest(9, "procent_loading", engVariant(static_cast<int>(fraction * 100.0f)));
}
