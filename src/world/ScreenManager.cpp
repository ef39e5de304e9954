/*
 * Keeps the named screens and the stack of shown ones, bottom first, with mouse, key, draw, update
 * and character flags on each entry. Update, draw, key and character passes walk the stack bottom
 * to top, and mouse passes walk it top to bottom. Running passes are chained, so a screen shown or
 * hidden during a visit moves their cursors rather than breaking them. SaveState and RestoreState
 * let a screen take a copy of the stack and put it back later. Layers, keyed by the address of the
 * caller's vector, sort out nested saves that are restored out of order.
 */
#include "world/ScreenManager.h"

#include <iterator>

#include "world/LayoutWrapper.h"

namespace {

// Every flag setter ignores indices outside 0 to SCREEN_FLAG_COUNT - 1.
bool ValidFlag(int index) { return index >= 0 && index < SCREEN_FLAG_COUNT; }

}  // namespace

ScreenManager* ScreenManager::Instance() {
    // Made on first use and never deleted.
    static ScreenManager* instance = new ScreenManager();
    return instance;
}

// ---------------------------------------------------------------------------
// Registry

bool ScreenManager::Register(const std::string& name, LayoutWrapper* screen) {
    if (!screen) return false;
    // The screen takes the name it is registered under; FindShown and the flag setters match on
    // that name.
    screen->name = name;
    auto it = screens.find(name);
    if (it == screens.end()) {
        screens.emplace(name, screen);
        return true;
    }
    // A name already in use is pointed at the new screen and false is returned; the old screen is
    // not hidden.
    it->second = screen;
    return false;
}

void ScreenManager::Unregister(const std::string& name) {
    // Taken off the stack first, so that no shown entry outlives its name.
    Hide(name);
    screens.erase(name);
}

LayoutWrapper* ScreenManager::Find(const std::string& name) const {
    auto it = screens.find(name);
    return it == screens.end() ? nullptr : it->second;
}

void ScreenManager::Forget(LayoutWrapper* screen) {
    // Removes every trace of the screen: its live mark, every name that points at it and each of
    // its stack entries.
    live.erase(screen);
    for (auto it = screens.begin(); it != screens.end();) {
        if (it->second == screen)
            it = screens.erase(it);
        else
            ++it;
    }
    for (auto it = shown.begin(); it != shown.end();) {
        // The next entry is taken before Remove erases this one.
        auto next = std::next(it);
        if (it->screen == screen) Remove(it);
        it = next;
    }
}

// ---------------------------------------------------------------------------
// The shown stack

ScreenManager::EntryList::iterator ScreenManager::FindShown(const std::string& name) {
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        // Matched by name, the first one from the bottom.
        if (it->screen->name == name) return it;
    }
    return shown.end();
}

ScreenManager::EntryList::const_iterator ScreenManager::FindShown(const std::string& name) const {
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (it->screen->name == name) return it;
    }
    return shown.end();
}

// True only for a registered screen that is not already on the stack, so no screen is shown twice.
bool ScreenManager::CanShow(const std::string& name) const { return Find(name) && FindShown(name) == shown.end(); }

bool ScreenManager::SetUpForShow(const std::string& name) {
    if (LayoutWrapper* screen = Find(name)) screen->SetUpIfPending();
    // The set-up may have named another screen so (or shown this one).
    return CanShow(name);
}

ScreenEntry ScreenManager::MakeEntry(const std::string& name, int mouse, int key, int draw, int update,
                                     int character) const {
    ScreenEntry e;
    // The entry's screen is whatever the name finds now, after any set-up.
    e.screen = Find(name);
    e.flags[SCREEN_FLAG_MOUSE] = mouse;
    e.flags[SCREEN_FLAG_KEY] = key;
    e.flags[SCREEN_FLAG_DRAW] = draw;
    e.flags[SCREEN_FLAG_UPDATE] = update;
    e.flags[SCREEN_FLAG_CHAR] = character;
    return e;
}

