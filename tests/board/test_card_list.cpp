// The card and event catalogues: reading them, finding cards, and the
// weighted draw with its lopsided first and last weights.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/CardList.h"
#include "engine/Platform.h"
#include "support/EngineFixture.h"

namespace {

// Each test loads the CardList or EventList singleton again from its own scratch file.
class CardListTest : public support::EngineFixture {
protected:
    // Writes the text under the test's scratch directory and returns the full path.
    std::string Fixture(const char* name, const std::string& text) {
        const std::string path = ScratchDir() + name;
        support::WriteFile(path, text);
        return path;
    }
    // The r the next draw will use, for a seed.
    static int NextR(unsigned seed, int total) {
        // Reseeds and uses up one random number, so a caller must seed again with the same value
        // before it draws.
        Platform::rand_seed(seed);
        return Platform::rand_int() % total;
    }
};

// Weights are 5, 3, 2 and 0 for a total of 10; "wild" is not a known type.
const char* const kCards =
    "<cards>"
    "<card type=\"discount\" value=\"0.25\" coef=\"5\" price=\"15000\" name=\"n\" text=\"t\" info=\"i\"/>"
    "<card type=\"turns\" value=\"2\" coef=\"3\" price=\"9000\"/>"
    "<card type=\"wild\" value=\"7\" coef=\"2\"/>"
    "<card type=\"turns\" value=\"-1\" coef=\"0\"/>"
    "</cards>";

TEST_F(CardListTest, CardsAreReadInFileOrderWithUnknownTypesAsMinusOne) {
    CardList* list = CardList::Instance();
    list->Load(Fixture("cards.xml", kCards).c_str());
    ASSERT_EQ(list->GetCards().size(), 4u);
    // The total is the sum of the coef values: 5 + 3 + 2 + 0 = 10.
    EXPECT_EQ(list->GetTotalWeight(), 10);
    const CardDef& first = *list->GetCards()[0];
    EXPECT_EQ(first.type, CARD_DISCOUNT);
    EXPECT_FLOAT_EQ(first.value, 0.25f);
    EXPECT_EQ(first.price, 15000);
    EXPECT_FALSE(first.name.empty());  // localised (or the missing-key text)
    // A card with no name attribute gets an empty name.
    EXPECT_TRUE(list->GetCards()[1]->name.empty());  // no attribute, no text
    EXPECT_EQ(list->GetCards()[2]->type, -1);

    struct Lookup {
        int type;
        float value;
        int index;  // -1: none
    };
    const std::vector<Lookup> lookups = {
        {CARD_TURNS, 2.0f, 1}, {CARD_TURNS, 2.0001f, -1}, {CARD_TURNS, -1.0f, 3},
        {CARD_DISCOUNT, 0.25f, 0},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.value);
        CardDef* found = list->Find(l.type, l.value);
        EXPECT_EQ(found, l.index < 0 ? nullptr : list->GetCards()[static_cast<size_t>(l.index)].get());
    }
    // The card of an unknown type is found under no type (it can still be drawn).
    for (int type = CARD_DISCOUNT; type <= CARD_TAXES; ++type) EXPECT_EQ(list->Find(type, 7.0f), nullptr);

    // The vector starts with one null entry and ends with four, so CopyAll replaces the contents
    // instead of appending.
    std::vector<CardDef*> all{nullptr};
    list->CopyAll(all);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3], list->GetCards()[3].get());

    CardDef copy;
    // Copies from first into copy.
    first.Assign(copy);
    EXPECT_EQ(copy.type, first.type);
    EXPECT_EQ(copy.value, first.value);
    EXPECT_EQ(copy.price, first.price);
    EXPECT_EQ(copy.text, first.text);
}

TEST_F(CardListTest, RandomTurnsCardPicksOnlyTurnsCardsAndNoneWithoutThem) {
    CardList* list = CardList::Instance();
    list->Load(Fixture("cards.xml", kCards).c_str());
    std::set<float> seen;
    // Over 39 seeds every draw must be a turns card; the value -1 card, whose weight is 0, is
    // still expected to come up.
    for (unsigned seed = 1; seed < 40; ++seed) {
        Platform::rand_seed(seed);
        CardDef* card = list->RandomTurnsCard();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->type, CARD_TURNS);
        seen.insert(card->value);
    }
    EXPECT_EQ(seen, (std::set<float>{-1.0f, 2.0f}));

    // A catalogue with no turns card gives null.
    list->Load(Fixture("plain.xml", "<cards><card type=\"taxes\" coef=\"1\"/></cards>").c_str());
    EXPECT_EQ(list->RandomTurnsCard(), nullptr);
}

