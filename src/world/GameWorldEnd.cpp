// The end of a day with its newspapers, the crisis, the storm's damage and
// the end of the game.
#include <cmath>

#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/ProfileFile.h"
#include "board/Stop.h"
#include "board/Share.h"
#include "screens/MessageDialog.h"
#include "screens/UserInterface.h"
#include "world/BlackoutScreen.h"
#include "world/GameWorld.h"
#include "world/LevelChoice.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"
#include "world/TurnSupport.h"

using namespace turn;

namespace {

// Campaign levels after which the campaign is won.
constexpr int kCampaignLevels = 3;
// Length in seconds of the fade when leaving the level.
constexpr float kLeaveFadeSeconds = 0.4f;

}  // namespace

// ---------------------------------------------------------------- the day

void GameWorld::EndOfDay() {
    // A crisis starts at day's end when none is running, all players' money summed in a long long
    // reaches the level's crisis sum, and either no crisis has ended yet or numStepToNewCrisis
    // turns have passed since the last one.
    ++days;

    long long total = 0;
    for (Counter* c : players) total += c->money;
    const bool mayBegin = !Get(kCrisisEndedOnce) || Get(kTurnsSinceCrisis) >= g_gameplay.Crisis.numStepToNewCrisis;
    if (!IsCrisis() && total >= levelSumOfTheCrisis && mayBegin) {
        SetStateFlag(1, kStateCrisis);
        Set(kCrisisEndedOnce, 0);
        Set(kTurnsSinceCrisis, 0);
        Set(kCrisisTurns, 0);
        ShowCrisisIcons(true);
        // The news is only queued; the NextNewspaper call below checks this flag first, so it
        // appears on the same day.
        Set(kCrisisNewsDue, 1);
    }

    TutorialDayEnded();

    // Shows at most one newspaper per call.
    NextNewspaper(true);
    // A goal's glow lasts until the day is over.
    if (g_userInterface) g_userInterface->ResetGoalEffects();
}

void GameWorld::ShowCrisisIcons(bool crisis) {
    for (int i = 0, n = GetStopCount(); i < n; ++i)
        if (BankStop* bank = dynamic_cast<BankStop*>(GetStop(i))) bank->SetCrisisIcon(crisis);
}

// Shows the first due newspaper in a fixed order: crisis start, crisis end, storm, then the
// pending end of game. It returns true when it showed one, so a caller can call again to show the
// rest.
bool GameWorld::NextNewspaper(bool endOfDay) {
    if (Get(kCrisisNewsDue)) {
        Set(kCrisisNewsDue, 0);
        ShowNews(NEWS_FINANCE, Text("Newspaper1"), "asynchronous_newspaper");
        return true;
    }
    // Ending sets kCrisisEndedOnce and zeroes kTurnsSinceCrisis, so the next crisis in EndOfDay
    // waits numStepToNewCrisis turns.
    if (Get(kCrisisMayEnd) && Get(kCrisisTurns) >= g_gameplay.Crisis.numStepToEndCrisis) {
        Set(kCrisisMayEnd, 0);
        SetStateFlag(0, kStateCrisis);
        Set(kCrisisSales, 0);
        Set(kCrisisEndedOnce, 1);
        Set(kTurnsSinceCrisis, 0);
        Set(kCrisisTurns, 0);
        ShowCrisisIcons(false);
        ShowNews(NEWS_FINANCE, Text("Newspaper3"), "asynchronous_newspaper");
        return true;
    }
    if (Get(kStormNewsDue)) {
        Set(kStormNewsDue, 0);
        // The stop may have been sold or pulled down since the storm passed.
        Stop* broken = GetStop(GlobalData::Instance()->stopBrokenWithShtorm);
        std::wstring text;
        if (broken && broken->GetOwner() && broken->GetLevel() > 0) {
            // The storm takes one upgrade level from the stop only if it still has an owner and a
            // level above 0; otherwise the plain storm newspaper is shown.
            broken->SetLevel(broken->GetLevel() - 1);
            // The city is worth less: every share changes.
            if (GlobalData::Instance()->gameType == GlobalData::kGameCampaign) ShowHumanShare();
            text = Text("Newspaper9");
            FormatWith(text, broken->GetName());
        } else {
            text = Text("Newspaper2");
        }
        ShowNews(endOfDay ? NEWS_BASE : NEWS_FINANCE, text, "asynchronous_newspaper");
        return true;
    }
    if (Get(kEndPending)) {
        Set(kEndPending, 0);
        ShowPendingEnd();
        return true;
    }
    return false;
}

