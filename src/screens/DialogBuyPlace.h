// Confirms the purchase of a stop over the stop dialog: price, name, the
// buyer's colour and face. Its close refreshes the stop dialog beneath and
// lets the game world announce the purchase; the move goes on there.
#pragma once

#include "screens/DialogFrame.h"

class DialogBuyPlace : public FrameDialog {
public:
    DialogBuyPlace();

    void Show(Stop* stop) override;
    void Hide() override;
    void OnEvent(LayoutRequest* event) override;
    void Fill(Stop* stop);

    // The stop whose purchase the confirmation announces when it closes.
    Stop* boughtStop = nullptr;
};
