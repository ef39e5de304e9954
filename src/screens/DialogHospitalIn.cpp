/*
 * Runs the hospital stay's dialog. Show fills in the remaining days, the stop's picture and info,
 * and one of three offers, then takes input over a restarted shadow and plays the opening sound. A
 * treatment click cures by spending a medical card or by paying for every remaining day, frees the
 * player and closes. Both close paths go through Close, and the hide end restores input and ends
 * the move. The sounds are looked up in Init and may be null.
 */
#include "screens/DialogHospitalIn.h"

#include "app/StringUtil.h"
#include "board/CardList.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Stop.h"
#include "board/WorldLink.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

using namespace dialogframe;

namespace {

// A medical card is looked up by value 0.
bool HasMedicalCard(const Counter* player) { return player->FindCardByValue(CARD_MEDICAL, 0.0f) != nullptr; }

void Play(MySound* sound) {
    if (sound) sound->Play();
}

}  // namespace

DialogHospitalIn::DialogHospitalIn() : FrameDialog(ScreenName::kDialogHospitalIn, "dialog_hospital_in", true) {}

// The base Init runs first so the layout exists; sounds that are not found stay null, and Play
// skips them.
void DialogHospitalIn::Init() {
    FrameDialog::Init();
    MySoundManager* sounds = MySoundManager::Instance();
    openSound = sounds->Find("HospOpen");
    pressSound = sounds->Find("ButPress");
    paySound = sounds->Find("BuySell");
}

// Today is counted too: with daysInHosp 3, day 1 gives 3 days left and day 3 gives 1.
int DialogHospitalIn::DaysLeft(const Counter* player) {
    return g_gameplay.HospitalStop.daysInHosp - player->dayInHospital + 1;
}

// For example, 3 days left at a treatment price of 50 gives 150.
int DialogHospitalIn::TreatmentPrice(const Counter* player) {
    return DaysLeft(player) * g_gameplay.HospitalStop.treatmentPice;
}

void DialogHospitalIn::Show(Stop* stop) {
    HideGoalList();
    SetTrigger(kTriggerDialogOpen, 1);
    HideHintPopups();
    if (stop && stop->kind == STOP_HOSPITAL) {
        Fill(stop);
        TakeInputOverBoard(Veil::kRestart);
    } else {
        // Not a hospital: nothing to offer. The dialog-open trigger goes back
        // and the move ends, so the turn is not left waiting.
        SetTrigger(kTriggerDialogOpen, 0);
        QueueNextTurn("DialogHospitalIn::Show: not a hospital: next_player, prepare_action");
        return;
    }
    Opened();
    Play(openSound);
}

void DialogHospitalIn::Fill(Stop* stop) {
    Counter* player = CurrentPlayer();
    if (!stop || !player) return;
    SetValue("stop_name", engVariant(stop->GetName()));
    SetValue("day_left", engVariant(DaysLeft(player)));
    FillPicture(stop);
    // Which of the three offers shows: the card, only a dash on the last day, or the price.
    const bool card = HasMedicalCard(player);
    // On the last day without a card only a dash shows and no price, so the button stays off.
    const bool lastDay = !card && player->dayInHospital == g_gameplay.HospitalStop.daysInHosp;
    const bool pay = !card && !lastDay;
    const int price = TreatmentPrice(player);
    SetVisible("treatment", pay);
    SetVisible("txt_1", pay);
    SetVisible("txt_2", pay);
    SetVisible("txt_procherk", lastDay);
    SetVisible("txt_insuarance", card);
    if (pay) SetValue("treatment", engVariant(FormatMoney(price)));
    // With a card the button is on; when paying, it needs money strictly above the price.
    SetEnabled("but_treatment", card || (pay && player->money > price));
    FillInfo(stop);
}

void DialogHospitalIn::OnEvent(LayoutRequest* event) {
    if (shown && LayoutRequest::IsClick(*event)) {
        if (LayoutRequest::IsNamed(*event, "but_treatment"))
            OnTreatmentClick();
        else if (LayoutRequest::IsNamed(*event, "but_close"))
            Close();
        return;
    }
    if (!IsHideEnd(*event)) return;
    EndMove("DialogHospitalIn::ButtonCloseClick: next_player, prepare_action");
    ClearHover();
}

void DialogHospitalIn::OnTreatmentClick() {
    Counter* player = CurrentPlayer();
    if (!player) return;
    bool cured = false;
    // The card is checked before money, so a player holding a card never pays.
    if (HasMedicalCard(player)) {
        player->RemoveCard(CARD_MEDICAL, 0);
        player->flTreatmentWasPaid = true;
        Play(pressSound);
        cured = true;
    } else if (player->money >= TreatmentPrice(player)) {
        player->ChangeMoney(-TreatmentPrice(player), true);
        player->flTreatmentWasPaid = true;
        Play(paySound);
        cured = true;
    } else {
        Play(pressSound);
        Warn("DialogTrade4");
    }
    // A cure hides the status icon, frees the counter and, in a campaign, turns the cards button
    // back on.
    if (cured) {
        GetWorldLink()->HideStatusIcon(player);
        player->treatmentIconShown = false;
        player->state = Counter::STATE_FREE;
        if (GameType() == GlobalData::kGameCampaign) EnableCardsButton(true);
    }
    // After a cure the button stays off while the dialog fades.
    SetEnabled("but_treatment", !cured);
    Close();
}

// closing keeps a second click on either button from hiding the dialog twice.
void DialogHospitalIn::Close() {
    if (closing == 1) return;
    closing = 1;
    Hide();
}

void DialogHospitalIn::Hide() {
    SetTrigger(kTriggerDialogOpen, 0);
    FadeOut();
    shown = false;
    FadeOutShadow();
    // The opening sound is cut off if it is still playing.
    if (openSound) openSound->Stop();
}
