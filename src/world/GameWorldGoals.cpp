// Goals and the level result: the queue of missions with its three shown
// slots, the mission hooks of deliveries, upgrades and cars, the focus on a
// player's piece, and the end of a level with its stars in the profile.
#include <algorithm>
#include <cmath>

#include "app/Local.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "app/Xml.h"
#include "board/Counter.h"
#include "board/GameObject.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/Mission.h"
#include "board/ProfileFile.h"
#include "board/Stop.h"
#include "board/Share.h"
#include "media/MySound.h"
#include "media/ParticleEmitterRef.h"
#include "screens/DialogMissionComplete.h"
#include "world/GameWorld.h"
#include "world/MyApp.h"
#include "screens/UserInterface.h"

namespace {

// Flags of the global list the goals read and write.
constexpr int kTriggerWonByBankruptcy = 27;
// Flags of the global list that add the stars "3" and "4" in StarsText.
constexpr int kTriggerStars3 = 28;
constexpr int kTriggerStars4 = 29;
// Counts the human's deliveries; above kManyDeliveries it earns the star "6".
constexpr int kTriggerDeliveries = 30;
// Set when the end newspaper is held back behind open dialogs.
constexpr int kTriggerEndPending = 19;
// A winner this rich earns the star "5"; this many deliveries the star "6".
constexpr int kMillion = 1000000;
constexpr int kManyDeliveries = 100;
// A recorded rival count is kept only from 0 to this many; any other count is taken again from the
// players.
constexpr int kMaxRivals = 4;

int Trigger(int index) { return GlobalData::Instance()->Trigger(index); }

void SetTrigger(int index, int value) { GlobalData::Instance()->SetTrigger(index, value); }

bool IsCampaign() { return GlobalData::Instance()->gameType == GlobalData::kGameCampaign; }

// The human's own progress counts for the goals, in the campaign only.
bool CountsForGoals(const Counter* counter) { return counter && IsCampaign() && counter->id == 0; }

Mission* FirstOpen(int type) { return MissionManager::Instance()->FirstOpen(type); }

// Removes the first attribute again and again until none is left; without an element it does
// nothing.
void RemoveAllAttributes(engXmlElement element) {
    TiXmlElement* e = element.GetElement();
    if (!e) return;
    while (const TiXmlAttribute* a = e->FirstAttribute()) e->RemoveAttribute(a->Name());
}

}  // namespace

// Slots mirror the head of the queue: with three slots and two queued goals, slots 0 and 1 take
// them, and slot 2 is cleared when clearTail is set, or else keeps what it held.
void GameWorld::FillGoalSlots(bool clearTail) {
    // Resizing pads with null and keeps the slot count at goalSlotCount.
    goalSlots.resize(static_cast<size_t>(goalSlotCount), nullptr);
    const size_t n = std::min(goalQueue.size(), goalSlots.size());
    for (size_t i = 0; i < n; ++i) goalSlots[i] = goalQueue[i];
    if (clearTail)
        for (size_t i = n; i < goalSlots.size(); ++i) goalSlots[i] = nullptr;
}

// A slot of -1 only refreshes the panel; a real slot is flashed and the goal list opened.
void GameWorld::ShowGoalPanel(int flashSlot) {
    if (!g_userInterface) return;
    g_userInterface->FillGoals(goalSlots, flashSlot);
    if (flashSlot >= 0) g_userInterface->ShowGoalList();
}

void GameWorld::ShowHumanShare() {
    if (!g_userInterface || players.empty() || !players[0]) return;
    g_userInterface->SetCurrentPercent(OwnershipShare(players[0]));
}

void GameWorld::ShowCompletedMission(Mission* mission) {
    if (dialogMissionComplete) dialogMissionComplete->SetMission(mission);
}

void GameWorld::AddGoal(Mission* mission) {
    // Null missions and ones already queued are ignored, so a FirstOpen that finds nothing, or
    // finds a queued goal, adds nothing.
    if (!mission || std::find(goalQueue.begin(), goalQueue.end(), mission) != goalQueue.end()) return;
    goalQueue.push_back(mission);
    FillGoalSlots(true);
    const int queued = static_cast<int>(goalQueue.size());
    // Only a goal that lands in a shown slot is flashed: with three slots the third queued goal
    // flashes slot 2, while the fourth only waits in the queue.
    ShowGoalPanel(queued <= goalSlotCount ? queued - 1 : -1);
}

