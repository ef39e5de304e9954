/*
 * Keeps one lazily made tutorial overlay whose panels are layout objects switched on and off by
 * visibility requests. SetItem and ShowItem hide the current panel, show the next one, add to the
 * step counter kept in trigger 17 and restart the timer. OnUpdate advances that timer, and OnEvent
 * checks it before a big-button click counts. OnBigButton leaves each item in its own way, often
 * through SetItem(-1), which calls Finish once the step counter reaches 17. Finish runs on that
 * path or on a yes to the skip question: it clears a fixed list of triggers, re-enables the
 * dialogs and HUD and marks every done flag. Save and Load write and read the current item, its
 * flags, the timer and the done flags.
 */
#include "screens/Tutorial.h"

#include <algorithm>
#include <cstdio>

#include "board/ComandManager.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "layout/Layout.h"
#include "screens/DialogStop.h"
#include "screens/MessageDialog.h"
#include "screens/NoteStartTurn.h"
#include "screens/TradeDialog.h"
#include "screens/UserInterface.h"
#include "screens/Wheel.h"
#include "world/GameWorld.h"
#include "world/ScreenNames.h"

namespace {

// The single instance behind Instance, Existing and Destroy; it is null until the first Instance
// call and again after Destroy.
Tutorial* g_tutorial = nullptr;

// Layout object names of the panels, indexed by item number. Items 0 to 15 are "tut_1" to
// "tut_16", so item n shows "tut_" n+1, and items 16 to 23 follow in the listed order.
const char* const kItemNames[Tutorial::kItems] = {
    "tut_1",  "tut_2",  "tut_3",  "tut_4",  "tut_5",  "tut_6",        "tut_7",        "tut_8",
    "tut_9",  "tut_10", "tut_11", "tut_12", "tut_13", "tut_14",       "tut_15",       "tut_16",
    "tut_hospital", "tut_autoshop", "tut_taxis", "tut_parking", "tut_investor", "tut_mortgage", "tut_game_speed",
    "tut_buy_cards"};

// Trigger flags of the tutorial's flow.
constexpr int kTriggerBlindStops = 1;
constexpr int kTriggerTradeButton = 2;
constexpr int kTriggerGoalPanel = 5;
constexpr int kTriggerWaitsForBoard = 7;
constexpr int kTriggerHeldNote = 8;
constexpr int kTriggerNoTutorial = 11;
constexpr int kTriggerCardsStep = 21;
// The step counter: each item shown adds 1 or 2 to it through Step, and SetItem(-1) compares it
// with kLastStep.
constexpr int kTriggerSteps = 17;
// The steps after which leaving an item ends the tutorial.
constexpr int kLastStep = 17;
// Cleared when the tutorial ends, in this order.
constexpr int kFinishCleared[] = {18, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 17, 21, 1, 10, 0};

// The windows that open over the board, the win and the loss included: the
// skip button, in the top right corner, would lie across them.
constexpr const char* kWindows[] = {
    ScreenName::kDialogStop,     ScreenName::kStandartDialog, ScreenName::kDialogRivalsStop,
    ScreenName::kDialogAutoshop, ScreenName::kTradeDialog,    ScreenName::kDialogHospitalIn,
    ScreenName::kDialogPayRent,  ScreenName::kDialogNoMoney,  ScreenName::kDialogBuyPlace,
    ScreenName::kCardDialog,     ScreenName::kCard,           ScreenName::kUseCard,
    ScreenName::kHumanCardDialog, ScreenName::kStatisticDialog, ScreenName::kMissionComplete,
    ScreenName::kNewspaper,      ScreenName::kDialogTips,     ScreenName::kOptionsMenu,
    ScreenName::kSkipTutorial,   ScreenName::kCongratulation, ScreenName::kGameOver,
    ScreenName::kWonGame};

// True when any of the listed windows is shown; DrawBelow hides the skip button while this holds.
bool WindowOpen() {
    ScreenManager* screens = ScreenManager::Instance();
    for (const char* window : kWindows)
        if (screens->IsShown(window)) return true;
    return false;
}

// Grows the shared trigger vector with zeros on demand, so any non-negative index can be read or
// written. The returned reference points into the vector and stays valid only until a later call
// grows it.
int& Trigger(int index) {
    std::vector<int>& t = GlobalData::Instance()->triggers;
    if (index >= static_cast<int>(t.size())) t.resize(static_cast<size_t>(index) + 1, 0);
    return t[static_cast<size_t>(index)];
}

// All five HUD buttons take the same state; nothing happens before the HUD exists.
void EnableHud(bool on) {
    if (g_userInterface) g_userInterface->EnableButtons(on, on, on, on, on);
}

}  // namespace

