/*
 * Checks the sound cache and the engSound and engMusic objects it hands out against
 * soundtest::SoundEngine, a counting engine on a mixer without a device. For each test, SoundTest
 * installs that engine as g_engine, listens to the log for warnings and owns every sound and music
 * it creates. Time never moves by itself: a test calls engine.Advance to end voices and move
 * streams. The cases cover path spelling, sample sharing, silence when sound is disabled or a file
 * is missing, voice polling, volumes, music transport and named sounds that open their file
 * lazily.
 */
#include "media/Sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Log.h"
#include "media/MySound.h"
#include "test_sound_engine.h"

namespace {

// Keeps only LOG_WARNING records, in arrival order, so tests can count warnings and compare whole
// messages.
class WarningCatcher : public engLogListener {
public:
    std::vector<std::wstring> warnings;
    void OnLogRecord(const std::wstring& text, int type) override {
        if (type == LOG_WARNING) warnings.push_back(text);
    }
};

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous engine is kept so TearDown can put it back; g_engine points at a member, so
        // it is valid only while the fixture lives.
        saved = g_engine;
        g_engine = &engine;
        engLog::Instance()->AddListener(&log);
    }
    void TearDown() override {
        // Deleting a sound takes it out of the cache's live set, so sounds and musics are
        // destroyed while this cache instance still exists and g_engine is still the test engine.
        sounds.clear();
        musics.clear();
        // A fresh cache for the next test, so shared samples and live counts do not carry over
        // between tests.
        engSoundCache::ResetInstance();
        // Unhooked before the member listener is destroyed with the fixture.
        engLog::Instance()->RemoveListener(&log);
        g_engine = saved;
    }

    // The fixture owns the sound, so the returned pointer stays valid until the test erases it or
    // TearDown clears the vector.
    engSound* Sound(const std::wstring& path) {
        sounds.emplace_back(engSoundCache::Instance()->LoadSound(path));
        return sounds.back().get();
    }
    engMusic* Music(const std::wstring& path) {
        musics.emplace_back(engSoundCache::Instance()->LoadMusic(path));
        return musics.back().get();
    }

    // Declared before the owning vectors, so it is built before them and destroyed after them.
    soundtest::SoundEngine engine;
    WarningCatcher log;
    std::vector<std::unique_ptr<engSound>> sounds;
    std::vector<std::unique_ptr<engMusic>> musics;

private:
    IEngine* saved = nullptr;
};

// Each path is lower-cased, cut at its last ".ogg" (anything after that is dropped), and then
// given ".ogg". For example, "sounds/click.oggx" is cut to "sounds/click" and becomes
// "sounds/click.ogg". "boggle" has no dot before "ogg", so it only gets the suffix.
TEST(SoundPath, Normalisation) {
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"Sounds/Click", L"sounds/click.ogg"},
        {L"sounds/click.ogg", L"sounds/click.ogg"},
        {L"SOUNDS/CLICK.OGG", L"sounds/click.ogg"},
        {L"sounds/click.Ogg.ogg", L"sounds/click.ogg.ogg"},  // cut at the last one only
        {L"sounds/click.oggx", L"sounds/click.ogg"},
        {L"sounds/boggle", L"sounds/boggle.ogg"},
        {L"", L".ogg"},
    };
    for (const auto& c : cases) EXPECT_EQ(engSoundCache::NormalisePath(c.in), c.out) << c.in;
}

// Both spellings normalise to "sounds/coin.ogg", so the engine's LoadSample runs once. The cache
// still returns two distinct engSound objects, and both count as live.
TEST_F(SoundTest, TwoSpellingsShareOneSample) {
    engSound* a = Sound(L"Sounds/Coin");
    engSound* b = Sound(L"SOUNDS/COIN.OGG");
    ASSERT_TRUE(a->IsLoaded());
    ASSERT_TRUE(b->IsLoaded());
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetSample(), b->GetSample());
    EXPECT_EQ(engine.sampleLoads[L"sounds/coin.ogg"], 1);
    EXPECT_EQ(engSoundCache::Instance()->GetLiveCount(), 2u);
    EXPECT_TRUE(log.warnings.empty());

    // Each plays its own voice on the one sample.
    EXPECT_NE(a->Play(), 0);
    EXPECT_NE(b->PlayVolume(0.5f), 0);
    EXPECT_NE(a->GetVoice(), b->GetVoice());
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(b->GetVolume(), 0.5f);

    // Deleting a sound leaves the live set and keeps the sample for the others.
    sounds.erase(sounds.begin());
    // Destroying the owning unique_ptr is enough to leave the live set; the shared sample stays
    // cached because b still uses it.
    EXPECT_EQ(engSoundCache::Instance()->GetLiveCount(), 1u);
    EXPECT_TRUE(b->IsPlaying());
    // A third spelling finds the cached sample, so the load count is still 1.
    engSound* c = Sound(L"sounds/coin");
    EXPECT_EQ(c->GetSample(), b->GetSample());
    EXPECT_EQ(engine.sampleLoads[L"sounds/coin.ogg"], 1);
}

