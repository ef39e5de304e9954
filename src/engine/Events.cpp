/*
 * Turns SDL events into engine events appended to a caller's queue, and keeps the little state
 * that needs: whether the window is active, the last pointer position, whether that position is
 * known, and the queue index of the batch's last key press. VirtualKey gives keyboard events a
 * Windows virtual-key code, and keys without one are dropped. SDL_TEXTINPUT arrives after its
 * SDL_KEYDOWN, so Translate writes the typed character into that earlier key event's b field.
 * BeginBatch must reset the index before each pump, since queue indices from an earlier batch are
 * stale.
 */
#include "engine/Events.h"

#include <cstdlib>

#include "engine/Text.h"

namespace engine {
namespace {

// Bits 2, 4 and 8 leave bit 1 free for the down flag that Translate ORs in; Ctrl+Shift gives 6,
// and 7 once pressed.
int ModifierFlags(Uint16 mod) {
    int c = 0;
    if (mod & KMOD_SHIFT) c |= 2;
    if (mod & KMOD_CTRL) c |= 4;
    if (mod & KMOD_ALT) c |= 8;
    return c;
}

}  // namespace

int VirtualKey(const SDL_Keysym& key) {
    // Letters follow the keyboard layout, so shortcuts land where the player sees them.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return 'A' + (key.sym - SDLK_a);
    // Keys whose symbol is not a Latin letter still map by physical position.
    SDL_Scancode s = key.scancode;
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return 'A' + (s - SDL_SCANCODE_A);
    // SDL numbers the 0 key after 9, so it is handled in the switch below.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return '1' + (s - SDL_SCANCODE_1);
    // F1..F12 become 112..123, and F13 continues at 124, so the two ranges join; F5 gives 116.
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return 112 + (s - SDL_SCANCODE_F1);
    if (s >= SDL_SCANCODE_F13 && s <= SDL_SCANCODE_F24) return 124 + (s - SDL_SCANCODE_F13);
    // Keypad 1..9 become 97..105; keypad 0 sits after 9 in SDL's numbering and gets 96 in the
    // switch.
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return 97 + (s - SDL_SCANCODE_KP_1);
    switch (s) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_RETURN: return 13;
        case SDL_SCANCODE_ESCAPE: return 27;
        case SDL_SCANCODE_BACKSPACE: return 8;
        case SDL_SCANCODE_TAB: return 9;
        case SDL_SCANCODE_SPACE: return 32;
        case SDL_SCANCODE_MINUS: return 189;
        case SDL_SCANCODE_EQUALS: return 187;
        case SDL_SCANCODE_LEFTBRACKET: return 219;
        case SDL_SCANCODE_RIGHTBRACKET: return 221;
        case SDL_SCANCODE_BACKSLASH: return 220;
        // The non-US hash key shares the backslash code, 220.
        case SDL_SCANCODE_NONUSHASH: return 220;
        case SDL_SCANCODE_SEMICOLON: return 186;
        case SDL_SCANCODE_APOSTROPHE: return 222;
        case SDL_SCANCODE_GRAVE: return 192;
        case SDL_SCANCODE_COMMA: return 188;
        case SDL_SCANCODE_PERIOD: return 190;
        case SDL_SCANCODE_SLASH: return 191;
        case SDL_SCANCODE_CAPSLOCK: return 20;
        case SDL_SCANCODE_PRINTSCREEN: return 44;
        case SDL_SCANCODE_SCROLLLOCK: return 145;
        case SDL_SCANCODE_PAUSE: return 19;
        case SDL_SCANCODE_INSERT: return 45;
        case SDL_SCANCODE_HOME: return 36;
        case SDL_SCANCODE_PAGEUP: return 33;
        case SDL_SCANCODE_DELETE: return 46;
        case SDL_SCANCODE_END: return 35;
        case SDL_SCANCODE_PAGEDOWN: return 34;
        case SDL_SCANCODE_LEFT: return 37;
        case SDL_SCANCODE_UP: return 38;
        case SDL_SCANCODE_RIGHT: return 39;
        case SDL_SCANCODE_DOWN: return 40;
        case SDL_SCANCODE_NUMLOCKCLEAR: return 144;
        case SDL_SCANCODE_KP_DIVIDE: return 111;
        case SDL_SCANCODE_KP_MULTIPLY: return 106;
        case SDL_SCANCODE_KP_MINUS: return 109;
        case SDL_SCANCODE_KP_PLUS: return 107;
        case SDL_SCANCODE_KP_ENTER: return 13;
        case SDL_SCANCODE_KP_0: return 96;
        case SDL_SCANCODE_KP_PERIOD: return 110;
        case SDL_SCANCODE_NONUSBACKSLASH: return 226;
        case SDL_SCANCODE_APPLICATION: return 93;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return 17;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return 16;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return 18;
        case SDL_SCANCODE_LGUI: return 91;
        case SDL_SCANCODE_RGUI: return 92;
        // 0 means no code, and Translate drops such keys without queuing anything.
        default: return 0;
    }
}