// Init runs once, right after construction, so the layout, the item names and the done flags are
// ready before first use.
Tutorial* Tutorial::Instance() {
    if (!g_tutorial) {
        g_tutorial = new Tutorial();
        g_tutorial->Init();
    }
    return g_tutorial;
}

Tutorial* Tutorial::Existing() { return g_tutorial; }

// Deleting through the pointer and clearing it lets the next Instance build a fresh tutorial.
void Tutorial::Destroy() {
    delete g_tutorial;
    g_tutorial = nullptr;
}

Tutorial::Tutorial() { name = ScreenName::kTutorial; }

// The skip question is owned here and is deleted with the tutorial.
Tutorial::~Tutorial() {
    delete skipDialog;
    skipDialog = nullptr;
}

// The done vector holds at least kDoneFlags entries, and every entry starts at zero. Registering
// under the tutorial's screen name lets other code find it through the screen manager. flGrabMouse
// starts off; leaving item 0 turns it on.
void Tutorial::Init() {
    flBlocked = false;
    if (!layout) layout = new engLayout();
    layout->Load("Tutorial");
    layout->Acquire();
    items.assign(kItemNames, kItemNames + kItems);
    if (static_cast<int>(done.size()) < kDoneFlags) done.resize(kDoneFlags);
    std::fill(done.begin(), done.end(), 0);
    ScreenManager::Instance()->Register(name, this);
    flGrabMouse = false;
    mousePassThrough = true;
}

engLayoutObject* Tutorial::FindObject(const char* var) { return layout ? layout->FindObject(var) : nullptr; }

// Names the layout lacks are skipped, so a panel missing from the layout is simply not shown.
void Tutorial::ShowObject(const char* var, bool on) {
    if (layout && layout->FindObject(var)) layout->ThrowRequest(REQUEST_VISIBLE, var, engVariant(on));
}

// A flag outside the vector reads as not done, and SetDone ignores it.
bool Tutorial::Done(int flag) const {
    return flag >= 0 && flag < static_cast<int>(done.size()) && done[static_cast<size_t>(flag)] != 0;
}

void Tutorial::SetDone(int flag) {
    if (flag >= 0 && flag < static_cast<int>(done.size())) done[static_cast<size_t>(flag)] = 1;
}

void Tutorial::Step(int by) { Trigger(kTriggerSteps) += by; }

// Asking for the current item, or for a number outside -1..23, changes nothing, not even the
// timer. Leaving to -1 calls Finish while curItem still names the item being left. Example: with
// the counter at 17, SetItem(-1) ends the tutorial; at 16 it only hides the panel.
void Tutorial::SetItem(int n) {
    if (n == curItem) return;
    if (n < -1 || n >= kItems) return;
    HideCurrent();
    if (n != -1)
        ShowObject(items[static_cast<size_t>(n)].c_str(), true);
    else if (Trigger(kTriggerSteps) >= kLastStep)
        Finish();
    curItem = n;
    // Each listed case sets the blocks its item brings and then steps the counter. Items not
    // listed add no step here.
    switch (n) {
        case 0:
            EnableHud(false);
            Trigger(kTriggerDialogOpen) = 1;
            Trigger(kTriggerBlindStops) = 1;
            Trigger(kTriggerGoalPanel) = 1;
            skipOffered = false;
            ShowObject("skip_button", false);
            Step(1);
            break;
        case 1:
            skipOffered = true;
            ShowObject("skip_button", true);
            Step(1);
            break;
        case 2:
            ScreenManager::Instance()->SetScreenFlag(ScreenName::kGameWorld, SCREEN_FLAG_MOUSE, 1);
            Step(1);
            break;
        case 3:
            if (g_gameWorld && g_gameWorld->dialogStop) g_gameWorld->dialogStop->EnableButtons(false, false);
            Step(1);
            break;
        case 4:
            // The pointer at the trade button shows only while done flag 1 is unset.
            ShowObject("click_on_trade_button", !Done(1));
            Trigger(kTriggerTradeButton) = 1;
            Step(1);
            break;
        // Example: from a count of 12, item 12 takes the counter to 13 when trigger 8 is set,
        // otherwise to 14.
        case 12: Step(Trigger(kTriggerHeldNote) ? 1 : 2); break;
        case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 13: case 15: case 21: case 22: Step(1); break;
        default: break;
    }
    // The big button's click delay counts from here.
    timer = 0.0f;
}