TEST_F(SoundTest, DisabledSoundIsSilentWithoutWarnings) {
    // GetBool reports sound as disabled. The cache then creates inert objects: no engine loads, no
    // warnings, a voice of -1, a volume of 1 and a length of 0.
    engine.soundDisabled = true;
    engSound* sound = Sound(L"sounds/click");
    engSound* missing = Sound(L"sounds/nothing_here");
    engMusic* music = Music(L"sounds/music/loop.ogg");

    for (engSound* s : {sound, missing}) {
        EXPECT_FALSE(s->IsLoaded());
        EXPECT_EQ(s->Play(), 0);
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_EQ(s->GetVoice(), -1);
        EXPECT_EQ(s->GetVolume(), 1.0f);
    }
    EXPECT_FALSE(music->IsLoaded());
    EXPECT_EQ(music->Play(true), 0);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->GetLength(), 0.0f);
    EXPECT_TRUE(log.warnings.empty());
    EXPECT_TRUE(engine.sampleLoads.empty());
    EXPECT_TRUE(engine.musicLoads.empty());
    EXPECT_EQ(engSoundCache::Instance()->GetLiveCount(), 0u);
}

TEST_F(SoundTest, MissingSoundWarnsEveryCallAndIsRetried) {
    // The warning names the normalised path. Failures are not cached, so the second request loads
    // again (count 2), warns again and leaves FindSample empty.
    engSound* first = Sound(L"Sounds/Nothing_Here");
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(log.warnings[0], L"Can't load sound 'sounds/nothing_here.ogg'");
    EXPECT_FALSE(first->IsLoaded());
    EXPECT_EQ(first->Play(), 0);

    Sound(L"sounds/nothing_here.ogg");
    EXPECT_EQ(log.warnings.size(), 2u);
    EXPECT_EQ(engine.sampleLoads[L"sounds/nothing_here.ogg"], 2) << "not remembered as missing";
    EXPECT_EQ(engSoundCache::Instance()->FindSample(L"sounds/nothing_here.ogg"), nullptr);
    EXPECT_EQ(engSoundCache::Instance()->GetLiveCount(), 0u);

    // Music keeps its path as given.
    engMusic* music = Music(L"Sounds/No_Music.ogg");
    // Unlike sounds, music paths are passed through unchanged, upper case included.
    ASSERT_EQ(log.warnings.size(), 3u);
    EXPECT_EQ(log.warnings[2], L"Can't load music 'Sounds/No_Music.ogg'");
    EXPECT_FALSE(music->IsLoaded());
    EXPECT_EQ(music->GetHandle(), -1);
    EXPECT_EQ(music->PlayEx(1.0f, true, 0.0f), 0);
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(SoundTest, EndedVoiceIsPolledAway) {
    engSound* click = Sound(L"sounds/click");
    engSound* coin = Sound(L"sounds/coin");
    ASSERT_NE(click->Play(), 0);
    ASSERT_NE(coin->Play(), 0);

    // One tenth of a second outlasts the 50 ms click but not the coin.
    engine.Advance(0.1f);  // the 50 ms click is over, the coin is not
    // IsPlaying asks the engine directly, while the stored voice handle is cleared only by the
    // cache's Update.
    EXPECT_FALSE(click->IsPlaying()) << "the engine is asked at once";
    EXPECT_GE(click->GetVoice(), 0) << "the handle waits for the frame's update";
    EXPECT_TRUE(coin->IsPlaying());

    engSoundCache::Instance()->Update();
    EXPECT_EQ(click->GetVoice(), -1);
    EXPECT_GE(coin->GetVoice(), 0);

    // Playing again stops the previous voice first.
    int before = coin->GetVoice();
    // The stop counter increases in StopVoice, so exactly one increment shows that the old voice
    // was stopped before the new one started.
    int stops = engine.voicesStopped;
    coin->Play();
    EXPECT_EQ(engine.voicesStopped, stops + 1);
    EXPECT_NE(coin->GetVoice(), before);
    EXPECT_FALSE(engine.IsVoicePlaying(before));

    // A released sound is silent and out of the live set.
    coin->Release();
    EXPECT_FALSE(coin->IsLoaded());
    EXPECT_EQ(coin->GetVoice(), -1);
    EXPECT_EQ(coin->Play(), 0);
    // Only click remains live; Release alone removed coin from the set, although the fixture still
    // owns it.
    EXPECT_EQ(engSoundCache::Instance()->GetLiveCount(), 1u);
}

TEST_F(SoundTest, VolumesOfSoundsAndMusic) {
    engSound* coin = Sound(L"sounds/coin");
    coin->SetVolume(0.25f);
    EXPECT_EQ(coin->GetVolume(), 0.25f);
    coin->Play();
    coin->SetVolume(0.5f);
    EXPECT_EQ(coin->GetVolume(), 0.5f);
    // The master volume goes to the engine's SetSoundVolume, which the test engine records.
    engSoundCache::Instance()->SetMasterVolume(0.3f);
    EXPECT_EQ(engine.soundVolume, 0.3f);

    engMusic* music = Music(L"sounds/music/loop.ogg");
    music->SetVolume(0.4f);
    EXPECT_EQ(music->GetVolume(), 0.4f);
    EXPECT_NE(music->Play(false), 0);
    EXPECT_EQ(music->GetVolume(), 0.4f);
    // The volume given to PlayEx replaces the one set earlier with SetVolume.
    EXPECT_NE(music->PlayEx(0.7f, false, 0.0f), 0);
    EXPECT_EQ(music->GetVolume(), 0.7f);
    // A zero-second fade sets the volume at once; the stream goes on.
    music->FadeTo(0.0f);
    // With a zero-second fade, FadeTo only sets the volume; advancing time shows that the stream
    // was not stopped.
    engine.Advance(0.1f);
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(SoundTest, MusicPlayPauseResumeStop) {
    engMusic* music = Music(L"sounds/music/loop.ogg");
    ASSERT_TRUE(music->IsLoaded());
    // loop.ogg is 8 seconds long. Starting looped at 7.5 s and advancing 1 s reaches 8.5 s, which
    // wraps to 0.5 s.
    EXPECT_NEAR(music->GetLength(), 8.0f, 0.01f) << "known before playing";
    EXPECT_FALSE(music->IsPlaying());

    EXPECT_NE(music->PlayEx(1.0f, true, 7.5f), 0);
    EXPECT_TRUE(music->IsPlaying());
    engine.Advance(1.0f);
    EXPECT_NEAR(music->GetPosition(), 0.5f, 0.01f) << "looped past the end";

    music->SetPaused(true);
    EXPECT_TRUE(music->IsPaused());
    EXPECT_FALSE(music->IsPlaying());
    // While paused, the position stays frozen even though the mixer advances.
    engine.Advance(0.5f);
    EXPECT_NEAR(music->GetPosition(), 0.5f, 0.01f);

    music->SetPaused(false);
    EXPECT_FALSE(music->IsPaused());
    EXPECT_TRUE(music->IsPlaying());
    engine.Advance(0.5f);
    EXPECT_NEAR(music->GetPosition(), 1.0f, 0.01f);

    // Playing a paused stream again leaves it playing, not paused.
    music->SetPaused(true);
    // PlayEx on a paused stream clears the pause flag and restarts at the given second.
    EXPECT_NE(music->PlayEx(1.0f, true, 1.0f), 0);
    EXPECT_FALSE(music->IsPaused());
    EXPECT_TRUE(music->IsPlaying());

    music->SetPaused(true);
    // Stop clears the pause flag and resets the position to 0.
    music->Stop();
    EXPECT_FALSE(music->IsPaused());
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->GetPosition(), 0.0f);

    // Without looping the stream ends by itself.
    EXPECT_NE(music->PlayEx(1.0f, false, 7.9f), 0);
    // Starting at 7.9 s and advancing 0.2 s passes the 8 s end; without looping, the stream stops.
    engine.Advance(0.2f);
    EXPECT_FALSE(music->IsPlaying());

    // Released, it does nothing any more.
    music->Release();
    EXPECT_FALSE(music->IsLoaded());
    EXPECT_EQ(music->Play(true), 0);
    EXPECT_EQ(music->GetLength(), 0.0f);
}

TEST_F(SoundTest, UnacquiredSampleReloadsForTheNextSound) {
    engSound* a = Sound(L"sounds/whoosh");
    engSample* sample = a->GetSample();
    ASSERT_NE(sample, nullptr);
    // A sample loaded by path has neither a type nor an id, so both read -1.
    EXPECT_TRUE(sample->IsAcquired());
    EXPECT_EQ(sample->GetType(), -1);
    EXPECT_EQ(sample->GetId(), -1);

    // Releasing drops the engine handle but keeps the sample loaded and cached.
    sample->Release();
    EXPECT_FALSE(sample->IsAcquired());
    EXPECT_TRUE(sample->IsLoaded());
    EXPECT_EQ(sample->GetHandle(), -1);

    // Playing acquires the sample again, which costs a second LoadSample on the same path.
    EXPECT_NE(a->Play(), 0) << "playing acquires it again";
    EXPECT_TRUE(sample->IsAcquired());
    EXPECT_EQ(engine.sampleLoads[L"sounds/whoosh.ogg"], 2);
}

// A named sound opens its file when first played, not when the sound list is
// read: a damaged track is refused then (once) and stays silent, and a track
// paused and faded in again goes on from where it paused.
TEST_F(SoundTest, ANamedSoundOpensItsFileOnFirstPlay) {
    // Same resource root as the SoundEngine constructor: VELMORA_RESDIR if set, otherwise "res/".
    const char* dir = std::getenv("VELMORA_RESDIR");
    const std::string root = dir ? dir : "res/";
    // The engine tests' damaged stream, beside this folder's fixtures.
    const std::filesystem::path damaged = std::filesystem::path(VELMORA_TEST_FIXTURES).parent_path().parent_path().parent_path() /
                                          "engine" / "fixtures" / "music-corrupt-loop.ogg";
    // Replaces the engine's reader so that "sounds/bad.ogg" reads the damaged fixture while every
    // other path reads from root. root and damaged are captured by reference and are used only
    // during this test.
    engine.audio.SetReader([&](const std::wstring& path, std::vector<uint8_t>& out) {
        const std::string file = path == L"sounds/bad.ogg" ? damaged.string() : root + std::string(path.begin(), path.end());
        std::ifstream f(file, std::ios::binary);
        if (!f) return false;
        out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        return true;
    });
    MySound track("track", "sounds/music/loop.ogg");
    MySound broken("broken", "sounds/bad.ogg");
    track.Configure(0, 0, false, 0);
    broken.Configure(0, 0, false, 0);
    track.SetVolume(0.5f);
    // Setting the volume and pausing before the first play must not open the file, so the music
    // load map stays empty.
    track.Pause(true);
    EXPECT_FALSE(track.IsPlaying());
    EXPECT_TRUE(engine.musicLoads.empty()) << "opened before its first play";

    // Only the first play tries the file; after it is refused, the second play makes no new load
    // and no second warning.
    broken.Play();
    broken.Play();
    EXPECT_EQ(engine.musicLoads[L"sounds/bad.ogg"], 1) << "refused once";
    EXPECT_FALSE(broken.IsPlaying());
    EXPECT_EQ(broken.GetLength(), 0.0f);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find(L"sounds/bad.ogg"), std::wstring::npos);

    track.Play();
    EXPECT_EQ(engine.musicLoads[L"sounds/music/loop.ogg"], 1);
    EXPECT_TRUE(track.IsPlaying());
    EXPECT_NEAR(track.GetLength(), 8.0f, 0.01f);
    // After 3 s of play the track is paused for 1 s, so its position stays at 3 s.
    engine.Advance(3.0f);
    track.Pause(true);
    engine.Advance(1.0f);
    const float pausedAt = track.GetMusic()->GetPosition();
    EXPECT_NEAR(pausedAt, 3.0f, 0.01f);
    // FadeTo on the paused track resumes it in place: the position is unchanged until time
    // advances, then 0.5 s later it reads 3.5 s, and the file is still opened only once.
    track.FadeTo(0.5f);
    EXPECT_TRUE(track.IsPlaying());
    EXPECT_EQ(track.GetMusic()->GetPosition(), pausedAt) << "started again instead of resumed";
    engine.Advance(0.5f);
    EXPECT_NEAR(track.GetMusic()->GetPosition(), 3.5f, 0.01f);
    EXPECT_EQ(engine.musicLoads[L"sounds/music/loop.ogg"], 1);
}

}  // namespace
