// A card on its way from the wheel to a player and from a player's hand to a
// stop: the human's choice of two cards (HumanCardDialog), the card a
// computer player received flying to its panel (CardLayout), and using a
// taxes or parking card at its stop (UseCardDialog).
#pragma once

#include <memory>
#include <vector>

#include "app/Types.h"
#include "world/LayoutWrapper.h"
#include "world/ScreenManager.h"

struct CardDef;
class engLayoutObject;

class HumanCardDialog : public LayoutWrapper, public Dialog {
public:
    HumanCardDialog();

    void OnEvent(LayoutRequest* event) override;
    void Init() override;

    void SetCard1(CardDef* card);
    void SetCard2(CardDef* card);
    // Slides both cards in and waits for the choice. Not the set-up: that is Init.
    void Show() override;
    using Dialog::Show;
    // The chosen card (1 or 2) flies to the player's panel, the other fades.
    void PlayTake(int n);

    CardDef* GetCard1() const { return card1; }
    CardDef* GetCard2() const { return card2; }
    bool IsTaken() const { return taken; }
    int GetChosen() const { return chosen; }
    engPointF GetTarget() const { return target; }

private:
    std::vector<ScreenEntry> savedState;
    CardDef* card1 = nullptr;
    CardDef* card2 = nullptr;
    engPointF target{512.0f, 384.0f};
    bool taken = false;
    int chosen = 0;
};

class CardLayout : public LayoutWrapper {
public:
    enum Phase { PHASE_SHOWING = 0, PHASE_FLYING = 2, PHASE_FADING = 4 };
    static constexpr float kGrowTime = 1.2f;
    static constexpr float kWaitTime = 1.2f;
    static constexpr float kFlightTime = 1.2f;

    CardLayout();

    void OnEvent(LayoutRequest* event) override;
    void OnUpdate(float dt) override;

    // The card's name, text and picture into a screen's layout.
    static void FillCard(const CardDef* card, LayoutWrapper* screen);
    // Grows the card in at the screen centre; it flies to the point later.
    void Show(float x, float y);
    using LayoutWrapper::Show;

    int GetPhase() const { return phase; }
    bool IsShown() const { return shown; }
    bool IsAutoClosing() const { return autoClose; }

private:
    void Fly();

    engLayoutObject* card = nullptr;
    engPointF target{512.0f, 384.0f};
    int phase = PHASE_SHOWING;
    bool shown = false;
    bool autoClose = false;
    float autoTimer = 0.0f;
    bool queued = false;
    std::vector<ScreenEntry> savedState;
};

class UseCardDialog : public LayoutWrapper {
public:
    UseCardDialog();
    ~UseCardDialog() override;

    void OnEvent(LayoutRequest* event) override;
    void Init() override;

    // Offers the card; the turn waits for "but_use".
    void Show(const CardDef* card);
    using LayoutWrapper::Show;
    void Hide();

    bool IsHidden() const { return hidden; }
    const CardDef* GetCard() const { return card.get(); }

private:
    bool hidden = true;
    std::unique_ptr<CardDef> card;
};
