// A rival's trade stop: its rent, level, owner and goods, with trading. The
// game world opens it after the rent is paid, or at once when the rival's
// stop is mortgaged and no rent is due.
#pragma once

#include "screens/DialogFrame.h"

class DialogRivalsStop : public FrameDialog {
public:
    DialogRivalsStop();

    void Show(Stop* stop) override;
    void Hide() override;
    void OnEvent(LayoutRequest* event) override;

    void Fill(Stop* stop);
    void OnTradeClick();
    void OnCloseClick();
};
