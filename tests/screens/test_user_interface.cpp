// The heads-up display: money counting and floating texts, the fast-mode
// switch, the ticker's time stamps, the goal list, the win bar, the turn-card
// panel and its hover preview, saving.
#include <gtest/gtest.h>

#include <cmath>

#include "ScreensFixture.h"
#include "app/StringUtil.h"
#include "app/Variant.h"
#include "board/Mission.h"
#include "world/GameScreen.h"

namespace {

using scrtest::ScreensFixture;

// Fixture giving each test a shown UserInterface and its layout; the helpers post requests through
// the same OnEvent path that layout input takes.
class UserInterfaceTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // Show must run before GetLayout is read; a null layout fails SetUp fatally, so no test
        // body runs against it.
        hud = std::make_unique<UserInterface>();
        hud->Show();
        layout = hud->GetLayout();
        ASSERT_NE(layout, nullptr);
    }
    void TearDown() override {
        // The HUD is destroyed before the base fixture tears down, so it goes while the state it
        // was built against still exists.
        hud.reset();
        ScreensFixture::TearDown();
    }

    // Reads the "money<id>" parameter of a player panel as text, e.g. id 2 reads "money2", already
    // formatted with thousands commas.
    std::wstring Money(int id) { return Param(layout, ("money" + std::to_string(id)).c_str()); }

    // A value event of a check box or widget, as the layout posts it.
    void ValueEvent(const char* var, const engVariant& value) {
        LayoutRequest r;
        r.type = REQUEST_VALUE;
        r.name.Set(var);
        r.value = value;
        // The HUD handles the request at once; nothing is queued.
        hud->OnEvent(&r);
    }
    // Posts the REQUEST_EVENT a button click produces, carrying the value "click" and the button's
    // name.
    void Click(const char* var) {
        LayoutRequest r;
        r.type = REQUEST_EVENT;
        r.name.Set(var);
        r.value = engVariant("click");
        hud->OnEvent(&r);
    }

    // Owns the HUD under test; reset in TearDown.
    std::unique_ptr<UserInterface> hud;
    // Non-owning; valid only while hud lives.
    engLayout* layout = nullptr;
};

// The count runs from the old money toward the new: after one second of the 10,000 to 12,000 count
// the panel shows neither end.
TEST_F(UserInterfaceTest, ASecondChangeRetargetsTheRunningCountWhichEndsAtTheFinalMoney) {
    auto ann = Human(L"Ann", 10000);
    world.current = ann.get();
    ann->money = 12000;
    hud->AnimateMoneyChange(ann.get(), 2000, false);
    hud->OnUpdate(1.0f);
    const std::wstring halfway = Money(ann->id);
    EXPECT_NE(halfway, L"10,000");
    EXPECT_NE(halfway, L"12,000");

    ann->money = 15000;
    // A second change while counting keeps one counter: `from` stays 10,000, `to` becomes the new
    // money 15,000, and the elapsed second is kept, so the count still ends two seconds after the
    // first change rather than restarting.
    hud->AnimateMoneyChange(ann.get(), 3000, false);
    ASSERT_EQ(hud->moneyCounters.size(), 1u);
    EXPECT_EQ(hud->moneyCounters.front().from, 10000);
    EXPECT_EQ(hud->moneyCounters.front().to, 15000);
    EXPECT_FLOAT_EQ(hud->moneyCounters.front().elapsed, 1.0f);

    // At 1.5 s the counter is still running; at 2.0 s it is removed and the panel shows the exact
    // final money.
    hud->OnUpdate(0.5f);
    EXPECT_FALSE(hud->moneyCounters.empty());
    hud->OnUpdate(0.5f);  // two seconds after the first change
    EXPECT_TRUE(hud->moneyCounters.empty());
    EXPECT_EQ(Money(ann->id), L"15,000");
}

