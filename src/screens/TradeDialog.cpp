/*
 * Runs the trading window at a stop: it lists the stop's goods offers with prices after any
 * discount and with highlights, shows the player's cargo in a grid, and handles buying, discount
 * cards, going back and closing. Show fills the layout, fades it in, makes mouse and key input
 * exclusive to it and places the tutorial's pointers. Clicks arrive through OnEvent, which hands
 * them to BuyGood, UseDiscount, Back or Close. Back and Close both end in Hide, which sets closing
 * to 1 and fades out. When that fade on "base" ends, OnEvent either reopens returnDialog with the
 * saved input state or restores the screens and queues the next turn, choosing by the shared back
 * flag; an animation end while closing is 0 is the fade-in's.
 */
#include "screens/TradeDialog.h"

#include <cmath>

#include "app/GameApp.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Product.h"
#include "board/Stop.h"
#include "layout/Image.h"
#include "layout/ImageManager.h"
#include "layout/Layout.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "screens/DialogFrame.h"
#include "screens/Tutorial.h"
#include "screens/DialogLinks.h"
#include "screens/GridSelection.h"
#include "screens/ScreenTools.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace {

// Trigger slots read and set through dialogframe. While kTriggerTutorialBuy is set, BuyGood
// accepts only bargain offers.
constexpr int kTriggerTutorialBuy = 3;
constexpr int kTriggerNoSelling = 4;
constexpr int kTriggerBlindStops = 1;
constexpr int kTriggerTutorialSell = 14;
// The tutorial's pointers, objects of its own layout.
const char* const kBargainPointer = "tut_6";
const char* const kSellPointer = "target_10";
// Goal id that UseDiscount completes, or removes from the queue.
constexpr int kGoalUseDiscount = 4;

Counter* Player() { return g_world ? g_world->CurrentPlayer() : nullptr; }

// Gives null both for a stop that is not a TradeStop and for one with hasGoods false, so callers
// treat both as a stop with no offers.
TradeStop* Trading(Stop* stop) {
    TradeStop* trade = dynamic_cast<TradeStop*>(stop);
    return trade && trade->hasGoods ? trade : nullptr;
}

const Product* ProductOf(int goodsId) { return g_world ? g_world->GetProduct(goodsId) : nullptr; }

// Per-offer layout objects are named stem plus index, e.g. Indexed("buy", 2) gives "buy2".
std::string Indexed(const char* stem, int i) { return stem + std::to_string(i); }

// A price in the lowest fifth of its product's base range.
bool IsBargain(const Product* product, int price) {
    // Example: min 1000, max 6000 gives a limit of 1000 + 0.2 * 5000 = 2000, so a price of 2000 is
    // a bargain and 2001 is not. A null product is never a bargain.
    return product && static_cast<float>(price) <= static_cast<float>(product->min) +
                                                       0.2f * static_cast<float>(product->max - product->min);
}

// Cards are matched by their float value; the callers here pass exactly 0.25 or 0.5.
bool HoldsDiscount(Counter* counter, float value) {
    return counter && counter->FindCardByValue(CARD_DISCOUNT, value) != nullptr;
}

}  // namespace

TradeDialog::TradeDialog() { name = ScreenName::kTradeDialog; }

// Drops a delete-product question that may still be open.
TradeDialog::~TradeDialog() { dialoglinks::DeleteMessage(deleteBox); }

void TradeDialog::Init() {
    if (!layout) layout = new engLayout();
    layout->Load("dialog_trade");
    layout->Acquire();
    layout->UpdateWorldMatrix();
    layout->Update(0.0f);

    // The grid is created only when none exists yet, so later Init calls do not add a second one.
    if (!grid) {
        engLayoutObject* area = layout->FindObject("cargo_bg1");
        engImageManager* images = GlobalData::Instance()->imageManager;
        // Falls back to the app's image manager; with neither, the grid gets a null image.
        if (!images && g_app) images = g_app->GetImageManager();
        engImage* box = images ? images->LoadImageA("gfx\\Game_UI\\box", nullptr) : nullptr;
        grid = new GridSelection(box);
        grid->SetVar("grid_selection");
        // Centred on the cargo area, which carries it.
        grid->SetCenterXY(0.0f, 0.0f);
        if (area)
            area->AddChild(grid);
        else
            layout->AddChild(grid);
        // Acquired and its world matrix updated again, so the newly added grid child takes part in
        // the layout.
        layout->Acquire();
        layout->UpdateWorldMatrix();
    }
    ScreenManager::Instance()->Register(name, this);
    openSound = MySoundManager::Instance()->Find("TradeOpen");
    tradeSound = MySoundManager::Instance()->Find("BuySell");
}

