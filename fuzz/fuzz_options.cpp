// options.xml: read at start, written back when a volume changes, read again;
// the volumes always stay in 0..1.
#include "FuzzSupport.h"
#include "board/GlobalData.h"
#include "media/MySoundManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Start(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Scratch() + "user/options.xml";
    std::error_code ec;
    std::filesystem::remove(path, ec);
    fuzz::Write(path, data, size);
    GlobalData* global = GlobalData::Instance();
    // The second round reads the file the first round saved, so both the input and the game's own
    // output are checked.
    for (int round = 0; round < 2; ++round) {
        global->LoadOptions(true, false, true, true);
        for (int group : {MySoundManager::GROUP_SOUND, MySoundManager::GROUP_MUSIC}) {
            const float volume = MySoundManager::GetGroupVolume(group);
            // Written as a negated range test so that NaN traps too, as any value below 0 or above
            // 1 does.
            if (!(volume >= 0.0f && volume <= 1.0f)) __builtin_trap();
        }
        global->SaveOptions(true, false, false, false);
    }
    return 0;
}
