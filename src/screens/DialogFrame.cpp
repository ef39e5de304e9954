/*
 * Provides the steps shared by the turn dialogs and the free helpers they call. A show usually
 * runs TakeInputOverBoard, which saves the screen stack before taking input, then Opened, which
 * starts the fade-in, marks the dialog shown and disarms the hide end. A close runs FadeOut, which
 * arms the hide end. The next matching "animend" then passes IsHideEnd, and EndMove restores the
 * saved stack and queues the next turn. savedState, shown, closing and hideEndArmed are the state
 * these steps share with each dialog's own code.
 */
#include "screens/DialogFrame.h"

#include "app/Local.h"
#include "app/Log.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/GlobalData.h"
#include "board/Product.h"
#include "board/Stop.h"
#include "board/WorldLink.h"
#include "layout/Hint.h"
#include "layout/Image.h"
#include "layout/Layout.h"
#include "layout/LayoutAnimation.h"
#include "screens/Prompt.h"
#include "screens/ScreenShadow.h"
#include "screens/Tutorial.h"
#include "screens/UserInterface.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace dialogframe {

// The old layout is released and deleted before the new one loads, so a repeated Init keeps only
// one layout. A null old layout is accepted on the first Init.
engLayout* ReloadLayout(engLayout* old, const std::string& layoutName) {
    if (old) {
        old->Release();
        delete old;
    }
    engLayout* fresh = new engLayout();
    fresh->Load(layoutName);
    fresh->Acquire();
    return fresh;
}

void FadeLayout(engLayout* layout, float from, float to, const char* easing) {
    if (!layout) return;
    engLayoutAnimation fade;
    engLayoutAnimation::Value* alpha = fade.AddValue(engLayoutAnimation::kFade, easing);
    alpha->SetBeginUniform(from);
    alpha->SetEndUniform(to);
    alpha->SetTime(kFadeTime);
    // The duration is recalculated after the value's time is set, so the animation lasts
    // kFadeTime.
    fade.RecalcDuration();
    layout->AddAnimation(fade, false, nullptr);
}

int Trigger(int index) { return GlobalData::Instance()->Trigger(index); }

void SetTrigger(int index, int value) { GlobalData::Instance()->SetTrigger(index, value); }

int GameType() { return GlobalData::Instance()->gameType; }

ScreenShadow* Shadow() { return g_gameWorld ? g_gameWorld->screenShadow : nullptr; }

void ShowShadow() {
    ScreenShadow* shadow = Shadow();
    if (shadow && shadow->mode != ScreenShadow::kModeIn) shadow->Show(std::string());
}

void FadeOutShadow() {
    if (ScreenShadow* shadow = Shadow()) shadow->FadeOut();
}

void HideHintPopups() { GlobalData::Instance()->HideHints(); }

void HideGoalList() {
    if (g_userInterface) g_userInterface->HideGoalList();
}

void EnableCardsButton(bool on) {
    if (g_userInterface) g_userInterface->EnableCardsButton(on);
}

void AddHistoryMessage(const std::wstring& text) {
    GetWorldLink()->AddHistoryMessage(text, TBaseColor<int>(255, 255, 255, 255));
}

// False without a tutorial, so a step guarded by this behaves as not yet done.
bool TutorialDone(int flag) {
    Tutorial* tutorial = Tutorial::Existing();
    return tutorial && tutorial->Done(flag);
}

void SetTutorialDone(int flag) {
    if (Tutorial* tutorial = Tutorial::Existing()) tutorial->SetDone(flag);
}

void TutorialSetItem(int item) { GetWorldLink()->TutorialSetItem(item); }

void TutorialShowItem(int item) {
    if (Tutorial* tutorial = Tutorial::Existing()) tutorial->ShowItem(item);
}

int TutorialCurrentItem() {
    Tutorial* tutorial = Tutorial::Existing();
    // -1 is returned when there is no tutorial.
    return tutorial ? tutorial->curItem : -1;
}

Counter* CurrentPlayer() { return g_gameWorld ? g_gameWorld->CurrentPlayer() : nullptr; }

void Trace(const char* text) { engLog::Instance()->Trace(text); }

