/*
 * Drives the main menu (StartLayout) through the front-end fixture and checks what it shows and
 * where its buttons lead. It covers the greeting with and without a profile, when the custom-game
 * button unlocks and how its caption is tinted, and how an out-of-range current profile is held to
 * the list. It also covers dropped clicks while the panel fades, the hand-over from campaign and
 * custom game to the level choice, the once-only custom-game tip and the developer-only map editor
 * key. Each test acts on the menu returned by Menu(), then reads the GlobalData, ScreenManager and
 * BlackoutScreen singletons to see the effect.
 */
#include <gtest/gtest.h>

#include "frontend/ChooseProfile.h"
#include "FrontEndFixture.h"
#include "app/Input.h"
#include "app/Local.h"
#include "app/StringUtil.h"
#include "layout/TextWidget.h"

using namespace fetest;

namespace {

std::wstring WelcomeText(StartLayout& menu) {
    auto* text = dynamic_cast<engLayoutText*>(Find(menu, "welcome"));
    return text ? text->GetParameter(1) : L"<none>";
}

// Tint of the "txt_custom_game" caption. A missing object yields a default-constructed colour, so
// the comparison still runs.
TBaseColor<int> CaptionColour(StartLayout& menu) {
    engLayoutObject* caption = Find(menu, "txt_custom_game");
    return caption ? *caption->GetColor() : TBaseColor<int>();
}

// Adds nothing to FrontEndTest; it only gives these tests their own suite name.
class MainMenuTest : public FrontEndTest {};

TEST_F(MainMenuTest, WithoutProfileGreetsAnyoneAndCampaignAsksForAPlayer) {
    StartLayout& menu = Menu();
    menu.ShowCustomGameTip();
    EXPECT_EQ(WelcomeText(menu), engLocal::Instance()->Localize("Welcome2"));
    EXPECT_FALSE(Enabled(menu, "custom_game"));
    EXPECT_EQ(GlobalData::Instance()->gameType, GlobalData::kGameNone);

    // With no profile, campaign opens the new-profile screen in campaign mode instead of starting
    // the fade.
    Click(menu, "compaign");
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("NewProfile"));
    EXPECT_EQ(ChooseProfile::Instance()->GetNewProfile().GetMode(), NewProfile::kModeCampaign);
    EXPECT_FALSE(BlackoutScreen::Instance()->active);
    // The placeholder of the profile being made.
    EXPECT_EQ(GlobalData::Instance()->profiles.size(), 1u);
    // Cancel starts the campaign again, which asks again: a first player must be made.
    Click(ChooseProfile::Instance()->GetNewProfile(), "cancel");
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("NewProfile"));
    EXPECT_EQ(GlobalData::Instance()->profiles.size(), 1u);
    EXPECT_EQ(GlobalData::Instance()->gameType, GlobalData::kGameNone);
}

TEST_F(MainMenuTest, CustomGameOpensOnceTheFirstLevelWasVisited) {
    AddProfile(L"Anna");
    struct Case {
        int visited;
        bool developer, allLevels;
        bool enabled;
        TBaseColor<int> colour;
    };
    // Only red and green are compared below, so blue and alpha of these colours go unchecked.
    const TBaseColor<int> white(255, 255, 255, 255), grey(203, 203, 203, 255);
    const Case cases[] = {
        {0, false, false, false, grey},
        {1, false, false, true, white},
        {0, true, false, false, grey},
        {0, true, true, true, white},
    };
    StartLayout& menu = Menu();
    for (const Case& c : cases) {
        // The flags are set before ShowWelcome, and the button state is read only after it runs.
        ProfileAt(0).visitedFirstLevel = c.visited;
        g_developerKeys = c.developer;
        g_unlockAllLevels = c.allLevels;
        menu.ShowWelcome();
        // The trace packs the three inputs into digits: visited 0, developer on, all levels on
        // prints 11.
        SCOPED_TRACE(c.visited * 100 + c.developer * 10 + c.allLevels);
        EXPECT_EQ(Enabled(menu, "custom_game"), c.enabled);
        const TBaseColor<int> colour = CaptionColour(menu);
        EXPECT_EQ(colour.r, c.colour.r);
        EXPECT_EQ(colour.g, c.colour.g);
    }
    // With a profile the greeting is Welcome1 with the profile name put in by FormatWith.
    std::wstring expected = engLocal::Instance()->Localize("Welcome1");
    FormatWith(expected, L"Anna");
    EXPECT_EQ(WelcomeText(menu), expected);
}

TEST_F(MainMenuTest, AnOutOfRangeCurrentProfileIsHeldToTheList) {
    AddProfile(L"Anna");
    AddProfile(L"Bert");
    // Index 7 with only two profiles; the expected result is 0, not the last index 1.
    GlobalData::Instance()->curProfileId = 7;
    Menu().ShowWelcome();
    EXPECT_EQ(GlobalData::Instance()->curProfileId, 0);
}

