// Level maps as the editor and players write them: loaded, one frame drawn,
// saved, loaded again; the second load has the same stops and route.
#include "FuzzSupport.h"
#include "board/Level.h"
#include "board/Stop.h"
#include "engine/EngineTest.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Start(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Scratch() + "user/map.xml";
    const std::string again = fuzz::Scratch() + "user/map-saved.xml";
    fuzz::Write(path, data, size);
    Level level;
    level.LoadMap(path);
    engine::test::RenderOnce([&] {
        level.DrawBackground();
        level.DrawStops();
        level.DrawFirstEffectLayer();
        level.DrawObjects();
        level.DrawEffectLayersFrom(1);
    });
    level.UpdateMusic();
    if (!level.SaveMap(again)) return 0;
    std::vector<std::wstring> names;
    for (const Stop* stop : level.stops) names.push_back(stop->GetName());
    const bool sound = level.routeSound;

    Level reloaded;
    reloaded.LoadMap(again);
    if (reloaded.stops.size() != names.size()) __builtin_trap();
    for (size_t i = 0; i < names.size(); ++i)
        if (reloaded.stops[i]->GetName() != names[i]) __builtin_trap();
    if (sound && !reloaded.routeSound) __builtin_trap();
    level.StopMusic();
    reloaded.StopMusic();
    return 0;
}
