/*
 * Checks Product's price drawing and its good-price test, and Vehicle's repair deduction, against
 * worked numbers. Platform::rand_seed fixes the random sequence so that the draws repeat from run
 * to run. The deduction test sets the global g_gameplay.vehicles.repaircoef for each case and
 * restores it at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "board/Gameplay.h"
#include "board/Product.h"
#include "board/Vehicle.h"
#include "engine/Platform.h"

namespace {

Product MakeProduct(int min, int max) {
    Product p;
    p.min = min;
    p.max = max;
    return p;
}

}  // namespace

TEST(Product, NextPriceAlternatesBetweenTheLowAndHighBands) {
    Platform::rand_seed(7);
    Product p = MakeProduct(10000, 30000);  // low band 10000..18000, high band 22000..30000
    int lowest = 1 << 30, highest = -1;
    // The bands take two fifths of the 20000 range from each end: 10000 to 18000 and 22000 to
    // 30000.
    for (int draw = 1; draw <= 40; ++draw) {
        const int price = p.NextPrice();
        // Each price is a whole number of thousands.
        EXPECT_EQ(price % 1000, 0) << "draw " << draw;
        // Odd draws, starting with the first, fall in the low band, and even draws fall in the
        // high band.
        if (draw % 2 == 1) {
            EXPECT_GE(price, 10000) << "draw " << draw;
            EXPECT_LE(price, 18000) << "draw " << draw;
        } else {
            EXPECT_GE(price, 22000) << "draw " << draw;
            EXPECT_LE(price, 30000) << "draw " << draw;
        }
        lowest = std::min(lowest, price);
        highest = std::max(highest, price);
    }
    // draws counts the calls, and lowestPrice and highestPrice track the extremes drawn.
    // middlePrice is halfway between them, using integer division.
    EXPECT_EQ(p.draws, 40);
    EXPECT_EQ(p.lowestPrice, lowest);
    EXPECT_EQ(p.highestPrice, highest);
    EXPECT_EQ(p.middlePrice, lowest + (highest - lowest) / 2);
}

TEST(Product, NextPriceNeverGivesZero) {
    Platform::rand_seed(3);
    Product cheap = MakeProduct(0, 900);  // every draw rounds down to 0
    // A price of 0 is raised to 1000, and that is also what lowestPrice records.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(cheap.NextPrice(), 1000);
    EXPECT_EQ(cheap.lowestPrice, 1000);

    Product broken = MakeProduct(5000, 4000);  // an empty band draws its low bound
    EXPECT_EQ(broken.NextPrice(), 5000);
}

TEST(Product, IsGoodPriceUpToAFifthOfTheRange) {
    const Product p = MakeProduct(8000, 20000);  // a fifth of the range is 2400
    const struct {
        int price;
        bool good;
    } cases[] = {{8000, true}, {10400, true}, {10401, false}, {20000, false}, {0, true}};
    for (const auto& c : cases) EXPECT_EQ(p.IsGoodPrice(c.price), c.good) << c.price;
}

TEST(Vehicle, DeductionIsTheRepairLessTheSparedShare) {
    const float saved = g_gameplay.vehicles.repaircoef;
    const struct {
        int rel, fullRel, price;
        float repaircoef;
        int expected;
    } cases[] = {
        {100, 100, 20000, 0.5f, 0},     // in full order
        {90, 100, 20000, 0.5f, 1000},   // 10 points x 200, half spared
        {90, 100, 20000, 0.0f, 2000},
        {99, 100, 50, 0.0f, 1},         // a point costs at least 1
        {90, 100, 20000, 1.0f, 0},      // all spared
        {90, 100, 20000, 1.5f, 0},      // never pays the owner
        {97, 100, 33333, 0.3f, 699},    // 3 x 333 = 999, 999 - 299.7 truncates to 699
    };
    // The deduction is worked per missing reliability point at price / 100, with at least 1 per
    // point. The repaircoef share is then taken off, the result truncated, and it never goes below
    // 0. For example, 10 points times 200 is 2000, and half of that is spared, leaving 1000.
    for (const auto& c : cases) {
        Vehicle v;
        v.reliability = c.rel;
        v.fullReliability = c.fullRel;
        v.price = c.price;
        g_gameplay.vehicles.repaircoef = c.repaircoef;
        EXPECT_EQ(v.ComputeDeduction(), c.expected) << c.rel << "/" << c.fullRel << " of " << c.price;
    }
    // Restores the shared coefficient so that later tests see the configured value.
    g_gameplay.vehicles.repaircoef = saved;
}

// A hand-made range that runs backwards or spans every int still gives whole
// thousands inside it.
TEST(Product, NextPriceOfExtremeRangesStaysInRange) {
    const struct {
        int min, max;
    } cases[] = {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {5000, 1000}, {INT_MAX, INT_MAX}};
    for (const auto& c : cases) {
        Product p;
        p.min = c.min;
        p.max = c.max;
        Platform::rand_seed(11);
        for (int i = 0; i < 6; ++i) {
            const int price = p.NextPrice();
            EXPECT_EQ(price % 1000, 0) << c.min << ".." << c.max;
            // A draw may fall up to one thousand below the lower bound, but it must not go above
            // the upper bound.
            EXPECT_GE(static_cast<long long>(price), std::min<long long>(c.min, c.max) - 1000);
            EXPECT_LE(static_cast<long long>(price), std::max<long long>(c.min, c.max));
        }
        // The result is not checked here; the call only exercises IsGoodPrice on these extreme
        // ranges.
        p.IsGoodPrice(0);
    }
}
