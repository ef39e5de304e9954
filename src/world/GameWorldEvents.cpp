// The wheel's two sections that do not move a piece: a received card and a
// random event, drawn and announced in the newspaper, carried out when the
// newspaper is read.
#include <algorithm>
#include <cmath>

#include "app/Local.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "board/CardList.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/EffectData.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/Stop.h"
#include "engine/IEngine.h"
#include "layout/Layout.h"
#include "media/MySound.h"
#include "screens/CardScreens.h"
#include "world/GameScreen.h"
#include "world/GameWorld.h"
#include "screens/UserInterface.h"

namespace {

// The storm is refused while this flag of the global list is set, as well as while a storm is
// active.
constexpr int kTriggerStormNewsDue = 22;
// Draws before the first allowed event in list order is taken instead.
constexpr int kMaxEventDraws = 64;
// The lowest price of a product starts from this value before a rise scans the stops, so the first
// raised price found replaces it; the highest price starts at -1 for the same reason.
constexpr int kUntouchedLowest = 200000;

void Log(const std::string& text) { engLog::Instance()->Trace(text.c_str()); }

bool Trigger(int index) { return GlobalData::Instance()->Trigger(index) != 0; }

// Integer division truncates, so for a non-negative value this rounds down to a multiple of step:
// 41 999 with step 1000 gives 41 000.
int RoundDownTo(int value, int step) { return value / step * step; }

// True when the player holds at least one ownership record, which the rising-estate event needs in
// order to raise something.
bool OwnsAStop(const Counter* p) {
    std::vector<OwnershipRecord> owned;
    p->CollectOwnerships(owned);
    return !owned.empty();
}

std::wstring WithName(std::wstring text, const Counter* p) { return FormatWith(text, p->GetName()); }

}  // namespace

// ---- received cards ----

void GameWorld::WheelGiveCard(Counter* counter, CardDef* card) {
    if (!card) {
        // An empty deck gives nothing, and the turn goes on.
        ComandManager::Instance()->AddComand("card_received", 0.0f);
        return;
    }
    ReceiveCard(counter, card);
}

void GameWorld::ReceiveCard(Counter* counter, CardDef* card) {
    if (!card || !counter) return;
    engLog::Instance()->Trace((counter->GetName() + L" receive card").c_str());
    if (soundReceiveCard) soundReceiveCard->Play();
    receivedCard = *card;
    // Receiving a card restarts the player's count of turns without one.
    counter->numTurnsWithoutCard = 0;
    // The card flies from the fixed point (512, 384) unless the player's panel is found in the
    // interface layout.
    engPointF from{512.0f, 384.0f};
    if (g_userInterface && g_userInterface->GetLayout()) {
        // Panels are named by the player's id, so player 2 looks for "player_base2"; the flight
        // then starts at the centre of that panel's box.
        const std::string panel = "player_base" + std::to_string(counter->id);
        if (engLayoutObject* base = g_userInterface->GetLayout()->FindObject(panel))
            from = base->GetOBB().GetCenter();
    }
    ShowReceivedCard(from);
}

void GameWorld::ShowReceivedCard(engPointF from) {
    if (!cardLayout) {
        // Without the card's flight the card is settled at once.
        ComandManager::Instance()->AddComand("card_received", 0.0f);
        return;
    }
    // The card's contents are written into the layout before it is shown, so the flight shows this
    // card and not the one received before.
    CardLayout::FillCard(&receivedCard, cardLayout);
    cardLayout->Show(from.x, from.y);
}

// ---- random events ----

bool GameWorld::EventAllowed(const EventDef& event, const Counter* p) const {
    // Each case rules out an event that cannot happen to this player now: a second stay in
    // hospital, a storm while one is active or the storm flag is set, a crash without a vehicle,
    // or an estate rise with nothing owned. Every other type is allowed.
    switch (event.type) {
        case EVENT_HOSPITALIZED: return p->state != Counter::STATE_HOSPITAL;
        case EVENT_STORM: return !(storm && storm->IsActive()) && !Trigger(kTriggerStormNewsDue);
        case EVENT_CAR_ACCIDENT: return p->vehId != 0;
        case EVENT_RISING_ESTATE: return OwnsAStop(p);
        default: return true;
    }
}

