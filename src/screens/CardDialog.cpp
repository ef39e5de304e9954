/*
 * Runs the card dialog. The constructor reads the six held slots and six shop slots, with their
 * screen rectangles, from the "cards_all" layout once. Show groups the concerned player's cards
 * and takes over input, and the arrow and buy clicks then page or change the two lists through
 * SetCardOnLayout and FillShopCard. Each list keeps a start index (heldStart, shopStart) that
 * those two methods clamp, and OnMouse and BuyCard add it to a slot number to find the card.
 * Closing fades the layout out and gives the saved screen state back only on a later animation
 * end.
 */
#include "screens/CardDialog.h"

#include <cmath>

#include "app/StringUtil.h"
#include "board/CardList.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "layout/Hint.h"
#include "layout/Image.h"
#include "layout/Layout.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "screens/DialogFrame.h"
#include "screens/DialogLinks.h"
#include "screens/NoteStartTurn.h"
#include "screens/ScreenTools.h"
#include "screens/TradeDialog.h"
#include "world/GameWorld.h"
#include "world/ScreenNames.h"

namespace {

// Trigger numbers read and written through dialogframe. While 21 is set, the next Show clears it
// and 10, enables the HUD buttons and shows the start-of-turn note. 20 stays 0 until the first
// Show, and 36 is 1 only while a purchase changes the money.
constexpr int kTriggerTutorialCardsOpen = 10;
constexpr int kTriggerCardsSeen = 20;
constexpr int kTriggerCardsHandOver = 21;
constexpr int kTriggerMoneyAtOnce = 36;
constexpr float kHintDelay = 0.3f;

// Builds a slot object name: Slot("b_card", 3) gives "b_card3".
std::string Slot(const char* stem, int slot) { return stem + std::to_string(slot); }

// Rounds each of the object's four bound values to the nearest integer, in the order the rect
// takes them; Inside reads the last two as width and height.
engRect RoundedBounds(const engLayoutObject* object) {
    const float* b = object->GetOBB().GetBounds();
    return engRect{static_cast<int>(std::lround(b[0])), static_cast<int>(std::lround(b[1])),
                   static_cast<int>(std::lround(b[2])), static_cast<int>(std::lround(b[3]))};
}

// Edges count as inside. A rect left at zeros, for a slot object the layout lacks, matches only
// the point (0, 0).
bool Inside(const engRect& r, int x, int y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

// Used only for trace output; FormatWith fills the pattern's placeholders with the card's text,
// name and picture path.
std::wstring CardLine(const CardDef* card) {
    std::wstring line = L"card text=%1 name=%2 imgPath=%3";
    FormatWith(line, card->text);
    FormatWith(line, card->name);
    FormatWith(line, screens::PicturePath(card->image));
    return line;
}

}  // namespace

CardDialog::CardDialog() {
    name = ScreenName::kCardDialog;
    layout = new engLayout();
    layout->Load("cards_all");
    layout->Acquire();
    hint = new engLayoutHint(layout, "", kHintDelay);
    hint->CollectHints();
    // All four slot vectors get kSlots entries, so indexing by slot stays in range even when a
    // slot object is missing (null pointer, zero rect).
    heldSlots.assign(kSlots, nullptr);
    shopSlots.assign(kSlots, nullptr);
    heldRects.assign(kSlots, engRect{0, 0, 0, 0});
    shopRects.assign(kSlots, engRect{0, 0, 0, 0});
    // The world matrix is updated before the bounds are read so the rects match where the layout
    // places the slots; they are read only here, so OnMouse uses these positions from then on.
    layout->UpdateWorldMatrix();
    for (int s = 0; s < kSlots; ++s) {
        heldSlots[s] = layout->FindObject(Slot("card", s));
        shopSlots[s] = layout->FindObject(Slot("b_card", s));
        if (heldSlots[s]) heldRects[s] = RoundedBounds(heldSlots[s]);
        if (shopSlots[s]) shopRects[s] = RoundedBounds(shopSlots[s]);
    }
    // The buy sound may come back null; BuyCard checks it before playing.
    ScreenManager::Instance()->Register(name, this);
    sound = MySoundManager::Instance()->Find("BuySell");
    // Starting hidden lets the first Show go through.
    hidden = true;
}

CardDialog::~CardDialog() {
    delete hint;
    hint = nullptr;
}

// Until Show replaces it, the shop holds the shared card list's definitions.
void CardDialog::Init() { CardList::Instance()->CopyAll(shop); }

// Outside a custom game this is always the first player (null when there are none), whoever's turn
// it is.
Counter* CardDialog::PlayerConcerned() {
    if (!g_world) return nullptr;
    if (GlobalData::Instance()->gameType != GlobalData::kGameCustom)
        return g_world->players.empty() ? nullptr : g_world->players.front();
    return g_world->CurrentPlayer();
}

void CardDialog::Show() {
    screens::Trace("cardDialog1");
    // A second Show while the dialog is open does nothing.
    if (!hidden) return;
    Counter* counter = PlayerConcerned();
    screens::Trace("cardDialog2");
    // Only a human player who is not in hospital gets the dialog; otherwise nothing changes, not
    // even the saved screen state.
    if (!counter || counter->owner != Counter::OWNER_HUMAN || counter->state == Counter::STATE_HOSPITAL) return;
    // The shop lists the player's own card definitions, so the price rises in BuyCard apply to
    // this player's cards; the pointers stay owned by counter->cardDefs.
    std::vector<CardDef*> own;
    for (const auto& card : counter->cardDefs) own.push_back(card.get());
    SetShopCards(own);
    SetCards(counter);
    SetCardOnLayout(0);
    screens::Trace("cardDialog3");
    if (dialogframe::Trigger(kTriggerCardsHandOver) != 0) {
        dialogframe::SetTrigger(kTriggerCardsHandOver, 0);
        dialoglinks::EnableHudButtons();
        dialogframe::SetTrigger(kTriggerTutorialCardsOpen, 0);
        if (g_world && g_world->noteStartTurn) g_world->noteStartTurn->Show();
    }
    screens::Trace("cardDialog4");
    // Trigger 20 is set on the first opening, so tutorial item 15 can show only then.
    if (dialogframe::Trigger(kTriggerCardsSeen) == 0) {
        dialogframe::SetTrigger(kTriggerCardsSeen, 1);
        if (dialogframe::Trigger(kTriggerTutorial) != 0) dialogframe::TutorialShowItem(15);
    }
    screens::Trace("cardDialog5");
    GlobalData::Instance()->HideHints();
    dialogframe::FadeLayout(layout, 0.0f, 1.0f, "SineOut");
    hidden = false;
    screens::Trace("cardDialog6");
    FillShopCard(0);

    // The screen state is saved before the dialog takes over and is restored only when the close
    // animation ends in OnEvent.
    ScreenManager* screens = ScreenManager::Instance();
    screens->SaveState(savedState);
    // With the tutorial running, the dialog goes below the tutorial screen, which keeps updating
    // and taking the mouse through the flags set further down.
    heldTurn = dialogframe::Trigger(kTriggerTutorial) != 0;
    if (dialogframe::Trigger(kTriggerTutorial) != 0)
        screens->ShowBelow(ScreenName::kTutorial, name, 1, 1, 1, 1, 1);
    else
        screens->Show(name, 1, 1, 1, 1, 1);
    screens::Trace("cardDialog7");
    // The three exclusive flags are set first, and the tutorial and HUD flags after them.
    screens->SetFlagExclusive(name, SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_KEY, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_UPDATE, 1);
    screens->SetScreenFlag(ScreenName::kTutorial, SCREEN_FLAG_UPDATE, 1);
    screens->SetScreenFlag(ScreenName::kTutorial, SCREEN_FLAG_MOUSE, 1);
    screens->SetScreenFlag(ScreenName::kUI, SCREEN_FLAG_UPDATE, 1);
}

// Copies the pointers only and does not redraw; FillShopCard must follow for the slots to change.
void CardDialog::SetShopCards(const std::vector<CardDef*>& cards) {
    screens::Trace("SetShopCards");
    shop = cards;
}

// Groups the player's cards, row by row, into (first card, count) pairs by equal type and value,
// in order of first appearance. Example: A (type 1, value 5), B (type 2, value 5), C (type 1,
// value 5) give [(A, 2), (B, 1)]. Each card is checked linearly against the groups found so far,
// and a null counter leaves the list empty.
void CardDialog::SetCards(Counter* counter) {
    screens::Trace("SetCards");
    held.clear();
    if (!counter) return;
    for (const std::vector<CardDef*>& row : counter->cards) {
        screens::Trace("SetCards 1");
        for (CardDef* card : row) {
            screens::Trace("SetCards 2");
            bool found = false;
            for (auto& entry : held) {
                screens::Trace("SetCards 3");
                // Values are compared exactly, so two cards of one type with values differing in
                // any digit form separate groups.
                if (entry.first->type == card->type && entry.first->value == card->value) {
                    ++entry.second;
                    found = true;
                    break;
                }
            }
            if (!found) held.emplace_back(card, 1);
        }
    }
    for (const auto& entry : held) screens::Trace(CardLine(entry.first));
}

void CardDialog::SetSlotHint(engLayoutObject* slot, const std::wstring& text) {
    if (hint && slot) hint->SetHintParamByVar(slot->GetVar(), 1, text);
}

// Shows at most kSlots groups from start. With n = 8 groups, start 5 would leave only 3 to show,
// so start becomes 2 and the slots show groups 2 to 7. With n = 4, start is forced to 0 and slots
// 4 and 5 are hidden.
void CardDialog::SetCardOnLayout(int start) {
    const int n = static_cast<int>(held.size());
    screens::Trace("SetCardOnLayout 1");
    if (n < kSlots || start < 0)
        start = 0;
    else if (n - start < kSlots)
        start = n - kSlots;
    heldStart = start;
    screens::Trace("SetCardOnLayout 2");
    const int end = n >= kSlots ? start + kSlots : n;
    screens::Trace("SetCardOnLayout 3");
    screens::Trace("startIndex=" + std::to_string(start) + " endIndex=" + std::to_string(end) +
                   " numCards=" + std::to_string(n));
    for (int i = start; i < end; ++i) {
        const int s = i - start;
        const CardDef* card = held[i].first;
        screens::Trace("SetCardOnLayout 4");
        screens::Trace("i=" + std::to_string(i) + " cardIndex=" + std::to_string(s));
        screens::Trace(CardLine(card));
        layout->ShowObject(Slot("card", s).c_str(), true);
        layout->ThrowRequest(REQUEST_VALUE, Slot("card_text", s), engVariant(card->text));
        layout->ThrowRequest(REQUEST_VALUE, Slot("card_name", s), engVariant(card->name));
        layout->ThrowRequest(REQUEST_VALUE, Slot("card_ico", s), engVariant(screens::PicturePath(card->image)));
        const int count = held[i].second;
        // The count badge appears only for a group of two or more cards.
        layout->ShowObject(Slot("num", s).c_str(), count >= 2);
        if (count >= 2) layout->ThrowRequest(REQUEST_VALUE, Slot("num", s), engVariant(count));
        SetSlotHint(heldSlots[s], card->info);
    }
    screens::Trace("SetCardOnLayout 5");
    // Slots past the last group are hidden together with their count badges.
    for (int s = end - start; s < kSlots; ++s) {
        layout->ShowObject(Slot("card", s).c_str(), false);
        layout->ShowObject(Slot("num", s).c_str(), false);
    }
    layout->Update(0.0f);
}

// Clamps start so that a full window of six shows. With 10 cards, start 7 becomes 4; with 3 cards,
// start becomes -3 and then 0.
void CardDialog::FillShopCard(int start) {
    const int m = static_cast<int>(shop.size());
    if (start > m - kSlots) start = m - kSlots;
    if (start < 0) start = 0;  // also a shop of fewer than six cards
    shopStart = start;
    for (int s = 0; s < kSlots; ++s) {
        const int i = start + s;
        // A shop of fewer than six cards leaves its last slots empty.
        if (i >= m) {
            layout->ShowObject(Slot("b_card", s).c_str(), false);
            continue;
        }
        const CardDef* card = shop[i];
        layout->ShowObject(Slot("b_card", s).c_str(), true);
        layout->ThrowRequest(REQUEST_VALUE, Slot("b_card_text", s), engVariant(card->text));
        layout->ThrowRequest(REQUEST_VALUE, Slot("b_card_name", s), engVariant(card->name));
        layout->ThrowRequest(REQUEST_VALUE, Slot("b_card_ico", s), engVariant(screens::PicturePath(card->image)));
        layout->ThrowRequest(REQUEST_VALUE, Slot("price", s), engVariant(FormatMoney(card->price)));
        SetSlotHint(shopSlots[s], card->info);
    }
    layout->Update(0.0f);
}

// The slot is relative to the shop window, so index = shopStart + slot; a bad slot or index, or no
// player, is ignored.
void CardDialog::BuyCard(int slot) {
    const int index = shopStart + slot;
    Counter* counter = PlayerConcerned();
    if (!counter || slot < 0 || slot >= kSlots || index < 0 || index >= static_cast<int>(shop.size())) return;
    CardDef* card = shop[index];
    // With too little money the warning shows and nothing else changes.
    if (counter->money < card->price) {
        dialogframe::Warn("DialogTrade4");
        layout->Update(0.0f);
        return;
    }
    if (sound) sound->Play();
    dialogframe::SetTrigger(kTriggerMoneyAtOnce, 1);
    counter->ChangeMoney(-card->price, true);
    dialogframe::SetTrigger(kTriggerMoneyAtOnce, 0);
    // After paying, the card is added and the held list is regrouped and redrawn at the same
    // start, which SetCardOnLayout clamps if needed.
    counter->AddCard(card, true);
    SetCards(counter);
    SetCardOnLayout(heldStart);
    // The red floating text starts at the buy button's centre and shows the price actually paid,
    // because the price rises only afterwards.
    if (engLayoutObject* button = layout->FindObject(Slot("but_buy", slot))) {
        textAnimations.AddTextAnimation("", nullptr, 1.0f, true, 255, 0, 0, 255, FormatMoney(-card->price),
                                        engEasing::SineOut, engEasing::SineIn, button->GetOBB().GetCenter(),
                                        engPointF{0.0f, 30.0f});
    }
    // The price then grows by the gameplay fraction and is truncated to an int: 100 with
    // priceIncrease 0.25 becomes 125. The new price lands on the CardDef the shop points to.
    card->price = static_cast<int>(static_cast<float>(card->price) +
                                   static_cast<float>(card->price) * g_gameplay.Card.priceIncrease);
    FillShopCard(shopStart);
    // Only a human player's discount card refreshes the trade dialog.
    if (counter->owner == Counter::OWNER_HUMAN && card->type == CARD_DISCOUNT && g_world && g_world->tradeDialog)
        g_world->tradeDialog->UpdateDiscountCards(counter);
    layout->Update(0.0f);
}

// Writes one "card" child per shop card, in shop order, with its type, value and current price.
void CardDialog::SaveCardPrices(engXmlElement parent) const {
    engXmlElement element = parent.AddChild("cardPrices");
    for (const CardDef* card : shop) {
        engXmlElement child = element.AddChild("card");
        child.SetInt("type", card->type);
        child.SetFloat("value", card->value);
        child.SetInt("price", card->price);
    }
}

void CardDialog::OnEvent(LayoutRequest* event) {
    // Clicks count only while the dialog is open; the arrows move a window by one and leave the
    // clamping to the setters.
    if (!hidden && LayoutRequest::IsClick(*event)) {
        if (LayoutRequest::IsNamed(*event, "left")) {
            SetCardOnLayout(heldStart - 1);
        } else if (LayoutRequest::IsNamed(*event, "right")) {
            SetCardOnLayout(heldStart + 1);
        } else if (LayoutRequest::IsNamed(*event, "shop_left")) {
            FillShopCard(shopStart - 1);
        } else if (LayoutRequest::IsNamed(*event, "shop_right")) {
            FillShopCard(shopStart + 1);
        } else if (LayoutRequest::IsNamed(*event, "close")) {
            dialogframe::FadeLayout(layout, 1.0f, 0.0f, "SineOut");
            hidden = true;
            // closePending makes the next animation end, from any object, finish the close below.
            closePending = true;
        } else {
            for (int s = 0; s < kSlots; ++s)
                if (LayoutRequest::IsNamed(*event, Slot("but_buy", s))) BuyCard(s);
        }
    }
    // Restores the state saved in Show. Tutorial item 22 shows once, guarded by done flag 10.
    if (hidden && closePending && LayoutRequest::IsAnimEnd(*event)) {
        closePending = false;
        ScreenManager::Instance()->RestoreState(savedState);
        dialoglinks::DialogHidden(name);
        dialoglinks::RefreshHud();
        // The speed switch is explained once, after the first look at the cards.
        if (dialogframe::Trigger(kTriggerTutorial) != 0 && !dialogframe::TutorialDone(10)) {
            dialogframe::SetTutorialDone(10);
            dialogframe::TutorialShowItem(22);
        }
        // The turn the tutorial held for the cards goes on, though the tutorial ended meanwhile.
        if (heldTurn) ComandManager::Instance()->paused = false;
        heldTurn = false;
    }
}

// Level music is advanced from here every frame while this screen updates.
void CardDialog::OnUpdate(float dt) {
    if (hint) hint->Update(dt);
    textAnimations.Update(dt);
    if (g_world && g_world->level) g_world->level->UpdateMusic();
}

void CardDialog::DrawAbove() { textAnimations.DrawTexts(); }

// Sets the hint of the slot under the mouse again. A held slot past the last group is passed over,
// and in the shop only the first rect hit is used. Always returns 0.
int CardDialog::OnMouse(int action, int x, int y) {
    if (hint) hint->Mouse(action, x, y);
    const int n = static_cast<int>(held.size());
    for (int s = 0; s < kSlots; ++s) {
        if (!Inside(heldRects[s], x, y)) continue;
        if (heldStart + s < n) {
            SetSlotHint(heldSlots[s], held[heldStart + s].first->info);
            return 0;
        }
    }
    for (int s = 0; s < kSlots; ++s) {
        if (!Inside(shopRects[s], x, y)) continue;
        if (shopStart + s < static_cast<int>(shop.size())) SetSlotHint(shopSlots[s], shop[shopStart + s]->info);
        break;
    }
    return 0;
}
