/*
 * Keeps one board piece: its money, owned stops, cards, cargo and car, where it stands and how it
 * drives, and its saved form. Pieces share file-wide state: an id-to-piece map, one list of piece
 * ids per stop, the start stop's name, and the saved places of pieces loaded so far. A move begins
 * with MoveSteps, which sets the steps and the first point ahead. Update then glides the piece or
 * drives it point by point until ArriveAtStop finishes the move and ArrangeOnPoint spreads the
 * pieces at that stop. Load expects pieces to be loaded in saved order, after ClearPoints, so
 * their places at a stop rebuild in that order.
 */
#include "board/Counter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/Input.h"
#include "app/Local.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "app/Xml.h"
#include "app/XmlBounds.h"
#include "board/BoardImage.h"
#include "board/CardList.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Mission.h"
#include "board/Stop.h"
#include "board/WorldLink.h"
#include "engine/Platform.h"
#include "layout/Image.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"

namespace {

// Shared by every piece.
int g_nextId = 0;
// Id to piece, filled by AssignId. The destructor removes an entry only while it still points at
// that piece, because ResetIds lets ids start again from 0.
std::map<int, Counter*> g_idMap;
// Indexed by a stop's station index and grown on demand by PointList. The order in a list is the
// left-to-right order ArrangeOnPoint lays out.
std::vector<std::vector<int>> g_points;  // pieces per stop, in arrival order
// Where a piece goes when Init is given -1 as its start. PlaceAtStopNamed replaces it with stop
// 0's name when no stop carries it.
std::wstring g_startName;
// Each loaded piece's place at its stop, as the save gave it.
std::map<int, int> g_places;

// PiecesAt returns this for an index outside g_points, so asking about a stop never grows the
// lists.
const std::vector<int> kNoPieces;

// Trigger numbers of GlobalData::triggers this class reads or sets.
enum {
    TRIGGER_TUTORIAL = 18,
    TRIGGER_TUTORIAL_CARDS_DONE = 20,
    TRIGGER_TUTORIAL_CARD_RECEIVED = 21,
    TRIGGER_MONEY_300000 = 39,
    TRIGGER_MONEY_600000 = 40,
};

// Any nonzero trigger value counts as set.
bool TriggerSet(int index) { return GlobalData::Instance()->Trigger(index) != 0; }

void SetGlobalTrigger(int index, int value) { GlobalData::Instance()->SetTrigger(index, value); }

bool IsCampaign() { return GlobalData::Instance()->gameType == GlobalData::kGameCampaign; }

void LogLine(const std::wstring& text) { engLog::Instance()->Trace(text.c_str()); }

// Grows the outer vector so the index is valid. For example, index 5 with three lists resizes to
// six. Callers pass only non-negative indices.
std::vector<int>& PointList(int stationIndex) {
    if (static_cast<int>(g_points.size()) <= stationIndex) g_points.resize(stationIndex + 1);
    return g_points[stationIndex];
}

// Erases the first match only. JoinPoint never adds an id twice, so one is all there is.
void RemoveId(std::vector<int>& list, int id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
}

// A card's type and value; the value is read as a double, as the saved game writes it.
void ReadCardKey(const engXmlElement& e, int& type, float& value) {
    e.GetInt("type", type);
    // A missing attribute leaves the value as the caller set it.
    if (const char* text = e.GetAttributeText("value")) value = static_cast<float>(std::strtod(text, nullptr));
}

void ReadBool(const engXmlElement& e, const char* name, bool& out) { e.GetBool(name, out); }

// Bounds of a saved player's numbers: whatever the game writes fits, and
// nothing read back makes play run away, hang or overflow.
constexpr int kMostDays = 1000000;     // days, turns without a card: far past any game
constexpr int kStepsPastARound = 8;    // a spin's six and a turn card's two
constexpr int kMostUnits = 1000;       // goods units in one cargo entry
constexpr float kMapReach = 16384.0f;  // map units from the origin, past any city
constexpr float kSlowest = 20.0f;      // map units a second: a city crossed in minutes
constexpr float kFastest = 100000.0f;
constexpr float kLongestGlide = 10.0f;  // seconds (a glide takes GLIDE_TIME)

// A move goes no farther than once round the stops and a spin past them.
int MostSteps() { return GetWorldLink()->GetStopCount() + kStepsPastARound; }

// Ties the element name used in the save to a bool member, so Save and Load walk the same table
// and write and read the flags in the same order.
struct FlagKey {
    const char* name;
    bool Counter::*flag;
};
const FlagKey kFlags[] = {
    {"nbas", &Counter::nbas}, {"nstpp", &Counter::nstpp},       {"nsu", &Counter::nsu}, {"nms", &Counter::nms},
    {"nr500000", &Counter::nr500000}, {"nsas", &Counter::nsas}, {"nud", &Counter::nud}, {"nutc", &Counter::nutc},
};

}  // namespace

// The cursor starts at the empty map's begin, which is also its end. NextOwnership and
// RemoveOwnership handle that case.
Counter::Counter() {
    ownershipCursor = ownerships.begin();
    cargo.assign(CARGO_SLOTS, CargoEntry());
    stepsSound = MySoundManager::Instance()->Find("steps");
    treatmentIcon = LoadBoardImage(std::string("gfx\\Game_UI\\ico_treatment"));
}

Counter::~Counter() {
    auto it = g_idMap.find(id);
    if (it != g_idMap.end() && it->second == this) g_idMap.erase(it);
}

