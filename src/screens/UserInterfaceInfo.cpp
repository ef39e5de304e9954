// The heads-up display's history ticker, goal list, win bar, turn-card panel
// with its hover preview, the sliding bars and its share of the saved game.
#include <algorithm>
#include <cmath>

#include "app/GameApp.h"
#include "app/Engine.h"
#include "app/Input.h"
#include "app/Local.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "app/Variant.h"
#include "board/CardList.h"
#include "board/Counter.h"
#include "board/Mission.h"
#include "board/Stop.h"
#include "board/WorldLink.h"
#include "board/Share.h"
#include "layout/Hint.h"
#include "layout/Image.h"
#include "layout/Layout.h"
#include "layout/LayoutAnimation.h"
#include "layout/TextWidget.h"
#include "screens/DialogFrame.h"
#include "screens/UserInterface.h"
#include "screens/UserInterfacePrivate.h"
#include "world/CameraView.h"
#include "world/GameScreen.h"
#include "world/GameWorld.h"

using hud::Numbered;
using hud::Trigger;

namespace {

// Each ticker line scrolls one runLineWidth to the left over this many seconds; kTickerY is the
// screen y where a line waits after it has scrolled off.
constexpr float kTickerTime = 4.0f;
constexpr float kTickerY = 754.0f;
// The y values that turn_info slides to when it comes in and when it goes out. kSlideTime is used
// for both of those slides and for the top and bottom bars.
constexpr float kTurnInfoIn = 630.0f;
constexpr float kTurnInfoOut = 850.0f;
constexpr float kSlideTime = 0.75f;
// A hovered turn card grows to 115% of its size over 0.3 seconds, and shrinks back to 1.0 over the
// same time.
constexpr float kCardGrow = 1.15f;
constexpr float kCardGrowTime = 0.3f;
// kPreviewMark is passed to WorldLink::SetFollowTarget with the previewed stop. kPreviewFlight is
// the duration of each FrameStops camera flight.
constexpr float kPreviewMark = 0.25f;
constexpr float kPreviewFlight = 0.4f;
// Room around the two stops when the camera zooms out to show both.
constexpr float kFrameMargin = 600.0f;
// The x values the goal list slides to when shown and when hidden, and the time each slide takes.
constexpr float kGoalListIn = 146.0f;
constexpr float kGoalListOut = -200.0f;
constexpr float kGoalListSlide = 0.5f;
// Trigger indices. While kTrigGoalListHeld is set, ShowGoalList and HideGoalList do nothing.
// kTrigTutorialGoalStep is used once by OnGoalListSlid and then cleared.
constexpr int kTrigGoalListHeld = 5;
constexpr int kTrigTutorialGoalStep = 6;

// A whole percentage of a single-precision share, truncated.

// One eased value on one axis of the centre, towards `to` over `time`.
engLayoutAnimation Slide(int valueType, const char* easing, float to, float time) {
    // The result is returned by value. The bars and turn_info get copies through AddAnimationCopy,
    // while the goal list gets it through AddAnimation.
    engLayoutAnimation a;
    engLayoutAnimation::Value* v = a.AddValue(valueType, easing);
    v->SetEndUniform(to);
    v->SetTime(time);
    return a;
}

}  // namespace

// ---- history ticker ----

void UserInterface::AddHistoryMessage(const std::wstring& text, const TBaseColor<int>& colour) {
    // The clock comes from g_app, or from g_engine if there is no g_app. With neither, `now` stays
    // as constructed.
    EngineDateTime now;
    if (g_app)
        g_app->GetLocalTime(&now);
    else if (g_engine)
        g_engine->GetLocalTime(&now);
    // The three placeholders are filled in call order: hour and minute as two digits each, then
    // the text. For example, 9:05 with "Sold" gives "09:05 Sold".
    std::wstring line = L"%1:%2 %3";
    FormatByte(line, L"%02d", static_cast<uint8_t>(now.Hour()));
    FormatByte(line, L"%02d", static_cast<uint8_t>(now.Minute()));
    FormatWith(line, text);
    // The line is only queued here. StartNextHistoryLine puts it on screen later.
    historyQueue.push_back(HistoryEntry{line, colour});
    engLog::Instance()->Trace(line.c_str());
}

