// A save the disk refuses, met as the player meets it: a folder stands where
// the save writes its temporary file, the game plays on and saves as it
// always does, and the player is told once, over the game, that it was not
// saved, while profiles.xml stays as it was. Also a save skipped because
// another copy of the game holds the user folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "PlayFixture.h"
#include "app/Local.h"
#include "app/Log.h"
#include "support/AnotherCopy.h"
#include "support/ErrorLog.h"
#include "engine/Text.h"
#include "layout/TextWidget.h"
#include "screens/MessageDialog.h"
#include "screens/OptionsMenu.h"
#include "screens/UserInterface.h"
#include "world/ScreenNames.h"

namespace {

using namespace playtest;
namespace fs = std::filesystem;

using support::ErrorLog;

class SaveFailureTest : public PlayFixture {
protected:
    void BeforeTheApp() override { engLog::Instance()->AddListener(&errors); }
    void TearDown() override {
        engLog::Instance()->RemoveListener(&errors);
        ProfileFile::lockWaitSeconds = lockWait;
        PlayFixture::TearDown();
    }
    const double lockWait = ProfileFile::lockWaitSeconds;

    // A folder where the save writes first: the write fails as on a full or
    // read-only disk (a test run as root writes into read-only folders).
    void BlockTheSave(const char* file) {
        const fs::path blocker = engXml::TempPathOf((fs::path(dir) / file).string().c_str());
        fs::create_directories(blocker);
        support::WriteFile((blocker / "keep").string(), "not empty, so not taken for a stale save");
    }

    static bool NoticeShown() { return SaveFailureShown(); }
    static MessageDialog* Notice() {
        return dynamic_cast<MessageDialog*>(ScreenManager::Instance()->Find(ScreenName::kSaveFailed));
    }

    // The notice is up, on top, takes the mouse, and says the game was not saved.
    void ExpectTheNotice(const char* shot, int textEntry = GlobalData::kTextSaveFailed) {
        ASSERT_TRUE(NoticeShown());
        MessageDialog* notice = Notice();
        ASSERT_NE(notice, nullptr);
        RunFrames(15, kDt);  // it fades in
        const std::vector<ScreenEntry> shown = ScreenManager::Instance()->Entries();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().screen, notice) << "the notice is not on top";
        auto* text = dynamic_cast<engLayoutText*>(notice->GetLayout()->FindObject("question"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->IsVisible());
        EXPECT_EQ(text->GetText(), engLocal::Instance()->GetEntry(textEntry));
        EXPECT_NE(text->GetText().find(L"saved"), std::wstring::npos) << engine::WideToUtf8(text->GetText());
        engLayoutObject* ok = notice->GetLayout()->FindObject("yes");
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->IsVisible());
        const engine::test::Frame frame = RunFrames(1, kDt);
        if (const char* dir = std::getenv("VELMORA_SHOTS")) frame.SavePng(std::string(dir) + "/" + shot);
    }

    // OK closes the notice and hands the game back.
    void CloseTheNotice() {
        ASSERT_TRUE(ClickObject(Notice(), "yes"));
        ASSERT_TRUE(RunUntil([&] { return !NoticeShown(); }, 100));
    }

    ErrorLog errors;
};

TEST_F(SaveFailureTest, AGameThatCannotBeSavedIsToldOnceAndTheProfileFileStaysWhole) {
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_NO_FATAL_FAILURE(PlayHumanTurnAndRound());
    ASSERT_TRUE(world->savePending) << "a passed turn saves";
    BlockTheSave("profiles.xml");
    const std::string before = ProfilesText();
    ASSERT_FALSE(before.empty());

    // The game writes what it saved a while into the play.
    world->saveTimer = 299.0f;
    ASSERT_TRUE(RunUntil([&] { return NoticeShown(); }, 60)) << State();
    EXPECT_GE(errors.Count("ProfileFile: can't write"), 1);
    ASSERT_NO_FATAL_FAILURE(ExpectTheNotice("save_failed_in_play.png"));
    // The game waits beneath the notice.
    const int day = world->days;
    RunFrames(30, kDt);
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(world->days, day);
    EXPECT_EQ(ProfilesText(), before);
    ASSERT_NO_FATAL_FAILURE(CloseTheNotice());

    // A later save fails too and is logged, but the player was told: leaving
    // for the main menu after another round writes again, without a notice,
    // and the fade reaches the menu.
    ASSERT_NO_FATAL_FAILURE(PlayHumanTurnAndRound());
    ASSERT_NO_FATAL_FAILURE(AskToLeaveForTheMenu());
    OptionsMenu* menu = g_userInterface->optionsMenu;
    const int failed = errors.Count("ProfileFile: can't write");
    ASSERT_TRUE(ClickObject(menu->GetDialog(), "yes"));
    ASSERT_TRUE(RunUntil([&] { return errors.Count("ProfileFile: can't write") > failed; }, 100)) << State();
    EXPECT_FALSE(NoticeShown());
    ASSERT_NO_FATAL_FAILURE(ReachTheMainMenu());
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(errors.Count("the player is told once"), 1);
    EXPECT_EQ(ProfilesText(), before);
    EXPECT_NE(DumpProfiles().find("Ann"), std::string::npos) << "the file no longer parses";
}

