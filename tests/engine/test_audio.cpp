#include "engine/Audio.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string resDir() {
    const char* dir = std::getenv("VELMORA_RESDIR");
    return dir ? dir : "res/";
}

// Reads files from the build's resource directory, or from memory.
struct ResReader {
    std::map<std::wstring, std::string> fake;  // files that exist only in memory
    engine::Audio::FileReader Make() {
        return [this](const std::wstring& path, std::vector<uint8_t>& out) {
            if (auto it = fake.find(path); it != fake.end()) {
                out.assign(it->second.begin(), it->second.end());
                return true;
            }
            std::ifstream f(resDir() + std::string(path.begin(), path.end()), std::ios::binary);
            if (!f) return false;
            out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
            return true;
        };
    }
};

double energy(const std::vector<float>& buf) {
    double e = 0.0;
    for (float s : buf) e += double(s) * s;
    return e;
}

class AudioTest : public ::testing::Test {
protected:
    // No device: the test drives the mixer itself.
    void SetUp() override { audio.SetReader(reader.Make()); }

    std::vector<float> Mix(float seconds) {
        std::vector<float> buf(2 * size_t(seconds * engine::Audio::kRate));
        audio.MixFrames(buf.data(), int(buf.size() / 2));
        return buf;
    }

    ResReader reader;
    engine::Audio audio;
};

constexpr float kTol = 0.01f;

TEST_F(AudioTest, StreamsAndVoicesPlayTogether) {
    int loop = audio.LoadMusic(L"sounds/music/loop.ogg");
    int theme = audio.LoadMusic(L"sounds/music/theme.ogg");
    int fanfare = audio.LoadMusic(L"sounds/fanfare.ogg");
    ASSERT_GE(loop, 0);
    ASSERT_GE(theme, 0);
    ASSERT_GE(fanfare, 0);
    // Lengths are known straight after loading.
    EXPECT_NEAR(audio.GetMusicLength(loop), 8.0f, kTol);
    EXPECT_NEAR(audio.GetMusicLength(theme), 64.0f, kTol);
    EXPECT_NEAR(audio.GetMusicLength(fanfare), 1.32f, kTol);
    EXPECT_FALSE(audio.IsMusicPlaying(loop));
    EXPECT_EQ(audio.GetMusicPosition(loop), 0.0f);

    int click = audio.CreateVoice(audio.LoadSample(L"sounds/click.ogg"));
    int coin = audio.CreateVoice(audio.LoadSample(L"sounds/coin.ogg"));
    ASSERT_GE(click, 0);
    ASSERT_GE(coin, 0);

    EXPECT_NE(audio.PlayMusic(loop, 7.8f, true), 0);
    EXPECT_NE(audio.PlayMusic(theme, 0.0f, false), 0);
    EXPECT_NE(audio.PlayMusic(fanfare, 0.5f, false), 0);
    EXPECT_NE(audio.PlayVoice(click, 1.0f, 0), 0);
    EXPECT_NE(audio.PlayVoice(coin, 1.0f, 0), 0);

    audio.Advance(0.2f);
    EXPECT_NEAR(audio.GetMusicPosition(loop), 8.0f, kTol);
    EXPECT_NEAR(audio.GetMusicPosition(theme), 0.2f, kTol);
    EXPECT_NEAR(audio.GetMusicPosition(fanfare), 0.7f, kTol);
    EXPECT_FALSE(audio.IsVoicePlaying(click)) << "50 ms click is over";
    EXPECT_TRUE(audio.IsVoicePlaying(coin));

    audio.PauseMusic(theme);
    audio.Advance(0.5f);
    // The looping stream wrapped past its end and goes on from the start.
    EXPECT_TRUE(audio.IsMusicPlaying(loop));
    EXPECT_NEAR(audio.GetMusicPosition(loop), 0.5f, kTol);
    // The paused one held its place.
    EXPECT_FALSE(audio.IsMusicPlaying(theme));
    EXPECT_NEAR(audio.GetMusicPosition(theme), 0.2f, kTol);
    EXPECT_NEAR(audio.GetMusicPosition(fanfare), 1.2f, kTol);
    EXPECT_FALSE(audio.IsVoicePlaying(coin));

    audio.ResumeMusic(theme);
    audio.Advance(0.3f);
    EXPECT_TRUE(audio.IsMusicPlaying(theme));
    EXPECT_NEAR(audio.GetMusicPosition(theme), 0.5f, kTol);
    // The fanfare ran out: it stops and its position returns to the start.
    EXPECT_FALSE(audio.IsMusicPlaying(fanfare));
    EXPECT_EQ(audio.GetMusicPosition(fanfare), 0.0f);

    // A voice plays again from the beginning.
    EXPECT_NE(audio.PlayVoice(click, 1.0f, 0), 0);
    EXPECT_TRUE(audio.IsVoicePlaying(click));
}