// Ids rise from 0 until ResetIds. Load calls this after reading, so the id read from the save is
// replaced by the next free number. Piece id 0 is the one that drives campaign goals and tutorial
// triggers in ChangeMoney, AddCard and MoveSteps.
void Counter::AssignId() {
    id = g_nextId++;
    g_idMap[id] = this;
}

void Counter::ResetIds() {
    g_nextId = 0;
    g_idMap.clear();
}

// Null for an id that was never assigned or whose piece has been destroyed.
Counter* Counter::FindById(int pieceId) {
    auto it = g_idMap.find(pieceId);
    return it == g_idMap.end() ? nullptr : it->second;
}

const std::map<int, Counter*>& Counter::GetIdMap() { return g_idMap; }

const std::vector<int>& Counter::PiecesAt(int stationIndex) {
    if (stationIndex < 0 || stationIndex >= static_cast<int>(g_points.size())) return kNoPieces;
    return g_points[stationIndex];
}

// Empties every stop list but keeps the count of lists. It also drops the saved places, so the
// next run of Loads starts afresh.
void Counter::ClearPoints() {
    for (auto& list : g_points) list.clear();
    g_places.clear();
}

// Only pieces started with -1 read this name, so it must be set before their Init.
void Counter::SetStartName(const std::wstring& stopName) { g_startName = stopName; }

// AssignId comes first, so the stop list joined by PlaceAtStop holds the new id. If the vehicle
// table has no row for the index, the vehicle keeps its previous settings and turns are read from
// it anyway.
void Counter::Init(const std::wstring& playerName, int startMoney, int vehicleIndex, int start, float pieceSpeed) {
    AssignId();
    truckImage = LoadBoardImage(std::string("gfx\\Players\\truck_base"));
    flOnFinalStation = true;
    flIsBankrupt = false;

    money = startMoney;
    vehId = vehicleIndex;
    if (const Vehicle* row = GetWorldLink()->GetVehicleRow(vehicleIndex)) vehicle.Assign(*row);
    turns = vehicle.turns;

    owner = OWNER_COMPUTER;
    state = STATE_FREE;
    ownershipCursor = ownerships.begin();

    cargo.assign(CARGO_SLOTS, CargoEntry());
    cargoCount = 0;
    flInMoving = false;
    speed = baseSpeed = pieceSpeed;

    name = playerName;
    cardsDiscount = 0.0f;
    day = 0;

    if (start == -1)
        PlaceAtStopNamed(g_startName);
    else
        PlaceAtStop(start);

    // With no point ahead, Update does not drive until MoveSteps gives one.
    nextPointId = -1;
    flNextIsStop = false;

    CopyCardDefs();
}

// Rebuilds the piece's own card definitions, one per CardList card and in that list's order. Load
// relies on that order when it matches saved shop prices with FindCardIndex.
void Counter::CopyCardDefs() {
    cardDefs.clear();
    for (const auto& def : CardList::Instance()->GetCards()) {
        cardDefs.push_back(std::make_unique<CardDef>());
        def->Assign(*cardDefs.back());
    }
}

// The name is kept for Save. A null image clears both.
void Counter::SetFace(engImage* image) {
    faceImage = image;
    faceName = image ? image->GetName() : std::wstring();
}

// ---------------------------------------------------------------- money

void Counter::ChangeMoney(int amount, bool animate) {
    // Saturating: the display is told the change that was made.
    const int before = money;
    // The sum is taken in double so two large ints cannot overflow before BoundedMoney limits
    // them. The amount then becomes the change actually made, which is what the display animates.
    money = BoundedMoney(static_cast<double>(money) + static_cast<double>(amount));
    amount = money - before;
    WorldLink* world = GetWorldLink();
    world->AnimateMoneyChange(this, amount, animate);

    // Goal and tutorial checks run only in the campaign and only for piece id 0.
    if (!IsCampaign() || id != 0) return;

    // At a million the goal is completed if it is shown. Otherwise a copy still waiting in the
    // queue is dropped.
    if (money >= 1000000) {
        int shown = world->FindActiveGoal(MISSION_MILLION);
        if (shown >= 0) {
            world->CompleteGoal(shown);
        } else {
            int queued = world->FindPendingGoal(MISSION_MILLION);
            if (queued >= 0) world->RemoveQueuedGoal(queued);
        }
    }
    bool noCards = std::all_of(std::begin(cards), std::end(cards), [](const auto& row) { return row.empty(); });
    // At most one milestone is handled per call, because the 300000 and 500000 branches return.
    // For example, a jump from 200000 to 700000 sets only trigger 39. The next change, with money
    // still at 700000, shows the million mission. The one after that sets trigger 40.
    if (money >= 300000 && !TriggerSet(TRIGGER_MONEY_300000)) {
        SetGlobalTrigger(TRIGGER_MONEY_300000, 1);
        if (noCards && TriggerSet(TRIGGER_TUTORIAL)) world->TutorialSetItem(23);
        return;
    }
    // A one-shot flag, saved with the other characteristics, so the mission shows once per player.
    if (money >= 500000 && nr500000) {
        nr500000 = false;
        ShowMission(MISSION_MILLION);
        return;
    }
    if (money >= 600000 && !TriggerSet(TRIGGER_MONEY_600000)) {
        SetGlobalTrigger(TRIGGER_MONEY_600000, 1);
        if (noCards && TriggerSet(TRIGGER_TUTORIAL)) world->TutorialSetItem(23);
    }
}

// Only the first open mission of that type is offered.
void Counter::ShowMission(int type) {
    if (Mission* mission = MissionManager::Instance()->FirstOpen(type)) GetWorldLink()->AddGoal(mission);
}

