// The rule, goods, car and rival files the game world reads, and the goods
// market it sets up at the start of a game.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/Log.h"
#include "board/Gameplay.h"
#include "board/Stop.h"
#include "engine/Platform.h"
#include "support/EngineFixture.h"
#include "world/GameWorld.h"

namespace {

// Registers itself on construction and unregisters on destruction, so it only collects records
// written while it is in scope.
struct LogCatcher : engLogListener {
    LogCatcher() { engLog::Instance()->AddListener(this); }
    ~LogCatcher() override { engLog::Instance()->RemoveListener(this); }
    // Each wide character is narrowed to char one by one, so only ASCII messages match Has
    // correctly.
    void OnLogRecord(const std::wstring& text, int) override { lines.push_back(std::string(text.begin(), text.end())); }
    // Has matches a substring anywhere in any collected line.
    bool Has(const std::string& part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

class GameWorldDataTest : public support::EngineFixture {
protected:
    // The global g_gameplay is saved here and restored in TearDown. It is replaced by a
    // default-constructed value so that fields a file does not set read as 0. The random seed 7
    // makes the draws repeatable.
    void SetUp() override {
        support::EngineFixture::SetUp();
        dir = ScratchDir();
        saved = g_gameplay;
        g_gameplay = Gameplay{};
        Platform::rand_seed(7);
    }
    void TearDown() override {
        g_gameplay = saved;
        support::EngineFixture::TearDown();
    }
    std::string Write(const std::string& file, const std::string& text) {
        support::WriteFile(dir + file, text);
        return dir + file;
    }
    // A level product with a price range; allProducts gets the same record.
    void AddProduct(GameWorld& world, int min, int max) {
        // The id equals the index in allProducts, so a goodsId can index allProducts directly.
        Product p;
        p.id = static_cast<int>(world.allProducts.size());
        p.min = min;
        p.max = max;
        world.allProducts.push_back(p);
        world.levelProducts.push_back(p);
    }

    std::string dir;
    Gameplay saved;
};

TEST_F(GameWorldDataTest, GameplayValuesAreReadAndMissingOnesStayZero) {
    const std::string path = Write("gameplay.xml",
                                   "<gameplay>"
                                   "<stops sellcoef='0.5' minnumprod='8'/>"
                                   "<TimeMoneyAnimation passiveTime='1.2'/>"
                                   "<wheel cardEventFrec='20' maxTurnsWithoutCard='8'/>"
                                   "<moneyOperations startstopmoney='20000'/>"
                                   "<TaxesStop endTax='15'/>"
                                   "<HospitalStop daysInHosp='2' treatmentPice='5000'/>"
                                   "<Effects stopHiglight='stop_light'/>"
                                   "<HumanPlayer coefSpeedProfessional='2'/>"
                                   "<DialogNoMoney morgage='0.5'/>"
                                   "<Events><Lotery begin='10000' end='50000'/><Birthday sum='5000'/></Events>"
                                   "<Card priceIncrease='0.1' stepsForBuyNewCard='5'/>"
                                   "<Crisis numStepToEndCrisis='15'/>"
                                   "<Newspaper topLaps='3'/>"
                                   "</gameplay>");
    GameWorld world;
    // Attributes absent from their element, and elements absent altogether, must stay 0.
    // passiveTime is compared against 1.2f because the field holds a float, and 1.2 as a double
    // would not match.
    world.LoadGameplay(path.c_str());
    const Gameplay& g = g_gameplay;
    struct Case {
        const char* name;
        double got, want;
    } cases[] = {
        {"stops/sellcoef", g.stops.sellcoef, 0.5},
        {"stops/minnumprod", double(g.stops.minnumprod), 8},
        {"stops/coefPledge (missing)", g.stops.coefPledge, 0},
        {"TimeMoneyAnimation/passiveTime", g.TimeMoneyAnimation.passiveTime, 1.2f},
        {"TimeMoneyAnimation/interactiveTime (missing)", g.TimeMoneyAnimation.interactiveTime, 0},
        {"wheel/cardEventFrec", double(g.wheel.cardEventFrec), 20},
        {"wheel/cardCoef (missing)", double(g.wheel.cardCoef), 0},
        {"wheel/maxTurnsWithoutCard", double(g.wheel.maxTurnsWithoutCard), 8},
        {"moneyOperations/startstopmoney", double(g.moneyOperations.startstopmoney), 20000},
        {"investorStop/startInv (no element)", double(g.investorStop.startInv), 0},
        {"TaxesStop/endTax", double(g.TaxesStop.endTax), 15},
        {"HospitalStop/treatmentPice", double(g.HospitalStop.treatmentPice), 5000},
        {"HumanPlayer/coefSpeedProfessional", g.HumanPlayer.coefSpeedProfessional, 2},
        {"HumanPlayer/speed (missing)", double(g.HumanPlayer.speed), 0},
        {"DialogNoMoney/morgage", g.DialogNoMoney.morgage, 0.5},
        {"Events/Lotery/begin", double(g.Events.Lotery.begin), 10000},
        {"Events/Lotery/end", double(g.Events.Lotery.end), 50000},
        {"Events/Birthday/sum", double(g.Events.Birthday.sum), 5000},
        {"Card/priceIncrease", g.Card.priceIncrease, 0.1f},
        {"Card/stepsForBuyNewCard", double(g.Card.stepsForBuyNewCard), 5},
        {"Crisis/numStepToEndCrisis", double(g.Crisis.numStepToEndCrisis), 15},
        {"Crisis/numStepToNewCrisis (missing)", double(g.Crisis.numStepToNewCrisis), 0},
        {"Newspaper/topLaps", double(g.Newspaper.topLaps), 3},
        {"Tutorial/clickTime (no element)", g.Tutorial.clickTime, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.want) << c.name;
    EXPECT_EQ(g.Effects.stopHiglight, "stop_light");
    EXPECT_EQ(g.Effects.counterHiglight, "");

    // A missing file leaves everything as it was.
    world.LoadGameplay((dir + "none.xml").c_str());
    EXPECT_EQ(g_gameplay.stops.minnumprod, 8);
}

TEST_F(GameWorldDataTest, ProductsOfTheLevelAreCappedByMinnumprodInFileOrder) {
    const std::string path = Write("products.xml",
                                   "<products>"
                                   "<item name='a' fname='a' min='1000' max='5000' level='0|2'/>"
                                   "<item name='b' fname='b' min='2000' max='6000' level='1|1'/>"  // not level 0
                                   "<item name='c' fname='c' level='0|0'/>"                       // no min, max
                                   "<item name='d' fname='d' min='3000' max='7000' level='0|1'/>"
                                   "<item name='e' fname='e' min='4000' max='8000'/>"  // no level: 0..0
                                   "<item name='f' fname='f' min='5000' max='9000' level='0|2'/>"
                                   "</products>");
    // levelProducts holds the products whose "from|to" range covers the current level, in file
    // order, capped at minnumprod. At level 0 the ranges of a (0..2), c (0..0) and d (0..1) fill
    // the cap of 3, which leaves out e (default 0..0) and f.
    g_gameplay.stops.minnumprod = 3;
    GameWorld world;
    world.curLevel = 0;
    world.LoadProducts(path.c_str());

    ASSERT_EQ(world.allProducts.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(world.allProducts[i].id, i);
    std::vector<int> levelIds;
    for (const Product& p : world.levelProducts) levelIds.push_back(p.id);
    EXPECT_EQ(levelIds, (std::vector<int>{0, 2, 3}));

    const Product& b = world.allProducts[1];
    // b is outside level 0 and is marked unavailable. Its range 1|1 is still parsed into levelFrom
    // and levelTo.
    EXPECT_EQ(b.unavailable, 1);
    EXPECT_EQ(b.levelFrom, 1);
    EXPECT_EQ(b.levelTo, 1);
    const Product& c = world.allProducts[2];
    // Without min and max attributes, c reads 2000000 and -1. The same pair starts a's lowestPrice
    // and highestPrice before any market draw.
    EXPECT_EQ(c.min, 2000000);
    EXPECT_EQ(c.max, -1);
    EXPECT_EQ(c.unavailable, 0);
    EXPECT_EQ(world.allProducts[4].levelTo, 0);
    EXPECT_EQ(world.allProducts[0].lowestPrice, 2000000);
    EXPECT_EQ(world.allProducts[0].highestPrice, -1);

    // Level 1 sees "b" and no longer "c".
    GameWorld second;
    // At level 1, a, b and d cover the level and fill the cap. c (0..0) becomes unavailable, and
    // the loaded data must not keep the earlier world's flags.
    second.curLevel = 1;
    second.LoadProducts(path.c_str());
    levelIds.clear();
    for (const Product& p : second.levelProducts) levelIds.push_back(p.id);
    EXPECT_EQ(levelIds, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(second.allProducts[2].unavailable, 1);
}

TEST_F(GameWorldDataTest, VehiclesFillBothFieldsOfEachPairAndTheRootValues) {
    const std::string path = Write("vehicles.xml",
                                   "<vehicles relcoef='0.25' repaircoef='0.5' daytodeduct='3'>"
                                   "<car name='van' price='30000' cargo='4' turns='1' rel='80' pic='van'/>"
                                   "<car name='bare'/>"
                                   "</vehicles>");
    GameWorld world;
    // The root attributes go into g_gameplay.vehicles. Each car attribute fills a pair: price
    // gives price and priceF, cargo gives cargo and cargoCapacity, turns gives turns and
    // baseTurns, and rel gives reliability and fullReliability. A car with no attributes keeps the
    // Vehicle defaults.
    world.LoadVehicles(path.c_str());
    EXPECT_FLOAT_EQ(g_gameplay.vehicles.relcoef, 0.25f);
    EXPECT_FLOAT_EQ(g_gameplay.vehicles.repaircoef, 0.5f);
    EXPECT_EQ(g_gameplay.vehicles.daytodeduct, 3);
    ASSERT_EQ(world.vehicles.size(), 2u);
    const Vehicle& van = world.vehicles[0];
    EXPECT_EQ(van.name, "van");
    EXPECT_EQ(van.price, 30000);
    EXPECT_FLOAT_EQ(van.priceF, 30000.0f);
    EXPECT_EQ(van.cargo, 4);
    EXPECT_EQ(van.cargoCapacity, 4);
    EXPECT_EQ(van.turns, 1);
    EXPECT_EQ(van.baseTurns, 1);
    EXPECT_EQ(van.reliability, 80);
    EXPECT_EQ(van.fullReliability, 80);
    const Vehicle defaults;
    EXPECT_EQ(world.vehicles[1].price, defaults.price);
    EXPECT_EQ(world.vehicles[1].fullReliability, defaults.fullReliability);
    EXPECT_EQ(world.GetVehicleCount(), 2);
    EXPECT_EQ(world.GetVehicleRow(1), &world.vehicles[1]);
    // A row index equal to the count is out of range and gives null.
    EXPECT_EQ(world.GetVehicleRow(2), nullptr);
}

TEST_F(GameWorldDataTest, CompetitorsKeepTheirKeysInFileOrder) {
    const std::string path = Write("competitors.xml",
                                   "<competitors><competitor img='face01' name='comp01'/>"
                                   "<competitor img='face02' name='comp02'/></competitors>");
    GameWorld world;
    // Each competitor's name attribute becomes its key, kept in file order.
    world.LoadCompetitors(path.c_str());
    ASSERT_EQ(world.competitorFaces.size(), 2u);
    EXPECT_EQ(world.competitorFaces[0].key, "comp01");
    EXPECT_EQ(world.competitorFaces[1].key, "comp02");
}

// Five-slot stops the market fills.
constexpr int kSlots = 5;
// One row of five offers per stop. Every MarketStop points into its row. offers is sized once in
// the constructor and never resized, so these pointers stay valid.
struct Market {
    explicit Market(int stopCount) : offers(stopCount) {
        for (auto& row : offers) stops.push_back(MarketStop{row.data(), kSlots});
    }
    std::vector<std::array<GoodsOffer, kSlots>> offers;
    std::vector<MarketStop> stops;
};

TEST_F(GameWorldDataTest, EveryStopOffersDistinctGoodsAndPricesAreRecorded) {
    // Several seeds check that every slot at every stop gets a product, and that no stop repeats
    // one; with 8 products and 5 slots that is always possible. Units and extra keep the untouched
    // marker, and prices are whole thousands inside the recorded lowest and highest price.
    for (unsigned seed : {1u, 2u, 3u, 99u}) {
        Platform::rand_seed(seed);
        GameWorld world;
        // Product i ranges from 8000 + 2000i to 20000 + 3000i.
        for (int i = 0; i < 8; ++i) AddProduct(world, 8000 + 2000 * i, 20000 + 3000 * i);
        Market market(6);
        world.SetupMarket(market.stops);
        for (const auto& row : market.offers) {
            std::set<int> ids;
            for (const GoodsOffer& o : row) {
                ASSERT_GE(o.goodsId, 0) << "seed " << seed;
                EXPECT_EQ(o.units, GameWorld::kMarketUntouched);
                EXPECT_EQ(o.extra, GameWorld::kMarketUntouched);
                EXPECT_EQ(o.price % 1000, 0);
                const Product& p = world.allProducts[o.goodsId];
                EXPECT_LE(p.lowestPrice, o.price);
                EXPECT_GE(p.highestPrice, o.price);
                ids.insert(o.goodsId);
            }
            EXPECT_EQ(ids.size(), 5u) << "seed " << seed;
        }
    }
}

TEST_F(GameWorldDataTest, ProductsAtOnePriceEverywhereAreRebalanced) {
    // Three stops sell product 0 at one price: the first gets its max price,
    // the other two its min price.
    GameWorld world;
    for (int i = 0; i < 7; ++i) AddProduct(world, 10000 + 1000 * i, 30000 + 1000 * i);
    Market market(3);
    for (int st = 0; st < 3; ++st)
        for (int s = 0; s < 5; ++s) market.offers[st][s] = GoodsOffer{s == 0 ? 0 : st + s, 15000, 0, 0};
    // Spread prices for everything but product 0, which stays at one price.
    for (Product& p : world.allProducts) {
        p.lowestPrice = 11000;
        p.highestPrice = 25000;
    }
    // Only product 0 has equal lowest and highest prices, so it alone needs rebalancing. Its range
    // is 10000 to 30000 (i = 0).
    world.allProducts[0].lowestPrice = world.allProducts[0].highestPrice = 15000;
    world.BalanceMarket(market.stops);
    EXPECT_EQ(market.offers[0][0].price, 30000);
    EXPECT_EQ(market.offers[1][0].price, 10000);
    EXPECT_EQ(market.offers[2][0].price, 10000);
    EXPECT_EQ(market.offers[0][0].goodsId, 0);

    // A product sold at one slot only is replaced by another the stop does not sell.
    GameWorld single;
    for (int i = 0; i < 6; ++i) AddProduct(single, 10000 + 1000 * i, 30000 + 1000 * i);
    for (Product& p : single.allProducts) {
        p.lowestPrice = 11000;
        p.highestPrice = 25000;
    }
    single.allProducts[5].lowestPrice = single.allProducts[5].highestPrice = 20000;
    Market one(1);
    // Slots 0 to 3 sell products 0 to 3, and slot 4 sells product 5, the only product with a
    // single recorded price.
    for (int s = 0; s < 5; ++s) one.offers[0][s] = GoodsOffer{s == 4 ? 5 : s, 20000, 0, 0};
    single.BalanceMarket(one.stops);
    // Of products 0 to 5, only 4 is not already on sale at this stop, so it is the replacement.
    // The new offer is marked untouched.
    EXPECT_EQ(one.offers[0][4].goodsId, 4);  // the only product the stop did not sell
    EXPECT_EQ(one.offers[0][4].units, GameWorld::kMarketUntouched);
    // The draw is counted on the levelProducts copy, while the allProducts record keeps 0.
    EXPECT_EQ(single.allProducts[4].draws, 0);  // drawn through the level's copy
    EXPECT_EQ(single.levelProducts[4].draws, 1);
}

TEST_F(GameWorldDataTest, MarketSetUpEndsWhenTheDataCannotSatisfyIt) {
    // Each case must end SetupMarket, with every stop filling min(products, 5) distinct slots.
    // Only a shortage of products against slots logs "too few". One fixed price can never be
    // balanced, yet the setup still returns without that message.
    struct Case {
        const char* what;
        int products;
        int minPrice, maxPrice;  // equal: one price everywhere, never balanced
        int stops;
        bool tooFew;
    } cases[] = {
        {"three products for five slots", 3, 8000, 20000, 4, true},
        {"no products at all", 0, 0, 0, 2, true},
        {"one fixed price, one stop", 6, 5000, 5000, 1, false},
        {"one fixed price, many stops", 5, 5000, 5000, 5, false},
    };
    for (const Case& c : cases) {
        // A fresh catcher for each case, so that a message from one case cannot satisfy the next.
        LogCatcher log;
        GameWorld world;
        for (int i = 0; i < c.products; ++i) AddProduct(world, c.minPrice, c.maxPrice);
        Market market(c.stops);
        world.SetupMarket(market.stops);  // must return
        for (const auto& row : market.offers) {
            std::set<int> ids;
            int filled = 0;
            for (const GoodsOffer& o : row) {
                // A negative goodsId marks an empty slot. Empty slots count neither as filled nor
                // as duplicates.
                if (o.goodsId < 0) continue;
                ++filled;
                ids.insert(o.goodsId);
            }
            EXPECT_EQ(static_cast<int>(ids.size()), filled) << c.what << ": a stop sells a product twice";
            EXPECT_EQ(filled, std::min(c.products, kSlots)) << c.what;
        }
        EXPECT_EQ(log.Has("too few"), c.tooFew) << c.what;
    }
}

}  // namespace
