// The window of a human player's stop at a trade point that is free or the
// player's own: name, level, rent, colour and goods with their bargains; buy
// the free stop, build one more level on an own stop or pay off its mortgage,
// trade, and end the move by closing.
#pragma once

#include "screens/DialogFrame.h"

class DialogStop : public FrameDialog {
public:
    DialogStop();

    void Show(Stop* stop) override;
    void Hide() override;
    void OnEvent(LayoutRequest* event) override;

    void Fill(Stop* stop);
    void BuyOrBuild();
    void OnTradeClick();
    void Close();
    // Called by the tutorial and by the game world after a purchase and after loading.
    void EnableButtons(bool trade, bool close);
    void ShowBuildEffect(bool on);

    Stop* currentStop = nullptr;

private:
    void EnableBuy(bool on);
    void OnBuildClick();
};
