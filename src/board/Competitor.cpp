/*
 * Plays a computer rival on top of Counter's turn, money and ownership state. At each stop it
 * buys, redeems or upgrades the stop, raises money when in debt, trades goods, trades up its car
 * and buys turn cards, with rules that depend on the character (EASY, NORMAL, HARD). Before a move
 * it may play a turn card to avoid a costly landing. Feedback goes through a queue of world
 * effects in which only the head plays, following the piece, and the next starts when it finishes.
 * Save and Load keep the character and the counters its decisions depend on.
 */
#include "board/Competitor.h"

#include <algorithm>

#include "app/Local.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "app/Xml.h"
#include "app/XmlBounds.h"
#include "board/CardList.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Product.h"
#include "board/Stop.h"
#include "board/WorldLink.h"
#include "engine/Platform.h"
#include "layout/Image.h"

namespace {

// The heads-up display writes money at once instead of counting while it is set.
const int TRIGGER_RAISING_MONEY = 36;
// Stops looked at ahead of a purchase, the stop itself included.
const int LOOK_AHEAD = 6;
// Seconds each queued emitter plays; the picture times below are passed the same way as an
// effect's duration.
const float EMITTER_TIME = 5.0f;
const float DISCOUNT_PICTURE_TIME = 2.0f;
const float CAR_PICTURE_TIME = 2.0f;
const float TURN_CARD_PICTURE_TIME = 3.0f;
// The stop light moves to where a played turn card ends the move, as quickly
// as the person's hovered card moves it.
const float TURN_CARD_MARK_TIME = 0.25f;

void SetTrigger(int index, int value) { GlobalData::Instance()->SetTrigger(index, value); }

void LogLine(const std::string& text) { engLog::Instance()->Trace(text.c_str()); }

// A human player holds a stop of that level or more.
bool HumanHoldsLevel(int level) {
    // Scans every counter in the id map, so one human stop at level 3 is enough.
    for (const auto& entry : Counter::GetIdMap()) {
        const Counter* c = entry.second;
        if (c->owner == Counter::OWNER_HUMAN && c->GetMaxOwnershipLevel() >= level) return true;
    }
    return false;
}

// Only ±1 and ±2 have pictures; a card of any other value is still played, just without one.
const wchar_t* TurnCardPicture(int value) {
    switch (value) {
    case -2: return L"gfx/Game_UI/Cards/oponent_card_-2";
    case -1: return L"gfx/Game_UI/Cards/oponent_card_-1";
    case 1: return L"gfx/Game_UI/Cards/oponent_card_+1";
    case 2: return L"gfx/Game_UI/Cards/oponent_card_+2";
    default: return nullptr;
    }
}

}  // namespace

Competitor::~Competitor() {
    // Every queued effect, whether started or not, is deleted through the world when the rival
    // goes.
    for (ActionEffect* effect : effects) GetWorldLink()->DeleteEffect(effect);
}

// Share of stops sold before this character upgrades; an easier rival builds later, e.g. NORMAL
// upgrades only once more than 80% are sold. An unknown character gets 1.0, so it upgrades only
// when a human holds level 3.
float Competitor::UpgradeShare(int c) {
    switch (c) {
    case EASY: return 0.9f;
    case NORMAL: return 0.8f;
    case HARD: return 0.7f;
    default: return 1.0f;  // a share never exceeds the whole
    }
}

// Cash that must remain after a car purchase: 20000 for EASY, 10000 for every other character.
int Competitor::CashKeptForCar(int c) { return c == EASY ? 20000 : 10000; }

void Competitor::Init(const std::wstring& playerName, int startMoney, int vehicleIndex, int start, float pieceSpeed) {
    Counter::Init(playerName, startMoney, vehicleIndex, start, pieceSpeed);
}

// ---------------------------------------------------------------- effects

void Competitor::QueueEffect(ActionEffect* effect) {
    if (!effect) return;
    effects.push_back(effect);
    // Only the first effect is started here; later ones wait until Update starts them as the head
    // finishes.
    if (effects.size() == 1) GetWorldLink()->StartEffect(effect);
}

