// An engine for the sound tests: the sound operations go to a real mixer
// without a device (the test advances time itself), reading the build's
// resource directory; the calls are counted. Everything else is inert.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "engine/Audio.h"
#include "support/InertEngine.h"

namespace soundtest {

// Implements the engine's sound and music calls on engine::Audio, counting loads and stops; every
// other call falls to InertEngine.
class SoundEngine : public support::InertEngine {
public:
    bool soundDisabled = false;
    std::map<std::wstring, int> sampleLoads;  // LoadSample calls per path
    // LoadMusic calls per path, counted whether or not the load succeeds.
    std::map<std::wstring, int> musicLoads;
    // Increases on every StopVoice call, including stops made by a repeated Play.
    int voicesStopped = 0;
    // The last master volume passed to SetSoundVolume.
    float soundVolume = 1.0f;
    engine::Audio audio;

    SoundEngine() {
        const char* dir = std::getenv("VELMORA_RESDIR");
        std::string root = dir ? dir : "res/";
        // Each wide character of the path is narrowed byte by byte, which suits only ASCII paths.
        // The reader returns false when the file cannot be opened.
        audio.SetReader([root](const std::wstring& path, std::vector<uint8_t>& out) {
            std::ifstream f(root + std::string(path.begin(), path.end()), std::ios::binary);
            if (!f) return false;
            out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
            return true;
        });
    }
    // The only way time moves for voices and streams in these tests.
    void Advance(float seconds) { audio.Advance(seconds); }

    // Only the sound-disabled query can answer true, and only when the test sets the flag.
    bool GetBool(int id) override { return id == ENG_BOOL_SOUND_DISABLED && soundDisabled; }

    int LoadSample(const wchar_t* path) override {
        // Counted before delegating, so failed loads are counted too; the retry test relies on
        // this.
        ++sampleLoads[path];
        return audio.LoadSample(path);
    }
    void ReleaseSample(int sample) override { audio.ReleaseSample(sample); }
    int CreateVoice(int sample) override { return audio.CreateVoice(sample); }
    int PlayVoice(int voice, float volume, int flags) override { return audio.PlayVoice(voice, volume, flags); }
    void StopVoice(int voice) override {
        ++voicesStopped;
        audio.StopVoice(voice);
    }
    bool IsVoicePlaying(int voice) override { return audio.IsVoicePlaying(voice); }
    void SetVoiceVolume(int voice, float volume) override { audio.SetVoiceVolume(voice, volume); }
    void SetSoundVolume(float volume) override {
        soundVolume = volume;
        audio.SetSoundVolume(volume);
    }
    int LoadMusic(const wchar_t* path) override {
        ++musicLoads[path];
        return audio.LoadMusic(path);
    }
    void ReleaseMusic(int music) override { audio.ReleaseMusic(music); }
    int PlayMusic(int music, float startSeconds, bool loop) override { return audio.PlayMusic(music, startSeconds, loop); }
    void StopMusic(int music) override { audio.StopMusic(music); }
    void PauseMusic(int music) override { audio.PauseMusic(music); }
    void ResumeMusic(int music) override { audio.ResumeMusic(music); }
    int SetMusicVolume(int music, float volume) override { return audio.SetMusicVolume(music, volume); }
    void FadeMusic(int music, float seconds, float target) override { audio.FadeMusic(music, seconds, target); }
    bool IsMusicPlaying(int music) override { return audio.IsMusicPlaying(music); }
    float GetMusicPosition(int music) override { return audio.GetMusicPosition(music); }
    float GetMusicLength(int music) override { return audio.GetMusicLength(music); }

    // Byte-wise conversions are enough for the ASCII paths of the tests.
    int NarrowToWide(const char* src, wchar_t* dst, int cap) override {
        int n = 0;
        // Copies at most cap - 1 characters and always terminates. For example, "abc" with cap 3
        // gives "ab" and returns 2.
        for (; src[n] && n < cap - 1; ++n) dst[n] = static_cast<unsigned char>(src[n]);
        dst[n] = 0;
        return n;
    }
    int WideToNarrow(const wchar_t* src, char* dst, int cap) override {
        int n = 0;
        // Truncates each wide character to a single char, so characters above 255 do not survive.
        for (; src[n] && n < cap - 1; ++n) dst[n] = static_cast<char>(src[n]);
        dst[n] = 0;
        return n;
    }
};

}  // namespace soundtest
