#include "board/ComandManager.h"

#include <algorithm>

#include "app/XmlBounds.h"
#include "board/WorldLink.h"

namespace {

// Public constructor for the one instance only.
struct ComandManagerInstance : ComandManager {};

}  // namespace

ComandManager* ComandManager::Instance() {
    // Never deleted: the queue lives as long as the process.
    static ComandManager* manager = new ComandManagerInstance();
    return manager;
}

void ComandSet::Save(engXmlElement element) {
    for (const auto& comand : comands) {
        engXmlElement child = element.AddChild("comand");
        child.SetString("name", comand->name);
        child.SetFloat("time", comand->time);
        child.SetFloat("timeCounter", comand->timeCounter);
    }
}

// The longest a saved command may hold the queue; the game's own hold a few
// seconds at most.
constexpr float kLongestHold = 60.0f;

void ComandSet::Load(engXmlElement element) {
    comands.clear();
    for (engXmlElement child = element.FirstChildNamed("comand"); child.IsValid(); child = child.NextSibling()) {
        auto comand = std::make_shared<Comand>();
        child.GetString("name", comand->name);
        engXmlGetFloatIn(child, "time", comand->time, 0.0f, kLongestHold);
        engXmlGetFloatIn(child, "timeCounter", comand->timeCounter, 0.0f, comand->time);
        // The game saves before its head command has counted anything; a count
        // under way (a damaged file) must not let the command go unrun, or the
        // game waits for it for ever.
        comand->runsAtEnd = comand->timeCounter > 0.0f;
        comands.push_back(std::move(comand));
    }
}

void ComandManager::Save(engXmlElement element) {
    for (const auto& set : sets) set->Save(element.AddChild("comandset"));
}

void ComandManager::Load(engXmlElement element) {
    sets.clear();
    for (engXmlElement child = element.FirstChildNamed("comandset"); child.IsValid(); child = child.NextSibling()) {
        auto set = std::make_shared<ComandSet>();
        set->Load(child);
        sets.push_back(std::move(set));
    }
    paused = false;
}

void ComandManager::AddComand(const std::string& name, float time) {
    auto comand = std::make_shared<Comand>();
    comand->name = name;
    comand->time = time;
    auto set = std::make_shared<ComandSet>();
    set->comands.push_back(std::move(comand));
    sets.push_back(std::move(set));
}

void ComandManager::Update(float dt) {
    if (paused || sets.empty()) return;
    // Held here so that a handler clearing the queue cannot free it under us.
    std::shared_ptr<ComandSet> head = sets.front();
    auto& comands = head->comands;
    size_t i = 0;
    while (i < comands.size()) {
        std::shared_ptr<Comand> comand = comands[i];
        if (comand->timeCounter == 0.0f) {
            GetWorldLink()->SetComand(std::string(comand->name));
            // The handler cleared the queue (and may have queued anew): the
            // old head is gone and nothing more is served this frame.
            if (sets.empty() || sets.front() != head) return;
            auto found = std::find(comands.begin(), comands.end(), comand);
            // The handler removed the command it was running: its hold is over.
            if (found == comands.end()) continue;
            i = static_cast<size_t>(found - comands.begin());
        }
        comand->timeCounter += dt;
        if (comand->timeCounter < comand->time) {
            ++i;
        } else if (comand->runsAtEnd) {
            // Its hold is over: it runs now, as a command with no hold.
            comand->runsAtEnd = false;
            comand->time = comand->timeCounter = 0.0f;
        } else {
            comands.erase(comands.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (comands.empty() && !sets.empty() && sets.front() == head) sets.pop_front();
}

bool ComandManager::RemoveComand(const std::string& name) {
    for (const auto& set : sets) {
        auto& comands = set->comands;
        for (auto it = comands.begin(); it != comands.end(); ++it) {
            if ((*it)->name == name) {
                comands.erase(it);
                return true;
            }
        }
    }
    return false;
}

void ComandManager::Clear() { sets.clear(); }
