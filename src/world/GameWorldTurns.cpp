// The turn engine: the command dispatcher and the turn operations.
#include "board/Counter.h"
#include "world/GameWorld.h"

float g_pauseDelay = 4.5f;
int g_fastMode = 0;

Counter* GameWorld::CurrentPlayer() {
    if (curPlayer < 0 || curPlayer >= static_cast<int>(players.size())) return nullptr;
    return players[curPlayer];
}

void GameWorld::OnAnimationEnd(const std::string& /*name*/) {}

void GameWorld::CheckBankrupt(Counter* /*counter*/) {}

// The dialogs already call these; the turn engine fills them in.
void GameWorld::OnDialogHidden(const std::string& /*screenName*/) {}

void GameWorld::OnStopUpgraded(Counter* /*counter*/, Stop* /*stop*/) {}
