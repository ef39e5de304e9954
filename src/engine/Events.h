// Turns SDL events into the engine's events (type 1 application, 2 mouse,
// 3 keyboard). Mouse coordinates arrive already in the logical 1024x768 space.
#pragma once

#include <SDL.h>

#include <deque>

#include "engine/IEngine.h"

namespace engine {

// Windows virtual-key code of an SDL key, 0 when it has none.
int VirtualKey(const SDL_Keysym& key);

class EventTranslator {
public:
    // Call before each pump: text typed in this batch joins its key press.
    void BeginBatch() { lastKeyDown_ = -1; }
    // Appends the engine events for `e` to `queue`. Returns true when the
    // event asks the program to close.
    bool Translate(const SDL_Event& e, std::deque<EngineEvent>& queue);

    bool Active() const { return active_; }
    int MouseX() const { return mouseX_; }
    int MouseY() const { return mouseY_; }
    // Our cursor is drawn only here: over the window, at a place some
    // pointer event has told. Until then nobody knows where the pointer is.
    bool MouseInside() const { return mouseInside_ && mouseKnown_; }

private:
    long lastKeyDown_ = -1;  // index in the queue of this batch's last key press
    int mouseX_ = 0;
    int mouseY_ = 0;
    bool active_ = true;
    bool mouseInside_ = false;
    bool mouseKnown_ = false;
};

}  // namespace engine
