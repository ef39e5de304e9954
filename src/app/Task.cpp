/*
 * Runs work spread over frames and countdown timers. A task calls OnStart on its first Tick and
 * OnUpdate on every Tick after it; Finish calls OnFinish at most once. The queue ticks only its
 * front task and deletes that task when Tick returns false. Timers count down in engTimer::Update
 * and are advanced by the process-wide engTimerList, which a timer leaves in its destructor;
 * timers stopped with autoRemove set are erased from the list at the end of its update.
 */
#include "app/Task.h"

#include <utility>
#include <vector>

// ---- engTask ----

void engTask::Cancel() { OnCancel(); }

// A task finished before it ever started never starts. If OnStart fails, started stays false and
// Tick returns false, so the queue drops the task without calling OnUpdate.
bool engTask::Tick(float dt) {
    if (!started) {
        if (finished || !OnStart()) return false;
        started = true;
    }
    return OnUpdate(dt);
}

void engTask::Finish() {
    if (finished) return;
    // OnFinish runs only for a task that has started. The finished flag turns any later call into
    // a no-op.
    if (started) OnFinish();
    finished = true;
}

// ---- engTaskQueue ----

engTaskQueue::~engTaskQueue() {
    while (!tasks.empty()) {
        engTask* task = tasks.front();
        tasks.pop_front();
        delete task;
    }
}

void engTaskQueue::Push(engTask* task) {
    if (task) tasks.push_back(task);
}

int engTaskQueue::Count() const { return static_cast<int>(tasks.size()); }

bool engTaskQueue::IsEmpty() const { return tasks.empty(); }

void engTaskQueue::Update(float dt) {
    if (paused || tasks.empty()) return;
    engTask* task = tasks.front();
    // True means the task still has work, so it stays at the front for the next update.
    if (task->Tick(dt)) return;
    // The task may have cleared or refilled the queue while ticking; drop it
    // only where it still is.
    if (!tasks.empty() && tasks.front() == task) {
        tasks.pop_front();
        delete task;
    }
}

void engTaskQueue::CancelCurrent() {
    if (!tasks.empty()) tasks.front()->Cancel();
}

void engTaskQueue::FinishCurrent() {
    if (!tasks.empty()) tasks.front()->Finish();
}

void engTaskQueue::Clear() {
    // An empty queue stays empty. Otherwise the queue ends with exactly one task, the finished
    // front one, since anything pushed during its Finish is deleted by the loop below.
    if (tasks.empty()) return;
    engTask* front = tasks.front();
    tasks.pop_front();
    front->Finish();
    while (!tasks.empty()) {
        engTask* task = tasks.front();
        tasks.pop_front();
        delete task;
    }
    tasks.push_back(front);
}

// ---- engTimer ----

engTimer::~engTimer() {
    if (engTimerList* list = engTimerList::Existing()) list->Remove(this);
}

void engTimer::Reset() {
    active = false;
    paused = false;
    autoRemove = false;
    remaining = 0.0f;
    period = 0.0f;
    repeats = 0;
}

void engTimer::Start(float p, int n, bool remove) {
    Reset();
    remaining = period = p;
    repeats = n;
    active = true;
    autoRemove = remove;
}

void engTimer::Stop(bool remove) {
    active = false;
    autoRemove = remove;
}

void engTimer::Update(float dt) {
    if (paused || !active) return;
    remaining -= dt;
    // At most one firing per call, once remaining drops below zero. With period 1, dt 0.6 gives
    // 0.4 and then -0.2, which fires and leaves 0.8 for the next round. With repeats 2 the timer
    // fires twice and then turns inactive; with repeats 0 or less the count is never touched.
    if (!(remaining < 0.0f)) return;
    OnTimer();
    if (repeats > 0) {
        if (repeats == 1) active = false;
        --repeats;
    }
    remaining += period;
}

// ---- engTimerList ----

namespace {
engTimerList* g_timerList = nullptr;
}

engTimerList* engTimerList::Instance() {
    // Created on first use and not deleted here; Existing returns null until this has run once.
    if (!g_timerList) g_timerList = new engTimerList();
    return g_timerList;
}

engTimerList* engTimerList::Existing() { return g_timerList; }

void engTimerList::Add(const char* name, engTimer* timer) {
    if (!timer) return;
    // Keys compare by hash alone, so names that differ only in case, or only after the 31st
    // character, replace each other's entry.
    timers[engHashKey<32>(name)] = timer;
}

void engTimerList::Remove(const char* name) { timers.erase(engHashKey<32>(name)); }

void engTimerList::Remove(const engTimer* timer) {
    std::erase_if(timers, [timer](const auto& entry) { return entry.second == timer; });
}

engTimer* engTimerList::Find(const char* name) const {
    auto it = timers.find(engHashKey<32>(name));
    return it == timers.end() ? nullptr : it->second;
}

void engTimerList::Update(float dt) {
    // A firing timer may add, remove or delete timers: walk a copy and look
    // each one up again before updating it.
    std::vector<std::pair<engHashKey<32>, engTimer*>> snapshot(timers.begin(), timers.end());
    for (const auto& [key, timer] : snapshot) {
        auto it = timers.find(key);
        if (it == timers.end() || it->second != timer) continue;
        if (!timer->IsFinished() && timer->IsActive()) timer->Update(dt);
    }
    // Runs after the walk, so a timer stopped with autoRemove inside its own OnTimer leaves the
    // list in the same frame.
    std::erase_if(timers, [](const auto& entry) { return entry.second->IsFinished(); });
}