EventDef* GameWorld::DrawEvent(const Counter* p) const {
    const EventList& events = *EventList::Instance();
    // A refused event is simply drawn again, so among the allowed events the draws keep their
    // relative weights.
    for (int draw = 0; draw < kMaxEventDraws; ++draw) {
        EventDef* event = PickWeighted(events);
        // An empty draw means nothing can be picked at all, and the fallback below is not tried.
        if (!event) return nullptr;
        if (EventAllowed(*event, p)) return event;
    }
    // Unlucky draws or an excluded catalogue: the first allowed one, or none.
    for (const auto& event : events.GetEvents())
        if (EventAllowed(*event, p)) return event.get();
    return nullptr;
}

void GameWorld::RandomEvent() {
    Log("Rnd Event Occured");
    // Any camera follow or motion is stopped before the event is announced.
    camera->ClearFollow();
    camera->StopMoving();
    Counter* p = CurrentPlayer();
    if (!p) return;
    EventDef* drawn = DrawEvent(p);
    // With no allowed event no newspaper is shown, and the turn ends after the usual pause.
    if (!drawn) {
        Log("GameWorld::RandomEvent: no event can happen now; the turn goes on");
        QueueTurnEnd(g_pauseDelay);
        return;
    }
    // The drawn event is held in currentEvent until ExecuteEvent carries it out and FinishEvent
    // drops it.
    currentEvent = std::make_unique<EventDef>(*drawn);

    // The text starts as the event's own and its placeholders are filled by type; the page stays
    // the base newspaper unless a case picks the finance page.
    std::wstring text = currentEvent->text;
    NewsPage page = NEWS_BASE;
    switch (currentEvent->type) {
        case EVENT_HOSPITALIZED:
        case EVENT_BIRTHDAY: text = WithName(text, p); break;
        case EVENT_LOTTERY: {
            const auto& lottery = g_gameplay.Events.Lotery;
            // The win is drawn when the event is announced and kept in lotteryWin, so the sum
            // printed in the newspaper is the sum ExecuteEvent pays.
            lotteryWin = RandomInRange(lottery.end, lottery.begin);
            text = WithName(text, p);
            FormatWith(text, FormatMoney(lotteryWin));
            page = NEWS_FINANCE;
            break;
        }
        case EVENT_RELIEF_FUND: page = NEWS_FINANCE; break;
        case EVENT_STORM: break;
        case EVENT_CAR_ACCIDENT:
            // A computer player's accident uses another localized text; either text then gets the
            // player's name.
            if (p->owner != Counter::OWNER_HUMAN) text = engLocal::Instance()->Localize("event_text9");
            text = WithName(text, p);
            break;
        case EVENT_PRICE_INCREASE:
            // Price and estate rises take effect here, while the newspaper is built; ExecuteEvent
            // has no case for them.
            text = RaisePrices(text);
            page = NEWS_FINANCE;
            break;
        case EVENT_RISING_ESTATE:
            text = RaiseEstate(text, p);
            page = NEWS_FINANCE;
            break;
        default: break;
    }
    // The newspaper carries the command "after_event_showing"; the same text goes to the history
    // in white.
    ShowNews(page, text, "after_event_showing");
    AddHistoryMessage(text, TBaseColor<int>(255, 255, 255, 255));
}