void Tutorial::HideCurrent() {
    if (curItem == -1) return;
    ShowObject(items[static_cast<size_t>(curItem)].c_str(), false);
    // The trade button's pointer belongs to item 4 and goes with it.
    if (curItem == 4) ShowObject("click_on_trade_button", false);
}

// Unlike SetItem, this brings no blocks, and it cannot end the tutorial because -1 is rejected. It
// steps every item: by 2 for item 12 while trigger 8 is clear, by 1 otherwise.
void Tutorial::ShowItem(int k) {
    if (k == curItem || k < 0 || k >= kItems) return;
    HideCurrent();
    ShowObject(items[static_cast<size_t>(k)].c_str(), true);
    curItem = k;
    Step(k == 12 && !Trigger(kTriggerHeldNote) ? 2 : 1);
    timer = 0.0f;
}

// Clears the done flags and hides the panel, but leaves the triggers and the step counter as they
// are.
void Tutorial::Reset() {
    std::fill(done.begin(), done.end(), 0);
    HideCurrent();
    curItem = -1;
    if (layout) layout->ClearRequests();
}

void Tutorial::Finish() {
    // A turn held back at the day's end for the standings or the cards goes on
    // when it ends: the standings, if open, let it go as they close.
    ComandManager* queue = ComandManager::Instance();
    // Both are read before the loop below clears triggers 8 and 21, which would otherwise lose
    // them.
    const bool heldForStandings = queue->paused && Trigger(kTriggerHeldNote);
    const bool heldForCards = queue->paused && Trigger(kTriggerCardsStep);
    Deactivate();
    EnableHud(true);
    if (g_gameWorld && g_gameWorld->dialogStop) g_gameWorld->dialogStop->EnableButtons(true, true);
    if (g_gameWorld && g_gameWorld->tradeDialog) g_gameWorld->tradeDialog->EnableButtons(true, true);
    // The cleared list includes the step counter, trigger 17, so it goes back to zero.
    for (int flag : kFinishCleared) Trigger(flag) = 0;
    // When the standings are open, trigger 8 is set again right after being cleared and the queue
    // stays paused. Otherwise a held turn is released: the start-of-turn note is shown and the
    // command queue is unpaused.
    if (heldForStandings && ScreenManager::Instance()->IsShown(ScreenName::kStatisticDialog)) {
        Trigger(kTriggerHeldNote) = 1;
    } else if (heldForStandings || heldForCards) {
        if (g_gameWorld && g_gameWorld->noteStartTurn) g_gameWorld->noteStartTurn->Show();
        queue->paused = false;
    }
    // Trigger 11 and a full set of done flags mark the tutorial as over; leaving item 0 also sets
    // trigger 11.
    Trigger(kTriggerNoTutorial) = 1;
    std::fill(done.begin(), done.end(), 1);
    ScreenManager* screens = ScreenManager::Instance();
    // The world screen gets updates and mouse input again, whatever the items had set.
    screens->SetScreenFlag(ScreenName::kGameWorld, SCREEN_FLAG_UPDATE, 1);
    screens->SetScreenFlag(ScreenName::kGameWorld, SCREEN_FLAG_MOUSE, 1);
    // Ended at its very start: the turn that the first items held back begins.
    if ((curItem == 0 || curItem == 1) && g_gameWorld) {
        if (g_gameWorld->noteStartTurn) g_gameWorld->noteStartTurn->Show();
        // The wheel is raised only when it is down.
        if (Wheel* wheel = g_gameWorld->wheel; wheel && wheel->flIsDown) wheel->MoveUp();
    }
}