void UserInterface::StartNextHistoryLine() {
    // A new line starts only when the queue has an entry, no scroll is running and runLine0 is not
    // still waiting for its partner to finish.
    if (flRunLine0Ended || historyQueue.empty() || flHistoryScrolling) return;
    const HistoryEntry& next = historyQueue.front();
    // The queued text goes into runLine1, the line parked to the right of the screen. Both lines
    // then scroll together, so the old text leaves as the new one enters. The entry stays at the
    // front of the queue until OnAnimationEnd pops it.
    Throw(REQUEST_COLOR, runLine1Name, engVariant(next.color));
    Throw(REQUEST_VALUE, runLine1Name, engVariant(next.text));
    ScrollHistoryLines();
}

void UserInterface::ScrollHistoryLines() {
    flHistoryScrolling = true;
    // Each animation is named after the object it moves. That lets OnAnimationEnd tell the two
    // ends apart, whichever comes first.
    for (const std::string& line : {runLine0Name, runLine1Name})
        animations.AddAnimation(line, this, layout, line, std::nullopt, engPointF{-runLineWidth, 0.0f}, 0.0f,
                                kTickerTime, nullptr, nullptr, nullptr, nullptr, false);
}

void UserInterface::OnAnimationEnd(const std::string& animation) {
    // Animations with other names, such as those of the money counters, fall through the two
    // checks below without effect.
    if (animation.empty()) return;
    if (animation == runLine0Name) flRunLine0Ended = true;
    if (animation == runLine1Name) flRunLine1Ended = true;
    if (!flRunLine0Ended || !flRunLine1Ended) return;
    // Swapping the names makes the line now on screen runLine0. The line that scrolled off becomes
    // runLine1, ready for the next text.
    std::swap(runLine0Name, runLine1Name);
    // The line that has just left waits right of the screen for the next text.
    if (engLayoutObject* parked = layout ? layout->FindObject(runLine1Name) : nullptr)
        parked->SetCenterXY(runLineWidth + 200.0f, kTickerY);
    flRunLine0Ended = flRunLine1Ended = false;
    // Popping only here keeps front() equal to the shown entry for the whole scroll. Clearing
    // flHistoryScrolling afterwards lets StartNextHistoryLine begin the next line.
    if (!historyQueue.empty()) historyQueue.pop_front();
    flHistoryScrolling = false;
}

// ---- goals ----

