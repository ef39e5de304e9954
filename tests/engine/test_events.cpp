/*
 * Checks how SDL events become the engine's four-field events (type, a, b, c). Small builders make
 * zero-filled SDL_Event values, an EventTranslator turns each pump batch, opened by BeginBatch,
 * into a deque, and Same and Show compare and print the result. Translate returns true only for
 * requests to close, which queue nothing. The fixture-based tests then go through the running
 * engine: PushEvent queues engine events directly, PushSdlEvent feeds SDL events that RunFrames
 * pumps, and PollEvent hands them out in order while the inactive flag follows window focus.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/Events.h"
#include "support/EngineFixture.h"

namespace {

// The state follows the type, and repeat and the modifier mask are passed through as given.
SDL_Event Key(Uint32 type, SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// The text is cut to the field's size less one, and the zero-filled event keeps it terminated.
SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// state is SDL's held-button mask; with the left bit set, the translator adds a drag event after
// the move.
SDL_Event Motion(int x, int y, Uint32 state) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    return e;
}

// Only y and direction are set; the translator takes b from the last move's x, so a wheel with no
// move before it gives b 0.
SDL_Event Wheel(int y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

using Events = std::vector<EngineEvent>;

// Compares all four fields in order; a difference in length fails at once.
bool Same(const Events& a, const std::deque<EngineEvent>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type || a[i].a != b[i].a || a[i].b != b[i].b || a[i].c != b[i].c) return false;
    return true;
}

// Prints each event as {type,a,b,c} so that a failing case shows what came out.
std::string Show(const std::deque<EngineEvent>& q) {
    std::string s;
    for (const auto& e : q)
        s += "{" + std::to_string(e.type) + "," + std::to_string(e.a) + "," + std::to_string(e.b) + "," +
             std::to_string(e.c) + "} ";
    return s;
}

TEST(EventTranslation, SdlEventsBecomeEngineEvents) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> in;  // one pump batch
        Events out;
    };
    // In the expected events, type 2 is the mouse: a is a flag (8 and 1 for left press and
    // release, 16 and 2 for right, 32 and 4 for middle, 512 for a move, 2048 for a drag, 1024 for
    // one wheel notch), and b and c are the position. Type 3 is a key: a is the key code, b the
    // character, and c is 1 when pressed, plus 2 for shift and 4 and 8 for ctrl and alt. Type 1 is
    // focus, with a 3 when lost and 2 when gained.
    const std::vector<Case> cases = {
        {"left press and release", {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
                                    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21)},
         {{2, 8, 10, 20}, {2, 1, 11, 21}}},
        {"right and middle", {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2),
                              Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 2),
                              Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 2),
                              Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 2)},
         {{2, 16, 1, 2}, {2, 32, 1, 2}, {2, 2, 1, 2}, {2, 4, 1, 2}}},
        {"extra buttons are ignored", {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 2)}, {}},
        {"move", {Motion(300, 400, 0)}, {{2, 512, 300, 400}}},
        {"drag", {Motion(300, 400, SDL_BUTTON_LMASK)}, {{2, 512, 300, 400}, {2, 2048, 300, 400}}},
        {"wheel notches after a move", {Motion(50, 60, 0), Wheel(2), Wheel(-1)},
         {{2, 512, 50, 60}, {2, 1024, 50, 1}, {2, 1024, 50, 1}, {2, 1024, 50, -1}}},
        {"flipped wheel", {Wheel(1, true)}, {{2, 1024, 0, -1}}},
        {"letter with its character", {Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), Text("a"),
                                       Key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a)},
         {{3, 65, 'a', 1}, {3, 65, 0, 0}}},
        {"shifted digit", {Key(SDL_KEYDOWN, SDL_SCANCODE_2, SDLK_2, KMOD_LSHIFT), Text("@")}, {{3, 50, '@', 3}}},
        {"ctrl and alt flags", {Key(SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1, KMOD_LCTRL | KMOD_RALT)},
         {{3, 112, 0, 1 | 4 | 8}}},
        {"repeat is a press", {Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, true)}, {{3, 8, 0, 1}}},
        {"two characters from one press", {Key(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e), Text("\xc3\xa9\xc3\xa8")},
         {{3, 69, 0xe9, 1}, {3, 69, 0xe8, 1}}},
        {"text without a press", {Text("\xe2\x82\xac")}, {{3, 0, 0x20ac, 1}}},
        {"a dead key makes no text, the letter after it one accented character",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_LEFTBRACKET, SDLK_UNKNOWN), Key(SDL_KEYUP, SDL_SCANCODE_LEFTBRACKET, SDLK_UNKNOWN),
          Key(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e), Text("\xc3\xab"), Key(SDL_KEYUP, SDL_SCANCODE_E, SDLK_e)},
         {{3, 219, 0, 1}, {3, 219, 0, 0}, {3, 69, 0xeb, 1}, {3, 69, 0, 0}}},
        {"an accented letter on a key of its own",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_2, 0xe9), Text("\xc3\xa9")}, {{3, 50, 0xe9, 1}}},
        {"a shifted accented capital",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT),
          Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), Text("\xc3\x85")},
         {{3, 16, 0, 3}, {3, 65, 0xc5, 3}}},
        {"two presses before their texts keep the characters in order",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_O, SDLK_o), Key(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e), Text("\xc3\xb6"),
          Text("\xc3\xab")},
         {{3, 79, 0, 1}, {3, 69, 0xf6, 1}, {3, 69, 0xeb, 1}}},
        {"characters outside 16 bits are dropped", {Key(SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x), Text("\xf0\x9f\x98\x80")},
         {{3, 88, 0, 1}}},
        {"keypad and punctuation",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_KP_5, SDLK_KP_5), Key(SDL_KEYDOWN, SDL_SCANCODE_KP_0, SDLK_KP_0),
          Key(SDL_KEYDOWN, SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), Key(SDL_KEYDOWN, SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON),
          Key(SDL_KEYDOWN, SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE), Key(SDL_KEYDOWN, SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET),
          Key(SDL_KEYDOWN, SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE), Key(SDL_KEYDOWN, SDL_SCANCODE_SLASH, SDLK_SLASH)},
         {{3, 101, 0, 1}, {3, 96, 0, 1}, {3, 107, 0, 1}, {3, 186, 0, 1}, {3, 192, 0, 1}, {3, 219, 0, 1},
          {3, 222, 0, 1}, {3, 191, 0, 1}}},
        {"navigation keys",
         {Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN),
          Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT), Key(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP),
          Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT), Key(SDL_KEYDOWN, SDL_SCANCODE_DOWN, SDLK_DOWN),
          Key(SDL_KEYDOWN, SDL_SCANCODE_DELETE, SDLK_DELETE), Key(SDL_KEYDOWN, SDL_SCANCODE_F12, SDLK_F12)},
         {{3, 27, 0, 1}, {3, 13, 0, 1}, {3, 37, 0, 1}, {3, 38, 0, 1}, {3, 39, 0, 1}, {3, 40, 0, 1}, {3, 46, 0, 1},
          {3, 123, 0, 1}}},
        {"letters follow the layout", {Key(SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_a)}, {{3, 65, 0, 1}}},
        {"shift itself", {Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT),
                          Key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE)},
         {{3, 16, 0, 3}, {3, 16, 0, 0}}},
        {"focus lost and back", {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_MINIMIZED),
                                 Window(SDL_WINDOWEVENT_FOCUS_GAINED), Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {{1, 3, 0, 0}, {1, 2, 0, 0}}},
    };
    // Each case gets a fresh translator, so no press or pointer position carries over. A two-notch
    // wheel after a move to (50, 60) yields two {2,1024,50,1} events. A text right after a press
    // fills that press's b, and each further character repeats the press. A text with no press
    // comes out with a 0.
    for (const auto& c : cases) {
        engine::EventTranslator t;
        std::deque<EngineEvent> q;
        t.BeginBatch();
        // No case contains a close request, so every Translate returns false.
        for (const auto& e : c.in) EXPECT_FALSE(t.Translate(e, q)) << c.name;
        EXPECT_TRUE(Same(c.out, q)) << c.name << ": got " << Show(q);
    }
}

// A press and its text in separate batches stay apart: the press keeps b 0, and the text becomes
// an event of its own carrying 'b'.
TEST(EventTranslation, TextJoinsOnlyAPressOfTheSameBatch) {
    engine::EventTranslator t;
    std::deque<EngineEvent> q;
    t.BeginBatch();
    t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b), q);
    t.BeginBatch();
    t.Translate(Text("b"), q);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].b, 0);
    EXPECT_EQ(q[1].b, 'b');

    // A release between press and text keeps the character off the release.
    q.clear();
    t.BeginBatch();
    t.Translate(Key(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c), q);
    t.Translate(Key(SDL_KEYUP, SDL_SCANCODE_C, SDLK_c), q);
    t.Translate(Text("c"), q);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[1].b, 0);
    EXPECT_EQ(q[2].b, 'c');
    // The text's own event still has the pressed bit set in c.
    EXPECT_EQ(q[2].c & 1, 1);
}

// SDL_QUIT and a window close request both make Translate return true.
TEST(EventTranslation, CloseRequestsEndTheProgram) {
    engine::EventTranslator t;
    std::deque<EngineEvent> q;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_TRUE(t.Translate(quit, q));
    EXPECT_TRUE(t.Translate(Window(SDL_WINDOWEVENT_CLOSE), q));
    EXPECT_TRUE(q.empty());  // never an engine event, and never type 4
}

class EngineEvents : public support::EngineFixture {};

// PushEvent skips translation. PollEvent returns events first in, first out, and returns false
// once the queue is empty, also for a null pointer.
TEST_F(EngineEvents, QueuedEventsComeOutInOrder) {
    EngineEvent e;
    EXPECT_FALSE(engine->PollEvent(&e));
    engine::test::PushEvent({2, 512, 5, 6});
    engine::test::PushEvent({3, 65, 'a', 1});
    ASSERT_TRUE(engine->PollEvent(&e));
    EXPECT_EQ(e.a, 512);
    ASSERT_TRUE(engine->PollEvent(&e));
    EXPECT_EQ(e.a, 65);
    EXPECT_FALSE(engine->PollEvent(&e));
    EXPECT_FALSE(engine->PollEvent(nullptr));
}

// These go through the frame's pump, so other engine events may come out too; only type 2 ones are
// kept. The move comes out as 512 at (100, 200) and the left press as 8 at (1000, 700), exactly as
// pushed.
TEST_F(EngineEvents, WindowEventsArePumpedEachFrameInLogicalCoordinates) {
    SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1000, 700);
    down.button.windowID = 0;
    engine::test::PushSdlEvent(Motion(100, 200, 0));
    engine::test::PushSdlEvent(down);
    RunFrames(1);
    std::vector<EngineEvent> got;
    EngineEvent e;
    while (engine->PollEvent(&e))
        if (e.type == 2) got.push_back(e);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].a, 512);
    EXPECT_EQ(got[0].b, 100);
    EXPECT_EQ(got[0].c, 200);
    EXPECT_EQ(got[1].a, 8);
    EXPECT_EQ(got[1].b, 1000);
    EXPECT_EQ(got[1].c, 700);
}

// Losing focus sets ENG_BOOL_INACTIVE during the next frame and queues {1, 3}; gaining it clears
// the flag and queues a 2.
TEST_F(EngineEvents, FocusChangesKeepTheInactiveFlagInStep) {
    EXPECT_FALSE(engine->GetBool(ENG_BOOL_INACTIVE));
    engine::test::PushSdlEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    RunFrames(1);
    EXPECT_TRUE(engine->GetBool(ENG_BOOL_INACTIVE));
    EngineEvent e;
    ASSERT_TRUE(engine->PollEvent(&e));
    EXPECT_EQ(e.type, 1);
    EXPECT_EQ(e.a, 3);
    engine::test::PushSdlEvent(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    RunFrames(1);
    EXPECT_FALSE(engine->GetBool(ENG_BOOL_INACTIVE));
    ASSERT_TRUE(engine->PollEvent(&e));
    EXPECT_EQ(e.a, 2);
}

}  // namespace