// "next_player" is queued before "prepare_action"; the two float arguments go to the command
// manager as given.
void QueueNextTurn(const char* logText) {
    Trace(logText);
    ComandManager::Instance()->AddComand("next_player", 1.0f);
    ComandManager::Instance()->AddComand("prepare_action", 0.0f);
}

// Returns silently when no warning prompt is registered; the key is localised on every call.
void Warn(const char* textKey) {
    Prompt* prompt = Prompt::Find(ScreenName::kPromptWarning);
    if (!prompt) return;
    prompt->SetText(engLocal::Instance()->Localize(textKey));
    prompt->SetAutoHide(5.0f);
    prompt->Show();
}

}  // namespace dialogframe

using namespace dialogframe;

FrameDialog::FrameDialog(const char* screenName, const char* layoutFile, bool withHints)
    : layoutName(layoutFile), withHints(withHints) {
    name = screenName;
}

// hints is reset on every Init, so it is non-null only for dialogs built with withHints.
void FrameDialog::Init() {
    layout = ReloadLayout(layout, layoutName);
    hints = nullptr;
    if (withHints) {
        hints = new engLayoutHintListener("hint_place_info", nullptr, nullptr);
        hints->SetFollowMode(1);
        hints->SetDelay(0.0f);
        layout->SetListener(hints);  // the layout owns it from here
    }
    // The screen is registered only after its layout exists.
    ScreenManager::Instance()->Register(name, this);
}

// This and the other setters do nothing until Init has created the layout.
void FrameDialog::SetValue(const char* var, const engVariant& value) {
    if (layout) layout->ThrowRequest(REQUEST_VALUE, var, value);
}

void FrameDialog::SetEnabled(const char* var, bool on) {
    if (layout) layout->ThrowRequest(REQUEST_ENABLED, var, engVariant(on));
}

void FrameDialog::SetVisible(const char* var, bool on) {
    if (layout) layout->ShowObject(var, on);
}

void FrameDialog::SetColor(const char* var, const TBaseColor<int>& color) {
    if (layout) layout->ThrowRequest(REQUEST_COLOR, var, engVariant(color));
}

std::string FrameDialog::Indexed(const char* base, int index) { return std::string(base) + std::to_string(index); }

void FrameDialog::Fade(float from, float to, const char* easing) { FadeLayout(layout, from, to, easing); }

void FrameDialog::FadeOut(const char* easing) {
    Fade(1.0f, 0.0f, easing);
    hideEndArmed = true;
}

// The mouse and key flags become exclusive to this screen; KeepHudLive and KeepTutorialLive
// afterwards turn single flags of other screens back on.
void FrameDialog::TakeInput() {
    ScreenManager* screens = ScreenManager::Instance();
    screens->ShowBelow(ScreenName::kUI, name, 1, 1, 1, 1, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_KEY, 1);
}

void FrameDialog::TakeInputOverBoard(Veil veil) {
    // The stack is saved before the shadow and input change, so the RestoreState in EndMove undoes
    // both.
    ScreenManager::Instance()->SaveState(savedState);
    // kNone leaves the shadow untouched, kIfHidden shows it only when it is not already in, and
    // kRestart shows it every time.
    if (veil == Veil::kIfHidden) ShowShadow();
    ScreenShadow* shadow = Shadow();
    if (veil == Veil::kRestart && shadow) shadow->Show(std::string());
    TakeInput();
    KeepHudLive();
}

// Resetting closing to 0 lets Close run again on the next visit.
void FrameDialog::Opened() {
    FadeIn();
    hideEndArmed = false;
    shown = true;
    closing = 0;
}

void FrameDialog::KeepHudLive() {
    ScreenManager::Instance()->SetScreenFlag(ScreenName::kUI, SCREEN_FLAG_UPDATE, 1);
    ScreenManager::Instance()->SetScreenFlag(ScreenName::kUI, SCREEN_FLAG_MOUSE, 1);
}

void FrameDialog::KeepTutorialLive() {
    ScreenManager::Instance()->SetScreenFlag(ScreenName::kTutorial, SCREEN_FLAG_MOUSE, 1);
    ScreenManager::Instance()->SetScreenFlag(ScreenName::kTutorial, SCREEN_FLAG_UPDATE, 1);
}