TEST_F(UserInterfaceTest, WithTrigger36TheMoneyShowsAtOnceWithoutCountOrText) {
    auto bob = Rival(L"Bob", 0);
    bob->money = 1234567;
    // With this trigger set, the final money is written straight to the panel: no counter and no
    // floating text, even though a text was asked for.
    Trigger(36) = 1;
    hud->AnimateMoneyChange(bob.get(), -5000, true);
    EXPECT_EQ(Money(bob->id), L"1,234,567");
    EXPECT_TRUE(hud->moneyCounters.empty());
    EXPECT_TRUE(hud->moneyAnimations.Texts().empty());
}

TEST_F(UserInterfaceTest, GainsRiseInGreenAndLossesSinkInRedFromThePanel) {
    struct Case {
        int amount;
        bool current;
        const wchar_t* text;
        TBaseColor<int> colour;
        // For example, a gain of the current player starts 90 units below the panel centre and
        // rises 100; a loss starts 15 above and sinks 100.
        float dy;    // start below (+) or above (-) the panel centre
        float move;  // vertical movement
        float time;
    } cases[] = {
        {1500, true, L"$+1,500", {0, 255, 0, 255}, 90.0f, -100.0f, 2.0f},
        {0, false, L"$+0", {0, 255, 0, 255}, 90.0f, -100.0f, 1.2f},
        {-2500, false, L"$-2,500", {255, 0, 0, 255}, -15.0f, 100.0f, 1.2f},
    };
    auto ann = Human(L"Ann", 50000);
    auto bob = Rival(L"Bob", 50000);
    world.current = ann.get();
    for (const Case& c : cases) {
        // Cleared per case so exactly one floating text exists to inspect.
        hud->moneyAnimations.Clear();
        // Both players are Counters; the cast only lets the conditional pick either one.
        Counter* p = c.current ? static_cast<Counter*>(ann.get()) : bob.get();
        // The money is changed before the call, as a caller does; AnimateMoneyChange is given only
        // the difference.
        p->money += c.amount;
        hud->AnimateMoneyChange(p, c.amount, true);
        ASSERT_EQ(hud->moneyAnimations.Texts().size(), 1u) << c.amount;
        const auto& t = *hud->moneyAnimations.Texts().front();
        const engPointF panel = layout->FindObject("player_base" + std::to_string(p->id))->GetCenter();
        EXPECT_EQ(t.text, c.text);
        EXPECT_EQ(t.color.r, c.colour.r);
        EXPECT_EQ(t.color.g, c.colour.g);
        EXPECT_EQ(t.color.b, c.colour.b);
        // Every text starts 40 units left of its panel's centre and moves only vertically.
        EXPECT_FLOAT_EQ(t.startPos.x, panel.x - 40.0f);
        EXPECT_FLOAT_EQ(t.startPos.y, panel.y + c.dy);
        EXPECT_FLOAT_EQ(t.move.x, 0.0f);
        EXPECT_FLOAT_EQ(t.move.y, c.move);
        EXPECT_FLOAT_EQ(t.time, c.time);
        EXPECT_TRUE(t.fade);
    }
}

TEST_F(UserInterfaceTest, TheFastSwitchSetsTheFlagAndTheEndOfTurnPause) {
    // The "regim" switch sets g_fastMode and, with it, the end-of-turn pause: 1.5 s when on, 4.5 s
    // when off.
    ValueEvent("regim", engVariant(true));
    EXPECT_EQ(g_fastMode, 1);
    EXPECT_FLOAT_EQ(g_pauseDelay, 1.5f);
    ValueEvent("regim", engVariant(false));
    EXPECT_EQ(g_fastMode, 0);
    EXPECT_FLOAT_EQ(g_pauseDelay, 4.5f);
}

