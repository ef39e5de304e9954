/*
 * Shows completed missions one at a time and hands out their awards. SetMission queues each
 * mission. When nothing is on screen, it saves the screen state, shows the dialog under the UI
 * with exclusive input, fills it and draws any turn cards, so the slots and the grant use the same
 * list. A click on "ok" grants the award and starts the fade-out. The end of the "base" animation
 * then restores the screens, drops the shown mission and calls SetMission for the next one, with
 * reentry set so that mission is not queued twice.
 */
#include "screens/DialogMissionComplete.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/Log.h"
#include "app/StringUtil.h"
#include "board/CardList.h"
#include "board/Counter.h"
#include "board/GlobalData.h"
#include "board/Mission.h"
#include "layout/Layout.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "screens/DialogFrame.h"
#include "screens/DialogLinks.h"
#include "screens/ScreenTools.h"
#include "world/GameWorld.h"
#include "world/ScreenNames.h"

namespace {

// The dialog has room for this many different cards side by side.
constexpr int kCardSlots = 4;
// Horizontal distance between the centres of neighbouring card slots.
constexpr float kCardSlotPitch = 112.0f;

std::string Slot(const char* base, int i) { return base + std::to_string(i); }

// Turn cards an award of -1, -2 or -3 gives; 0 for a money award.
int CardsOf(int award) {
    switch (award) {
        case -1: return 1;
        case -2: return 2;
        // An award of -3 gives four cards, not three.
        case -3: return 4;
        default: return 0;
    }
}

}  // namespace

DialogMissionComplete::DialogMissionComplete() { name = ScreenName::kMissionComplete; }

void DialogMissionComplete::Init() {
    if (!layout) layout = new engLayout();
    layout->Load("dialog_goal_complet");
    layout->Acquire();
    ScreenManager::Instance()->Register(name, this);
    sound = MySoundManager::Instance()->Find("award");
}

void DialogMissionComplete::SetMission(Mission* m) {
    if (!m) return;
    // A call from the queue's own advance (reentry) shows the mission already at the front; any
    // other call adds the mission at the back.
    if (!reentry) {
        queue.push_back(m);
        dialogframe::HideGoalList();
    }
    // While a mission is on screen, the new one only waits in the queue.
    if (shown) return;
    reentry = false;
    dialogframe::SetTrigger(kTriggerDialogOpen, 1);
    GlobalData::Instance()->HideHints();
    ScreenManager* screens = ScreenManager::Instance();
    screens->SaveState(savedState);
    screens->ShowBelow(ScreenName::kUI, name, 1, 1, 1, 1, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_KEY, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_UPDATE, 1);
    screens->SetScreenFlag(ScreenName::kUI, SCREEN_FLAG_UPDATE, 1);
    screens->SetScreenFlag(ScreenName::kUI, SCREEN_FLAG_MOUSE, 1);
    mission = m;
    if (!layout) return;
    layout->ThrowRequest(REQUEST_VALUE, "ico", engVariant(screens::PicturePath(m->image)));
    layout->ThrowRequest(REQUEST_VALUE, "name", engVariant(m->GetText()));
    // Example: an award of -2 gives 2 cards, so the card group shows and the money group hides; an
    // award of 500 gives 0 and shows the money text.
    const int cards = CardsOf(m->award);
    layout->ShowObject("card", cards > 0);
    layout->ShowObject("money", cards == 0);
    DrawAwardCards(cards);
    if (cards > 0)
        ShowAwardCards();
    else
        layout->ThrowRequest(REQUEST_VALUE, "award", engVariant(FormatMoney(m->award)));
    layout->Update(2.0f);
    layout->ThrowRequest(REQUEST_VALUE, "stars_down", engVariant(1));
    layout->ThrowRequest(REQUEST_VALUE, "dialog_glow", engVariant(1));
    layout->ShowObject("stars_down", true);
    layout->ShowObject("dialog_glow", true);
    dialogframe::FadeLayout(layout, 0.0f, 1.0f, "SineIn");
    closing = false;
    shown = true;
}

void DialogMissionComplete::DrawAwardCards(int count) {
    awardCards.clear();
    for (int i = 0; i < count; ++i) {
        CardDef* card = CardList::Instance()->RandomTurnsCard();
        if (!card) {
            // Card data without a turn card: the award cannot be given.
            engLog::Instance()->Write(
                engLogRecord(LOG_WARNING, "DialogMissionComplete::DrawAwardCards() no turn card to award"));
            // One missing card empties the whole list, so ShowAwardCards hides every slot and
            // GrantAward adds no card.
            awardCards.clear();
            return;
        }
        awardCards.push_back(card->value);
    }
}