TEST_F(SaveFailureTest, LeavingForTheMenuWhenTheSaveFailsTellsThePlayerAndReachesTheMenu) {
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_NO_FATAL_FAILURE(PlayHumanTurnAndRound());
    BlockTheSave("profiles.xml");
    const std::string before = ProfilesText();

    ASSERT_NO_FATAL_FAILURE(AskToLeaveForTheMenu());
    OptionsMenu* menu = g_userInterface->optionsMenu;
    ASSERT_TRUE(ClickObject(menu->GetDialog(), "yes"));
    // The write fails as the fade to the menu starts; the notice is read
    // over the menu once the fade is over, until the player closes it.
    ASSERT_TRUE(RunUntil([&] { return NoticeShown(); }, 100)) << State();
    EXPECT_EQ(ProfilesText(), before);
    BlackoutScreen* fade = BlackoutScreen::Instance();
    ASSERT_TRUE(RunUntil([&] { return !fade->active; }, 300)) << State();
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kGameWorld));
    ASSERT_NO_FATAL_FAILURE(ExpectTheNotice("save_failed_over_the_menu.png"));
    ASSERT_NO_FATAL_FAILURE(CloseTheNotice());
    RunFrames(30, kDt);
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(errors.Count("the player is told once"), 1);
}

}  // namespace

namespace {

using support::StoppedCopy;

// The lines of the log that say the game began to wait for the folder (or
// another `line`); `then` runs at each, as another copy would let go while
// this one waits.
struct FolderWaits : engLogListener {
    void OnLogRecord(const std::wstring& text, int) override {
        if (text.find(line) == std::wstring::npos) return;
        ++count;
        if (then) then();
    }
    const wchar_t* line = L"waiting for another copy of the game";
    int count = 0;
    std::function<void()> then;
};

class FolderHeldTest : public SaveFailureTest {
protected:
    void BeforeTheApp() override {
        SaveFailureTest::BeforeTheApp();
        engLog::Instance()->AddListener(&waits);
    }
    void TearDown() override {
        engLog::Instance()->RemoveListener(&waits);
        other.reset();
        SaveFailureTest::TearDown();
    }

    static bool AnnsGameSaved() {
        return ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCampaign, 1, L"Ann");
    }

    // A turn's save is skipped: a stopped copy kept the folder past the wait.
    // The player is told and closes the notice; the game tries the save
    // again and again while the copy stays stopped, and no try waits for it
    // (one that did would end the copy, and the count would tell).
    void SkipTheSave() {
        ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
        ASSERT_NO_FATAL_FAILURE(PlayHumanTurnAndRound());
        ASSERT_TRUE(world->savePending);
        const std::string before = ProfilesText();
        ASSERT_FALSE(AnnsGameSaved());
        ProfileFile::lockWaitSeconds = 0.05;
        other = std::make_unique<StoppedCopy>(dir);
        ASSERT_TRUE(other->stopped);

        world->saveTimer = 299.0f;
        ASSERT_TRUE(RunUntil([&] { return NoticeShown(); }, 60)) << State();
        EXPECT_EQ(waits.count, 1);
        EXPECT_EQ(errors.Count("another copy of the game holds"), 1);
        ASSERT_NO_FATAL_FAILURE(ExpectTheNotice("save_folder_busy.png", GlobalData::kTextFolderBusy));
        EXPECT_EQ(ProfilesText(), before);
        ASSERT_NO_FATAL_FAILURE(CloseTheNotice());

        ProfileFile::lockWaitSeconds = 600.0;
        waits.then = [&] { other->End(); };
        RunUntil([] { return false; }, 150);
        waits.then = nullptr;
        EXPECT_EQ(waits.count, 1) << "a try waited for the folder";
        EXPECT_TRUE(world->savePending);
        EXPECT_EQ(ProfilesText(), before);
        EXPECT_FALSE(NoticeShown());
        EXPECT_EQ(errors.Count("another copy of the game holds"), 1) << "logged once while it holds";
    }

