/*
 * Tests for the level-choice screen. Each test builds a profile through the fixture, writes level
 * records into profile 0 or into profiles.xml, then calls Enter. Enter sets the game type and
 * refills the tiles, so the records must be in place before it. The tests read the visibility and
 * text parameters of named layout objects. Clicks and message results drive the moves to the game
 * world, the seat screen and the menu, and these are checked through GlobalData, BlackoutScreen
 * and ScreenManager.
 */
#include <gtest/gtest.h>

#include "FrontEndFixture.h"
#include "app/Input.h"
#include "app/Local.h"
#include "board/LevelList.h"
#include "frontend/ChooseLevel.h"
#include "frontend/ChoosePlayer.h"
#include "layout/Hint.h"
#include "screens/MessageDialog.h"
#include "layout/TextWidget.h"

using namespace fetest;

namespace {

class ChooseLevelTest : public FrontEndTest {
protected:
    // Menu() is called once after the base setup, so the menu that Screen() reaches through is in
    // place before any test body runs.
    void SetUp() override {
        FrontEndTest::SetUp();
        Menu();
    }
    ChooseLevel& Screen() { return Menu().GetChooseLevel(); }
    std::wstring Param(const std::string& var, int n) {
        auto* text = dynamic_cast<engLayoutText*>(Find(Screen(), var));
        return text ? text->GetParameter(n) : L"<none>";
    }
    static std::wstring L10n(const char* key) { return engLocal::Instance()->Localize(key); }
    // The game type is set before FillLevels because the fill depends on it: the same records give
    // different tiles for campaign, custom and none.
    void Enter(int gameType) {
        GlobalData::Instance()->gameType = gameType;
        Screen().FillLevels();
    }
    // A profile whose level records are as given (state, stars).
    void SetLevels(std::initializer_list<std::pair<int, std::string>> levels) {
        // The pairs go to levels 0, 1, 2 of profile 0 in list order; slots not named keep their
        // earlier values, which is why each case names all three.
        Profile& p = ProfileAt(0);
        int i = 0;
        for (const auto& [state, stars] : levels) {
            ProfileLevel& level = p.levels[static_cast<size_t>(i++)];
            level.state = state;
            level.stars = stars;
        }
    }
};

TEST_F(ChooseLevelTest, AFreshCampaignOpensOnlyTheFirstCity) {
    AddProfile(L"Anna");
    Enter(GlobalData::kGameCampaign);
    EXPECT_TRUE(Visible(Screen(), "play0"));
    EXPECT_EQ(Param("txt_play0", 1), L10n("ChooseLevel1"));
    LevelSummary summary;
    ASSERT_TRUE(LevelList::Instance()->LoadLevelData(0, summary));
    EXPECT_EQ(Param("num_comp0", 1), std::to_wstring(summary.competitors));
    EXPECT_EQ(Param("required0", 1), L"50");  // Port Alder
    EXPECT_EQ(Param("time0", 1), L"--");
    EXPECT_EQ(Param("time0", 2), L"--");
    EXPECT_EQ(Param("property0", 1), L"0");
    // Tiles 1 and 2 are locked: no play or info button, and the caption's red channel is 128.
    for (int l : {1, 2}) {
        const std::string s = std::to_string(l);
        EXPECT_FALSE(Visible(Screen(), "play" + s));
        EXPECT_FALSE(Visible(Screen(), "info" + s));
        EXPECT_EQ(Find(Screen(), "caption" + s)->GetColor()->r, 128);
    }
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("ChooseLevel"));
}

