// The options the player sets cannot be written (a folder stands where the
// save writes its temporary file, as a full or read-only disk would refuse
// it): the whole program, driven by the mouse from the main menu to the
// Options screen, tells the player once and leaves options.xml as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Input.h"
#include "app/Local.h"
#include "app/Log.h"
#include "support/ErrorLog.h"
#include "board/ProfileFile.h"
#include "board/ProfileTestUtil.h"
#include "engine/EngineTest.h"
#include "engine/Text.h"
#include "frontend/FrontEndHooks.h"
#include "layout/AppServices.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "media/MySoundManager.h"
#include "world/BlackoutScreen.h"
#include "world/LayoutWrapper.h"
#include "world/MyApp.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace {

constexpr float kSaveStep = 0.1f;
const char kOptions[] = "<options musicVol=\"0.5\" soundVol=\"1\" fullscreen=\"0\" vsync=\"1\" hightRes=\"1\"/>";

using support::ErrorLog;

class OptionsSaveFailureTest : public boardtest::UserDirFixture {
protected:
    void SetUp() override {
        boardtest::UserDirFixture::SetUp();
        engInput::ResetInstance();
        engInstallAppServices();
        ScreenManager::Instance()->HideAll();
        engine::test::SeedRandom(2026);
        engine::test::FixClock(1796000000);
        engLog::Instance()->AddListener(&errors);
    }
    void TearDown() override {
        engLog::Instance()->RemoveListener(&errors);
        engine::test::ReleaseClock();
        boardtest::UserDirFixture::TearDown();
    }

    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += kSaveStep) {
            if (done()) return true;
            engine::test::RunFrames(1, kSaveStep);
        }
        return done();
    }
    void Run(float seconds) { RunUntil([] { return false; }, seconds); }
    static bool Shown(const char* screen) {
        ScreenManager* screens = ScreenManager::Instance();
        return screens->Find(screen) && screens->IsShown(screen);
    }

    void ClickAt(int x, int y) {
        engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, x, y});
        engine::test::RunFrames(2, kSaveStep);
        engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, x, y});
        engine::test::RunFrames(1, kSaveStep);
        engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, x, y});
        engine::test::RunFrames(2, kSaveStep);
    }
    void Click(const char* screen, const std::string& var) {
        LayoutWrapper* wrapper = ScreenManager::Instance()->Find(screen);
        engLayoutObject* object = wrapper && wrapper->GetLayout() ? wrapper->GetLayout()->FindObject(var) : nullptr;
        ASSERT_NE(object, nullptr) << "no " << var;
        const engPointF at = object->GetOBB().GetCenter();
        ClickAt(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // A click on the sound volume's track, `fraction` of its half length off its middle.
    void ClickTheSoundVolume(float fraction) {
        LayoutWrapper* options = ScreenManager::Instance()->Find("Options");
        engLayoutObject* track = options->GetLayout()->FindObject("sound_volume");
        ASSERT_NE(track, nullptr);
        const engOBB& box = track->GetOBB();
        ClickAt(static_cast<int>(box.GetCenter().x + box.GetExtent().x * fraction), static_cast<int>(box.GetCenter().y));
    }

    std::string OptionsPath() const { return dir + "options.xml"; }

    ErrorLog errors;
};

TEST_F(OptionsSaveFailureTest, AVolumeThatCannotBeSavedIsToldOnceAndOptionsXmlStaysAsItWas) {
    ProfileFile::Instance()->WriteNewProfile(L"Bo", 1, 2, 0);
    support::WriteFile(OptionsPath(), kOptions);
    const std::string blocker = engXml::TempPathOf((dir + "options.xml").c_str());
    std::filesystem::create_directories(blocker);
    support::WriteFile(blocker + "/keep", "not empty, so not taken for a stale save");

    // Loading, the logos (a click skips each), the main menu, its Options.
    MyApp* app = new MyApp(FrontEndHooks());  // the screens it owns live on, as in the game
    app->Init();
    app->OnInit();
    ASSERT_TRUE(RunUntil([&] { return !app->IsLoading(); }, 10.0f));
    for (int logo = 0; logo < 2 && !Shown("start"); ++logo) {
        Run(0.5f);
        engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, 500, 400});
        engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, 500, 400});
        Run(0.2f);
    }
    ASSERT_TRUE(RunUntil([] { return Shown("start") && !BlackoutScreen::Instance()->active; }, 10.0f));
    Run(1.0f);
    ASSERT_NO_FATAL_FAILURE(Click("start", "options"));
    ASSERT_TRUE(RunUntil([] { return Shown("Options"); }, 3.0f));
    Run(0.8f);
    ASSERT_FALSE(Shown(ScreenName::kSaveFailed)) << "nothing was written yet";

    // The sound turned down: it plays softer, but the file cannot be written.
    ASSERT_NO_FATAL_FAILURE(ClickTheSoundVolume(-0.6f));
    const float chosen = MySoundManager::GetGroupVolume(MySoundManager::GROUP_SOUND);
    EXPECT_LT(chosen, 0.5f);
    ASSERT_TRUE(RunUntil([] { return Shown(ScreenName::kSaveFailed); }, 2.0f));
    EXPECT_GE(errors.Count("SaveOptions() can't write"), 1);
    Run(1.0f);  // the notice fades in
    const std::vector<ScreenEntry> shown = ScreenManager::Instance()->Entries();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().screen->GetName(), ScreenName::kSaveFailed) << "the notice is not on top";
    LayoutWrapper* notice = ScreenManager::Instance()->Find(ScreenName::kSaveFailed);
    auto* text = dynamic_cast<engLayoutText*>(notice->GetLayout()->FindObject("question"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsVisible());
    EXPECT_EQ(text->GetText(), engLocal::Instance()->GetEntry(223));
    EXPECT_NE(text->GetText().find(L"saved"), std::wstring::npos);
    engine::test::RunFrames(1, kSaveStep);
    if (const char* shots = std::getenv("VELMORA_SHOTS"))
        engine::test::LastFrame().SavePng(std::string(shots) + "/options_save_failed.png");
    EXPECT_EQ(boardtest::ReadText(OptionsPath()), kOptions);

    // OK hands the Options screen back; another change fails as silently
    // on screen (the log still says so), and the file stays as it was.
    ASSERT_NO_FATAL_FAILURE(Click(ScreenName::kSaveFailed, "yes"));
    ASSERT_TRUE(RunUntil([] { return !Shown(ScreenName::kSaveFailed); }, 3.0f));
    EXPECT_TRUE(Shown("Options"));
    const int failed = errors.Count("SaveOptions() can't write");
    ASSERT_NO_FATAL_FAILURE(ClickTheSoundVolume(0.6f));
    EXPECT_GT(MySoundManager::GetGroupVolume(MySoundManager::GROUP_SOUND), chosen);
    EXPECT_GT(errors.Count("SaveOptions() can't write"), failed);
    Run(1.0f);
    EXPECT_FALSE(Shown(ScreenName::kSaveFailed));
    EXPECT_TRUE(Shown("Options"));
    EXPECT_EQ(errors.Count("the player is told once"), 1);
    EXPECT_EQ(boardtest::ReadText(OptionsPath()), kOptions);
}

}  // namespace