// Money equal to the amount is enough. The paid flag is what NewDay reads to let the piece out of
// hospital on the next day.
bool Counter::PayIfAffordable(int amount) {
    if (money < amount) return false;
    ChangeMoney(-amount, true);
    flTreatmentWasPaid = true;
    return true;
}

// ---------------------------------------------------------------- stops

bool Counter::BuyStop(Stop* stop) {
    // Refuses a null or unbuyable stop, one already owned (ownerships are keyed by stop name) or
    // one priced above the money held. A price equal to the money is accepted.
    if (!stop || !stop->IsBuyable()) return false;
    std::wstring stopName = stop->GetName();
    if (ownerships.count(stopName)) return false;
    int price = stop->GetBasePrice();
    if (price > money) return false;

    ChangeMoney(-price, true);
    stop->SetOwner(this);
    // The cursor moves to the new entry, so the next NextOwnership returns the one after it.
    ownershipCursor = ownerships.emplace(stopName, stop).first;
    buyOshipOrUpgrToday = true;

    // The localized text takes three values in order: player name, stop name, then the formatted
    // price.
    std::wstring text = engLocal::Instance()->Localize("HistoryMes3");
    FormatWith(text, name);
    FormatWith(text, stopName);
    FormatWith(text, FormatMoney(price));
    GetWorldLink()->AddHistoryMessage(text, TBaseColor<int>(189, 255, 255, 255));
    return true;
}

// Takes a stop without paying, as Load does. The cursor is set only when this is the first entry.
// Otherwise it stays where it was.
void Counter::AddOwnership(Stop* stop) {
    if (!stop || !stop->IsBuyable()) return;
    std::wstring stopName = stop->GetName();
    if (ownerships.count(stopName)) return;
    stop->SetOwner(this);
    ownerships.emplace(stopName, stop);
    if (ownerships.size() == 1) ownershipCursor = ownerships.begin();
}

bool Counter::RemoveOwnership(Ownership* stop) {
    if (!stop) return false;
    auto it = ownerships.find(stop->GetName());
    if (it == ownerships.end()) return false;
    // The mortgage is lifted before the entry goes, so a sold stop comes back unmortgaged.
    stop->SetMortgaged(false, 1);
    // An erased entry's iterator cannot be used again, so a cursor pointing at it restarts at
    // begin.
    bool cursorHere = ownershipCursor == it;
    ownerships.erase(it);
    if (cursorHere) ownershipCursor = ownerships.begin();
    if (curOwnership == stop) curOwnership = nullptr;
    GetWorldLink()->NoteStopSold(this, static_cast<Stop*>(stop));
    return true;
}

// Walks the ownerships in a cycle. From the last entry, or from end, it wraps to begin. With three
// entries and the cursor on the third, it returns the first. The result is also kept as
// curOwnership.
Ownership* Counter::NextOwnership() {
    if (ownerships.empty()) return nullptr;
    if (ownershipCursor == ownerships.end() || ++ownershipCursor == ownerships.end())
        ownershipCursor = ownerships.begin();
    curOwnership = ownershipCursor->second;
    return curOwnership;
}

// Appends to the caller's vector without clearing it.
void Counter::CollectOwnerships(std::vector<OwnershipRecord>& out) const {
    for (const auto& entry : ownerships) {
        OwnershipRecord record;
        record.stationIndex = static_cast<const Stop*>(entry.second)->stationIndex;
        record.level = entry.second->GetLevel();
        record.mortgaged = entry.second->IsMortgaged();
        out.push_back(record);
    }
}

// The sum of current prices, which include level and mortgage as the stop reports them.
int Counter::GetOwnershipsValue() const {
    int sum = 0;
    for (const auto& entry : ownerships) sum += entry.second->GetPrice();
    return sum;
}

// Zero when nothing is owned.
int Counter::GetMaxOwnershipLevel() const {
    int best = 0;
    for (const auto& entry : ownerships) best = std::max(best, entry.second->GetLevel());
    return best;
}

Ownership* Counter::PickRandomOwnership() {
    if (ownerships.empty()) return nullptr;
    int n = static_cast<int>(ownerships.size());
    // The last entry cannot come up; the draw has always worked this way.
    int k = n > 1 ? Platform::rand_int() % (n - 1) : 0;
    auto it = ownerships.begin();
    std::advance(it, k);
    return it->second;
}

// ---------------------------------------------------------------- cards

void Counter::AddCard(CardDef* card, bool notify) {
    // A null card or one with a type outside the rows is ignored. Within a row, cards stay sorted
    // by rising value, and a new card goes before the first one of equal or higher value. For
    // example, adding 0.2 to 0.1, 0.3 puts it at index 1.
    if (!card || card->type < 0 || card->type >= CARD_ROWS) return;
    std::vector<CardDef*>& row = cards[card->type];
    auto at = std::find_if(row.begin(), row.end(), [&](const CardDef* c) { return c->value >= card->value; });
    row.insert(at, card);

    // Load adds cards with notify off, so no goals or tutorial steps fire from a save.
    if (!notify || id != 0) return;
    if (IsCampaign()) {
        if (card->type == CARD_DISCOUNT && nud) {
            nud = false;
            ShowMission(MISSION_USE_DISCOUNT);
        } else if (card->type == CARD_TURNS && nutc) {
            nutc = false;
            ShowMission(MISSION_USE_TURNCARD);
        }
    }
    // During the tutorial, until its card part is done, a received card is flagged for it.
    if (TriggerSet(TRIGGER_TUTORIAL) && !TriggerSet(TRIGGER_TUTORIAL_CARDS_DONE))
        SetGlobalTrigger(TRIGGER_TUTORIAL_CARD_RECEIVED, 1);
}