TEST_F(AudioTest, StopPauseAndStartOffsets) {
    int m = audio.LoadMusic(L"sounds/music/loop.ogg");
    ASSERT_GE(m, 0);

    // Pausing a stopped stream does nothing.
    audio.PauseMusic(m);
    audio.ResumeMusic(m);
    EXPECT_FALSE(audio.IsMusicPlaying(m));

    audio.PlayMusic(m, 2.0f, false);
    EXPECT_NEAR(audio.GetMusicPosition(m), 2.0f, kTol);
    audio.Advance(0.25f);
    audio.PauseMusic(m);
    EXPECT_NEAR(audio.GetMusicPosition(m), 2.25f, kTol);
    audio.StopMusic(m);
    EXPECT_FALSE(audio.IsMusicPlaying(m));
    EXPECT_EQ(audio.GetMusicPosition(m), 0.0f);
    // Resume after a stop does not start it again.
    audio.ResumeMusic(m);
    audio.Advance(0.1f);
    EXPECT_FALSE(audio.IsMusicPlaying(m));
    EXPECT_EQ(audio.GetMusicPosition(m), 0.0f);

    // Play on a paused stream starts over from the new offset.
    audio.PlayMusic(m, 1.0f, false);
    audio.PauseMusic(m);
    audio.PlayMusic(m, 3.0f, false);
    EXPECT_TRUE(audio.IsMusicPlaying(m));
    EXPECT_NEAR(audio.GetMusicPosition(m), 3.0f, kTol);

    // Offsets past the end: a looping stream comes round, another does not start.
    EXPECT_NE(audio.PlayMusic(m, 9.0f, true), 0);
    EXPECT_NEAR(audio.GetMusicPosition(m), 1.0f, kTol);
    EXPECT_EQ(audio.PlayMusic(m, 9.0f, false), 0);
    EXPECT_FALSE(audio.IsMusicPlaying(m));
    EXPECT_EQ(audio.PlayMusic(m, 1e30f, false), 0);
    EXPECT_NE(audio.PlayMusic(m, 1e30f, true), 0);
    EXPECT_NE(audio.PlayMusic(m, INFINITY, true), 0);
    EXPECT_NEAR(audio.GetMusicPosition(m), 0.0f, kTol);
    EXPECT_NE(audio.PlayMusic(m, -3.0f, false), 0);
    EXPECT_NEAR(audio.GetMusicPosition(m), 0.0f, kTol);
}

TEST_F(AudioTest, MasterVolumeScalesVoicesOnly) {
    int voice = audio.CreateVoice(audio.LoadSample(L"sounds/coin.ogg"));
    int music = audio.LoadMusic(L"sounds/music/theme.ogg");
    ASSERT_GE(voice, 0);
    ASSERT_GE(music, 0);

    audio.PlayVoice(voice, 1.0f, 0);
    double full = energy(Mix(0.1f));
    ASSERT_GT(full, 0.0);

    audio.SetSoundVolume(0.5f);
    audio.PlayVoice(voice, 1.0f, 0);
    EXPECT_NEAR(energy(Mix(0.1f)), full * 0.25, full * 0.01);

    audio.SetVoiceVolume(voice, 0.0f);
    audio.PlayVoice(voice, 0.0f, 0);
    EXPECT_EQ(energy(Mix(0.1f)), 0.0);

    // Master volume 0 silences voices, not music.
    audio.SetSoundVolume(0.0f);
    audio.PlayVoice(voice, 1.0f, 0);
    audio.PlayMusic(music, 0.0f, false);
    double music1 = energy(Mix(0.5f));
    EXPECT_GT(music1, 0.0);

    audio.PlayMusic(music, 0.0f, false);
    EXPECT_NE(audio.SetMusicVolume(music, 0.5f), 0);
    EXPECT_NEAR(energy(Mix(0.5f)), music1 * 0.25, music1 * 0.01);

    audio.SetMusicVolume(music, 0.0f);
    EXPECT_EQ(energy(Mix(0.1f)), 0.0);
    EXPECT_TRUE(audio.IsMusicPlaying(music)) << "a silent stream still plays";
}

TEST_F(AudioTest, FadeRampsTheStreamVolume) {
    int music = audio.LoadMusic(L"sounds/music/theme.ogg");
    ASSERT_GE(music, 0);
    audio.PlayMusic(music, 0.0f, true);
    audio.SetMusicVolume(music, 0.0f);
    audio.FadeMusic(music, 1.0f, 1.0f);
    audio.Advance(0.5f);
    double half = energy(Mix(0.05f));
    audio.Advance(0.5f);
    double after = energy(Mix(0.05f));
    EXPECT_GT(half, 0.0);
    EXPECT_GT(after, half);
    // No seconds: the volume is set at once.
    audio.FadeMusic(music, 0.0f, 0.0f);
    EXPECT_EQ(energy(Mix(0.05f)), 0.0);
}

