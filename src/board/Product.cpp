/*
 * Draws market prices for one goods type and tracks the lowest, highest and middle prices drawn.
 */
#include "board/Product.h"

#include <algorithm>
#include <climits>

#include "engine/Platform.h"

int Product::NextPrice() {
    ++draws;
    // Worked in 64 bits: a hand-made range may span every int, or run backwards.
    const float range = static_cast<float>(static_cast<long long>(max) - min);
    long long low, high;
    // draws was already incremented, so the first call takes the low band. With min 2000 and max
    // 12000, that band is 2000 to 6000, and the second call's band is 8000 to 12000.
    if (draws % 2 != 0) {
        low = min;
        high = static_cast<long long>(static_cast<float>(min) + 0.4f * range);
    } else {
        low = static_cast<long long>(static_cast<float>(max) - 0.4f * range);
        high = max;
    }
    const long long span = high - low + 1;
    const long long drawn = low + (span > 0 ? static_cast<long long>(Platform::rand_int()) % span : 0);
    const int r = static_cast<int>(std::clamp<long long>(drawn, INT_MIN, INT_MAX));
    // Truncates to whole thousands: 5678 gives 5000, and anything that truncates to 0 becomes
    // 1000.
    int price = (r / 1000) * 1000;
    if (price == 0) price = 1000;
    lowestPrice = std::min(lowestPrice, price);
    highestPrice = std::max(highestPrice, price);
    middlePrice = static_cast<int>(lowestPrice + (static_cast<long long>(highestPrice) - lowestPrice) / 2);
    return price;
}

bool Product::IsGoodPrice(int price) const {
    return static_cast<float>(price) <= static_cast<float>(min) + 0.2f * (static_cast<float>(max) - static_cast<float>(min));
}