void Competitor::QueueEmitter(const char* emitter) {
    QueueEffect(GetWorldLink()->CreateEmitterEffect(emitter, pos, EMITTER_TIME));
}

void Competitor::QueuePicture(const std::wstring& picture, float duration, const std::string& sound) {
    QueueEffect(GetWorldLink()->CreateImageEffect(picture, pos, duration, sound));
}

void Competitor::Update(float dt) {
    // Position before Counter moves the piece, so the head effect can be shifted by the same step.
    engPointF before = pos;
    Counter::Update(dt);
    if (effects.empty()) return;
    WorldLink* world = GetWorldLink();
    ActionEffect* front = effects.front();
    // A finished head is deleted and the next started in the same frame; the new head gets its
    // first update in the next frame.
    if (world->IsEffectFinished(front)) {
        world->DeleteEffect(front);
        effects.pop_front();
        if (!effects.empty()) world->StartEffect(effects.front());
    } else {
        world->MoveEffect(front, pos.x - before.x, pos.y - before.y);
        world->UpdateEffect(front, dt);
    }
}

void Competitor::DrawEffects() {
    if (!effects.empty()) GetWorldLink()->DrawEffect(effects.front());
}

// ---------------------------------------------------------------- turn

void Competitor::MoveSteps(int n) {
    // UseCards runs after Counter::MoveSteps, so it sees this move's turns and its start and end
    // stops, and may change them.
    if (n < 0 || flInMoving) return;
    Counter::MoveSteps(n);
    UseCards();
}

void Competitor::NewDay() {
    Counter::NewDay();
    // Counts days toward the wait that BuyCard requires between card purchases.
    ++daysSinceCardPurchase;
}

void Competitor::DecideAtStop(float /*unused*/) {
    Stop* stop = CurrentStop();
    if (!stop) return;
    // Buying or improving comes first and may leave money negative, which ends the visit with
    // raising money. Only a rival with money of 0 or more goes on to trade, buy a car and, on its
    // own stop, buy a card.
    BuyOrImprove(stop);

    if (money < 0) {
        RaiseMoney();
        return;
    }
    // TradeGoods returns on null, which covers a stop that has goods but is not a TradeStop.
    if (stop->hasGoods) TradeGoods(dynamic_cast<TradeStop*>(stop));
    BuyCar(stop);
    if (stop->GetOwner() == this) BuyCard();
}

void Competitor::BuyOrImprove(Stop* stop) {
    WorldLink* world = GetWorldLink();
    if (!stop->GetOwner()) {
        // Example: money 5000 and base price 3000 leave spare 2000; any owned stop among this one
        // and the next five with rent above 2000 cancels the purchase.
        if (money < stop->GetBasePrice()) return;
        // Not when a rent somewhere along the next stops would eat what is left.
        int spare = money - stop->GetBasePrice();
        Stop* ahead = stop;
        for (int i = 0; i < LOOK_AHEAD && ahead; ++i) {
            if (ahead->GetOwner() && ahead->GetRent() > spare) return;
            ahead = GetWorldLink()->NextStopAfter(ahead->stationIndex);
        }
        if (BuyStop(stop)) {
            world->OnStopBought(this, stop);
            flThereWereSomeActions = true;
        }
        return;
    }
    if (stop->GetOwner() != this) return;

    // A mortgaged stop of its own is redeemed when money allows, and it is not upgraded on the
    // same visit.
    if (stop->IsMortgaged()) {
        const int cost = stop->GetRedeemCost();
        if (money >= cost) {
            stop->SetMortgaged(false, 1);
            ChangeMoney(-cost, true);
            flThereWereSomeActions = true;
            world->NoteStopRedeemed(this, stop);
        }
        return;
    }
    bool upgrade = world->SoldStopsShare() > UpgradeShare(character) || HumanHoldsLevel(3);
    if (upgrade && stop->Upgrade()) {
        QueueEmitter("upgrade");
        flThereWereSomeActions = true;
        LogLine("Competitor make upgrade");
        // A rival that builds its way past the level's share wins then, not at its next purchase.
        world->OnStopUpgraded(this, stop);
    }
}

