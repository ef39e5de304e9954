// The cards a player holds and the card shop: grouping with counts, paging,
// buying at rising prices, a short card list, whose cards are shown, and the
// prices kept in a saved game.
#include <gtest/gtest.h>

#include "GameScreensFixture.h"
#include "app/StringUtil.h"
#include "board/CardList.h"
#include "screens/CardDialog.h"
#include "world/ScreenNames.h"

using namespace scrfix;

namespace {

// Each test gets a fresh dialog, initialised and attached to the world's cardDialog, with kCards
// loaded.
class CardDialogTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        LoadCards(kCards);
        dialog = new CardDialog();
        dialog->Init();
        world->cardDialog = dialog;
    }

    // A human with the shop prices of the card list.
    Counter* Player(int money, int owner = Counter::OWNER_HUMAN) {
        Counter* c = AddPlayer(money, 5, 0, owner);
        for (const auto& card : CardList::Instance()->GetCards()) {
            c->cardDefs.push_back(std::make_unique<CardDef>());
            card->Assign(*c->cardDefs.back());
        }
        return c;
    }

    // Hands over the list's card `times` times, e.g. Give(p, CARD_DISCOUNT, 0.25f, 2) adds two
    // equal cards.
    void Give(Counter* c, int type, float value, int times = 1) {
        for (int i = 0; i < times; ++i) c->AddCard(Card(type, value), false);
    }

    engLayout* L() { return dialog->GetLayout(); }

    CardDialog* dialog = nullptr;
};

// Four cards make three groups: the two 0.25 discounts come first with a count of 2, and only that
// slot shows a count. Three groups fit in six slots, so paging either way keeps the start at 0.
TEST_F(CardDialogTest, EqualCardsShareASlotWithTheirCountAndUnusedSlotsHide) {
    Counter* player = Player(100000);
    Give(player, CARD_DISCOUNT, 0.5f);
    Give(player, CARD_DISCOUNT, 0.25f, 2);
    Give(player, CARD_TAXES, 0.0f);
    dialog->Show();
    ASSERT_EQ(dialog->HeldCards().size(), 3u);
    EXPECT_FLOAT_EQ(dialog->HeldCards()[0].first->value, 0.25f);
    EXPECT_EQ(dialog->HeldCards()[0].second, 2);
    EXPECT_TRUE(Visible(L(), "num0"));
    EXPECT_EQ(Param(L(), "num0"), L"2");
    EXPECT_FALSE(Visible(L(), "num1"));
    for (int s = 0; s < 3; ++s) EXPECT_TRUE(Visible(L(), "card" + std::to_string(s))) << s;
    for (int s = 3; s < 6; ++s) EXPECT_FALSE(Visible(L(), "card" + std::to_string(s))) << s;
    Send(dialog, Click("right"));
    EXPECT_EQ(dialog->GetHeldStart(), 0);
    Send(dialog, Click("left"));
    EXPECT_EQ(dialog->GetHeldStart(), 0);
}

// Nine held cards in six slots: the start goes 1, 2, 3, stays at 3 (9 - 6) and steps back to 2.
// The shop pages the same way over its nine cards.
TEST_F(CardDialogTest, PagingStopsAtTheLastFullPage) {
    Counter* player = Player(100000);
    for (const auto& card : CardList::Instance()->GetCards()) player->AddCard(card.get(), false);
    dialog->Show();
    ASSERT_EQ(dialog->HeldCards().size(), 9u);
    const std::vector<int> expected = {1, 2, 3, 3, 2};
    const char* clicks[] = {"right", "right", "right", "right", "left"};
    for (int i = 0; i < 5; ++i) {
        Send(dialog, Click(clicks[i]));
        EXPECT_EQ(dialog->GetHeldStart(), expected[i]) << i;
    }
    Send(dialog, Click("shop_right"));
    Send(dialog, Click("shop_right"));
    Send(dialog, Click("shop_right"));
    Send(dialog, Click("shop_right"));
    EXPECT_EQ(dialog->GetShopStart(), 3);
    Send(dialog, Click("shop_left"));
    EXPECT_EQ(dialog->GetShopStart(), 2);
}

// A price of 15000 paid with exactly 15000 leaves 0, and the buyer's own price rises by
// priceIncrease 0.1 to 16500 while the other player's stays 15000; the next buy raises it to 18150
// (16500 x 1.1).
TEST_F(CardDialogTest, BuyingTakesThePriceAndRaisesItForThatPlayerOnly) {
    Counter* buyer = Player(15000);
    Counter* other = Player(100000);
    dialog->Show();
    ASSERT_EQ(dialog->ShopCards()[0]->price, 15000);
    EXPECT_EQ(Param(L(), "price0"), L"15,000");
    Send(dialog, Click("but_buy0"));  // money equal to the price is enough
    EXPECT_EQ(buyer->money, 0);
    EXPECT_NE(buyer->FindCardByValue(CARD_DISCOUNT, 0.25f), nullptr);
    EXPECT_EQ(buyer->cardDefs[0]->price, 16500);
    EXPECT_EQ(Param(L(), "price0"), L"16,500");
    EXPECT_EQ(other->cardDefs[0]->price, 15000);
    ASSERT_EQ(dialog->TextAnimations().Texts().size(), 1u);
    EXPECT_EQ(dialog->TextAnimations().Texts()[0]->text, L"-15,000");

    // With 1 less than the price nothing is taken and the price stays put.
    buyer->money = 16499;  // one short
    Send(dialog, Click("but_buy0"));
    EXPECT_EQ(buyer->money, 16499);
    EXPECT_EQ(buyer->cardDefs[0]->price, 16500);
    buyer->money = 16500;
    Send(dialog, Click("but_buy0"));
    EXPECT_EQ(buyer->cardDefs[0]->price, 18150);
    EXPECT_EQ(dialog->HeldCards()[0].second, 2);
}

