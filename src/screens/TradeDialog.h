// Buying and selling goods at a stop that trades: the stop's five offers with
// their prices (in thousands) and the price range on the map, the vehicle and
// its cargo grid, the discount cards. Opened only by another stop dialog,
// which hands over its saved input; "Back" returns to that dialog, "Close"
// ends the move.
#pragma once

#include "world/LayoutWrapper.h"
#include "world/VarAnimation.h"

class Counter;
class GridSelection;
class MessageDialog;
class MySound;
class Stop;

class TradeDialog : public LayoutWrapper, public Dialog, public MessageListener {
public:
    static constexpr int kOffers = 5;

    TradeDialog();
    ~TradeDialog() override;

    void OnEvent(LayoutRequest* event) override;
    void Init() override;
    void DrawAbove() override;
    void OnUpdate(float dt) override;

    void Fill(Stop* stop, bool keepGrid);
    void Back();
    void Close();

    void Show(Stop* stop) override;
    void Hide() override;
    using LayoutWrapper::Show;

    void OnMessageResult(std::string messageName, std::string answer) override;

    void BuyGood(int offer);
    // The discount card pictures and their caption for the player's cards.
    void UpdateDiscountCards(Counter* counter);
    // The tutorial's pointers at the bargain to buy and at the offer to sell to.
    void PointTutorial(Counter* counter);
    void EnableButtons(bool back, bool close);
    // At every turn change: both discount buttons may be used again.
    void ShowDiscountButtons();
    // Asks whether the unit in the grid cell is to be thrown away.
    void AskDeleteProduct(int cell);

    GridSelection* GetGrid() const { return grid; }
    bool IsShown() const { return shown; }
    int GetClosingState() const { return closing; }
    bool IsGoingBack() const { return back; }
    int GetPendingCell() const { return pendingCell; }
    MessageDialog* GetDeleteBox() const { return deleteBox; }
    const VarAnimation& TextAnimations() const { return textAnimations; }

private:
    // "num_cards": the discount in force, else whether a card can be used.
    void ShowDiscountNote(Counter* counter, bool holdsCard);
    // Uses a discount card of value v, when the player holds one.
    void UseDiscount(float value);

    bool shown = false;
    int closing = 0;
    bool back = false;
    GridSelection* grid = nullptr;
    MessageDialog* deleteBox = nullptr;
    int pendingCell = -1;
    VarAnimation textAnimations;
    MySound* openSound = nullptr;
    MySound* tradeSound = nullptr;
};