TEST_F(MainMenuTest, ClicksAreIgnoredWhileThePanelFades) {
    AddProfile(L"Anna");
    StartLayout& menu = Menu();
    menu.ShowCustomGameTip();
    // Options starts the panel's fade-out (show state 1, busy), so the campaign click that follows
    // must neither start the blackout nor set a game type.
    Click(menu, "options");
    EXPECT_TRUE(menu.IsBusy());
    EXPECT_EQ(menu.GetShowState(), 1);
    Click(menu, "compaign");
    EXPECT_FALSE(BlackoutScreen::Instance()->active);
    EXPECT_EQ(GlobalData::Instance()->gameType, GlobalData::kGameNone);

    // The fade-out's end opens the options; closing them fades the menu back in.
    AnimEnd(menu, "dialog");
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("Options"));
    Options& options = menu.GetOptions();
    Click(options, "ok");
    AnimEnd(options, "base");
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("Options"));
    // Show state 0 with busy still set means the menu is fading back in; only the end of its
    // "dialog" animation clears busy.
    EXPECT_EQ(menu.GetShowState(), 0);
    EXPECT_TRUE(menu.IsBusy());
    AnimEnd(menu, "dialog");
    EXPECT_FALSE(menu.IsBusy());
}

TEST_F(MainMenuTest, CampaignAndCustomGameFadeToTheLevelChoice) {
    // The second argument is the profile's colour, 4 here, which the colour check below relies on.
    AddProfile(L"Anna", 4);
    StartLayout& menu = Menu();
    menu.ShowCustomGameTip();
    GlobalData* data = GlobalData::Instance();
    // Colour 2 is marked beforehand, so the check below shows the start clears other marks and
    // leaves only 4.
    data->colorTaken[2] = 1;
    ProfileAt(0).visitedFirstLevel = 1;
    Click(menu, "custom_game");
    EXPECT_EQ(data->gameType, GlobalData::kGameCustom);
    EXPECT_TRUE(BlackoutScreen::Instance()->active);
    EXPECT_FALSE(BlackoutScreen::Instance()->endAtSwitch);
    // Exactly the profile's colour is taken.
    for (int c = 0; c < GlobalData::kColorCount; ++c) EXPECT_EQ(data->colorTaken[static_cast<size_t>(c)], c == 4) << c;
    // A second start while the fade runs changes nothing.
    menu.StartCampaign();
    EXPECT_EQ(data->gameType, GlobalData::kGameCustom);
    // Once the fade completes, the level choice is shown and the menu is hidden.
    FinishFade();
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("ChooseLevel"));
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("start"));
}

TEST_F(MainMenuTest, TheCustomGameTipShowsOncePerProfileAndWaitsTwoSeconds) {
    AddProfile(L"Anna");
    ProfileAt(0).visitedFirstLevel = 1;
    StartLayout& menu = Menu();
    menu.ShowCustomGameTip();
    EXPECT_TRUE(Visible(menu, "tut_cust_game"));
    EXPECT_FALSE(Enabled(menu, "dialog"));
    // While the guard holds, a click on the tip's button leaves the tip on screen.
    EXPECT_TRUE(menu.IsTipGuarded());
    Click(menu, "tut_custgame_but");
    EXPECT_TRUE(Visible(menu, "tut_cust_game"));
    // 125 frames carry the menu past the guard the test name puts at two seconds.
    Frames(125);
    EXPECT_FALSE(menu.IsTipGuarded());
    Click(menu, "tut_custgame_but");
    EXPECT_FALSE(Visible(menu, "tut_cust_game"));
    EXPECT_TRUE(Enabled(menu, "dialog"));

    // Written to the file: not again, neither now nor after a restart.
    GlobalData::Instance()->LoadProfiles();
    EXPECT_EQ(ProfileAt(0).tutCustGameWasShowed, 1);
    menu.ShowCustomGameTip();
    EXPECT_FALSE(Visible(menu, "tut_cust_game"));
}

}  // namespace

namespace {

int s_editorOpenings = 0;
void CountEditorOpening() { ++s_editorOpenings; }

TEST_F(MainMenuTest, TheEKeyOpensTheMapEditorOnlyWithTheDeveloperKeys) {
    StartLayout& menu = Menu();
    // The real hook is saved here and restored at the end, so later tests get it back.
    auto* saved = g_openMapEditor;
    g_openMapEditor = &CountEditorOpening;
    s_editorOpenings = 0;
    // Each pass sends an e press, its release, a shifted E press and a Q press; only the two
    // presses made with developer keys on may count.
    for (bool developer : {false, true}) {
        g_developerKeys = developer;
        engInput::Instance()->modifiers[0] = 0;
        menu.OnKey('E', true);
        menu.OnKey('E', false);
        engInput::Instance()->modifiers[0] = KEYFLAG_SHIFT;
        menu.OnKey('E', true);
        engInput::Instance()->modifiers[0] = 0;
        menu.OnKey('Q', true);
    }
    EXPECT_EQ(s_editorOpenings, 2) << "e and E, key presses only, developer keys on";
    g_developerKeys = false;
    g_openMapEditor = saved;
}

}  // namespace
