// Small helpers shared by the layout tests: an object that records its hooks
// and a layout whose events can be read back as names.
#pragma once

#include <string>
#include <vector>

#include "app/Input.h"
#include "layout/Layout.h"

namespace laytest {

// Records every pointer, focus and request hook as "<name>:<hook>".
class Recorder : public engLayoutObject {
public:
    explicit Recorder(const std::string& objectName, std::vector<std::string>* out = nullptr) : log(out) {
        name = objectName;
        className = "object";
        loaded = 1;
    }
    void OnHover(bool on) override { Note(on ? "enter" : "leave"); }
    void OnMouseMove(int, int) override { Note("move"); }
    void OnMouseButton(int button, bool pressed) override {
        Note((pressed ? "press" : "release") + std::to_string(button));
    }
    void OnFocus(bool on) override { Note(on ? "focus" : "unfocus"); }
    void OnRequest(const LayoutRequest& r) override {
        requests.push_back(r);
        Note("request" + std::to_string(r.type));
    }
    void OnMove() override { ++moves; }
    void OnRotate() override { ++rotations; }
    void OnChildEvent(const LayoutRequest& r) override { childEvents.push_back(r.name.GetName()); }

    std::vector<LayoutRequest> requests;
    std::vector<std::string> childEvents;
    int moves = 0;
    int rotations = 0;

private:
    void Note(const std::string& what) {
        if (log) log->push_back(name + ":" + what);
    }
    std::vector<std::string>* log;
};

// Builds a plain object: centre, size, loaded so that it updates and draws.
inline Recorder* MakeObject(const std::string& name, float cx, float cy, float w, float h,
                            std::vector<std::string>* log = nullptr) {
    Recorder* o = new Recorder(name, log);
    o->SetCenterXY(cx, cy);
    o->SetSizeXY(w, h);
    return o;
}

// Queued events as "<name>/<text>" (the text of named events), oldest first; empties the queue.
inline std::vector<std::string> DrainEvents(engLayout& layout) {
    std::vector<std::string> out;
    while (layout.RequestCount() > 0) {
        LayoutRequest r = layout.PopRequest();
        std::string text;
        r.value.GetString(text);
        out.push_back(std::string(r.name.GetName()) + "/" + text);
    }
    return out;
}

// Parks the pointer far away, so that moved objects do not pick up hovering.
inline void ParkPointer(int x = -1000, int y = -1000) {
    engInput::Instance()->mouseX = x;
    engInput::Instance()->mouseY = y;
}

}  // namespace laytest
