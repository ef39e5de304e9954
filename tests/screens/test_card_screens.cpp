// A card on its way: the human's choice of two, the computer's card flying
// to its panel, and using a taxes or parking card at its stop.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "app/Local.h"
#include "screens/CardScreens.h"
#include "screens/StopNotes.h"
#include "world/ScreenNames.h"

using namespace scrfix;

namespace {

// The game world screen is registered and shown first, so each card screen opens over it.
class CardScreensTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        LoadCards(kCards);
        ScreenManager::Instance()->Register(ScreenName::kGameWorld, world.get());
        ScreenManager::Instance()->Show(ScreenName::kGameWorld, 1, 1, 1, 1, 1);
    }

    // Frames until the screen's layout has no animation left.
    void Settle(LayoutWrapper& screen) {
        for (int i = 0; i < 200 && screen.GetLayout()->IsAnimating(); ++i) screen.Update(0.05f);
        screen.Update(0.05f);
    }

    // Frames while the condition holds, at most `seconds`; the time it took.
    template <typename Pred>
    float RunWhile(LayoutWrapper& screen, Pred holds, float seconds) {
        float t = 0;
        while (holds() && t < seconds) {
            screen.Update(0.05f);
            t += 0.05f;
        }
        return t;
    }
};

// Showing resets the player's turns without a card from 6 to 0. After take2, take1 is ignored;
// card2 shrinks to 0.1 at the target, card1 fades out and one card_received hands over the +2
// turns card.
TEST_F(CardScreensTest, TakingTheSecondCardFliesItToThePanelAndHandsItOverOnce) {
    Counter* player = AddPlayer(1000, 5);
    player->numTurnsWithoutCard = 6;
    HumanCardDialog dialog;
    dialog.Init();
    dialog.SetCard1(Card(CARD_TAXES, 0.0f));
    dialog.SetCard2(Card(CARD_TURNS, 2.0f));
    dialog.Show();
    EXPECT_EQ(player->numTurnsWithoutCard, 0);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kHumanCardDialog));
    Settle(dialog);
    EXPECT_FLOAT_EQ(dialog.GetLayout()->FindObject("card2")->GetCenter().x, 653.0f);

    Send(&dialog, Click("take2"));
    Send(&dialog, Click("take1"));  // one choice only
    EXPECT_EQ(dialog.GetChosen(), 2);
    EXPECT_FALSE(Visible(dialog.GetLayout(), "take1"));
    Settle(dialog);
    engLayoutObject* flown = dialog.GetLayout()->FindObject("card2");
    EXPECT_NEAR(flown->GetScale().x, 0.1f, 1e-4);
    EXPECT_NEAR(flown->GetCenter().x, dialog.GetTarget().x, 1e-3);
    EXPECT_NEAR(dialog.GetLayout()->FindObject("card1")->GetAlpha(), 0.0f, 1e-4);
    EXPECT_EQ(world->issued, (std::vector<std::string>{"card_received"}));
    EXPECT_EQ(world->receivedCard.type, CARD_TURNS);
    EXPECT_FLOAT_EQ(world->receivedCard.value, 2.0f);
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kHumanCardDialog));
}

// Unclicked in normal mode the card still shows after 5 s; a click sends it off within 0.1 s, and
// fast mode sends it off unaided within 1.3 s.
TEST_F(CardScreensTest, TheComputersCardStaysInNormalModeAndLeavesByItselfInFastMode) {
    struct Case {
        bool fast;
        bool click;
        float leavesBefore;  // seconds after it has grown
    } cases[] = {{false, false, 99.0f}, {false, true, 0.1f}, {true, false, 1.3f}, {true, true, 0.1f}};
    for (const Case& c : cases) {
        world->fastMode = c.fast;
        // Emptied each case so the check counts only this card's command.
        ComandManager::Instance()->Clear();
        CardLayout card;
        CardLayout::FillCard(Card(CARD_MEDICAL, 0.0f), &card);
        card.Show(100.0f, 700.0f);
        Settle(card);
        ASSERT_TRUE(card.IsShown());
        if (c.click) Send(&card, Click("close"));
        const float waited = RunWhile(card, [&] { return card.GetPhase() == CardLayout::PHASE_SHOWING; }, 5.0f);
        if (c.leavesBefore > 90.0f) {
            EXPECT_EQ(card.GetPhase(), CardLayout::PHASE_SHOWING);
            continue;
        }
        EXPECT_LT(waited, c.leavesBefore) << c.fast << c.click;
        Settle(card);  // flight
        Settle(card);  // fade
        card.Update(0.05f);
        Send(&card, AnimEnd("card"));  // a late second end changes nothing
        // Exactly one card_received at time 0, even after a second anim end.
        EXPECT_EQ(QueuedCommands(), (std::vector<std::string>{"card_received@0.0"})) << c.fast << c.click;
    }
}

TEST_F(CardScreensTest, UsingATaxesCardRemovesOneAndLetsTheStopGoOn) {
    Counter* player = AddPlayer(1000, 5);
    TradeStop* stop = AddStop({});
    stop->kind = STOP_TAXES;
    player->AddCard(Card(CARD_TAXES, 0.0f), false);
    player->AddCard(Card(CARD_TAXES, 0.0f), false);
    NoteBuyStop note;
    note.LayoutWrapper::Show();
    world->noteBuyStop = &note;
    UseCardDialog dialog;
    dialog.Init();
    dialog.Show(Card(CARD_TAXES, 0.0f));
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kUseCard));
    EXPECT_TRUE(Visible(dialog.GetLayout(), "but_use"));
    Send(&dialog, Click("but_use"));
    Send(&dialog, Click("but_use"));  // fading out: ignored
    EXPECT_EQ(player->cards[CARD_TAXES].size(), 1u);
    EXPECT_EQ(Param(note.GetLayout(), "text"), engLocal::Instance()->Localize("Table2"));
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kNoteBuyStop));
    EXPECT_EQ(QueuedCommands(), (std::vector<std::string>{"@1.0", "show_standart_dialog@0.0"}));
    Settle(dialog);
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kUseCard));
    // The note is local to this test, so the world's pointer to it is cleared before the note goes
    // away.
    world->noteBuyStop = nullptr;
}

}  // namespace