std::wstring GameWorld::RaisePrices(std::wstring text) {
    // For a non-negative draw the rate runs from 5 to 15 per cent.
    const int rate = Platform::rand_int() % 11 + 5;
    // The rate is held in single precision and applied in double: 5 % takes
    // 40 000 to 41 999.998, so to 41 000.
    const float factor = static_cast<float>(rate / 100.0 + 1.0);
    // Each raised price is truncated to an int and rounded down to a thousand: 12 % on 25 500
    // gives 28 560, stored as 28 000.
    auto raise = [factor](int price) { return RoundDownTo(static_cast<int>(price * static_cast<double>(factor)), 1000); };
    const int count = static_cast<int>(allProducts.size());
    // Only products whose level range includes the current level can be raised.
    auto availableHere = [this](const Product& product) {
        return product.levelFrom <= curLevel && curLevel <= product.levelTo;
    };
    // The loop ends once every available product has been tried, so a level where no stop sells
    // any of them ends without a rise.
    const int available = static_cast<int>(std::count_if(allProducts.begin(), allProducts.end(), availableHere));
    std::vector<int> tried;
    Product* raised = nullptr;
    while (!raised && static_cast<int>(tried.size()) < available) {
        // Indices are drawn with repeats; tried holds each distinct available index once, and
        // drawing an unavailable one just draws again.
        const int index = Platform::rand_int() % count;
        Product& product = allProducts[static_cast<size_t>(index)];
        if (!availableHere(product)) continue;
        if (std::find(tried.begin(), tried.end(), index) == tried.end()) tried.push_back(index);
        // The range is reset before the scan, so it ends up spanning only the raised prices of
        // this product.
        product.lowestPrice = kUntouchedLowest;
        product.highestPrice = -1;
        bool carried = false;
        for (Stop* stop : level->stops) {
            auto* trade = dynamic_cast<TradeStop*>(stop);
            // Only trade stops that carry goods are scanned, and in each one only the first slot
            // with this product is raised.
            if (!trade || !trade->hasGoods) continue;
            for (GoodsOffer& slot : trade->offers) {
                if (slot.goodsId != product.id) continue;
                const int price = raise(slot.price);
                product.max = std::max(product.max, price);
                product.min = std::min(product.min, price);
                product.lowestPrice = std::min(product.lowestPrice, price);
                product.highestPrice = std::max(product.highestPrice, price);
                // Midpoint of the range, taken without adding the two ends: lowest 40 000 and
                // highest 45 000 give 42 500.
                product.middlePrice = product.lowestPrice + (product.highestPrice - product.lowestPrice) / 2;
                slot.price = price;
                carried = true;
                break;
            }
        }
        // A product that no stop sells is left as it is, and another one is drawn.
        if (!carried) continue;
        product.min = raise(product.min);
        product.max = raise(product.max);
        // The index is kept so the save writes this product's new min and max.
        modifiedProducts.push_back(index);
        raised = &product;
    }
    if (!raised) Log("GameWorld::RandomEvent: no stop sells a product of this level; no price rises");
    // The placeholders are filled in order, product name first and rate second; with nothing
    // raised the name is empty.
    FormatWith(text, raised ? raised->name : std::wstring());
    return FormatWith(text, rate);
}

std::wstring GameWorld::RaiseEstate(std::wstring text, Counter* p) {
    // One of the player's ownerships is picked at random; if it is not a Stop, nothing is raised
    // and the name stays empty.
    auto* stop = dynamic_cast<Stop*>(p->PickRandomOwnership());
    // For a non-negative draw the rate runs from 10 to 30 per cent.
    const int rate = Platform::rand_int() % 21 + 10;
    if (stop) {
        const double factor = rate / 100.0 + 1.0;
        // The new price comes from the stop's base price, rounded down to a hundred: 20 % on 12
        // 340 gives just under 14 808, set as 14 800.
        stop->SetPrice(RoundDownTo(static_cast<int>(factor * stop->GetBasePrice()), 100));
        stop->UpdateHintValue();
    }
    FormatWith(text, stop ? stop->GetName() : std::wstring());
    return FormatWith(text, rate);
}

