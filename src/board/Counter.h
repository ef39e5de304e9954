// One player of a game: the piece that drives over the city map and the
// player's whole state (money, cargo, cards, car, stops, hospital and
// parking days). PlayersCounter is the human at the machine; Competitor
// (Competitor.h) is a computer rival. Money changes only through ChangeMoney.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Types.h"
#include "board/GameObject.h"
#include "board/Vehicle.h"

struct CardDef;
class engImage;
class engXmlElement;
class MySound;
class Ownership;
class Stop;

// One cargo entry: goods id (-1 empty), units and what one unit cost.
struct CargoEntry {
    int goodsId = -1;
    int count = 0;
    int price = 0;
};

// One owned stop as the dialogs list them.
struct OwnershipRecord {
    int stationIndex = 0;
    int level = 0;
    bool mortgaged = false;
};

class Counter : public GameObject {
public:
    static const int CARGO_SLOTS = 25;
    static const int CARD_ROWS = 5;
    // Pieces stand this far below a stop's anchor, this far apart.
    static constexpr float PIECE_DROP = 38.0f;
    static constexpr float PIECE_SPACING = 36.0f;
    static constexpr float GLIDE_TIME = 0.4f;

    enum Owner { OWNER_HUMAN = 0, OWNER_COMPUTER = 1 };
    enum State { STATE_FREE = -1, STATE_HOSPITAL = 0, STATE_PARKING = 1 };

    Counter();
    virtual ~Counter();
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;

    // startStop -1 places the piece at the stop named by SetStartName.
    virtual void Init(const std::wstring& name, int money, int vehicleIndex, int startStop, float speed);
    virtual void Draw();
    virtual void DrawEffects() {}
    virtual void Update(float dt);
    // Starts a move of n stops; nothing while driving or for a negative n.
    virtual void MoveSteps(int n);
    virtual void NewDay();
    virtual void DecideAtStop(float /*unused*/) {}
    // Every kind of player ends its turn here: the world passes the turn on.
    virtual void EndTurn();
    // Writes the player onto its own element of the saved game.
    virtual void Save(engXmlElement element);
    virtual void Load(engXmlElement element);
    virtual void OnPassStart() {}
    virtual void ArriveAtStop(int index, bool final);
    virtual float GetSpeed(float dt);
    virtual void LeaveStop();

    // ---- money and stops ----
    void ChangeMoney(int amount, bool animate);
    bool BuyStop(Stop* stop);
    // A stop restored from a saved game: no payment, no history.
    void AddOwnership(Stop* stop);
    bool RemoveOwnership(Ownership* stop);
    Ownership* NextOwnership();
    void CollectOwnerships(std::vector<OwnershipRecord>& out) const;
    int GetOwnershipsValue() const;
    int GetMaxOwnershipLevel() const;
    // With more than one stop the last in name order is never picked.
    Ownership* PickRandomOwnership();

    // ---- cards ----
    void AddCard(CardDef* card, bool notify);
    bool RemoveCard(int row, int index);
    bool RemoveCardByValue(int row, float value);
    CardDef* FindCardByValue(int row, float value) const;
    void CollectCards(std::vector<CardDef*>& out, int row) const;
    bool HasTurnCards() const { return !cards[1].empty(); }
    static int FindCardIndex(const std::vector<CardDef*>& list, int type, float value);

    // ---- cargo and car ----
    int FindFreeCargoSlot() const;
    bool FindCargoBelowPrice(int goodsId, int price, int* index) const;
    bool HasCargo(int goodsId) const;
    // Drops units first when the new car carries less than the cargo.
    void SetVehicle(int index);
    Vehicle GetVehicleCopy() const { return vehicle; }
    std::wstring GetName() const { return name; }
    TBaseColor<int> GetColor() const { return colour; }
    // The hospital treatment.
    bool PayIfAffordable(int amount);

