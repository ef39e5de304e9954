// A level whose route is broken is not played: entering it shows a message
// over the loading screen, the log names the fault, and the answer leads back
// to the main menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlayFixture.h"
#include "app/Log.h"
#include "board/Level.h"
#include "board/LevelList.h"
#include "engine/Text.h"
#include "layout/TextWidget.h"
#include "screens/MessageDialog.h"
#include "world/ScreenNames.h"

namespace {

using namespace playtest;
namespace fs = std::filesystem;

// Collects the log's error lines.
struct ErrorLog : engLogListener {
    void OnLogRecord(const std::wstring& text, int type) override {
        if (type == LOG_ERROR) lines.push_back(engine::WideToUtf8(text));
    }
    std::vector<std::string> lines;
};

class BrokenLevelTest : public PlayFixture {
protected:
    // The game's resources with a level list of the test's own: the second
    // city is a broken copy of the real second city.
    void BeforeTheApp() override {
        const fs::path real = ResourceDir();
        resources = fs::path(dir) / "res";
        fs::create_directories(resources);
        for (const auto& entry : fs::directory_iterator(real))
            if (entry.path().filename() != "levelcfg.xml")
                fs::create_directory_symlink(entry.path(), resources / entry.path().filename());
        std::string map = boardtest::ReadText((real / "levels" / "level2.xml").string());
        // The first stop leads to a waypoint that does not exist.
        const size_t at = map.find("<station ");
        const size_t next = map.find("nextid=\"", at) + 8;
        map.replace(next, map.find('"', next) - next, "9999");
        const size_t isStop = map.find("nextIsStop=\"", at) + 12;
        map[isStop] = '0';
        support::WriteFile(dir + "broken.xml", map);
        support::WriteFile((resources / "levelcfg.xml").string(),
                           "<levels><level name=\"levels/level1.xml\"/><level name=\"" + dir +
                               "broken.xml\"/><level name=\"levels/level3.xml\"/></levels>");
        engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(resources.string() + "/").c_str());
        LevelList::Instance()->Load();
        engLog::Instance()->AddListener(&errors);
    }
    void TearDown() override {
        engLog::Instance()->RemoveListener(&errors);
        PlayFixture::TearDown();
        LevelList::Instance()->Load();
    }

    fs::path resources;
    ErrorLog errors;
};

TEST_F(BrokenLevelTest, TheLevelIsNotEnteredThePlayerIsToldAndReturnsToTheMenu) {
    EnterCampaign(1);
    ASSERT_TRUE(RunUntil([&] { return world->messageDialog != nullptr; }, 200)) << State();
    EXPECT_TRUE(world->loading) << "the game was entered";
    EXPECT_TRUE(world->players.empty());
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kBrokenLevel));
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kUI));
    MessageDialog* message = world->messageDialog;
    auto* question = dynamic_cast<engLayoutText*>(message->GetLayout()->FindObject("question"));
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetText(), L"This city's map is damaged and can't be played. Choose another city.");

    bool named = false;
    for (const std::string& line : errors.lines)
        named = named || line.find("the successor of stop 0 names no node") != std::string::npos;
    EXPECT_TRUE(named) << "the log does not name the stop";

    // Frames go by: the world stays behind its message.
    RunFrames(60, kDt);
    EXPECT_TRUE(world->loading);
    EXPECT_TRUE(world->players.empty());

    RunFrames(15, kDt);
    ASSERT_TRUE(ClickObject(message, "yes"));
    // The screen fade leaves the world for the main menu.
    BlackoutScreen* fade = BlackoutScreen::Instance();
    ASSERT_TRUE(RunUntil([&] { return fade->active; }, 100)) << State();
    EXPECT_EQ(fade->to, dynamic_cast<BlackoutInterface*>(app->GetMainMenu()));
    ASSERT_TRUE(RunUntil([&] { return !fade->active; }, 200)) << State();
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kGameWorld));
}

}  // namespace