void TradeDialog::Show(Stop* stop) {
    dialogframe::SetTrigger(kTriggerDialogOpen, 1);
    dialogframe::HideGoalList();
    // closing 0 marks the next "base" animation end as the fade-in's, not a close.
    closing = 0;
    back = false;
    GlobalData::Instance()->HideHints();
    // keepGrid false also refreshes the cargo count and rebuilds the grid.
    Fill(stop, false);
    if (layout) dialogframe::FadeLayout(layout, 0.0f, 1.0f, "SineIn");

    ScreenManager* screens = ScreenManager::Instance();
    screens->ShowBelow(ScreenName::kUI, name, 1, 1, 1, 1, 1);
    // Input is first made exclusive to this dialog; the UI and tutorial screens are then given the
    // mouse again, and the UI keeps updating.
    screens->SetFlagExclusive(name, SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_KEY, 1);
    screens->SetScreenFlag(ScreenName::kUI, SCREEN_FLAG_UPDATE, 1);
    screens->SetScreenFlag(ScreenName::kUI, SCREEN_FLAG_MOUSE, 1);
    screens->SetScreenFlag(ScreenName::kTutorial, SCREEN_FLAG_MOUSE, 1);

    Counter* counter = Player();
    if (layout) {
        // Placeholders until the layout puts something in them.
        layout->ThrowRequest(REQUEST_VALUE, "last_price", engVariant(L"$--"));
        layout->ThrowRequest(REQUEST_VALUE, "income", engVariant(L"$--"));
        layout->ThrowRequest(REQUEST_VALUE, "prod_name", engVariant(L""));
        if (counter) {
            layout->ThrowRequest(REQUEST_VALUE, "vehicle_ico", engVariant(screens::PicturePath(counter->vehicle.image)));
            layout->ThrowRequest(REQUEST_VALUE, "vehicle_name", engVariant(counter->vehicle.name));
        }
        if (stop) layout->ThrowRequest(REQUEST_VALUE, "stop_name", engVariant(stop->GetName()));
    }
    // Runs after Fill, so the card buttons and the note match the player's current discount.
    UpdateDiscountCards(counter);
    shown = true;
    closing = 0;
    if (openSound) openSound->Play();
    if (dialogframe::Trigger(kTriggerTutorial) != 0) PointTutorial(counter);
}

void TradeDialog::PointTutorial(Counter* counter) {
    Tutorial* tutorial = Tutorial::Existing();
    TradeStop* stop = counter ? Trading(counter->CurrentStop()) : nullptr;
    if (!tutorial || !stop || !layout) return;
    // First tutorial visit: step 1 is marked done, item 5 shown and selling blocked. The bargain
    // pointer goes to the first offer whose listed price is a bargain. Back and close are disabled
    // until Close re-enables them.
    if (!tutorial->Done(1)) {
        tutorial->SetDone(1);
        tutorial->ShowItem(5);
        dialogframe::SetTrigger(kTriggerNoSelling, 1);
        for (int i = 0; i < kOffers; ++i) {
            engLayoutObject* buy = layout->FindObject(Indexed("buy", i));
            const GoodsOffer& offer = stop->offers[i];
            if (!buy || offer.goodsId < 0 || !IsBargain(ProductOf(offer.goodsId), offer.price)) continue;
            if (engLayoutObject* pointer = tutorial->FindObject(kBargainPointer)) pointer->SetCenter(buy->GetOBB().GetCenter());
            break;
        }
        dialogframe::SetTrigger(kTriggerBlindStops, 0);
        EnableButtons(false, false);
    }
    if (dialogframe::Trigger(kTriggerTutorialSell) != 0) {
        for (int i = 0; i < kOffers; ++i) {
            engLayoutObject* buy = layout->FindObject(Indexed("buy", i));
            const GoodsOffer& offer = stop->offers[i];
            // The sell pointer goes to the first offer for which the player carries cargo bought
            // below its price; only its y moves, 25 px below that button's centre.
            if (!buy || offer.goodsId < 0 || !counter->FindCargoBelowPrice(offer.goodsId, offer.price, nullptr)) continue;
            if (engLayoutObject* target = tutorial->FindObject(kSellPointer))
                target->SetCenterXY(target->GetCenter().x, buy->GetOBB().GetCenter().y + 25.0f);
            break;
        }
    }
}

