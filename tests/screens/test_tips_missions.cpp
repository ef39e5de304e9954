// The tip of the day with the tip state kept in the profile, and the mission
// award dialog with its queue.
#include <gtest/gtest.h>

#include <map>

#include "GameScreensFixture.h"
#include "app/Local.h"
#include "board/Mission.h"
#include "board/ProfileTestUtil.h"
#include "engine/Text.h"
#include "screens/DialogMissionComplete.h"
#include "screens/DialogTips.h"
#include "world/ScreenNames.h"

using namespace scrfix;

namespace {

// Points the engine's user directory at a scratch folder holding a profiles.xml with one profile,
// Ann, and mirrors that profile in GlobalData. Saves from the dialog land in that file, and OnDisk
// reads them back.
class TipsTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        dir = ScratchDir();
        engine->SetString(ENG_STR_USER_DIR, engine::Utf8ToWide(dir).c_str());
        support::WriteFile(dir + "profiles.xml",
                           "<profiles curProfileId='0' version='1'><profile name='Ann' bShowTip='1' curTip='0'/></profiles>");
        GlobalData* data = GlobalData::Instance();
        data->profiles.clear();
        Profile ann;
        ann.name = L"Ann";
        data->profiles.push_back(ann);
        data->curProfileId = 0;
        dialog.LayoutWrapper::Show();
    }
    void TearDown() override {
        // Clears the profiles so later tests do not start with Ann as the current profile.
        GlobalData::Instance()->profiles.clear();
        ScreensFixture::TearDown();
    }

    Profile& Ann() { return GlobalData::Instance()->profiles[0]; }
    std::string OnDisk() { return boardtest::ReadText(dir + "profiles.xml"); }
    // Tip n is looked up under the key "tips" followed by the number.
    std::wstring Tip(int n) { return engLocal::Instance()->Localize("tips" + std::to_string(n)); }

    std::string dir;
    DialogTips dialog;
};

// There are 27 tips, 0 to 26. "next" from 26 wraps to 0, and "prev" from 0 wraps to 26. Each step
// is stored in the profile at once.
TEST_F(TipsTest, StepsWrapAroundAndClosingMovesTheProfileOn) {
    struct Case {
        int start;
        const char* click;
        int shown;
    } cases[] = {{26, "next_tips", 0}, {0, "prev_tips", 26}, {1, "prev_tips", 0}, {4, "next_tips", 5}};
    for (const Case& c : cases) {
        Ann().curTip = c.start;
        dialog.ShowTip();
        EXPECT_EQ(Param(dialog.GetLayout(), "tips"), Tip(c.start));
        Send(&dialog, Click(c.click));
        EXPECT_EQ(dialog.GetTip(), c.shown);
        EXPECT_EQ(Param(dialog.GetLayout(), "tips"), Tip(c.shown));
        EXPECT_EQ(Ann().curTip, c.shown);
        Send(&dialog, Click("close"));
        // Closing moves the stored tip one past the tip shown, modulo 27, and writes it to the
        // file: a shown 26 is saved as 0.
        EXPECT_EQ(Ann().curTip, (c.shown + 1) % 27);
        EXPECT_NE(OnDisk().find("curTip=\"" + std::to_string((c.shown + 1) % 27) + "\""), std::string::npos);
        // Ends the fade-out so the next pass opens a closed dialog.
        Send(&dialog, AnimEnd("base"));
    }
}

TEST_F(TipsTest, ATipIndexFromTheFileIsHeldToTheTipsThereAre) {
    // An index read from the file is clamped, not wrapped: 40 and 27 show tip 26, and -3 shows tip
    // 0.
    for (auto [stored, shown] : {std::pair{40, 26}, {-3, 0}, {27, 26}}) {
        Ann().curTip = stored;
        dialog.ShowTip();
        EXPECT_EQ(dialog.GetTip(), shown);
        EXPECT_EQ(Param(dialog.GetLayout(), "tips"), Tip(shown));
        Send(&dialog, Click("close"));
        Send(&dialog, AnimEnd("base"));
    }
}

TEST_F(TipsTest, UncheckingTheBoxIsWrittenAtOnceAndTheGameWaitsMeanwhile) {
    dialog.ShowTip();
    // Opening the tip pauses the command manager and sets trigger 0.
    EXPECT_TRUE(ComandManager::Instance()->paused);
    EXPECT_EQ(GlobalData::Instance()->triggers[0], 1);
    LayoutRequest unchecked;
    unchecked.type = REQUEST_VALUE;
    unchecked.name.Set("show_tips");
    unchecked.value = engVariant(false);
    // Sends the unchecked box straight to OnEvent as a REQUEST_VALUE carrying false.
    dialog.OnEvent(&unchecked);
    EXPECT_EQ(Ann().bShowTip, 0);
    // The file already holds the change before the dialog closes.
    EXPECT_NE(OnDisk().find("bShowTip=\"0\""), std::string::npos);
    Send(&dialog, Click("close"));
    // The close click clears trigger 0 right away, but the pause lasts until the fade-out ends.
    EXPECT_EQ(GlobalData::Instance()->triggers[0], 0);
    EXPECT_TRUE(ComandManager::Instance()->paused);
    Send(&dialog, AnimEnd("base"));
    EXPECT_FALSE(ComandManager::Instance()->paused);
}

class MissionTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        LoadCards(kCards);
        dialog.LayoutWrapper::Show();
    }

    Mission Make(int award, const wchar_t* text) {
        Mission m;
        m.award = award;
        m.text = text;
        return m;
    }

    DialogMissionComplete dialog;
};

// A positive award is money: 10000 + 25000 = 35000. Awards -1, -2 and -3 give 1, 2 and 4 turn
// cards and no money.
TEST_F(MissionTest, TheAwardIsMoneyOrTheTurnCardsItListsForTheFirstPlayer) {
    struct Case {
        int award;
        bool cards;
        int money;
        int turnCards;
    } cases[] = {{25000, false, 35000, 0}, {-1, true, 10000, 1}, {-2, true, 10000, 2}, {-3, true, 10000, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.award);
        world->players.clear();
        Counter* first = AddPlayer(10000, 5);
        Counter* second = AddPlayer(10000, 5);
        // The current player is the second one, yet the award goes to the first and the second
        // keeps 10000.
        world->curPlayer = 1;
        Mission m = Make(c.award, L"Deliver 5 goods");
        dialog.SetMission(&m);
        EXPECT_EQ(Visible(dialog.GetLayout(), "card"), c.cards);
        EXPECT_EQ(Visible(dialog.GetLayout(), "money"), !c.cards);
        if (!c.cards) {
            EXPECT_EQ(Param(dialog.GetLayout(), "award"), L"25,000");
        }
        EXPECT_EQ(Param(dialog.GetLayout(), "name"), L"Deliver 5 goods");
        // The cards as the dialog lists them: a name and how many of it.
        std::map<std::wstring, int> listed;
        int listedCount = 0;
        // Up to four card slots; hidden slots are skipped. A name listed in more than one slot has
        // its counts added together.
        for (int i = 0; i < 4; ++i) {
            const std::string slot = std::to_string(i);
            if (!Visible(dialog.GetLayout(), ("award_card" + slot).c_str())) continue;
            const int n = std::stoi(Param(dialog.GetLayout(), ("award_num" + slot).c_str()));
            listed[Param(dialog.GetLayout(), ("award_name" + slot).c_str())] += n;
            listedCount += n;
        }
        EXPECT_EQ(listedCount, c.turnCards);
        Send(&dialog, Click("ok"));
        // The second "ok" comes while the dialog fades out, so the award is paid only once.
        Send(&dialog, Click("ok"));  // fading out: ignored
        EXPECT_EQ(first->money, c.money);
        std::map<std::wstring, int> held;
        for (const CardDef* card : first->cards[CARD_TURNS]) ++held[card->name];
        // Compares names with counts, so the order of the cards in the hand does not matter.
        EXPECT_EQ(held, listed) << "the hand holds other cards than the dialog listed";
        EXPECT_EQ(second->money, 10000);
        Send(&dialog, AnimEnd("base"));
        EXPECT_FALSE(dialog.IsShown());
        // Each pass deletes its two players by hand. The list is cleared after the loop so no
        // deleted pointer stays in it.
        delete first;
        delete second;
    }
    world->players.clear();
}

TEST_F(MissionTest, TurnCardsThatTheCardDataLacksAreNotGiven) {
    // The card data holds only a taxes card. A -3 award then gives no turn cards, and no money in
    // their place.
    LoadCards("<cards><card type=\"taxes\" value=\"0\" coef=\"1\" price=\"1000\"/></cards>");
    Counter* first = AddPlayer(10000, 5);
    Mission m = Make(-3, L"Own a million");
    dialog.SetMission(&m);
    Send(&dialog, Click("ok"));
    EXPECT_EQ(first->money, 10000);
    for (const auto& row : first->cards) EXPECT_TRUE(row.empty());
}

TEST_F(MissionTest, MissionsCompletedMeanwhileFollowOneAnother) {
    Counter* first = AddPlayer(0, 5);
    Mission a = Make(1000, L"first"), b = Make(2000, L"second");
    // A mission arriving while one is shown waits. The current mission stays the first, and the
    // queue counts both, the current one included.
    dialog.SetMission(&a);
    dialog.SetMission(&b);
    EXPECT_EQ(dialog.GetMission(), &a);
    EXPECT_EQ(dialog.Queue().size(), 2u);
    Send(&dialog, Click("ok"));
    // Once the first fade ends, the next mission is shown straight away with its glow, and the
    // queue drops to one.
    Send(&dialog, AnimEnd("base"));
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(dialog.GetMission(), &b);
    EXPECT_EQ(Param(dialog.GetLayout(), "name"), L"second");
    EXPECT_TRUE(Visible(dialog.GetLayout(), "dialog_glow"));
    EXPECT_EQ(dialog.Queue().size(), 1u);
    Send(&dialog, Click("ok"));
    Send(&dialog, AnimEnd("base"));
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_TRUE(dialog.Queue().empty());
    // Both awards were paid: 1000 + 2000.
    EXPECT_EQ(first->money, 3000);
}

}  // namespace
