// New game, restart and reload.
#include "app/Log.h"
#include "board/ComandManager.h"
#include "board/GlobalData.h"
#include "board/ProfileFile.h"
#include "world/GameWorld.h"

void GameWorld::StartWorld() {
    GlobalData::Instance()->newGame = false;
    ReloadWorld();
}

void GameWorld::ReloadWorld() {
    engLog::Instance()->Write(engLogRecord(LOG_TRACE, "GameWorld::ReloadWorld()"));
    document.Clear();
    GlobalData* data = GlobalData::Instance();
    if (Profile* profile = data->GetCurrentProfile())
        ProfileFile::Instance()->ClearSavedGame(data->gameType, curLevel, profile->name);
    std::fill(states.begin(), states.end(), 0);
    states[kStateNoMouse2] = 1;
    states[kStateNoMouse1] = 0;
    ComandManager::Instance()->Clear();
    ComandManager::Instance()->paused = false;
    data->ResetTriggers();
    modifiedProducts.clear();
    allProducts.clear();
    levelProducts.clear();
    LoadProducts();
    // The map and its market come first; the players follow with the new-game stages.
    tasks.Push(new engCallMethodTask<GameWorld>(this, &GameWorld::LoadLevelMap));
    tasks.Push(new engCallMethodTask<GameWorld>(this, &GameWorld::SetupMarket));
    tasks.Push(new engCallMethodTask<GameWorld>(this, &GameWorld::SetupCamera));
    loadFrameDrawn = false;
}
