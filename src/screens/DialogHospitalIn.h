// A human player's hospital stay at the start of a turn: days left, and the
// way out at once with a medical card or by paying for the remaining days.
#pragma once

#include "screens/DialogFrame.h"

class MySound;

class DialogHospitalIn : public FrameDialog {
public:
    DialogHospitalIn();

    void Init() override;
    void Show(Stop* stop) override;
    void Hide() override;
    void OnEvent(LayoutRequest* event) override;

    void Fill(Stop* stop);
    void OnTreatmentClick();
    void Close();

    // Days still to stay and what ending the stay now costs.
    static int DaysLeft(const Counter* player);
    static int TreatmentPrice(const Counter* player);

    MySound* openSound = nullptr;
    MySound* paySound = nullptr;
    MySound* pressSound = nullptr;
};
