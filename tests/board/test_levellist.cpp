/*
 * Checks how the shared LevelList reads level names from levelcfg.xml and a level's summary from
 * the level file that an entry names. SetUp points the engine's resource directory at a fresh
 * scratch directory. Each test then writes its files there and calls Load before it queries the
 * list.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "board/LevelList.h"
#include "engine/Text.h"
#include "support/EngineFixture.h"

namespace {

class LevelListTest : public support::EngineFixture {
protected:
    void SetUp() override {
        support::EngineFixture::SetUp();
        dir = ScratchDir();
        // The tests write levelcfg.xml under dir and expect Load to find it there, so the resource
        // directory has to be switched before any Load.
        engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(dir).c_str());
    }
    void TearDown() override {
        support::EngineFixture::TearDown();
        // Later users read the real list again.
        LevelList::Instance()->Load();
    }
    std::string dir;
};

TEST_F(LevelListTest, NamesInOrderAndEmptyOutsideTheList) {
    // An element without a name repeats the one before; any element after the first "level" counts.
    support::WriteFile(dir + "levelcfg.xml",
                       "<levels><intro name='skip.xml'/><level name='a.xml'/><level/><map name='c.xml'/></levels>");
    LevelList* list = LevelList::Instance();
    list->Load();
    // The intro element comes before the first level and is not counted, which leaves three
    // entries: a.xml, a.xml again for the nameless level, and c.xml from the map element.
    ASSERT_EQ(list->GetCount(), 3);
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "a.xml"}, {1, "a.xml"}, {2, "c.xml"}, {3, ""}, {-1, ""}, {1 << 30, ""}};
    for (const auto& c : cases) EXPECT_EQ(list->GetLevelName(c.index), c.name) << c.index;

    // Without the file the list is empty.
    std::filesystem::remove(dir + "levelcfg.xml");
    // Loading the same instance again gives a count of 0 here, so nothing from the earlier Load is
    // kept.
    list->Load();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetLevelName(0), "");
}

TEST_F(LevelListTest, SummaryReadsTheFirstLevelDataAndKeepsAbsentFields) {
    support::WriteFile(dir + "levelcfg.xml", "<levels><level name='maps/one.xml'/></levels>");
    support::WriteFile(dir + "maps/one.xml",
                       "<map><stops/><leveldata name='Harbour \xc3\xa9' winPercent='0.65' competitors='3' startmoney='150000'/>"
                       "<leveldata name='second' competitors='9'/></map>");
    LevelList* list = LevelList::Instance();
    list->Load();
    LevelSummary summary;
    // These two fields have no attribute in the level file. They are set in advance so the test
    // can show that LoadLevelData leaves them as they were.
    summary.sum_of_the_crisis = 77;
    summary.num_stops_to_end_crisis = 5;
    // Only the first leveldata element is read, so the second one's competitors='9' must not
    // appear.
    ASSERT_TRUE(list->LoadLevelData(0, summary));
    EXPECT_EQ(summary.name, L"Harbour \u00e9");
    EXPECT_FLOAT_EQ(summary.winPercent, 0.65f);
    EXPECT_EQ(summary.competitors, 3);
    EXPECT_EQ(summary.startmoney, 150000);
    EXPECT_EQ(summary.sum_of_the_crisis, 77);
    EXPECT_EQ(summary.num_stops_to_end_crisis, 5);

    // Outside the list: reported, the summary untouched.
    EXPECT_FALSE(list->LoadLevelData(1, summary));
    EXPECT_EQ(summary.competitors, 3);
}

}  // namespace
