/*
 * Runs one game sound's music stream as a state machine that Update steps each frame. Play picks
 * the span to play (start, end) and starts the stream, silent and fading in when a smooth time is
 * set. Update adds the elapsed time and moves between fading in, playing, fading at the span's
 * end, waiting out a delay, and the fades begun by Fade and FadeTo. Open loads the stream on first
 * need, from const queries too. ApplyVolume scales the sound's own volume by its group's volume.
 */
#include "media/MySound.h"

#include "app/Log.h"
#include "engine/Platform.h"
#include "media/MySoundManager.h"
#include "media/Sound.h"

MySound::MySound(const std::string& name_, const std::string& fileName_) : name(name_), fileName(fileName_) {}

MySound::~MySound() { delete music; }

// opened is set before the load, so a file that fails is not tried again; length then stays 0.
bool MySound::Open() const {
    if (!opened) {
        opened = true;
        music = engSoundCache::Instance()->LoadMusicA(fileName);
        if (music) length = music->GetLength();
    }
    return music != nullptr;
}

float MySound::GetLength() const {
    Open();
    return length;
}

// Fading is on only when smoothTime is nonzero, and the stream loops only when delay is zero. A
// negative delay stops the sound at the span's end, and a positive one waits.
void MySound::Configure(int smoothTime_, int playingTime_, bool randomPos_, int delay_) {
    smoothTime = static_cast<float>(smoothTime_);
    playingTime = static_cast<float>(playingTime_);
    randomPos = randomPos_ ? 1 : 0;
    delay = static_cast<float>(delay_);
    fade = smoothTime_ != 0 ? 1 : 0;
    loop = delay_ == 0 ? 1 : 0;
}

void MySound::SetGroup(int group_) { group = group_; }

float MySound::StreamVolume() const { return volume * MySoundManager::GetGroupVolume(group); }

void MySound::ApplyVolume() {
    if (music) music->SetVolume(StreamVolume());
}

// With a random start, start is a whole second below length minus playingTime. For example, a 120
// s stream with a 30 s playing time gives n = 90, a start of 0 to 89 and end = start + 30. When n
// is below 1, start stays 0.
void MySound::ChooseSpan() {
    const float streamLength = music ? music->GetLength() : 0.0f;
    start = 0;
    if (randomPos) {
        const int n = static_cast<int>(streamLength - playingTime);
        if (n >= 1) start = static_cast<float>(Platform::effect_rand_int() % n);
    }
    end = playingTime != 0 ? start + playingTime : streamLength;
}

// State and volume are set before the stream starts, so a fading sound begins at volume 0.
void MySound::Play() {
    if (fade) {
        state = FADING_IN;
        volume = 0;
    } else {
        state = PLAYING;
        volume = 1.0f;
    }
    Open();
    ChooseSpan();
    if (music) music->PlayEx(StreamVolume(), loop != 0, start);
    time = 0;
}

void MySound::Stop() {
    time = 0;
    if (music) music->Stop();
}

void MySound::SetVolume(float v) {
    volume = v;
    ApplyVolume();
}

int MySound::IsPlaying() const { return music && music->IsPlaying() ? 1 : 0; }

void MySound::Pause(bool pause) {
    engLog::Instance()->Trace(L"Sound pause");
    if (music) music->SetPaused(pause);
}

int MySound::IsPaused() const { return music && music->IsPaused() ? 1 : 0; }

// The span is over: play once stops, a delay waits, a loop stays silent
// until played again.
void MySound::EndOfSpan() {
    if (delay < 0) {
        Stop();
    } else if (delay > 0) {
        time = 0;
        state = WAITING;
    }
}

void MySound::Update(float dt) {
    // A paused or finished stream keeps its state.
    if (!IsPlaying()) return;
    time += dt;
    const float span = end - start;
    switch (state) {
        case FADING_IN:
            // FADING_IN is entered only when fade is on, so smoothTime is nonzero here.
            if (time < smoothTime) {
                volume = time / smoothTime;
            } else {
                volume = 1.0f;
                state = PLAYING;
            }
            ApplyVolume();
            break;
        case PLAYING:
            if (fade) {
                // The end fade begins smoothTime before the span ends: a 30 s span with 5 s
                // smoothing switches at 25 s.
                if (time >= span - smoothTime) state = FADING_END;
            } else if (time >= span) {
                if (loop)
                    time -= span;  // the stream loops by itself
                else
                    EndOfSpan();
            }
            break;
        case FADING_END: {
            // The volume falls linearly from 1 to 0 over the last smoothTime seconds.
            const float rest = span - time;
            if (rest > 0) {
                volume = rest / smoothTime;
                ApplyVolume();
            } else {
                if (music) music->SetVolume(0);
                EndOfSpan();
            }
            break;
        }
        case WAITING:
            // Play picks a new span and resets time.
            if (time >= delay) Play();
            break;
        case FADING_TO_PAUSE:
        case FADING_TO_STOP: {
            // c is the time since Fade began.
            const float c = time - fadeOutStart;
            if (c < fadeOutTime) {
                volume = 1.0f - c / fadeOutTime;
                ApplyVolume();
            } else {
                if (music) music->SetVolume(0);
                if (state == FADING_TO_PAUSE)
                    Pause(true);
                else
                    Stop();
            }
            break;
        }
        case RISING: {
            const float c = time - fadeInStart;
            if (c < fadeInTime) {
                volume = c / fadeInTime;
                ApplyVolume();
            } else {
                volume = 1.0f;
                ApplyVolume();
                state = PLAYING;
            }
            break;
        }
        default:
            break;
    }
}

int MySound::Fade(bool pause, float seconds) {
    fadeOutTime = seconds;
    state = pause ? FADING_TO_PAUSE : FADING_TO_STOP;
    if (IsPlaying()) {
        fadeOutStart = time;
        // The remaining time is measured against the whole stream length, not the span.
        return seconds >= length - time ? 2 : 0;
    }
    Open();
    if (music) music->PlayEx(StreamVolume(), loop != 0, start);
    time = 0;
    fadeOutStart = 0;
    return 0;
}

// The span becomes the whole stream; length is known once Open has run.
void MySound::FadeTo(float seconds) {
    Open();
    fadeInTime = seconds;
    state = RISING;
    start = 0;
    end = length;
    if (IsPlaying()) {
        fadeInStart = time;
    } else if (IsPaused()) {
        // The stream goes on where it paused: starting it again at a time
        // would decode its way there, a hitch every time a dialog closes.
        fadeInStart = time;
        if (music) {
            music->SetVolume(StreamVolume());
            music->SetPaused(false);
        }
    } else {
        fadeInStart = 0;
        time = 0;
        if (music) music->PlayEx(StreamVolume(), loop != 0, 0);
    }
}