// ---------------------------------------------------------------- raising money

void Competitor::RaiseMoney() {
    // The trigger is set only while the sales below change money.
    SetTrigger(TRIGGER_RAISING_MONEY, 1);
    int before = money;
    // All characters sell upgrades first. After that, EASY sells its dearest stops, while NORMAL
    // and HARD mortgage stops and then sell them in map order until money is 0 or more.
    SellUpgrades();
    if (money < 0) {
        if (character == EASY) {
            SellDearestStop();
        } else if (character == NORMAL || character == HARD) {
            MortgageStops();
            if (money < 0) SellStopsInOrder();
        }
    }
    // The raised sums reach the player one by one as their notes finish.
    money = before;
    SetTrigger(TRIGGER_RAISING_MONEY, 0);
}

Ownership* Competitor::FindHighestLevelStop() const {
    Ownership* best = nullptr;
    for (const auto& entry : ownerships)
        if (entry.second->GetLevel() > 0 && (!best || entry.second->GetLevel() > best->GetLevel())) best = entry.second;
    return best;
}

Ownership* Competitor::FindCheapestUpgradedStop() const {
    Ownership* best = nullptr;
    for (const auto& entry : ownerships) {
        Ownership* o = entry.second;
        if (o->GetLevel() > 0 && (!best || o->GetBasePrice() < best->GetBasePrice())) best = o;
    }
    return best;
}

// EASY strips levels from its highest-level stop, the others from their cheapest upgraded stop,
// one level at a time while money is negative. Example: money -500 and 300 per level gives two
// levels sold, 600 gained and one note.
void Competitor::SellUpgrades() {
    if (character != EASY && character != NORMAL && character != HARD) return;
    int levels = 0;
    int gained = 0;
    while (money < 0) {
        Ownership* stop = character == EASY ? FindHighestLevelStop() : FindCheapestUpgradedStop();
        int before = money;
        // The loop ends when no upgraded stop is left or a downgrade fails.
        if (!stop || !stop->Downgrade()) break;
        ++levels;
        gained += money - before;
    }
    if (levels == 0) return;
    GetWorldLink()->NoteUpgradeSold(this, levels, gained);
    // Queued as one sum, matching the single note.
    GlobalData::Instance()->pendingSales.push_back(gained);
}

void Competitor::SellDearestStop() {
    while (money < 0 && !ownerships.empty()) {
        Ownership* dearest = nullptr;
        for (const auto& entry : ownerships)
            if (!dearest || entry.second->GetBasePrice() > dearest->GetBasePrice()) dearest = entry.second;
        // Downgrades until the stop reaches level 0 or a downgrade fails, then sells it; a failed
        // sale ends the outer loop.
        while (dearest->GetLevel() > 0 && dearest->Downgrade()) {
        }
        if (!dearest->Sell()) break;
    }
}

void Competitor::MortgageStops() {
    for (const auto& entry : ownerships) {
        // Mortgages in map order, skipping stops already mortgaged and stopping as soon as money
        // is 0 or more.
        if (money >= 0) return;
        Ownership* stop = entry.second;
        if (stop->IsMortgaged()) continue;
        int amount = stop->GetMorgageValue();
        ChangeMoney(amount, true);
        GlobalData::Instance()->pendingSales.push_back(amount);
        stop->SetMortgaged(true, 1);
    }
}

void Competitor::SellStopsInOrder() {
    while (money < 0 && !ownerships.empty())
        if (!ownerships.begin()->second->Sell()) break;
}

// ---------------------------------------------------------------- goods

void Competitor::TradeGoods(TradeStop* stop) {
    if (!stop || !stop->hasGoods) return;
    // HARD always trades by rule A and NORMAL by rule B; EASY uses rule B only while it has made
    // fewer than two trades this lap.
    if (character == HARD)
        TradeByRuleA(stop);
    else if (character == NORMAL || (character == EASY && tradesThisLap < 2))
        TradeByRuleB(stop);
}

