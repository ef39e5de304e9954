// A level whose route is broken is not played: entering it shows a message
// over the loading screen, the log names the fault, and the answer leads back
// to the city choice, where the player chooses another city. The notice about
// a save that could not be written is drawn the same way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "PlayFixture.h"
#include "app/Log.h"
#include "support/ErrorLog.h"
#include "board/Level.h"
#include "board/LevelList.h"
#include "engine/Text.h"
#include "layout/TextWidget.h"
#include "screens/MessageDialog.h"
#include "support/TextFit.h"
#include "world/ScreenNames.h"

namespace {

using namespace playtest;
namespace fs = std::filesystem;

// Collects the log's error lines.
using support::ErrorLog;

// Draws a frame and reads the notice as the player sees it: every text
// inside its box, the question's lines inside its height. VELMORA_SHOTS=<dir>
// keeps the picture.
void ExpectTheNoticeReads(MessageDialog* message, const char* file) {
    support::TextFitCheck fit;
    engine::test::RunFrames(1, kDt);
    EXPECT_GT(fit.TextsSeen(), 0u);
    for (const std::string& fault : fit.Faults()) ADD_FAILURE() << file << ": " << fault;
    auto* question = dynamic_cast<engLayoutText*>(message->GetLayout()->FindObject("question"));
    ASSERT_NE(question, nullptr);
    EXPECT_LE(question->GetTextSize().y, question->GetSize().y) << file << ": the text runs out of its box";
    if (const char* dir = std::getenv("VELMORA_SHOTS"))
        engine::test::LastFrame().SavePng(std::string(dir) + "/" + file);
}

// A broken copy of the real second city: how it is broken and what the log
// says of it.
struct BrokenMap {
    const char* name;
    void (*damage)(std::string& map);
    const char* logged;
};

const BrokenMap kBrokenMaps[] = {
    {"AStopLeadsNowhere",
     [](std::string& map) {
         // The first stop leads to a waypoint that does not exist.
         const size_t at = map.find("<station ");
         const size_t next = map.find("nextid=\"", at) + 8;
         map.replace(next, map.find('"', next) - next, "9999");
         const size_t isStop = map.find("nextIsStop=\"", at) + 12;
         map[isStop] = '0';
     },
     "the successor of stop 0 names no node"},
    {"NoStops",
     [](std::string& map) {
         const size_t from = map.find("<stations>") + 10;
         map.erase(from, map.find("</stations>") - from);
     },
     "the map has no stops"},
};

void PrintTo(const BrokenMap& map, std::ostream* out) { *out << map.name; }

class BrokenLevelTest : public PlayFixture {
protected:
    virtual const BrokenMap& Broken() const { return kBrokenMaps[0]; }

    // The game's resources with a level list of the test's own: the second
    // city is the broken copy.
    void BeforeTheApp() override {
        const fs::path real = ResourceDir();
        resources = fs::path(dir) / "res";
        fs::create_directories(resources);
        for (const auto& entry : fs::directory_iterator(real))
            if (entry.path().filename() != "levelcfg.xml")
                fs::create_directory_symlink(entry.path(), resources / entry.path().filename());
        std::string map = boardtest::ReadText((real / "levels" / "level2.xml").string());
        Broken().damage(map);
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

class BrokenMapTest : public BrokenLevelTest, public testing::WithParamInterface<BrokenMap> {
protected:
    const BrokenMap& Broken() const override { return GetParam(); }
};

TEST_P(BrokenMapTest, TheLevelIsNotEnteredThePlayerIsToldAndChoosesAnotherCity) {
    StandIn choice(ScreenName::kChooseLevel);
    choice.Init();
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
    EXPECT_GE(errors.Count(GetParam().logged), 1) << "the log does not name the fault";

    // Frames go by: the world stays behind its message.
    RunFrames(60, kDt);
    EXPECT_TRUE(world->loading);
    EXPECT_TRUE(world->players.empty());

    RunFrames(15, kDt);
    ExpectTheNoticeReads(message, (std::string("broken_level_") + GetParam().name + ".png").c_str());
    ASSERT_TRUE(ClickObject(message, "yes"));
    // The screen fade leaves the world for the city choice.
    BlackoutScreen* fade = BlackoutScreen::Instance();
    ASSERT_TRUE(RunUntil([&] { return fade->active; }, 100)) << State();
    EXPECT_EQ(fade->to, static_cast<BlackoutInterface*>(&choice));
    ASSERT_TRUE(RunUntil([&] { return !fade->active; }, 200)) << State();
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kGameWorld));
}

INSTANTIATE_TEST_SUITE_P(Maps, BrokenMapTest, testing::ValuesIn(kBrokenMaps),
                         [](const testing::TestParamInfo<BrokenMap>& info) { return std::string(info.param.name); });

// A city entered without the city choice (a developer key in the menu) has
// none to go back to: the answer leads to the main menu.
TEST_F(BrokenLevelTest, WithoutACityChoiceTheAnswerLeadsToTheMainMenu) {
    EnterCampaign(1);
    ASSERT_TRUE(RunUntil([&] { return world->messageDialog != nullptr; }, 200)) << State();
    RunFrames(15, kDt);
    ASSERT_TRUE(ClickObject(world->messageDialog, "yes"));
    BlackoutScreen* fade = BlackoutScreen::Instance();
    ASSERT_TRUE(RunUntil([&] { return fade->active; }, 100)) << State();
    EXPECT_EQ(fade->to, dynamic_cast<BlackoutInterface*>(app->GetMainMenu()));
}

// A save that could not be written is told once, in a notice the player can read.
TEST_F(PlayFixture, TheFailedSaveNoticeFitsItsBox) {
    GlobalData::Instance()->ReportWriteFailure();
    ASSERT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kSaveFailed));
    auto* message = dynamic_cast<MessageDialog*>(ScreenManager::Instance()->Find(ScreenName::kSaveFailed));
    ASSERT_NE(message, nullptr);
    RunFrames(15, kDt);
    ExpectTheNoticeReads(message, "save_failed.png");
}

}  // namespace