    // ---- position and movement ----
    Stop* CurrentStop() const;
    void PlaceAtStop(int index);
    void PlaceAtStopNamed(const std::wstring& stopName);
    void ArrangeOnPoint(int index);
    void StartMove(float x, float y, float time);
    bool AddTurns(int n);
    void AssignId();
    // The face picture; its file name is what a saved game keeps.
    void SetFace(engImage* image);
    const std::wstring& GetFaceName() const { return faceName; }

    // ---- shared by all pieces ----
    static void DrawAll();
    static void ClearPoints();
    static void SetStartName(const std::wstring& stopName);
    // New game, restart and load start numbering players from 0 again.
    static void ResetIds();
    static Counter* FindById(int id);
    static const std::map<int, Counter*>& GetIdMap();
    // The pieces standing at a stop, in arrival order.
    static const std::vector<int>& PiecesAt(int stationIndex);

    std::vector<CargoEntry> cargo;
    // One-shot flags, true until their first trigger.
    bool nbas = true, nstpp = true, nsu = true, nms = true, nr500000 = true, nsas = true, nud = true, nutc = true;
    // Set until the player first mortgages a stop in the no-money dialog.
    bool firstMorgage = true;
    // The player's own copies of the card catalogue, with its shop prices.
    std::vector<std::unique_ptr<CardDef>> cardDefs;
    MySound* stepsSound = nullptr;
    bool flOnFinalStation = false;
    int day = 0;
    int money = 0;
    int turns = 0;
    int cargoCount = 0;
    int vehId = 0;
    int stationId = 0;
    int id = 0;
    int nextPointId = -1;
    int startStop = 0;
    int startTurns = 0;
    int dayInHospital = 0;
    int dayInParking = 0;
    int endStop = 0;
    int numTurnsWithoutCard = 0;
    bool flInMoving = false;
    bool flNextIsStop = false;
    bool flTreatmentWasPaid = false;
    bool flIsBankrupt = false;
    bool buyOshipOrUpgrToday = false;
    bool flMovingToPos = false;
    bool flThereWereSomeActions = false;
    // Sent to the hospital by an event: the move ends there.
    bool flDriveToHospital = false;
    float speed = 0.0f;
    float baseSpeed = 0.0f;
    float cardsDiscount = 0.0f;
    float moveTime = 0.0f;
    float curTime = 0.0f;
    float maxProcentOwnerships = 0.0f;
    engPointF pos;
    engPointF startPos, endPos;
    int owner = OWNER_COMPUTER;
    std::wstring name;
    TBaseColor<int> colour{255, 255, 255, 255};
    int state = STATE_FREE;
    Vehicle vehicle;
    engImage* truckImage = nullptr;
    engImage* faceImage = nullptr;
    engImage* treatmentIcon = nullptr;
    // Every entry is a stop: only BuyStop and AddOwnership fill the map.
    std::map<std::wstring, Ownership*> ownerships;
    std::map<std::wstring, Ownership*>::iterator ownershipCursor;
    // Rows by card type, each sorted by value ascending.
    std::vector<CardDef*> cards[CARD_ROWS];
    Ownership* curOwnership = nullptr;
    int curAnim = -1;  // -1 none, 0 fading out
    float fadeTime = 0.0f;
    float fadeDuration = 0.0f;
    float alpha = 1.0f;
    bool treatmentIconShown = false;

private:
    void Release();
    void LeavePoint(int stationIndex);
    void JoinPoint(int stationIndex);
    void ShowMission(int type);
    // The player's own copies of the card catalogue.
    void CopyCardDefs();

    std::wstring faceName;
};

class PlayersCounter : public Counter {
public:
    void Init(const std::wstring& name, int money, int vehicleIndex, int startStop, float speed) override;
    // Sets the money and shows it at once, with no counting up.
    virtual void SetMoneyShown(int value);
    // Back to the stops a move of the vehicle covers.
    virtual void RestoreTurns();
};