TEST_F(CardListTest, WeightedPickGivesTheFirstOneExtraValueAndTheLastOneLess) {
    EventList* list = EventList::Instance();
    list->Load(Fixture("events.xml",
                       "<events><event type=\"lottery\" coef=\"5\"/><event type=\"storm\" coef=\"3\"/>"
                       "<event type=\"birthday\" coef=\"2\"/></events>")
                   .c_str());
    ASSERT_EQ(list->GetTotalWeight(), 10);
    // r 0..5 the first (6 values), 6..8 the second, 9 alone the third.
    const int expected[10] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 2};
    std::set<int> covered;
    // Keeps trying seeds until all ten draw values have been checked, up to 5000 seeds.
    for (unsigned seed = 1; covered.size() < 10 && seed < 5000; ++seed) {
        const int r = NextR(seed, 10);
        // NextR used up this seed's number, so it is set again for the real draw to use the same
        // r.
        Platform::rand_seed(seed);
        EventDef* picked = PickWeighted(*list);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked, list->GetEvents()[static_cast<size_t>(expected[r])].get()) << "r = " << r;
        covered.insert(r);
    }
    EXPECT_EQ(covered.size(), 10u);
}

TEST_F(CardListTest, WeightedPickWithoutWeightsTakesTheFirstOrNothing) {
    EventList* list = EventList::Instance();
    list->Load(Fixture("zero.xml", "<events><event type=\"storm\" coef=\"0\"/><event coef=\"0\"/></events>").c_str());
    EXPECT_EQ(list->GetTotalWeight(), 0);
    // With a total of 0 the draw value is 0, which lands on the first event even though its weight
    // is 0.
    EXPECT_EQ(PickWeighted(*list), list->GetEvents()[0].get());  // r = 0
    list->Load(Fixture("none.xml", "<events/>").c_str());
    // An empty catalogue gives null.
    EXPECT_EQ(PickWeighted(*list), nullptr);
}

TEST_F(CardListTest, EventsAreReadOnceEvenWhenLoadedTwice) {
    const std::string path = Fixture(
        "events.xml",
        "<events><event type=\"relief_fund\" value=\"0.05\" name=\"fund\" coef=\"4\" text=\"ev\"/>"
        "<event type=\"flood\" coef=\"6\"/><event type=\"rising_estate\" coef=\"1\"/></events>");
    EventList* list = EventList::Instance();
    list->Load(path.c_str());
    // A second Load of the same file still gives three events, so loading replaces the list.
    list->Load(path.c_str());
    ASSERT_EQ(list->GetEvents().size(), 3u);
    // 4 + 6 + 1 = 11.
    EXPECT_EQ(list->GetTotalWeight(), 11);
    const EventDef& fund = *list->GetEvents()[0];
    EXPECT_EQ(fund.type, EVENT_RELIEF_FUND);
    EXPECT_FLOAT_EQ(fund.value, 0.05f);
    EXPECT_EQ(fund.name, "fund");
    // "flood" is not a known type, so it is read as -1.
    EXPECT_EQ(list->GetEvents()[1]->type, -1);
    EXPECT_EQ(list->GetEvents()[2]->type, EVENT_RISING_ESTATE);

    // A missing file leaves an empty catalogue.
    list->Load((ScratchDir() + "absent.xml").c_str());
    EXPECT_TRUE(list->GetEvents().empty());
    EXPECT_EQ(list->GetTotalWeight(), 0);
}

}  // namespace

// Weights of a hand-made file: each bounded, the total saturating, and a
// draw still lands on a card.
TEST_F(CardListTest, WeightsPastTheIntLimitAreBoundedAndStillDraw) {
    // Four weights of 2,000,000,000 add up to 8,000,000,000, more than the largest 32-bit int
    // (2,147,483,647).
    std::string cards = "<cards>";
    for (int i = 0; i < 4; ++i) cards += "<card type=\"turns\" value=\"2\" coef=\"2000000000\"/>";
    cards += "<card type=\"turns\" value=\"3\" coef=\"-7\"/></cards>";
    CardList* list = CardList::Instance();
    list->Load(Fixture("heavy.xml", cards).c_str());
    EXPECT_GT(list->GetTotalWeight(), 0);
    // A negative coef is read as 0.
    EXPECT_EQ(list->GetCards().back()->coef, 0);
    for (unsigned seed = 1; seed < 20; ++seed) {
        Platform::rand_seed(seed);
        // Across 19 seeds a draw from the saturated total must still find a card.
        EXPECT_NE(PickWeighted(*list), nullptr);
    }
    list->Load();
}