TEST_F(UserInterfaceTest, HistoryLinesAreStampedWithTheLocalHourAndMinute) {
    struct Case {
        long long seconds;
        const wchar_t* line;
    } cases[] = {
        {23 * 3600 + 7 * 60 + 59, L"23:07 Ann bought a stop"},
        {0, L"00:00 Ann bought a stop"},
        {9 * 3600 + 5 * 60, L"09:05 Ann bought a stop"},
    };
    for (const Case& c : cases) {
        // With the clock fixed at 23:07:59 the line reads "23:07": seconds are dropped and hour
        // and minute are zero-padded to two digits, so 09:05 keeps its leading zeros.
        engine::test::FixClock(c.seconds);
        // Cleared per case so the back of the queue is this case's line.
        hud->historyQueue.clear();
        hud->AddHistoryMessage(L"Ann bought a stop", TBaseColor<int>(255, 0, 0, 255));
        ASSERT_EQ(hud->historyQueue.size(), 1u);
        EXPECT_EQ(hud->historyQueue.back().text, c.line);
        // The colour passed in is stored with the line unchanged.
        EXPECT_EQ(hud->historyQueue.back().color.r, 255);
    }
    // Releases the fixed clock so later tests read the real one.
    engine::test::ReleaseClock();
}

TEST_F(UserInterfaceTest, TheTickerScrollsOneLineAtATimeAndTheSecondWaitsForTheFirst) {
    hud->historyQueue.clear();
    hud->AddHistoryMessage(L"one", TBaseColor<int>(255, 255, 255, 255));
    hud->AddHistoryMessage(L"two", TBaseColor<int>(255, 255, 255, 255));
    // Only the first queued line scrolls in, on runLine1; the second waits in the queue.
    hud->Update(0.0f);
    EXPECT_TRUE(hud->flHistoryScrolling);
    const std::string incoming = hud->runLine1Name;
    EXPECT_NE(Param(layout, incoming.c_str()).find(L"one"), std::wstring::npos);
    hud->Update(2.0f);
    // While a line is scrolling it stays in the queue, so both remain.
    EXPECT_EQ(hud->historyQueue.size(), 2u);
    hud->Update(2.1f);  // the first has scrolled in; the second starts
    // Once the first has come in it is popped and the two ticker lines swap roles: the one that
    // came in is now runLine0 and the other takes the next text.
    EXPECT_EQ(hud->historyQueue.size(), 1u);
    EXPECT_EQ(hud->runLine0Name, incoming);
    EXPECT_NE(Param(layout, hud->runLine1Name.c_str()).find(L"two"), std::wstring::npos);
    // The line that left waits right of the ticker for its next text.
    hud->Update(4.1f);
    EXPECT_TRUE(hud->historyQueue.empty());
    EXPECT_FALSE(hud->flHistoryScrolling);
    // The parked line waits 200 units beyond the ticker's width, so it starts off the right edge
    // when its next text comes.
    EXPECT_FLOAT_EQ(layout->FindObject(hud->runLine1Name)->GetCenter().x, hud->runLineWidth + 200.0f);
}

// The panel for a player standing at stop 0 who moves `steps` and holds `cards`.
struct TurnCase {
    // Steps left in the move when the panel is shown.
    int steps;
    // Values of the turn cards held, each added as a CARD_TURNS card.
    std::vector<float> cards;
    // Whether the panel is expected to be showing.
    bool shown;
    // Per slot (-1, -2, +1, +2): card picture shown, button enabled, count.
    bool pictures[4];
    bool enabled[4];
    int counts[4];
};

