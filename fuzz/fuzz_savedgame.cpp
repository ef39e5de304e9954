// A saved game: profiles.xml holding a custom game saved by the headless
// runner, entered as the player continues it and played a few hundred frames.
#include "AutoPlay.h"
#include "FuzzSupport.h"
#include "world/GameWorld.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Start(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string user = fuzz::Scratch() + "saved/";
    std::error_code ec;
    std::filesystem::remove_all(user, ec);
    std::filesystem::create_directories(user, ec);
    fuzz::Write(user + "profiles.xml", data, size);
    autoplay::Options options;
    options.userDir = user;
    options.draw = false;
    options.days = 30;
    autoplay::Runner runner(options);
    if (!runner.EnterSaved()) return 0;
    for (int frame = 0; frame < 300 && runner.Frame(); ++frame) {
    }
    engLog::Instance()->SetMask(0);
    return 0;
}
