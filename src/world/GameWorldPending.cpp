// Bodies of world operations that land with their own sources (saving, goals,
// events). Whoever lands the real body deletes its line here.
#include "world/GameWorld.h"

void GameWorld::OnLevelFinished(Counter* /*winner*/) {}
void GameWorld::RefreshGoals() {}
void GameWorld::ExecuteEvent() {}
void GameWorld::OnStopUpgraded(Counter* /*counter*/, Stop* /*stop*/) {}
