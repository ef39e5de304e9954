// The mission catalogue: rows by type in file order, unknown types left out,
// and the lookups the game world and saved games use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Log.h"
#include "board/Mission.h"
#include "support/EngineFixture.h"

namespace {

// Registers itself with the log on construction and removes itself on destruction, keeping the
// text of every record it receives.
struct LogCatcher : engLogListener {
    std::vector<std::wstring> lines;
    LogCatcher() { engLog::Instance()->AddListener(this); }
    ~LogCatcher() override { engLog::Instance()->RemoveListener(this); }
    void OnLogRecord(const std::wstring& text, int) override { lines.push_back(text); }
};

class MissionTest : public support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const std::string path = ScratchDir() + "mission.xml";
        support::WriteFile(path,
                           "<missions>"
                           "<mission type=\"buy_stops\" value=\"3\" text=\"m1\" award=\"20000\"/>"
                           "<mission type=\"Buy_stops\" value=\"4\"/>"  // case matters: unknown
                           "<mission type=\"million\" value=\"500000\" award=\"-2\"/>"
                           "<mission type=\"buy_stops\" value=\"5\" award=\"30000\"/>"
                           "<mission type=\"treasure\" value=\"1\"/>"
                           "<mission value=\"1\"/>"
                           "<mission type=\"procent\" value=\"0.5\"/>"
                           "</missions>");
        // Scoped to SetUp so that it holds only what Load logs. The lines are copied into logged
        // before the catcher is destroyed.
        LogCatcher log;
        missions = MissionManager::Instance();
        missions->Load(path.c_str());
        logged = log.lines;
    }
    MissionManager* missions = nullptr;
    std::vector<std::wstring> logged;
};

TEST_F(MissionTest, UnknownTypesAreLoggedAndLeftOut) {
    // Of the seven elements, three are unknown: Buy_stops, treasure and the one with no type. That
    // leaves two buy_stops rows, million and procent, so four are kept and three lines mention an
    // unknown type.
    EXPECT_EQ(missions->CountAll(), 4);
    int skipped = 0;
    for (const auto& line : logged)
        if (line.find(L"unknown type") != std::wstring::npos) ++skipped;
    EXPECT_EQ(skipped, 3);
    const auto* row = missions->GetRow(MISSION_BUY_STOPS);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->size(), 2u);
    EXPECT_FLOAT_EQ((*row)[0]->value, 3.0f);
    EXPECT_EQ((*row)[0]->award, 20000);
    EXPECT_FALSE((*row)[0]->GetText().empty());
    EXPECT_FLOAT_EQ((*row)[1]->value, 5.0f);
    EXPECT_EQ(missions->GetRow(MISSION_PROCENT)->size(), 1u);
    // MISSION_TYPE_COUNT is one past the last type, so it has no row and gives null.
    EXPECT_EQ(missions->GetRow(MISSION_TYPE_COUNT), nullptr);
}

TEST_F(MissionTest, LookupsFollowFileOrderAndCompletion) {
    Mission* first = missions->FirstOpen(MISSION_BUY_STOPS);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->value, 3.0f);
    first->completed = true;
    // The counter is set so that ResetAll can later be shown to clear it.
    first->counter = 2;
    // FirstOpen skips missions marked completed, so the second buy_stops mission in file order
    // comes back next.
    Mission* second = missions->FirstOpen(MISSION_BUY_STOPS);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->value, 5.0f);
    second->completed = true;
    EXPECT_EQ(missions->FirstOpen(MISSION_BUY_STOPS), nullptr);  // all done
    EXPECT_EQ(missions->FirstOpen(MISSION_UPGRADE), nullptr);    // empty row
    EXPECT_EQ(missions->FirstOpen(-1), nullptr);

    Mission* million = missions->FindByValue(MISSION_MILLION, 500000.0f);
    ASSERT_NE(million, nullptr);
    EXPECT_EQ(million->award, -2);
    // The value must match exactly; 500001 finds nothing.
    EXPECT_EQ(missions->FindByValue(MISSION_MILLION, 500001.0f), nullptr);
    // Both lookups return the same object, because every lookup hands out pointers into the one
    // catalogue.
    EXPECT_EQ(missions->FindByValue(MISSION_BUY_STOPS, 5.0f), second);
    million->completed = true;

    // The total is the two buy_stops missions plus million.
    EXPECT_EQ(missions->CountCompleted(), 3);
    std::vector<Mission*> done;
    missions->CollectCompleted(done);
    EXPECT_EQ(done, (std::vector<Mission*>{first, second, million}));  // row by row

    // ResetAll clears both the completed flag and the counter, so the first buy_stops mission is
    // the open one again.
    missions->ResetAll();
    EXPECT_EQ(missions->CountCompleted(), 0);
    EXPECT_EQ(first->counter, 0);
    EXPECT_EQ(missions->FirstOpen(MISSION_BUY_STOPS), first);
}

}  // namespace