// Rule A sells carried goods only above the product's middle price. It then buys only near the
// bottom of the price range, and never goods it has just sold here.
void Competitor::TradeByRuleA(TradeStop* stop) {
    WorldLink* world = GetWorldLink();
    std::vector<int> soldHere;
    if (cargoCount > 0) {
        for (const GoodsOffer& offer : stop->offers) {
            const Product* product = world->GetProduct(offer.goodsId);
            if (offer.goodsId < 0 || !product || offer.price <= product->middlePrice) continue;
            int slot = -1;
            if (!FindCargoBelowPrice(offer.goodsId, offer.price, &slot)) continue;
            bool sold = false;
            while (stop->SellCargo(this, slot)) sold = true;
            if (!sold) continue;
            soldHere.push_back(offer.goodsId);
            QueueEmitter("box_trade");
            flThereWereSomeActions = true;
            LogLine("Competitor sell goods");
        }
    }
    if (cargoCount >= vehicle.cargoCapacity) return;
    bool firstSlot = true;
    for (int k = 0; k < TradeStop::OFFER_SLOTS; ++k) {
        const GoodsOffer& offer = stop->offers[k];
        const Product* product = world->GetProduct(offer.goodsId);
        if (offer.goodsId < 0 || !product) continue;
        if (std::find(soldHere.begin(), soldHere.end(), offer.goodsId) != soldHere.end()) continue;
        // Example: lowest 100 and highest 600 give cheap = 100 + 500 × 0.2 = 200, so an offer
        // above 200 is skipped.
        int cheap = product->lowestPrice +
                    static_cast<int>(static_cast<float>(product->highestPrice - product->lowestPrice) * 0.2f);
        if (offer.price > cheap) continue;
        // A discount card is spent only at the first offer that passes the checks, setting
        // cardsDiscount before buying. firstSlot is then cleared even if nothing is bought.
        if (firstSlot && !cards[CARD_DISCOUNT].empty()) {
            float value = cards[CARD_DISCOUNT].front()->value;
            cardsDiscount = value;
            RemoveCardByValue(CARD_DISCOUNT, value);
            // 0.25 gives 25 and 0.5 gives 50; any other value shows no picture, though the card is
            // still spent.
            int percent = static_cast<int>(value * 100.0f);
            if (percent == 25)
                QueuePicture(L"gfx/Game_UI/Cards/oponent_card_dis25", DISCOUNT_PICTURE_TIME, "");
            else if (percent == 50)
                QueuePicture(L"gfx/Game_UI/Cards/oponent_card_dis50", DISCOUNT_PICTURE_TIME, "");
            flThereWereSomeActions = true;
            LogLine("Competitor use discount " + IntToString(percent) + "% card");
        }
        firstSlot = false;
        int cargoSlot = -1;
        bool bought = false;
        while (stop->BuyGoods(this, k, &cargoSlot)) bought = true;
        if (bought) {
            QueueEmitter("box_trade");
            flThereWereSomeActions = true;
            LogLine("Competitor buy goods");
        }
    }
}

// Rule B sells wherever FindCargoBelowPrice finds a slot, then buys any offer below the product's
// middle price except goods sold here. A sale and a purchase each add one to tradesThisLap.
void Competitor::TradeByRuleB(TradeStop* stop) {
    WorldLink* world = GetWorldLink();
    std::vector<int> soldHere;
    if (cargoCount > 0) {
        for (const GoodsOffer& offer : stop->offers) {
            int slot = -1;
            if (offer.goodsId < 0 || !FindCargoBelowPrice(offer.goodsId, offer.price, &slot)) continue;
            while (stop->SellCargo(this, slot)) soldHere.push_back(offer.goodsId);
        }
        if (!soldHere.empty()) {
            QueueEmitter("box_trade");
            ++tradesThisLap;
            flThereWereSomeActions = true;
            LogLine("Competitor sell goods");
        }
    }
    if (cargoCount >= vehicle.cargoCapacity) return;
    LogLine("+ba+ competitor becam buy algorithm.");
    bool bought = false;
    for (int k = 0; k < TradeStop::OFFER_SLOTS; ++k) {
        const GoodsOffer& offer = stop->offers[k];
        const Product* product = world->GetProduct(offer.goodsId);
        if (offer.goodsId < 0 || !product || offer.price >= product->middlePrice) continue;
        if (std::find(soldHere.begin(), soldHere.end(), offer.goodsId) != soldHere.end()) continue;
        int cargoSlot = -1;
        while (stop->BuyGoods(this, k, &cargoSlot)) bought = true;
    }
    if (bought) {
        QueueEmitter("box_trade");
        ++tradesThisLap;
        flThereWereSomeActions = true;
    }
}

