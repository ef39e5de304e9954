// The player's cards and the card shop, opened from the heads-up display's
// "cards" button at any moment: the held cards grouped by kind and value with
// a count, and the shop offering every card at the player's own price, six
// at a time. Closing it only gives the screen back; it never ends a move.
#pragma once

#include <utility>
#include <vector>

#include "app/Types.h"
#include "app/Xml.h"
#include "world/LayoutWrapper.h"
#include "world/ScreenManager.h"
#include "world/VarAnimation.h"

struct CardDef;
class Counter;
class engLayoutHint;
class engLayoutObject;
class MySound;

class CardDialog : public LayoutWrapper {
public:
    static constexpr int kSlots = 6;

    CardDialog();
    ~CardDialog() override;

    void OnEvent(LayoutRequest* event) override;
    // Fills the shop with the shared card list until a player's own is shown.
    void Init() override;
    void DrawAbove() override;
    void OnUpdate(float dt) override;
    int OnMouse(int action, int x, int y) override;

    // Opens the dialog for the player concerned (the campaign's human, or the
    // current player of a custom game). Not the set-up: that is Init.
    void Show() override;

    void SetShopCards(const std::vector<CardDef*>& cards);
    void SetCards(Counter* counter);
    void SetCardOnLayout(int start);
    void FillShopCard(int start);
    void BuyCard(int slot);
    // "cardPrices" under the saved game's element.
    void SaveCardPrices(engXmlElement parent) const;

    // The player whose cards the dialog shows and sells to.
    static Counter* PlayerConcerned();

    const std::vector<std::pair<CardDef*, int>>& HeldCards() const { return held; }
    const std::vector<CardDef*>& ShopCards() const { return shop; }
    int GetHeldStart() const { return heldStart; }
    int GetShopStart() const { return shopStart; }
    bool IsHidden() const { return hidden; }
    const VarAnimation& TextAnimations() const { return textAnimations; }

private:
    void SetSlotHint(engLayoutObject* slot, const std::wstring& text);

    std::vector<std::pair<CardDef*, int>> held;
    std::vector<CardDef*> shop;
    int heldStart = 0;
    int shopStart = 0;
    std::vector<engLayoutObject*> heldSlots;
    std::vector<engLayoutObject*> shopSlots;
    std::vector<engRect> heldRects;
    std::vector<engRect> shopRects;
    VarAnimation textAnimations;
    std::vector<ScreenEntry> savedState;
    MySound* sound = nullptr;
    engLayoutHint* hint = nullptr;
    bool hidden = true;
    // The close's fade runs; its end gives the input back.
    bool closePending = false;
    // Opened in the tutorial, which holds the queue until the cards close.
    bool heldTurn = false;
};
