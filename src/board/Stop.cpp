/*
 * Builds the board's stops and keeps each stop's layout and hint pop-up in step with its state.
 * Create picks a subclass by kind; each stop loads a layout named for its kind and joins a pop-up
 * through WorldLink, whose listener the layout then holds, so a stop must leave the pop-up before
 * its layout is deleted. Changes of owner, level, mortgage and price go to the layout as requests
 * and to the listener as hint values. Trade stops add the daily offers and move goods one unit at
 * a time between a counter's cargo and the offers, at the discounted price.
 */
#include "board/Stop.h"

#include <algorithm>
#include <cmath>

#include "app/Local.h"
#include "app/Log.h"
#include "board/BoardImage.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/WorldLink.h"
#include "layout/LayoutObject.h"

namespace {

// Halves round upward, negatives too: 2.5 gives 3 and -2.5 gives -2.
int RoundHalfUp(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

// The rectangle of a layout object around its rounded centre, or an empty
// one at the layout's origin when the layout lacks it.
bool ObjectRect(engLayout* layout, const char* var, engPoint& centre, engRect& rect) {
    engLayoutObject* o = layout ? layout->FindObject(var) : nullptr;
    if (!o) {
        centre = engPoint{};
        rect = engRect{};
        return false;
    }
    const engPointF c = o->GetCenter();
    const engPointF s = o->GetSize();
    centre = engPoint{RoundHalfUp(c.x), RoundHalfUp(c.y)};
    const int w = RoundHalfUp(s.x), h = RoundHalfUp(s.y);
    // Integer halving puts the odd pixel on the right and bottom: centre 10 and width 5 give x 8.
    rect = engRect{centre.x - w / 2, centre.y - h / 2, w, h};
    return true;
}

void Log(const std::string& text) { engLog::Instance()->Write(engLogRecord(LOG_DEBUG, text)); }

// A goods price less the player's discount, rounded toward zero to a thousand.
int DiscountedPrice(int price, float discount) {
    // The price is truncated, then cut to whole thousands: 12500 at discount 0.1 gives 11250, then
    // 11000.
    const int p = static_cast<int>(static_cast<float>(price) - discount * static_cast<float>(price));
    return p / 1000 * 1000;
}

}  // namespace

// ---------------------------------------------------------------------------
// Kinds

const char* Stop::LayoutName(int kind) {
    static const char* const names[STOP_KIND_COUNT] = {"stop",       "stop_hospital", "stop_autoshop", "stop_invest",
                                                       "stop_start", "stop_taxes",    "stop_parking"};
    // A kind outside the table gets the trade stop's layout.
    return kind >= 0 && kind < STOP_KIND_COUNT ? names[kind] : names[STOP_TRADE];
}

const char* Stop::CaptionKey(int kind) {
    // The trade stop's key is empty; CreateLayout localizes a caption only for the other kinds.
    static const char* const keys[STOP_KIND_COUNT] = {"", "Hospital", "Autoshop", "Investors", "Start", "Taxes", "Parking"};
    return kind >= 0 && kind < STOP_KIND_COUNT ? keys[kind] : keys[STOP_TRADE];
}

// Any kind not named here, STOP_TRADE included, makes a TradeStop; the stop is allocated with new.
Stop* Stop::Create(int kind, const std::wstring& name, int stationIndex, int invisible, int x, int y) {
    switch (kind) {
        case STOP_HOSPITAL: return new HospitalStop(name, stationIndex, invisible, x, y);
        case STOP_AUTOSHOP: return new AutoshopStop(name, stationIndex, invisible, x, y);
        case STOP_INVESTORS: return new BankStop(name, stationIndex, invisible, x, y);
        case STOP_START: return new StartStop(name, stationIndex, invisible, x, y);
        case STOP_TAXES: return new TaxesStop(name, stationIndex, invisible, x, y);
        case STOP_PARKING: return new ParkingStop(name, stationIndex, invisible, x, y);
        default: return new TradeStop(name, stationIndex, invisible, x, y);
    }
}

// ---------------------------------------------------------------------------
// Stop

Stop::Stop(const std::wstring& stopName, int index, int hidden, int x, int y, int stopKind)
    : stationIndex(index), kind(stopKind), invisible(hidden), position{x, y} {
    // Only trade stops start out buyable and holding goods.
    buyable = kind == STOP_TRADE;
    hasGoods = kind == STOP_TRADE;
    // The layout and its listener must exist before SetName sends the name to that listener. The
    // Stop:: calls run the base versions, and CreateLayout sets layoutBuilt, so a later
    // CreateLayout call returns at once.
    Stop::CreateLayout();
    Stop::SetName(stopName);
}

Stop::~Stop() {
    // The pop-up must not keep a listener that the layout is about to delete.
    LeaveHintPopup(nullptr);
    delete layout;
}

void Stop::SetName(const std::wstring& n) {
    Ownership::SetName(n);
    // Special stops keep the localized caption that CreateLayout gave their pop-up.
    if (kind == STOP_TRADE) GetWorldLink()->HintSetText1(hintListener, n);
}

void Stop::SetOwner(Counter* counter) {
    WorldLink* link = GetWorldLink();
    if (counter) {
        owner = counter;
        SetColors(counter->GetColor());
        // This leaves under the old hintMode's log name; JoinHintPopup then changes hintMode.
        LeaveHintPopup(HintLogName());
        // A counter whose owner field is 0 gets the own-stop pop-up; any other counter gets the
        // rival one.
        JoinHintPopup(counter->owner == 0 ? HINT_OWN_STOP : HINT_RIVAL_STOP);
        link->HintSetOwner(hintListener, counter);
        link->HintSetRent(hintListener, GetRent());
        link->HintSetText1(hintListener, name);
        // everOwned stays true after the stop is freed again.
        everOwned = true;
        return;
    }
    // Also without a previous owner: a listener left on its pop-up would
    // outlive the layout that deletes it.
    LeaveHintPopup(HintLogName());
    JoinHintPopup(HINT_FREE_STOP);
    link->HintSetPrice(hintListener, basePrice);
    link->HintSetText1(hintListener, name);
    owner = nullptr;
}

const char* Stop::HintLogName() const {
    switch (hintMode) {
        case HINT_OWN_STOP: return "setowner my_stop_hint index=";
        case HINT_RIVAL_STOP: return "setowner owner_hint index=";
        default: return "setowner stop_hint index=";
    }
}

void Stop::LeaveHintPopup(const char* logName) {
    if (!hintListener) return;
    WorldLink* link = GetWorldLink();
    // The listener is found by its index in the pop-up each time; at -1 nothing is removed.
    // hintListener itself is not cleared here.
    const int index = link->HintListenerIndex(hintMode, hintListener);
    if (logName) Log(logName + std::to_string(index));
    if (index >= 0) link->RemoveHintListener(hintMode, index);
}

void Stop::JoinHintPopup(int popup) {
    hintMode = popup;
    // hintMode is set before the listener is added, so UpdateHintValue and HintLogName follow the
    // new pop-up.
    hintListener = GetWorldLink()->AddHintListener(popup);
    // The layout deletes the listener it had.
    if (layout) layout->SetListener(hintListener);
}

void Stop::SetColors(const TBaseColor<int>& color) {
    Ownership::SetColors(color);
    if (layout) layout->ThrowRequest(REQUEST_COLOR, "player_color", engVariant(color));
}

void Stop::SetPrice(int price) {
    Ownership::SetPrice(price);
    if (buyable) UpdateHintValue();
}

void Stop::ShowLevel() {
    if (layout) {
        const std::string icon = level > 0 ? "gfx\\Stops\\upgrade_lv" + std::to_string(level) : std::string();
        layout->ThrowRequest(REQUEST_VALUE, "upgrades", engVariant(icon));
    }
    UpdateHintValue();
}

void Stop::SetLevel(int n) {
    Ownership::SetLevel(n);
    ShowLevel();
}

bool Stop::Upgrade() {
    if (!Ownership::Upgrade()) return false;
    ShowLevel();
    return true;
}

bool Stop::Downgrade() {
    // The refund is taken while level still holds its old value, and only then does level drop by
    // one.
    if (level <= 0 || !owner) return false;
    owner->ChangeMoney(GetDowngradeRefund(), true);
    --level;
    NoteSaleForMissions(owner);
    ShowLevel();
    return true;
}

void Stop::SetMortgaged(bool m, int notify) {
    Ownership::SetMortgaged(m, notify);
    if (layout) layout->ThrowRequest(REQUEST_VISIBLE, "morgage", engVariant(m));
    // Only putting a stop under mortgage is reported, and only when notify is set.
    if (m && notify) GetWorldLink()->NoteStopMortgaged(owner, this);
}

void Stop::UpdateHintValue() {
    WorldLink* link = GetWorldLink();
    // A special-stop pop-up gets neither a price nor a rent here.
    if (hintMode == HINT_FREE_STOP) link->HintSetPrice(hintListener, basePrice);
    else if (hintMode == HINT_OWN_STOP || hintMode == HINT_RIVAL_STOP) link->HintSetRent(hintListener, GetRent());
}

void Stop::RefreshOwnerMark() {
    Counter* current = GetWorldLink()->CurrentPlayer();
    // This acts only while the current player's owner field is 0. It rejoins the pop-up that fits
    // when the stop's owner and the shown mark disagree, e.g. a rival's stop still marked as the
    // player's own.
    if (!owner || !current || current->owner != 0) return;
    if (owner == current && hintMode == HINT_RIVAL_STOP) SetOwner(current);
    else if (owner != current && hintMode == HINT_OWN_STOP) SetOwner(owner);
}

void Stop::CreateLayout() {
    // A rebuild leaves the pop-up before deleting the old layout, and it drops hintListener
    // because that layout deleted it.
    if (layoutBuilt) return;
    if (layout) {
        LeaveHintPopup(nullptr);
        delete layout;
        hintListener = nullptr;
    }
    layout = new engLayout();
    layout->Load(LayoutName(kind));
    layout->Acquire();

    JoinHintPopup(kind == STOP_TRADE ? HINT_FREE_STOP : HINT_SPECIAL_STOP);
    WorldLink* link = GetWorldLink();
    link->HintSetPrice(hintListener, basePrice);
    if (kind != STOP_TRADE) link->HintSetText1(hintListener, engLocal::Instance()->Localize(CaptionKey(kind)));

    // Without the objects the rectangles are empty at the stop's own point,
    // so pieces still stand on the stop.
    engPoint baseCentre;
    // The anchor is the centre of "but_base", taken relative to the stop; GetAnchorPoint adds the
    // position.
    ObjectRect(layout, "but_base", anchor, hitRect);
    ObjectRect(layout, "base", baseCentre, baseRect);
    // The layout gives rectangles relative to the stop. They are moved to board coordinates once
    // here, and MoveBy keeps them in step after that.
    hitRect.x += position.x;
    hitRect.y += position.y;
    baseRect.x += position.x;
    baseRect.y += position.y;

    layoutBuilt = true;
    mortgagedPicture = LoadBoardImage(std::string("gfx\\Stops\\mortgaged"));
}

void Stop::Draw() {
    if (!layoutBuilt) CreateLayout();
    if (!invisible && layout) layout->Draw();
}

void Stop::Update(float dt) {
    if (!layoutBuilt) CreateLayout();
    if (!layout) return;
    layout->Update(dt);
    // Queued layout events wait while the layout animates and are all handled once it stops.
    if (layout->IsAnimating()) return;
    while (layout->RequestCount() > 0) OnLayoutEvent(layout->PopRequest());
}

void Stop::ForwardMouse(int code, const int point[2]) {
    if (layout) layout->Mouse(code, point);
}

void Stop::MarkVisited() { visited = true; }

void Stop::SetHidden(int hidden) { invisible = hidden; }

bool Stop::HitTest(int x, int y) const {
    // The camera shift is rounded as in PlaceOnScreen. The edges are inclusive: x 8 and width 5
    // accept px 8 through 13.
    const int px = x - RoundHalfUp(g_cameraShift.x);
    const int py = y - RoundHalfUp(g_cameraShift.y);
    return hitRect.x <= px && px <= hitRect.x + hitRect.w && hitRect.y <= py && py <= hitRect.y + hitRect.h;
}

void Stop::PlaceOnScreen() {
    if (!layout) return;
    layout->SetScaleXY(g_cameraScale.x, g_cameraScale.y);
    // The centre on screen is (position + rounded shift) * scale, on each axis.
    layout->SetCenterXY(static_cast<float>(position.x + RoundHalfUp(g_cameraShift.x)) * g_cameraScale.x,
                        static_cast<float>(position.y + RoundHalfUp(g_cameraShift.y)) * g_cameraScale.y);
    layout->Update(0.0f);
}

void Stop::MoveBy(int dx, int dy) {
    position.x += dx;
    position.y += dy;
    baseRect.x += dx;
    baseRect.y += dy;
    hitRect.x += dx;
    hitRect.y += dy;
    PlaceOnScreen();
}

void Stop::SetPosition(float x, float y) {
    position = engPoint{RoundHalfUp(x), RoundHalfUp(y)};
    PlaceOnScreen();
}

engPointF Stop::GetAnchorPoint() const {
    return engPointF{static_cast<float>(position.x + anchor.x), static_cast<float>(position.y + anchor.y)};
}

// ---------------------------------------------------------------------------
// Trade points

TradeStop::TradeStop(const std::wstring& name, int stationIndex, int invisible, int x, int y)
    : TradeStop(name, stationIndex, invisible, x, y, STOP_TRADE) {}

TradeStop::TradeStop(const std::wstring& name, int stationIndex, int invisible, int x, int y, int kind)
    : Stop(name, stationIndex, invisible, x, y, kind) {
    hasGoods = true;
    // -1 marks an empty offer on both days.
    for (int i = 0; i < OFFER_SLOTS; ++i) today[i] = yesterday[i] = {-1, -1};
}

void TradeStop::CreateLayout() { Stop::CreateLayout(); }

void TradeStop::Update(float dt) {
    Stop::Update(dt);
    if (!soldEffectOn) return;
    soldEffectTime += dt;
    // The effect is hidden once SOLD_EFFECT_TIME has passed since StartSoldEffect.
    if (soldEffectTime > SOLD_EFFECT_TIME) {
        soldEffectOn = false;
        if (layout) {
            layout->ShowObject("sold_effect", false);
            layout->ThrowRequest(REQUEST_VALUE, "sold_effect", engVariant(0));
        }
    }
}

void TradeStop::StartSoldEffect() {
    soldEffectOn = true;
    soldEffectTime = 0.0f;
    if (!layout) return;
    layout->ThrowRequest(REQUEST_VALUE, "sold_effect", engVariant(1));
    layout->ShowObject("sold_effect", true);
}

void TradeStop::NewDay() {
    for (int i = 0; i < OFFER_SLOTS; ++i) {
        // Today's offers become yesterday's and today's are reset. Every slot's untraded count
        // rises by one, and a trade in a slot sets it back to zero through ClearCounter.
        std::swap(today[i], yesterday[i]);
        today[i] = {-1, -1};
        ++daysUntraded[i];
    }
}

void TradeStop::ClearCounter(int slot) {
    if (slot >= 0 && slot < OFFER_SLOTS) daysUntraded[slot] = 0;
}

void BankStop::SetCrisisIcon(bool crisis) {
    if (layout)
        layout->ThrowRequest(REQUEST_VALUE, "ico",
                             engVariant(crisis ? "gfx/Stops/ico_stopBank_crisis" : "gfx/Stops/ico_stopBank"));
}

bool TradeStop::SellCargo(Counter* counter, int cargoSlot) {
    // A slot outside the cargo list is refused on both sides.
    if (!counter || counter->stationId != stationIndex || cargoSlot < 0 || cargoSlot >= CARGO_SLOTS ||
        cargoSlot >= static_cast<int>(counter->cargo.size()))
        return false;
    CargoEntry& entry = counter->cargo[cargoSlot];
    // Both the entry and the counter's cargo total must be above zero.
    if (entry.count <= 0 || counter->cargoCount == 0) return false;
    int k = -1;
    // When several offer slots carry the goods, the last one takes the sale.
    for (int i = 0; i < OFFER_SLOTS; ++i)
        if (offers[i].goodsId == entry.goodsId) k = i;
    if (k < 0) return false;

    // The total is held at zero or above.
    counter->cargoCount = std::max(0, counter->cargoCount - 1);
    --entry.count;
    ++offers[k].units;
    counter->ChangeMoney(DiscountedPrice(offers[k].price, counter->cardsDiscount), false);
    ClearCounter(k);
    // An entry sold out becomes free again (goodsId -1).
    if (entry.count == 0) entry.goodsId = -1;
    GetWorldLink()->ShowPlayerMoney(counter);
    return true;
}

bool TradeStop::BuyGoods(Counter* counter, int offerSlot, int* cargoSlot) {
    if (!counter || offerSlot < 0 || offerSlot >= OFFER_SLOTS) return false;
    GoodsOffer& offer = offers[offerSlot];
    if (offer.units <= 0) return false;
    int price = DiscountedPrice(offer.price, counter->cardsDiscount);
    // A discount can bring the price below a thousand, which truncates to 0; such goods cost 1000.
    if (price == 0) price = 1000;
    if (price > counter->money) return false;
    const int slot = counter->FindFreeCargoSlot();
    // A purchase needs both a free cargo slot and room under the vehicle's capacity.
    if (slot < 0 || counter->cargoCount >= counter->vehicle.cargoCapacity) return false;

    // The slot is written only when the purchase goes through, and only when the caller passed a
    // pointer.
    if (cargoSlot) *cargoSlot = slot;
    ++counter->cargoCount;
    counter->ChangeMoney(-price, false);
    --offer.units;
    CargoEntry& entry = counter->cargo[slot];
    entry.goodsId = offer.goodsId;
    entry.count = 1;
    entry.price = price;
    ClearCounter(offerSlot);
    return true;
}