void UserInterface::FillGoals(const std::vector<Mission*>& goals, int flashSlot) {
    // If every entry is null, or the vector is empty, all three slots and their effects are hidden
    // and only "no_mis" is shown.
    bool any = false;
    for (Mission* m : goals) any = any || m;
    if (!any) {
        for (int j = 0; j < kGoalSlots; ++j) {
            Throw(REQUEST_VISIBLE, Numbered("mis", j), engVariant(false));
            Throw(REQUEST_VISIBLE, Numbered("goal_eff", j), engVariant(false));
            Throw(REQUEST_VALUE, Numbered("goal_eff", j), engVariant(0));
        }
        Throw(REQUEST_VISIBLE, "no_mis", engVariant(true));
        return;
    }
    Throw(REQUEST_VISIBLE, "no_mis", engVariant(false));
    // The flash is switched on before the slot loop. If that slot's entry is null, the loop hides
    // it again. For example, flashSlot 1 with {a, nullptr} ends with no flash.
    if (flashSlot >= 0) {
        Throw(REQUEST_VISIBLE, Numbered("goal_eff", flashSlot), engVariant(true));
        Throw(REQUEST_VALUE, Numbered("goal_eff", flashSlot), engVariant(1));
    }
    for (int j = 0; j < kGoalSlots; ++j) {
        // Slots past the vector's end count as empty. Entries beyond kGoalSlots are never shown.
        Mission* m = j < static_cast<int>(goals.size()) ? goals[j] : nullptr;
        if (!m) {
            Throw(REQUEST_VISIBLE, Numbered("mis", j), engVariant(false));
            Throw(REQUEST_VISIBLE, Numbered("goal_eff", j), engVariant(false));
            Throw(REQUEST_VALUE, Numbered("goal_eff", j), engVariant(0));
            continue;
        }
        Throw(REQUEST_VISIBLE, Numbered("mis", j), engVariant(true));
        Throw(REQUEST_VALUE, Numbered("mis_ico", j), engVariant(m->image ? m->image->GetName() : std::wstring()));
        std::wstring text = m->GetText();
        // Percentage goals show winShare, so SetWinPercent must run before FillGoals for the text
        // to be current.
        if (m->type == MISSION_PROCENT) FormatWith(text, SharePercent(winShare));
        Throw(REQUEST_VALUE, Numbered("mis_name", j), engVariant(text));
        std::wstring award;
        // Awards from -4 to -1 become localization keys "Award4" to "Award1". For example, -2
        // gives "Award2". Any other value is shown as money, such as 500 as "$" followed by
        // FormatMoney(500).
        if (m->award >= -4 && m->award <= -1)
            award = engLocal::Instance()->Localize("Award" + IntToString(-m->award));
        else
            award = L"$" + FormatMoney(m->award);
        Throw(REQUEST_VALUE, Numbered("mis_award", j), engVariant(award));
        const std::string ratio = Numbered("ratio", j);
        // Only buy-stops and transport-goods goals show a progress ratio: the counter is sent as
        // the value and the goal's value through REQUEST_WIDGET.
        if (m->type == MISSION_BUY_STOPS || m->type == MISSION_TRANS_GOODS) {
            Throw(REQUEST_VISIBLE, ratio, engVariant(true));
            Throw(REQUEST_VALUE, ratio, engVariant(m->counter));
            Throw(REQUEST_WIDGET, ratio, engVariant(m->value));
        } else {
            Throw(REQUEST_VISIBLE, ratio, engVariant(false));
        }
    }
}

void UserInterface::ShowGoalList() {
    // Either call is ignored while the held trigger is set, or while goal_list is still sliding.
    if (Trigger(kTrigGoalListHeld)) return;
    engLayoutObject* list = layout ? layout->FindObject("goal_list") : nullptr;
    if (list && layout->HasAnimation(list)) return;
    Throw(REQUEST_VALUE, "goals", engVariant(true));
    Throw(REQUEST_VALUE, "goals", engVariant());
}

void UserInterface::HideGoalList() {
    if (Trigger(kTrigGoalListHeld)) return;
    engLayoutObject* list = layout ? layout->FindObject("goal_list") : nullptr;
    if (list && layout->HasAnimation(list)) return;
    Throw(REQUEST_VALUE, "goals", engVariant(false));
    Throw(REQUEST_VALUE, "goals", engVariant());
}

void UserInterface::OnGoalsSwitch(int value) {
    // Any nonzero value counts as shown. Repeating the current state does nothing, so no second
    // slide starts.
    if (flGoalsShown == (value != 0)) return;
    flGoalsShown = value != 0;
    engLog::Instance()->Trace(flGoalsShown ? "GOALS_SHOW TRUE" : "GOALS_SHOW FALSE");
    // goalsSwitch keeps the raw value. OnGoalListSlid reads it at the end of a slide to decide
    // whether to hide the list.
    goalsSwitch = value;
    engLayoutObject* list = layout ? layout->FindObject("goal_list") : nullptr;
    // If a slide is already running, the flags change but no new slide starts. The running slide's
    // end then hides or keeps the list according to the new goalsSwitch.
    if (list && layout->HasAnimation(list)) return;
    if (list) {
        // The list is made visible before it slides in. It is hidden only after sliding out, in
        // OnGoalListSlid.
        if (value) list->SetVisible(true);
        layout->AddAnimation(Slide(engLayoutAnimation::kX, "SineOut", value ? kGoalListIn : kGoalListOut,
                                   kGoalListSlide),
                             false, list);
        // The switch waits for the slide.
        Throw(REQUEST_ENABLED, "goals", engVariant(false));
    }
    // While trigger 18 is set and the tutorial is on item 8, switching ends that item, enables all
    // five button groups, calls HideGoalList and sets triggers 7, 10 and 0.
    if (Trigger(18) && GetWorldLink()->TutorialCurrentItem() == 8) {
        GetWorldLink()->TutorialSetItem(-1);
        EnableButtons(true, true, true, true, true);
        HideGoalList();
        Trigger(7) = 1;
        Trigger(10) = 0;
        Trigger(0) = 0;
    }
}