void ScreenManager::Show(const std::string& name, int mouse, int key, int draw, int update, int character) {
    if (!CanShow(name) || !SetUpForShow(name)) return;
    // The end of the list is the top: drawn last and the first to hear the mouse.
    shown.push_back(MakeEntry(name, mouse, key, draw, update, character));
}

void ScreenManager::ShowAbove(const std::string& anchor, const std::string& name, int mouse, int key, int draw,
                              int update, int character) {
    if (!CanShow(name) || FindShown(anchor) == shown.end() || !SetUpForShow(name)) return;
    // Looked up again, since the set-up may have changed the stack.
    auto at = FindShown(anchor);
    if (at == shown.end()) return;
    // Just above the anchor: drawn right after it and offered the mouse just before it.
    shown.insert(std::next(at), MakeEntry(name, mouse, key, draw, update, character));
}

void ScreenManager::ShowBelow(const std::string& anchor, const std::string& name, int mouse, int key, int draw,
                              int update, int character) {
    if (!CanShow(name) || FindShown(anchor) == shown.end() || !SetUpForShow(name)) return;
    auto at = FindShown(anchor);
    if (at == shown.end()) return;
    // Just below the anchor: drawn right before it and offered the mouse right after it.
    shown.insert(at, MakeEntry(name, mouse, key, draw, update, character));
}

void ScreenManager::Remove(EntryList::iterator it) {
    // A pass standing on the entry goes on with the one that would have come
    // after it in its own direction.
    for (Pass* p = pass; p; p = p->outer) {
        // Example: in A, B, C a mouse pass on B goes on with A and a forward pass goes on with C;
        // a mouse pass on A ends. Setting moved keeps the loop from stepping a second time.
        if (p->cursor != it) continue;
        if (p->downward)
            p->cursor = it == shown.begin() ? shown.end() : std::prev(it);
        else
            p->cursor = std::next(it);
        p->moved = true;
    }
    shown.erase(it);
}

bool ScreenManager::Hide(const std::string& name) {
    auto it = FindShown(name);
    if (it == shown.end()) return false;
    Remove(it);
    return true;
}

void ScreenManager::HideAll() {
    // The saves went with the screens that made them.
    layers.clear();
    ClearShown();
}

void ScreenManager::ClearShown() {
    for (Pass* p = pass; p; p = p->outer) {
        // Every running pass, nested ones included, is sent to the end so its loop finishes.
        p->cursor = shown.end();
        p->moved = true;
    }
    shown.clear();
    // Only a running pass is ended: a flag left over from outside a pass
    // would cut the next frame's pass short.
    if (pass) stopPass = true;
}

bool ScreenManager::IsShown(const std::string& name) const { return FindShown(name) != shown.end(); }

bool ScreenManager::IsShown(const LayoutWrapper* screen) const {
    for (const ScreenEntry& e : shown)
        if (e.screen == screen) return true;
    return false;
}

bool ScreenManager::HoldsMouse(const LayoutWrapper* screen) const {
    // Goes by the screen's first entry and is true only when its mouse flag is exactly 1.
    for (const ScreenEntry& e : shown)
        if (e.screen == screen) return e.flags[SCREEN_FLAG_MOUSE] == 1;
    return false;
}

void ScreenManager::SetScreenFlag(const std::string& name, int index, int value) {
    if (!ValidFlag(index)) return;
    auto it = FindShown(name);
    // A screen that is not on the stack is left alone.
    if (it != shown.end()) it->flags[index] = value;
}

void ScreenManager::SetFlagExclusive(const std::string& name, int index, int value) {
    if (!ValidFlag(index)) return;
    // Example: value 1 gives the named screen 1 and all others 0; value 0 gives it 0 and all
    // others 1.
    for (ScreenEntry& e : shown) e.flags[index] = e.screen->name == name ? value : (value ? 0 : 1);
}

