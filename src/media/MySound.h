// A named game sound: one music stream plus what data/sound.xml asks of it
// (fades, playing only a span, a random start, repeating after a delay).
#pragma once

#include <string>

class engMusic;

class MySound {
public:
    enum State {
        FADING_IN = 0,      // after Play
        PLAYING = 1,
        FADING_END = 2,     // fading out at the end of the span
        WAITING = 3,        // waiting out the delay before playing again
        FADING_TO_PAUSE = 4,
        FADING_TO_STOP = 5,
        RISING = 6,         // fading in after FadeTo
    };

    // The stream of the file is opened when the sound is first played (or
    // its length asked): most sounds of a run are never heard, and opening
    // one reads and checks the whole file. A file that cannot be opened, or
    // that the engine refuses as damaged, leaves the sound silent.
    MySound(const std::string& name, const std::string& fileName);
    virtual ~MySound();
    MySound(const MySound&) = delete;
    MySound& operator=(const MySound&) = delete;

    // Settings from data/sound.xml; seconds.
    void Configure(int smoothTime, int playingTime, bool randomPos, int delay);

    virtual void SetGroup(int group);
    virtual int GetGroup() const { return group; }
    virtual void Play();
    virtual void Stop();
    virtual void SetVolume(float v);
    virtual float GetVolume() const { return volume; }
    virtual int IsPlaying() const;
    virtual void Pause(bool pause);
    virtual int IsPaused() const;
    virtual void Update(float dt);

    // Fades out over seconds, then pauses or stops. 2 when the fade would
    // outlast the rest of the stream, else 0.
    int Fade(bool pause, float seconds);
    // Fades in from silence over seconds, over the whole stream.
    void FadeTo(float seconds);

    const std::string& GetName() const { return name; }
    int GetState() const { return state; }
    float GetTime() const { return time; }
    float GetStart() const { return start; }
    float GetEnd() const { return end; }
    float GetLength() const;
    float GetDelay() const { return delay; }
    bool IsLooping() const { return loop != 0; }
    // None before the first play.
    engMusic* GetMusic() const { return music; }
    bool IsOpened() const { return opened; }

private:
    // Opens the stream once; false when the sound stays silent.
    bool Open() const;
    float StreamVolume() const;
    void ApplyVolume();
    void ChooseSpan();
    void EndOfSpan();

    int state = PLAYING;
    int group = 0;
    int fade = 0;
    int randomPos = 0;
    int loop = 0;
    float smoothTime = 0;
    float time = 0;
    float start = 0;
    float end = 0;
    float delay = 0;
    float fadeOutTime = 0;
    float fadeOutStart = 0;
    float fadeInTime = 0;
    float fadeInStart = 0;
    float volume = 1.0f;
    float playingTime = 0;
    std::string name;
    std::string fileName;
    // Opened on first use, from const queries too.
    mutable float length = 0;
    mutable bool opened = false;
    mutable engMusic* music = nullptr;
};
