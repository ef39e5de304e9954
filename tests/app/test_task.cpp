/*
 * Tests the task queue, the timer and the shared timer list. Tasks are pushed as raw pointers and
 * the queue deletes them, so ProbeTask writes each hook call and its own deletion into a shared
 * log whose order the tests compare. In each Update the front task is started once, then updated
 * until OnUpdate returns false, then deleted, and the next task waits for the next Update. A timer
 * fires once its remaining time drops below zero and keeps the overshoot. The timer list is one
 * shared instance, and the tests leave it empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Task.h"

namespace {

// The target for engCallMethodTask; it counts calls to Step.
struct Counter {
    int calls = 0;
    void Step() { ++calls; }
};

// Records what happens to it; counts deletions through a shared log.
class ProbeTask : public engTask {
public:
    // updates is the number of OnUpdate calls the task takes before it reports that it is done,
    // and canStart is what OnStart returns.
    ProbeTask(std::vector<std::string>* log, std::string name, int updates = 1, bool canStart = true)
        : log(log), name(std::move(name)), updatesLeft(updates), canStart(canStart) {}
    // The log must outlive the task, since the queue may delete it during any later call.
    ~ProbeTask() override { log->push_back(name + ":deleted"); }

    bool OnStart() override {
        log->push_back(name + ":start");
        return canStart;
    }
    bool OnUpdate(float) override {
        log->push_back(name + ":update");
        return --updatesLeft > 0;
    }
    void OnFinish() override { log->push_back(name + ":finish"); }
    void OnCancel() override { log->push_back(name + ":cancel"); }

private:
    std::vector<std::string>* log;
    std::string name;
    int updatesLeft;
    bool canStart;
};

TEST(TaskQueue, CallTasksRunOnePerUpdate) {
    Counter counter;
    engTaskQueue queue;
    // Each call task runs its method once and is removed in the same Update, so the count drops by
    // one per Update.
    for (int i = 0; i < 5; ++i) queue.Push(new engCallMethodTask<Counter>(&counter, &Counter::Step));
    EXPECT_EQ(queue.Count(), 5);
    for (int i = 1; i <= 5; ++i) {
        queue.Update(0.016f);
        EXPECT_EQ(counter.calls, i);
        EXPECT_EQ(queue.Count(), 5 - i);
    }
    EXPECT_TRUE(queue.IsEmpty());
    // An Update on an empty queue does nothing.
    queue.Update(0.016f);
    EXPECT_EQ(counter.calls, 5);
}

TEST(TaskQueue, CallTaskWithoutTargetIsDroppedUncalled) {
    engTaskQueue queue;
    // A task with a null target is removed without calling Step, so only the empty queue is
    // checked.
    queue.Push(new engCallMethodTask<Counter>(nullptr, &Counter::Step));
    queue.Update(0.0f);
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(TaskQueue, ClearOnUnstartedFrontKeepsOneFinishedTaskThatNeverRuns) {
    std::vector<std::string> log;
    engTaskQueue queue;
    queue.Push(new ProbeTask(&log, "a"));
    queue.Push(new ProbeTask(&log, "b"));
    queue.Push(new ProbeTask(&log, "c"));
    // Clear deletes every task behind the front one, in push order, and keeps the front one marked
    // finished.
    queue.Clear();
    EXPECT_EQ(queue.Count(), 1);
    // Not started: finishing it does not call OnFinish; the rest are deleted.
    EXPECT_EQ(log, (std::vector<std::string>{"b:deleted", "c:deleted"}));
    log.clear();
    // The finished front task is deleted on the next Update without OnStart or OnUpdate ever being
    // called.
    queue.Update(0.0f);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(log, (std::vector<std::string>{"a:deleted"}));
}

TEST(TaskQueue, ClearOnRunningFrontFinishesItAndLetsItEnd) {
    std::vector<std::string> log;
    engTaskQueue queue;
    // a needs two updates, so after the first Update it is still running when Clear finishes it.
    queue.Push(new ProbeTask(&log, "a", 2));
    queue.Push(new ProbeTask(&log, "b"));
    queue.Update(0.0f);
    queue.Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "a:update", "a:finish", "b:deleted"}));
    log.clear();
    // A started task keeps ticking after Finish until it reports it is done.
    queue.Update(0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a:update", "a:deleted"}));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(TaskQueue, PausedQueueAndFailedStart) {
    std::vector<std::string> log;
    engTaskQueue queue;
    queue.Push(new ProbeTask(&log, "a", 1, false));
    queue.Push(new ProbeTask(&log, "b"));
    // While the queue is paused, Update touches no task, not even to start one.
    queue.SetPaused(true);
    queue.Update(0.0f);
    EXPECT_TRUE(log.empty());
    queue.SetPaused(false);
    queue.Update(0.0f);  // a cannot start: dropped, b waits for the next update
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "a:deleted"}));
    // b was never started, yet CancelCurrent still calls its OnCancel.
    queue.CancelCurrent();
    EXPECT_EQ(log.back(), "b:cancel");
}

TEST(TaskQueue, DestructionDeletesFrontFirst) {
    std::vector<std::string> log;
    {
        engTaskQueue queue;
        queue.Push(new ProbeTask(&log, "a"));
        queue.Push(new ProbeTask(&log, "b"));
        // Pushing a null pointer adds nothing.
        queue.Push(nullptr);
        EXPECT_EQ(queue.Count(), 2);
    }
    // Destroying the queue deletes its tasks front first.
    EXPECT_EQ(log, (std::vector<std::string>{"a:deleted", "b:deleted"}));
}

class CountingTimer : public engTimer {
public:
    int fired = 0;
    void OnTimer() override { ++fired; }
};

TEST(Timer, OvershootCarriesIntoNextPeriod) {
    CountingTimer timer;
    // Start takes the period, the number of repeats, and whether the list drops the timer once it
    // stops.
    timer.Start(1.0f, 3, false);
    // 2.5 seconds against a 1-second period fires only once, leaving -0.5: one firing per Update,
    // with the overshoot kept.
    timer.Update(2.5f);
    EXPECT_EQ(timer.fired, 1);
    EXPECT_FLOAT_EQ(timer.GetRemaining(), -0.5f);
    EXPECT_EQ(timer.GetRepeats(), 2);
    // The remaining time is still below zero, so a zero-length Update fires again and adds the
    // period: -0.5 + 1 = 0.5.
    timer.Update(0.0f);
    EXPECT_EQ(timer.fired, 2);
    EXPECT_FLOAT_EQ(timer.GetRemaining(), 0.5f);
    EXPECT_TRUE(timer.IsActive());
}

TEST(Timer, RepeatsCountDownToInactive) {
    CountingTimer timer;
    timer.Start(0.5f, 2, true);
    timer.Update(0.5f);  // not below zero yet
    EXPECT_EQ(timer.fired, 0);
    // Another 0.1 takes it to -0.1 and fires, the period brings it to 0.4, and the following 0.5
    // fires the last repeat.
    timer.Update(0.1f);
    timer.Update(0.5f);
    EXPECT_EQ(timer.fired, 2);
    EXPECT_FALSE(timer.IsActive());
    EXPECT_TRUE(timer.IsFinished());
    // An inactive timer ignores any further updates.
    timer.Update(5.0f);
    EXPECT_EQ(timer.fired, 2);
}

TEST(Timer, ZeroRepeatsIsEndlessUntilStopped) {
    CountingTimer timer;
    timer.Start(0.1f, 0, false);
    // Each step of 0.15 exceeds the 0.1 period, so every Update fires at least once.
    for (int i = 0; i < 50; ++i) timer.Update(0.15f);
    EXPECT_GE(timer.fired, 50);
    EXPECT_TRUE(timer.IsActive());
    timer.Stop(false);
    int fired = timer.fired;
    timer.Update(1.0f);
    EXPECT_EQ(timer.fired, fired);
    EXPECT_FALSE(timer.IsFinished());  // stopped without auto-remove
}

TEST(Timer, PausedTimerHoldsItsTime) {
    CountingTimer timer;
    timer.Start(1.0f, 1, false);
    timer.SetPaused(true);
    timer.Update(5.0f);
    EXPECT_EQ(timer.fired, 0);
    EXPECT_FLOAT_EQ(timer.GetRemaining(), 1.0f);
}

TEST(TimerList, UpdatesActiveTimersAndDropsFinishedOnes) {
    // Instance returns the one shared list, so its contents carry over between tests.
    engTimerList* list = engTimerList::Instance();
    CountingTimer once, endless, idle;
    once.Start(0.1f, 1, true);
    endless.Start(0.1f, 0, true);
    list->Add("once", &once);
    list->Add("Endless", &endless);
    list->Add("idle", &idle);
    // Names are looked up without regard to case.
    EXPECT_EQ(list->Find("ENDLESS"), &endless);

    // One 0.2 update fires each running timer once; idle was never started.
    list->Update(0.2f);
    EXPECT_EQ(once.fired, 1);
    EXPECT_EQ(endless.fired, 1);
    EXPECT_EQ(list->Find("once"), nullptr);  // stopped with auto-remove
    EXPECT_EQ(list->Find("endless"), &endless);
    EXPECT_EQ(list->Find("idle"), &idle);  // inactive but not auto-removed

    list->Remove("idle");
    EXPECT_EQ(list->Find("idle"), nullptr);
    list->Remove("endless");
    EXPECT_EQ(list->Count(), 0);
}

TEST(TimerList, DeletedTimerLeavesTheList) {
    engTimerList* list = engTimerList::Instance();
    {
        CountingTimer temporary;
        temporary.Start(1.0f, 0, false);
        list->Add("temporary", &temporary);
        EXPECT_EQ(list->Find("temporary"), &temporary);
    }
    // A destroyed timer leaves the list by itself, so later updates do not reach it.
    EXPECT_EQ(list->Find("temporary"), nullptr);
    list->Update(2.0f);  // must not touch the deleted timer
    EXPECT_EQ(list->Count(), 0);
}

// A firing timer that deletes another timer of the list must not make the
// list update a deleted timer.
TEST(TimerList, TimerDeletedByAnotherFiringIsSkipped) {
    struct Killer : engTimer {
        engTimer** victim = nullptr;
        void OnTimer() override {
            delete *victim;
            *victim = nullptr;
        }
    };
    engTimerList* list = engTimerList::Instance();
    auto* victim = new CountingTimer();
    victim->Start(0.1f, 0, false);
    Killer killer;
    engTimer* victimPtr = victim;
    killer.victim = &victimPtr;
    killer.Start(0.1f, 1, true);
    list->Add("killer", &killer);
    list->Add("victim", victim);
    // killer fires during this Update and deletes victim, so the list must skip victim; killer's
    // single repeat with auto-remove then takes killer off the list too.
    list->Update(0.5f);
    EXPECT_EQ(victimPtr, nullptr);
    EXPECT_EQ(list->Find("victim"), nullptr);
    EXPECT_EQ(list->Find("killer"), nullptr);
}

}  // namespace
