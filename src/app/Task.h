// Work spread over frames: tasks run one tick per frame from a first-in,
// first-out queue, so that long jobs (loading a game) leave the screen drawing.
// Timers are countdowns kept by a process-wide list that the frame advances.
#pragma once

#include <deque>
#include <map>

#include "app/Types.h"

class engTask {
public:
    engTask() = default;
    engTask(const engTask&) = delete;
    engTask& operator=(const engTask&) = delete;
    virtual ~engTask() = default;

    virtual void Cancel();
    // One step. False once the task is done (or could not start); the queue
    // then drops it.
    virtual bool Tick(float dt);
    virtual void Finish();
    virtual bool OnStart() { return true; }
    virtual bool OnUpdate(float /*dt*/) { return true; }
    virtual void OnCancel() {}
    virtual void OnFinish() {}

    bool IsStarted() const { return started; }
    bool IsFinished() const { return finished; }

protected:
    bool started = false;
    bool finished = false;
};

// Owns its tasks. At most one task ticks per update.
class engTaskQueue {
public:
    engTaskQueue() = default;
    engTaskQueue(const engTaskQueue&) = delete;
    engTaskQueue& operator=(const engTaskQueue&) = delete;
    virtual ~engTaskQueue();

    // Takes ownership; a null task is ignored.
    virtual void Push(engTask* task);
    virtual int Count() const;
    virtual bool IsEmpty() const;
    virtual void Update(float dt);
    virtual void CancelCurrent();
    virtual void FinishCurrent();
    // Keeps only the front task, finished, so the running stage can end
    // cleanly on its next tick; every task behind it is deleted.
    virtual void Clear();
    virtual void SetPaused(bool value) { paused = value; }
    virtual bool IsPaused() const { return paused; }

private:
    bool paused = false;
    std::deque<engTask*> tasks;
};

// Calls one member function of its target once.
template <typename T>
class engCallMethodTask : public engTask {
public:
    using Method = void (T::*)();

    engCallMethodTask(T* target, Method method) : target(target), method(method) {}

    bool OnStart() override { return target != nullptr; }
    bool OnUpdate(float /*dt*/) override {
        if (!finished && method) (target->*method)();
        return false;
    }

private:
    T* target;
    Method method;
};

// A countdown. Each kind of timer says what happens when it fires.
class engTimer {
public:
    engTimer() = default;
    engTimer(const engTimer&) = delete;
    engTimer& operator=(const engTimer&) = delete;
    // Leaves the timer list, so the list never holds a deleted timer.
    virtual ~engTimer();

    // period in seconds; repeats 0 or less fires without end; autoRemove drops
    // the timer from the list once it has stopped.
    void Start(float period, int repeats, bool autoRemove);
    void Stop(bool autoRemove);
    bool IsPaused() const { return paused; }
    void SetPaused(bool value) { paused = value; }
    bool IsActive() const { return active; }
    float GetRemaining() const { return remaining; }
    float GetPeriod() const { return period; }
    int GetRepeats() const { return repeats; }

    virtual void Reset();
    virtual void Update(float dt);
    virtual void OnTimer() = 0;
    virtual bool IsFinished() const { return !active && autoRemove; }

protected:
    bool active = false;
    bool paused = false;
    bool autoRemove = false;
    float remaining = 0.0f;
    float period = 0.0f;
    int repeats = 0;
};

// The timers that the frame advances, by name. The list does not own them.
class engTimerList {
public:
    static engTimerList* Instance();

    // A timer under a name already in use replaces the one there.
    void Add(const char* name, engTimer* timer);
    void Remove(const char* name);
    // Drops every entry that points at this timer.
    void Remove(const engTimer* timer);
    engTimer* Find(const char* name) const;
    int Count() const { return static_cast<int>(timers.size()); }

    void Update(float dt);

    // The list without creating it (for timers that leave it on destruction).
    static engTimerList* Existing();

private:
    engTimerList() = default;
    std::map<engHashKey<32>, engTimer*> timers;
};