// Tile l opens when its own state is non-zero or level l-1 has state 2. Its caption follows its
// own state: 0 gives ChooseLevel1, 1 gives ChooseLevel2, 2 gives ChooseLevel3. For example, states
// {1,0,2} leave tile 1 shut because level 0 is only started, while tile 2 opens on its own state.
TEST_F(ChooseLevelTest, CampaignTilesFollowTheLevelRecords) {
    AddProfile(L"Anna");
    struct Case {
        int state0, state1, state2;
        bool play1, play2;
        const char* caption1;
    };
    const Case cases[] = {
        {2, 0, 0, true, false, "ChooseLevel1"},
        {2, 1, 0, true, false, "ChooseLevel2"},
        {2, 2, 0, true, true, "ChooseLevel3"},
        {0, 1, 0, true, false, "ChooseLevel2"},  // a started tile is always open
        {1, 0, 2, false, true, nullptr},
    };
    for (const Case& c : cases) {
        // The trace packs the three states into digits, so states 2,1,0 print as 210.
        SCOPED_TRACE(c.state0 * 100 + c.state1 * 10 + c.state2);
        SetLevels({{c.state0, "1"}, {c.state1, "1"}, {c.state2, "1"}});
        Enter(GlobalData::kGameCampaign);
        EXPECT_EQ(Visible(Screen(), "play1"), c.play1);
        EXPECT_EQ(Visible(Screen(), "play2"), c.play2);
        EXPECT_EQ(Visible(Screen(), "info1"), c.play1);
        if (c.caption1) {
            EXPECT_EQ(Param("txt_play1", 1), L10n(c.caption1));
        }
        EXPECT_FALSE(Visible(Screen(), "new_game1"));
    }
}

// With stars "153", slots 1 to 3 are lit and all six hint areas stay visible, so empty slots can
// still be pointed at.
TEST_F(ChooseLevelTest, AWonLevelShowsItsStarsAndEveryStarHintNamesACriterion) {
    AddProfile(L"Anna");
    SetLevels({{2, "153"}, {0, ""}, {0, ""}});
    Enter(GlobalData::kGameCampaign);
    EXPECT_TRUE(Visible(Screen(), "level_complete0"));
    // The lit slots name the earned codes in stored order (1, 5, 3). The empty slots 4 to 6 take
    // the codes not earned in ascending order (2, 4, 6).
    const char* expected[] = {"star1", "star5", "star3", "star2", "star4", "star6"};
    for (int k = 1; k <= 6; ++k) {
        const std::string star = "star1_" + std::to_string(k), area = "star_hitn_1_" + std::to_string(k);
        EXPECT_EQ(Visible(Screen(), star), k <= 3) << k;
        EXPECT_TRUE(Visible(Screen(), area)) << k;
    }
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(Screen().GetHint()->TextFor(Find(Screen(), "star_hitn_1_" + std::to_string(k))), L10n(expected[k - 1]))
            << k;

    // Resting the pointer on an empty slot tells how that star is earned.
    const engPointF slot = Find(Screen(), "star_hitn_1_4")->GetOBB().GetCenter();
    // The pointer rests on the centre of slot 4, which stands for code 2 in the order above. The
    // 120 updates give the hint time to appear before it is checked.
    Screen().OnMouse(MOUSE_MOVE, static_cast<int>(slot.x), static_cast<int>(slot.y));
    for (int i = 0; i < 120; ++i) Screen().OnUpdate(kDt);
    ASSERT_TRUE(Screen().GetHint()->IsShown());
    auto* shown = dynamic_cast<engLayoutText*>(Screen().GetHint()->GetTextObject());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetParameter(1), L"A star for winning when every rival has gone bankrupt.");
}

TEST_F(ChooseLevelTest, RecordFiguresShowHoursMinutesAndWholeShares) {
    AddProfile(L"Anna");
    ProfileLevel& level = ProfileAt(0).levels[0];
    struct Case {
        int playTime;
        float required, property;
        const wchar_t *hours, *minutes, *share, *needed;
    };
    const Case cases[] = {
        {125, 0.6f, 41.9f, L"2", L"05", L"41", L"60"},
        // Shares stored just below a whole per cent show that per cent.
        {50, 0.7f, 0.0f, L"0", L"50", L"0", L"70"},
        {0, 0.35f, 100.0f, L"0", L"00", L"100", L"35"},
    };
    // State 1 marks each case as started, so the tile shows the record and offers ChooseLevel2.
    for (const Case& c : cases) {
        level.state = 1;
        level.playTime = c.playTime;
        level.required = c.required;
        level.property = c.property;
        Enter(GlobalData::kGameCampaign);
        EXPECT_EQ(Param("time0", 1), c.hours);
        EXPECT_EQ(Param("time0", 2), c.minutes);
        EXPECT_EQ(Param("property0", 1), c.share);
        EXPECT_EQ(Param("required0", 1), c.needed);
        EXPECT_EQ(Param("txt_play0", 1), L10n("ChooseLevel2"));
    }
}

