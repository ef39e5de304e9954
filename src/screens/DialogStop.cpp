/*
 * Shows the player's stop and offers what fits it: buying a free stop, upgrading or redeeming one
 * of their own, trading and closing. Fill sets each button and hint from the owner, the player's
 * money and the once-a-day buy-or-upgrade flag. BuyOrBuild acts on the player's current stop and
 * then refills the dialog. A disabled buy comes with an enabled build button, whose click shows
 * the reason in the warning prompt. The fade-in's end steps the tutorial, and the fade-out's end
 * either just hides the screen for a trade hand-over or ends the move.
 */
#include "screens/DialogStop.h"

#include "app/Local.h"
#include "app/StringUtil.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Stop.h"
#include "board/WorldLink.h"
#include "layout/EffectWidget.h"
#include "layout/Layout.h"
#include "screens/DialogBuyPlace.h"
#include "screens/Prompt.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

using namespace dialogframe;

namespace {

const TBaseColor<int> kFreeStopColor(96, 96, 96, 255);
constexpr int kMissionRedeem = 6;
constexpr int kTriggerNoBuildWarning = 1;
constexpr int kTriggerTradeStep = 2;
constexpr int kTriggerTradeStepDone = 3;
constexpr int kTriggerProfitShown = 13;
constexpr int kTriggerTutorialTrade = 14;
constexpr int kTriggerLevelFour = 28;

std::wstring Text(const char* key) { return engLocal::Instance()->Localize(key); }

// The money text with its first placeholder filled.
std::wstring TextWith(const char* key, const std::wstring& value) {
    std::wstring text = Text(key);
    return FormatWith(text, value);
}

// Why the player cannot build on an own stop now.
const char* NoUpgradeReason(const Stop* stop) {
    // A stop at MAX_LEVEL gets its own reason; any other stop gets the general one.
    return stop->GetLevel() == Ownership::MAX_LEVEL ? "DialogStop13" : "DialogStop1";
}

}  // namespace

DialogStop::DialogStop() : FrameDialog(ScreenName::kDialogStop, "dialog_stop", true) {}

void DialogStop::Show(Stop* stop) {
    if (!stop || !stop->IsBuyable()) return;
    HideGoalList();
    SetTrigger(kTriggerDialogOpen, 1);
    HideHintPopups();
    currentStop = stop;
    Fill(stop);
    TakeInputOverBoard(Veil::kIfHidden);
    KeepTutorialLive();
    HideHintPopups();
    Opened();
    handOver = false;
}