TEST_F(UserInterfaceTest, TurnCardPanelShowsHeldCardsAndDisablesThoseThatWouldEndTheMove) {
    // A button is enabled when steps plus the card's value stays above zero: with 2 steps -2 gives
    // 0 and is disabled; with 1 step both -1 and -2 are. Buttons of cards not held stay enabled;
    // pictures show only for held cards.
    const TurnCase cases[] = {
        {3, {-2.0f, -1.0f, -1.0f, 2.0f}, true, {true, true, false, true}, {true, true, true, true}, {2, 1, 0, 1}},
        {2, {-2.0f, -1.0f}, true, {true, true, false, false}, {true, false, true, true}, {1, 1, 0, 0}},
        {1, {-2.0f, -1.0f, 1.0f}, true, {true, true, true, false}, {false, false, true, true}, {1, 1, 1, 0}},
    };
    for (const TurnCase& c : cases) {
        auto ann = Human(L"Ann", 1000);
        world.current = ann.get();
        for (float v : c.cards) ann->AddCard(Card(CARD_TURNS, v), false);
        hud->ShowTurnCards(ann.get(), c.steps);
        EXPECT_EQ(hud->flTurnCardsShowing, c.shown) << c.steps;
        EXPECT_EQ(hud->playerTurns, c.steps);
        for (int slot = 0; slot < UserInterface::kTurnCardSlots; ++slot) {
            EXPECT_EQ(Visible(layout, UserInterface::kTurnCardImages[slot]), c.pictures[slot]) << c.steps << " " << slot;
            EXPECT_EQ(Enabled(layout, UserInterface::kTurnCardButtons[slot]), c.enabled[slot]) << c.steps << " " << slot;
            // The slot flag is 1 exactly when at least one card of that value is held.
            EXPECT_EQ(hud->turnCardFlags[slot], c.counts[slot] > 0 ? 1 : 0);
            // The count is always written, including "0" for slots with no card.
            EXPECT_EQ(Param(layout, UserInterface::kTurnCardCounters[slot]), std::to_wstring(c.counts[slot]));
        }
        // Hidden and reset between cases so the next fresh Ann gets the same id and a clean board.
        hud->HideTurnInfo();
        Counter::ResetIds();
        Counter::ClearPoints();
    }
}

TEST_F(UserInterfaceTest, OnlyCardsOfOtherValuesGiveNoPanelAndThePieceDrivesOn) {
    auto ann = Human(L"Ann", 1000);
    world.current = ann.get();
    // A copy of a turns card with value 0, which matches none of the -2, -1, +1, +2 slots.
    CardDef odd = *Card(CARD_TURNS, 1.0f);
    odd.value = 0.0f;
    // Pushed straight into the list that FindCardByValue(1, …) searches, bypassing AddCard.
    ann->cards[1].push_back(&odd);
    ann->speed = 0.0f;
    ann->baseSpeed = 120.7f;
    hud->ShowTurnCards(ann.get(), 3);
    EXPECT_FALSE(hud->flTurnCardsShowing);
    // With no matching card, no panel opens; "request" becomes visible and the piece is set
    // moving.
    EXPECT_TRUE(Visible(layout, "request"));
    // The speed restored from baseSpeed 120.7 comes out as the whole number 120.
    EXPECT_FLOAT_EQ(ann->speed, 120.0f);
    // Cleared so Ann holds no pointer to `odd` once it leaves scope.
    ann->cards[1].clear();
}

TEST_F(UserInterfaceTest, AMinusTwoCardWithTwoStepsLeftIsRefusedButThePanelClosesAndThePieceDrivesOn) {
    auto ann = Human(L"Ann", 1000);
    world.current = ann.get();
    ann->AddCard(Card(CARD_TURNS, -2.0f), false);
    ann->AddCard(Card(CARD_TURNS, 1.0f), false);
    // Puts the piece on its way with two steps to go, as a move in progress.
    ann->MoveSteps(2);
    ann->LeaveStop();
    ann->speed = 0.0f;
    hud->ShowTurnCards(ann.get(), 2);
    ASSERT_TRUE(hud->flTurnCardsShowing);

    // -2 with 2 steps left would end the move, so it is refused: turns stay 2 and the card is
    // kept. The panel still closes, the piece drives on at speed 100 and turn_info is disabled.
    Click("but_-2");
    EXPECT_EQ(ann->turns, 2);
    EXPECT_NE(ann->FindCardByValue(1, -2.0f), nullptr);
    EXPECT_FALSE(hud->flTurnCardsShowing);
    EXPECT_FLOAT_EQ(ann->speed, 100.0f);
    EXPECT_FALSE(Enabled(layout, "turn_info"));
    // A refused card changes no end of move, so the camera target is not set.
    EXPECT_EQ(world.Count("SetFollowTarget"), 0);

    // Accepted: the card is spent and the new end of the move is marked.
    hud->ShowTurnCards(ann.get(), 2);
    Click("but_+1");
    // An accepted +1 turns 2 steps into 3, spends the card and hides its picture; the follow
    // target becomes the stop three ahead of stop 0.
    EXPECT_EQ(ann->turns, 3);
    EXPECT_EQ(ann->FindCardByValue(1, 1.0f), nullptr);
    EXPECT_FALSE(Visible(layout, "card_1"));
    ASSERT_NE(world.Last("SetFollowTarget"), nullptr);
    EXPECT_EQ(world.Last("SetFollowTarget")->a, world.StopAhead(0, 3));
}