bool EventTranslator::Translate(const SDL_Event& e, std::deque<EngineEvent>& q) {
    auto push = [&q](int type, int a, int b, int c) { q.push_back(EngineEvent{type, a, b, c}); };
    switch (e.type) {
        case SDL_QUIT:
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return true;
                case SDL_WINDOWEVENT_ENTER:
                    mouseInside_ = true;
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    mouseInside_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    // Only a change of state queues an event, so focus gained followed by restored
                    // yields one "2" event, not two.
                    if (!active_) {
                        active_ = true;
                        push(1, 2, 0, 0);
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (active_) {
                        active_ = false;
                        push(1, 3, 0, 0);
                    }
                    break;
                default:
                    break;
            }
            return false;
        case SDL_MOUSEMOTION:
            // Any motion proves the pointer is over the window at a known place, which MouseInside
            // needs.
            mouseInside_ = mouseKnown_ = true;
            mouseX_ = e.motion.x;
            mouseY_ = e.motion.y;
            push(2, 512, mouseX_, mouseY_);
            // While any button is held, a second event with 2048 follows the plain move.
            if (e.motion.state) push(2, 2048, mouseX_, mouseY_);
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int bit;
            switch (e.button.button) {
                // Presses queue bit*8 and releases the bit itself: right down gives 16, right up
                // gives 2. Other buttons return before the position is updated.
                case SDL_BUTTON_LEFT: bit = 1; break;
                case SDL_BUTTON_RIGHT: bit = 2; break;
                case SDL_BUTTON_MIDDLE: bit = 4; break;
                default: return false;
            }
            mouseX_ = e.button.x;
            mouseY_ = e.button.y;
            mouseInside_ = mouseKnown_ = true;
            // A fast second click is a plain press, so no click is lost.
            push(2, e.type == SDL_MOUSEBUTTONDOWN ? bit * 8 : bit, mouseX_, mouseY_);
            return false;
        }
        case SDL_MOUSEWHEEL: {
            int notches = e.wheel.y;
            // Flipped wheels report reversed y, so negating restores the usual sign.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            int step = notches > 0 ? 1 : -1;
            // One event per notch, with c holding the direction: y = -3 queues three events with c
            // = -1, and y = 0 queues none.
            for (int i = 0; i < std::abs(notches); ++i) push(2, 1024, mouseX_, step);
            return false;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = VirtualKey(e.key.keysym);
            if (vk == 0) return false;
            bool down = e.type == SDL_KEYDOWN;
            // b stays 0 until a following text event fills in the character.
            push(3, vk, 0, (down ? 1 : 0) | ModifierFlags(e.key.keysym.mod));
            // A release clears the index, so text arriving after it no longer joins that press.
            lastKeyDown_ = down ? static_cast<long>(q.size()) - 1 : -1;
            return false;
        }
        case SDL_TEXTINPUT: {
            std::wstring text = Utf8ToWide(e.text.text);
            for (wchar_t ch : text) {
                // Characters outside the 16-bit range are skipped.
                if (ch <= 0 || ch > 0xFFFF) continue;  // a character needs one 16-bit unit
                // The range check covers queues the caller shortened, and b == 0 lets only the
                // first character of a press fill it in.
                if (lastKeyDown_ >= 0 && lastKeyDown_ < static_cast<long>(q.size()) && q[lastKeyDown_].b == 0) {
                    q[lastKeyDown_].b = ch;
                } else {
                    // Further characters of the same press (or typed without one,
                    // as input methods do) repeat the press's key.
                    int key = lastKeyDown_ >= 0 && lastKeyDown_ < static_cast<long>(q.size()) ? q[lastKeyDown_].a : 0;
                    // Extra characters keep the press's modifiers; with no press they get key 0
                    // and flags 1, and |1 marks each as down.
                    int flags = lastKeyDown_ >= 0 && lastKeyDown_ < static_cast<long>(q.size()) ? q[lastKeyDown_].c : 1;
                    push(3, key, ch, flags | 1);
                }
            }
            return false;
        }
        default:
            return false;
    }
}

}  // namespace engine
