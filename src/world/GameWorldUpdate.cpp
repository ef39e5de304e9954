// The per-frame update: one load stage per drawn frame while loading, then
// the players, the camera, the command queue, the highlights, the computer
// player's sale notes, the opening flight and the periodic profile write.
#include <cmath>

#include "app/Log.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/EffectData.h"
#include "board/GlobalData.h"
#include "board/ProfileFile.h"
#include "board/ProfileFolder.h"
#include "board/Level.h"
#include "board/Stop.h"
#include "media/ParticleEmitterRef.h"
#include "screens/DialogTips.h"
#include "screens/NoteStartTurn.h"
#include "screens/StopNotes.h"
#include "screens/Tutorial.h"
#include "screens/UserInterface.h"
#include "screens/Wheel.h"
#include "world/GameScreen.h"
#include "world/GameWorld.h"
#include "world/LoadingScreen.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"
#include "world/VarAnimation.h"

namespace {

// The loading bar by the number of stages still queued.
float ProgressForTasksLeft(int left) {
    switch (left) {
        case 4: return 0.2f;
        case 3: return 0.45f;
        case 2: return 0.8f;
        case 1: return 0.95f;
        default: return 0.0f;
    }
}

bool Trigger(int index) { return GlobalData::Instance()->Trigger(index) != 0; }

void SetTrigger(int index, int value) { GlobalData::Instance()->SetTrigger(index, value); }

void Log(int type, const std::string& text) { engLog::Instance()->Write(engLogRecord(type, text)); }

constexpr int kTriggerLockCamera = 0;
constexpr int kTriggerBlindStops = 1;
constexpr int kTriggerLockPanels = 5;
constexpr int kTriggerTour = 11;
constexpr float kCounterHighlightSeconds = 5.0f;
constexpr float kProfileWriteSeconds = 300.0f;
// A write skipped because another copy held the folder is tried this often
// until it lets go.
constexpr float kProfileRetrySeconds = 1.0f;
// The opening flight covers 255 map units a second.
constexpr float kTourSpeed = 255.0f;

}  // namespace

void GameWorld::OnUpdate(float dt) {
    if (restartRequested) {
        restartRequested = false;
        OnBlackoutShow();
        return;
    }
    if (loading) {
        UpdateLoading(dt);
        return;
    }
    if (notReady) return;

    if (highlightedCounter) {
        counterHighlightTime += dt;
        if (counterHighlightTime >= kCounterHighlightSeconds) highlightedCounter = nullptr;
    }

    if (!touring)
        for (Stop* stop : level->stops) stop->Update(dt);
    for (Counter* player : players)
        if (player) player->Update(dt);
    camera->Update(dt);
    varAnimation->Update(dt);
    ComandManager::Instance()->Update(dt);
    // A command may have ended the game and left the world loading again.
    if (loading) return;

    UpdateStopHighlight(dt);
    UpdateSaleNotes(dt);

    for (auto& layer : level->effectLayers)
        for (EffectData* effect : layer) effect->Update(dt);
    if (storm) storm->Update(dt);
    level->UpdateMusic();
    if (counterHighlight) counterHighlight->Update(dt);

    UpdateTour(dt);
    UpdateProfileWrite(dt);
}

void GameWorld::UpdateLoading(float dt) {
    // A refused level stays unentered behind its message.
    if (!loadFrameDrawn || levelRefused) return;
    auto* progress = static_cast<LoadingScreen*>(loadingScreen);
    if (loadFramesDrawn == 1) {
        // The loading screen has been seen once: the set-up goes on a part a
        // frame, then the stages are queued.
        if (!SetUpDone()) {
            SetUpNextPart();
            // The next drawn frame comes back here.
            loadFramesDrawn = 0;
            loadFrameDrawn = false;
            return;
        }
        loadFramesDrawn = 2;
        StartWorld();
        return;
    }
    tasks.Update(dt);
    if (levelRefused) return;
    if (tasks.IsEmpty()) {
        Log(LOG_TRACE, "GameWorld::OnUpdate() task queue is empty");
        if (progress) progress->SetProgress(1.0f);
        loading = false;
        notReady = false;
        ShowGameScreens();
        ChooseTipOrTutorial();
        SetStateFlag(0, kStateNoMouse1);
        SetStateFlag(0, kStateNoMouse2);
    } else {
        Log(LOG_TRACE, "GameWorld::OnUpdate() next task");
        if (progress) progress->SetProgress(ProgressForTasksLeft(tasks.Count()));
    }
    if (progress) progress->Update(dt);
    loadFrameDrawn = false;
}