TEST_F(UserInterfaceTest, UsingATurnCardCompletesTheShownGoalOrDropsTheQueuedOne) {
    struct Case {
        int active, pending;
        const char* call;
    } cases[] = {{MISSION_USE_TURNCARD, -1, "CompleteGoal"}, {-1, MISSION_USE_TURNCARD, "RemoveQueuedGoal"}};
    for (const Case& c : cases) {
        // Cleared per case so the call counts belong to this case alone.
        world.calls.clear();
        world.activeGoalType = c.active;
        world.pendingGoalType = c.pending;
        auto ann = Human(L"Ann", 1000);
        world.current = ann.get();
        ann->AddCard(Card(CARD_TURNS, 2.0f), false);
        ann->MoveSteps(3);
        ann->LeaveStop();
        hud->ShowTurnCards(ann.get(), 3);
        Click("but_+2");
        EXPECT_EQ(world.Count(c.call), 1) << c.call;
        // Exactly one of the two goal calls is made per card use, never both.
        EXPECT_EQ(world.Count("CompleteGoal") + world.Count("RemoveQueuedGoal"), 1);
        Counter::ResetIds();
        Counter::ClearPoints();
    }
}

TEST_F(UserInterfaceTest, FillGoalsShowsSlotsAwardsAndProgressAndFlashesOnlyTheGivenSlot) {
    Mission buy;
    buy.type = MISSION_BUY_STOPS;
    buy.text = L"Buy 3 stops";
    buy.award = 20000;
    buy.value = 3.0f;
    // The progress shown for the goal; ratio0's second parameter reads "1".
    buy.counter = 1;
    Mission share;
    share.type = MISSION_PROCENT;
    share.text = L"Own %1% of the city";
    // A goal with this award shows no ratio row.
    share.award = -2;
    hud->SetWinPercent(0.65f);

    // A null entry hides its slot; a flash index of -1 flashes no slot.
    hud->FillGoals({&buy, nullptr, &share}, -1);
    EXPECT_FALSE(Visible(layout, "no_mis"));
    EXPECT_TRUE(Visible(layout, "mis0"));
    EXPECT_FALSE(Visible(layout, "mis1"));
    EXPECT_TRUE(Visible(layout, "mis2"));
    for (const char* flash : {"goal_eff0", "goal_eff1", "goal_eff2"}) EXPECT_FALSE(Visible(layout, flash)) << flash;
    EXPECT_EQ(Param(layout, "mis_name0"), L"Buy 3 stops");
    // Awards are written as "$" plus the amount with thousands commas.
    EXPECT_EQ(Param(layout, "mis_award0"), L"$20,000");
    EXPECT_TRUE(Visible(layout, "ratio0"));
    EXPECT_EQ(Param(layout, "ratio0", 1), L"1");
    EXPECT_FALSE(Visible(layout, "ratio2"));
    // 0.65 in single precision is a hair below; the goal still reads 65.
    EXPECT_EQ(Param(layout, "mis_name2"), L"Own 65% of the city");
    // The win percent is also written to "win_procent" and substituted for "%1%" in the goal text.
    EXPECT_EQ(Param(layout, "win_procent"), L"65");

    // Only the slot given as the flash index shows its goal_eff flash, until ResetGoalEffects
    // hides it.
    hud->FillGoals({&buy, &share}, 1);
    EXPECT_TRUE(Visible(layout, "goal_eff1"));
    hud->ResetGoalEffects();
    EXPECT_FALSE(Visible(layout, "goal_eff1"));

    // With every entry null, "no_mis" replaces the list.
    hud->FillGoals({nullptr, nullptr}, -1);
    EXPECT_TRUE(Visible(layout, "no_mis"));
    EXPECT_FALSE(Visible(layout, "mis0"));
}

