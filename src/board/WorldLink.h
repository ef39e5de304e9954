// The one way the board reaches the game world, the heads-up display, the
// camera, the hint pop-ups and the tutorial. The game world derives from this
// and installs itself; until then (and in tools) a link that does nothing
// answers. Every hook has a neutral body, so a new hook breaks nobody.
// Hooks are grouped by the board classes that call them.
#pragma once

#include <string>

#include "app/Types.h"
#include "layout/Layout.h"

class ActionEffect;
struct CardDef;
class Counter;
class Mission;
class MyHint;
class Product;
class Stop;
class Vehicle;

// The hint pop-ups a stop's layout can show; the numbers are the stop's hint modes.
enum StopHintPopup {
    HINT_FREE_STOP = 0,     // a free trade point: name and price
    HINT_SPECIAL_STOP = 1,  // hospital, bank, start...: the caption
    HINT_OWN_STOP = 2,      // the human player's stop: owner and rent
    HINT_RIVAL_STOP = 3     // a computer player's stop: owner and rent
};

class WorldLink {
public:
    virtual ~WorldLink() = default;

    // ---- Ownership and stops ----
    // Shows a mission as a goal on screen.
    virtual void AddGoal(Mission* /*mission*/) {}
    // The player whose turn it is, or null outside a game.
    virtual Counter* CurrentPlayer() { return nullptr; }
    // The note over a stop that its owner has just mortgaged.
    virtual void NoteStopMortgaged(Counter* /*owner*/, Stop* /*stop*/) {}

    // A new hint listener on the pop-up; the caller attaches it to a stop's
    // layout, which owns and deletes it from then on. Null when there is no
    // pop-up to show.
    virtual engLayout::Listener* AddHintListener(int /*popup*/) { return nullptr; }
    // The listener's place on its pop-up, -1 when it is not there.
    virtual int HintListenerIndex(int /*popup*/, engLayout::Listener* /*listener*/) { return -1; }
    // Takes the listener at that place off the pop-up (its layout still owns it).
    virtual void RemoveHintListener(int /*popup*/, int /*index*/) {}
    virtual void HintSetOwner(engLayout::Listener* /*listener*/, Counter* /*owner*/) {}
    virtual void HintSetPrice(engLayout::Listener* /*listener*/, int /*price*/) {}
    virtual void HintSetRent(engLayout::Listener* /*listener*/, int /*rent*/) {}
    // The bubble's "text1": a stop's name or caption.
    virtual void HintSetText1(engLayout::Listener* /*listener*/, const std::wstring& /*text*/) {}

    // ---- Global data ----
    // The game's hint pop-ups are screens of the game world: a new one
    // registered under `name` over the hint layout with its two animations,
    // or null when there is no world to make it. Needed from start-up on.
    virtual MyHint* CreateGameHint(const char* /*name*/, const char* /*layout*/, const char* /*showAnimation*/,
                                   const char* /*hideAnimation*/) {
        return nullptr;
    }
    virtual void SetGameHintDelay(MyHint* /*hint*/, float /*seconds*/) {}
    virtual void HideGameHint(MyHint* /*hint*/) {}

    // ---- Trade at stops ----
    // The heads-up display shows the player's current money at once.
    virtual void ShowPlayerMoney(Counter* /*counter*/) {}

    // ---- Players ----
    // The level's stops by station index; null outside the list.
    virtual Stop* GetStop(int /*index*/) { return nullptr; }
    virtual int GetStopCount() { return 0; }
    // The stop n stops further along the route (waypoints not counted), and the next one.
    virtual Stop* StopAhead(int /*index*/, int /*n*/) { return nullptr; }
    virtual Stop* NextStopAfter(int /*index*/) { return nullptr; }
    // A waypoint's map position and where it leads; false for an unknown waypoint.
    virtual bool GetWaypoint(int /*index*/, engPointF* /*position*/, bool* /*nextIsStop*/, int* /*next*/) {
        return false;
    }
    // Rows of the car table; null outside it.
    virtual const Vehicle* GetVehicleRow(int /*index*/) { return nullptr; }
    virtual int GetVehicleCount() { return 0; }
    // The heads-up display counts the player's money to its new value.
    virtual void AnimateMoneyChange(Counter* /*counter*/, int /*amount*/, bool /*animate*/) {}
    // The player's panel drops its hospital or parking mark.
    virtual void HideStatusIcon(Counter* /*counter*/) {}
    // A line of the history ticker.
    virtual void AddHistoryMessage(const std::wstring& /*text*/, const TBaseColor<int>& /*colour*/) {}
    // The heads-up display's fast mode is on.
    virtual bool IsFastMode() { return false; }
    // Goals by mission type: the shown slot or the queue entry, -1 when none.
    virtual int FindActiveGoal(int /*type*/) { return -1; }
    virtual void CompleteGoal(int /*slot*/) {}
    virtual int FindPendingGoal(int /*type*/) { return -1; }
    virtual void RemoveQueuedGoal(int /*index*/) {}
    virtual void TutorialSetItem(int /*item*/) {}
    // The camera follows the piece.
    virtual void FollowCounter(Counter* /*counter*/) {}
    // The piece passes or reaches a start stop.
    virtual void CountLap(Counter* /*counter*/, int /*stopIndex*/) {}
    // The piece's move ends at the stop.
    virtual void VisitStop(Stop* /*stop*/, Counter* /*counter*/) {}
    // The note and history line of a stop its owner sold.
    virtual void NoteStopSold(Counter* /*counter*/, Stop* /*stop*/) {}
    virtual void NextPlayer() {}