void GameWorld::ExecuteEvent() {
    // Nothing is done unless RandomEvent has stored an event.
    if (!currentEvent) return;
    Counter* p = CurrentPlayer();
    // Without a current player the event is dropped and no turn end is queued.
    if (!p) {
        FinishEvent();
        return;
    }
    switch (currentEvent->type) {
        case EVENT_HOSPITALIZED:
            // When the piece is sent driving to a hospital, SendToHospital has already finished
            // the event and the turn goes on with the drive, so neither the turn end nor
            // FinishEvent below runs.
            if (SendToHospital(p)) return;
            break;
        case EVENT_BIRTHDAY: {
            const int gift = g_gameplay.Events.Birthday.sum;
            int total = 0;
            for (Counter* other : players) {
                if (!other || other == p || other->flIsBankrupt) continue;
                // Each other solvent player pays the gift or all they hold: with a gift of 500,
                // players with 300 and 1 000 pay 300 and 500, and the birthday player gets 800.
                const int paid = other->money < gift ? other->money : gift;
                other->ChangeMoney(-paid, true);
                total += paid;
            }
            p->ChangeMoney(total, true);
            break;
        }
        case EVENT_LOTTERY: p->ChangeMoney(lotteryWin, true); break;
        case EVENT_RELIEF_FUND:
            for (Counter* payer : players) {
                if (!payer || payer->flIsBankrupt) continue;
                // Every solvent player, the current one included, loses the fraction value of
                // their money, truncated: 0.1 of 12 345 is 1 234.
                payer->ChangeMoney(-static_cast<int>(static_cast<float>(payer->money) * currentEvent->value), true);
            }
            break;
        case EVENT_STORM:
            if (storm) storm->Play();
            break;
        // The vehicle drops by one and never below 0; the event is only drawn when vehId is not 0.
        case EVENT_CAR_ACCIDENT: p->SetVehicle(std::max(0, p->vehId - 1)); break;
        default: break;
    }
    Log("GameWorld::ExecuteEvent (): next_player, prepare_action");
    // The turn end is queued before the event is dropped, after the same pause as other turn ends.
    QueueTurnEnd(g_pauseDelay);
    FinishEvent();
}

bool GameWorld::SendToHospital(Counter* p) {
    // The player is marked ill, with the treatment unpaid and the days counted from 0, before its
    // position is looked at.
    p->state = Counter::STATE_HOSPITAL;
    p->dayInHospital = 0;
    p->flTreatmentWasPaid = false;
    p->flDriveToHospital = true;
    if (g_userInterface) g_userInterface->ShowTreatmentIcon(p);
    Stop* here = p->CurrentStop();
    // On a hospital stop already there is no drive and the stop's note is shown; false lets
    // ExecuteEvent end the turn itself.
    if (here && here->kind == STOP_HOSPITAL) {
        p->flDriveToHospital = false;
        std::wstring note = engLocal::Instance()->Localize("Table4");
        ShowBuyStopNote(FormatWith(note, p->GetName()), here);
        return false;
    }
    const int steps = StopsToHospital(p);
    if (steps < 0) {
        // No other hospital on the ring: the player is ill where it stands.
        p->flDriveToHospital = false;
        Log("GameWorld::ExecuteEvent: no hospital to drive to");
        return false;
    }
    // The piece moves forward the counted number of stops to the first hospital; the siren plays
    // and the cards button is disabled.
    p->MoveSteps(steps);
    if (soundSirena) soundSirena->Play();
    if (g_userInterface) g_userInterface->EnableCardsButton(false);
    // The hospital visit goes on with the turn.
    FinishEvent();
    return true;
}

void GameWorld::FinishEvent() {
    currentEvent.reset();
}

int GameWorld::StopsToHospital(Counter* counter) {
    // Returns how many steps forward the next hospital other than the current stop lies, or -1
    // when there is none: a hospital three stops ahead gives 3.
    Stop* start = counter ? counter->CurrentStop() : nullptr;
    if (!start) return -1;
    int count = 0;
    for (Stop* stop = NextStopAfter(start->stationIndex); stop; stop = NextStopAfter(stop->stationIndex)) {
        ++count;
        // Coming back to the start means a full lap without another hospital.
        if (stop == start) return -1;
        if (stop->kind == STOP_HOSPITAL) return count;
        // A broken route never comes back: give up after a lap's worth.
        if (count > GetStopCount()) return -1;
    }
    return -1;
}
