#include "frontend/StartLayout.h"

#include "world/CameraView.h"
#include "world/ScreenManager.h"

StartLayout::StartLayout() {
    active = true;
    mousePassThrough = false;
}

void StartLayout::Init() { ScreenManager::Instance()->Register("start", this); }

void StartLayout::OnBlackoutHide() { ScreenManager::Instance()->Hide("start"); }

void StartLayout::ShowCustomGameTip() {
    ScreenManager::Instance()->HideAll();
    ScreenManager::Instance()->Show("start", 1, 1, 1, 1, 1);
    g_cameraShift = engPointF{0.0f, 0.0f};
    g_cameraScale = engPointF{1.0f, 1.0f};
}