void GameWorld::RefreshGoals() {
    FillGoalSlots(true);
    ShowGoalPanel(-1);
}

// Searches the shown slots only; FindPendingGoal searches the whole queue, so for a shown goal
// both give the same index.
int GameWorld::FindActiveGoal(int type) {
    for (size_t i = 0; i < goalSlots.size(); ++i)
        if (goalSlots[i] && goalSlots[i]->type == type) return static_cast<int>(i);
    return -1;
}

int GameWorld::FindPendingGoal(int type) {
    for (size_t i = 0; i < goalQueue.size(); ++i)
        if (goalQueue[i] && goalQueue[i]->type == type) return static_cast<int>(i);
    return -1;
}

// Slots and queue are shifted together, because slot i holds queue entry i.
void GameWorld::CompleteGoal(int slot) {
    if (slot < 0 || slot >= goalSlotCount || slot >= static_cast<int>(goalSlots.size())) return;
    Mission* mission = goalSlots[static_cast<size_t>(slot)];
    if (!mission) return;
    mission->completed = true;
    ShowCompletedMission(mission);
    // Removing the slot moves the later goals up, and the null pushed back keeps the slot count;
    // the refill then brings the next queued goal into the last slot, so slots A, B, C over queue
    // A, B, C, D become B, C, D after A is completed.
    goalSlots.erase(goalSlots.begin() + slot);
    goalSlots.push_back(nullptr);
    if (slot < static_cast<int>(goalQueue.size())) goalQueue.erase(goalQueue.begin() + slot);
    FillGoalSlots(false);
    // The last slot is flashed to show the goal that moved in.
    ShowGoalPanel(goalSlotCount - 1);
}

// Drops a queued goal quietly: no completion dialog and no completed mark.
void GameWorld::RemoveQueuedGoal(int index) {
    if (index < 0 || index >= static_cast<int>(goalQueue.size())) return;
    goalQueue.erase(goalQueue.begin() + index);
}

void GameWorld::OnGoodsTransported(Counter* counter, int /*goodsId*/, int /*amount*/) {
    // Only the human's deliveries in a campaign count.
    if (!CountsForGoals(counter)) return;
    // Every counted delivery adds toward the star "6", whether a goal is open or not.
    SetTrigger(kTriggerDeliveries, Trigger(kTriggerDeliveries) + 1);
    // On the first delivery the flag is cleared and the first delivery goal opens with this
    // delivery already counted, together with the first vehicle goal.
    if (counter->nstpp) {
        counter->nstpp = false;
        if (Mission* first = FirstOpen(MISSION_TRANS_GOODS)) {
            first->counter = 1;
            AddGoal(first);
        }
        AddGoal(FirstOpen(MISSION_BUY_VEHICLE));
        return;
    }
    const int shown = FindActiveGoal(MISSION_TRANS_GOODS);
    if (shown >= 0) {
        Mission* mission = goalSlots[static_cast<size_t>(shown)];
        ++mission->counter;
        // The goal completes only when the count equals its value; until then the panel just shows
        // the new count.
        if (mission->counter != static_cast<int>(mission->value)) {
            ShowGoalPanel(-1);
            return;
        }
        // The deliveries so far count for the next goal of the kind.
        const int delivered = mission->counter;
        CompleteGoal(shown);
        if (Mission* next = FirstOpen(MISSION_TRANS_GOODS)) {
            // The count carries over: finishing a goal of 5 with 5 deliveries gives the next goal
            // a counter of 5, so a goal of 10 needs five more.
            next->counter = delivered;
            AddGoal(next);
        }
        return;
    }
    // A delivery goal still waiting beyond the shown slots is counted too, and dropped once its
    // value is reached.
    const int queued = FindPendingGoal(MISSION_TRANS_GOODS);
    if (queued < 0) return;
    Mission* mission = goalQueue[static_cast<size_t>(queued)];
    ++mission->counter;
    if (mission->counter == static_cast<int>(mission->value)) RemoveQueuedGoal(queued);
}

