// An engine for timeline tests: the in-memory files of the core tests' engine,
// and music streams that are clocks the test advances itself (no mixer, no
// device).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/FakeEngine.h"

namespace support {

// Music calls answer from the `streams` records, and the handle a load returns is the record's
// index. Positions move only when the test calls Advance.
class ClockEngine : public coretest::FakeEngine {
public:
    // One loaded stream: its seconds of length and position, and how many times PlayMusic was
    // called on it.
    struct Stream {
        std::wstring path;
        float length = 0;
        float position = 0;
        float volume = 1.0f;
        bool playing = false;
        bool paused = false;
        bool loop = false;
        int plays = 0;
    };

    // LoadMusic succeeds only for paths registered here by AddMusic.
    std::map<std::wstring, float> musicLengths;  // the streams that exist
    // Records are only ever appended, so handles stay valid. A pointer from Find can dangle after
    // a later LoadMusic grows the vector.
    std::vector<Stream> streams;
    float soundVolume = 1.0f;

    void AddFile(const std::string& path, const std::string& text) { files[Wide(path)] = text; }
    void AddMusic(const std::string& path, float seconds) { musicLengths[Wide(path)] = seconds; }

    // The stream loaded from path, or none.
    Stream* Find(const std::string& path) {
        for (Stream& s : streams)
            if (s.path == Wide(path)) return &s;
        return nullptr;
    }

    void Advance(float seconds) {
        for (Stream& s : streams) {
            if (!s.playing || s.paused) continue;
            s.position += seconds;
            if (s.position < s.length) continue;
            // Example: length 10, position 9, Advance(3) gives 12. A looping stream wraps to 2;
            // any other stream stops and rewinds to 0. The length test keeps a zero-length loop
            // from spinning forever.
            if (s.loop && s.length > 0) {
                while (s.position >= s.length) s.position -= s.length;
            } else {
                s.playing = false;
                s.position = 0;
            }
        }
    }

    int LoadMusic(const wchar_t* path) override {
        auto it = musicLengths.find(path);
        if (it == musicLengths.end()) return -1;
        Stream s;
        s.path = path;
        s.length = it->second;
        streams.push_back(s);
        return static_cast<int>(streams.size()) - 1;
    }
    int PlayMusic(int music, float startSeconds, bool loop) override {
        Stream* s = At(music);
        if (!s) return 0;
        s->paused = false;
        s->loop = loop;
        s->position = startSeconds;
        // A start at or past the end leaves the stream stopped, but it still counts as a play, and
        // the call returns 0.
        s->playing = startSeconds < s->length;
        s->plays++;
        return s->playing ? 1 : 0;
    }
    void StopMusic(int music) override {
        // Stopping rewinds and clears playing and paused, but keeps the path, length, volume, loop
        // flag and play count.
        if (Stream* s = At(music)) *s = Stream{s->path, s->length, 0, s->volume, false, false, s->loop, s->plays};
    }
    void PauseMusic(int music) override {
        // Only a playing stream can be paused.
        if (Stream* s = At(music); s && s->playing) s->paused = true;
    }
    void ResumeMusic(int music) override {
        if (Stream* s = At(music)) s->paused = false;
    }
    int SetMusicVolume(int music, float volume) override {
        Stream* s = At(music);
        if (!s) return 0;
        s->volume = volume;
        return 1;
    }
    bool IsMusicPlaying(int music) override {
        Stream* s = At(music);
        // A paused stream reports as not playing.
        return s && s->playing && !s->paused;
    }
    float GetMusicPosition(int music) override { return At(music) ? At(music)->position : 0.0f; }
    float GetMusicLength(int music) override { return At(music) ? At(music)->length : 0.0f; }
    void SetSoundVolume(float volume) override { soundVolume = volume; }

private:
    // Widens byte by byte, so only ASCII paths match the engine's wide paths.
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
    Stream* At(int music) {
        return music >= 0 && music < static_cast<int>(streams.size()) ? &streams[music] : nullptr;
    }
};

}  // namespace support
