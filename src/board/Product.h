// One goods type of "products.xml" and what the market has seen of its prices.
#pragma once

#include <string>

class engImage;

class Product {
public:
    // The next market price of this goods type. Successive draws alternate
    // between the lowest and the highest 40% of its range, lowest first; the
    // price is a whole thousand and never 0.
    int NextPrice();
    // A price in the lowest fifth of the range.
    bool IsGoodPrice(int price) const;

    std::wstring name;
    engImage* image = nullptr;
    int id = 0;
    int min = 2000000;
    int max = -1;
    int levelFrom = 0;
    int levelTo = 0;
    int unavailable = 0;
    // Observed over the draws of a game.
    int lowestPrice = 2000000;
    int highestPrice = -1;
    int middlePrice = 0;
    int draws = 0;
};
