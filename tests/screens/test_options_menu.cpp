// The in-game menu: taking the game's input and giving it back, the
// confirmations, the volumes written at once, the full-screen switch, leaving
// for the main menu through the merging save, and a restart that waits for
// the menu to return before the world is set up again.
#include "DialogTestUtil.h"
#include "app/Input.h"
#include "board/ProfileFile.h"
#include "screens/MessageDialog.h"
#include "screens/OptionsMenu.h"
#include "screens/StatisticDialog.h"
#include "screens/UserInterface.h"

namespace {

class OptionsMenuTest : public dlgtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(g_userInterface, nullptr);
        menu = g_userInterface->optionsMenu;
        ASSERT_NE(menu, nullptr);
    }
    static void Value(LayoutWrapper* screen, const char* var, const engVariant& value) {
        LayoutRequest r;
        r.type = REQUEST_VALUE;
        r.name.Set(var);
        r.value = value;
        screen->OnEvent(&r);
    }
    static void AnimEnd(LayoutWrapper* screen, const char* var) {
        LayoutRequest r;
        r.type = REQUEST_EVENT;
        r.name.Set(var);
        r.value = engVariant("animend");
        screen->OnEvent(&r);
    }
    // Answers the menu's open question.
    void Answer(const char* answer) {
        MessageDialog* box = menu->GetDialog();
        ASSERT_NE(box, nullptr);
        Click(box, answer);
        AnimEnd(box, "base");
    }
    std::string Options() const { return boardtest::ReadText(dir + "options.xml"); }

    OptionsMenu* menu = nullptr;
};

TEST_F(OptionsMenuTest, TheMenuTakesTheGameAndResumingGivesItBack) {
    const std::vector<std::string> before = scrtest::Stack();
    menu->Show();
    EXPECT_EQ(scrtest::Stack().back(), "OptionsMenu 11111");
    EXPECT_EQ(scrtest::Stack().front(), "GameWorld 00101");
    Click(menu, "resume");
    EXPECT_EQ(menu->GetState(), OptionsMenu::TO_RESUME);
    Click(menu, "restart");  // fading out: nothing
    EXPECT_EQ(menu->GetDialog(), nullptr);
    AnimEnd(menu, "menu");
    EXPECT_EQ(scrtest::Stack(), before);
}

// Shown again while up, the menu takes nothing back from the standings
// opened over it, nor they from it: each gives back what it took.
TEST_F(OptionsMenuTest, ScreensShownAgainWhileUpChangeNoFlagAndNoSave) {
    const std::vector<std::string> before = scrtest::Stack();
    menu->Show();
    ASSERT_TRUE(world->ShowStatistics());
    const std::vector<std::string> both = scrtest::Stack();
    EXPECT_EQ(both.back(), "StatisticDialog 11111");
    menu->Show();
    EXPECT_EQ(scrtest::Stack(), both);
    ASSERT_TRUE(world->ShowStatistics());
    EXPECT_EQ(scrtest::Stack(), both);
    Click(world->statisticDialog, "continue");
    EXPECT_EQ(scrtest::Stack().back(), "OptionsMenu 11111");
    Click(menu, "resume");
    AnimEnd(menu, "menu");
    EXPECT_EQ(scrtest::Stack(), before);
}

TEST_F(OptionsMenuTest, VolumesAreWrittenAtEveryMoveAndTheFirstFullScreenEventIsIgnored) {
    menu->Show();
    for (float v : {0.3f, 0.7f}) {
        Value(menu, "sound_volume", engVariant(v));
        EXPECT_NE(Options().find("soundVol=\"" + std::string(v == 0.3f ? "0.3" : "0.7")), std::string::npos)
            << Options();
    }
    Value(menu, "music_volume", engVariant(0.25f));
    EXPECT_NE(Options().find("musicVol=\"0.25"), std::string::npos) << Options();
    EXPECT_NE(Options().find("soundVol=\"0.7"), std::string::npos);

    const bool windowed = IsWindowed();
    Value(menu, "fullscreen", engVariant(windowed));  // a real request, but the first event
    EXPECT_EQ(IsWindowed(), windowed);
    Value(menu, "fullscreen", engVariant(!windowed));  // asks for what there is: nothing
    EXPECT_EQ(IsWindowed(), windowed);
}

TEST_F(OptionsMenuTest, AskingTwiceReplacesTheQuestionAndNoKeepsTheMenu) {
    menu->Show();
    Click(menu, "return_MM");
    MessageDialog* first = menu->GetDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), ScreenName::kExitToMM);
    Answer("no");
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kOptionsMenu));
    Click(menu, "return_MM");
    EXPECT_NE(menu->GetDialog(), nullptr);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kExitToMM));
    Answer("no");
    Click(menu, "restart");
    EXPECT_EQ(menu->GetDialog()->GetName(), ScreenName::kRestartGW);
    Answer("no");
    EXPECT_FALSE(world->restartRequested);
    EXPECT_EQ(menu->GetState(), OptionsMenu::SHOWN);
}

TEST_F(OptionsMenuTest, RestartWaitsForTheMenuToReturnThenSetsTheWorldUpAgain) {
    GlobalData::Instance()->newGame = false;
    menu->Show();
    Click(menu, "restart");
    Answer("yes");
    EXPECT_TRUE(world->restartRequested);
    EXPECT_TRUE(GlobalData::Instance()->newGame);
    EXPECT_EQ(g_userInterface->optionsMenu, menu) << "nothing deleted inside the answer";
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kOptionsMenu));
    // The next frame: the world enters anew with a new display (and menu).
    ScreenManager::Instance()->Update(0.05f);
    EXPECT_FALSE(world->restartRequested);
    EXPECT_TRUE(world->loading);
    ASSERT_NE(g_userInterface, nullptr);
    ScreenManager::Instance()->Update(0.05f);
}

TEST_F(OptionsMenuTest, LeavingForTheMainMenuMergesTheGameIntoTheProfilesFile) {
    WriteProfiles(
        "<profiles curProfileId='0' version='1'>"
        "<profile name='Ann' color='2' face='3' bShowTip='1' curTip='4'><level0 state='1'><compaign/><custom/></level0></profile>"
        "<profile name='Bob' color='1' face='1'><level0 state='0'><compaign/><custom/></level0></profile>"
        "</profiles>");
    GlobalData* data = GlobalData::Instance();
    data->LoadProfiles();
    data->curProfileId = 0;
    data->gameType = GlobalData::kGameCampaign;
    world->curLevel = 0;
    ASSERT_TRUE(world->document.Load(ProfileFile::GetPath()));
    profiles::FindProfile(world->document, L"Ann")
        .FirstChildNamed("level0")
        .FirstChildNamed("compaign")
        .AddChild("saves_data")
        .SetInt("laps", 7);
    world->savePending = true;
    // Written by someone else after the game took its copy.
    std::string text = ProfilesText();
    text.replace(text.find("color='1'"), 9, "color='4'");
    WriteProfiles(text);

    menu->Show();
    Click(menu, "return_MM");
    Answer("yes");
    EXPECT_FALSE(world->savePending);
    const std::string disk = ProfilesText();
    EXPECT_NE(disk.find("laps=\"7\""), std::string::npos) << disk;
    EXPECT_NE(disk.find("color=\"4\""), std::string::npos) << "the later write survives: " << disk;
}

}  // namespace
