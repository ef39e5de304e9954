// The game's own sounds, made at build time, through the real engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Log.h"
#include "media/Sound.h"
#include "support/EngineFixture.h"

namespace {

// Runs the real engine from EngineFixture and acts as its own log listener, collecting warnings
// the same way WarningCatcher does.
class SoundContent : public support::EngineFixture, public engLogListener {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engLog::Instance()->AddListener(this);
    }
    void TearDown() override {
        engLog::Instance()->RemoveListener(this);
        // The cache singleton is reset before EngineFixture::TearDown, so the cached samples are
        // dropped while the engine they came from still exists.
        engSoundCache::ResetInstance();
        EngineFixture::TearDown();
    }
    void OnLogRecord(const std::wstring& text, int type) override {
        if (type == LOG_WARNING) warnings.push_back(text);
    }
    std::vector<std::wstring> warnings;
};

TEST_F(SoundContent, OurSoundsPlayThroughTheEngine) {
    // If the device fails to open, the engine reports sound as disabled, and every sound would
    // then be silent without warnings, so this is asserted first.
    ASSERT_FALSE(engine->GetBool(ENG_BOOL_SOUND_DISABLED)) << "the dummy device should open";
    engSoundCache* cache = engSoundCache::Instance();

    // Any spelling reaches the lower-case files.
    for (const char* name : {"Sounds/UI_Click", "sounds/ui_hover.ogg", "SOUNDS/CLICK.OGG", "sounds/coin", "sounds/whoosh",
                             "sounds/wheel_tick", "sounds/fanfare"}) {
        // Narrow paths go through LoadSoundA; each unique_ptr deletes its sound at the end of its
        // iteration, so only one test sound is live at a time.
        std::unique_ptr<engSound> sound(cache->LoadSoundA(name));
        ASSERT_TRUE(sound->IsLoaded()) << name;
        EXPECT_NE(sound->Play(), 0) << name;
        EXPECT_TRUE(sound->IsPlaying()) << name;
    }

    // The expected lengths in seconds let a wrong or truncated music file show up.
    for (auto [path, seconds] : {std::pair{"sounds/music/loop.ogg", 8.0f}, std::pair{"sounds/music/theme.ogg", 64.0f}}) {
        std::unique_ptr<engMusic> music(cache->LoadMusicA(path));
        ASSERT_TRUE(music->IsLoaded()) << path;
        EXPECT_NEAR(music->GetLength(), seconds, 0.01f) << path;
        EXPECT_NE(music->Play(true), 0) << path;
        EXPECT_TRUE(music->IsPlaying()) << path;
    }
    EXPECT_TRUE(warnings.empty());
}

}  // namespace
