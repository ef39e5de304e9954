// level-shot RESOURCE_DIR LEVEL_MAP OUT.png [--route] [--seconds=S]
//
// Loads a level map the way the game world does (the game's resource
// directory, its pictures, stop layouts, sounds and particle effects), fits
// the whole map into the 1024x768 screen, lets the map effects run for S
// seconds (default 3) and draws one frame in the world's order: background
// and layer-1 objects, stops, effect layer 0, layer-2 objects, effect layers
// 1-9. --route draws the waypoint chain and its markers on top, as the map
// editor shows them (unscaled: the top-left part of the map at scale 1).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "app/GameApp.h"
#include "board/GameObject.h"
#include "board/Level.h"
#include "board/Stop.h"
#include "engine/EngineTest.h"
#include "layout/AppServices.h"
#include "layout/FontManager.h"
#include "layout/Image.h"

namespace {

const int kScreenW = 1024;
const int kScreenH = 768;

int Usage() {
    std::fprintf(stderr,
                 "usage: level-shot RESOURCE_DIR LEVEL_MAP OUT.png [--route] [--seconds=S]\n"
                 "  renders the level map headless into OUT.png\n");
    return 1;
}

// The app object stands in for the game's: it owns the image manager.
class ShotApp : public engGameApp {};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    bool route = false;
    float seconds = 3.0f;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--route")
            route = true;
        else if (a.rfind("--seconds=", 0) == 0)
            seconds = std::max(0.0f, std::strtof(a.c_str() + 10, nullptr));
        else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
            return Usage();
        else
            args.push_back(a);
    }
    if (args.size() != 3) return Usage();

    std::error_code ec;
    std::string resourceDir = std::filesystem::absolute(args[0], ec).string();
    if (resourceDir.empty() || resourceDir.back() != '/') resourceDir += '/';
    if (!std::filesystem::is_directory(resourceDir)) {
        std::fprintf(stderr, "level-shot: no resource directory '%s'\n", resourceDir.c_str());
        return 1;
    }
    const std::string out = args[2];

    // Headless, silent, and with the log kept out of any player's profile.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    setenv("VELMORA_RESDIR", resourceDir.c_str(), 1);
    const std::filesystem::path userDir = std::filesystem::temp_directory_path() / "velmora-level-shot";
    setenv("VELMORA_TEST_USERDIR", (userDir.string() + "/").c_str(), 0);

    if (!g_engine) {
        std::fprintf(stderr, "level-shot: no engine\n");
        return 2;
    }
    engInstallAppServices();
    ShotApp app;
    g_engine->SetVideoMode(kScreenW, kScreenH, true);
    if (!engine::test::EnsureInitialized()) {
        std::fprintf(stderr, "level-shot: the engine did not start\n");
        return 2;
    }
    engFontManager::Instance()->Load();

    int status = 0;
    {
        Level level;
        level.LoadMap(args[1]);
        if (level.stops.empty() && level.layer1.empty() && level.layer2.empty() && !level.background) {
            std::fprintf(stderr, "level-shot: nothing to draw in '%s'\n", args[1].c_str());
            return 2;
        }
        // The whole map on screen, from its top-left corner; the route is
        // drawn unscaled, as in the map editor, so it keeps scale 1.
        const engPoint size = level.background ? level.background->GetSize() : engPoint{kScreenW, kScreenH};
        float scale = 1.0f;
        if (!route && size.x > 0 && size.y > 0)
            scale = std::min(1.0f, std::min(float(kScreenW) / float(size.x), float(kScreenH) / float(size.y)));
        g_cameraShift = {0.0f, 0.0f};
        g_cameraScale = {scale, scale};
        level.PlaceLayers();
        for (Stop* stop : level.stops) stop->PlaceOnScreen();

        const float dt = 1.0f / 30.0f;
        for (float t = 0; t < seconds; t += dt) {
            level.UpdateEffects(dt);
            for (Stop* stop : level.stops) stop->Update(dt);
        }

        engine::test::Frame frame = engine::test::RenderOnce([&] {
            level.DrawBackground();
            level.DrawStops();
            level.DrawFirstEffectLayer();
            level.DrawObjects();
            level.DrawEffectLayersFrom(1);
            if (route) {
                level.DrawWaypointLinks();
                level.DrawWaypointMarkers();
            }
        });
        if (!frame.SavePng(out)) {
            std::fprintf(stderr, "level-shot: can't write '%s'\n", out.c_str());
            status = 3;
        }
    }
    return status;
}
