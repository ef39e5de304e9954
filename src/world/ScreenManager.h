// Knows every screen by name and keeps the stack of screens now shown, each
// with five flags saying which of the frame's calls it takes. Update, draw,
// keys and characters go from the bottom screen up; the mouse goes from the
// top down until a screen takes it.
#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "world/ScreenNames.h"

class LayoutWrapper;

enum ScreenFlag : int {
    SCREEN_FLAG_MOUSE = 0,  // delivered only while the value is exactly 1
    SCREEN_FLAG_KEY = 1,
    SCREEN_FLAG_DRAW = 2,
    SCREEN_FLAG_UPDATE = 3,
    SCREEN_FLAG_CHAR = 4,
    SCREEN_FLAG_COUNT = 5
};

struct ScreenEntry {
    LayoutWrapper* screen = nullptr;
    int flags[SCREEN_FLAG_COUNT] = {};
};

class ScreenManager {
public:
    static ScreenManager* Instance();

    // Names the screen; true when the name was new, false when it replaced
    // the screen registered under it. The manager does not own screens.
    bool Register(const std::string& name, LayoutWrapper* screen);
    void Unregister(const std::string& name);
    LayoutWrapper* Find(const std::string& name) const;

    // Puts a registered screen that is not shown yet on top (or next to the
    // anchor); the screen's own Show or Activate is the caller's business,
    // except for a set-up left to the first show, which runs here.
    void Show(const std::string& name, int mouse, int key, int draw, int update, int character);
    void ShowAbove(const std::string& anchor, const std::string& name, int mouse, int key, int draw, int update,
                   int character);
    void ShowBelow(const std::string& anchor, const std::string& name, int mouse, int key, int draw, int update,
                   int character);
    bool Hide(const std::string& name);
    // Also ends the pass that is running, if any.
    void HideAll();
    bool IsShown(const std::string& name) const;
    bool IsShown(const LayoutWrapper* screen) const;
    // Shown with the mouse flag 1: the mouse pass may deliver to it.
    bool HoldsMouse(const LayoutWrapper* screen) const;

    void SetScreenFlag(const std::string& name, int index, int value);
    // The flag is `value` on the named screen and the opposite on the others.
    void SetFlagExclusive(const std::string& name, int index, int value);
    // The flag is on for every shown screen.
    void SetFlagForAll(int index);

    // Modal screens keep the stack before they take the input and put it back
    // when they close. Screens deleted in between are left out. The manager
    // remembers each save until `saved` (the same vector) is restored, so that
    // modal screens may close in any order: one that closes while a screen
    // saved after it is still up takes away only what it brought and hands its
    // saved stack on to that screen, which gives it back to the game when it
    // closes in turn. A screen that saves again before it restored keeps the
    // stack of its first save. The screen left holding the game's stack gets
    // the mouse back if another took it.
    // To look at the stack without taking it, use Entries.
    void SaveState(std::vector<ScreenEntry>& out);
    void RestoreState(const std::vector<ScreenEntry>& saved);
    // A screen that takes over another's saved stack (a dialog giving way to
    // the trade and back) takes over its place among the saves too.
    void HandOverState(const std::vector<ScreenEntry>& from, const std::vector<ScreenEntry>& to);
    std::vector<ScreenEntry> Entries() const { return {shown.begin(), shown.end()}; }

    // The frame's passes.
    void Update(float dt);
    void Draw();
    void OnMouse(int action, int x, int y);
    void OnKey(int key, bool down);
    void OnChar(int character);

private:
    typedef std::list<ScreenEntry> EntryList;

    // A pass in progress: Hide moves its cursor off an entry it removes.
    struct Pass {
        EntryList::iterator cursor;
        bool downward = false;
        bool moved = false;  // the cursor already stands on the next entry
        Pass* outer = nullptr;
    };

    ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    EntryList::iterator FindShown(const std::string& name);
    EntryList::const_iterator FindShown(const std::string& name) const;
    bool CanShow(const std::string& name) const;
    // Runs a set-up left to the first show; true when the screen can still be shown.
    bool SetUpForShow(const std::string& name);
    ScreenEntry MakeEntry(const std::string& name, int mouse, int key, int draw, int update, int character) const;
    void Remove(EntryList::iterator it);
    // Runs `visit` on every entry from the bottom up; see the .cpp for the ends.
    template <typename Visit>
    void ForwardPass(Visit visit, bool honourStop, bool endOnSingle);

    // Kept by the screens' constructor and destructor.
    void AddLive(LayoutWrapper* screen) { live.insert(screen); }
    void Forget(LayoutWrapper* screen);

    // A save not yet restored: the stack as it was taken and, once a screen
    // saved before it has closed, the stack it must give back instead.
    struct Layer {
        const std::vector<ScreenEntry>* owner = nullptr;  // only compared, never read
        std::vector<ScreenEntry> taken;
        bool inherited = false;
        std::vector<ScreenEntry> handed;
    };
    std::vector<Layer>::iterator FindLayer(const std::vector<ScreenEntry>* owner);
    bool IsOpen(const Layer& layer) const;
    // Forgets the saves whose screens have all gone without restoring.
    void DropStaleLayers();
    // Makes sure a screen shown since the save hears the mouse.
    void GiveInputToTop(const Layer& layer);
    void ReplaceShown(const std::vector<ScreenEntry>& saved);
    // Empties the stack and ends the pass that is running, if any.
    void ClearShown();

    std::map<std::string, LayoutWrapper*> screens;
    EntryList shown;
    std::vector<Layer> layers;
    Pass* pass = nullptr;
    bool stopPass = false;
    std::set<const LayoutWrapper*> live;

    friend class LayoutWrapper;
};