// ---------------------------------------------------------------- autoshop and cards

void Competitor::BuyCar(Stop* stop) {
    if (!stop || stop->kind != STOP_AUTOSHOP) return;
    WorldLink* world = GetWorldLink();
    int count = world->GetVehicleCount();
    const Vehicle* current = world->GetVehicleRow(vehId);
    if (!current || count <= 0) return;
    int next = vehId + 1 < count ? vehId + 1 : count - 1;
    Vehicle a = *current;
    Vehicle b = *world->GetVehicleRow(next);
    // The old car is traded in at 90% less its repairs.
    int cost = static_cast<int>(static_cast<float>(a.ComputeDeduction()) + b.priceF - 0.9f * a.priceF);
    if (cost < 0) cost = 0;
    // The purchase must leave more than the reserve, e.g. 27000 - 6500 = 20500 is enough for
    // EASY's 20000.
    if (money - cost <= CashKeptForCar(character)) return;

    SetVehicle(next);
    ChangeMoney(-cost, true);
    QueuePicture(b.image ? b.image->GetName() : std::wstring(), CAR_PICTURE_TIME, "");
    flThereWereSomeActions = true;
    std::wstring text = engLocal::Instance()->Localize("HistoryMes2");
    FormatWith(text, name);
    world->AddHistoryMessage(text, TBaseColor<int>(255, 255, 255, 255));
    LogLine("Competitor buy car.");
    world->OnVehicleBought(this);
}

void Competitor::BuyCard() {
    if (character != HARD) return;
    // Only turn cards are bought; without one among the definitions there is nothing to draw.
    bool anyTurnCard = std::any_of(cardDefs.begin(), cardDefs.end(),
                                   [](const std::unique_ptr<CardDef>& d) { return d->type == CARD_TURNS; });
    if (!anyTurnCard) return;
    CardDef* card = nullptr;
    do {
        // A uniform draw over all definitions, retried until a turns card comes up; weights play
        // no part.
        card = cardDefs[Platform::rand_int() % cardDefs.size()].get();
    } while (card->type != CARD_TURNS);

    int price = card->price;
    // Buys only when money exceeds five times the price and enough days have passed; e.g. a price
    // of 2000 needs money above 10000.
    if (!(static_cast<float>(price) * 5.0f < static_cast<float>(money))) return;
    if (daysSinceCardPurchase < g_gameplay.Card.stepsForBuyNewCard) return;

    daysSinceCardPurchase = 0;
    ChangeMoney(-price, true);
    // Each purchase raises this definition's price by the priceIncrease share; the note still
    // shows the price paid.
    card->price = static_cast<int>(static_cast<float>(price) + static_cast<float>(price) * g_gameplay.Card.priceIncrease);
    AddCard(card, true);

    std::wstring text = engLocal::Instance()->Localize("CounterBuyCard");
    FormatWith(text, name);
    FormatWith(text, FormatMoney(price));
    GetWorldLink()->ShowBuyStopNote(text, CurrentStop());
}

