// Entering a city as the player does: a new campaign game handed over by the
// level choice, then frames as the application runs them until it has loaded.
#pragma once

#include "board/GlobalData.h"
#include "engine/EngineTest.h"
#include "world/GameWorld.h"

namespace citytest {

// For the profiles already written: a new campaign game on the level.
inline void PrepareNewCampaign(int level) {
    GlobalData* data = GlobalData::Instance();
    data->CreateHints();
    data->LoadCompetitorsData();
    data->LoadProfiles();
    data->gameType = GlobalData::kGameCampaign;
    data->curLevel = level;
    data->newGame = true;
}

// Draw, then update, until the world has loaded; the frames it took, -1 when
// it did not within maxFrames.
inline int EnterAndLoad(GameWorld& world, int maxFrames = 20) {
    world.OnBlackoutShow();
    for (int frame = 1; frame <= maxFrames; ++frame) {
        engine::test::RenderOnce([&] { world.Draw(); });
        world.OnUpdate(1.0f / 30.0f);
        if (!world.loading) return frame;
    }
    return -1;
}

}  // namespace citytest
