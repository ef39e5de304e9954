/*
 * Confirms a stop purchase on top of the stop dialog. A buy click only hides this dialog. When the
 * fade of its "shadow" object ends, the input stack is restored, the stop dialog is refilled for
 * the player's current stop, and the world link is told of the purchase of the stop that Show
 * remembered.
 */
#include "screens/DialogBuyPlace.h"

#include "app/StringUtil.h"
#include "board/Counter.h"
#include "board/Stop.h"
#include "board/WorldLink.h"
#include "screens/DialogStop.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

using namespace dialogframe;

DialogBuyPlace::DialogBuyPlace() : FrameDialog(ScreenName::kDialogBuyPlace, "dialog_buy_place", false) {}

void DialogBuyPlace::Show(Stop* stop) {
    // A stop that cannot be bought leaves the dialog closed and queues nothing.
    if (!stop || !stop->IsBuyable()) return;
    HideGoalList();
    HideHintPopups();
    boughtStop = stop;
    Fill(stop);
    // The stop dialog beneath already dims the board.
    TakeInputOverBoard(Veil::kNone);
    HideHintPopups();
    Opened();
    handOver = false;
}

void DialogBuyPlace::Fill(Stop* stop) {
    SetValue("price", engVariant(FormatMoney(stop->GetBasePrice())));
    SetValue("stop_name", engVariant(stop->GetName()));
    if (Counter* player = CurrentPlayer()) {
        SetColor("color", player->GetColor());
        SetValue("face", engVariant(player->GetFaceName()));
    }
}

// Leaves the board's shadow alone, since the stop dialog beneath still uses it.
void DialogBuyPlace::Hide() {
    FadeOut();
    shown = false;
}

void DialogBuyPlace::OnEvent(LayoutRequest* event) {
    if (shown && LayoutRequest::IsClick(*event) && LayoutRequest::IsNamed(*event, "but_buy")) {
        Hide();
        Trace("Dialog buy stop: Button Buy click");
        return;
    }
    // The hide end waits for the "shadow" object rather than the default root. No next turn is
    // queued here, because the move goes on in the stop dialog.
    if (!IsHideEnd(*event, "shadow")) return;
    ScreenManager::Instance()->RestoreState(savedState);
    if (g_gameWorld) g_gameWorld->OnDialogHidden(name);
    Counter* player = CurrentPlayer();
    if (g_gameWorld && g_gameWorld->dialogStop && player) g_gameWorld->dialogStop->Fill(player->CurrentStop());
    ClearHover();
    if (player && boughtStop) GetWorldLink()->OnStopBought(player, boughtStop);
}
