// A tip at the start of a game. Every profile walks through the tips in turn;
// the tip index and the show-tips box are kept in the profile.
#pragma once

#include <vector>

#include "world/LayoutWrapper.h"
#include "world/ScreenManager.h"

class DialogTips : public LayoutWrapper, public Dialog {
public:
    static constexpr int kTipCount = 27;

    DialogTips();

    void OnEvent(LayoutRequest* event) override;
    void Init() override;

    // Shows the profile's current tip; the command queue waits meanwhile.
    void ShowTip();
    // Fades out and moves the profile on to the next tip.
    void Hide() override;

    int GetTip() const { return tip; }
    bool IsClosing() const { return closing; }

    // Any index read from a file, held to 0 .. kTipCount - 1.
    static int ClampTip(int index);

private:
    void ShowCurrentTip();
    void StoreTip();

    std::vector<ScreenEntry> savedState;
    bool closing = false;
    int tip = 0;
};
