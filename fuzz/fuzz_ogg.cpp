// Ogg files as samples and as music streams: load, play, loop, seek, mix.
#include "FuzzSupport.h"
#include "engine/Audio.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Start(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Audio audio;
    // The reader hands back the whole input for any name, so the sample and the music both decode
    // the same bytes.
    audio.SetReader([&](const std::wstring&, std::vector<uint8_t>& out) {
        out.assign(data, data + size);
        return true;
    });
    std::vector<float> mix(2 * 4096);
    const int voice = audio.CreateVoice(audio.LoadSample(L"fuzz.ogg"));
    audio.PlayVoice(voice, 1.0f, 0);
    const int music = audio.LoadMusic(L"fuzz.ogg");
    audio.PlayMusic(music, 0.0f, true);
    // The buffer holds 4096 frames of two floats each; four mixes play from the start.
    for (int i = 0; i < 4; ++i) audio.MixFrames(mix.data(), 4096);
    // Restarting at 60% of the length, looping, makes the stream seek before the last mix.
    audio.PlayMusic(music, audio.GetMusicLength(music) * 0.6f, true);
    audio.MixFrames(mix.data(), 4096);
    return 0;
}