void TradeDialog::UpdateDiscountCards(Counter* counter) {
    if (!layout) return;
    // Card pictures follow the cards held; the buttons are changed only when no discount is active
    // this turn.
    const bool has25 = HoldsDiscount(counter, 0.25f);
    const bool has50 = HoldsDiscount(counter, 0.5f);
    layout->ShowObject("card_25", has25);
    layout->ShowObject("card_50", has50);
    ShowDiscountNote(counter, has25 || has50);
    // A card already used this turn keeps both buttons away; otherwise the
    // cards the player holds can be used, also one bought while trading.
    if (counter && counter->cardsDiscount == 0.0f) {
        layout->ShowObject("but_25", has25);
        layout->ShowObject("but_50", has50);
    }
}

void TradeDialog::ShowDiscountNote(Counter* counter, bool holdsCard) {
    if (!layout) return;
    std::wstring note;
    // Example: cardsDiscount 0.25 gives lround(25.0) = 25, which is formatted into the
    // "DialogTrade5" text.
    if (counter && counter->cardsDiscount > 0.0f) {
        // A used card lowers every price here until the turn ends: say that,
        // not the invitation to use one.
        note = screens::Text("DialogTrade5");
        FormatWith(note, static_cast<int>(std::lround(counter->cardsDiscount * 100.0f)));
    } else {
        note = screens::Text(holdsCard ? "DialogTrade2" : "DialogTrade1");
    }
    layout->ThrowRequest(REQUEST_VALUE, "num_cards", engVariant(note));
}

