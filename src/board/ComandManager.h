// The timed command queue that drives the turns. Anyone appends a named
// command with a hold time; once per frame the head command is handed to the
// game world, then keeps the head for its hold time before the next may run.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/Xml.h"

struct Comand {
    std::string name;
    // Seconds the command holds the head once issued.
    float time = 0.0f;
    // Seconds of its hold gone by. A command is issued when it reaches the
    // head with a count of 0; one loaded with a count above 0 has not run in
    // this game and runs once when its hold ends (runsAtEnd).
    float timeCounter = 0.0f;
    // Set by Load for a count above 0: issue it when the hold ends, not now.
    bool runsAtEnd = false;
};

class ComandSet {
public:
    virtual ~ComandSet() = default;

    // Adds a "comand" child per command to `element`.
    virtual void Save(engXmlElement element);
    // Replaces the commands with the first "comand" child and every sibling after it.
    virtual void Load(engXmlElement element);

    // Shared so that a command handler removing commands (or clearing the
    // queue) never frees one that Update is still working on.
    std::vector<std::shared_ptr<Comand>> comands;
};

class ComandManager {
public:
    static ComandManager* Instance();

    virtual ~ComandManager() = default;

    // Adds a "comandset" child per set, head first.
    virtual void Save(engXmlElement element);
    // Replaces the queue from the "comandset" children; unpauses.
    virtual void Load(engXmlElement element);

    // Queues the command behind everything else, in a set of its own.
    void AddComand(const std::string& name, float time);
    // Serves the head set: issues its commands not yet issued, advances their
    // holds by dt and drops the finished ones; one to run at the end of its
    // hold is issued as the hold ends.
    void Update(float dt);
    // Removes the first command of that name (exact case); false when none.
    bool RemoveComand(const std::string& name);
    // Empties the queue; leaves `paused` alone.
    void Clear();

    int GetSetCount() const { return static_cast<int>(sets.size()); }
    const std::deque<std::shared_ptr<ComandSet>>& GetSets() const { return sets; }

    // Set while a newspaper or a tip is shown: nothing is issued and no hold advances.
    bool paused = false;

protected:
    ComandManager() = default;

private:
    std::deque<std::shared_ptr<ComandSet>> sets;
};
