// Opens when a human player's money is gone: the player raises money from
// the own stops one at a time (mortgage, sell a mortgaged stop, sell one
// building level) until the money is above zero, which ends the move. A
// player left with neither money nor stops goes to the bankruptcy check.
#pragma once

#include "screens/DialogFrame.h"

class Ownership;

class DialogNoMoney : public FrameDialog {
public:
    DialogNoMoney();

    // Works on the current player's own stops whatever the stop.
    void Show(Stop* stop) override;
    void Hide() override;
    void OnEvent(LayoutRequest* event) override;

    void FillStop(Ownership* stop);
    void ShowNextStop();
    void Mortgage();
    void SellBuildings();

    bool bankrupt = false;
    Ownership* shownStop = nullptr;

private:
    // No stops and no money: nothing can change that, so the dialog closes into the bankruptcy check.
    bool CloseIfBroke();
};