void GameWorld::OnStopUpgraded(Counter* counter, Stop* stop) {
    if (!counter) return;
    // The stop's level, or 0 without a stop, is compared with the value of the upgrade goal.
    const int level = stop ? stop->GetLevel() : 0;
    if (CountsForGoals(counter)) {
        // The first upgrade only opens the first upgrade goal.
        if (counter->nsu) {
            counter->nsu = false;
            AddGoal(FirstOpen(MISSION_UPGRADE));
        } else {
            const int shown = FindActiveGoal(MISSION_UPGRADE);
            const int queued = FindPendingGoal(MISSION_UPGRADE);
            // A shown upgrade goal completes once the new level reaches its value, and the next
            // one opens; when none is shown, a queued one reached this way is dropped.
            if (shown >= 0 && goalSlots[static_cast<size_t>(shown)]->value <= level) {
                CompleteGoal(shown);
                AddGoal(FirstOpen(MISSION_UPGRADE));
            } else if (shown < 0 && queued >= 0 && goalQueue[static_cast<size_t>(queued)]->value <= level) {
                RemoveQueuedGoal(queued);
            }
        }
    }
    // In a campaign the human's share is refreshed after any player's upgrade, and any player that
    // now reaches the goal ends the level.
    if (IsCampaign()) ShowHumanShare();
    if (ReachesGoal(counter)) OnLevelFinished(counter);
}

void GameWorld::OnVehicleBought(Counter* counter) {
    if (CountsForGoals(counter)) {
        // Vehicle goals compare their value with the cargo capacity of the player's vehicle.
        const int capacity = counter->GetVehicleCopy().cargoCapacity;
        const int shown = FindActiveGoal(MISSION_BUY_VEHICLE);
        const int queued = FindPendingGoal(MISSION_BUY_VEHICLE);
        if (shown >= 0) {
            if (goalSlots[static_cast<size_t>(shown)]->value <= capacity) {
                CompleteGoal(shown);
                AddGoal(FirstOpen(MISSION_BUY_VEHICLE));
            }
        } else if (queued >= 0 && goalQueue[static_cast<size_t>(queued)]->value <= capacity) {
            RemoveQueuedGoal(queued);
        }
    }
    if (soundBuySell) soundBuySell->Play();
    if (soundNewVehicle) soundNewVehicle->FadeTo(0.7f);
}

void GameWorld::FocusOnCounter(Counter* counter) {
    // Passing null clears highlightedCounter but leaves the effect as it is.
    highlightedCounter = counter;
    if (!counter || !counterHighlight) return;
    counterHighlight->SetEmitScale(g_cameraScale);
    // The effect sits 20 units above the piece; it is moved there if already playing, otherwise
    // started there, and its timer restarts.
    const engPointF at = ToScreen({counter->pos.x, counter->pos.y - 20.0f});
    if (counterHighlight->IsPlaying())
        counterHighlight->ShiftTo(at);
    else
        counterHighlight->PlayAt(at);
    counterHighlightTime = 0.0f;
}

void GameWorld::OnLevelFinished(Counter* finisher) {
    // Without a finisher the current player is taken as the winner.
    winner = finisher ? finisher : CurrentPlayer();
    if (!winner) return;
    GlobalData* data = GlobalData::Instance();
    const int share = SharePercent(OwnershipShare(winner));
    const bool campaign = data->gameType == GlobalData::kGameCampaign;
    // Only campaign and custom games go on to the end newspaper.
    if (!campaign && data->gameType != GlobalData::kGameCustom) return;
    // In a custom game any winner counts as a win; in a campaign only player 0 does.
    const bool won = !campaign || winner->id == 0;
    if (campaign && won) RecordWonLevel(share);

    std::wstring text = engLocal::Instance()->Localize("WinMessage1");
    // The placeholders take the name, the share and the level name, in this order.
    FormatWith(text, winner->GetName());
    FormatWith(text, share);
    FormatWith(text, level ? level->GetLocalizedName() : std::wstring());
    AnnounceLevelEnd(text, won ? "player_win_game" : "game_over", won);
}

