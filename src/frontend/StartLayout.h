// The main menu, registered as "start". For now it is an empty screen that
// the logo's fade leads to; the menu itself comes with its own layout.
#pragma once

#include "world/LayoutWrapper.h"

class StartLayout : public LayoutWrapper, public BlackoutInterface {
public:
    StartLayout();

    void Init() override;
    void OnBlackoutHide() override;
    void OnBlackoutShow() override { ShowCustomGameTip(); }

    // Entering the menu: it becomes the only shown screen.
    void ShowCustomGameTip();
};
