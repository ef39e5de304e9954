/*
 * Tests GlobalData: saving and loading the trigger table under a "Trigers" element, the colour
 * lookup, the shared text buffer behind FormatMessage, building and hiding the six hint pop-ups
 * through a recording world link, reading the competitors list from the resource directory, and
 * loading and saving options.xml one group at a time. The option tests run in a per-user directory
 * fixture. Its TearDown turns vsync and high resolution back on and resets the sound manager, so
 * each test starts from the same engine state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ProfileTestUtil.h"
#include "RecordingWorldLink.h"
#include "app/Input.h"
#include "app/Local.h"
#include "app/Xml.h"
#include "board/GlobalData.h"
#include "layout/ImageManager.h"
#include "media/MySoundManager.h"

namespace {

// A parent element for the trigger tests.
engXmlElement ParseParent(engXml& xml, const char* text) {
    // EXPECT rather than ASSERT: a parse failure is reported, but the root is still returned and
    // the test goes on.
    EXPECT_TRUE(xml.Parse(text));
    return xml.GetRoot();
}

TEST(GlobalDataTriggers, SaveThenLoadRestoresEveryValue) {
    GlobalData data;
    // i × 7 − 3 gives each entry its own value, with −3 at index 0, so a negative value must also
    // survive the round trip.
    for (int i = 0; i < GlobalData::kTriggerCount; ++i) data.triggers[static_cast<size_t>(i)] = i * 7 - 3;
    engXml xml;
    engXmlElement root = xml.SetRoot("saves_data");
    data.SaveTriggers(root);

    engXmlElement saved = root.FirstChildNamed("Trigers");
    int num = 0;
    ASSERT_TRUE(saved.GetInt("num", num));
    // num holds the table size, 41, and the entries are stored as t0 to t40.
    EXPECT_EQ(num, 41);
    int last = 0;
    ASSERT_TRUE(saved.GetInt("t40", last));
    EXPECT_EQ(last, 40 * 7 - 3);

    GlobalData other;
    other.LoadTriggers(root);
    EXPECT_EQ(other.triggers, data.triggers);
}

TEST(GlobalDataTriggers, LoadKeepsWithinTheTableAndLeavesAbsentValues) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, int>> expected;  // index, value
    } cases[] = {
        // More than the table holds: the first 41 are read, nothing beyond.
        {"<s><Trigers num='60' t0='5' t40='9' t41='77' t59='1'/></s>", {{0, 5}, {40, 9}, {39, -1}}},
        // No count: nothing changes.
        {"<s><Trigers t0='5' t1='6'/></s>", {{0, -1}, {1, -1}}},
        // A count below the table: later triggers keep their values.
        {"<s><Trigers num='2' t0='3' t2='8'/></s>", {{0, 3}, {1, -1}, {2, -1}}},
        // A negative count reads nothing.
        {"<s><Trigers num='-4' t0='3'/></s>", {{0, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GlobalData data;
        // Filling with −1 makes any entry that Load leaves alone easy to spot.
        std::fill(data.triggers.begin(), data.triggers.end(), -1);
        engXml xml;
        data.LoadTriggers(ParseParent(xml, c.text));
        // Loading never changes the size of the table, whatever num says.
        ASSERT_EQ(data.triggers.size(), 41u);
        for (auto [index, value] : c.expected) EXPECT_EQ(data.triggers[static_cast<size_t>(index)], value) << index;
    }
}

TEST(GlobalDataColors, FindColorIndexMatchesAllFourValues) {
    GlobalData data;
    // A match needs all four values to be equal. Index 8 is the last of the nine entries, and
    // changing alpha alone to 254 already fails.
    EXPECT_EQ(data.FindColorIndex(255, 102, 107, 255), 0);
    EXPECT_EQ(data.FindColorIndex(190, 150, 100, 255), 8);
    EXPECT_EQ(data.FindColorIndex(190, 150, 100, 254), -1);
    EXPECT_EQ(data.FindColorIndex(1, 2, 3, 255), -1);
    ASSERT_EQ(data.colorTaken.size(), 9u);
    // Looking up colours does not mark any of them as taken.
    for (int taken : data.colorTaken) EXPECT_EQ(taken, 0);
}

TEST(GlobalDataFormat, FormatMessageFillsOneSharedBufferAndCutsLongText) {
    const char* first = GlobalData::FormatMessage("%s has %d", "Ann", 5);
    EXPECT_STREQ(first, "Ann has 5");
    const std::string longText(700, 'x');
    const char* second = GlobalData::FormatMessage("%s", longText.c_str());
    // Both calls return the same pointer, so each call overwrites the text of the one before;
    // callers must copy the text before formatting again.
    EXPECT_EQ(first, second);
    // The 700-character text is cut to 511 characters.
    EXPECT_EQ(std::string(second).size(), 511u);
}

class GlobalDataStartTest : public support::EngineFixture {};

TEST_F(GlobalDataStartTest, CreateHintsMakesTheSixPopupsAndResetsTheTables) {
    RecordingWorldLink world;
    GlobalData data;
    // Non-zero entries and newGame are set first so it is clear that CreateHints clears them.
    data.colorTaken[3] = 1;
    data.triggers[7] = 5;
    data.newGame = true;
    data.CreateHints();

    struct Expected {
        MyHint* hint;
        const char* name;
        const char* layout;
        bool noDelay;
    } expected[] = {
        {data.stopHint, "stopHint", "hint", true},
        {data.myStopHint, "myStopHint", "hint_you", false},
        {data.ownerHint, "ownerHint", "hint_owner", true},
        {data.publicHint, "publicHint", "hint_public", true},
        {data.missionHint, "missionHint", "dialog_goal_hint", false},
        {data.cardshopHint, "cardshopHint", "hint_cardshop", false},
    };
    // The world link makes each pop-up with its own name and layout and the shared HintAnim and
    // HintHide animations.
    ASSERT_EQ(world.gameHints.size(), 6u);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_NE(e.hint, nullptr);
        const RecordingWorldLink::GameHint* made = RecordingWorldLink::GameHintOf(e.hint);
        EXPECT_EQ(made->name, e.name);
        EXPECT_EQ(made->layout, e.layout);
        EXPECT_EQ(made->showAnimation, "HintAnim");
        EXPECT_EQ(made->hideAnimation, "HintHide");
        // Only stopHint, ownerHint and publicHint get a SetGameHintDelay call with 0.
        const bool delayed = std::any_of(world.calls.begin(), world.calls.end(), [&](const auto& c) {
            return c.name == "SetGameHintDelay" && c.a == e.hint && c.value == 0;
        });
        EXPECT_EQ(delayed, e.noDelay);
    }
    EXPECT_EQ(data.colorTaken, std::vector<int>(9, 0));
    EXPECT_EQ(data.triggers, std::vector<int>(41, 0));
    EXPECT_FALSE(data.newGame);
    // CreateHints also fills screenTimes; its first and seventh entries are checked.
    EXPECT_FLOAT_EQ(data.screenTimes[0], 1.2f);
    EXPECT_FLOAT_EQ(data.screenTimes[6], 4.0f);

    // Hiding leaves the pop-up over the player's own stop alone.
    world.calls.clear();
    data.HideHints();
    std::vector<const void*> hidden;
    for (const auto& c : world.calls) hidden.push_back(c.a);
    // HideHints makes one call per pop-up, in this order.
    EXPECT_EQ(hidden, (std::vector<const void*>{data.stopHint, data.ownerHint, data.publicHint, data.missionHint,
                                                data.cardshopHint}));
}

TEST_F(GlobalDataStartTest, CompetitorsAreReadInOrderWithPortraitAndLocalisedName) {
    const std::string dir = ScratchDir();
    support::WriteFile(dir + "competitors.xml",
                       "<competitors><competitor img='rex' name='CompRex'/><other img='max' name='CompMax'/></competitors>");
    engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(dir).c_str());
    engImageManager images;
    GlobalData data;
    data.imageManager = &images;
    // Sizing the list to 5 first shows that loading replaces the list instead of adding to it.
    data.competitors.resize(5);
    data.LoadCompetitorsData();
    ASSERT_EQ(data.competitors.size(), 2u);
    EXPECT_EQ(data.competitors[0].name, engLocal::Instance()->Localize("CompRex"));
    EXPECT_EQ(data.competitors[1].name, engLocal::Instance()->Localize("CompMax"));
    ASSERT_NE(data.competitors[0].portrait, nullptr);
    EXPECT_NE(data.competitors[0].portrait, data.competitors[1].portrait);

    // Without the file the list is empty.
    std::filesystem::remove(dir + "competitors.xml");
    data.LoadCompetitorsData();
    EXPECT_TRUE(data.competitors.empty());
    images.Clear();
}

class GlobalDataOptionsTest : public boardtest::UserDirFixture {
protected:
    void TearDown() override {
        engine->SetBool(ENG_BOOL_VSYNC, true);
        engine->SetBool(ENG_BOOL_HIGHRES, true);
        MySoundManager::ResetInstance();
        boardtest::UserDirFixture::TearDown();
    }
    std::string OptionsPath() const { return dir + "options.xml"; }
    std::string DumpOptions() const {
        TiXmlDocument doc;
        // The root is flattened as name[attr=value,...](children), with attributes in file order,
        // so a test can compare the whole file as one string.
        doc.Parse(boardtest::ReadText(OptionsPath()).c_str());
        return boardtest::Dump(doc.RootElement());
    }
    float Music() const { return MySoundManager::GetGroupVolume(MySoundManager::GROUP_MUSIC); }
    float Sound() const { return MySoundManager::GetGroupVolume(MySoundManager::GROUP_SOUND); }
};

TEST_F(GlobalDataOptionsTest, MissingFileGivesDefaultsAndTheFirstSaveWritesEveryGroup) {
    GlobalData data;
    // The flags, vsync and music volume are set away from the defaults so the load is seen to
    // replace them.
    data.vsync = data.hightRes = false;
    engine->SetBool(ENG_BOOL_VSYNC, false);
    MySoundManager::Instance()->SetMusicVolume(0.1f);
    data.LoadOptions(true, true, true, true);
    // With no file the defaults are music 0.5, sound 1, fullscreen, vsync and high resolution, and
    // vsync is also applied to the engine.
    EXPECT_FLOAT_EQ(Music(), 0.5f);
    EXPECT_FLOAT_EQ(Sound(), 1.0f);
    EXPECT_FALSE(IsWindowed());
    EXPECT_TRUE(engine->GetBool(ENG_BOOL_VSYNC));
    EXPECT_TRUE(data.vsync && data.hightRes && data.fullscreen);

    SetWindowed(1);
    // Saving only the volume group with no file yet still writes every attribute, the others from
    // current state: windowed mode gives fullscreen=0.
    data.SaveOptions(true, false, false, false);
    EXPECT_EQ(DumpOptions(), "options[musicVol=0.5,soundVol=1,fullscreen=0,vsync=1,hightRes=1]()");
}

TEST_F(GlobalDataOptionsTest, SavingSomeGroupsKeepsTheOthersInTheFile) {
    support::WriteFile(OptionsPath(),
                       "<options musicVol='0.2' soundVol='0.3' fullscreen='1' vsync='0' hightRes='0' other='x'/>");
    GlobalData data;
    MySoundManager::Instance()->SetMusicVolume(0.75f);
    MySoundManager::Instance()->SetSoundVolume(0.25f);
    // Saving only the volumes rewrites musicVol and soundVol and keeps every other attribute, even
    // the unknown "other", in its place.
    data.SaveOptions(true, false, false, false);
    EXPECT_EQ(DumpOptions(), "options[musicVol=0.75,soundVol=0.25,fullscreen=1,vsync=0,hightRes=0,other=x]()");

    SetWindowed(1);
    MySoundManager::Instance()->SetMusicVolume(0.5f);
    // The volume group is off, so the change to 0.5 is not written; fullscreen comes from windowed
    // mode.
    data.SaveOptions(false, true, true, true);
    EXPECT_EQ(DumpOptions(), "options[musicVol=0.75,soundVol=0.25,fullscreen=0,vsync=1,hightRes=1,other=x]()");
}

// A hand-edited file's volumes come in bounded and go back out bounded.
TEST_F(GlobalDataOptionsTest, VolumesOutsideTheirRangeAreBoundedOnLoad) {
    const struct {
        const char* music;
        const char* sound;
        float expectMusic, expectSound;
        const char* written;
    } cases[] = {
        {"7", "-2", 1.0f, 0.0f, "musicVol=1,soundVol=0"},
        {"1e30", "-1e30", 1.0f, 0.0f, "musicVol=1,soundVol=0"},
        {"nan", "NaN", 0.5f, 1.0f, "musicVol=0.5,soundVol=1"},
        {"inf", "-inf", 1.0f, 0.0f, "musicVol=1,soundVol=0"},
        {"0.3", "0.6", 0.3f, 0.6f, "musicVol=0.3,soundVol=0.6"},
    };
    // Values beyond 0 to 1, infinities included, are clamped, while NaN falls back to the defaults
    // 0.5 and 1; saving then writes the bounded value.
    for (const auto& c : cases) {
        support::WriteFile(OptionsPath(), std::string("<options musicVol='") + c.music + "' soundVol='" + c.sound +
                                              "' fullscreen='0' vsync='1' hightRes='1'/>");
        GlobalData data;
        data.LoadOptions(true, false, false, false);
        EXPECT_FLOAT_EQ(Music(), c.expectMusic) << c.music;
        EXPECT_FLOAT_EQ(Sound(), c.expectSound) << c.sound;
        data.SaveOptions(true, false, false, false);
        EXPECT_NE(DumpOptions().find(c.written), std::string::npos) << c.music << " " << c.sound << ": " << DumpOptions();
    }
}

TEST_F(GlobalDataOptionsTest, LoadingAppliesOnlyTheSelectedGroups) {
    support::WriteFile(OptionsPath(), "<options musicVol='0.25' soundVol='0.75' fullscreen='0' vsync='0' hightRes='0'/>");
    GlobalData data;
    // Only the volume group is selected, so both volumes are applied, while vsync and hightRes
    // from the file only reach the flags.
    data.LoadOptions(true, false, false, false);
    EXPECT_FLOAT_EQ(Music(), 0.25f);
    EXPECT_FLOAT_EQ(Sound(), 0.75f);
    // Read into the flags, not applied.
    EXPECT_FALSE(data.vsync);
    EXPECT_FALSE(data.hightRes);
    EXPECT_TRUE(engine->GetBool(ENG_BOOL_VSYNC));
    EXPECT_TRUE(engine->GetBool(ENG_BOOL_HIGHRES));

    MySoundManager::Instance()->SetMusicVolume(0.9f);
    SetWindowed(0);
    // With the volume group off, the 0.9 set just before stays; the other groups apply windowed
    // mode and turn vsync and high resolution off.
    data.LoadOptions(false, true, true, true);
    EXPECT_FLOAT_EQ(Music(), 0.9f);
    EXPECT_TRUE(IsWindowed());
    EXPECT_FALSE(engine->GetBool(ENG_BOOL_VSYNC));
    EXPECT_FALSE(engine->GetBool(ENG_BOOL_HIGHRES));
}

}  // namespace
