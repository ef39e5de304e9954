/*
 * Takes a rival's rent on the player's click and decides which dialog comes next. Show fills in
 * the rent, both players' faces and the stop picture. It then saves the screens, takes input and
 * turns off mouse input to the game world until the fade-out ends. Pay moves the rent, writes the
 * history line and hides the dialog. It then opens the rival's stop dialog or the no-money dialog,
 * or marks the player bankrupt.
 */
#include "screens/DialogPayRent.h"

#include "app/Local.h"
#include "app/StringUtil.h"
#include "board/Counter.h"
#include "board/GlobalData.h"
#include "board/Stop.h"
#include "board/WorldLink.h"
#include "layout/Layout.h"
#include "screens/DialogNoMoney.h"
#include "screens/DialogRivalsStop.h"
#include "screens/ScreenShadow.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

using namespace dialogframe;

DialogPayRent::DialogPayRent() : FrameDialog(ScreenName::kDialogPayRent, "dialog_pay_rent", false) {}

void DialogPayRent::Show(Stop* stop) {
    HideGoalList();
    SetTrigger(kTriggerDialogOpen, 1);
    HideHintPopups();
    Fill(stop);
    // Shown before the save, so the dialogs that follow keep the veil.
    ShowShadow();
    ScreenManager* screens = ScreenManager::Instance();
    screens->SaveState(savedState);
    TakeInput();
    KeepHudLive();
    // Board clicks stay off while the dialog is up; the fade-out's end turns them back on.
    screens->SetScreenFlag(ScreenName::kGameWorld, SCREEN_FLAG_MOUSE, 0);
    HideHintPopups();
    if (layout) layout->ClearAnimations();
    Opened();
    if (layout) layout->Update(0.0f);
    // Cleared on each showing, so an earlier bankruptcy does not carry over.
    bankrupt = false;
}

void DialogPayRent::Fill(Stop* stop) {
    if (!stop) return;
    SetValue("rent_price", engVariant(FormatMoney(stop->GetRent())));
    if (Counter* owner = stop->GetOwner()) {
        SetColor("owner_color", owner->GetColor());
        SetValue("owner_ico", engVariant(owner->GetFaceName()));
    }
    if (Counter* player = CurrentPlayer()) {
        SetColor("player_color", player->GetColor());
        SetValue("player_ico", engVariant(player->GetFaceName()));
    }
    FillPicture(stop);
}

void DialogPayRent::Pay() {
    Trace("Dialog pay rent: Button pay click");
    Counter* player = CurrentPlayer();
    Stop* stop = player ? player->CurrentStop() : nullptr;
    if (!stop) return;
    Counter* owner = stop->GetOwner();
    const int rent = stop->GetRent();
    WorldLink* link = GetWorldLink();
    player->ChangeMoney(-rent, true);
    // With no owner the rent only leaves the player, and the history line gets an empty owner
    // name.
    if (owner) owner->ChangeMoney(rent, true);
    link->ShowPlayerMoney(player);
    if (owner) link->ShowPlayerMoney(owner);
    std::wstring line = engLocal::Instance()->Localize("HistoryMes4");
    FormatWith(line, player->GetName());
    FormatWith(line, owner ? owner->GetName() : std::wstring());
    FormatWith(line, FormatMoney(rent));
    AddHistoryMessage(line);

    // Example: 100 in money and a rent of 150 leave -50; with a stop still owned, the no-money
    // dialog opens.
    if (player->money > 0) {
        Hide();
        if (g_gameWorld && g_gameWorld->dialogRivalsStop) g_gameWorld->dialogRivalsStop->Show(stop);
    } else if (!player->ownerships.empty()) {
        Hide();
        if (g_gameWorld && g_gameWorld->dialogNoMoney) g_gameWorld->dialogNoMoney->Show(stop);
    } else {
        ScreenShadow* shadow = Shadow();
        // The shadow fades out here only while it is in kModeIn.
        if (shadow && shadow->mode == ScreenShadow::kModeIn) shadow->FadeOut();
        bankrupt = true;
        Hide();
    }
}

void DialogPayRent::Hide() {
    SetTrigger(kTriggerDialogOpen, 0);
    // The next dialog takes over at once; the fade-out is not seen.
    if (!bankrupt) ScreenManager::Instance()->RestoreState(savedState);
    FadeOut();
    shown = false;
}

void DialogPayRent::OnEvent(LayoutRequest* event) {
    if (shown && LayoutRequest::IsClick(*event)) {
        if (LayoutRequest::IsNamed(*event, "but_pay")) Pay();
        return;
    }
    if (!IsHideEnd(*event)) return;
    Trace("Dialog pay rent: hidded.");
    ScreenManager* screens = ScreenManager::Instance();
    screens->Hide(name);
    ClearHover();
    screens->SetScreenFlag(ScreenName::kGameWorld, SCREEN_FLAG_MOUSE, 1);
    // Only a bankrupt player gets the screens restored here, because Hide skipped that; the
    // bankruptcy check follows.
    if (!bankrupt) return;
    screens->RestoreState(savedState);
    if (g_gameWorld) g_gameWorld->CheckBankrupt(CurrentPlayer());
}
