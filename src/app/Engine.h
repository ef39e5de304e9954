// The process-wide engine pointer, fetched once at start-up. Null when no
// engine could be had; every wrapper then returns a neutral value.
#pragma once

#include "engine/IEngine.h"

extern IEngine* g_engine;
