// The per-frame update: one load stage per drawn frame while loading, then play.
#include "world/GameWorld.h"

void GameWorld::OnUpdate(float dt) {
    if (loading) {
        // The stages wait until the loading screen has been seen.
        if (!loadFrameDrawn) return;
        if (!tasks.IsEmpty()) {
            tasks.Update(dt);
            return;
        }
        loading = false;
        notReady = false;
    }
}