// Three cards fill shop slots 0 to 2 only; paging right stays at 0, and buying from the empty slot
// 4 takes no money.
TEST_F(CardDialogTest, AShortCardListLeavesTheLastShopSlotsEmpty) {
    LoadCards("<cards><card type=\"taxes\" value=\"0\" coef=\"1\" price=\"1000\"/>"
              "<card type=\"parking\" value=\"0\" coef=\"1\" price=\"2000\"/>"
              "<card type=\"medical\" value=\"0\" coef=\"1\" price=\"3000\"/></cards>");
    Counter* player = Player(100000);
    dialog->Show();
    EXPECT_EQ(dialog->GetShopStart(), 0);
    for (int s = 0; s < 3; ++s) EXPECT_TRUE(Visible(L(), "b_card" + std::to_string(s))) << s;
    for (int s = 3; s < 6; ++s) EXPECT_FALSE(Visible(L(), "b_card" + std::to_string(s))) << s;
    Send(dialog, Click("shop_right"));
    EXPECT_EQ(dialog->GetShopStart(), 0);
    Send(dialog, Click("but_buy4"));
    EXPECT_EQ(player->money, 100000);
}

// In a campaign the dialog opens even on the computer's turn and lists the first player's card; in
// a custom game it opens only for a current human who is free, listing none of the first player's
// cards.
TEST_F(CardDialogTest, ShowsTheCampaignsHumanAndNobodyElse) {
    struct Case {
        int gameType;
        int firstOwner, currentOwner;
        int currentState;
        bool opens;
    } cases[] = {
        {GlobalData::kGameCampaign, Counter::OWNER_HUMAN, Counter::OWNER_COMPUTER, Counter::STATE_FREE, true},
        {GlobalData::kGameCustom, Counter::OWNER_HUMAN, Counter::OWNER_COMPUTER, Counter::STATE_FREE, false},
        {GlobalData::kGameCustom, Counter::OWNER_COMPUTER, Counter::OWNER_HUMAN, Counter::STATE_FREE, true},
        {GlobalData::kGameCustom, Counter::OWNER_COMPUTER, Counter::OWNER_HUMAN, Counter::STATE_HOSPITAL, false},
    };
    for (const Case& c : cases) {
        // The world's list is emptied each round; the two players are deleted by hand at the end
        // of the round.
        world->players.clear();
        GlobalData::Instance()->gameType = c.gameType;
        Counter* first = Player(1000, c.firstOwner);
        Give(first, CARD_TAXES, 0.0f);
        Counter* current = Player(1000, c.currentOwner);
        current->state = c.currentState;
        world->curPlayer = 1;
        dialog->Show();
        EXPECT_EQ(!dialog->IsHidden(), c.opens) << c.gameType << c.firstOwner;
        if (c.opens) {
            EXPECT_EQ(dialog->HeldCards().size(), c.gameType == GlobalData::kGameCampaign ? 1u : 0u);
        }
        // The close click starts the hiding and the anim end of "base" finishes it, so each case
        // opens anew.
        Send(dialog, Click("close"));
        Send(dialog, AnimEnd("base"));
        delete first;
        delete current;
    }
    // Emptied so the world's teardown, which deletes its players, meets none of those already
    // deleted.
    world->players.clear();
}

// A buy click while the dialog is closing takes nothing; once gone, the command manager stays
// paused as it was and no command is queued.
TEST_F(CardDialogTest, ClosingGivesTheInputBackAndLeavesTheTurnAlone) {
    Player(100000);
    ScreenManager* screens = ScreenManager::Instance();
    screens->Register(ScreenName::kGameWorld, world.get());
    screens->Show(ScreenName::kGameWorld, 1, 1, 1, 1, 1);
    ComandManager::Instance()->paused = true;
    dialog->Show();
    EXPECT_TRUE(screens->IsShown(ScreenName::kCardDialog));
    Send(dialog, Click("close"));
    Send(dialog, Click("but_buy0"));  // the dialog is closing
    EXPECT_EQ(world->players[0]->money, 100000);
    Send(dialog, AnimEnd("base"));
    EXPECT_FALSE(screens->IsShown(ScreenName::kCardDialog));
    EXPECT_TRUE(ComandManager::Instance()->paused);
    EXPECT_TRUE(QueuedCommands().empty());
}

// The second definition is the 0.5 discount; the loop counts all nine saved cards but reads only
// the second.
TEST_F(CardDialogTest, SavesTheShopPrices) {
    Counter* player = Player(100000);
    player->cardDefs[1]->price = 27500;
    dialog->Show();
    engXml doc;
    engXmlElement root = doc.SetRoot("saves_data");
    dialog->SaveCardPrices(root);
    engXmlElement prices = root.FirstChildNamed("cardPrices");
    int count = 0, type = -1, price = 0;
    float value = 0;
    for (engXmlElement e = prices.FirstChildNamed("card"); e.IsValid(); e = e.NextSibling()) {
        if (count++ != 1) continue;
        e.GetInt("type", type);
        e.GetFloat("value", value);
        e.GetInt("price", price);
    }
    EXPECT_EQ(count, 9);
    EXPECT_EQ(type, CARD_DISCOUNT);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(price, 27500);
}

}  // namespace
