// The dialog of the special stops (hospital, investors, start, taxes,
// parking): the stop's kind and what it does, its picture and goods, with
// trading and the end of the turn. It changes no money itself.
#pragma once

#include "screens/DialogFrame.h"

class StandartDialog : public FrameDialog {
public:
    StandartDialog();

    void Show(Stop* stop) override;
    void Hide() override;
    void OnEvent(LayoutRequest* event) override;

    void SetStop(Stop* stop);
    void OnTradeClick();
    void OnEndTurnClick();
};