    FolderWaits waits;
    std::unique_ptr<StoppedCopy> other;
};

// Once the stopped copy is gone the skipped save lands within a few seconds
// of play, long before the next periodic save, and nothing more is told.
TEST_F(FolderHeldTest, ASkippedSaveLandsAsSoonAsTheFolderFrees) {
    ASSERT_NO_FATAL_FAILURE(SkipTheSave());
    other->End();
    ASSERT_TRUE(RunUntil([&] { return !world->savePending; }, 90)) << State();
    EXPECT_TRUE(AnnsGameSaved());
    EXPECT_EQ(waits.count, 1);
    RunFrames(15, kDt);
    EXPECT_FALSE(NoticeShown());
    EXPECT_EQ(errors.Count("the player is told once"), 0);
}

// The other copy lets go just as a turn's save gives up waiting for it: the
// save is tried again within a second of play, not at the next periodic save.
TEST_F(FolderHeldTest, ASaveSkippedAsTheFolderFreesLandsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(EnterSecondCity());
    ASSERT_NO_FATAL_FAILURE(PlayHumanTurnAndRound());
    ASSERT_TRUE(world->savePending);
    ASSERT_FALSE(AnnsGameSaved());
    ProfileFile::lockWaitSeconds = 0.05;
    other = std::make_unique<StoppedCopy>(dir);
    ASSERT_TRUE(other->stopped);
    FolderWaits givenUp;
    givenUp.line = L"this write is not made";
    givenUp.then = [&] { other->End(); };
    engLog::Instance()->AddListener(&givenUp);

    world->saveTimer = 299.0f;
    const bool gaveUp = RunUntil([&] { return givenUp.count > 0; }, 60);
    engLog::Instance()->RemoveListener(&givenUp);
    ASSERT_TRUE(gaveUp) << State();
    if (NoticeShown()) {
        ASSERT_NO_FATAL_FAILURE(CloseTheNotice());
    }
    ASSERT_TRUE(RunUntil([&] { return !world->savePending; }, 90)) << State();
    EXPECT_TRUE(AnnsGameSaved());
}

// Leaving the game after a skipped save: its last write waits for the folder
// again, the whole wait, and lands as soon as the other copy lets go.
enum class WayOut { ToTheMainMenu, ClosingTheWindow };

class LeavingWithTheFolderHeld : public FolderHeldTest, public testing::WithParamInterface<WayOut> {};

TEST_P(LeavingWithTheFolderHeld, TheLastSaveWaitsForTheFolderAgain) {
    ASSERT_NO_FATAL_FAILURE(SkipTheSave());
    waits.then = [&] { other->End(); };
    if (GetParam() == WayOut::ToTheMainMenu) {
        ASSERT_NO_FATAL_FAILURE(AskToLeaveForTheMenu());
        ASSERT_FALSE(AnnsGameSaved());
        ASSERT_TRUE(ClickObject(g_userInterface->optionsMenu->GetDialog(), "yes"));
        ASSERT_TRUE(RunUntil([&] { return BlackoutScreen::Instance()->active; }, 100)) << State();
        ASSERT_NO_FATAL_FAILURE(ReachTheMainMenu());
    } else {
        const int closed = engine::test::CloseCount();
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        engine::test::PushSdlEvent(quit);
        RunFrames(1, kDt);
        ASSERT_EQ(engine::test::CloseCount(), closed + 1);
    }
    EXPECT_EQ(waits.count, 2);
    EXPECT_TRUE(AnnsGameSaved());
    EXPECT_FALSE(NoticeShown());
}

INSTANTIATE_TEST_SUITE_P(WaysOut, LeavingWithTheFolderHeld,
                         testing::Values(WayOut::ToTheMainMenu, WayOut::ClosingTheWindow),
                         [](const testing::TestParamInfo<WayOut>& info) {
                             return info.param == WayOut::ToTheMainMenu ? "ToTheMainMenu" : "ClosingTheWindow";
                         });

}  // namespace
