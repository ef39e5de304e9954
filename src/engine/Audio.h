// The engine's audio: decoded samples played on voices, and music streams of
// which many play at once, each with its own volume, position and loop.
// SdlEngine forwards every IEngine sound operation here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Audio {
public:
    // Reads a whole file through the engine's resolver (packs, any letter case).
    using FileReader = std::function<bool(const std::wstring& path, std::vector<uint8_t>& out)>;

    Audio();
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the audio device. False when no device opens: the caller marks sound disabled.
    // Headless runs (dummy driver) open normally.
    bool Open(FileReader reader);
    // Sets the reader alone: a mixer without a device, driven by Advance.
    // (Drivers with a single default device, the dummy one among them, open it
    // once per process.)
    void SetReader(FileReader reader);
    void Close();
    bool IsOpen() const;

    // Advances streams that are not pulled by a device callback (kept for callers
    // that run without a device); a no-op while a device is open.
    void Advance(float seconds);

    int LoadSample(const wchar_t* path);
    void ReleaseSample(int sample);
    int CreateVoice(int sample);
    int PlayVoice(int voice, float volume, int flags);
    void StopVoice(int voice);
    bool IsVoicePlaying(int voice);
    void SetVoiceVolume(int voice, float volume);
    void SetSoundVolume(float volume);

    int LoadMusic(const wchar_t* path);
    void ReleaseMusic(int music);
    int PlayMusic(int music, float startSeconds, bool loop);
    void StopMusic(int music);
    void PauseMusic(int music);
    void ResumeMusic(int music);
    int SetMusicVolume(int music, float volume);
    void FadeMusic(int music, float seconds, float targetVolume);
    bool IsMusicPlaying(int music);
    float GetMusicPosition(int music);
    float GetMusicLength(int music);

    // The mixer's output: stereo float frames at this rate.
    static constexpr int kRate = 44100;

    // Stops or restarts the device pulling the mixer, for tests that drive the
    // mixer by hand. While stopped, Advance mixes as if there were no device.
    // (The game pauses its own streams while the window is inactive.)
    void PauseDevice(bool paused);
    // Mixes the next frames by hand into out (2 floats a frame), advancing every
    // voice and stream as the device would.
    void MixFrames(float* out, int frames);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
