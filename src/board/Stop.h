// The stations of the city map where a piece can halt: trade points and the
// special stops (hospital, autoshop, investors, start, taxes, parking). A stop
// is ownable (Ownership) and stands on the map (GameObject); it owns the
// layout drawn at its place, the hint bubble's listener and its click area.
#pragma once

#include <string>
#include <utility>

#include "app/Types.h"
#include "app/Variant.h"
#include "board/GameObject.h"
#include "board/Ownership.h"
#include "layout/Layout.h"

class Counter;
class engImage;

class Stop : public Ownership, public GameObject {
public:
    // The layout file drawn for a stop kind ("stop" for trade points).
    static const char* LayoutName(int kind);
    // The localisation key of a special stop's caption; empty for trade points.
    static const char* CaptionKey(int kind);

    // A stop of the class that serves the kind; a kind outside 0..6 makes a trade point.
    static Stop* Create(int kind, const std::wstring& name, int stationIndex, int invisible, int x, int y);

    Stop(const std::wstring& name, int stationIndex, int invisible, int x, int y, int kind);
    ~Stop() override;

    void SetName(const std::wstring& name) override;
    void SetOwner(Counter* counter) override;
    void SetColors(const TBaseColor<int>& color) override;
    void SetPrice(int price) override;
    bool Downgrade() override;
    void SetMortgaged(bool mortgaged, int notify) override;
    bool Upgrade() override;
    void SetLevel(int level) override;
    // Builds the layout when needed; draws it unless the stop is hidden.
    virtual void Draw();
    virtual void CreateLayout();
    virtual void Update(float dt);
    virtual void ForwardMouse(int code, const int point[2]);
    virtual void MarkVisited();
    virtual void NewDay() {}
    virtual void SetHidden(int hidden);
    virtual void OnLayoutEvent(const LayoutRequest& /*request*/) {}

    // Whether a map point (before the camera shift) falls on the click area, edges included.
    bool HitTest(int x, int y) const;
    // Moves the stop and its rectangles; the map editor drags stops with it.
    void MoveBy(int dx, int dy);
    // Moves the stop's point only; the rectangles stay.
    void SetPosition(float x, float y);
    // Where pieces and notes attach: the position plus the centre of "but_base".
    engPointF GetAnchorPoint() const;
    // Puts the layout where the camera shows the stop, at the camera's scale.
    void PlaceOnScreen();
    // After the turn passes: the human sees their own stops as theirs and the
    // others' as rivals'. Computer turns change nothing.
    void RefreshOwnerMark();
    // The bubble's price (free stop) or rent (owned stop) after a change.
    void UpdateHintValue();

    engLayout* GetLayout() const { return layout; }
    engLayout::Listener* GetHintListener() const { return hintListener; }

    int stationIndex = 0;
    int nextWaypoint = -1;
    bool nextIsStop = false;
    int kind = STOP_TRADE;
    int invisible = 0;
    bool visited = false;
    bool layoutBuilt = false;
    bool hasGoods = false;
    bool everOwned = false;
    // The pop-up the bubble is on: StopHintPopup (0 free, 1 special, 2 own, 3 rival).
    int hintMode = 0;
    engPoint position;
    engPoint anchor;
    engRect baseRect;
    engRect hitRect;
    engImage* picture = nullptr;           // held by the image manager
    engImage* mortgagedPicture = nullptr;  // held by the image manager
    std::wstring infoText;
    std::string infoKey;

protected:
    // The log text naming the pop-up of the current hint mode.
    const char* HintLogName() const;
    // Takes the current listener off its pop-up (the layout still owns it).
    void LeaveHintPopup(const char* logName);
    // A new listener on the pop-up, set on the layout in place of the old one.
    void JoinHintPopup(int popup);
    // The "upgrades" icon for the current level and the bubble's values.
    void ShowLevel();

    engLayout* layout = nullptr;
    engLayout::Listener* hintListener = nullptr;
};

// One goods offer of a stop.
struct GoodsOffer {
    int goodsId = -1;  // -1: the slot is empty
    int price = 0;
    int units = 0;     // units the stop has to sell
    int extra = 0;     // kept by the market
};

// A trade point; the special stops that trade goods derive from it.
class TradeStop : public Stop {
public:
    static constexpr int OFFER_SLOTS = 5;
    static constexpr int CARGO_SLOTS = 25;
    // Seconds the sold effect shows.
    static constexpr float SOLD_EFFECT_TIME = 15.0f;

    TradeStop(const std::wstring& name, int stationIndex, int invisible, int x, int y);

    void CreateLayout() override;
    void Update(float dt) override;
    void NewDay() override;
    // Trade points and their kin keep their visibility.
    void SetHidden(int /*hidden*/) override {}

    // Sells one unit of a cargo entry to this stop at its offer price (less the
    // player's discount), rounded down to a thousand.
    bool SellCargo(Counter* counter, int cargoSlot);
    // Buys one unit of an offer into the player's first empty cargo entry,
    // whose index goes to cargoSlot. Costs at least 1000.
    bool BuyGoods(Counter* counter, int offerSlot, int* cargoSlot);
    void StartSoldEffect();
    // Trade happened in the slot today.
    void ClearCounter(int slot);

    GoodsOffer offers[OFFER_SLOTS];
    // Per-slot pairs kept by the market; swapped every day.
    std::pair<int, int> today[OFFER_SLOTS];
    std::pair<int, int> yesterday[OFFER_SLOTS];
    int daysUntraded[OFFER_SLOTS] = {};
    bool soldEffectOn = false;
    float soldEffectTime = 0.0f;

protected:
    TradeStop(const std::wstring& name, int stationIndex, int invisible, int x, int y, int kind);
};

class HospitalStop : public TradeStop {
public:
    HospitalStop(const std::wstring& name, int stationIndex, int invisible, int x, int y)
        : TradeStop(name, stationIndex, invisible, x, y, STOP_HOSPITAL) {}
};

// Sells cars; trades no goods.
class AutoshopStop : public Stop {
public:
    AutoshopStop(const std::wstring& name, int stationIndex, int invisible, int x, int y)
        : Stop(name, stationIndex, invisible, x, y, STOP_AUTOSHOP) {}
};

// The investors: pays out, and shows when a crisis strikes.
class BankStop : public TradeStop {
public:
    BankStop(const std::wstring& name, int stationIndex, int invisible, int x, int y)
        : TradeStop(name, stationIndex, invisible, x, y, STOP_INVESTORS) {}

    void SetCrisisIcon(bool crisis);
};

class StartStop : public TradeStop {
public:
    StartStop(const std::wstring& name, int stationIndex, int invisible, int x, int y)
        : TradeStop(name, stationIndex, invisible, x, y, STOP_START) {}
    void MarkVisited() override {}
};

class TaxesStop : public TradeStop {
public:
    TaxesStop(const std::wstring& name, int stationIndex, int invisible, int x, int y)
        : TradeStop(name, stationIndex, invisible, x, y, STOP_TAXES) {}
    void MarkVisited() override {}
};

class ParkingStop : public TradeStop {
public:
    ParkingStop(const std::wstring& name, int stationIndex, int invisible, int x, int y)
        : TradeStop(name, stationIndex, invisible, x, y, STOP_PARKING) {}
    void MarkVisited() override {}
};
