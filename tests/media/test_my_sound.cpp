/*
 * Checks MySound and MySoundManager against support::ClockEngine, a fake engine that keeps one
 * record per opened file with its volume, position, play count, playing and loop flags. Each test
 * registers files and their lengths with AddMusic, writes data/sound.xml into the fake through
 * Load, and then takes sounds from the manager singleton. Time moves only through Run, which
 * advances the fake engine and the manager together in quarter-second frames. The fixture points
 * g_engine at the fake and resets both singletons around every test, so no sound, volume or stream
 * carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/Engine.h"
#include "engine/Platform.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "media/Sound.h"
#include "support/ClockEngine.h"

namespace {

using Stream = support::ClockEngine::Stream;

// One data/sound.xml line.
std::string SoundLine(const std::string& name, const std::string& fname, int smooth, int playing, int randomPos,
                      int delay) {
    // Every value is an int passed through std::to_string and fade is always 0. In the tests
    // smooth is the fade time at each end of a span, playing is the span length, and a delay of -1
    // plays the sound only once.
    return "<sound name=\"" + name + "\" fname=\"" + fname + "\" fade=\"0\" smoothTime=\"" + std::to_string(smooth) +
           "\" playingTime=\"" + std::to_string(playing) + "\" randomPos=\"" + std::to_string(randomPos) +
           "\" delay=\"" + std::to_string(delay) + "\"/>";
}

class MySoundTest : public ::testing::Test {
protected:
    // g_engine is swapped before the reset, so the manager that Instance() creates next reads its
    // files from the fake engine.
    void SetUp() override {
        saved = g_engine;
        g_engine = &engine;
        MySoundManager::ResetInstance();
    }
    // Both singletons are reset while the fake is still installed, and only then is g_engine
    // restored, because the fake engine is destroyed along with the fixture.
    void TearDown() override {
        MySoundManager::ResetInstance();
        engSoundCache::ResetInstance();
        g_engine = saved;
    }

    // The file must be added before the manager exists. The missing-file test shows that the list
    // is read when the instance is created, so a manager that already exists needs ResetInstance
    // first.
    MySoundManager* Load(const std::string& body) {
        engine.AddFile("data/sound.xml", "<sounds>" + body + "</sounds>");
        return MySoundManager::Instance();
    }
    // Frames of a quarter second, so the clocks add up exactly.
    void Run(float seconds) {
        // A quarter second is exact in binary, so t adds up without drift. Run(1.5f) runs six
        // frames, and a length that is not a multiple of 0.25 is rounded up to a whole frame.
        for (float t = 0; t < seconds; t += 0.25f) {
            engine.Advance(0.25f);
            MySoundManager::Instance()->Update(0.25f);
        }
    }

    support::ClockEngine engine;

private:
    IEngine* saved = nullptr;
};

// "once" fades over 2 s and never returns. "again" fades over 1 s, then waits 5 s after its 10 s
// span ends.
TEST_F(MySoundTest, SpanFadesInAndOutThenStopsOrWaitsForItsDelay) {
    engine.AddMusic("sounds/once.ogg", 30);
    engine.AddMusic("sounds/again.ogg", 30);
    Load(SoundLine("once", "sounds/once.ogg", 2, 10, 0, -1) + SoundLine("again", "sounds/again.ogg", 1, 10, 0, 5));
    MySound* once = MySoundManager::Instance()->Find("once");
    MySound* again = MySoundManager::Instance()->Find("again");
    ASSERT_TRUE(once && again);
    once->Play();
    again->Play();
    const Stream* onceStream = engine.Find("sounds/once.ogg");
    const Stream* againStream = engine.Find("sounds/again.ogg");
    // Play sets the stream volume to 0 before any frame runs when a fade is set.
    EXPECT_EQ(onceStream->volume, 0.0f) << "a fading sound starts silent";

    // Seconds since Play, then what each stream does.
    const struct {
        float at;
        int onceState;
        float onceVolume;
        bool oncePlaying;
        int againState;
        float againVolume;
    } timeline[] = {
        {1, MySound::FADING_IN, 0.5f, true, MySound::PLAYING, 1.0f},
        {2, MySound::PLAYING, 1.0f, true, MySound::PLAYING, 1.0f},
        {8, MySound::FADING_END, 1.0f, true, MySound::PLAYING, 1.0f},
        {9, MySound::FADING_END, 0.5f, true, MySound::FADING_END, 1.0f},
        {9.5f, MySound::FADING_END, 0.25f, true, MySound::FADING_END, 0.5f},
        {10, MySound::FADING_END, 0.0f, false, MySound::WAITING, 0.0f},
        {14.75f, MySound::FADING_END, 0.0f, false, MySound::WAITING, 0.0f},
    };
    // now holds the seconds already run, so each row runs only the difference; going from 9 to 9.5
    // runs two frames.
    float now = 0;
    for (const auto& step : timeline) {
        Run(step.at - now);
        now = step.at;
        EXPECT_EQ(once->GetState(), step.onceState) << "at " << step.at;
        EXPECT_FLOAT_EQ(onceStream->volume, step.onceVolume) << "at " << step.at;
        EXPECT_EQ(once->IsPlaying() != 0, step.oncePlaying) << "at " << step.at;
        EXPECT_EQ(again->GetState(), step.againState) << "at " << step.at;
        EXPECT_FLOAT_EQ(againStream->volume, step.againVolume) << "at " << step.at;
    }
    EXPECT_TRUE(again->IsPlaying()) << "the stream runs on silently through the delay";

    // Fifteen seconds after Play a new span begins from the start.
    const int plays = againStream->plays;
    // This frame crosses 15 s, which is 10 s of span plus 5 s of delay, so the stream is played
    // again from position 0 and the sound's clock resets.
    Run(0.25f);
    EXPECT_EQ(again->GetState(), MySound::FADING_IN);
    EXPECT_EQ(againStream->plays, plays + 1);
    EXPECT_EQ(againStream->position, 0.0f);
    EXPECT_EQ(again->GetTime(), 0.0f);

    // Played once: it does not come back.
    Run(30);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(engine.Find("sounds/once.ogg")->plays, 1);
}

// With span 0 and delay 0 the sound loops, and the stream's own loop flag is set. After 5 s on a 4
// s file the clock reads 5 mod 4 = 1. The 3 s click has no fade and stops at the end of its span.
TEST_F(MySoundTest, LoopWrapsItsClockAndUnfadedOnceStopsAtTheEndOfItsSpan) {
    engine.AddMusic("sounds/loop.ogg", 4);
    engine.AddMusic("sounds/click.ogg", 30);
    Load(SoundLine("loop", "sounds/loop.ogg", 0, 0, 0, 0) + SoundLine("click", "sounds/click.ogg", 0, 3, 0, -1));
    MySound* loop = MySoundManager::Instance()->Find("loop");
    MySound* click = MySoundManager::Instance()->Find("click");
    ASSERT_TRUE(loop->IsLooping());
    ASSERT_FALSE(click->IsLooping());
    loop->Play();
    click->Play();
    EXPECT_EQ(engine.Find("sounds/loop.ogg")->volume, 1.0f);
    EXPECT_TRUE(engine.Find("sounds/loop.ogg")->loop);
    Run(5);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_EQ(loop->GetTime(), 1.0f);
    EXPECT_EQ(loop->GetState(), MySound::PLAYING);
    EXPECT_FALSE(click->IsPlaying()) << "stopped 3 s into a 30 s stream";
}

TEST_F(MySoundTest, RandomStartIsAWholeSecondThatLeavesRoomForTheSpan) {
    engine.AddMusic("sounds/ambience.ogg", 30);
    engine.AddMusic("sounds/short.ogg", 5);
    // The span is 10 s. The 30 s file leaves room for whole-second starts from 0 to 19, while the
    // 5 s file is shorter than the span.
    Load(SoundLine("amb", "sounds/ambience.ogg", 0, 10, 1, -1) + SoundLine("short", "sounds/short.ogg", 0, 10, 1, -1));
    MySound* amb = MySoundManager::Instance()->Find("amb");
    std::set<float> starts;
    // With a fixed seed the 200 starts can be repeated; more than ten different values shows the
    // start really varies.
    Platform::rand_seed(7);
    for (int i = 0; i < 200; ++i) {
        amb->Play();
        const float start = amb->GetStart();
        EXPECT_EQ(start, static_cast<float>(static_cast<int>(start)));
        EXPECT_GE(start, 0.0f);
        EXPECT_LE(start, 19.0f);
        EXPECT_EQ(amb->GetEnd(), start + 10);
        EXPECT_EQ(engine.Find("sounds/ambience.ogg")->position, start) << "the stream starts there";
        starts.insert(start);
    }
    EXPECT_GT(starts.size(), 10u);

    // A stream shorter than the span starts at 0.
    MySound* shortSound = MySoundManager::Instance()->Find("short");
    shortSound->Play();
    EXPECT_EQ(shortSound->GetStart(), 0.0f);
    // The end stays start + span even though it lies past the 5 s file.
    EXPECT_EQ(shortSound->GetEnd(), 10.0f);
}

TEST_F(MySoundTest, FadeOutPausesOrStopsAndFadeInResumes) {
    engine.AddMusic("sounds/track.ogg", 10);
    // Span 0 covers the whole 10 s stream, so GetEnd is the file length.
    Load(SoundLine("track", "sounds/track.ogg", 0, 0, 0, -1));
    MySound* track = MySoundManager::Instance()->Find("track");

    track->Play();
    const Stream* stream = engine.Find("sounds/track.ogg");
    Run(4);
    // Fade(true, ...) pauses when it finishes and Fade(false, ...) stops. The return is 0 when the
    // fade fits into what is left of the span.
    EXPECT_EQ(track->Fade(true, 3), 0) << "6 s are left";
    // After 1.5 s of the 3 s fade the volume has fallen linearly to 0.5, and GetVolume agrees with
    // the stream.
    Run(1.5f);
    EXPECT_FLOAT_EQ(stream->volume, 0.5f);
    EXPECT_FLOAT_EQ(track->GetVolume(), 0.5f);
    Run(1.5f);
    EXPECT_TRUE(track->IsPaused());
    EXPECT_FALSE(track->IsPlaying());
    EXPECT_EQ(stream->volume, 0.0f);
    const float pausedAt = track->GetTime();
    EXPECT_EQ(pausedAt, 7.0f);
    Run(5);
    EXPECT_EQ(track->GetTime(), pausedAt) << "a paused sound keeps its clock";

    // Rising again plays on from where it paused, over the whole stream.
    track->FadeTo(2);
    EXPECT_FALSE(track->IsPaused());
    EXPECT_TRUE(track->IsPlaying());
    EXPECT_EQ(stream->position, pausedAt);
    EXPECT_EQ(track->GetStart(), 0.0f);
    EXPECT_EQ(track->GetEnd(), 10.0f);
    Run(1);
    EXPECT_FLOAT_EQ(stream->volume, 0.5f);
    Run(1);
    EXPECT_EQ(track->GetState(), MySound::PLAYING);
    EXPECT_EQ(stream->volume, 1.0f);

    // With 2 s left, a 3 s fade would outlast the track.
    EXPECT_EQ(track->Fade(false, 3), 2);
    Run(2);
    EXPECT_FALSE(track->IsPlaying());
    EXPECT_FALSE(track->IsPaused());

    // From silence a fade-in starts the stream at 0.
    track->FadeTo(1);
    EXPECT_EQ(track->GetTime(), 0.0f);
    EXPECT_TRUE(track->IsPlaying());
    EXPECT_EQ(stream->position, 0.0f);

    // A stopping fade on a stopped sound starts it and fades it out from its start.
    track->Stop();
    // Fade(false, 1) on a stopped sound first starts it, so it plays for one second and then
    // stops.
    EXPECT_EQ(track->Fade(false, 1), 0);
    EXPECT_TRUE(track->IsPlaying());
    Run(1);
    EXPECT_FALSE(track->IsPlaying());
}

TEST_F(MySoundTest, GroupVolumesAndPausingByGroup) {
    engine.AddMusic("sounds/music.ogg", 60);
    engine.AddMusic("sounds/paused_music.ogg", 60);
    engine.AddMusic("sounds/steps.ogg", 60);
    engine.AddMusic("sounds/idle.ogg", 60);
    MySoundManager* manager =
        Load(SoundLine("music", "sounds/music.ogg", 0, 0, 0, 0) +
             SoundLine("paused_music", "sounds/paused_music.ogg", 0, 0, 0, 0) +
             SoundLine("steps", "sounds/steps.ogg", 0, 0, 0, 0) + SoundLine("idle", "sounds/idle.ogg", 0, 0, 0, 0));
    MySound* music = manager->Find("music");
    MySound* pausedMusic = manager->Find("paused_music");
    MySound* steps = manager->Find("steps");
    MySound* idle = manager->Find("idle");
    // Every sound starts in GROUP_SOUND. Only SetGroup moves a sound into the music group.
    EXPECT_EQ(music->GetGroup(), MySoundManager::GROUP_SOUND) << "everything starts as a sound effect";
    music->SetGroup(MySoundManager::GROUP_MUSIC);
    pausedMusic->SetGroup(MySoundManager::GROUP_MUSIC);
    music->Play();
    pausedMusic->Play();
    pausedMusic->Pause(true);
    steps->Play();

    // A group volume reaches only the streams of that group that are playing. The paused track
    // stays at 1.0 until it resumes.
    manager->SetMusicVolume(0.5f);
    EXPECT_EQ(engine.Find("sounds/music.ogg")->volume, 0.5f);
    EXPECT_EQ(engine.Find("sounds/paused_music.ogg")->volume, 1.0f) << "a paused track is not touched";
    EXPECT_EQ(engine.Find("sounds/steps.ogg")->volume, 1.0f);
    manager->SetSoundVolume(0.25f);
    EXPECT_EQ(engine.Find("sounds/steps.ogg")->volume, 0.25f);
    EXPECT_EQ(engine.Find("sounds/music.ogg")->volume, 0.5f);
    // SetSoundVolume also passes the volume to the engine.
    EXPECT_EQ(engine.soundVolume, 0.25f);
    pausedMusic->Pause(false);
    // After it resumes, SetVolume(1.0) is scaled by the music volume: 1.0 x 0.5 = 0.5.
    pausedMusic->SetVolume(1.0f);
    EXPECT_EQ(engine.Find("sounds/paused_music.ogg")->volume, 0.5f) << "a resumed track takes its group's volume";
    pausedMusic->Pause(true);

    // PauseSounds affects only GROUP_SOUND. PauseAll pauses both groups, and PauseAll(false)
    // resumes every paused sound, including one paused on its own.
    manager->PauseSounds(true);
    EXPECT_TRUE(music->IsPlaying()) << "music goes on under the menus";
    EXPECT_TRUE(steps->IsPaused());

    manager->PauseAll(true);
    EXPECT_TRUE(music->IsPaused());
    manager->PauseAll(false);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(steps->IsPlaying());
    EXPECT_TRUE(pausedMusic->IsPlaying()) << "resume takes every paused sound";
    EXPECT_FALSE(idle->IsPlaying()) << "a stopped sound is not started";

    manager->StopAll();
    for (MySound* s : {music, pausedMusic, steps, idle}) EXPECT_FALSE(s->IsPlaying()) << s->GetName();
}

TEST_F(MySoundTest, FileReading) {
    engine.AddMusic("sounds/first.ogg", 10);
    engine.AddMusic("sounds/second.ogg", 20);
    // Numbers are whole; a missing delay plays once; elements after the first
    // "sound" count whatever their tag; the first of two equal names wins.
    MySoundManager* manager = Load(
        "<other name=\"skipped\" fname=\"sounds/first.ogg\"/>" + SoundLine("dup", "sounds/first.ogg", 0, 0, 0, 0) +
        "<track name=\"dup\" fname=\"sounds/second.ogg\" smoothTime=\"2.5\" delay=\"0\"/>" +
        "<track name=\"plain\" fname=\"sounds/second.ogg\" smoothTime=\"2.9\" playingTime=\"4\"/>");
    // Only "dup" and "plain" count. The leading "other" element is skipped, and the second "dup"
    // does not replace the first, whose file is the 10 s one.
    EXPECT_EQ(manager->GetCount(), 2u);
    EXPECT_EQ(manager->Find("skipped"), nullptr);
    ASSERT_NE(manager->Find("dup"), nullptr);
    EXPECT_EQ(manager->Find("dup")->GetLength(), 10.0f);
    MySound* plain = manager->Find("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetLength(), 20.0f);
    // With no delay attribute the delay reads -1. With a span of 4 the sound does not loop.
    EXPECT_EQ(plain->GetDelay(), -1.0f);
    EXPECT_FALSE(plain->IsLooping());
    plain->Play();
    EXPECT_EQ(plain->GetState(), MySound::FADING_IN);
    Run(1);
    // The fade time is read as a whole 2, so after one of its 2 s the volume is 0.5.
    EXPECT_FLOAT_EQ(plain->GetVolume(), 0.5f) << "smoothTime 2.9 reads as 2";
}

// Reading the list and what the game does to every sound (volumes, pausing,
// updates) opens no file; the first play opens its own.
TEST_F(MySoundTest, ReadingTheListOpensNoFile) {
    engine.AddMusic("sounds/music.ogg", 60);
    engine.AddMusic("sounds/steps.ogg", 60);
    MySoundManager* manager =
        Load(SoundLine("music", "sounds/music.ogg", 1, 0, 1, 0) + SoundLine("steps", "sounds/steps.ogg", 0, 0, 0, 0));
    manager->Find("music")->SetGroup(MySoundManager::GROUP_MUSIC);
    manager->SetMusicVolume(0.5f);
    manager->SetSoundVolume(0.5f);
    manager->PauseAll(true);
    manager->PauseAll(false);
    manager->Update(1);
    manager->StopAll();
    // Not one of the calls above opened a stream, although one sound has a group and there are
    // volumes, pauses and an update.
    EXPECT_TRUE(engine.streams.empty());
    manager->Find("music")->FadeTo(1);
    ASSERT_EQ(engine.streams.size(), 1u);
    EXPECT_TRUE(engine.Find("sounds/music.ogg")->playing);
    // The music volume was stored before the file was opened and is applied to the new stream.
    EXPECT_EQ(engine.Find("sounds/music.ogg")->volume, 0.5f) << "the music volume set before it was opened";
}

TEST_F(MySoundTest, MissingFilesAnswerNoneAndSilentSoundsDoNothing) {
    // With no list file the manager still exists, holds no sounds, and all of its group calls
    // return without effect.
    MySoundManager* manager = MySoundManager::Instance();  // no data/sound.xml
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetCount(), 0u);
    EXPECT_EQ(manager->Find("BuySell"), nullptr);
    manager->Update(1);
    manager->PauseAll(true);
    manager->StopAll();

    MySoundManager::ResetInstance();
    // A listed sound whose file is missing still loads with length 0. Its random start and delay
    // then give start 0, it never plays, and its fades return 0.
    manager = Load(SoundLine("ghost", "sounds/not_there.ogg", 2, 10, 1, 5));
    MySound* ghost = manager->Find("ghost");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetLength(), 0.0f);
    ghost->Play();
    EXPECT_EQ(ghost->GetStart(), 0.0f);
    Run(20);
    EXPECT_FALSE(ghost->IsPlaying());
    EXPECT_EQ(ghost->Fade(true, 1), 0);
    ghost->FadeTo(1);
    ghost->Pause(false);
    ghost->SetVolume(0.5f);
    EXPECT_FALSE(ghost->IsPaused());
    manager->SetMusicVolume(0.1f);
    manager->PauseAll(false);
}

}  // namespace