bool FrameDialog::IsHideEnd(const LayoutRequest& event, const char* root) {
    if (shown || !hideEndArmed || !LayoutRequest::IsAnimEnd(event)) return false;
    // A null root accepts the "animend" of any object.
    if (root && !LayoutRequest::IsNamed(event, root)) return false;
    // A fade-in cut short by the close ends too; its "animend" arrives
    // with the fade-out's and must not end the move twice.
    hideEndArmed = false;
    return true;
}

// Moving the pointer to (kOffScreen, kOffScreen) leaves no object hovered, and one update of
// kFlushTime runs the remaining animations to their end.
void FrameDialog::ClearHover() {
    if (!layout) return;
    const int away[2] = {kOffScreen, kOffScreen};
    layout->Mouse(512, away);
    layout->Update(kFlushTime);
}

// The input comes back first, then the world is told, then the commands are queued.
void FrameDialog::EndMove(const char* logText) {
    ScreenManager::Instance()->RestoreState(savedState);
    if (g_gameWorld) g_gameWorld->OnDialogHidden(name);
    QueueNextTurn(logText);
}

// handOver is set, this dialog hides, and trading opens for the current stop (null when there is
// no player). The trade screen then gets this dialog as its return dialog and savedState through
// CopyInputState, so its close restores input as this dialog found it.
bool FrameDialog::HandOverToTrade() {
    LayoutWrapper* screen = ScreenManager::Instance()->Find(ScreenName::kTradeDialog);
    Dialog* trade = dynamic_cast<Dialog*>(screen);
    if (!trade) return false;
    handOver = true;
    Hide();
    Counter* player = CurrentPlayer();
    trade->Show(player ? player->CurrentStop() : nullptr);
    trade->returnDialog = this;
    trade->CopyInputState(savedState);
    return true;
}

void FrameDialog::FillPicture(const Stop* stop) {
    if (stop && stop->picture) SetValue("img_attractions", engVariant(stop->picture->GetName()));
}

// Without text, the info icon is hidden and the picture disabled, so no hint can appear. With
// text, the hint is placed on the picture only when the dialog has a hint listener.
void FrameDialog::FillInfo(const Stop* stop) {
    const std::wstring text = stop ? stop->infoText : std::wstring();
    if (text.empty()) {
        SetVisible("ico_info", false);
        SetEnabled("img_attractions", false);
        return;
    }
    SetEnabled("img_attractions", true);
    SetVisible("ico_info", true);
    if (hints) hints->SetHintByVar("img_attractions", text, 1);
}

// Draws nothing and returns false for a stop that is not a TradeStop or has no goods. For each
// slot, "bargain" means the player carries none of those goods and the product rates the offer
// price good, while "profit" is what FindCargoBelowPrice returns. Either one lights the slot's
// "effect" and "profit" objects, but only profit counts toward the result. Slots without a product
// are skipped, and their objects keep their previous values.
bool FrameDialog::FillGoods(const Stop* stop, const Counter* player) {
    const TradeStop* trade = dynamic_cast<const TradeStop*>(stop);
    if (!trade || !trade->hasGoods || !player || !g_gameWorld) return false;
    bool anyProfit = false;
    for (int k = 0; k < TradeStop::OFFER_SLOTS; ++k) {
        const GoodsOffer& offer = trade->offers[k];
        // An empty slot keeps its index in the object names.
        if (offer.goodsId < 0) continue;
        const Product* product = g_gameWorld->GetProduct(offer.goodsId);
        if (!product) continue;
        if (product->image) SetValue(Indexed("good_ico", k).c_str(), engVariant(product->image->GetName()));
        const bool bargain = !player->HasCargo(offer.goodsId) && product->IsGoodPrice(offer.price);
        int slot = -1;
        const bool profit = player->FindCargoBelowPrice(offer.goodsId, offer.price, &slot);
        anyProfit = anyProfit || profit;
        SetValue(Indexed("effect", k).c_str(), engVariant(bargain || profit));
        SetVisible(Indexed("profit", k).c_str(), bargain || profit);
    }
    return anyProfit;
}