void TradeDialog::Fill(Stop* stop, bool keepGrid) {
    Counter* counter = Player();
    if (!layout || !counter) return;
    // Read once, so every offer in this pass uses the same discount.
    const float discount = counter->cardsDiscount;
    if (TradeStop* trade = Trading(stop)) {
        for (int i = 0; i < kOffers; ++i) {
            const GoodsOffer& offer = trade->offers[i];
            const Product* product = ProductOf(offer.goodsId);
            // An empty slot shows nothing.
            const bool filled = offer.goodsId >= 0 && product;
            layout->ShowObject(Indexed("buy", i).c_str(), filled);
            layout->ShowObject(Indexed("ico", i).c_str(), filled);
            layout->ShowObject(Indexed("price", i).c_str(), filled);
            layout->ShowObject(Indexed("range", i).c_str(), filled);
            layout->ShowObject(Indexed("prod_name", i).c_str(), filled);
            if (!filled) {
                // Clears the highlight and hides the profit mark, so an earlier fill's state does
                // not linger on an empty slot.
                layout->ThrowRequest(REQUEST_VALUE, Indexed("effect", i), engVariant(false));
                layout->ShowObject(Indexed("profit", i).c_str(), false);
                continue;
            }
            const float price = static_cast<float>(offer.price);
            // Prices are shown in thousands and truncated. Example: 12500 at 0.25 gives 9375 /
            // 1000 = 9. A result of 0, e.g. 800 with no discount, is shown as 1.
            int shown = static_cast<int>((price - price * discount) / 1000.0f);
            if (shown == 0) shown = 1;
            layout->ThrowRequest(REQUEST_VALUE, Indexed("ico", i), engVariant(screens::PicturePath(product->image)));
            layout->ThrowRequest(REQUEST_VALUE, Indexed("price", i), engVariant(shown));
            // Range written as value (low) and widget (high), both in thousands; it stays 0 to 0
            // without g_world.
            int lowest = 0, highest = 0;
            if (g_world) g_world->GetGoodPriceRange(offer.goodsId, &lowest, &highest);
            layout->ThrowRequest(REQUEST_VALUE, Indexed("range", i), engVariant(lowest / 1000));
            layout->ThrowRequest(REQUEST_WIDGET, Indexed("range", i), engVariant(highest / 1000));
            layout->ThrowRequest(REQUEST_VALUE, Indexed("prod_name", i), engVariant(product->name));
            // A bargain is judged on the shown price times 1000, so a discount can make an offer
            // one, and only for a product the player carries none of. profit marks cargo the
            // player bought below this price.
            const bool bargain = !counter->HasCargo(offer.goodsId) && IsBargain(product, shown * 1000);
            const bool profit = counter->FindCargoBelowPrice(offer.goodsId, shown * 1000, nullptr);
            const bool highlight = bargain || profit;
            layout->ThrowRequest(REQUEST_VALUE, Indexed("effect", i), engVariant(highlight));
            layout->ShowObject(Indexed("profit", i).c_str(), highlight);
        }
    }
    // With keepGrid the cargo count and grid are left untouched.
    if (keepGrid) return;
    const int capacity = counter->vehicle.cargoCapacity;
    layout->ThrowRequest(REQUEST_VALUE, "cargo", engVariant(counter->cargoCount));
    layout->ThrowRequest(REQUEST_WIDGET, "cargo", engVariant(capacity));
    if (!grid) return;
    grid->ClearCells();
    // The grid is rebuilt one cell per unit, each tagged with its cargo entry index j. Filling
    // stops for an entry once FirstFreeCell reports -1.
    grid->SetUsableCells(capacity);
    for (size_t j = 0; j < counter->cargo.size(); ++j) {
        const CargoEntry& entry = counter->cargo[j];
        if (entry.goodsId < 0) continue;
        const Product* product = ProductOf(entry.goodsId);
        for (int unit = 0; unit < entry.count; ++unit) {
            const int cell = grid->FirstFreeCell();
            if (cell == -1) break;
            grid->SetCell(cell, product ? product->image : nullptr, static_cast<int>(j));
        }
    }
}

void TradeDialog::BuyGood(int i) {
    Counter* counter = Player();
    TradeStop* stop = counter ? Trading(counter->CurrentStop()) : nullptr;
    // Returns for a stop without goods, an index outside 0..kOffers-1 or an empty slot.
    if (!stop || i < 0 || i >= kOffers) return;
    const GoodsOffer& offer = stop->offers[i];
    if (offer.goodsId < 0) return;
    // Snapshot for the floating money-change text after the purchase.
    const int moneyBefore = counter->money;
    // During the tutorial's buy step, clicks on non-bargains are ignored; this checks the
    // undiscounted offer.price.
    if (dialogframe::Trigger(kTriggerTutorialBuy) != 0 && !IsBargain(ProductOf(offer.goodsId), offer.price)) return;

    int entry = -1;
    // BuyGoods reports the cargo entry it used in entry. On failure the warning is "DialogTrade3"
    // when the cargo is full, otherwise "DialogTrade4".
    if (!stop->BuyGoods(counter, i, &entry)) {
        screens::Trace("cant buy");
        const bool full = counter->cargoCount >= counter->vehicle.cargoCapacity;
        dialogframe::Warn(full ? "DialogTrade3" : "DialogTrade4");
        return;
    }
    screens::Trace("Buy one good.");
    if (tradeSound) tradeSound->Play();
    // Only the new unit's cell is added instead of a rebuild; with the grid full, no cell is set.
    if (grid) {
        const int cell = grid->FirstFreeCell();
        const Product* product = ProductOf(offer.goodsId);
        if (cell != -1) grid->SetCell(cell, product ? product->image : nullptr, entry);
    }
    if (layout) layout->ThrowRequest(REQUEST_VALUE, "cargo", engVariant(counter->cargoCount));
    // The tutorial explains a full truck the first time it happens.
    if (dialogframe::Trigger(kTriggerTutorial) != 0 && counter->cargoCount >= counter->vehicle.cargoCapacity &&
        !dialogframe::TutorialDone(2)) {
        dialogframe::SetTutorialDone(2);
        dialogframe::TutorialShowItem(6);
    }
    // Prompts are hidden when the stop has no owner and the player can no longer pay its base
    // price.
    if (!stop->GetOwner() && counter->money < stop->GetBasePrice()) dialoglinks::HidePrompts();
    dialoglinks::HideWarning();
    const engPointF from = screens::ObjectCenter(layout, Indexed("buy", i).c_str(), engPointF{0.0f, 0.0f});
    // Floating text starting at the bought offer's button and moving by (0, 100), showing the
    // money change, which is negative after a purchase.
    textAnimations.AddTextAnimation("", nullptr, g_gameplay.TimeMoneyAnimation.interactiveTime, true, 255, 0, 0, 255,
                                    FormatMoneyChange(counter->money - moneyBefore), engEasing::SineOut,
                                    engEasing::SineIn, from, engPointF{0.0f, 100.0f});
}