TEST_F(UserInterfaceTest, TheGoalSwitchSlidesTheListAndASecondClickWhileSlidingOnlyRecordsTheValue) {
    // Switching on shows the list, starts its slide and disables the switch until the slide ends;
    // goalsSwitch records the value.
    ValueEvent("goals", engVariant(true));
    engLayoutObject* list = layout->FindObject("goal_list");
    EXPECT_TRUE(list->IsVisible());
    EXPECT_TRUE(layout->HasAnimation(list));
    EXPECT_FALSE(Enabled(layout, "goals"));
    EXPECT_EQ(goalsSwitch, 1);

    // A change during the slide only records the value; no second animation starts.
    ValueEvent("goals", engVariant(false));
    EXPECT_EQ(goalsSwitch, 0);
    EXPECT_EQ(layout->AnimationCount(), 1);

    layout->Update(1.0f);
    // Finishing the slide in the layout and then updating the HUD lets it see that the slide
    // ended.
    hud->Update(0.0f);  // the slide's end enables the switch and, switched off, hides the list
    EXPECT_FLOAT_EQ(list->GetCenter().x, 146.0f);
    EXPECT_TRUE(Enabled(layout, "goals"));
    EXPECT_FALSE(list->IsVisible());
}

TEST_F(UserInterfaceTest, TheWinBarPlacesItsMarkAlongTheBar) {
    hud->SetWinPercent(0.75f);
    engLayoutObject* bar = layout->FindObject("bar_procent");
    const float w = bar->GetSize().x * bar->GetScale().x;
    // The mark sits at the bar's centre plus (percent − 0.5) times its scaled width: 0.75 gives
    // centre + 0.25·w.
    EXPECT_FLOAT_EQ(layout->FindObject("procent_stick")->GetCenter().x, bar->GetCenter().x + 0.25f * w);
    EXPECT_EQ(Param(layout, "win_procent"), L"75");
    hud->SetCurrentPercent(0.129f);
    // 0.129 is 12.9 percent and shows "12": the fraction is dropped, not rounded.
    EXPECT_EQ(Param(layout, "cur_procent"), L"12");
}

TEST_F(UserInterfaceTest, FillingThreePlayersHidesTheLastTwoPanels) {
    auto ann = Human(L"Ann", 1000);
    auto bob = Rival(L"Bob", 2000);
    auto cid = Rival(L"Cid", 3000);
    cid->state = Counter::STATE_PARKING;
    // Panels are filled in list order; the five panels beyond the list's length are hidden.
    hud->FillPlayerPanels({ann.get(), bob.get(), cid.get()});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Visible(layout, ("player_base" + std::to_string(i)).c_str()), i < 3) << i;
    EXPECT_EQ(Param(layout, "name1"), L"Bob");
    EXPECT_EQ(Money(2), L"3,000");
    // Cid, in the parking state, shows the hospitalize2 icon; Ann in panel 0 does not.
    EXPECT_TRUE(Visible(layout, "hospitalize2"));
    EXPECT_FALSE(Visible(layout, "hospitalize0"));
}

TEST_F(UserInterfaceTest, HoveringAPreviewWithBothStopsOnOnePointLeavesTheCamera) {
    GameScreen camera;
    camera.SetMapSize(4000.0f, 3000.0f);
    // A 4000 by 3000 map centred on its middle gives a known starting centre.
    camera.Setup();
    camera.CenterOn(2000.0f, 1500.0f);
    const engPointF before = camera.GetCenter();
    // Both stops far outside the screen, on one point: nothing to frame.
    Stop* far = world.stops[3].get();
    // FrameStops still returns true with both stops on one point, but the camera does not fly.
    EXPECT_TRUE(hud->FrameStops(&camera, far, far));
    EXPECT_FALSE(camera.IsFlying());
    camera.Update(1.0f);
    EXPECT_FLOAT_EQ(camera.GetCenter().x, before.x);
    EXPECT_FLOAT_EQ(camera.GetCenter().y, before.y);
    // With zero distance between the stops, the centre must stay a number as well as stay put.
    EXPECT_FALSE(std::isnan(camera.GetCenter().x));

    // Two stops apart: the camera flies to their midpoint.
    Stop* a = world.stops[0].get();
    Stop* b = world.stops[7].get();
    // Stops given in either order; two distinct points make the camera fly.
    EXPECT_TRUE(hud->FrameStops(&camera, b, a));
    EXPECT_TRUE(camera.IsFlying());
}