void UserInterface::OnGoalListSlid() {
    // The tutorial step is taken once: its trigger is cleared here and trigger 10 is set.
    if (Trigger(kTrigTutorialGoalStep)) {
        // Shown as it stands, without the blocks of a set item: one step.
        dialogframe::TutorialShowItem(8);
        Trigger(kTrigTutorialGoalStep) = 0;
        Trigger(10) = 1;
    }
    if (goalsSwitch == 0) Throw(REQUEST_VISIBLE, "goal_list", engVariant(false));
    // This re-enables the switch that OnGoalsSwitch disabled for the duration of the slide.
    Throw(REQUEST_ENABLED, "goals", engVariant(true));
}

void UserInterface::ResetGoals() {
    for (int j = 0; j < kGoalSlots; ++j) Throw(REQUEST_VISIBLE, Numbered("mis", j), engVariant(false));
    // A reset also drops the running money counts and the turn-card flag, not only the goals.
    moneyCounters.clear();
    flTurnCardsShowing = false;
    Throw(REQUEST_VALUE, "goals", engVariant(false));
    if (!layout) return;
    if (engLayoutObject* list = layout->FindObject("goal_list"))
        list->SetCenterXY(kGoalListOut, list->GetCenter().y);
    layout->Update(1.0f);
}

void UserInterface::ResetGoalEffects() {
    for (int j = 0; j < kGoalSlots; ++j) {
        Throw(REQUEST_VISIBLE, Numbered("goal_eff", j), engVariant(false));
        Throw(REQUEST_VALUE, Numbered("goal_eff", j), engVariant(0));
    }
}

// ---- win bar ----

void UserInterface::SetWinPercent(float share) {
    winShare = share;
    Throw(REQUEST_VALUE, "win_procent", engVariant(SharePercent(share)));
    engLayoutObject* bar = layout ? layout->FindObject("bar_procent") : nullptr;
    engLayoutObject* stick = layout ? layout->FindObject("procent_stick") : nullptr;
    if (!bar || !stick) return;
    // The bar's on-screen width includes its scale.
    const float w = bar->GetSize().x * bar->GetScale().x;
    // The stick goes to the bar's left edge plus share times width. For example, centre 500, width
    // 200 and share 0.6 give 0.6*200 - 100 + 500 = 520. A share outside 0..1 puts the stick beyond
    // the bar.
    stick->SetCenterXY(share * w - w * 0.5f + bar->GetCenter().x, stick->GetCenter().y);
}

void UserInterface::SetCurrentPercent(float share) {
    // The bar takes the raw share, while the label takes the percentage from SharePercent.
    Throw(REQUEST_VALUE, "bar_procent", engVariant(share));
    Throw(REQUEST_VALUE, "cur_procent", engVariant(SharePercent(share)));
}

// ---- turn cards ----

void UserInterface::ResetTurnCards() {
    // All cards are hidden and all buttons enabled. ShowTurnCards then shows and disables only
    // what the player's cards call for.
    for (int slot = 0; slot < kTurnCardSlots; ++slot) {
        Throw(REQUEST_VISIBLE, kTurnCardImages[slot], engVariant(false));
        Throw(REQUEST_ENABLED, kTurnCardButtons[slot], engVariant(true));
    }
}

