// Samples, sounds, music streams and the sample cache. The engine does the
// audio work through integer handles; this layer adds path normalisation, one
// load per sample file, volume bookkeeping, the sound-disabled mode and the
// failure warnings.
#pragma once

#include <map>
#include <set>
#include <string>

#include "app/ObjectBase.h"

class engSound;

// A loaded sound file. It keeps the resource shape (id, type, acquire on
// demand) of the layout's resource base, which lives in a higher folder.
class engSample : public engObject {
public:
    // Loaded and acquired when the handle is 0 or more.
    engSample(int handle, const std::wstring& path);
    ~engSample() override;
    engSample(const engSample&) = delete;
    engSample& operator=(const engSample&) = delete;

    void Release() override { Unacquire(); }
    virtual int GetType() const { return type; }
    // Ready to play: reloads the file from the engine after an Unacquire.
    virtual bool Acquire();
    virtual bool Unacquire();
    virtual bool IsAcquired() const { return acquired != 0; }
    virtual void SetId(int newId) { id = newId; }
    virtual int GetId() const { return id; }
    // A new sound on this sample, or none when it cannot be acquired.
    virtual engSound* NewSound();
    // A new engine voice on this sample, or -1.
    virtual int NewVoice();

    const std::wstring& GetPath() const { return path; }
    int GetHandle() const { return handle; }

protected:
    int id = -1;
    int type = -1;
    int acquired = 0;
    std::wstring path;
    int handle = -1;
};

// One playable voice of a sample. A sound made without a sample is silent:
// every operation on it does nothing.
class engSound : public engObject {
public:
    engSound() = default;
    explicit engSound(engSample* sample);
    ~engSound() override;
    engSound(const engSound&) = delete;
    engSound& operator=(const engSound&) = delete;

    // Stops and leaves the cache's live set; the sample stays cached.
    void Release() override;
    virtual int PlayVolume(float v);
    // Stops the previous voice first; nonzero when the new one started.
    virtual int Play();
    virtual void Stop();
    // Asks the engine, so a voice that just ended reports false at once.
    virtual bool IsPlaying();
    virtual void SetVolume(float v);
    virtual float GetVolume() const { return volume; }
    // Frees a voice that ended on its own.
    virtual void Poll();

    engSample* GetSample() const { return sample; }
    int GetVoice() const { return voice; }

protected:
    engSample* sample = nullptr;
    float volume = 1.0f;
    int voice = -1;
};

// A music stream. One that failed to load (handle -1) does nothing and answers 0.
class engMusic : public engObject {
public:
    explicit engMusic(int handle = -1);
    ~engMusic() override;
    engMusic(const engMusic&) = delete;
    engMusic& operator=(const engMusic&) = delete;

    void Release() override;
    virtual int PlayEx(float v, bool loop, float startSeconds);
    virtual int Play(bool loop) { return PlayEx(volume, loop, 0.0f); }
    // Stops and rewinds; clears the paused flag.
    virtual void Stop();
    virtual void FadeTo(float target) { Fade(0.0f, target); }
    // Ramps the volume to target over the given seconds.
    virtual void Fade(float seconds, float target);
    virtual void SetPaused(bool pause);
    virtual bool IsPlaying();
    virtual bool IsPaused() const { return paused != 0; }
    virtual void SetVolume(float v);
    virtual float GetVolume() const { return volume; }
    virtual float GetPosition();
    virtual float GetLength();

    int GetHandle() const { return handle; }

protected:
    int handle = -1;
    int paused = 0;
    float volume = 1.0f;
};

// Loads each sample file once, hands out sounds on it and frees the voices
// that ended, once a frame.
class engSoundCache : public engBaseObject {
public:
    static engSoundCache* Instance();
    // Drops the cache and its samples; the next Instance builds a fresh one.
    // Every sound handed out before must be gone by then.
    static void ResetInstance();

    // Lower-cased, cut at the last ".ogg" and given ".ogg" again, so that
    // "Sounds/Click" and "SOUNDS/CLICK.OGG" name one file.
    static std::wstring NormalisePath(const std::wstring& path);

    // Never none: a silent sound when sound is off or the file is missing.
    // The caller owns the sound.
    engSound* LoadSound(const std::wstring& path);
    engSound* LoadSoundA(const std::string& path);
    // The path is used as it stands, uncached. The caller owns the music.
    engMusic* LoadMusic(const std::wstring& path);
    engMusic* LoadMusicA(const std::string& path);

    // Once a frame, from the application's frame callback.
    void Update();
    // Volume of every sound (not of music).
    void SetMasterVolume(float v);

    // Live-set bookkeeping of the sounds handed out.
    void AddLive(engSound* sound) { live.insert(sound); }
    void RemoveLive(engSound* sound) { live.erase(sound); }
    size_t GetLiveCount() const { return live.size(); }
    engSample* FindSample(const std::wstring& normalisedPath) const;

private:
    engSoundCache() = default;
    ~engSoundCache() override;

    std::set<engSound*> live;
    std::map<std::wstring, engSample*> samples;
};