// Only clicks are handled. A second skip click deletes the earlier question before making a new
// one. The new question is given this tutorial, whose OnMessageResult ends the tutorial on "yes".
void Tutorial::OnEvent(LayoutRequest* event) {
    if (!LayoutRequest::IsClick(*event)) return;
    if (LayoutRequest::IsNamed(*event, "skip_button")) {
        delete skipDialog;
        skipDialog = new MessageDialog("message_skip_tutorial", ScreenName::kSkipTutorial);
        skipDialog->LayoutWrapper::Show();
        skipDialog->Show(this);
    } else if (LayoutRequest::IsNamed(*event, "big_button")) {
        // Held back a moment, so a click meant for the game does not skip the item.
        if (timer < g_gameplay.Tutorial.clickTime) return;
        OnBigButton();
    }
}

// Items not listed stay shown until other code calls SetItem or ShowItem.
void Tutorial::OnBigButton() {
    switch (curItem) {
        // Leaving the welcome starts the world's updates, sets flGrabMouse and sets trigger 11.
        case 0:
            ScreenManager::Instance()->SetScreenFlag(ScreenName::kGameWorld, SCREEN_FLAG_UPDATE, 1);
            SetItem(-1);
            flGrabMouse = true;
            Trigger(kTriggerNoTutorial) = 1;
            break;
        // Raising the wheel here matches what the HUD's OnBottomBarIn does when no tutorial is
        // active.
        case 1:
            SetItem(-1);
            if (g_gameWorld && g_gameWorld->wheel) {
                g_gameWorld->wheel->flWaitsToRise = true;
                g_gameWorld->wheel->MoveUp();
            }
            flGrabMouse = false;
            break;
        // Item 4 stays shown; only the dialog trigger is cleared.
        case 4: Trigger(kTriggerDialogOpen) = 0; break;
        // Item 6 turns into item 7 directly: the panels swap by visibility, the counter adds one
        // step and the timer restarts.
        case 6:
            ShowObject(items[6].c_str(), false);
            ShowObject(items[7].c_str(), true);
            curItem = 7;
            Step(1);
            timer = 0.0f;
            // The trade is left by its Close, which ends the turn; Back would skip the lesson.
            if (auto* trade = dynamic_cast<TradeDialog*>(ScreenManager::Instance()->Find(ScreenName::kTradeDialog)))
                trade->EnableButtons(false, true);
            break;
        // Item 8 gives the HUD back and hides the goal list. It sets trigger 7 and clears the
        // wheel and dialog triggers.
        case 8:
            EnableHud(true);
            if (g_userInterface) g_userInterface->HideGoalList();
            SetItem(-1);
            Trigger(kTriggerWaitsForBoard) = 1;
            Trigger(kTriggerWheelWaits) = 0;
            Trigger(kTriggerDialogOpen) = 0;
            break;
        case 10: case 12: case 13: case 15: case 21: case 22: case 23: SetItem(-1); break;
        default: break;  // left by what the item explains
    }
}

// Seconds since the current item appeared. SetItem, ShowItem and the item 6 swap set it back to
// zero.
void Tutorial::OnUpdate(float dt) { timer += dt; }

// The visibility request is sent only when the wanted state differs from the drawn one, so it is
// not repeated every frame.
void Tutorial::DrawBelow() {
    engLayoutObject* skip = FindObject("skip_button");
    if (!skip) return;
    // Decided as it is drawn: a window can open while the tutorial is not updated (under a newspaper).
    const bool shown = skipOffered && !WindowOpen();
    if (skip->IsVisible() != shown) ShowObject("skip_button", shown);
}