void UserInterface::ShowTurnCards(Counter* player, int steps) {
    engLog::Instance()->Trace("UI : Show turn card");
    // playerTurns is kept so that Load can rebuild the panel with the same step count.
    playerTurns = steps;
    std::vector<CardDef*> cards;
    // Kind 1 is the same kind UseTurnCard removes with RemoveCardByValue(1, d).
    if (player) player->CollectCards(cards, 1);
    ResetTurnCards();
    // The camera stops following, so the hover preview is free to move it.
    if (g_world && g_world->camera) g_world->camera->ClearFollow();
    int counts[kTurnCardSlots] = {0, 0, 0, 0};
    // A nonzero flag marks a slot that holds at least one card. OnMouse hovers only flagged slots.
    for (int& flag : turnCardFlags) flag = 0;

    int counted = 0;
    if (!cards.empty()) {
        Throw(REQUEST_VISIBLE, "request", engVariant(true));
        for (CardDef* card : cards) {
            const int value = static_cast<int>(card->value);
            int slot = -1;
            // A card whose value is not in kTurnCardValues, such as 3, is skipped and not counted.
            for (int s = 0; s < kTurnCardSlots; ++s)
                if (kTurnCardValues[s] == value) slot = s;
            if (slot < 0) continue;
            Throw(REQUEST_VISIBLE, kTurnCardImages[slot], engVariant(true));
            // A card may not take the move down to nothing.
            if ((value == -2 && steps <= 2) || (value == -1 && steps == 1))
                Throw(REQUEST_ENABLED, kTurnCardButtons[slot], engVariant(false));
            ++counts[slot];
            turnCardFlags[slot] = 1;
            ++counted;
        }
        // The panel slides in only if at least one card matched a slot. All four counters are then
        // written, with 0 for empty slots.
        if (counted > 0) {
            ShowTurnInfo();
            for (int slot = 0; slot < kTurnCardSlots; ++slot)
                Throw(REQUEST_VALUE, kTurnCardCounters[slot], engVariant(counts[slot]));
        }
    } else {
        Throw(REQUEST_VISIBLE, "request", engVariant(false));
    }
    // With no usable card, speed is reset to baseSpeed truncated to a whole number. For example,
    // 3.7 becomes 3.
    if (counted == 0 && player) player->speed = static_cast<float>(static_cast<int>(player->baseSpeed));
}

void UserInterface::ShowTurnInfo() {
    Throw(REQUEST_VISIBLE, "turn_info", engVariant(true));
    // The panel slides to y 630 over 0.75 seconds. Hover stays inactive until OnTurnInfoSlid
    // stores the button rectangles at the slide's end.
    if (layout) layout->AddAnimationCopy(Slide(engLayoutAnimation::kY, "SineIn", kTurnInfoIn, kSlideTime), false,
                                         "turn_info");
    flTurnCardsShowing = true;
    Throw(REQUEST_ENABLED, "turn_info", engVariant(true));
}

void UserInterface::HideTurnInfo() {
    // Nothing happens when the panel is not shown, so a second call starts no second slide.
    if (!flTurnCardsShowing) return;
    if (layout) layout->AddAnimationCopy(Slide(engLayoutAnimation::kY, "SineIn", kTurnInfoOut, kSlideTime), false,
                                         "turn_info");
    // The flag drops at the start of the slide, so OnMouse stops previewing at once.
    flTurnCardsShowing = false;
}

void UserInterface::OnTurnInfoSlid() {
    // This runs at both ends of a slide. When slid in, the visible buttons' rectangles are stored.
    // When slid out the flag is false, so every rectangle is emptied.
    StoreTurnCardRects();
    // Slid out, the panel waits out of sight: hidden, its box takes no
    // press meant for the map or the bottom bar over it.
    engLayoutObject* panel = layout ? layout->FindObject("turn_info") : nullptr;
    // A panel that has started sliding in again keeps its visibility.
    if (panel && !flTurnCardsShowing && !layout->HasAnimation(panel)) panel->SetVisible(false);
}

void UserInterface::StoreTurnCardRects() {
    for (int slot = 0; slot < kTurnCardSlots; ++slot) {
        engRect& r = turnCardRects[slot];
        // A slot without a button on show keeps a zero-size rectangle at -1,-1.
        r = engRect{-1, -1, 0, 0};
        engLayoutObject* button = layout ? layout->FindObject(kTurnCardButtons[slot]) : nullptr;
        if (!flTurnCardsShowing || !button || !button->IsVisible()) continue;
        const float* b = button->GetOBB().GetBounds();
        // Bounds are rounded to whole pixels for comparison with integer mouse coordinates.
        RoundRect(b[0], b[1], b[2], b[3], &r.x, &r.y, &r.w, &r.h);
    }
}