void GameWorld::ShowGameScreens() {
    ScreenManager* screens = ScreenManager::Instance();
    screens->HideAll();
    screens->Show(ScreenName::kGameWorld, 1, 1, 1, 1, 1);
    // The pop-ups draw themselves over the map only while one is up.
    for (const char* hint : {"publicHint", "ownerHint", "myStopHint"})
        if (screens->Find(hint)) screens->Show(hint, 1, 1, 0, 1, 1);
    if (screens->Find("stopHint")) screens->Show("stopHint", 1, 1, 0, 0, 1);
    if (screens->Find(ScreenName::kWheel)) screens->Show(ScreenName::kWheel, 1, 1, 1, 1, 1);
    if (screens->Find(ScreenName::kUI)) screens->Show(ScreenName::kUI, 1, 1, 1, 1, 1);
    if (screens->Find(ScreenName::kNoteStartTurn)) screens->Show(ScreenName::kNoteStartTurn, 0, 0, 1, 1, 1);
    if (Trigger(kTriggerTutorial) && screens->Find(ScreenName::kTutorial))
        screens->Show(ScreenName::kTutorial, 1, 0, 1, 1, 1);
}

void GameWorld::ChooseTipOrTutorial() {
    if (!Trigger(kTriggerTutorial)) {
        ShowTipIfWanted();
        return;
    }
    // A new tutorial game starts with the tutorial's first item; only a
    // plain load shows the tip.
    if (states[kStateNoMouse2] != 0) {
        Tutorial* tutorial = Tutorial::Instance();
        tutorial->SetItem(0);
        tutorial->Activate();
        return;
    }
    if (states[kStateNoMouse1] != 0) ShowTipIfWanted();
}

void GameWorld::ShowTipIfWanted() {
    if (touring || !dialogTips) return;
    const Profile* profile = GlobalData::Instance()->GetCurrentProfile();
    if (profile && profile->bShowTip) dialogTips->ShowTip();
}

void GameWorld::UpdateStopHighlight(float dt) {
    if (!stopHighlight) return;
    if (highlightFadingOut) {
        highlightTime += dt;
        if (highlightTime < highlightPeriod) {
            stopHighlight->SetVisibility(1.0f - highlightTime / highlightPeriod);
        } else {
            PlaceStopHighlight();
            stopHighlight->SetVisibility(0.0f);
            highlightTime = 0.0f;
            highlightFadingOut = false;
            highlightFadingIn = true;
        }
    } else if (highlightFadingIn) {
        highlightTime += dt;
        if (highlightTime < highlightPeriod) {
            stopHighlight->SetVisibility(highlightTime / highlightPeriod);
        } else {
            stopHighlight->SetVisibility(1.0f);
            highlightFadingIn = false;
        }
    } else {
        PlaceStopHighlight();
    }
    stopHighlight->Update(dt);
}

void GameWorld::UpdateSaleNotes(float dt) {
    if (saleNotes.empty() || ScreenManager::Instance()->IsShown(ScreenName::kNoteRent)) return;
    LayoutWrapper* note = saleNotes.front();
    note->Update(dt);
    bool done = !note->IsActive();
    if (auto* sale = dynamic_cast<NoteSellStop*>(note)) done = done || sale->IsClosed();
    if (!done) return;
    delete note;
    saleNotes.pop_front();
    GlobalData* data = GlobalData::Instance();
    Counter* current = CurrentPlayer();
    if (!data->pendingSales.empty()) {
        const int amount = data->pendingSales.front();
        data->pendingSales.erase(data->pendingSales.begin());
        if (current) current->ChangeMoney(amount, true);
    }
    if (!saleNotes.empty() || !waitingSoldStops) return;
    waitingSoldStops = false;
    if (current && current->money < 0) {
        CheckBankrupt(current);
        return;
    }
    Log(LOG_TRACE, "GW : OnUpdate : Counter sell some stop.");
    ComandManager::Instance()->AddComand("next_player", 1.0f);
    ComandManager::Instance()->AddComand("prepare_action", 0.0f);
}