void ScreenManager::SetFlagForAll(int index) {
    if (!ValidFlag(index)) return;
    for (ScreenEntry& e : shown) e.flags[index] = 1;
}

namespace {

bool Holds(const std::vector<ScreenEntry>& entries, const LayoutWrapper* screen) {
    for (const ScreenEntry& e : entries)
        if (e.screen == screen) return true;
    return false;
}

}  // namespace

std::vector<ScreenManager::Layer>::iterator ScreenManager::FindLayer(const std::vector<ScreenEntry>* owner) {
    for (auto it = layers.begin(); it != layers.end(); ++it)
        if (it->owner == owner) return it;
    return layers.end();
}

bool ScreenManager::IsOpen(const Layer& layer) const {
    // Open while a screen shown since the save is still up.
    for (const ScreenEntry& e : shown)
        if (!Holds(layer.taken, e.screen)) return true;
    return false;
}

void ScreenManager::DropStaleLayers() {
    // A layer with no new screen up has been left behind by its screens and is dropped.
    std::erase_if(layers, [this](const Layer& layer) { return !IsOpen(layer); });
}

void ScreenManager::SaveState(std::vector<ScreenEntry>& out) {
    DropStaleLayers();
    // The address of the caller's vector is the key, so the same vector always finds its own
    // layer.
    auto open = FindLayer(&out);
    if (open != layers.end()) {
        // Taken again before it was given back: what the screen now shows is
        // its own, not the game's, so it keeps what it saved first.
        if (open->inherited) out = open->handed;
        open->inherited = false;
        return;
    }
    // On a fresh save, the caller gets a copy of the stack, and the layer keeps the same copy as
    // the screens it took over.
    out.assign(shown.begin(), shown.end());
    layers.push_back(Layer{&out, out, false, {}});
}

void ScreenManager::ReplaceShown(const std::vector<ScreenEntry>& saved) {
    ClearShown();
    for (const ScreenEntry& e : saved) {
        // Screens that are no longer live, such as ones Forget dropped, are left out.
        if (live.count(e.screen)) shown.push_back(e);
    }
}

void ScreenManager::RestoreState(const std::vector<ScreenEntry>& saved) {
    DropStaleLayers();
    auto layer = FindLayer(&saved);
    if (layer == layers.end()) {
        // A vector with no layer, stale or never made, simply replaces the stack.
        ReplaceShown(saved);
        return;
    }
    // A layer that inherited goes back to the stack handed to it, not to its own copy.
    const std::vector<ScreenEntry> back = layer->inherited ? layer->handed : saved;
    layer = layers.erase(layer);
    // This was the last save, so nothing saved later is up.
    if (layer == layers.end()) {
        ReplaceShown(back);
        return;
    }
    // A screen saved after this one is still up: this one takes away what it
    // brought, and the game's stack waits for the last one to close.
    for (const ScreenEntry& e : layer->taken) {
        // Example: screen S saves [G] and shows A; A saves [G, A] and shows B. If S restores now,
        // A is removed and B's layer inherits [G], so B's own restore later brings back [G].
        if (Holds(back, e.screen)) continue;
        for (auto it = shown.begin(); it != shown.end(); ++it) {
            if (it->screen != e.screen) continue;
            Remove(it);
            break;
        }
    }
    if (!IsOpen(*layer)) {
        // Nothing of it is left up: the stack goes back now.
        layers.erase(layer);
        ReplaceShown(back);
        return;
    }
    layer->inherited = true;
    layer->handed = back;
    GiveInputToTop(*layer);
    // The running pass stops because the stack under it has changed.
    if (pass) stopPass = true;
}

