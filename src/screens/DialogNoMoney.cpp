/*
 * Lets a player whose money is gone raise money from their own stops, shown one at a time. Show
 * picks the next owned stop and fills it. Each button acts on shownStop, refills the dialog and
 * hides it once the money is above zero. FillStop and Show both end in CloseIfBroke, which hides
 * the dialog with bankrupt set when no stops and no money remain. The end of the fade-out restores
 * the saved screens and then either runs the bankruptcy check or queues the next turn.
 */
#include "screens/DialogNoMoney.h"

#include "app/Local.h"
#include "app/StringUtil.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Mission.h"
#include "board/Ownership.h"
#include "board/WorldLink.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

using namespace dialogframe;

namespace {

int BuildingValue(const Ownership* stop) {
    // The upgrade cost scaled by the gameplay factor and cut to an integer: a cost of 300 and a
    // factor of 0.5 give 150.
    return static_cast<int>(static_cast<float>(stop->GetUpgradeCost()) * g_gameplay.DialogNoMoney.sellUpgrade);
}

}  // namespace

DialogNoMoney::DialogNoMoney() : FrameDialog(ScreenName::kDialogNoMoney, "dialog_nomoney", false) {}

void DialogNoMoney::Show(Stop* /*stop*/) {
    // Reset on each showing, so only this showing's outcome decides what the fade-out's end does.
    bankrupt = false;
    HideGoalList();
    SetTrigger(kTriggerDialogOpen, 1);
    shownStop = nullptr;
    HideHintPopups();
    Counter* player = CurrentPlayer();
    if (player && !player->ownerships.empty()) {
        shownStop = player->NextOwnership();
        FillStop(shownStop);
    }
    TakeInputOverBoard(Veil::kIfHidden);
    Opened();
    if (Trigger(kTriggerTutorial)) {
        KeepTutorialLive();
        // Tutorial step 9 shows item 21 only the first time.
        if (!TutorialDone(9)) {
            SetTutorialDone(9);
            TutorialShowItem(21);
        }
    }
    CloseIfBroke();
}

bool DialogNoMoney::CloseIfBroke() {
    Counter* player = CurrentPlayer();
    // Acts only while shown; any stop left or any money above zero keeps the dialog open.
    if (!shown || !player || !player->ownerships.empty() || player->money > 0) return false;
    bankrupt = true;
    Hide();
    return true;
}

void DialogNoMoney::FillStop(Ownership* stop) {
    Counter* player = CurrentPlayer();
    if (!stop || !player) return;
    SetEnabled("but_change_place", !player->ownerships.empty());
    SetEnabled("but_sell_buildings", stop->GetLevel() > 0);
    const std::wstring& sell = engLocal::Instance()->Localize("Sell");
    // A stop without an owner offers only "Sell", and the mortgage button is off.
    if (!stop->GetOwner()) {
        SetValue("txt_buy_place", engVariant(sell));
        SetEnabled("but_morgage", false);
    } else {
        SetEnabled("but_morgage", true);
        // An owned stop offers "Sell" once it is mortgaged and "Morgage" before that.
        SetValue("txt_buy_place", engVariant(stop->IsMortgaged() ? sell : engLocal::Instance()->Localize("Morgage")));
    }
    SetValue("stop_name", engVariant(stop->GetName()));
    SetValue("stop_name1", engVariant(stop->GetName()));
    SetColor("color_player", player->GetColor());
    SetValue("level", engVariant(stop->GetLevel() + 1));
    SetValue("level_ico", engVariant("gfx//Stops//upgrade_lv" + std::to_string(stop->GetLevel())));
    // The two prices go as plain integers; the layout puts the dollar before them.
    SetValue("morgage_price", engVariant(stop->IsMortgaged() ? stop->GetSellRefund() : stop->GetMorgageValue()));
    // Without buildings their price gives way to a word that says so.
    const bool buildings = stop->GetLevel() > 0;
    SetVisible("buildings_price", buildings);
    SetVisible("no_buildings", !buildings);
    if (buildings) SetValue("buildings_price", engVariant(BuildingValue(stop)));
    CloseIfBroke();
}

void DialogNoMoney::OnEvent(LayoutRequest* event) {
    if (shown && LayoutRequest::IsClick(*event)) {
        if (LayoutRequest::IsNamed(*event, "but_morgage"))
            Mortgage();
        else if (LayoutRequest::IsNamed(*event, "but_change_place"))
            ShowNextStop();
        else if (LayoutRequest::IsNamed(*event, "but_sell_buildings"))
            SellBuildings();
        return;
    }
    if (!IsHideEnd(*event)) return;
    ScreenManager::Instance()->Hide(name);
    ScreenManager::Instance()->RestoreState(savedState);
    ClearHover();
    // bankrupt comes from CloseIfBroke; any other close ends the move with the next turn queued.
    if (bankrupt) {
        if (g_gameWorld) g_gameWorld->CheckBankrupt(CurrentPlayer());
    } else {
        QueueNextTurn("DialogNoMoney::OnEvent: next_player, prepare_action");
    }
}

void DialogNoMoney::ShowNextStop() {
    Counter* player = CurrentPlayer();
    if (!player) return;
    shownStop = player->NextOwnership();
    // NextOwnership picks which stop comes next; a null result leaves the last stop shown.
    if (shownStop) FillStop(shownStop);
}

void DialogNoMoney::Mortgage() {
    Counter* player = CurrentPlayer();
    if (!shownStop || !player) return;
    if (shownStop->IsMortgaged()) {
        // A stop that is already mortgaged is sold outright; otherwise it is mortgaged for its
        // mortgage value.
        shownStop->Sell();
    } else {
        player->ChangeMoney(shownStop->GetMorgageValue(), true);
        shownStop->SetMortgaged(true, 0);
        // The first mortgage in a campaign, by the human player with id 0, settles the mortgage
        // goal. An active goal completes and a pending one leaves the queue. The first open
        // return-mortgage mission is then added as a goal.
        if (GameType() == GlobalData::kGameCampaign && player->firstMorgage) {
            player->firstMorgage = false;
            if (player->owner == Counter::OWNER_HUMAN && player->id == 0) {
                WorldLink* link = GetWorldLink();
                const int active = link->FindActiveGoal(MISSION_MORGAGE_STOP);
                if (active >= 0) {
                    link->CompleteGoal(active);
                } else {
                    const int pending = link->FindPendingGoal(MISSION_MORGAGE_STOP);
                    if (pending >= 0) link->RemoveQueuedGoal(pending);
                }
                if (Mission* next = MissionManager::Instance()->FirstOpen(MISSION_RETURN_MORGAGE)) link->AddGoal(next);
            }
        }
    }
    FillStop(shownStop);
    // Raising the money above zero ends the dialog; at zero or below it stays open for the next
    // action.
    if (shown && player->money > 0) Hide();
}

void DialogNoMoney::SellBuildings() {
    Counter* player = CurrentPlayer();
    if (!shownStop || !player || shownStop->GetLevel() == 0) return;
    // The building value here, and the downgrade pays its own refund on top.
    player->ChangeMoney(BuildingValue(shownStop), true);
    shownStop->Downgrade();
    FillStop(shownStop);
    if (shown && player->money > 0) Hide();
}

void DialogNoMoney::Hide() {
    SetTrigger(kTriggerDialogOpen, 0);
    FadeOut();
    shown = false;
    FadeOutShadow();
}