void UserInterface::UseTurnCard(Counter* player, int d) {
    WorldLink* world = GetWorldLink();
    // An active use-turn-card goal is completed. Otherwise a queued one of that type, if any, is
    // removed.
    const int active = world->FindActiveGoal(MISSION_USE_TURNCARD);
    if (active >= 0) {
        world->CompleteGoal(active);
    } else {
        const int pending = world->FindPendingGoal(MISSION_USE_TURNCARD);
        if (pending >= 0) world->RemoveQueuedGoal(pending);
    }
    // If AddTurns fails, no card is taken, but the move still resumes and the panel still slides
    // out.
    if (player->AddTurns(d)) {
        // The camera mark goes to the stop at the new end of the move, startTurns steps from
        // startStop.
        Stop* end = player->startTurns < 0 ? nullptr : world->StopAhead(player->startStop, player->startTurns);
        if (end) world->SetFollowTarget(end, kPreviewMark);
        player->RemoveCardByValue(1, static_cast<float>(d));
        // The slot's image is hidden only when the player has no card of that value left.
        if (!player->FindCardByValue(1, static_cast<float>(d))) {
            for (int slot = 0; slot < kTurnCardSlots; ++slot)
                if (kTurnCardValues[slot] == d) Throw(REQUEST_VISIBLE, kTurnCardImages[slot], engVariant(false));
        }
    }
    ResumeMove(player);
    // The panel is disabled before its slide, so no second card can be clicked while it moves out.
    // The camera then follows the player again.
    Throw(REQUEST_ENABLED, "turn_info", engVariant(false));
    HideTurnInfo();
    if (g_world && g_world->camera) g_world->camera->SetFollowTarget(player);
}

void UserInterface::ScaleCard(const std::string& card, float scale) {
    if (!layout || card.empty()) return;
    engLayoutObject* object = layout->FindObject(card);
    if (!object) return;
    // Running animations on the card are stopped first, so a grow and a shrink never run together.
    layout->StopAnimationsByVar(card);
    engLayoutAnimation grow;
    engLayoutAnimation::Value* v = grow.AddValue(engLayoutAnimation::kScale, "SineOut");
    v->SetEndUniform(scale);
    v->SetTime(kCardGrowTime);
    layout->AddAnimation(grow, false, object);
}

int UserInterface::OnMouse(int action, int x, int y) {
    // The hint sees every mouse event, even when no turn cards are shown.
    if (regimHint) regimHint->Mouse(action, x, y);
    if (!flTurnCardsShowing) return 0;
    Counter* player = hud::CurrentPlayer();
    Stop* here = player ? player->CurrentStop() : nullptr;
    if (!here) return 0;
    WorldLink* world = GetWorldLink();
    const engPoint mouse{x, y};
    for (int slot = 0; slot < kTurnCardSlots; ++slot) {
        if (!turnCardFlags[slot] || !RectContains(turnCardRects[slot], mouse)) continue;
        const int d = kTurnCardValues[slot];
        // n is the step count the card would give. For example, startTurns 3 and card -2 give 1.
        // An n of 0 or less takes the mouse without previewing.
        const int n = player->startTurns + d;
        // The preview counts from stationId, while UseTurnCard's mark counts from startStop.
        Stop* target = n > 0 ? world->StopAhead(player->stationId, n) : nullptr;
        // Hovering the already-previewed target changes nothing, so mouse moves over one card
        // don't restart the camera flight.
        if (n <= 0 || target == previewStop) return 1;
        previewStop = target;
        if (target) world->SetFollowTarget(target, kPreviewMark);
        if (!enlargedCard.empty()) ScaleCard(enlargedCard, 1.0f);
        // The card's object name is built from its value, for example "card_-1" or "card_2".
        enlargedCard = std::string("card_") + IntToString(d);
        ScaleCard(enlargedCard, kCardGrow);
        // Both stops already in view: the camera stays and the map keeps the mouse.
        return FrameStops(g_world ? g_world->camera : nullptr, target, here) ? 1 : 0;
    }
    // Off every card, the preview returns to the end of the unchanged move, the enlarged card
    // shrinks and the mouse is left to the map.
    Stop* target = player->startTurns < 0 ? nullptr : world->StopAhead(player->stationId, player->startTurns);
    if (target == previewStop) return 0;
    previewStop = target;
    if (target) world->SetFollowTarget(target, kPreviewMark);
    if (!enlargedCard.empty()) ScaleCard(enlargedCard, 1.0f);
    enlargedCard.clear();
    FrameStops(g_world ? g_world->camera : nullptr, target, here);
    return 0;
}

