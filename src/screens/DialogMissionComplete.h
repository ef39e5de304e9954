// A completed mission: its picture, text and award, granted on "ok" (money or
// one, two or four turn cards). Missions completed meanwhile wait their turn.
// Turn cards are drawn when the mission is shown, so the dialog shows the
// very cards that "ok" puts in the hand.
#pragma once

#include <deque>
#include <vector>

#include "world/LayoutWrapper.h"
#include "world/ScreenManager.h"

class Mission;
class MySound;

class DialogMissionComplete : public LayoutWrapper, public Dialog {
public:
    DialogMissionComplete();

    void OnEvent(LayoutRequest* event) override;
    void Init() override;

    void SetMission(Mission* mission);
    void Hide() override;
    // The game is thrown away under the pop-up: it goes at once with its
    // queue, no award given, and the screens are as they were before it.
    void Dismiss();

    bool IsShown() const { return shown; }
    bool IsClosing() const { return closing; }
    Mission* GetMission() const { return mission; }
    const std::deque<Mission*>& Queue() const { return queue; }

private:
    void GrantAward();
    void DrawAwardCards(int count);
    void ShowAwardCards();
    void WindDownEffects();

    bool shown = false;
    bool closing = false;
    Mission* mission = nullptr;
    std::vector<ScreenEntry> savedState;
    MySound* sound = nullptr;
    std::deque<Mission*> queue;
    bool reentry = false;
    std::vector<float> awardCards;  // values of the turn cards drawn for the shown award
};