// A share edited by hand in profiles.xml shows on the tile within what a
// game can own.
TEST_F(ChooseLevelTest, AShareReadFromTheFileShowsWithinNoneAndAll) {
    // The stored property is held within 0 to 100 on the tile: nan and any negative value show 0,
    // while 1e30 and 100.5 show 100.
    const struct {
        const char* stored;
        const wchar_t* shown;
    } cases[] = {{"61", L"61"}, {"nan", L"0"}, {"1e30", L"100"}, {"-1e30", L"0"}, {"-inf", L"0"}, {"100.5", L"100"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteProfiles(std::string("<profiles curProfileId='0' version='1'><profile name='Anna'>"
                                  "<level0 state='1' numComp='2' playTime='5' required='0.5' property='") +
                      c.stored + "'><compaign/><custom/></level0></profile></profiles>");
        // The list is emptied before the reload so that profile 0 is the one just written to the
        // file.
        GlobalData::Instance()->profiles.clear();
        GlobalData::Instance()->LoadProfiles();
        Enter(GlobalData::kGameCampaign);
        EXPECT_EQ(Param("property0", 1), c.shown);
    }
}

TEST_F(ChooseLevelTest, CustomTilesOpenWithTheFirstVisitAndShowTheNewGameButtonForASave) {
    AddProfile(L"Anna");
    Enter(GlobalData::kGameCustom);
    for (int l = 0; l < 3; ++l) EXPECT_FALSE(Visible(Screen(), "play" + std::to_string(l))) << l;

    // The developer flags open all three custom tiles. They are cleared at once so that the steps
    // below and later tests see them off.
    g_developerKeys = g_unlockAllLevels = true;
    Enter(GlobalData::kGameCustom);
    for (int l = 0; l < 3; ++l) EXPECT_TRUE(Visible(Screen(), "play" + std::to_string(l))) << l;
    g_developerKeys = g_unlockAllLevels = false;

    // With the first level visited, custom tile 0 opens, and tile 1 opens because level 0 is won;
    // tile 2 stays shut.
    ProfileAt(0).visitedFirstLevel = 1;
    SetLevels({{2, "1"}, {0, ""}, {0, ""}});
    // A saved custom game on level 1.
    engXml save;
    // The save is added to the file on disk, not to memory. The next fill reads it from there,
    // which gives tile 1 its new-game button and the ChooseLevel2 caption even though level 1's
    // state is 0.
    ASSERT_TRUE(save.Load(ProfileFile::GetPath()));
    engXmlElement l1 = profiles::FindProfile(save, L"Anna").FirstChildNamed("level1");
    l1.FirstChildNamed("custom").AddChild("saves_data");
    save.Save(ProfileFile::GetPath());

    Enter(GlobalData::kGameCustom);
    EXPECT_TRUE(Visible(Screen(), "play0"));
    EXPECT_TRUE(Visible(Screen(), "play1"));
    EXPECT_FALSE(Visible(Screen(), "play2"));
    EXPECT_FALSE(Visible(Screen(), "new_game0"));
    EXPECT_TRUE(Visible(Screen(), "new_game1"));
    // The button stands clear of the city's picture and of the play button.
    Screen().GetLayout()->Update(0.0f);
    for (const char* other : {"city1", "play1"})
        EXPECT_FALSE(Find(Screen(), "new_game1")->GetOBB().Intersects(Find(Screen(), other)->GetOBB())) << other;
    EXPECT_EQ(Param("txt_play1", 1), L10n("ChooseLevel2"));
    EXPECT_EQ(Param("txt_play0", 1), L10n("ChooseLevel1"));
    EXPECT_FALSE(Visible(Screen(), "info0"));
}

// With no game type, FillLevels leaves the tiles as they were, so the play button set visible by
// hand stays visible.
TEST_F(ChooseLevelTest, GameTypeTwoLeavesTheTilesAlone) {
    AddProfile(L"Anna");
    Enter(GlobalData::kGameCampaign);
    Find(Screen(), "play1")->SetVisible(true);
    Enter(GlobalData::kGameNone);
    EXPECT_TRUE(Visible(Screen(), "play1"));
}

// Stars "125" give three stars to reveal. Setting animLevel to 0 before Enter marks level 0 for
// the reveal, so the stars start hidden.
TEST_F(ChooseLevelTest, StarsAreRevealedEveryHalfSecondFromOneSecondOn) {
    AddProfile(L"Anna");
    SetLevels({{2, "125"}, {0, ""}, {0, ""}});
    ChooseLevel& screen = Screen();
    screen.animLevel = 0;
    Enter(GlobalData::kGameCampaign);
    EXPECT_EQ(screen.GetStarsToShow(), 3);
    for (int k = 1; k <= 6; ++k) EXPECT_FALSE(Visible(screen, "star1_" + std::to_string(k)));
    // Sixty steps of 0.05 s cover three seconds; the 0.06 tolerance allows for one step of
    // rounding.
    const float step = 0.05f;
    std::vector<float> shownAt;
    float t = 0.0f;
    int shown = 0;
    for (int i = 0; i < 60; ++i) {
        screen.UpdateStars(step);
        t += step;
        int now = 0;
        for (int k = 1; k <= 6; ++k) now += Visible(screen, "star1_" + std::to_string(k));
        // A time is recorded only when the count rises, so three entries also show that no two
        // stars appeared in the same step.
        if (now > shown) shownAt.push_back(t);
        shown = now;
    }
    ASSERT_EQ(shownAt.size(), 3u);
    EXPECT_NEAR(shownAt[0], 1.0f, 0.06f);
    EXPECT_NEAR(shownAt[1], 1.5f, 0.06f);
    EXPECT_NEAR(shownAt[2], 2.0f, 0.06f);
    // animLevel returns to -1 once the last earned star is shown.
    EXPECT_EQ(screen.animLevel, -1);
}

// HideScreen ends the reveal (animLevel -1) and clears the highlight.
TEST_F(ChooseLevelTest, LeavingStopsTheRevealAndHidesTheHighlights) {
    AddProfile(L"Anna");
    SetLevels({{2, "12"}, {0, ""}, {0, ""}});
    ChooseLevel& screen = Screen();
    screen.animLevel = 0;
    Enter(GlobalData::kGameCampaign);
    screen.HighlightSlot(1);
    EXPECT_TRUE(Visible(screen, "highlight1"));
    EXPECT_FALSE(Visible(screen, "highlight0"));
    screen.HideScreen();
    EXPECT_EQ(screen.animLevel, -1);
    EXPECT_FALSE(Visible(screen, "highlight1"));
    // After hiding, neither slot 1 nor slot 3 (beyond the three tiles) lights any highlight.
    screen.HighlightSlot(1);
    screen.HighlightSlot(3);
    for (int l = 0; l < 3; ++l) EXPECT_FALSE(Visible(screen, "highlight" + std::to_string(l)));
}

TEST_F(ChooseLevelTest, PlayingACampaignLevelSeatsTheProfileAndEntersANewWorld) {
    // The colour and face passed here are outside their ranges.
    AddProfile(L"Anna", 42, -3);  // colour and face out of range in the file
    Enter(GlobalData::kGameCampaign);
    Click(Screen(), "play0");
    GlobalData* data = GlobalData::Instance();
    ASSERT_EQ(data->seats.size(), 1u);
    EXPECT_TRUE(data->seats[0].isHuman);
    EXPECT_EQ(data->seats[0].name, L"Anna");
    // The colour is held at kColorCount - 1 and the face at 0, and that colour is marked as taken.
    EXPECT_EQ(data->seats[0].colour, GlobalData::kColorCount - 1);
    EXPECT_EQ(data->seats[0].face, 0);
    EXPECT_EQ(data->colorTaken[GlobalData::kColorCount - 1], 1);
    ASSERT_NE(g_gameWorld, nullptr);
    EXPECT_EQ(g_gameWorld->curLevel, 0);
    EXPECT_EQ(data->curLevel, 0);
    EXPECT_TRUE(BlackoutScreen::Instance()->active);
    EXPECT_TRUE(BlackoutScreen::Instance()->endAtSwitch);
    EXPECT_EQ(BlackoutScreen::Instance()->to, static_cast<BlackoutInterface*>(g_gameWorld));
    // Level 0 counts as visited, in memory and in the file.
    GlobalData::Instance()->LoadProfiles();
    EXPECT_EQ(ProfileAt(0).visitedFirstLevel, 1);
}

// Without a save, a custom level makes no world. The fade targets the seat screen, and FinishFade
// completes the switch so that ChoosePlayer shows.
TEST_F(ChooseLevelTest, ACustomGameWithoutSaveGoesToTheSeatsAndKeepsTheWorld) {
    AddProfile(L"Anna");
    ProfileAt(0).visitedFirstLevel = 1;
    Enter(GlobalData::kGameCustom);
    Click(Screen(), "play0");
    EXPECT_EQ(g_gameWorld, nullptr);
    EXPECT_EQ(BlackoutScreen::Instance()->to, static_cast<BlackoutInterface*>(ChoosePlayer::Instance()));
    FinishFade();
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("ChoosePlayer"));
}

