// The rent at a rival's stop: shows it with both players and takes it on the
// player's click. Then the rival's stop dialog follows while the player has
// money left, the no-money dialog when the money is gone but stops remain,
// and the bankruptcy check otherwise. It never ends the move itself.
#pragma once

#include "screens/DialogFrame.h"

class DialogPayRent : public FrameDialog {
public:
    DialogPayRent();

    void Show(Stop* stop) override;
    void Hide() override;
    void OnEvent(LayoutRequest* event) override;

    void Fill(Stop* stop);
    void Pay();

    // The player has neither money nor stops: the fade-out ends in the bankruptcy check.
    bool bankrupt = false;
};