void TradeDialog::UseDiscount(float value) {
    Counter* counter = Player();
    // Only a card the player holds gives its discount.
    if (!HoldsDiscount(counter, value)) return;
    // Set before Fill so the prices are recomputed with it; the card is removed only afterwards.
    counter->cardsDiscount = value;
    Fill(counter->CurrentStop(), false);
    counter->RemoveCardByValue(CARD_DISCOUNT, value);
    // Any value other than 0.25 hides card_50; only 0.25 and 0.5 reach this point.
    layout->ShowObject(value == 0.25f ? "card_25" : "card_50", false);
    // Both buttons go, since one discount per turn is allowed, and the note switches to the
    // active-discount text.
    layout->ShowObject("but_25", false);
    layout->ShowObject("but_50", false);
    ShowDiscountNote(counter, false);
    if (!g_world) return;
    // Completes the goal if it is active; otherwise a queued copy is removed.
    const int goal = g_world->FindActiveGoal(kGoalUseDiscount);
    if (goal != -1) {
        g_world->CompleteGoal(goal);
    } else {
        const int queued = g_world->FindPendingGoal(kGoalUseDiscount);
        if (queued != -1) g_world->RemoveQueuedGoal(queued);
    }
}

void TradeDialog::OnEvent(LayoutRequest* event) {
    // Clicks are ignored while closing is 1, during the fade-out. Each offer index is checked
    // against the click's name.
    if (closing != 1 && LayoutRequest::IsClick(*event)) {
        if (LayoutRequest::IsNamed(*event, "but_close")) {
            Close();
        } else if (LayoutRequest::IsNamed(*event, "but_back")) {
            Back();
        } else if (LayoutRequest::IsNamed(*event, "but_25")) {
            UseDiscount(0.25f);
        } else if (LayoutRequest::IsNamed(*event, "but_50")) {
            UseDiscount(0.5f);
        } else {
            for (int i = 0; i < kOffers; ++i)
                if (LayoutRequest::IsNamed(*event, Indexed("buy", i))) BuyGood(i);
        }
        return;
    }
    // Only the end of an animation on the "base" object matters here.
    if (!LayoutRequest::IsAnimEnd(*event) || !LayoutRequest::IsNamed(*event, "base")) return;
    if (closing == 0) {
        // The fade-in ended: the tutorial's step on selling shows now.
        if (dialogframe::Trigger(kTriggerTutorial) != 0 && dialogframe::Trigger(kTriggerTutorialSell) != 0) {
            dialogframe::SetTrigger(kTriggerTutorialSell, 0);
            dialogframe::SetTrigger(kTriggerTutorialBuy, 0);
            dialogframe::TutorialShowItem(10);
        }
        return;
    }
    ScreenManager* screens = ScreenManager::Instance();
    // Back: this dialog leaves, and returnDialog reopens at the current stop with the input state
    // saved for it. Close: the saved screen state comes back, and next_player and prepare_action
    // are queued with delays of 1.0 and 0.0.
    if (back) {
        screens->Hide(name);
        if (returnDialog) {
            Counter* counter = Player();
            returnDialog->Show(counter ? counter->CurrentStop() : nullptr);
            returnDialog->CopyInputState(savedState);
        }
    } else {
        screens->RestoreState(savedState);
        dialoglinks::DialogHidden(name);
        screens::Trace("TradeDialog::ButtonCloseClick(): next_player, prepare_action");
        ComandManager::Instance()->AddComand("next_player", 1.0f);
        ComandManager::Instance()->AddComand("prepare_action", 0.0f);
    }
    if (layout) {
        // The mouse position given to the layout is moved off the window, so no button stays
        // hovered.
        const int away[2] = {-100, -100};
        layout->Mouse(512, away);
    }
    // Cleared so the next close is not taken for a back.
    back = false;
    if (layout) layout->Update(0.0f);
}