bool UserInterface::FrameStops(GameScreen* camera, Stop* target, Stop* from) {
    if (!target || !from) return false;
    const engPointF a = target->GetAnchorPoint();
    const engPointF b = from->GetAnchorPoint();
    const engPoint sa = RoundPoint(MapToScreen(a));
    const engPoint sb = RoundPoint(MapToScreen(b));
    // If both stops already fall inside mapViewRect on screen, nothing moves and the result is
    // false.
    if (RectContains(mapViewRect, sa) && RectContains(mapViewRect, sb)) return false;
    // Without a camera the result is still true, though nothing flies.
    if (!camera) return true;
    const engPointF d{a.x - b.x, a.y - b.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Both stops on one point: no direction to frame, the camera stays.
    if (length <= 0.0f) return true;
    const engPointF unit = NormalizeVector(d.x, d.y);
    // This is the midpoint of the two stops. For example, a=(1000,0) and b=(0,0) give the centre
    // (500,0).
    const engPointF centre{a.x - unit.x * length * 0.5f, a.y - unit.y * length * 0.5f};
    const engPointF scale = camera->GetScale();
    const engPointF view = camera->GetVisibleSize();
    // A factor is below 1 only when the scaled distance on that axis exceeds the visible size. For
    // example, a view of 1024, scale 1 and |dx| 2000 give 1024/2600, about 0.39.
    const float kx = view.x < scale.x * std::fabs(d.x) ? view.x / (std::fabs(d.x) + kFrameMargin) : 1.0f;
    const float ky = view.y < scale.y * std::fabs(d.y) ? view.y / (std::fabs(d.y) + kFrameMargin) : 1.0f;
    // When the two factors are equal, including both being 1, the flight keeps the current scale.
    if (kx == ky) {
        camera->FlyTo(centre, std::nullopt, kPreviewFlight, false);
    } else {
        // The smaller factor makes both axes fit, but it never goes below the camera's minimum y
        // scale.
        float k = std::min(kx, ky);
        const float lowest = camera->GetMinScale().y;
        if (k < lowest) k = lowest;
        camera->FlyTo(centre, engPointF{k, k}, kPreviewFlight, false);
    }
    return true;
}

// ---- the bars ----

void UserInterface::PlacePanels() {
    if (!layout) return;
    // The top bar moves 200 up and the bottom bar 100 down from their current places, and
    // Update(0.0f) applies this at once. SlidePanels then animates both to a y value of 0.
    if (engLayoutObject* top = layout->FindObject("top_panel"))
        top->SetCenterXY(top->GetCenter().x, top->GetCenter().y - 200.0f);
    if (engLayoutObject* bottom = layout->FindObject("down_panel"))
        bottom->SetCenterXY(bottom->GetCenter().x, bottom->GetCenter().y + 100.0f);
    layout->Update(0.0f);
}

void UserInterface::SlidePanels() {
    if (!layout) return;
    // One animation is built, and each bar gets its own copy.
    const engLayoutAnimation slide = Slide(engLayoutAnimation::kY, "SineIn", 0.0f, kSlideTime);
    layout->AddAnimationCopy(slide, false, "top_panel");
    layout->AddAnimationCopy(slide, false, "down_panel");
}

// ---- saved game ----

void UserInterface::Save(engXmlElement parent) {
    // Load reads back the same element and attribute names that are written here.
    engXmlElement ui = parent.AddChild("UI");
    animations.Save(ui.AddChild("Animations"));
    moneyAnimations.Save(ui.AddChild("MoneyAnimations"));
    // The flag is written as 0 or 1 and read back with GetBool.
    ui.SetInt("flTurnCardsShowing", flTurnCardsShowing ? 1 : 0);
    ui.SetInt("playerTurns", playerTurns);
}

void UserInterface::Load(engXmlElement parent) {
    engXmlElement ui = parent.FirstChildNamed("UI");
    // Without a "UI" element, nothing is changed.
    if (!ui.IsValid()) return;
    engXmlElement list = ui.FirstChildNamed("Animations");
    // The saved animations are bound again to this layout, with this object as listener.
    if (list.IsValid()) animations.Load(layout, this, list);
    list = ui.FirstChildNamed("MoneyAnimations");
    if (list.IsValid()) moneyAnimations.Load(layout, this, list);
    ui.GetBool("flTurnCardsShowing", flTurnCardsShowing);
    ui.GetInt("playerTurns", playerTurns);
    // The panel is rebuilt from the current player's cards and the saved step count, and slides in
    // again.
    if (flTurnCardsShowing) ShowTurnCards(hud::CurrentPlayer(), playerTurns);
}

// ---- tooltips ----

namespace hud {

namespace {

// Room around the text inside the bubble, and between a bubble and a panel.
constexpr float kTipPadX = 14.0f;
// kTipGap is the space kept between a moved bubble and the hovered object's parent.
constexpr float kTipPadY = 8.0f;
constexpr float kTipGap = 6.0f;

// Bounds are x, y, w, h.
bool Overlap(const float* a, const float* b) {
    // The test is strict, so touching edges don't overlap. For example, {0,0,10,10} and {10,0,5,5}
    // fail because 10 < 10 is false.
    return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

}  // namespace

void Tooltip::Show(const float point[2], const std::wstring& text) {
    engLayoutHint::Show(point, text);  // lays the text out
    if (!IsShown()) return;
    // Show runs a second time only when FitToText changed the sizes. The bubble is then moved off
    // the parent if needed.
    if (FitToText()) engLayoutHint::Show(point, text);  // placed again at its own size
    KeepOffOwnPanel();
}

bool Tooltip::FitToText() {
    auto* words = dynamic_cast<engLayoutText*>(GetTextObject());
    engLayoutObject* bubble = GetPanel();
    if (!words || !bubble) return false;
    const engPointF text = words->GetTextSize();
    // The text size is rounded up. For example, 101.2 x 17.5 becomes 102 x 18, with a bubble of
    // 130 x 34.
    const float w = std::ceil(text.x), h = std::ceil(text.y);
    const engPointF want{w + 2.0f * kTipPadX, h + 2.0f * kTipPadY};
    const engPointF has = bubble->GetSize();
    // An exact match returns false, which avoids a second layout pass.
    if (want.x == has.x && want.y == has.y) return false;
    words->SetSizeXY(w, h);
    bubble->SetSizeXY(want.x, want.y);
    return true;
}

void Tooltip::KeepOffOwnPanel() {
    engLayoutObject* object = GetHovered();
    engLayoutObject* owner = object ? object->GetParent() : nullptr;
    engLayoutObject* bubble = GetPanel();
    // Nothing moves when no object is hovered, when there is no bubble, or when the parent is the
    // layout itself.
    if (!owner || !bubble || owner == owner->GetLayout()) return;
    const float* mine = bubble->GetOBB().GetBounds();
    const float* theirs = owner->GetOBB().GetBounds();
    if (!Overlap(mine, theirs)) return;
    const engPoint screen = engScreenSize::Instance()->GetSize();
    const float w = mine[2], h = mine[3];
    // The bubble is first placed right of the parent. If that crosses the screen's right edge, it
    // goes to the left instead. For example, with parent x 700 w 200, bubble w 130 and screen
    // width 1024: 971 + 65 > 1024, so x becomes 629.
    float x = theirs[0] + theirs[2] + kTipGap + w / 2.0f;
    if (x + w / 2.0f > static_cast<float>(screen.x)) x = theirs[0] - kTipGap - w / 2.0f;
    // The bubble stays level with the hovered object, clamped so it stays within the screen's
    // height.
    const float y = std::clamp(object->GetOBB().GetCenter().y, h / 2.0f, static_cast<float>(screen.y) - h / 2.0f);
    bubble->SetCenterXY(x, y);
    // Update(0.0f) applies the new position at once.
    bubble->Update(0.0f);
}

}  // namespace hud
