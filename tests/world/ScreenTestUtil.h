// Helpers of the screen tests: a screen that records its calls, and a layout
// object that behaves like a push button ("click" on press, "unclick" on
// release of the first mouse button).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "layout/Layout.h"
#include "world/LayoutWrapper.h"
#include "world/ScreenManager.h"

namespace scrtest {

// Appends "<screen>:<call>" to a shared journal; hooks let a test act from
// inside a pass.
class Probe : public LayoutWrapper {
public:
    Probe(std::string id, std::vector<std::string>* journal) : id(std::move(id)), journal(journal) {}
    ~Probe() override {
        if (destroyed) *destroyed = true;
    }

    void OnEvent(LayoutRequest* event) override {
        std::string text;
        event->value.GetString(text);
        Note("event " + std::string(event->name.GetName()) + "/" + text);
        if (onEvent) onEvent(*event);
    }
    void Init() override {
        Note("init");
        if (onInit) onInit();
    }
    void DrawBelow() override { Note("below"); }
    void DrawAbove() override { Note("above"); }
    void Draw() override {
        Note("draw");
        LayoutWrapper::Draw();
    }
    void Update(float dt) override {
        Note("update");
        LayoutWrapper::Update(dt);
        if (onUpdate) onUpdate();
    }
    int OnMouse(int action, int, int) override {
        Note("mouse " + std::to_string(action));
        return mouseAnswer;
    }
    void OnKey(int key, bool down) override { Note("key " + std::to_string(key) + (down ? " down" : " up")); }
    void OnChar(int character) override { Note("char " + std::to_string(character)); }
    void OnText(int value) override { Note("text " + std::to_string(value)); }

    void SetLayout(engLayout* l) { layout = l; }
    void SetPassThrough(bool on) { mousePassThrough = on; }

    int mouseAnswer = 0;
    bool* destroyed = nullptr;
    std::function<void()> onUpdate;
    std::function<void()> onInit;
    std::function<void(const LayoutRequest&)> onEvent;

private:
    void Note(const std::string& what) {
        if (journal) journal->push_back(id + ":" + what);
    }
    std::string id;
    std::vector<std::string>* journal;
};

// A push button without pictures: "click" on press, "unclick" on the release
// that follows it.
class Clicker : public engLayoutObject {
public:
    Clicker() { className = "test_clicker"; }
    static Clicker* Make(const std::string& v, float cx, float cy, float w, float h) {
        Clicker* c = new Clicker();
        c->name = v;
        c->SetVar(v);
        c->SetCenterXY(cx, cy);
        c->SetSizeXY(w, h);
        c->loaded = 1;
        return c;
    }
    bool TakesPresses() const override { return true; }
    void OnMouseButton(int button, bool pressed) override {
        if (button != 0 || pressed == down) return;
        down = pressed;
        PostEvent(REQUEST_EVENT, engVariant(pressed ? "click" : "unclick"));
    }

private:
    bool down = false;
};

// Every entry of the shown stack as "<name>" plus its five flags, bottom first.
inline std::vector<std::string> Stack() {
    const std::vector<ScreenEntry> entries = ScreenManager::Instance()->Entries();
    std::vector<std::string> out;
    for (const ScreenEntry& e : entries) {
        std::string line = e.screen->GetName() + " ";
        for (int f : e.flags) line += std::to_string(f);
        out.push_back(line);
    }
    return out;
}

}  // namespace scrtest
