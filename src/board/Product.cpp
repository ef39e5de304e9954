#include "board/Product.h"

#include <algorithm>

#include "engine/Platform.h"

int Product::NextPrice() {
    ++draws;
    const int range = max - min;
    int low, high;
    if (draws % 2 != 0) {
        low = min;
        high = static_cast<int>(static_cast<float>(min) + 0.4f * static_cast<float>(range));
    } else {
        low = static_cast<int>(static_cast<float>(max) - 0.4f * static_cast<float>(range));
        high = max;
    }
    const int span = high - low + 1;
    const int r = low + (span > 0 ? Platform::rand_int() % span : 0);
    int price = (r / 1000) * 1000;
    if (price == 0) price = 1000;
    lowestPrice = std::min(lowestPrice, price);
    highestPrice = std::max(highestPrice, price);
    middlePrice = lowestPrice + (highestPrice - lowestPrice) / 2;
    return price;
}

bool Product::IsGoodPrice(int price) const {
    return static_cast<float>(price) <= static_cast<float>(min) + 0.2f * static_cast<float>(max - min);
}