// Returns false and leaves box untouched when the tutorial is inactive, the button is missing or
// hidden, or the tutorial screen is not shown.
bool Tutorial::GetSkipButtonBox(float box[4]) {
    engLayoutObject* skip = FindObject("skip_button");
    if (!IsActive() || !skip || !skip->IsVisible() || !ScreenManager::Instance()->IsShown(name)) return false;
    std::copy_n(skip->GetOBB().GetBounds(), 4, box);
    return true;
}

// Returning 1 keeps the click for the tutorial on items 0, 1, 6 and 15, wherever it lands.
int Tutorial::OnMouse(int /*action*/, int x, int y) {
    if (curItem == 0 || curItem == 1 || curItem == 6 || curItem == 15) return 1;
    // Elsewhere the game under the panels plays on, but a click on the
    // tutorial's own button is not also a click on what lies under it.
    return OnOwnButton(x, y) ? 1 : 0;
}

// The big button counts only inside the current item's visible panel; the skip button counts
// whenever it is visible.
bool Tutorial::OnOwnButton(int x, int y) {
    const float at[2] = {static_cast<float>(x), static_cast<float>(y)};
    auto under = [&at](engLayoutObject* button) {
        return button && button->IsVisible() && button->GetOBB().Contains(at);
    };
    engLayoutObject* item = curItem >= 0 ? FindObject(items[static_cast<size_t>(curItem)].c_str()) : nullptr;
    return under(FindObject("skip_button")) || (item && item->IsVisible() && under(item->FindByVar("big_button")));
}

void Tutorial::OnMessageResult(std::string messageName, std::string answer) {
    if (messageName == ScreenName::kSkipTutorial && answer == "yes") Finish();
}

// Done flags are written as "pa0", "pa1" and so on, with their count in "num", so Load knows how
// many to read.
void Tutorial::Save(engXmlElement parent) {
    engXmlElement e = parent.AddChild("Tutorial");
    e.SetInt("curItem", curItem);
    e.SetBool("flBlocked", flBlocked);
    e.SetBool("flGrabMouse", flGrabMouse);
    e.SetFloat("timer", timer);
    e.SetBool("active", IsActive());
    e.SetInt("num", static_cast<int>(done.size()));
    for (size_t i = 0; i < done.size(); ++i) e.SetInt(("pa" + std::to_string(i)).c_str(), done[i]);
}

// The shown panel is hidden first. When the file has no Tutorial element, the panel is shown again
// and the state is left as it was.
void Tutorial::Load(engXmlElement saved) {
    engXmlElement e = saved.FirstChildNamed("Tutorial");
    if (curItem != -1) ShowObject(items[static_cast<size_t>(curItem)].c_str(), false);
    if (e.IsNull()) {
        if (curItem != -1) ShowObject(items[static_cast<size_t>(curItem)].c_str(), true);
        return;
    }
    int item = curItem;
    e.GetInt("curItem", item);
    // A file can say anything: an item the tutorial does not have shows none.
    curItem = item >= -1 && item < kItems ? item : -1;
    e.GetBool("flBlocked", flBlocked);
    e.GetBool("flGrabMouse", flGrabMouse);
    e.GetFloat("timer", timer);
    bool on = IsActive();
    // The active state changes only when the file holds it; GetBool reports whether it did.
    if (e.GetBool("active", on)) on ? Activate() : Deactivate();
    int num = 0;
    e.GetInt("num", num);
    // A count larger than the done vector is cut to its size, and a smaller one leaves the later
    // flags as they were. Example: num 15 with 11 flags reads pa0 to pa10.
    num = std::clamp(num, 0, static_cast<int>(done.size()));
    for (int i = 0; i < num; ++i) e.GetInt(("pa" + std::to_string(i)).c_str(), done[static_cast<size_t>(i)]);
    // Every panel is hidden before the loaded one is shown, so no panel from earlier play stays
    // visible.
    for (const std::string& item : items) ShowObject(item.c_str(), false);
    if (curItem != -1) ShowObject(items[static_cast<size_t>(curItem)].c_str(), true);
}
