// The game world sets the first while it exists; screens copy it into the second.
#include "world/LayoutWrapper.h"

GameWorld* g_gameWorld = nullptr;
GameWorld* g_world = nullptr;