void DialogStop::Fill(Stop* stop) {
    Counter* player = CurrentPlayer();
    if (!stop || !player || !layout) return;
    SetVisible("upgrade_effect", false);
    SetValue("rent_price", engVariant(FormatMoney(stop->GetRent())));
    SetValue("stop_name", engVariant(stop->GetName()));
    // The today flag sets the buy buttons first. The free-stop and own-stop branches below
    // override it, while a rival's stop keeps it.
    EnableBuy(!player->buyOshipOrUpgrToday);
    SetValue("level", engVariant(stop->GetLevel() + 1));
    SetValue("info", engVariant(std::wstring()));
    SetValue("level_ico", engVariant("gfx/Stops/upgrade_lv" + std::to_string(stop->GetLevel())));
    FillInfo(stop);

    Counter* owner = stop->GetOwner();
    if (!owner) {
        SetColor("stop_color", kFreeStopColor);
        SetValue("stop_capture", engVariant(TextWith("DialogStop9", FormatMoney(stop->GetBasePrice()))));
        SetValue("txt_buy_place", engVariant(Text("DialogStop4")));
        SetValue("build_price", engVariant("--"));
        SetValue("price_note", engVariant(Text("DialogStop12")));
        // Example: 200 in money and a base price of 250 turn buying off, turn the build button on
        // for the warning and show the DialogStop2 hint.
        const bool canBuy = player->money >= stop->GetBasePrice();
        EnableBuy(canBuy);
        SetEnabled("but_build", !canBuy);
        SetVisible("arraw_eff", canBuy);
        SetVisible("eff_build", canBuy);
        SetValue("info", engVariant(canBuy ? std::wstring() : Text("DialogStop2")));
    } else {
        SetVisible("arraw_eff", false);
        SetVisible("eff_build", false);
        if (owner == player) {
            SetValue("stop_capture", engVariant(TextWith("DialogStop7", player->GetName())));
            SetColor("stop_color", player->GetColor());
            if (!stop->IsMortgaged()) {
                SetValue("txt_buy_place", engVariant(Text("DialogStop6")));
                const int cost = stop->GetUpgradeCost();
                bool canUpgrade = false;
                // The reasons are checked in order: a buy or upgrade already made today, a cost
                // above the money, then the top level with no text. Only a stop past all three can
                // be upgraded.
                if (player->buyOshipOrUpgrToday)
                    SetValue("info", engVariant(Text(NoUpgradeReason(stop))));
                else if (cost > player->money)
                    SetValue("info", engVariant(Text("DialogStop10")));
                else if (stop->GetLevel() == Ownership::MAX_LEVEL)
                    SetValue("info", engVariant(std::wstring()));
                else
                    canUpgrade = true;
                EnableBuy(canUpgrade);
                SetEnabled("but_build", !canUpgrade);
                SetValue("price_note", engVariant(Text("DialogStop12")));
                SetValue("build_price", engVariant(FormatMoney(cost)));
            } else {
                SetValue("txt_buy_place", engVariant(Text("DialogStop3")));
                SetEnabled("but_build", false);
                const int redemption = stop->GetRedeemCost();
                SetValue("price_note", engVariant(Text("DialogStop11")));
                SetValue("build_price", engVariant(FormatMoney(redemption)));
                // A mortgaged stop cannot be built on; the buy button redeems it when the money
                // covers the redemption cost.
                EnableBuy(player->money >= redemption);
            }
        }
    }
    FillPicture(stop);

    const bool anyProfit = FillGoods(stop, player);
    // Happens once per tutorial: step 6 is marked done, and kTriggerProfitShown waits for the
    // fade-in's end to show tutorial item 9.
    if (anyProfit && Trigger(kTriggerTutorial) && !TutorialDone(6)) {
        SetTutorialDone(6);
        SetTrigger(kTriggerProfitShown, 1);
        // The tutorial points at what the player carries.
        const TradeStop* trade = dynamic_cast<const TradeStop*>(stop);
        for (int k = 0; trade && k < TradeStop::OFFER_SLOTS; ++k) {
            // Slots with a negative goods id hold no offer.
            if (trade->offers[k].goodsId < 0) continue;
            const bool carries = player->HasCargo(trade->offers[k].goodsId);
            SetValue(Indexed("effect", k).c_str(), engVariant(carries));
            SetVisible(Indexed("profit", k).c_str(), carries);
        }
    }
}

void DialogStop::OnEvent(LayoutRequest* event) {
    if (shown && LayoutRequest::IsClick(*event)) {
        if (LayoutRequest::IsNamed(*event, "but_buy_place") || LayoutRequest::IsNamed(*event, "but_buy_place1"))
            BuyOrBuild();
        else if (LayoutRequest::IsNamed(*event, "but_trade"))
            OnTradeClick();
        else if (LayoutRequest::IsNamed(*event, "but_close"))
            Close();
        else if (LayoutRequest::IsNamed(*event, "but_build"))
            OnBuildClick();
        return;
    }
    if (IsHideEnd(*event)) {
        if (handOver) {
            ScreenManager::Instance()->Hide(name);
        } else {
            EndMove("DialogStop::ButtonCloseClick(): next_player, prepare_action");
        }
        handOver = false;
        ClearHover();
        return;
    }
    // The end of the fade-in drives the tutorial's first steps.
    if (shown && closing == 0 && LayoutRequest::IsAnimEnd(*event) && LayoutRequest::IsNamed(*event, "base") &&
        Trigger(kTriggerTutorial)) {
        // The first tutorial showing points at item 3, which a purchase clears. Later showings act
        // only when Fill has marked a profit.
        if (!TutorialDone(0)) {
            TutorialSetItem(3);
            return;
        }
        if (!Trigger(kTriggerProfitShown)) return;
        SetTrigger(kTriggerProfitShown, 0);
        TutorialShowItem(9);
        SetTrigger(kTriggerTutorialTrade, 1);
        // Trade stays on and close goes off, so the tutorial's trade step is the only way on;
        // buying is off too.
        EnableButtons(true, false);
        ShowBuildEffect(false);
        SetTrigger(kTriggerTradeStep, 1);
    }
}

void DialogStop::OnBuildClick() {
    // The warning is suppressed while kTriggerNoBuildWarning is set.
    if (Trigger(kTriggerNoBuildWarning)) return;
    Prompt* prompt = Prompt::Find(ScreenName::kPromptWarning);
    Counter* player = CurrentPlayer();
    if (!prompt || !player || !currentStop) return;
    if (!currentStop->GetOwner()) {
        // For a free stop the text is set only when the price is above the money; otherwise the
        // prompt shows with the text it already held.
        if (currentStop->GetBasePrice() > player->money) prompt->SetText(Text("DialogStop2"));
    } else {
        prompt->SetText(Text(NoUpgradeReason(currentStop)));
    }
    prompt->SetAutoHide(5.0f);
    prompt->Show();
}

