// The two read-only catalogues the wheel of fortune draws from: the cards a
// player can receive or buy, and the random events. Both are drawn by weight.
#pragma once

#include <memory>
#include <string>
#include <vector>

class engImage;

enum CardType { CARD_DISCOUNT = 0, CARD_TURNS = 1, CARD_MEDICAL = 2, CARD_PARKING = 3, CARD_TAXES = 4 };

enum EventType {
    EVENT_HOSPITALIZED = 0,
    EVENT_BIRTHDAY = 1,
    EVENT_LOTTERY = 2,
    EVENT_RELIEF_FUND = 3,
    EVENT_STORM = 4,
    EVENT_CAR_ACCIDENT = 5,
    EVENT_PRICE_INCREASE = 6,
    EVENT_RISING_ESTATE = 7
};

struct CardDef {
    int type = 0;   // CardType, -1 for a type the game does not know
    int coef = 0;   // weight in the draw
    int price = 0;  // in the card shop
    // The discount fraction of a discount card, the step change of a turns card.
    float value = 0.0f;
    std::wstring name;
    std::wstring text;
    std::wstring info;
    engImage* image = nullptr;  // held by the image manager

    // Copies the card into out, which gets an image of its own.
    void Assign(CardDef& out) const;
};

struct EventDef {
    int type = 0;  // EventType, -1 for a type the game does not know
    int coef = 0;
    float value = 0.0f;  // the relief fund's share of each player's money
    std::string name;
    std::wstring text;  // newspaper text with placeholders
};

class CardList {
public:
    static constexpr const char* kPath = "data/cards.xml";

    // Loaded on first use.
    static CardList* Instance();

    // Empties the catalogue and reads it again.
    void Load(const char* path = kPath);
    // The first card of that type whose value is exactly value.
    CardDef* Find(int type, float value) const;
    // list becomes the catalogue's cards in order (shared, not copied).
    void CopyAll(std::vector<CardDef*>& list) const;
    // Any turns card with equal chance, or null.
    CardDef* RandomTurnsCard() const;

    int GetTotalWeight() const { return totalWeight; }
    const std::vector<std::unique_ptr<CardDef>>& GetCards() const { return cards; }

private:
    CardList() = default;

    int totalWeight = 0;
    std::vector<std::unique_ptr<CardDef>> cards;
};

class EventList {
public:
    static constexpr const char* kPath = "data\\events.xml";

    // Empty until loaded.
    static EventList* Instance();

    void Load(const char* path = kPath);

    int GetTotalWeight() const { return totalWeight; }
    const std::vector<std::unique_ptr<EventDef>>& GetEvents() const { return events; }

private:
    EventList() = default;

    int totalWeight = 0;
    std::vector<std::unique_ptr<EventDef>> events;
};

// A definition drawn by weight, or null. r = a random number modulo the total
// weight; the first definition at which subtracting weights takes r to 0 or
// below wins. So r = 0 always gives the first one: over all r the first covers
// its weight plus one values and the last its weight minus one; kept so on
// purpose.
CardDef* PickWeighted(const CardList& list);
EventDef* PickWeighted(const EventList& list);
