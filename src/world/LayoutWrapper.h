// The base of every screen, menu, dialog and note: one layout, a name under
// which the screen manager knows it, an active flag, and the slots through
// which the manager updates, draws and feeds input to it. The small
// interfaces below are mixed into the game's screens as they need them.
#pragma once

#include <string>
#include <vector>

#include "app/Types.h"
#include "world/ScreenManager.h"

class engLayout;
struct LayoutRequest;
class Counter;
class GameWorld;
class Stop;

// The one game world (null outside a level) and the screens' copy of it,
// refreshed whenever a screen is constructed or shown.
extern GameWorld* g_gameWorld;
extern GameWorld* g_world;

class LayoutWrapper {
public:
    LayoutWrapper();
    LayoutWrapper(const LayoutWrapper&) = delete;
    LayoutWrapper& operator=(const LayoutWrapper&) = delete;
    // Virtual so that an owner may delete any screen through this base. Also
    // takes the screen out of the screen manager, so nothing dangles there.
    virtual ~LayoutWrapper();

    // Handlers for the subclasses.
    virtual void OnEvent(LayoutRequest* /*event*/) {}
    // Builds and loads the layout; run by Show, possibly many times.
    virtual void Init() {}
    virtual void DrawAbove() {}
    virtual void DrawBelow() {}
    virtual void OnUpdate(float /*dt*/) {}
    virtual int OnMouse(int /*action*/, int /*x*/, int /*y*/) { return 0; }
    virtual void OnText(int) {}
    virtual void OnKey(int /*key*/, bool /*down*/) {}
    virtual void OnChar(int /*character*/) {}

    // Called by the owner and by the screen manager.
    virtual void Show();
    // Names the screen now and leaves its set-up (Show) to the first time
    // the screen manager shows it: a screen the player may never open costs
    // nothing at start.
    void SetUpOnFirstShow(const std::string& screenName);
    // Runs the set-up still left to the first show, if any.
    void SetUpIfPending();
    bool IsSetUpPending() const { return setUpPending; }
    virtual void Draw();
    virtual void Update(float dt);
    // Non-zero when the screen took the event, so the screens below do not get it.
    virtual int DispatchMouse(int action, int x, int y);
    virtual void DispatchText(int value);
    virtual void DispatchKey(int key, bool down);
    virtual void DispatchChar(int character);
    virtual void Activate() { active = true; }
    virtual void Deactivate() { active = false; }
    virtual bool IsActive() const { return active; }

    engLayout* GetLayout() const { return layout; }
    const std::string& GetName() const { return name; }
    bool IsMousePassThrough() const { return mousePassThrough; }

protected:
    engLayout* layout = nullptr;
    bool active = true;
    std::string name;
    // Set: a press that only the layout reacted to is not taken, so the
    // screens below hear it too.
    bool mousePassThrough = false;

private:
    bool setUpPending = false;
    // Points at a flag of the Update or DispatchMouse running on this screen;
    // the destructor sets it. A handler may delete its own screen (a message
    // box closed by its creator), and those must not touch it afterwards.
    bool* deletedFlag = nullptr;

    friend class ScreenManager;
};

// Mixed into the stop dialogs and notes: shown for the stop where the current
// player stands.
class Dialog {
public:
    virtual ~Dialog() = default;
    virtual void Show(Stop* /*stop*/) {}
    virtual void Hide() {}

    // A dialog that gives way to another (trading) passes its saved stack on,
    // so the last one to close puts the input back as it was before the first.
    void CopyInputState(const std::vector<ScreenEntry>& source) {
        savedState = source;
        ScreenManager::Instance()->HandOverState(source, savedState);
    }

    // The stack of shown screens and their flags from before the dialog took the input.
    std::vector<ScreenEntry> savedState;
    // Set on a dialog opened by a hand-over: the dialog to show again on the way back.
    Dialog* returnDialog = nullptr;
};

// A screen fade calls the first on the screen it leaves once that is fully
// covered, and the second on the screen it enters.
class BlackoutInterface {
public:
    virtual ~BlackoutInterface() = default;
    virtual void OnBlackoutHide() = 0;
    virtual void OnBlackoutShow() = 0;
};

// Answer of a message box: its own name and "yes" or "no".
class MessageListener {
public:
    virtual ~MessageListener() = default;
    virtual void OnMessageResult(std::string messageName, std::string answer) = 0;
};

// Told by the value animations when one of their named animations ends.
class AnimationListener {
public:
    virtual ~AnimationListener() = default;
    virtual void OnAnimationEnd(const std::string& name) = 0;
};

// Listener of the world camera: the zoom (followed by the shift) or only the
// view position changed. The camera class names it GameScreen::WorldOfCamera.
class WorldOfCamera {
public:
    virtual ~WorldOfCamera() = default;
    virtual void OnScaleChanged(engPointF /*scale*/) {}
    virtual void OnShiftChanged(engPointF /*shift*/) {}
    // The camera moved by itself or a key was pressed: the game's stop
    // pop-ups go away.
    virtual void HideGameHints() {}
    // A followed piece is already in view: the owner's own catch-up step
    // (keeping the piece clear of the wheel) runs instead of a flight.
    virtual void KeepCounterClear(Counter* /*piece*/) {}
};