// The game type is reset on the click itself, before the fade. The menu ("start") only shows after
// FinishFade.
TEST_F(ChooseLevelTest, BackReturnsToTheMenuAsMainMenuGame) {
    AddProfile(L"Anna");
    Enter(GlobalData::kGameCampaign);
    Click(Screen(), "back");
    EXPECT_EQ(GlobalData::Instance()->gameType, GlobalData::kGameNone);
    FinishFade();
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("start"));
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("ChooseLevel"));
}

// Level 0 holds both a custom and a campaign save, so the new-game button shows and "yes" can be
// seen to remove only one of them.
TEST_F(ChooseLevelTest, NewGameYesDropsOnlyTheCustomSaveOfThatLevel) {
    AddProfile(L"Anna");
    ProfileAt(0).visitedFirstLevel = 1;
    engXml save;
    ASSERT_TRUE(save.Load(ProfileFile::GetPath()));
    engXmlElement level0 = profiles::FindProfile(save, L"Anna").FirstChildNamed("level0");
    level0.FirstChildNamed("custom").AddChild("saves_data");
    level0.FirstChildNamed("compaign").AddChild("saves_data");
    save.Save(ProfileFile::GetPath());
    Enter(GlobalData::kGameCustom);
    ASSERT_TRUE(Visible(Screen(), "new_game0"));

    Click(Screen(), "new_game0");
    ASSERT_NE(Screen().GetMessageDialog(), nullptr);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("NewGame"));
    // OnMessageResult is called directly with the dialog's name and answer. "no" keeps the save
    // and starts no fade.
    Screen().OnMessageResult("NewGame", "no");
    EXPECT_TRUE(ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCustom, 0, L"Anna"));
    EXPECT_FALSE(BlackoutScreen::Instance()->active);

    // "yes" removes the custom save only, sets newGame and fades to the seat screen.
    Screen().OnMessageResult("NewGame", "yes");
    EXPECT_FALSE(ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCustom, 0, L"Anna"));
    EXPECT_TRUE(ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCampaign, 0, L"Anna"));
    EXPECT_TRUE(GlobalData::Instance()->newGame);
    EXPECT_EQ(BlackoutScreen::Instance()->to, static_cast<BlackoutInterface*>(ChoosePlayer::Instance()));
}

// The end-of-level notice needs showEndLevelMessage set and level 1 still at state 0. It opens a
// dialog shown under the empty name, and HideScreen clears the flag.
TEST_F(ChooseLevelTest, TheEndOfLevelNoticeOpensOnlyWhileTheSecondCityIsNew) {
    AddProfile(L"Anna");
    SetLevels({{2, "1"}, {0, ""}, {0, ""}});
    Screen().showEndLevelMessage = true;
    Enter(GlobalData::kGameCampaign);
    ASSERT_NE(Screen().GetMessageDialog(), nullptr);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(""));
    Screen().HideScreen();
    EXPECT_FALSE(Screen().showEndLevelMessage);

    // Everything is hidden first, so that IsShown("") below reflects only the second fill.
    ScreenManager::Instance()->HideAll();
    SetLevels({{2, "1"}, {2, "1"}, {0, ""}});
    Screen().showEndLevelMessage = true;
    // With level 1 already won, the fill neither makes a new dialog nor shows one.
    MessageDialog* before = Screen().GetMessageDialog();
    Enter(GlobalData::kGameCampaign);
    EXPECT_EQ(Screen().GetMessageDialog(), before);
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(""));
}

}  // namespace