TEST_F(AudioTest, BadFilesAndHandles) {
    EXPECT_EQ(audio.LoadSample(L"sounds/nothing.ogg"), -1);
    EXPECT_EQ(audio.LoadMusic(L"sounds/nothing.ogg"), -1);
    // Files that are not Ogg Vorbis.
    reader.fake[L"sounds/text.ogg"] = "OggS but not really a stream";
    reader.fake[L"sounds/empty.ogg"] = "";
    for (const wchar_t* bad : {L"sounds/text.ogg", L"sounds/empty.ogg"}) {
        EXPECT_EQ(audio.LoadMusic(bad), -1) << bad;
        EXPECT_EQ(audio.LoadSample(bad), -1) << bad;
    }
    EXPECT_EQ(audio.CreateVoice(1234), -1);
    EXPECT_EQ(audio.PlayVoice(1234, 1.0f, 0), 0);
    EXPECT_FALSE(audio.IsVoicePlaying(-1));
    EXPECT_EQ(audio.PlayMusic(-1, 0.0f, false), 0);
    EXPECT_EQ(audio.SetMusicVolume(77, 1.0f), 0);
    EXPECT_FALSE(audio.IsMusicPlaying(77));
    EXPECT_EQ(audio.GetMusicLength(77), 0.0f);
    audio.StopVoice(1234);
    audio.ReleaseMusic(77);
    audio.ReleaseSample(1234);

    // A released sample keeps its voices playing to their end.
    int sample = audio.LoadSample(L"sounds/coin.ogg");
    int voice = audio.CreateVoice(sample);
    audio.PlayVoice(voice, 1.0f, 0);
    audio.ReleaseSample(sample);
    EXPECT_EQ(audio.CreateVoice(sample), -1);
    EXPECT_GT(energy(Mix(0.1f)), 0.0);
    // A stopped voice is gone.
    audio.StopVoice(voice);
    EXPECT_FALSE(audio.IsVoicePlaying(voice));
    EXPECT_EQ(audio.PlayVoice(voice, 1.0f, 0), 0);
}

// Files at another rate and in mono play at their own speed on both channels.
TEST_F(AudioTest, MonoFileAtAnotherRate) {
    std::string file = testing::TempDir() + "velmora_mono22k.ogg";
    std::string cmd = "sox -q -n -r 22050 -c 1 -C 3 '" + file + "' synth 1.0 sine 440 vol 0.5 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "sox is not at hand";
    std::ifstream f(file, std::ios::binary);
    reader.fake[L"mono.ogg"].assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    std::remove(file.c_str());

    int music = audio.LoadMusic(L"mono.ogg");
    int voice = audio.CreateVoice(audio.LoadSample(L"mono.ogg"));
    ASSERT_GE(music, 0);
    ASSERT_GE(voice, 0);
    EXPECT_NEAR(audio.GetMusicLength(music), 1.0f, kTol);

    audio.PlayMusic(music, 0.0f, false);
    audio.PlayVoice(voice, 1.0f, 0);
    std::vector<float> buf = Mix(0.5f);
    EXPECT_NEAR(audio.GetMusicPosition(music), 0.5f, kTol);
    double left = 0.0;
    for (size_t i = 0; i < buf.size(); i += 2) {
        ASSERT_EQ(buf[i], buf[i + 1]) << "frame " << i / 2;
        left += double(buf[i]) * buf[i];
    }
    EXPECT_GT(left, 0.0);
    audio.Advance(0.45f);
    EXPECT_TRUE(audio.IsVoicePlaying(voice));
    EXPECT_TRUE(audio.IsMusicPlaying(music));
    audio.Advance(0.1f);
    EXPECT_FALSE(audio.IsVoicePlaying(voice));
    EXPECT_FALSE(audio.IsMusicPlaying(music));
}