void ScreenManager::GiveInputToTop(const Layer& layer) {
    // The game's stack now waits for the layer's screens to close, so one of
    // them must hear the player; when another took the input from them, the
    // top one gets it back.
    EntryList::iterator top = shown.end();
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (Holds(layer.taken, it->screen)) continue;
        // A new screen that already has the mouse keeps it, and nothing changes.
        if (it->flags[SCREEN_FLAG_MOUSE] == 1) return;
        top = it;
    }
    if (top == shown.end()) return;
    // Otherwise the topmost new screen gets mouse, key and update.
    top->flags[SCREEN_FLAG_MOUSE] = 1;
    top->flags[SCREEN_FLAG_KEY] = 1;
    top->flags[SCREEN_FLAG_UPDATE] = 1;
}

void ScreenManager::HandOverState(const std::vector<ScreenEntry>& from, const std::vector<ScreenEntry>& to) {
    auto source = FindLayer(&from);
    // Nothing happens when `from` has no layer.
    if (source == layers.end()) return;
    if (auto own = FindLayer(&to); own != layers.end()) {
        // Erasing an earlier layer shifts the source down one place.
        if (own < source) --source;
        layers.erase(own);
    }
    // From now on the layer is found, saved into and restored through `to`.
    source->owner = &to;
}

// ---------------------------------------------------------------------------
// Passes

template <typename Visit>
void ScreenManager::ForwardPass(Visit visit, bool honourStop, bool endOnSingle) {
    Pass p;
    p.cursor = shown.begin();
    // Chained to any pass already running, so a Remove during this visit moves every cursor that
    // stands on the entry.
    p.outer = pass;
    pass = &p;
    while (p.cursor != shown.end()) {
        p.moved = false;
        // The entry may be gone once visit returns.
        visit(*p.cursor);
        // A stop ends the pass right after the visit that asked for it.
        if (honourStop && stopPass) break;
        // With endOnSingle, the pass ends once a visit leaves one entry or none on the stack.
        if (endOnSingle && shown.size() <= 1) break;
        if (!p.moved) ++p.cursor;
    }
    pass = p.outer;
    // Cleared after an honoured pass so that it cannot stop the next one.
    if (honourStop) stopPass = false;
}

void ScreenManager::Update(float dt) {
    ForwardPass(
        [dt](ScreenEntry& e) {
            // Update honours stops and ends once a single entry is left.
            if (e.flags[SCREEN_FLAG_UPDATE]) e.screen->Update(dt);
        },
        true, true);
}

void ScreenManager::Draw() {
    ForwardPass(
        [](ScreenEntry& e) {
            // Draw ignores stops, so every shown screen with its draw flag set is drawn, bottom
            // first.
            if (e.flags[SCREEN_FLAG_DRAW]) e.screen->Draw();
        },
        false, false);
}

void ScreenManager::OnKey(int key, bool down) {
    ForwardPass(
        [key, down](ScreenEntry& e) {
            if (e.flags[SCREEN_FLAG_KEY]) e.screen->DispatchKey(key, down);
        },
        true, false);
}

void ScreenManager::OnChar(int character) {
    ForwardPass(
        [character](ScreenEntry& e) {
            if (e.flags[SCREEN_FLAG_CHAR]) e.screen->DispatchChar(character);
        },
        true, false);
}

void ScreenManager::OnMouse(int action, int x, int y) {
    if (shown.empty()) {
        // With nothing shown, a leftover stop is still cleared.
        stopPass = false;
        return;
    }
    Pass p;
    p.cursor = std::prev(shown.end());
    p.downward = true;
    p.outer = pass;
    pass = &p;
    while (p.cursor != shown.end()) {
        p.moved = false;
        ScreenEntry& e = *p.cursor;
        // Only a mouse flag of exactly 1 counts, and a nonzero return from the screen means it
        // handled the event, which ends the pass.
        const bool handled = e.flags[SCREEN_FLAG_MOUSE] == 1 && e.screen->DispatchMouse(action, x, y) != 0;
        if (handled || stopPass) break;
        if (!p.moved) p.cursor = p.cursor == shown.begin() ? shown.end() : std::prev(p.cursor);
    }
    pass = p.outer;
    // Cleared whether or not it ended this pass.
    stopPass = false;
}
