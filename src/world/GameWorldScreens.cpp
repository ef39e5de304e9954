// The world's side of the newspaper, the standings board, the tutorial and
// the in-game menu.
#include "board/ComandManager.h"
#include "screens/DialogStop.h"
#include "screens/Newspaper.h"
#include "screens/NoteStartTurn.h"
#include "screens/StatisticDialog.h"
#include "screens/Tutorial.h"
#include "screens/UserInterface.h"
#include "world/GameWorld.h"
#include "world/TurnSupport.h"

using turn::Get;
using turn::Queue;
using turn::Set;

void GameWorld::ShowNews(NewsPage page, const std::wstring& text, const std::string& capture) {
    if (!newspaper || newsCloseAtOnce) {
        // Nobody reads it: the newspaper is closed at once.
        if (!capture.empty()) Queue(capture, 0.0f);
        return;
    }
    static const Newspaper::Page kPages[] = {Newspaper::PAGE_FINANCE, Newspaper::PAGE_BASE, Newspaper::PAGE_WIN,
                                             Newspaper::PAGE_LOSE, Newspaper::PAGE_STATISTIC};
    newspaper->Post(kPages[page], text, winner ? winner : CurrentPlayer(), capture);
}

void GameWorld::ShowFinanceNews(const std::wstring& text) { ShowNews(NEWS_FINANCE, text, std::string()); }

bool GameWorld::ShowStatistics() {
    if (!statisticDialog) return false;
    // Up already: its save, its hold on the input and the rows the player
    // is reading stay as they are.
    if (ScreenManager::Instance()->IsShown(statisticDialog)) return true;
    statisticDialog->BuildRows();
    statisticDialog->Show();
    return true;
}

void GameWorld::TutorialSetItem(int item) {
    if (Tutorial* tutorial = Tutorial::Existing()) tutorial->SetItem(item);
}

bool GameWorld::IsTutorialActive() {
    Tutorial* tutorial = Tutorial::Existing();
    return tutorial && tutorial->IsActive();
}

int GameWorld::TutorialCurrentItem() {
    Tutorial* tutorial = Tutorial::Existing();
    return tutorial ? tutorial->curItem : -1;
}

void GameWorld::TutorialSetDone(int step) {
    if (Tutorial* tutorial = Tutorial::Existing()) tutorial->SetDone(step);
}

void GameWorld::ResetTutorial() {
    Tutorial* tutorial = Tutorial::Existing();
    if (!tutorial) return;
    tutorial->Reset();
    tutorial->Deactivate();
}

namespace {

// Trigger flags of the tutorial's course through the turns.
constexpr int kTriggerGoalList = 5;
constexpr int kTriggerGoalListShown = 6;
constexpr int kTriggerHeldNote = 8;
constexpr int kTriggerBoardSeen = 9;
constexpr int kTriggerBuildStep = 12;
constexpr int kTriggerMove3 = 16;
constexpr int kTriggerCardsSeen = 20;
constexpr int kTriggerCardsStep = 21;
// The tutorial's done flag of the first stop bought and of the first round.
constexpr int kDoneFirstStop = 0;
constexpr int kDoneFirstRound = 8;

}  // namespace

void GameWorld::TutorialStopBought() {
    Tutorial* tutorial = Tutorial::Existing();
    if (!tutorial || !Get(kTriggerTutorial) || tutorial->Done(kDoneFirstStop)) return;
    tutorial->SetDone(kDoneFirstStop);
    tutorial->SetItem(4);
    // Trading is the next step; closing would skip it.
    if (dialogStop) dialogStop->EnableButtons(true, false);
}

void GameWorld::TutorialBeforeMove() {
    Tutorial* tutorial = Tutorial::Existing();
    if (!tutorial || !Get(kTriggerTutorial) || !Get(kTriggerBuildStep)) return;
    Set(kTriggerBuildStep, 0);
    tutorial->ShowItem(13);
}

void GameWorld::TutorialRoundEnded() {
    Tutorial* tutorial = Tutorial::Existing();
    if (tutorial && Get(kTriggerTutorial)) tutorial->SetDone(kDoneFirstRound);
}

void GameWorld::TutorialDayEnded() {
    if (!Get(kTriggerTutorial)) return;
    Tutorial* tutorial = Tutorial::Existing();
    if (Get(kTriggerGoalList)) {
        Set(kTriggerGoalList, 0);
        if (g_userInterface) g_userInterface->ShowGoalList();
        Set(kTriggerGoalListShown, 1);
        Set(kTriggerMove3, 1);
    } else if (Get(kTriggerHeldNote)) {
        if (!Get(kTriggerBoardSeen) && tutorial && tutorial->IsActive()) {
            // Only the standings button leads on.
            if (g_userInterface) g_userInterface->EnableButtons(false, true, false, false, false);
            Set(kTriggerWheelWaits, 1);
            ComandManager::Instance()->paused = true;
            tutorial->ShowItem(11);
        } else if (Get(kTriggerBoardSeen)) {
            Set(kTriggerHeldNote, 0);
        }
    } else if (Get(kTriggerCardsStep) && !Get(kTriggerCardsSeen) && tutorial) {
        // Only the cards button leads on.
        if (g_userInterface) g_userInterface->EnableButtons(false, false, false, true, false);
        Set(kTriggerWheelWaits, 1);
        ComandManager::Instance()->paused = true;
        tutorial->ShowItem(14);
        // The banner waits for the cards: their dialog brings it back.
        startNoteArmed = false;
        if (noteStartTurn) noteStartTurn->Hide();
    }
}