void DialogStop::BuyOrBuild() {
    Counter* player = CurrentPlayer();
    // Only a human player's click buys or builds.
    if (!player || player->owner != Counter::OWNER_HUMAN) return;
    Stop* stop = player->CurrentStop();
    if (!stop) return;
    Counter* owner = stop->GetOwner();
    if (!owner) {
        // Only a purchase that went through is confirmed and announced.
        if (!player->BuyStop(stop)) return;
        if (g_gameWorld && g_gameWorld->dialogBuyPlace) g_gameWorld->dialogBuyPlace->Show(stop);
        if (TutorialCurrentItem() == 3) TutorialSetItem(-1);
        return;
    }
    // A rival's stop offers nothing to buy here.
    if (owner != player) return;
    if (stop->IsMortgaged()) {
        const int redemption = stop->GetRedeemCost();
        if (player->money < redemption) return;
        stop->SetMortgaged(false, 0);
        // Redemption uses up the day's buy-or-upgrade, as an upgrade does.
        player->buyOshipOrUpgrToday = true;
        player->ChangeMoney(-redemption, true);
        WorldLink* link = GetWorldLink();
        // An active redeem goal completes; otherwise a pending one is dropped from the queue.
        const int active = link->FindActiveGoal(kMissionRedeem);
        if (active >= 0) {
            link->CompleteGoal(active);
        } else {
            const int pending = link->FindPendingGoal(kMissionRedeem);
            if (pending >= 0) link->RemoveQueuedGoal(pending);
        }
        // The stop as it now is: a building offer, and why it is closed today.
        Fill(stop);
        return;
    }
    // Read before Upgrade, so the history line reports the price of this upgrade.
    const int cost = stop->GetUpgradeCost();
    if (!stop->Upgrade()) return;
    if (g_gameWorld) g_gameWorld->OnStopUpgraded(player, stop);
    player->buyOshipOrUpgrToday = true;
    Fill(stop);
    std::wstring line = Text("DialogStop5");
    FormatWith(line, player->GetName());
    FormatWith(line, stop->GetName());
    FormatWith(line, FormatMoney(cost));
    AddHistoryMessage(line);
    // In a campaign, the first stop that reaches level 4 or above sets kTriggerLevelFour, and only
    // once.
    if (GameType() == GlobalData::kGameCampaign && !Trigger(kTriggerLevelFour) && stop->GetLevel() >= 4)
        SetTrigger(kTriggerLevelFour, 1);
    if (auto* effect = dynamic_cast<engLayoutEffect*>(layout->FindObject("upgrade_effect"))) {
        // Stopped, shown and started again, so each upgrade plays the effect anew.
        effect->SetPlay(false);
        layout->ShowObject("upgrade_effect", true);
        effect->SetPlay(true);
    }
}

void DialogStop::OnTradeClick() {
    // During the tutorial's trade step, the click ends that step and gives back close, buying and
    // the build effect.
    if (Trigger(kTriggerTutorial) && Trigger(kTriggerTradeStep)) {
        SetTrigger(kTriggerTradeStep, 0);
        SetTrigger(kTriggerTradeStepDone, 1);
        EnableButtons(true, true);
        ShowBuildEffect(true);
        TutorialSetItem(-1);
    }
    // A failed hand-over closes the dialog instead.
    if (!HandOverToTrade()) Close();
}

void DialogStop::Close() {
    if (closing == 1) return;
    closing = 1;
    // Cleared so the fade-out's end ends the move.
    handOver = false;
    Hide();
    FadeOutShadow();
    if (GameType() == GlobalData::kGameCustom) EnableCardsButton(false);
}

void DialogStop::Hide() {
    SetTrigger(kTriggerDialogOpen, 0);
    FadeOut();
    shown = false;
    // closing is set here too, so a Hide from any path stops the fade-in tutorial steps and any
    // later Close.
    closing = 1;
    // The warning prompt from a build click closes along with the dialog.
    ScreenManager::Instance()->Hide(ScreenName::kPromptWarning);
}

void DialogStop::EnableButtons(bool trade, bool close) {
    SetEnabled("but_trade", trade);
    SetEnabled("but_close", close);
}

// The price above the button buys as the button does, and only when it does.
void DialogStop::EnableBuy(bool on) {
    SetEnabled("but_buy_place", on);
    SetEnabled("but_buy_place1", on);
}

void DialogStop::ShowBuildEffect(bool on) {
    EnableBuy(on);
    SetVisible("eff_build", on);
}
