/*
 * Reads the card and event catalogues from XML into singleton lists of owned definitions. Type
 * names become enum indices, weights are clamped, and each list keeps a saturating weight total
 * for the weighted draw. Load empties a list first, so an unreadable file leaves it empty. Only
 * the card list loads itself on first use.
 */
#include "board/CardList.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "app/Local.h"
#include "app/Xml.h"
#include "board/BoardImage.h"
#include "engine/Platform.h"
#include "layout/Image.h"

namespace {

// Each name's index is its enum value (CardType, EventType), so the order of both tables must
// match the enums.
const char* const kCardTypes[] = {"discount", "turns", "medical", "parking", "taxes"};
const char* const kEventTypes[] = {"hospitalized", "birthday",      "lottery",        "relief_fund",
                                   "storm",        "car_accident", "price_increase", "rising_estate"};

// Returns current when there is no type attribute, the name's index when it is listed, and -1 for
// any other text; e.g. "turns" gives 1.
template <size_t N>
int TypeCode(const engXmlElement& element, const char* const (&names)[N], int current) {
    std::string text;
    if (!element.GetString("type", text)) return current;
    for (size_t i = 0; i < N; ++i)
        if (text == names[i]) return static_cast<int>(i);
    return -1;
}

// The localised text of the key in the attribute; empty when it is missing.
std::wstring LocalizedAttribute(const engXmlElement& element, const char* attribute) {
    std::string key;
    if (!element.GetString(attribute, key)) return {};
    return engLocal::Instance()->Localize(key);
}

// The heaviest weight a card or an event can have; totals saturate.
constexpr int kMaxWeight = 1000000;

template <class Def>
Def* PickFrom(const std::vector<std::unique_ptr<Def>>& defs, int totalWeight) {
    // Example: total 9 with weights 5 and 4 and r = 7; r falls to 2 and then to -2, so the second
    // wins. A zero total gives r = 0 and so the first definition, or null on an empty list.
    int r = totalWeight > 0 ? Platform::rand_int() % totalWeight : 0;
    for (const auto& def : defs) {
        r -= def->coef;
        if (r <= 0) return def.get();
    }
    return nullptr;
}

}  // namespace

void CardDef::Assign(CardDef& out) const {
    out.type = type;
    out.coef = coef;
    out.price = price;
    out.value = value;
    out.name = name;
    out.text = text;
    out.info = info;
    out.image = image ? LoadBoardImage(image->GetName()) : nullptr;
}

CardList* CardList::Instance() {
    // The lambda runs once, so kPath is read on the first call only; the list is never freed.
    static CardList* list = [] {
        auto* created = new CardList();
        created->Load();
        return created;
    }();
    return list;
}

void CardList::Load(const char* path) {
    totalWeight = 0;
    cards.clear();
    engXml xml;
    if (!xml.Load(path)) return;
    for (engXmlElement e = xml.GetRoot().FirstChildNamed("card"); e.IsValid(); e = e.NextSibling()) {
        auto card = std::make_unique<CardDef>();
        card->type = TypeCode(e, kCardTypes, card->type);
        e.GetFloat("value", card->value);
        e.GetInt("coef", card->coef);
        // A negative or huge coef is clamped to [0, kMaxWeight], so the draw never subtracts a
        // negative weight.
        card->coef = std::clamp(card->coef, 0, kMaxWeight);
        e.GetInt("price", card->price);
        card->name = LocalizedAttribute(e, "name");
        card->text = LocalizedAttribute(e, "text");
        card->info = LocalizedAttribute(e, "info");
        std::string img;
        if (e.GetString("img", img)) card->image = LoadBoardImage(img);
        // Saturating sum: with totalWeight at INT_MAX - 3 and coef 5, min gives INT_MAX - 5 and
        // adding 5 gives INT_MAX instead of overflowing.
        totalWeight = std::min(totalWeight, INT_MAX - card->coef) + card->coef;
        cards.push_back(std::move(card));
    }
}

CardDef* CardList::Find(int type, float value) const {
    // Floats are compared with ==, so the caller must pass the value exactly as it was loaded.
    for (const auto& card : cards)
        if (card->type == type && card->value == value) return card.get();
    return nullptr;
}

void CardList::CopyAll(std::vector<CardDef*>& list) const {
    list.resize(cards.size());
    for (size_t i = 0; i < cards.size(); ++i) list[i] = cards[i].get();
}

CardDef* CardList::RandomTurnsCard() const {
    std::vector<CardDef*> turns;
    for (const auto& card : cards)
        if (card->type == CARD_TURNS) turns.push_back(card.get());
    if (turns.empty()) return nullptr;
    // Weights play no part here: each turns card has an equal chance.
    return turns[static_cast<size_t>(Platform::rand_int()) % turns.size()];
}

EventList* EventList::Instance() {
    static EventList* list = new EventList();
    return list;
}

void EventList::Load(const char* path) {
    totalWeight = 0;
    events.clear();
    engXml xml;
    if (!xml.Load(path)) return;
    for (engXmlElement e = xml.GetRoot().FirstChildNamed("event"); e.IsValid(); e = e.NextSibling()) {
        auto event = std::make_unique<EventDef>();
        event->type = TypeCode(e, kEventTypes, event->type);
        e.GetFloat("value", event->value);
        e.GetInt("coef", event->coef);
        event->coef = std::clamp(event->coef, 0, kMaxWeight);
        // Unlike a card's name, an event's name stays the raw attribute text and is not localised.
        e.GetString("name", event->name);
        event->text = LocalizedAttribute(e, "text");
        // Loaded for the image manager only; the record keeps no picture.
        std::string img;
        if (e.GetString("img", img)) LoadBoardImage(img);
        totalWeight = std::min(totalWeight, INT_MAX - event->coef) + event->coef;
        events.push_back(std::move(event));
    }
}

CardDef* PickWeighted(const CardList& list) { return PickFrom(list.GetCards(), list.GetTotalWeight()); }

EventDef* PickWeighted(const EventList& list) { return PickFrom(list.GetEvents(), list.GetTotalWeight()); }
