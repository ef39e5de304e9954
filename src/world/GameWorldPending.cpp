// Bodies of world operations that land with their own sources (goals, the
// end of the game). Whoever lands the real body deletes its line here.
#include "world/GameWorld.h"

double GameWorld::TotalStopsValue() const { return 0.0; }
void GameWorld::RefreshGoals() {}