// One slot per kind of card drawn, with its picture, name and how many.
void DialogMissionComplete::ShowAwardCards() {
    // Pairs of card value and count; sorting orders the kinds by value.
    std::vector<std::pair<float, int>> kinds;
    for (float value : awardCards) {
        auto same = std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == value; });
        if (same != kinds.end())
            ++same->second;
        else
            kinds.emplace_back(value, 1);
    }
    std::sort(kinds.begin(), kinds.end());
    const int shown = std::min(static_cast<int>(kinds.size()), kCardSlots);
    for (int i = 0; i < kCardSlots; ++i) {
        const std::string slot = Slot("award_card", i);
        const CardDef* card = i < shown ? CardList::Instance()->Find(CARD_TURNS, kinds[static_cast<size_t>(i)].first) : nullptr;
        layout->ShowObject(slot.c_str(), card != nullptr);
        if (!card) continue;
        // Centres the used slots around x 0: with three kinds the slots sit at -112, 0 and 112,
        // and with one kind at 0.
        const float x = (static_cast<float>(i) - static_cast<float>(shown - 1) / 2.0f) * kCardSlotPitch;
        layout->ThrowRequest(REQUEST_CENTER, slot, engVariant(engPointF{x, 0.0f}));
        layout->ThrowRequest(REQUEST_VALUE, Slot("award_pic", i), engVariant(screens::PicturePath(card->image)));
        layout->ThrowRequest(REQUEST_VALUE, Slot("award_name", i), engVariant(card->name));
        layout->ThrowRequest(REQUEST_VALUE, Slot("award_num", i), engVariant(kinds[static_cast<size_t>(i)].second));
    }
}

void DialogMissionComplete::GrantAward() {
    // The award goes to the first player in the world's list.
    Counter* player = g_world && !g_world->players.empty() ? g_world->players.front() : nullptr;
    if (!player || !mission) return;
    if (CardsOf(mission->award) == 0) {
        player->ChangeMoney(mission->award, true);
        return;
    }
    for (float value : awardCards)
        if (CardDef* card = CardList::Instance()->Find(CARD_TURNS, value)) player->AddCard(card, true);
    // After the grant the list is empty, so a repeated call adds no cards.
    awardCards.clear();
}

void DialogMissionComplete::Hide() {
    dialogframe::SetTrigger(kTriggerDialogOpen, 0);
    if (!layout) return;
    dialogframe::FadeLayout(layout, 1.0f, 0.0f, "SineIn");
    closing = true;
    layout->ThrowRequest(REQUEST_VALUE, "stars_down", engVariant(0));
    layout->ThrowRequest(REQUEST_VALUE, "dialog_glow", engVariant(0));
}

void DialogMissionComplete::OnEvent(LayoutRequest* event) {
    if (LayoutRequest::IsClick(*event)) {
        // Clicks count only on "ok", and only while shown and not already fading out, so a second
        // click cannot grant the award twice.
        if (closing || !shown || !LayoutRequest::IsNamed(*event, "ok")) return;
        GrantAward();
        dialoglinks::ShowGoalList();
        Hide();
        return;
    }
    if (!LayoutRequest::IsAnimEnd(*event) || !LayoutRequest::IsNamed(*event, "base")) return;
    // The fade-in has ended, so the award sound plays.
    if (!closing) {
        if (shown && sound) sound->Play();
        return;
    }
    if (!shown) return;
    screens::Trace("Dialog Mission complete: hidded.");
    ScreenManager::Instance()->RestoreState(savedState);
    dialoglinks::DialogHidden(name);
    shown = false;
    // The mission just shown leaves the front of the queue, so that front now holds the next
    // mission, if any.
    if (!queue.empty()) queue.pop_front();
    // The effects wind down before the next mission shows, so that one keeps
    // its own glow and fade-in.
    WindDownEffects();
    if (!queue.empty()) {
        // reentry keeps SetMission from queueing the front mission again and from hiding the goal
        // list that the "ok" click has just shown.
        reentry = true;
        SetMission(queue.front());
        reentry = false;
    }
}

void DialogMissionComplete::Dismiss() {
    if (!shown) return;
    screens::Trace("Dialog Mission complete: dismissed.");
    dialogframe::SetTrigger(kTriggerDialogOpen, 0);
    ScreenManager::Instance()->RestoreState(savedState);
    shown = false;
    closing = false;
    mission = nullptr;
    queue.clear();
    awardCards.clear();
    if (!layout) return;
    layout->ClearAnimations();
    WindDownEffects();
}

void DialogMissionComplete::WindDownEffects() {
    // Turns the star and glow effects off, advances the layout several times with them off, then
    // hides both objects and drops any requests still pending.
    layout->ThrowRequest(REQUEST_VALUE, "stars_down", engVariant(false));
    layout->ThrowRequest(REQUEST_VALUE, "dialog_glow", engVariant(false));
    layout->Update(2.0f);
    for (int i = 0; i < 5; ++i) layout->Update(3.0f);
    layout->ShowObject("stars_down", false);
    layout->ShowObject("dialog_glow", false);
    layout->Update(3.0f);
    layout->ClearRequests();
}