// Unlike Close, this keeps cardsDiscount, so the discount survives the trip back.
void TradeDialog::Back() {
    back = true;
    Hide();
    dialoglinks::HidePrompts();
    if (openSound) openSound->Stop();
    if (dialogframe::Trigger(kTriggerTutorialBuy) != 0) dialogframe::SetTrigger(kTriggerTutorialBuy, 0);
    if (dialogframe::Trigger(kTriggerTutorial) != 0) dialogframe::SetTutorialDone(3);
}

// A second click during the fade-out does nothing. The discount lasts until the dialog closes.
void TradeDialog::Close() {
    if (closing == 1) return;
    closing = 1;
    back = false;
    Hide();
    if (Counter* counter = Player()) counter->cardsDiscount = 0.0f;
    dialogframe::FadeOutShadow();
    if (openSound) openSound->Stop();
    // Leaving the tutorial's buy step allows selling again and re-enables back and close.
    if (dialogframe::Trigger(kTriggerTutorialBuy) != 0) {
        dialogframe::SetTrigger(kTriggerTutorialBuy, 0);
        dialogframe::SetTrigger(kTriggerNoSelling, 0);
        EnableButtons(true, true);
        dialogframe::SetTrigger(12, 1);
    }
    if (dialogframe::Trigger(kTriggerTutorial) != 0 && g_world) g_world->TutorialSetItem(-1);
    // In a custom game the cards button is turned off on closing.
    if (GlobalData::Instance()->gameType == GlobalData::kGameCustom) dialogframe::EnableCardsButton(false);
}

// Shared by Back and Close: closing 1 blocks clicks, and the fade's end drives OnEvent.
void TradeDialog::Hide() {
    dialogframe::SetTrigger(kTriggerDialogOpen, 0);
    textAnimations.Clear();
    if (layout) dialogframe::FadeLayout(layout, 1.0f, 0.0f, "SineOut");
    shown = false;
    closing = 1;
    dialoglinks::HidePrompts();
}

void TradeDialog::EnableButtons(bool backOn, bool closeOn) {
    if (!layout) return;
    layout->ThrowRequest(REQUEST_ENABLED, "but_close", engVariant(closeOn));
    layout->ThrowRequest(REQUEST_ENABLED, "but_back", engVariant(backOn));
}

void TradeDialog::ShowDiscountButtons() {
    if (!layout) return;
    layout->ShowObject("but_25", true);
    layout->ShowObject("but_50", true);
}

// Any earlier question is deleted first; pendingCell remembers the cell until the answer arrives.
void TradeDialog::AskDeleteProduct(int cell) {
    dialoglinks::DeleteMessage(deleteBox);
    pendingCell = cell;
    deleteBox = dialoglinks::AskYesNo(ScreenName::kDeleteProduct, "message_del_product", this);
}

void TradeDialog::OnMessageResult(std::string messageName, std::string answer) {
    // Only a "yes" to this question removes the product from the grid.
    if (messageName == ScreenName::kDeleteProduct && answer == "yes" && grid) grid->RemoveProduct(pendingCell);
}

// Floating texts are updated each frame and drawn above the layout.
void TradeDialog::DrawAbove() { textAnimations.DrawTexts(); }

void TradeDialog::OnUpdate(float dt) { textAnimations.Update(dt); }
