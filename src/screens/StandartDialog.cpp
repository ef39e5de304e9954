/*
 * Fills and runs the special-stop dialog. Show hides the other overlays, fills the layout through
 * SetStop and saves the screen stack. It then brings up the shadow and places the dialog below the
 * UI with the mouse and keys to itself. A trade or close click starts the hide. When the hide
 * ends, OnEvent either hides only this screen to hand over to trading, or queues the next turn and
 * restores the saved stack.
 */
#include "screens/StandartDialog.h"

#include "app/Local.h"
#include "app/StringUtil.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Stop.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

using namespace dialogframe;

StandartDialog::StandartDialog() : FrameDialog(ScreenName::kStandartDialog, "dialog_hospital", true) {}

void StandartDialog::Show(Stop* stop) {
    Trace("Standart dialog: show.");
    HideGoalList();
    SetTrigger(kTriggerDialogOpen, 1);
    HideHintPopups();
    SetStop(stop);
    ScreenManager* screens = ScreenManager::Instance();
    // The stack is saved before the shadow and the dialog are added, so restoring it after closing
    // returns the screens to how they were before both.
    screens->SaveState(savedState);
    ShowShadow();
    screens->ShowBelow(ScreenName::kUI, name, 1, 1, 1, 1, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_KEY, 1);
    KeepTutorialLive();
    KeepHudLive();
    Opened();
}

void StandartDialog::SetStop(Stop* stop) {
    if (!stop) return;
    const char* type = nullptr;
    const char* text = nullptr;
    // Each kind picks a title key and a body key. Any other kind leaves both null, so the error
    // texts stand.
    switch (stop->kind) {
        case STOP_HOSPITAL: type = "StandartDialog6"; text = "StandartDialog4"; break;
        case STOP_INVESTORS: type = "StandartDialog7"; text = "StandartDialog1"; break;
        case STOP_START: type = "StandartDialog9"; text = "StandartDialog2"; break;
        case STOP_TAXES: type = "StandartDialog10"; text = "StandartDialog3"; break;
        case STOP_PARKING: type = "StandartDialog8"; text = "StandartDialog5"; break;
        default: break;
    }
    std::wstring typeText = L"ERROR!";
    std::wstring bodyText = L"[StandartDialog.SetStop]: Unknow stop's type!";
    if (type) {
        engLocal* local = engLocal::Instance();
        typeText = local->Localize(type);
        bodyText = local->Localize(text);
        // The start stop's body gets the start money formatted into it.
        if (stop->kind == STOP_START) FormatWith(bodyText, FormatMoney(g_gameplay.moneyOperations.startstopmoney));
        // After a visit the money has moved already: say how much.
        if (stop->kind == STOP_INVESTORS && g_gameWorld && g_gameWorld->investorsResult) {
            // A negative result picks the loss text, otherwise the gain text. The amount is shown
            // unsigned, so −300 and 300 both read 300.
            const int result = *g_gameWorld->investorsResult;
            bodyText = local->Localize(result < 0 ? "StandartDialog12" : "StandartDialog11");
            FormatWith(bodyText, FormatMoney(result < 0 ? -result : result));
        }
        if (stop->kind == STOP_TAXES && g_gameWorld && g_gameWorld->taxesVisit) {
            const GameWorld::TaxesVisit& visit = *g_gameWorld->taxesVisit;
            // A card use takes precedence over payment. A payment above 0 shows its amount;
            // otherwise a third text is used.
            if (visit.cardUsed) {
                bodyText = local->Localize("StandartDialog14");
            } else if (visit.paid > 0) {
                bodyText = local->Localize("StandartDialog13");
                FormatWith(bodyText, FormatMoney(visit.paid));
            } else {
                bodyText = local->Localize("StandartDialog15");
            }
        }
    }
    SetValue("stop_text", engVariant(bodyText));
    SetValue("stop_type", engVariant(typeText));
    // A stop named after its kind ("Tax Office") is named once, by the title.
    SetValue("stop_name", engVariant(stop->GetName() == typeText ? std::wstring() : stop->GetName()));
    FillPicture(stop);
    // Tutorial step 6 fires only once: on the first dialog whose goods show a profit while the
    // tutorial is on, and then it shows item 9.
    const bool anyProfit = FillGoods(stop, CurrentPlayer());
    if (anyProfit && Trigger(kTriggerTutorial) && !TutorialDone(6)) {
        SetTutorialDone(6);
        TutorialShowItem(9);
    }
    FillInfo(stop);
}

void StandartDialog::OnEvent(LayoutRequest* event) {
    // While shown, a click goes to the buttons and ends handling, even if it is on neither button.
    // Other requests matter only when they mark the end of the hide.
    if (shown && LayoutRequest::IsClick(*event)) {
        if (LayoutRequest::IsNamed(*event, "but_trade"))
            OnTradeClick();
        else if (LayoutRequest::IsNamed(*event, "but_close"))
            OnEndTurnClick();
        return;
    }
    if (!IsHideEnd(*event)) return;
    // With handOver set, only this screen is hidden. The next turn is not queued and the saved
    // stack is not restored here.
    if (handOver) {
        Trace("Standart dialog: show trade dialog.");
        ScreenManager::Instance()->Hide(name);
    } else {
        QueueNextTurn("StandartDialog::ButtonCloseClick(): next_player, prepare_action");
        Trace("Standart dialog: hidded.");
        ScreenManager::Instance()->RestoreState(savedState);
        if (g_gameWorld) g_gameWorld->OnDialogHidden(name);
    }
    ClearHover();
}

void StandartDialog::OnTradeClick() {
    Trace("Standart dialog: button trade click.");
    // When the hand-over fails, the click falls back to ending the turn.
    if (!HandOverToTrade()) OnEndTurnClick();
}

void StandartDialog::OnEndTurnClick() {
    // Once closing is 1, further end-turn clicks do nothing.
    if (closing == 1) return;
    closing = 1;
    Trace("Standart dialog: button end turn click.");
    handOver = false;
    Hide();
    FadeOutShadow();
    if (Trigger(kTriggerTutorial)) TutorialSetItem(-1);
    if (GameType() == GlobalData::kGameCustom) EnableCardsButton(false);
}

void StandartDialog::Hide() {
    // The trigger and shown are cleared as the fade starts, so clicks during the fade are ignored.
    SetTrigger(kTriggerDialogOpen, 0);
    FadeOut();
    shown = false;
}
