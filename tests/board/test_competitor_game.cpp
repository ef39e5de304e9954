// Two computer rivals play a long game on a small city: every move ends, every
// debt is settled by what they sell (or they go bankrupt with nothing left).
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "board/Competitor.h"

namespace {

// Charges rent and taxes at a visit and pays the start bonus, as the turn engine does.
class GameWorldStandIn : public PlayerTestWorld {
public:
    // Calls the base first so the visit is still recorded, then settles the stop. A stop owned by
    // another player and not mortgaged moves its rent from the visitor to the owner. Otherwise a
    // tax stop takes 15% of the visitor's money, and only while that money is positive, so a
    // player already in debt is never taxed deeper.
    void VisitStop(Stop* stop, Counter* c) override {
        PlayerTestWorld::VisitStop(stop, c);
        Counter* owner = stop->GetOwner();
        if (owner && owner != c && !stop->IsMortgaged()) {
            int rent = stop->GetRent();
            c->ChangeMoney(-rent, true);
            owner->ChangeMoney(rent, true);
        } else if (stop->kind == STOP_TAXES && c->money > 0) {
            // Integer arithmetic rounds the tax down: 33333 * 15 = 499995, and 499995 / 100 =
            // 4999.
            c->ChangeMoney(-(c->money * 15 / 100), true);
        }
    }
    // Each counted lap pays a flat 20000 after the base records the call.
    void CountLap(Counter* c, int stopIndex) override {
        PlayerTestWorld::CountLap(c, stopIndex);
        c->ChangeMoney(20000, true);
    }
    // Gives the fraction of buyable stops that have ever had an owner, for example 3 of 6 gives
    // 0.5. A ring with no buyable stop gives 0 instead of dividing by zero.
    float SoldStopsShare() override {
        int buyable = 0, owned = 0;
        for (auto& s : stops) {
            if (!s->IsBuyable()) continue;
            ++buyable;
            owned += s->everOwned ? 1 : 0;
        }
        return buyable ? static_cast<float>(owned) / buyable : 0.0f;
    }
};

// One run of the game: the character of each rival and the seed that fixes the dice and every
// random choice.
struct Pairing {
    int first, second;
    unsigned seed;
};

class CompetitorGameTest : public PlayerFixture, public testing::WithParamInterface<Pairing> {};

// Each turn rolls a die, drives the piece until it stops, lets it decide at the stop, then pays
// out what it sold and checks that the debt and cargo rules hold.
TEST_P(CompetitorGameTest, TwoRivalsPlayTwoHundredTurnsWithoutAStallOrAnUnsettledDebt) {
    GameWorldStandIn city;  // installs itself over the fixture's world
    // Twelve stops in one ring, seven of them trade stops, with one each of the other kinds the
    // rivals can meet.
    city.BuildRing({STOP_START, STOP_TRADE, STOP_TRADE, STOP_AUTOSHOP, STOP_TRADE, STOP_TAXES, STOP_TRADE,
                    STOP_INVESTORS, STOP_TRADE, STOP_TRADE, STOP_HOSPITAL, STOP_TRADE});
    city.BuildCars(3);
    for (int g = 0; g < 6; ++g) {
        Product p;
        p.id = g;
        // Good g costs from 4000 + 1000g to 16000 + 2000g, with the middle price halfway between.
        // For g = 2 that is 6000 to 20000, with a middle of 13000.
        p.lowestPrice = 4000 + 1000 * g;
        p.highestPrice = 16000 + 2000 * g;
        p.middlePrice = p.lowestPrice + (p.highestPrice - p.lowestPrice) / 2;
        city.products.push_back(p);
    }
    for (auto& stop : city.stops) {
        TradeStop* t = dynamic_cast<TradeStop*>(stop.get());
        if (!t) continue;
        for (int k = 0; k < TradeStop::OFFER_SLOTS; ++k) {
            // Each trade stop offers goods starting at its own index and rotating through the six,
            // so neighbouring stops offer different goods first.
            int g = (stop->stationIndex + k) % 6;
            const Product& p = city.products[g];
            // Picks one of ten price steps between lowest and highest and rounds down to a
            // thousand. For stop 1, slot 0 (good 1): the step is 7, 7 * 13000 / 9 = 10111, which
            // rounds to 10000, giving a price of 15000.
            t->offers[k] = {g, p.lowestPrice + ((stop->stationIndex * 7 + k * 3) % 10) * (p.highestPrice - p.lowestPrice) / 9 / 1000 * 1000, 20, 0};
        }
    }
    Counter::SetStartName(L"Stop10");
    g_gameplay.Card.stepsForBuyNewCard = 2;

    Competitor a, b;
    a.Init(L"Ada", 150000, 0, -1, 250.0f);
    b.Init(L"Bea", 150000, 0, -1, 250.0f);
    a.character = GetParam().first;
    b.character = GetParam().second;
    // Only the second rival starts with cards, so the card-playing branches run as well.
    b.AddCard(Card(CARD_TURNS, -1.0f), false);
    b.AddCard(Card(CARD_TURNS, 2.0f), false);
    b.AddCard(Card(CARD_DISCOUNT, 0.25f), false);
    std::vector<Competitor*> players = {&a, &b};
    // Seeding after all setup makes each pairing replay the same game.
    Platform::rand_seed(GetParam().seed);

    int purchases = 0;
    // The rivals alternate, and every even turn starts a new day for both, so two turns make one
    // day.
    for (int turn = 0; turn < 200; ++turn) {
        SCOPED_TRACE(turn);
        Competitor* p = players[turn % 2];
        if (turn % 2 == 0)
            for (Competitor* q : players) q->NewDay();
        // A bankrupt rival loses its turn but still takes part in the new days.
        if (p->flIsBankrupt) continue;

        p->MoveSteps(1 + Platform::rand_int() % 6);
        int frames = 0;
        // Both pieces update so the idle one can take its place at a stop too. The cap of 20000
        // frames at 30 per second turns a move that never ends into a failure instead of a hang.
        while (frames < 20000 && (p->turns > 0 || p->flInMoving)) {
            for (Competitor* q : players) q->Update(1.0f / 30.0f);
            ++frames;
        }
        ASSERT_LT(frames, 20000) << "the move never ended";
        ASSERT_EQ(p->stationId, p->endStop);

        // A purchase is counted whenever the decision leaves more ownerships than before.
        size_t owned = p->ownerships.size();
        bool inDebt = p->money < 0;
        p->DecideAtStop(1.0f);
        purchases += p->ownerships.size() > owned ? 1 : 0;
        if (inDebt) {
            // Sales made to cover a debt go into the pending list, so the balance must still be
            // negative right after the decision.
            EXPECT_LT(p->money, 0);  // raised money is paid out later, not at once
        }

        // The notes pay out what was raised.
        std::vector<int>& pending = GlobalData::Instance()->pendingSales;
        // Pays the pending sales in one sum and clears the list, so the next turn does not pay
        // them again.
        p->ChangeMoney(std::accumulate(pending.begin(), pending.end(), 0), true);
        pending.clear();
        // Still owing after the payout is allowed only when nothing is left to sell; the rival is
        // then out for the rest of the game.
        if (p->money < 0) {
            EXPECT_TRUE(p->ownerships.empty()) << "a debt left while stops remained";
            p->flIsBankrupt = true;
        }

        // The per-entry cargo counts must add up to the running total, and the total must fit the
        // car.
        int units = 0;
        for (const CargoEntry& e : p->cargo) units += e.count;
        EXPECT_EQ(units, p->cargoCount);
        EXPECT_LE(p->cargoCount, p->vehicle.cargoCapacity);
    }
    // 3000 more frames (100 seconds at 30 per second) give every running effect time to finish
    // before the effect checks.
    for (int i = 0; i < 3000; ++i)
        for (Competitor* q : players) q->Update(1.0f / 30.0f);
    EXPECT_GT(purchases, 0);
    for (Competitor* q : players) EXPECT_TRUE(q->effects.empty());
    // Every effect the city created must have been deleted once for each time it was started.
    for (const auto& e : city.effects) EXPECT_EQ(e->deleted, e->started);
}

// Builds test names such as EasyAgainstNormal by using each character value as an index into the
// table, so the values must be 0, 1 or 2.
std::string PairingName(const testing::TestParamInfo<Pairing>& info) {
    static const char* const names[] = {"Easy", "Normal", "Hard"};
    return std::string(names[info.param.first]) + "Against" + names[info.param.second];
}

// Lets gtest print a failing pairing as its two character numbers.
void PrintTo(const Pairing& p, std::ostream* os) { *os << p.first << " against " << p.second; }

// The easy rival runs into debt and sells up; the middle one mortgages; the hard one plays cards.
INSTANTIATE_TEST_SUITE_P(Pairings, CompetitorGameTest,
                         testing::Values(Pairing{Competitor::EASY, Competitor::NORMAL, 2026},
                                         Pairing{Competitor::NORMAL, Competitor::HARD, 2026}),
                         PairingName);

}  // namespace