std::string GameWorld::StarsText() const {
    // Always starts with "1" and appends the other stars in a fixed order: a winner with 1 200
    // 000, the star-3 flag set and 150 deliveries gives "1536".
    std::string stars = "1";
    if (winner && winner->money >= kMillion) stars += "5";
    if (Trigger(kTriggerWonByBankruptcy)) stars += "2";
    if (Trigger(kTriggerStars3)) stars += "3";
    if (Trigger(kTriggerStars4)) stars += "4";
    if (Trigger(kTriggerDeliveries) > kManyDeliveries) stars += "6";
    return stars;
}

void GameWorld::RecordWonLevel(int share) {
    GlobalData* data = GlobalData::Instance();
    // An out-of-range rival count is taken from the players before it goes into the record.
    if (numComp < 0 || numComp > kMaxRivals) numComp = static_cast<int>(players.size()) - 1;
    const std::string stars = StarsText();
    const float required = level ? level->winPercent : 0.0f;
    Profile* profile = data->GetCurrentProfile();
    ProfileLevel* record = profile ? profile->GetLevel(data->curLevel) : nullptr;
    if (record) {
        // State 2 marks a won level; SaveGameWorld leaves the figures of such a level alone.
        record->state = 2;
        record->numComp = numComp;
        record->playTime = static_cast<int>(g_timeDuration);
        record->stars = stars;
    }

    // The saved game of the won level goes; the next save reads the file again.
    document.Clear();
    if (!profile) return;
    // From here on the count always comes from the players, whatever was recorded above.
    numComp = static_cast<int>(players.size()) - 1;
    if (record) {
        record->property = static_cast<float>(share);
        record->required = required;
        record->numComp = numComp;
        record->competitorNames.clear();
        // Names of seats 1 to numComp; the human in seat 0 is left out.
        for (int i = 0; i < numComp && i + 1 < static_cast<int>(players.size()); ++i)
            record->competitorNames.push_back(players[static_cast<size_t>(i) + 1]->GetName());
    }
    // A file gone or unreadable is written back from memory first (the won
    // level is already there); only a player missing from both loses it, and
    // is told.
    const bool found = ProfileFile::Instance()->EditProfile(profile->name, [&](engXmlElement& element) {
        const std::string levelName = profiles::LevelElementName(curLevel);
        engXmlElement levelElement = element.FirstChildNamed(levelName.c_str());
        if (!levelElement.IsValid()) levelElement = element.AddChild(levelName.c_str());
        // The element is rewritten from nothing, so no attribute of an earlier save outlives the
        // win.
        RemoveAllAttributes(levelElement);
        levelElement.SetInt("state", 2);
        levelElement.SetInt("numComp", numComp);
        levelElement.SetFloat("playTime", g_timeDuration);
        levelElement.SetInt("property", share);
        levelElement.SetFloat("required", required);
        levelElement.SetString("stars", stars);
        // Rival names go into the attributes name0, name1 and so on.
        for (int i = 0; i < numComp && i + 1 < static_cast<int>(players.size()); ++i)
            levelElement.SetWString(("name" + std::to_string(i)).c_str(), players[static_cast<size_t>(i) + 1]->GetName());
        // The campaign slot is emptied, so a later load of this level finds no players and starts
        // a new game.
        engXmlElement slot = levelElement.FirstChildNamed("compaign");
        if (!slot.IsValid()) slot = levelElement.AddChild("compaign");
        if (TiXmlElement* e = slot.GetElement()) e->Clear();
        RemoveAllAttributes(slot);
        return true;
    });
    // When EditProfile reports failure, the error is logged and GlobalData reports the failed
    // write.
    if (!found) {
        engLog::Instance()->Write(engLogRecord(LOG_ERROR, "GameWorld: the won level could not be written to the profile"));
        GlobalData::Instance()->ReportWriteFailure();
    }
}

void GameWorld::AnnounceLevelEnd(const std::wstring& text, const std::string& command, bool won) {
    GlobalData* data = GlobalData::Instance();
    // With dialogs open, the caption and command wait in GlobalData, where SaveGameWorld writes
    // them into the save.
    if (SomeDialogsAreShowing()) {
        // The newspaper follows when the dialogs close.
        data->pendingEndCaption = text;
        data->pendingEndCommand = command;
        SetTrigger(kTriggerEndPending, 1);
        return;
    }
    ShowNews(won ? NEWS_WIN : NEWS_LOSE, text, command);
}