void GameWorld::UpdateTour(float dt) {
    if (!touring || !Trigger(kTriggerTour)) return;
    tourTime += dt;
    if (tourTime < tourLegTime) return;
    ++tourLeg;
    const std::vector<ScreenWayPoint>& tour = level->cameraTour;
    if (tourLeg < static_cast<int>(tour.size())) {
        const ScreenWayPoint& from = tour[static_cast<size_t>(tourLeg - 1)];
        const ScreenWayPoint& to = tour[static_cast<size_t>(tourLeg)];
        tourTime = 0.0f;
        tourLegTime = std::hypot(to.x - from.x, to.y - from.y) / kTourSpeed;
        camera->FlyTo(engPointF{to.x, to.y}, engPointF{to.scaleX, to.scaleY}, tourLegTime, true);
        return;
    }
    touring = false;
    if (!Trigger(kTriggerTutorial)) {
        ScreenManager::Instance()->SetScreenFlag(ScreenName::kGameWorld, 0, 1);
        SetTrigger(kTriggerLockCamera, 0);
        SetTrigger(kTriggerBlindStops, 0);
        SetTrigger(kTriggerLockPanels, 0);
    } else {
        Tutorial* tutorial = Tutorial::Instance();
        tutorial->Activate();
        tutorial->SetItem(-1);
    }
    OnTourEnded();
}

void GameWorld::OnTourEnded() {
    // The first city of the campaign opens with its tutorial instead.
    const bool tutorialCity = GlobalData::Instance()->gameType == GlobalData::kGameCampaign && level->name == "Seattle";
    if (!tutorialCity) {
        if (wheel) wheel->MoveUp();
        if (noteStartTurn) noteStartTurn->Show();
        SetTrigger(kTriggerWheelWaits, 0);
    }
    if (g_userInterface) g_userInterface->SlidePanels();
    if (!Trigger(kTriggerTutorial)) ShowTipIfWanted();
    if (!tutorialCity) StartFirstTurn();
}

void GameWorld::UpdateProfileWrite(float dt) {
    saveTimer += dt;
    if (saveTimer <= kProfileWriteSeconds) return;
    saveTimer = 0.0f;
    if (savePending) WritePendingSave();
}

void GameWorld::WritePendingSave() {
    savePending = false;
    if (!document.IsParsed() || WriteProfiles()) return;
    // A write not made (another copy holds the folder, the disk refuses it)
    // is tried again at the next one, even without another turn; soon when
    // the folder was held, which lasts only while the other copy writes.
    // Such a try does not wait for the folder (see FileLock): no frame stalls.
    savePending = true;
    if (FileLock::Busy()) saveTimer = kProfileWriteSeconds - kProfileRetrySeconds;
}

bool GameWorld::WriteProfiles() {
    GlobalData* data = GlobalData::Instance();
    Profile* profile = data->GetCurrentProfile();
    if (!profile) return false;
    // The file may have been edited since the copy was taken: only this
    // game's slot comes from the copy.
    // One read and one write of the file, the tip state with the game.
    ProfileFile* file = ProfileFile::Instance();
    if (file->MergeSavedGame(document, data->gameType, curLevel, profile->name, profile->bShowTip, profile->curTip))
        return true;
    // A merge the folder kept out is tried again whole, soon (WritePendingSave);
    // a second try here could find the folder free and leave that retry for
    // the periodic write.
    if (!FileLock::Busy()) file->SetTipState(profile->name, profile->bShowTip, profile->curTip);
    return false;
}
