#include "app/Engine.h"

// Runs before main: the engine is fetched once and kept for the whole run.
static IEngine* AcquireEngine() { return getEngineInterface(5701); }

IEngine* g_engine = AcquireEngine();