void Competitor::UseCards() {
    std::vector<CardDef*>& row = cards[CARD_TURNS];
    if (row.empty()) return;
    // Chance of considering a card at all: EASY 30%, NORMAL 60%, HARD always, any other character
    // never.
    int r = Platform::rand_int() % 100;
    bool look = (character == EASY && r < 30) || (character == NORMAL && r < 60) || character == HARD;
    if (!look) return;

    WorldLink* world = GetWorldLink();
    Stop* end = GetWorldLink()->GetStop(endStop);
    if (!end) return;
    bool taxes = end->kind == STOP_TAXES;
    // Only a taxes stop or a rival's unmortgaged stop is worth avoiding. best starts at the cost
    // of landing there: the tax as endTax percent of money, otherwise the rent.
    bool danger = taxes || (end->GetOwner() && end->GetOwner() != this && !end->IsMortgaged());
    if (!danger) return;
    int best = taxes ? static_cast<int>(static_cast<float>(g_gameplay.TaxesStop.endTax) * 0.01f *
                                        static_cast<float>(money))
                     : end->GetRent();

    // Reach is the move plus all positive card values, capped at two more than the move. ahead[i]
    // is the stop i steps from the start, and the list stops after the first null.
    int reach = turns;
    for (const CardDef* card : row)
        if (card->value > 0.0f) reach = static_cast<int>(static_cast<float>(reach) + card->value);
    reach = std::min(reach, turns + 2);
    std::vector<Stop*> ahead;
    ahead.push_back(GetWorldLink()->GetStop(startStop));
    for (int i = 0; i < reach && ahead.back(); ++i) ahead.push_back(GetWorldLink()->NextStopAfter(ahead.back()->stationIndex));

    CardDef* chosen = nullptr;
    // Cards are tried in order. Its own stop, an investors stop outside a crisis, or any other
    // unowned non-tax stop takes the card at once; a rival's stop takes it only when cheaper than
    // best. E.g. with end rent 800 and cards reaching rents 500 then 300, the second card is
    // chosen.
    for (CardDef* card : row) {
        int t = turns + static_cast<int>(card->value);
        // A card reaching past the stops looked at is not considered.
        if (t <= 0 || t >= static_cast<int>(ahead.size()) || !ahead[t]) continue;
        Stop* x = ahead[t];
        Counter* holder = x->GetOwner();
        if (holder == this) {
            chosen = card;
            break;
        }
        if (holder) {
            int cost = x->IsMortgaged() ? 0 : x->GetRent();
            if (cost < best) {
                chosen = card;
                best = cost;
            }
            continue;
        }
        if (x->kind == STOP_INVESTORS) {
            if (world->IsCrisis()) continue;
            chosen = card;
            break;
        }
        if (x->kind == STOP_TAXES) continue;
        chosen = card;
        break;
    }
    if (!chosen) return;

    int v = static_cast<int>(chosen->value);
    int t = turns + v;
    if (t <= 0) return;
    // startTurns gets the same change as turns.
    startTurns += v;
    turns = t;
    // The end stop and the stop light move to the new landing.
    if (Stop* target = GetWorldLink()->StopAhead(startStop, t)) {
        endStop = target->stationIndex;
        world->SetFollowTarget(target, TURN_CARD_MARK_TIME);
    }
    // The value is copied before the card leaves the row.
    float value = chosen->value;
    RemoveCardByValue(CARD_TURNS, value);
    if (const wchar_t* picture = TurnCardPicture(v)) QueuePicture(picture, TURN_CARD_PICTURE_TIME, "receivecard");
    LogLine("Competitor use turn card " + IntToString(v));
}

// ---------------------------------------------------------------- saving

void Competitor::Save(engXmlElement e) {
    // dif is written before Counter's fields and read back in the same order in Load.
    e.SetInt("dif", character);
    Counter::Save(e);
    // What the rival's next decisions count on, so a loaded game goes on as it would have.
    e.SetInt("daysSinceCard", daysSinceCardPurchase);
    e.SetInt("tradesThisLap", tradesThisLap);
}

void Competitor::Load(engXmlElement e) {
    // Games saved without a character play the middle one.
    character = NORMAL;
    e.GetInt("dif", character);
    Counter::Load(e);
    // Reset before reading, so a file without these keys starts both counts at zero.
    daysSinceCardPurchase = 0;
    tradesThisLap = 0;
    // Counts that only grow: bounded far past any game so that none overflows.
    constexpr int kMostCount = 1000000;
    engXmlGetIntIn(e, "daysSinceCard", daysSinceCardPurchase, 0, kMostCount);
    engXmlGetIntIn(e, "tradesThisLap", tradesThisLap, 0, kMostCount);
}
