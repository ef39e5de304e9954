/*
 * Shows a rival's stop with its rent, level, owner and goods, then either hands over to trade or
 * ends the move. Show ignores a null or unbuyable stop, fills the layout and takes input over the
 * board. At the fade-out's end, handOver decides. When it is set, only the dialog's screen hides.
 * When it is clear, the move ends.
 */
#include "screens/DialogRivalsStop.h"

#include "app/StringUtil.h"
#include "board/Counter.h"
#include "board/GlobalData.h"
#include "board/Stop.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

using namespace dialogframe;

namespace {
// Grey for a stop without an owner.
const TBaseColor<int> kNoOwnerColor(96, 96, 96, 255);
}

DialogRivalsStop::DialogRivalsStop() : FrameDialog(ScreenName::kDialogRivalsStop, "dialog_rival's_stop", true) {}

void DialogRivalsStop::Show(Stop* stop) {
    Trace("DialogRivalsStop1");
    if (!stop || !stop->IsBuyable()) return;
    HideGoalList();
    SetTrigger(kTriggerDialogOpen, 1);
    HideHintPopups();
    Fill(stop);
    Trace("DialogRivalsStop2");
    TakeInputOverBoard(Veil::kIfHidden);
    KeepTutorialLive();
    Trace("DialogRivalsStop3");
    HideHintPopups();
    Opened();
    Trace("DialogRivalsStop4");
}

void DialogRivalsStop::Fill(Stop* stop) {
    if (!stop || !layout) return;
    SetValue("stop_name", engVariant(stop->GetName()));
    const std::wstring rent = FormatMoney(stop->GetRent());
    SetValue("rent_price", engVariant(rent));
    SetValue("rent_price2", engVariant(rent));
    // The shown level is one above the stop's level, while the icon uses the stop's level as it
    // is: level 0 shows 1 with upgrade_lv0.
    SetValue("level", engVariant(stop->GetLevel() + 1));
    SetValue("level_ico", engVariant("gfx/Stops/upgrade_lv" + std::to_string(stop->GetLevel())));
    if (Counter* owner = stop->GetOwner()) {
        SetColor("stop_color", owner->GetColor());
        SetColor("owner_color", owner->GetColor());
        SetValue("owner_name", engVariant(owner->GetName()));
        SetValue("owner_ico", engVariant(owner->GetFaceName()));
    } else {
        SetColor("stop_color", kNoOwnerColor);
        SetColor("owner_color", kNoOwnerColor);
        SetValue("owner_name", engVariant("ERROR: Uncknow owner name!"));
    }
    Counter* player = CurrentPlayer();
    if (player) {
        SetValue("player_ico", engVariant(player->GetFaceName()));
        SetColor("player_color", player->GetColor());
    }
    FillPicture(stop);
    FillGoods(stop, player);
    FillInfo(stop);
}

void DialogRivalsStop::OnEvent(LayoutRequest* event) {
    if (shown && LayoutRequest::IsClick(*event)) {
        if (LayoutRequest::IsNamed(*event, "but_trade"))
            OnTradeClick();
        else if (LayoutRequest::IsNamed(*event, "but_close"))
            OnCloseClick();
        return;
    }
    if (!IsHideEnd(*event)) return;
    if (handOver)
        ScreenManager::Instance()->Hide(name);
    else
        EndMove("DialogRivalsStop::ButtonCloseClick(): next_player, prepare_action");
    // Reset after each fade-out, so the next showing starts with the move-ending close.
    handOver = false;
    ClearHover();
}

void DialogRivalsStop::OnTradeClick() {
    Trace("Dialog Rival's stop: Button trade click");
    // A trade that cannot be handed over closes the dialog the same way the close button does.
    if (!HandOverToTrade()) OnCloseClick();
}

void DialogRivalsStop::OnCloseClick() {
    // A second click while closing is ignored.
    if (closing == 1) return;
    closing = 1;
    Trace("Dialog Rival's stop: Button close click");
    // Cleared so the fade-out's end ends the move.
    handOver = false;
    Hide();
    FadeOutShadow();
    if (Trigger(kTriggerTutorial)) TutorialSetItem(-1);
    // In a custom game the cards button is turned off along with the close.
    if (GameType() == GlobalData::kGameCustom) EnableCardsButton(false);
}

void DialogRivalsStop::Hide() {
    SetTrigger(kTriggerDialogOpen, 0);
    FadeOut();
    shown = false;
}