    // ---- Computer player ----
    virtual void OnStopBought(Counter* /*counter*/, Stop* /*stop*/) {}
    virtual void NoteStopRedeemed(Counter* /*counter*/, Stop* /*stop*/) {}
    // A stop was built up a level: goals, the share on the display and the win check.
    virtual void OnStopUpgraded(Counter* /*counter*/, Stop* /*stop*/) {}
    virtual void NoteUpgradeSold(Counter* /*counter*/, int /*levels*/, int /*amount*/) {}
    virtual void OnVehicleBought(Counter* /*counter*/) {}
    // Share of the buyable stops that have ever had an owner.
    virtual float SoldStopsShare() { return 0.0f; }
    // A goods type with the prices the market has seen; null for an unknown id.
    virtual const Product* GetProduct(int /*goodsId*/) { return nullptr; }
    // The buy-stop note over a stop, with this text.
    virtual void ShowBuyStopNote(const std::wstring& /*text*/, Stop* /*stop*/) {}
    // A crisis is running.
    virtual bool IsCrisis() { return false; }
    // Effects over a piece: a particle emitter or a picture that flies down
    // and grows, placed at a map position. Null when there is no world to show them.
    virtual ActionEffect* CreateEmitterEffect(const std::string& /*emitter*/, engPointF /*at*/, float /*seconds*/) {
        return nullptr;
    }
    virtual ActionEffect* CreateImageEffect(const std::wstring& /*picture*/, engPointF /*at*/, float /*seconds*/,
                                            const std::string& /*sound*/) {
        return nullptr;
    }
    virtual void StartEffect(ActionEffect* /*effect*/) {}
    virtual bool IsEffectFinished(ActionEffect* /*effect*/) { return true; }
    virtual void MoveEffect(ActionEffect* /*effect*/, float /*dx*/, float /*dy*/) {}
    virtual void UpdateEffect(ActionEffect* /*effect*/, float /*dt*/) {}
    virtual void DrawEffect(ActionEffect* /*effect*/) {}
    virtual void DeleteEffect(ActionEffect* /*effect*/) {}

    // ---- Command queue and the storm ----
    // The game world's command dispatcher runs the named command now.
    virtual void SetComand(const std::string& /*name*/) {}

    // ---- Wheel of fortune and heads-up display ----
    // What the wheel and the heads-up display ask of the game world.
    // A random event for the current player (the wheel's event section).
    virtual void WheelRandomEvent() {}
    // A card drawn by the wheel for the player; null when the deck had none,
    // and the turn goes on all the same.
    virtual void WheelGiveCard(Counter* /*counter*/, CardDef* /*card*/) {}
    // The human's choice between two cards (the second may be null).
    virtual void WheelOfferCards(CardDef* /*first*/, CardDef* /*second*/) {}
    // The value of all buyable stops and the highest share any owner holds.
    virtual double StopsValueTotal() { return 0.0; }
    virtual float BestOwnerShareOfStops() { return 0.0f; }
    // Marks the stop a move will reach; the highlight moves there over `seconds`.
    virtual void SetFollowTarget(Stop* /*stop*/, float /*seconds*/) {}
    // A piece's panel was clicked: the world focuses on that player.
    virtual void FocusOnPlayer(Counter* /*counter*/) {}
    // The newspaper with a finance news text, and the same in the ticker.
    virtual void ShowFinanceNews(const std::wstring& /*text*/) {}
    // The start-of-turn note and the three stop notes over the map.
    virtual void HideTurnNotes() {}
    virtual void ShowStartTurnNote() {}
    // The stop hint pop-up goes away (the wheel's button is under the pointer).
    virtual void HideStopHint() {}
    // The statistics and the card dialogs of the world; false when there is none.
    virtual bool ShowStatistics() { return false; }
    virtual void ShowCardDialog() {}
    // The tutorial: whether its screen is active, its current item (-1 none),
    // and marking one of its steps done.
    virtual bool IsTutorialActive() { return false; }
    virtual int TutorialCurrentItem() { return -1; }
    virtual void TutorialSetDone(int /*step*/) {}

    // ---- Map effects ----
    // Size of the level's map picture; (0, 0) without a level.
    virtual engPointF MapSize() { return {0.0f, 0.0f}; }
};

// Installs the game world's link; null puts the do-nothing link back.
void SetWorldLink(WorldLink* link);
// The installed link, or the do-nothing one; never null.
WorldLink* GetWorldLink();
