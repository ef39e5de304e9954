// The one way the board reaches the game world, the heads-up display, the
// camera, the hint pop-ups and the tutorial. The game world derives from this
// and installs itself; until then (and in tools) a link that does nothing
// answers. Every hook has a neutral body, so a new hook breaks nobody.
// Hooks are grouped by the board classes that call them.
#pragma once

#include <string>

#include "layout/Layout.h"

class Counter;
class Mission;
class Stop;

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

    // ---- Trade at stops ----
    // The heads-up display shows the player's current money at once.
    virtual void ShowPlayerMoney(Counter* /*counter*/) {}
};

// Installs the game world's link; null puts the do-nothing link back.
void SetWorldLink(WorldLink* link);
// The installed link, or the do-nothing one; never null.
WorldLink* GetWorldLink();
