/*
 * Exercises profile management through the ChooseProfile list and its new-profile and rename
 * screens. It covers naming, numbering of duplicate names, the placeholder profile that showing
 * the new-profile screen adds, the colour and face choosers, the name length limit, deletion,
 * selection, and the links back to the main menu and the campaign. Most tests act through the
 * fixture helpers Click, Value and AnimEnd. They then call LoadProfiles so that what the file
 * gives back is compared with what GlobalData held before.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FrontEndFixture.h"
#include "app/StringUtil.h"
#include "board/ProfileFile.h"
#include "frontend/ChooseProfile.h"
#include "layout/InputWidget.h"
#include "layout/TextWidget.h"

using namespace fetest;

namespace {

class ProfilesTest : public FrontEndTest {
protected:
    // Builds the main menu before each test; several tests below take it again through Menu().
    void SetUp() override {
        FrontEndTest::SetUp();
        Menu();
    }
    // Short names for the profile list singleton and the new-profile screen it holds.
    ChooseProfile& List() { return *ChooseProfile::Instance(); }
    NewProfile& New() { return List().GetNewProfile(); }
    // Opens the new-profile screen in the mode, types the name and confirms.
    void Create(const std::wstring& name, int mode = NewProfile::kModeList) {
        New().Show(mode);
        Value(New(), "name", engVariant(name));
        Click(New(), "ok");
    }
    // Names of the profiles in GlobalData in list order, so whole lists compare at once.
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> out;
        for (const Profile& p : GlobalData::Instance()->profiles) out.push_back(p.name);
        return out;
    }
};

TEST_F(ProfilesTest, NewProfilesGetNumberedNamesAndBecomeCurrent) {
    List().ShowList();
    // Duplicate names take .1, then .2, in order of creation, and the newest profile (index 3,
    // Bert) becomes current.
    Create(L"Anna");
    Create(L"Anna");
    Create(L"Anna");
    Create(L"Bert");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Anna", L"Anna.1", L"Anna.2", L"Bert"}));
    EXPECT_EQ(GlobalData::Instance()->curProfileId, 3);
    // The file agrees, current profile included.
    GlobalData::Instance()->LoadProfiles();
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Anna", L"Anna.1", L"Anna.2", L"Bert"}));
    EXPECT_EQ(GlobalData::Instance()->curProfileId, 3);
}

// profiles.xml removed while the game runs: the next profile made joins the
// ones the list still shows, in the file too.
TEST_F(ProfilesTest, AProfileMadeAfterTheFileWentKeepsTheOthers) {
    List().ShowList();
    Create(L"Anna");
    Create(L"Bert");
    // The file is deleted from disk while GlobalData still holds Anna and Bert in memory.
    ASSERT_TRUE(std::filesystem::remove(engStringUtil::Instance()->ToNarrow(ProfileFile::GetPath())));
    Create(L"Cleo");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Anna", L"Bert", L"Cleo"}));
    // Cleo at index 2 is current, and the rewritten file holds all three.
    EXPECT_EQ(GlobalData::Instance()->curProfileId, 2);
    GlobalData::Instance()->LoadProfiles();
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Anna", L"Bert", L"Cleo"}));
    EXPECT_EQ(GlobalData::Instance()->curProfileId, 2);
}

TEST_F(ProfilesTest, OkWaitsForANameAndCancelDropsThePlaceholder) {
    AddProfile(L"Anna");
    List().ShowList();
    New().Show(NewProfile::kModeList);
    // Showing the screen has already added a placeholder, so two profiles exist before any name is
    // typed.
    EXPECT_EQ(GlobalData::Instance()->profiles.size(), 2u);
    EXPECT_FALSE(Enabled(New(), "ok"));
    // OK with an empty name leaves the screen open.
    Click(New(), "ok");
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("NewProfile"));
    Value(New(), "name", engVariant(L"Zoë"));
    EXPECT_TRUE(Enabled(New(), "ok"));
    Value(New(), "name", engVariant(L""));
    EXPECT_FALSE(Enabled(New(), "ok"));
    // Cancel removes the placeholder and returns to the profile list.
    Click(New(), "cancel");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Anna"}));
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("NewProfile"));
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("ChooseProfile"));
}

TEST_F(ProfilesTest, ColourAndFaceWrapAroundTheirTables) {
    New().Show(NewProfile::kModeList);
    const int faces = static_cast<int>(GlobalData::Instance()->competitors.size());
    ASSERT_GT(faces, 1);
    Profile& p = GlobalData::Instance()->profiles.back();
    // One step left from colour 0 wraps to 8 and one step right returns to 0; faces wrap the same
    // way over competitors.size(), so left from face 0 gives faces - 1.
    Click(New(), "left_color");
    EXPECT_EQ(p.color, 8);
    Click(New(), "right_color");
    EXPECT_EQ(p.color, 0);
    Click(New(), "left_face");
    EXPECT_EQ(p.face, faces - 1);
    Click(New(), "right_face");
    EXPECT_EQ(p.face, 0);
    // The colour objects follow.
    Click(New(), "right_color");
    // After one step right the "color" object's tint matches colors[1]; only red and green are
    // compared.
    const TBaseColor<int>& shown = *Find(New(), "color")->GetColor();
    EXPECT_EQ(shown.r, GlobalData::Instance()->colors[1].r);
    EXPECT_EQ(shown.g, GlobalData::Instance()->colors[1].g);
    // Cancel also drops the placeholder this test created.
    Click(New(), "cancel");
}

TEST_F(ProfilesTest, NamesAreStoredAsTypedUpToTheFileLimit) {
    // Non-ASCII letters survive the round trip through the file unchanged.
    Create(L"Åsa Öberg");
    GlobalData::Instance()->LoadProfiles();
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Åsa Öberg"}));
    // Both name screens as they open.
    New().Show(NewProfile::kModeList);
    // The rename screen is opened too, so both inputs can be checked for the kMaxProfileNameLength
    // cap.
    List().GetNewProfileName().Show(0);
    for (LayoutWrapper* screen : {static_cast<LayoutWrapper*>(&New()), static_cast<LayoutWrapper*>(&List().GetNewProfileName())}) {
        auto* input = dynamic_cast<engLayoutInput*>(Find(*screen, "name"));
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->GetMaxLen(), kMaxProfileNameLength);
    }
    Click(List().GetNewProfileName(), "cancel");
    Click(New(), "cancel");
}

TEST_F(ProfilesTest, BothNameScreensSayHowLongANameMayBe) {
    New().Show(NewProfile::kModeList);
    List().GetNewProfileName().Show(0);
    const std::pair<LayoutWrapper*, const char*> screens[] = {{&New(), "np_hint"}, {&List().GetNewProfileName(), "rn_hint"}};
    for (const auto& [screen, line] : screens) {
        auto* input = dynamic_cast<engLayoutInput*>(Find(*screen, "name"));
        auto* words = dynamic_cast<engLayoutText*>(Find(*screen, line));
        ASSERT_NE(input, nullptr);
        ASSERT_NE(words, nullptr) << line;
        EXPECT_TRUE(words->IsVisible()) << line;
        // The figure the line names is the one the field stops at.
        const std::wstring text = words->GetText();
        // The first run of digits is parsed with stoi: a hint reading "up to 32 letters" gives 32,
        // which must equal GetMaxLen().
        const size_t digit = text.find_first_of(L"0123456789");
        ASSERT_NE(digit, std::wstring::npos) << line << " names no length";
        EXPECT_EQ(std::stoi(text.substr(digit)), input->GetMaxLen()) << line;
    }
    Click(List().GetNewProfileName(), "cancel");
    Click(New(), "cancel");
}

TEST_F(ProfilesTest, CancelInMenuModeFadesTheMenuBackIn) {
    StartLayout& menu = Menu();
    menu.ShowCustomGameTip();
    // change_player starts the menu's fade-out; the end of its "dialog" animation opens the
    // new-profile screen in menu mode.
    Click(menu, "change_player");
    AnimEnd(menu, "dialog");
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("NewProfile"));
    EXPECT_EQ(New().GetMode(), NewProfile::kModeMenu);
    Click(New(), "cancel");
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("NewProfile"));
    // Cancel there fades the menu back in (show state 0) and leaves no profile, the placeholder
    // included.
    EXPECT_EQ(menu.GetShowState(), 0);
    EXPECT_TRUE(GlobalData::Instance()->profiles.empty());
}

TEST_F(ProfilesTest, TheFirstProfileOfTheCampaignStartsTheCampaign) {
    StartLayout& menu = Menu();
    menu.ShowCustomGameTip();
    Click(menu, "compaign");
    // The campaign click has already opened the new-profile screen, so the name goes straight into
    // it.
    Value(New(), "name", engVariant(L"Anna"));
    Click(New(), "ok");
    EXPECT_EQ(GlobalData::Instance()->gameType, GlobalData::kGameCampaign);
    EXPECT_TRUE(BlackoutScreen::Instance()->active);
    FinishFade();
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("ChooseLevel"));
    // The level choice shows its play0 object.
    EXPECT_TRUE(Visible(menu.GetChooseLevel(), "play0"));
}

TEST_F(ProfilesTest, ButtonsFollowTheNumberOfProfiles) {
    List().ShowList();
    // With no profiles, only new_player is enabled.
    EXPECT_FALSE(Enabled(List(), "delete_player"));
    EXPECT_FALSE(Enabled(List(), "rename"));
    EXPECT_TRUE(Enabled(List(), "new_player"));
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) AddProfile(name);
    List().FillList();
    EXPECT_TRUE(Enabled(List(), "new_player"));
    // Four profiles fill rows but0 to but3, and but4 stays hidden.
    EXPECT_TRUE(Visible(List(), "but3"));
    EXPECT_FALSE(Visible(List(), "but4"));
    AddProfile(L"E");
    List().FillList();
    // A fifth profile disables new_player, and clicking it opens nothing.
    EXPECT_FALSE(Enabled(List(), "new_player"));
    Click(List(), "new_player");
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("NewProfile"));
    EXPECT_TRUE(Enabled(List(), "delete_player"));
}

TEST_F(ProfilesTest, DeletingTheFirstOfThreeSelectsTheNextAndTheFileAgrees) {
    for (const wchar_t* name : {L"Anna", L"Bert", L"Cleo"}) AddProfile(name);
    GlobalData::Instance()->curProfileId = 0;
    List().ShowList();
    EXPECT_EQ(List().GetSelected(), 0);
    // Deletion runs through the message result; "no" keeps all three.
    List().OnMessageResult("DeletePlayer", "no");
    EXPECT_EQ(Names().size(), 3u);
    List().OnMessageResult("DeletePlayer", "yes");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Bert", L"Cleo"}));
    // After index 0 is deleted, selection and current stay 0, which is now Bert; row 0 shows Bert
    // and but2 is hidden with two rows left.
    EXPECT_EQ(List().GetSelected(), 0);
    EXPECT_EQ(GlobalData::Instance()->curProfileId, 0);
    auto* row0 = dynamic_cast<engLayoutText*>(Find(List(), "name0"));
    ASSERT_NE(row0, nullptr);
    EXPECT_EQ(row0->GetParameter(1), L"Bert");
    EXPECT_FALSE(Visible(List(), "but2"));

    // Deleting a later current profile: the file's current index moves with it.
    GlobalData::Instance()->curProfileId = 1;
    List().FillList();
    // With Cleo at index 1 current, the deletion leaves only Bert, and the file's current index
    // drops to 0.
    List().OnMessageResult("DeletePlayer", "yes");
    GlobalData::Instance()->LoadProfiles();
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Bert"}));
    EXPECT_EQ(GlobalData::Instance()->curProfileId, 0);
}

TEST_F(ProfilesTest, ChoosingAProfileMakesItCurrentAndClosesTheList) {
    for (const wchar_t* name : {L"Anna", L"Bert"}) AddProfile(name);
    GlobalData::Instance()->curProfileId = 0;
    List().ShowList();
    // Row 1 is selected through the list's value; confirming makes Bert current at once and writes
    // it before the close animation ends.
    Value(List(), "profiles", engVariant(1));
    Click(List(), "choose_player");
    EXPECT_EQ(GlobalData::Instance()->curProfileId, 1);
    // Show state 1 means the list is fading out; it is hidden and the main menu shown only after
    // the "bg" animation ends.
    EXPECT_EQ(List().GetShowState(), 1);
    GlobalData::Instance()->LoadProfiles();
    EXPECT_EQ(GlobalData::Instance()->curProfileId, 1);
    AnimEnd(List(), "bg");
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("ChooseProfile"));
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("start"));
}

TEST_F(ProfilesTest, RenamingKeepsNamesApartAndAnOwnNameUnchanged) {
    for (const wchar_t* name : {L"Anna", L"Bert"}) AddProfile(name);
    List().ShowList();
    NewProfileName& rename = List().GetNewProfileName();
    // Show(1) renames Bert, as the result shows: given the taken name Anna he becomes Anna.1.
    rename.Show(1);
    Value(rename, "name", engVariant(L"Anna"));
    Click(rename, "ok");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Anna", L"Anna.1"}));
    // OK with no name typed leaves Anna as it was, without a number.
    rename.Show(0);
    Click(rename, "ok");
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Anna", L"Anna.1"}));
    rename.Show(0);
    Value(rename, "name", engVariant(L"Dora"));
    // Cancel discards the typed Dora, both in memory and in the file.
    Click(rename, "cancel");
    GlobalData::Instance()->LoadProfiles();
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Anna", L"Anna.1"}));
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("NewPlayerName"));
}

// A taken name as long as the file keeps, or a letter shorter: the number
// takes the place of the last letters, made or renamed, and the names held
// are those the file gives back.
TEST_F(ProfilesTest, ANumberedNameFitsWhatTheFileKeeps) {
    // Runs for names of 31 and 32 letters; base is 30 letters, so base plus ".1" is 32 letters in
    // both runs.
    for (const size_t length : {31u, 32u}) {
        SCOPED_TRACE(length);
        // Profiles are cleared in memory and on disk before each length, so numbering starts
        // afresh.
        GlobalData::Instance()->profiles.clear();
        WriteProfiles("<profiles curProfileId='0' version='1'/>");
        const std::wstring name(length, L'\u00E9');
        const std::wstring base(30, L'\u00E9');
        AddProfile(name);
        AddProfile(L"Bert");
        List().ShowList();
        Create(name);
        Create(name);
        NewProfileName& rename = List().GetNewProfileName();
        rename.Show(1);
        Value(rename, "name", engVariant(name));
        Click(rename, "ok");
        // The original comes first, then Bert, renamed last and so given base.3, then the two
        // made, base.1 and base.2.
        const std::vector<std::wstring> held = {name, base + L".3", base + L".1", base + L".2"};
        EXPECT_EQ(Names(), held);
        GlobalData::Instance()->LoadProfiles();
        EXPECT_EQ(Names(), held);
    }
}

}  // namespace