bool Counter::RemoveCard(int row, int index) {
    if (row < 0 || row >= CARD_ROWS || index < 0 || index >= static_cast<int>(cards[row].size())) return false;
    cards[row].erase(cards[row].begin() + index);
    return true;
}

// Values are compared exactly as floats, and only the first match is removed.
bool Counter::RemoveCardByValue(int row, float value) {
    if (row < 0 || row >= CARD_ROWS) return false;
    auto& list = cards[row];
    auto it = std::find_if(list.begin(), list.end(), [&](const CardDef* c) { return c->value == value; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

CardDef* Counter::FindCardByValue(int row, float value) const {
    if (row < 0 || row >= CARD_ROWS) return nullptr;
    for (CardDef* c : cards[row])
        if (c->value == value) return c;
    return nullptr;
}

// Appends one row's cards to the caller's vector.
void Counter::CollectCards(std::vector<CardDef*>& out, int row) const {
    if (row < 0 || row >= CARD_ROWS) return;
    out.insert(out.end(), cards[row].begin(), cards[row].end());
}

// Null entries are skipped. The result is -1 when no entry has both the type and the exact value.
int Counter::FindCardIndex(const std::vector<CardDef*>& list, int type, float value) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->type == type && list[i]->value == value) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- cargo and car

int Counter::FindFreeCargoSlot() const {
    for (size_t i = 0; i < cargo.size(); ++i)
        if (cargo[i].count == 0) return static_cast<int>(i);
    return -1;
}

// Finds the first entry of those goods bought for less than the price. The index out-parameter may
// be null.
bool Counter::FindCargoBelowPrice(int goodsId, int price, int* index) const {
    for (size_t i = 0; i < cargo.size(); ++i) {
        if (cargo[i].goodsId == goodsId && cargo[i].price < price) {
            if (index) *index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// Matches by goods id alone, whatever the count. Emptied entries are reset to a default entry, so
// they no longer match.
bool Counter::HasCargo(int goodsId) const {
    return std::any_of(cargo.begin(), cargo.end(), [&](const CargoEntry& e) { return e.goodsId == goodsId; });
}

// An index the table lacks is ignored and changes nothing.
void Counter::SetVehicle(int index) {
    const Vehicle* row = GetWorldLink()->GetVehicleRow(index);
    if (!row) return;
    // A smaller car: walk the entries dropping one unit from each until the cargo fits.
    while (cargoCount > row->cargoCapacity) {
        // Each pass takes at most one unit from each entry. For example, capacity 5 with entries
        // of 3, 3 and 2 units (8 in all) drops one from each in the first pass, leaving 2, 2 and
        // 1, which is 5, and the loop stops.
        bool dropped = false;
        for (CargoEntry& entry : cargo) {
            if (cargoCount <= row->cargoCapacity) break;
            if (entry.count <= 0) continue;
            if (--entry.count == 0) entry = CargoEntry();
            --cargoCount;
            dropped = true;
        }
        if (!dropped) break;  // the count says more than the entries hold
    }
    vehId = index;
    vehicle.Assign(*row);
}

// ---------------------------------------------------------------- position

Stop* Counter::CurrentStop() const { return GetWorldLink()->GetStop(stationId); }

// An unknown index is ignored. The position jumps straight to the stop's resting point, and
// ArrangeOnPoint then glides every piece there to its own spot.
void Counter::PlaceAtStop(int index) {
    Stop* stop = GetWorldLink()->GetStop(index);
    if (!stop) return;
    // A piece stands at one stop only.
    if (stationId != index) LeavePoint(stationId);
    stationId = index;
    engPointF anchor = stop->GetAnchorPoint();
    pos = {anchor.x, anchor.y + PIECE_DROP};
    JoinPoint(index);
    ArrangeOnPoint(index);
}

void Counter::PlaceAtStopNamed(const std::wstring& stopName) {
    bool found = false;
    for (int i = 0, n = GetWorldLink()->GetStopCount(); i < n; ++i) {
        Stop* stop = GetWorldLink()->GetStop(i);
        if (stop && stop->GetName() == stopName) {
            PlaceAtStop(stop->stationIndex);
            found = true;
        }
    }
    // No stop has the name: the piece goes to stop 0, and that stop's name becomes the start name
    // for later pieces.
    if (found) return;
    stationId = 0;
    if (Stop* first = GetWorldLink()->GetStop(0)) {
        PlaceAtStop(0);
        g_startName = first->GetName();
    }
}

// Lays the pieces out in a row centred on the stop, PIECE_SPACING apart, in list order. With three
// pieces the first goes one spacing left of centre, giving -S, 0 and +S. With four, the start is
// -2S + S/2, giving -1.5S, -0.5S, 0.5S and 1.5S.
void Counter::ArrangeOnPoint(int index) {
    Stop* stop = GetWorldLink()->GetStop(index);
    const std::vector<int>& list = PiecesAt(index);
    if (!stop || list.empty()) return;
    engPointF base = stop->GetAnchorPoint();
    base.y += PIECE_DROP;
    int n = static_cast<int>(list.size());
    if (n == 1) {
        if (Counter* piece = FindById(list[0])) piece->StartMove(base.x, base.y, GLIDE_TIME);
        return;
    }
    float x = base.x - (n / 2) * PIECE_SPACING;
    if (n % 2 == 0) x += PIECE_SPACING / 2;
    for (int pieceId : list) {
        if (Counter* piece = FindById(pieceId)) piece->StartMove(x, base.y, GLIDE_TIME);
        x += PIECE_SPACING;
    }
}

// Update moves the piece in a straight line from where it now stands. A time of zero makes it
// arrive on the next Update.
void Counter::StartMove(float x, float y, float time) {
    flMovingToPos = true;
    startPos = pos;
    endPos = {x, y};
    moveTime = time;
    curTime = 0.0f;
}

// Refuses a change that would leave no steps. For example, 2 steps and -2 is refused. The start
// count moves by the same amount, and the end stop is worked out again from the current station.
bool Counter::AddTurns(int n) {
    if (turns + n <= 0) return false;
    startTurns += n;
    turns += n;
    if (Stop* end = GetWorldLink()->StopAhead(stationId, turns)) endStop = end->stationIndex;
    return true;
}

void Counter::LeavePoint(int stationIndex) {
    if (stationIndex >= 0 && stationIndex < static_cast<int>(g_points.size())) RemoveId(g_points[stationIndex], id);
}

void Counter::JoinPoint(int stationIndex) {
    if (stationIndex < 0) return;
    std::vector<int>& list = PointList(stationIndex);
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// Ignored while the piece is moving or for a negative count. With zero steps, Update never drives.
// The start stop is kept so the piece leaves that stop's list when it sets off and when it
// arrives.
void Counter::MoveSteps(int n) {
    if (flInMoving || n < 0) return;
    if (stepsSound && state != STATE_HOSPITAL) stepsSound->Play();

    turns = startTurns = n;
    startStop = stationId;
    if (Stop* end = GetWorldLink()->StopAhead(stationId, n)) endStop = end->stationIndex;
    if (Stop* start = GetWorldLink()->GetStop(stationId)) {
        flNextIsStop = start->nextIsStop;
        nextPointId = start->nextWaypoint;
    }
    GetWorldLink()->FollowCounter(this);

    // Once per campaign, the player is offered the mortgage mission when the stop it is heading
    // for belongs to someone else and costs more rent than it holds.
    if (IsCampaign() && id == 0 && nms) {
        nms = false;
        Stop* end = GetWorldLink()->GetStop(endStop);
        if (end && end->GetRent() > money && end->GetOwner() != this) ShowMission(MISSION_MORGAGE_STOP);
    }
}

// Called from Update on the first partial step, so the piece stays in its stop's list until it
// really starts to drive.
void Counter::LeaveStop() {
    LeavePoint(startStop);
    flInMoving = true;
}

// Distance for this frame: the piece's speed times the coefficient for the current mode, times the
// frame time.
float Counter::GetSpeed(float dt) {
    float c = GetWorldLink()->IsFastMode() ? g_gameplay.HumanPlayer.coefSpeedProfessional
                                           : g_gameplay.HumanPlayer.coefSpeedBeginer;
    return speed * c * dt;
}

// A glide runs before any driving, so steps wait until the piece has settled. Points are chained:
// each waypoint names the next, and each stop reached uses up one step.
void Counter::Update(float dt) {
    if (flMovingToPos) {
        curTime += dt;
        float t = moveTime > 0.0f ? std::min(1.0f, curTime / moveTime) : 1.0f;
        pos.x = startPos.x + (endPos.x - startPos.x) * t;
        pos.y = startPos.y + (endPos.y - startPos.y) * t;
        if (t >= 1.0f) flMovingToPos = false;
    } else if (turns > 0) {
        if (nextPointId == -1) return;
        engPointF target;
        bool waypointIsStop = false;
        int waypointNext = -1;
        if (flNextIsStop) {
            Stop* stop = GetWorldLink()->GetStop(nextPointId);
            if (!stop) return;
            target = stop->GetAnchorPoint();
            // The end stop's target is lowered to the resting height that PlaceAtStop uses, so the
            // piece arrives where it will stand.
            if (nextPointId == endStop) target.y += PIECE_DROP;
        } else if (!GetWorldLink()->GetWaypoint(nextPointId, &target, &waypointIsStop, &waypointNext)) {
            return;
        }
        float dx = target.x - pos.x, dy = target.y - pos.y;
        float step = GetSpeed(dt);
        float dist = std::sqrt(dx * dx + dy * dy);
        // Reaching the target snaps to it, and any distance left this frame is dropped. A zero
        // distance also lands here, so the division in the other branch never sees zero.
        if (step >= dist) {
            pos = target;
            if (flNextIsStop) {
                --turns;
                if (turns <= 0) {
                    stationId = nextPointId;
                    ArriveAtStop(nextPointId, true);
                } else {
                    ArriveAtStop(nextPointId, false);
                }
            } else {
                flNextIsStop = waypointIsStop;
                nextPointId = waypointNext;
            }
        } else {
            if (!flInMoving) LeaveStop();
            pos.x += dx / dist * step;
            pos.y += dy / dist * step;
        }
    }

    // A fade runs while curAnim is 0. When it ends, the piece leaves its stop's list, so DrawAll
    // stops drawing it at that stop. A fade duration of zero ends it on the first frame.
    if (curAnim == 0) {
        fadeTime += dt;
        if (fadeTime < fadeDuration) {
            alpha = 1.0f - fadeTime / fadeDuration;
        } else {
            alpha = 0.0f;
            curAnim = -1;
            LeavePoint(stationId);
        }
    }
}

void Counter::ArriveAtStop(int index, bool final) {
    Stop* stop = GetWorldLink()->GetStop(index);
    if (!stop) return;
    // The start stop counts a lap whether the piece passes it or stops there.
    if (stop->kind == STOP_START) {
        GetWorldLink()->CountLap(this, index);
        OnPassStart();
    }
    // Passing through: the next point comes from this stop's links, and no visit happens.
    if (!final) {
        flNextIsStop = stop->nextIsStop;
        nextPointId = stop->nextWaypoint;
        return;
    }
    if (stepsSound) stepsSound->Stop();
    GetWorldLink()->VisitStop(stop, this);
    flInMoving = false;
    flOnFinalStation = true;
    LeavePoint(startStop);
    JoinPoint(stationId);
    ArrangeOnPoint(index);
    // The cursor moves to this stop's entry when the piece owns it, so NextOwnership goes on from
    // there.
    curOwnership = stop;
    auto it = ownerships.find(stop->GetName());
    ownershipCursor = (it != ownerships.end() && it->second == stop) ? it : ownerships.begin();
}

// A paid stay ends on the next day. An unpaid one ends when the day count passes the limit. For
// example, with a limit of 2 the piece is let out on the third day. Parking days are only counted
// here.
void Counter::NewDay() {
    ++day;
    buyOshipOrUpgrToday = false;
    if (state == STATE_HOSPITAL) {
        const wchar_t* cured = nullptr;
        if (flTreatmentWasPaid) {
            cured = L" cured [counter add day 1]";
        } else if (++dayInHospital > g_gameplay.HospitalStop.daysInHosp) {
            cured = L" cured [counter add day 2]";
        }
        if (cured) {
            dayInHospital = 0;
            state = STATE_FREE;
            flTreatmentWasPaid = false;
            GetWorldLink()->HideStatusIcon(this);
            LogLine(name + cured);
        }
    } else if (state == STATE_PARKING) {
        ++dayInParking;
    }
    flThereWereSomeActions = false;
}

void Counter::EndTurn() { GetWorldLink()->NextPlayer(); }

// ---------------------------------------------------------------- drawing

void Counter::Draw() {
    // Alpha from 0..1 to 0..255. The position is shifted by the camera, then scaled.
    int a = static_cast<int>(alpha * 255.0f);
    engPointF at{(pos.x + g_cameraShift.x) * g_cameraScale.x, (pos.y + g_cameraShift.y) * g_cameraScale.y};
    SetDrawColor(colour.r, colour.g, colour.b, a);
    if (truckImage) truckImage->DrawRotatedScaled(at.x, at.y, 0.0f, g_cameraScale, 0);
    SetDrawColor(255, 255, 255, a);
    if (faceImage) faceImage->DrawRotatedScaled(at.x, at.y, 0.0f, g_cameraScale, 0);
    if (treatmentIconShown && treatmentIcon) {
        treatmentIcon->DrawRotatedScaled(at.x - 25.0f * g_cameraScale.x, at.y - 25.0f * g_cameraScale.y, 0.0f,
                                         g_cameraScale, 0);
    }
}

// A stop with several pieces draws all of them. A lone piece is skipped if it is bankrupt. Pieces
// on the road have left their stop's list, so the second loop draws the ones still moving.
void Counter::DrawAll() {
    for (const auto& list : g_points) {
        if (list.size() > 1) {
            for (int pieceId : list)
                if (Counter* piece = FindById(pieceId)) piece->Draw();
        } else if (list.size() == 1) {
            Counter* piece = FindById(list[0]);
            if (piece && !piece->flIsBankrupt) piece->Draw();
        }
    }
    for (const auto& entry : g_idMap)
        if (entry.second->flInMoving) entry.second->Draw();
}

// ---------------------------------------------------------------- saving

void Counter::Save(engXmlElement e) {
    e.SetBool("flOnFinalStation", flOnFinalStation);
    e.SetInt("day", day);
    e.SetInt("money", money);
    e.SetInt("turns", turns);
    e.SetInt("cargo", cargoCount);
    e.SetInt("vehId", vehId);
    e.SetInt("stationId", stationId);
    // Its place among the pieces at its stop: with the position it keeps
    // where the next move starts from, and so how long that move takes.
    const std::vector<int>& here = PiecesAt(stationId);
    const auto place = std::find(here.begin(), here.end(), id);
    if (place != here.end()) e.SetInt("placeAtStop", static_cast<int>(place - here.begin()));
    e.SetInt("id", id);
    e.SetInt("nextPointId", nextPointId);
    e.SetInt("startStop", startStop);
    e.SetInt("startTurns", startTurns);
    e.SetInt("dayInHospital", dayInHospital);
    e.SetInt("dayInParking", dayInParking);
    e.SetInt("endStop", endStop);
    e.SetInt("numTurnsWithoutCard", numTurnsWithoutCard);
    e.SetBool("flInMoving", flInMoving);
    e.SetBool("flNextIsStop", flNextIsStop);
    e.SetBool("flTreatmentWasPaid", flTreatmentWasPaid);
    e.SetBool("flIsBankrupt", flIsBankrupt);
    e.SetBool("buyOshipOrUpgrToday", buyOshipOrUpgrToday);
    e.SetBool("flMovingToPos", flMovingToPos);
    e.SetBool("flThereWereSomeActions", flThereWereSomeActions);
    e.SetFloat("speed", speed);
    e.SetFloat("baseSpeed", baseSpeed);
    e.SetFloat("cardsDiscount", cardsDiscount);
    e.SetFloat("moveTime", moveTime);
    e.SetFloat("curTime", curTime);
    e.SetFloat("maxProcentOwnerships", maxProcentOwnerships);
    e.SetPoint("pos", pos);
    e.SetPoint("startPos", startPos);
    e.SetPoint("endPos", endPos);
    e.SetInt("owner", owner);
    e.SetWString("name", name);
    e.SetColor("color", colour);
    e.SetInt("state", state);
    e.SetWString("imgFace", faceName);
    e.SetInt("curAnim", curAnim);
    e.SetFloat("alpha", alpha);

    // Ownerships are written by station index, with level and mortgage.
    engXmlElement list = e.AddChild("ownerships");
    for (const auto& entry : ownerships) {
        engXmlElement o = list.AddChild("ownership");
        o.SetInt("id", static_cast<const Stop*>(entry.second)->stationIndex);
        o.SetInt("level", entry.second->GetLevel());
        o.SetBool("morgage", entry.second->IsMortgaged());
    }
    list = e.AddChild("cards");
    // Cards are written row by row, each row in rising value. AddCard sorts them again on load.
    for (const auto& row : cards) {
        for (const CardDef* card : row) {
            engXmlElement c = list.AddChild("card");
            c.SetInt("type", card->type);
            c.SetFloat("value", card->value);
        }
    }
    // Up to the last full slot, an emptied one between too: loaded back in
    // order, the goods stand where they stood and the next purchase fills
    // the slot it would have filled.
    list = e.AddChild("goods");
    size_t slots = cargo.size();
    while (slots > 0 && cargo[slots - 1].goodsId == -1) --slots;
    for (size_t i = 0; i < slots; ++i) {
        const CargoEntry& entry = cargo[i];
        engXmlElement g = list.AddChild("good");
        g.SetInt("id", entry.goodsId);
        g.SetInt("num", entry.count);
        g.SetInt("price", entry.price);
    }
    list = e.AddChild("characteristic");
    // Each flag becomes a child element named by the table, holding a "val" attribute.
    for (const FlagKey& key : kFlags) list.AddChild(key.name).SetBool("val", this->*key.flag);
    list = e.AddChild("cardPrice");
    // One entry per shop card, so per-piece prices survive a reload.
    for (const auto& def : cardDefs) {
        engXmlElement c = list.AddChild("shopCard");
        c.SetInt("type", def->type);
        c.SetFloat("value", def->value);
        c.SetInt("price", def->price);
    }
}

// Numbers that bound play are read through the bounded helpers. Cargo is read before SetVehicle so
// the car can trim it. Card definitions are rebuilt before saved prices are matched. A new id is
// assigned before the piece takes its place at a stop.
void Counter::Load(engXmlElement e) {
    ReadBool(e, "flOnFinalStation", flOnFinalStation);
    engXmlGetIntIn(e, "day", day, 0, kMostDays);
    engXmlGetIntIn(e, "money", money, -kMoneyLimit, kMoneyLimit);
    // No more steps than one round of the stops and a spin past them.
    engXmlGetIntIn(e, "turns", turns, 0, MostSteps());
    e.GetInt("cargo", cargoCount);
    e.GetInt("vehId", vehId);
    e.GetInt("stationId", stationId);
    e.GetInt("id", id);
    e.GetInt("nextPointId", nextPointId);
    e.GetInt("startStop", startStop);
    engXmlGetIntIn(e, "startTurns", startTurns, 0, MostSteps());
    // Days of a stay run up to its length: the days left are paid for, and
    // the parking lets a player go on exactly the day after its last.
    engXmlGetIntIn(e, "dayInHospital", dayInHospital, 0, std::max(0, g_gameplay.HospitalStop.daysInHosp));
    engXmlGetIntIn(e, "dayInParking", dayInParking, 0, std::max(0, g_gameplay.ParkingStop.daysInParking + 1));
    e.GetInt("endStop", endStop);
    engXmlGetIntIn(e, "numTurnsWithoutCard", numTurnsWithoutCard, 0, kMostDays);
    ReadBool(e, "flInMoving", flInMoving);
    ReadBool(e, "flNextIsStop", flNextIsStop);
    ReadBool(e, "flTreatmentWasPaid", flTreatmentWasPaid);
    ReadBool(e, "flIsBankrupt", flIsBankrupt);
    ReadBool(e, "buyOshipOrUpgrToday", buyOshipOrUpgrToday);
    ReadBool(e, "flMovingToPos", flMovingToPos);
    ReadBool(e, "flThereWereSomeActions", flThereWereSomeActions);
    engXmlGetFloatIn(e, "speed", speed, kSlowest, kFastest);
    engXmlGetFloatIn(e, "baseSpeed", baseSpeed, kSlowest, kFastest);
    // No speed to drive at (none saved, or no number): the base one.
    if (!(speed >= kSlowest && speed <= kFastest)) speed = std::clamp(baseSpeed, kSlowest, kFastest);
    engXmlGetFloatIn(e, "cardsDiscount", cardsDiscount, 0.0f, 1.0f);
    engXmlGetFloatIn(e, "moveTime", moveTime, 0.0f, kLongestGlide);
    engXmlGetFloatIn(e, "curTime", curTime, 0.0f, kLongestGlide);
    engXmlGetFloatIn(e, "maxProcentOwnerships", maxProcentOwnerships, 0.0f, 100.0f);
    engXmlGetPointIn(e, "pos", pos, kMapReach);
    engXmlGetPointIn(e, "startPos", startPos, kMapReach);
    engXmlGetPointIn(e, "endPos", endPos, kMapReach);
    e.GetInt("owner", owner);
    if (const wchar_t* text = e.GetWString("name")) name = text;
    e.GetColor("color", colour);
    // Only the states from free to parking are accepted.
    engXmlGetIntIn(e, "state", state, STATE_FREE, STATE_PARKING);
    if (const wchar_t* text = e.GetWString("imgFace")) {
        faceName = text;
        faceImage = faceName.empty() ? nullptr : LoadBoardImage(faceName);
    }
    // Either no animation (-1) or the fade (0).
    engXmlGetIntIn(e, "curAnim", curAnim, -1, 0);
    engXmlGetFloatIn(e, "alpha", alpha, 0.0f, 1.0f);
    truckImage = LoadBoardImage(std::string("gfx\\Players\\truck_base"));

    engXmlElement list = e.FirstChildNamed("ownerships");
    // Level and mortgage go onto the stop before it is added. An index the map lacks is skipped.
    for (engXmlElement o = list.FirstChildNamed("ownership"); o.IsValid(); o = o.NextSibling()) {
        int index = -1, level = 0;
        bool mortgaged = false;
        o.GetInt("id", index);
        o.GetInt("level", level);
        o.GetBool("morgage", mortgaged);
        Stop* stop = GetWorldLink()->GetStop(index);
        if (!stop) continue;
        stop->SetLevel(level);
        stop->SetMortgaged(mortgaged, 0);
        AddOwnership(stop);
    }
    list = e.FirstChildNamed("cards");
    for (engXmlElement c = list.FirstChildNamed("card"); c.IsValid(); c = c.NextSibling()) {
        int type = -1;
        float value = 0.0f;
        ReadCardKey(c, type, value);
        // A card CardList does not know gives null, which AddCard ignores, so that card is
        // dropped.
        AddCard(CardList::Instance()->Find(type, value), false);
    }
    cargo.assign(CARGO_SLOTS, CargoEntry());
    list = e.FirstChildNamed("goods");
    size_t slot = 0;
    int units = 0;
    // Saved goods beyond the slot count are ignored. The goods id itself is read without bounds.
    for (engXmlElement g = list.FirstChildNamed("good"); g.IsValid() && slot < cargo.size(); g = g.NextSibling()) {
        g.GetInt("id", cargo[slot].goodsId);
        engXmlGetIntIn(g, "num", cargo[slot].count, 0, kMostUnits);
        engXmlGetIntIn(g, "price", cargo[slot].price, 0, kMoneyLimit);
        units += cargo[slot].count;
        ++slot;
    }
    // The count is what the entries hold: a larger one would have the car
    // drop units that are not there.
    cargoCount = std::clamp(cargoCount, 0, units);
    // A car the table does not hold: the first one, whose size the cargo is
    // brought down to.
    SetVehicle(GetWorldLink()->GetVehicleRow(vehId) ? vehId : 0);
    list = e.FirstChildNamed("characteristic");
    for (const FlagKey& key : kFlags) {
        engXmlElement f = list.FirstChildNamed(key.name);
        int value = 0;
        if (f.GetInt("val", value)) this->*key.flag = value != 0;
    }

    // Fresh definitions in CardList order. Each saved price is matched to one by type and exact
    // value, and unmatched prices are skipped.
    CopyCardDefs();
    std::vector<CardDef*> defs;
    for (const auto& def : cardDefs) defs.push_back(def.get());
    list = e.FirstChildNamed("cardPrice");
    for (engXmlElement c = list.FirstChildNamed("shopCard"); c.IsValid(); c = c.NextSibling()) {
        int type = -1;
        float value = 0.0f;
        ReadCardKey(c, type, value);
        int index = FindCardIndex(defs, type, value);
        if (index >= 0) c.GetInt("price", defs[index]->price);
    }

    // The number read as "id" is replaced here by the next free one, and g_places uses that new
    // id.
    AssignId();
    int place = -1;
    e.GetInt("placeAtStop", place);
    // A piece drives on only with steps left and a point of the map ahead;
    // otherwise it would stand "driving" for good and never move again.
    const bool pointAhead = flNextIsStop ? GetWorldLink()->GetStop(nextPointId) != nullptr
                                         : GetWorldLink()->GetWaypoint(nextPointId, nullptr, nullptr, nullptr);
    if (turns <= 0 || !pointAhead) flInMoving = false;
    if (flInMoving) return;
    // At rest a piece has no steps to drive: its next move gives them.
    turns = 0;
    // A stop the map does not hold: the piece starts again where a new one does.
    if (!GetWorldLink()->GetStop(stationId)) {
        PlaceAtStopNamed(g_startName);
        return;
    }
    // Older saves put the piece back at its stop afresh.
    if (place < 0) {
        PlaceAtStop(stationId);
        return;
    }
    // Where it stood, among the pieces loaded so far in the saved order.
    g_places[id] = place;
    std::vector<int>& pieces = PointList(stationId);
    auto at = pieces.begin();
    while (at != pieces.end() && g_places.count(*at) && g_places[*at] < place) ++at;
    pieces.insert(at, id);
}

// ---------------------------------------------------------------- the human player

void PlayersCounter::Init(const std::wstring& playerName, int startMoney, int vehicleIndex, int start,
                          float pieceSpeed) {
    // The base Init runs first because it sets the owner to computer. The human owner replaces it
    // afterwards.
    Counter::Init(playerName, startMoney, vehicleIndex, start, pieceSpeed);
    owner = OWNER_HUMAN;
}

// Sets the money directly, without ChangeMoney's bounds, animation or goal checks, and tells the
// world to show it.
void PlayersCounter::SetMoneyShown(int value) {
    money = value;
    GetWorldLink()->ShowPlayerMoney(this);
}

// Steps come back to the car's base count.
void PlayersCounter::RestoreTurns() { turns = vehicle.baseTurns; }