TEST_F(UserInterfaceTest, HoveringACardMarksItsStopAndGrowsItAndLeavingRestoresTheMove) {
    auto ann = Human(L"Ann", 1000);
    world.current = ann.get();
    ann->AddCard(Card(CARD_TURNS, 2.0f), false);
    ann->MoveSteps(2);
    hud->ShowTurnCards(ann.get(), 2);
    layout->Update(1.0f);
    hud->Update(0.0f);  // the panel has slid in: its buttons' rectangles are known
    // Slot 3 is the +2 button; its rectangle is filled only once the slide has run and the HUD has
    // updated.
    const engRect plus2 = hud->turnCardRects[3];
    ASSERT_GT(plus2.w, 0);
    // Only the +2 slot holds a card, so slots 0 to 2 have no flag.
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(hud->turnCardFlags[slot], 0);
    // The stops of the ring stand 200 units apart on one line: all in view.
    g_cameraShift = {200.0f, 400.0f};
    g_cameraScale = {0.5f, 0.5f};

    // Entering the button returns 0; the preview stop is two steps plus the card's two, four ahead
    // of stop 0, and the camera is told to follow it while card_2 grows.
    EXPECT_EQ(hud->OnMouse(512, plus2.x + plus2.w / 2, plus2.y + plus2.h / 2), 0);
    EXPECT_EQ(hud->previewStop, world.StopAhead(0, 4));
    EXPECT_EQ(world.Last("SetFollowTarget")->a, world.StopAhead(0, 4));
    EXPECT_EQ(hud->enlargedCard, "card_2");
    EXPECT_TRUE(layout->HasAnimation(layout->FindObject("card_2")));
    // Resting on it changes nothing more.
    world.calls.clear();
    // Moving within the same button returns 1 and sets no new camera target.
    EXPECT_EQ(hud->OnMouse(512, plus2.x + 2, plus2.y + 2), 1);
    EXPECT_EQ(world.Count("SetFollowTarget"), 0);

    // Leaving returns 0, puts the preview back on the move's own end two ahead and shrinks the
    // card.
    EXPECT_EQ(hud->OnMouse(512, 5, 300), 0);
    EXPECT_EQ(hud->previewStop, world.StopAhead(0, 2));
    EXPECT_TRUE(hud->enlargedCard.empty());
    g_cameraShift = {0.0f, 0.0f};
    g_cameraScale = {1.0f, 1.0f};
}

TEST_F(UserInterfaceTest, SaveAndLoadKeepTheTurnCardPanelWithItsSteps) {
    auto ann = Human(L"Ann", 1000);
    world.current = ann.get();
    ann->AddCard(Card(CARD_TURNS, 1.0f), false);
    hud->ShowTurnCards(ann.get(), 4);
    engXml doc;
    doc.Parse("<saves_data/>");
    // Saved under an empty root element so Load reads only what Save wrote.
    hud->Save(doc.GetRoot());

    UserInterface loaded;
    // Show comes first so the loaded HUD has a layout to restore into.
    loaded.Show();
    loaded.Load(doc.GetRoot());
    EXPECT_TRUE(loaded.flTurnCardsShowing);
    EXPECT_EQ(loaded.playerTurns, 4);
    EXPECT_TRUE(Visible(loaded.GetLayout(), "card_1"));
    // The running animations are saved too, so the loaded HUD holds as many as the saved one.
    EXPECT_EQ(loaded.animations.Animations().size(), hud->animations.Animations().size());
}

}  // namespace