std::string fixture(const char* name) {
    std::ifstream f(std::string(VELMORA_TEST_FIXTURES) + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A damaged stream decodes once from the start, but crashed the decoder on the
// first mix after a seek: it is refused at load, and still plays as a sample.
TEST_F(AudioTest, DamagedStreamIsRefusedAsMusic) {
    reader.fake[L"bad.ogg"] = fixture("music-corrupt-loop.ogg");
    ASSERT_FALSE(reader.fake[L"bad.ogg"].empty());
    EXPECT_EQ(audio.LoadMusic(L"bad.ogg"), -1);
    int voice = audio.CreateVoice(audio.LoadSample(L"bad.ogg"));
    ASSERT_GE(voice, 0);
    audio.PlayVoice(voice, 1.0f, 0);
    EXPECT_GT(energy(Mix(0.2f)), 0.0);

    // A sound stream still loops round by seeking back to its start.
    int loop = audio.LoadMusic(L"sounds/fanfare.ogg");
    ASSERT_GE(loop, 0);
    audio.PlayMusic(loop, 1.0f, true);
    Mix(0.5f);
    EXPECT_TRUE(audio.IsMusicPlaying(loop));
    EXPECT_NEAR(audio.GetMusicPosition(loop), 0.18f, kTol);
}

// A stream starts anywhere from a page it recorded at load, without decoding
// its way there, and plays from there exactly what playing through plays.
TEST_F(AudioTest, AStartAnywherePlaysWhatPlayingThroughPlays) {
    const int m = audio.LoadMusic(L"sounds/music/loop.ogg");
    ASSERT_GE(m, 0);
    ASSERT_NEAR(audio.GetMusicLength(m), 8.0f, kTol);
    for (float at : {0.0f, 0.015625f, 1.25f, 5.5f, 7.875f}) {  // whole frames
        audio.PlayMusic(m, 0.0f, false);
        if (at > 0.0f) Mix(at);
        const std::vector<float> through = Mix(0.05f);
        ASSERT_NE(audio.PlayMusic(m, at, false), 0) << at;
        EXPECT_NEAR(audio.GetMusicPosition(m), at, kTol);
        const std::vector<float> started = Mix(0.05f);
        ASSERT_EQ(started.size(), through.size());
        float worst = 0.0f;
        for (size_t i = 0; i < started.size(); ++i) worst = std::max(worst, std::fabs(started[i] - through[i]));
        EXPECT_LT(worst, 1e-4f) << "started at " << at << " s";
        EXPECT_GT(energy(started), 0.0) << at;
    }
}

// A header rate of 1 Hz asked the resampler for gigabytes; rates are bounded.
TEST_F(AudioTest, AbsurdSampleRateIsRefused) {
    reader.fake[L"slow.ogg"] = fixture("sample-rate-1.ogg");
    ASSERT_FALSE(reader.fake[L"slow.ogg"].empty());
    EXPECT_EQ(audio.LoadSample(L"slow.ogg"), -1);
    EXPECT_EQ(audio.LoadMusic(L"slow.ogg"), -1);
}

// The dummy driver has one device a process, so these run before any engine opens it.
TEST(AudioDevice, TheDummyDevicePullsTheMixer) {
    ResReader reader;
    engine::Audio audio;
    ASSERT_TRUE(audio.Open(reader.Make()));
    EXPECT_TRUE(audio.IsOpen());
    // A device stopped by hand leaves Advance to drive the mixer.
    int loop = audio.LoadMusic(L"sounds/music/loop.ogg");
    audio.PauseDevice(true);
    audio.PlayMusic(loop, 0.0f, false);
    audio.Advance(0.5f);
    EXPECT_NEAR(audio.GetMusicPosition(loop), 0.5f, kTol);
    audio.StopMusic(loop);
    audio.PauseDevice(false);

    int music = audio.LoadMusic(L"sounds/music/theme.ogg");
    ASSERT_GE(music, 0);
    audio.PlayMusic(music, 0.0f, false);
    // The device thread advances the stream; Advance leaves it alone.
    audio.Advance(10.0f);
    EXPECT_LT(audio.GetMusicPosition(music), 1.0f);
    for (int i = 0; i < 100 && audio.GetMusicPosition(music) <= 0.0f; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(audio.GetMusicPosition(music), 0.0f);
    audio.Close();
    EXPECT_FALSE(audio.IsOpen());
}

TEST(AudioDevice, WithoutADeviceTheGameGoesOn) {
    std::string old = SDL_getenv("SDL_AUDIODRIVER") ? SDL_getenv("SDL_AUDIODRIVER") : "";
    SDL_setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    ResReader reader;
    engine::Audio audio;
    bool opened = audio.Open(reader.Make());
    SDL_setenv("SDL_AUDIODRIVER", old.c_str(), 1);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(audio.IsOpen());

    // Frame time drives the streams instead.
    int music = audio.LoadMusic(L"sounds/music/loop.ogg");
    ASSERT_GE(music, 0);
    audio.PlayMusic(music, 0.0f, false);
    for (int i = 0; i < 30; ++i) audio.Advance(1.0f / 60.0f);
    EXPECT_NEAR(audio.GetMusicPosition(music), 0.5f, kTol);
}

}  // namespace