// Picks at random one buyable stop with at least one level for the storm to damage, storing -1
// when there is none; the newspaper for it comes later through NextNewspaper.
void GameWorld::StormEnded() {
    std::vector<Stop*> candidates;
    for (int i = 0, n = GetStopCount(); i < n; ++i) {
        Stop* stop = GetStop(i);
        if (stop && stop->IsBuyable() && stop->GetLevel() > 0) candidates.push_back(stop);
    }
    GlobalData::Instance()->stopBrokenWithShtorm =
        candidates.empty() ? -1 : candidates[RandomBelow(static_cast<int>(candidates.size()))]->stationIndex;
    Set(kStormNewsDue, 1);
}

// ---------------------------------------------------------------- stop values

double GameWorld::TotalStopsValue() const {
    double total = 0.0;
    // GetStopCount and GetStop are not const, so they are called through a cast pointer.
    auto* self = const_cast<GameWorld*>(this);
    for (int i = 0, n = self->GetStopCount(); i < n; ++i) {
        const Stop* stop = self->GetStop(i);
        // The stop's own price, as its owner's value counts it: a city owned
        // whole is owned to the last unit.
        if (stop && stop->IsBuyable()) total += stop->GetPrice();
    }
    return total;
}

float GameWorld::OwnershipShare(const Counter* counter) const {
    return counter ? StopsShare(counter->GetOwnershipsValue(), TotalStopsValue()) : 0.0f;
}

bool GameWorld::ReachesGoal(const Counter* counter) const {
    return counter && level && ShareReachesGoal(OwnershipShare(counter), level->winPercent);
}

// Returns -1 when no buyable stop has a price. A player's share counts only when it is at least
// their own maxProcentOwnerships; for example a share of 0.3 against 0.4 is skipped.
float GameWorld::BestOwnerShare() const {
    const double total = TotalStopsValue();
    float best = -1.0f;
    if (total <= 0.0) return best;
    for (const Counter* c : players) {
        const float share = StopsShare(c->GetOwnershipsValue(), total);
        if (share > best && c->maxProcentOwnerships <= share) best = share;
    }
    return best;
}

// For example 3 stops ever owned out of 12 buyable give 0.25.
float GameWorld::SoldStopsShare() {
    int buyable = 0;
    int owned = 0;
    for (int i = 0, n = GetStopCount(); i < n; ++i) {
        const Stop* stop = GetStop(i);
        if (!stop || !stop->IsBuyable()) continue;
        ++buyable;
        if (stop->everOwned) ++owned;
    }
    // A city without stops to buy has sold none.
    return buyable ? static_cast<float>(owned) / static_cast<float>(buyable) : 0.0f;
}

// ---------------------------------------------------------------- leaving the level

void GameWorld::ForgetSavedGame() {
    // Clears the saved game for the current game type and curLevel, so callers must run this
    // before changing curLevel.
    document.Clear();
    GlobalData* data = GlobalData::Instance();
    if (Profile* profile = data->GetCurrentProfile())
        ProfileFile::Instance()->ClearSavedGame(data->gameType, curLevel, profile->name);
}

void GameWorld::FadeTo(const char* screenName) {
    LayoutWrapper* screen = ScreenManager::Instance()->Find(screenName);
    BlackoutInterface* target = dynamic_cast<BlackoutInterface*>(screen);
    // With no screen able to take the fade, the game stays on this screen and only a log line is
    // written.
    if (!target) {
        Log(std::string("GameWorld: no screen to leave to: ") + screenName);
        return;
    }
    BlackoutScreen* fade = BlackoutScreen::Instance();
    fade->from = this;
    fade->to = target;
    fade->duration = kLeaveFadeSeconds;
    fade->Start();
}

void GameWorld::LeaveWon() {
    ForgetSavedGame();
    if (GlobalData::Instance()->gameType == GlobalData::kGameCampaign) {
        // For example, winning level 2 makes curLevel 3, which reaches kCampaignLevels and leads
        // to the won-game screen.
        ++curLevel;
        if (curLevel >= kCampaignLevels) {
            FadeTo(ScreenName::kWonGame);
            return;
        }
        // The level choice marks the next city, shows the won city's stars one
        // by one and, after the first city, explains what comes next.
        if (auto* choice = dynamic_cast<LevelChoice*>(ScreenManager::Instance()->Find(ScreenName::kChooseLevel))) {
            choice->HighlightSlot(curLevel);
            choice->animLevel = curLevel - 1;
            if (curLevel - 1 == 0) choice->showEndLevelMessage = true;
        }
        FadeTo(ScreenName::kChooseLevel);
    } else {
        FadeTo(ScreenName::kChooseLevel);
    }
}

void GameWorld::LeaveLost() {
    // Any earlier dialog is deleted before the losing message replaces it.
    delete messageDialog;
    messageDialog = new MessageDialog("message_losing", ScreenName::kGameOver);
    messageDialog->LayoutWrapper::Show();
    messageDialog->Show(this);
    ForgetSavedGame();
}
