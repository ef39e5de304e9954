/*
 * Tests the engine's main loop and its settings. The loop tests register plain-function frame,
 * render and close callbacks that log each call, and the frame time, into globals. They then drive
 * the engine through the fixture's `RunFrames` or through `engine::test::RunLoop` with a frame
 * limit and a fixed frame time. The tests check the order of calls, how each way of stopping ends
 * the loop, SDL's allocator hooks, stored settings, and the video mode staying at the logical
 * screen.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace {

// The callbacks take no context, so their log lives in these globals, and `SetUp` resets them
// before every test.
std::vector<std::string> g_calls;
std::vector<double> g_times;
// Lets `OnFrame` read the clock and ask to quit; `SetUp` points it at the current engine before
// any callback is registered.
IEngine* g_e = nullptr;
// A value of 0 never quits; otherwise the frame callback quits during frame number `g_quitAt`.
int g_quitAt = 0;

void OnFrame() {
    g_calls.push_back("frame");
    g_times.push_back(g_e->GetTime());
    // The log holds a frame and a render per finished frame. With `g_quitAt` at 2, the first call
    // sees size 1, so 1/2+1 is 1; the second sees size 3, so 3/2+1 is 2 and it quits. That frame's
    // render still runs before close.
    if (g_quitAt > 0 && static_cast<int>(g_calls.size()) / 2 + 1 >= g_quitAt) g_e->Quit();
}
void OnRender() { g_calls.push_back("render"); }
void OnClose() { g_calls.push_back("close"); }

class Loop : public support::EngineFixture {
protected:
    // The base `SetUp` comes first because it is what makes `engine` valid for `g_e` and the
    // callbacks.
    void SetUp() override {
        support::EngineFixture::SetUp();
        g_calls.clear();
        g_times.clear();
        g_e = engine;
        g_quitAt = 0;
        engine->SetCallback(ENG_CALLBACK_FRAME, OnFrame);
        engine->SetCallback(ENG_CALLBACK_RENDER, OnRender);
        engine->SetCallback(ENG_CALLBACK_CLOSE, OnClose);
    }
};

TEST_F(Loop, EachFrameUpdatesThenDrawsWithTheFixedFrameTime) {
    RunFrames(2, 0.05f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"frame", "render", "frame", "render"}));
    EXPECT_FLOAT_EQ(engine->GetFrameTime(), 0.05f);
    EXPECT_FALSE(engine::test::QuitRequested());
}

TEST_F(Loop, RunEndsAfterQuitAndCallsCloseOnce) {
    g_quitAt = 2;
    // The limit of 100 frames is never reached, because the quit comes at the second frame.
    engine::test::RunLoop(100, 0.01f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"frame", "render", "frame", "render", "close"}));
    EXPECT_EQ(engine::test::CloseCount(), 1);
}

TEST_F(Loop, RunEndsAfterTheFrameLimitAsIfTheWindowClosed) {
    engine::test::RunLoop(3, 0.25f);
    // Three frames of frame and render, plus one close, make 7 calls.
    ASSERT_EQ(g_calls.size(), 7u);
    EXPECT_EQ(g_calls.back(), "close");
    EXPECT_EQ(engine::test::CloseCount(), 1);
    // With a fixed frame time the clock follows the frames.
    ASSERT_EQ(g_times.size(), 3u);
    // Each frame advances the clock by exactly the fixed 0.25 s, so the gaps are 0.25 whatever the
    // real time taken.
    EXPECT_NEAR(g_times[1] - g_times[0], 0.25, 1e-6);
    EXPECT_NEAR(g_times[2] - g_times[1], 0.25, 1e-6);
}

TEST_F(Loop, AWindowCloseRequestEndsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The close request is queued before the loop starts, so at most one frame, one render and the
    // close can be logged.
    engine::test::PushSdlEvent(quit);
    engine::test::RunLoop(50, 0.01f);
    EXPECT_EQ(engine::test::CloseCount(), 1);
    EXPECT_LE(g_calls.size(), 3u);
}

// This fixture registers no callbacks; these tests use the engine as the base fixture leaves it.
class Properties : public support::EngineFixture {};

// The engine gives SDL its own allocator for big blocks (huge pages); blocks
// of every size must still behave as SDL expects of malloc and friends.
TEST_F(Loop, SdlBlocksOfEverySizeKeepTheirBytes) {
    // The sizes are 64 bytes, 3 MiB and one byte over 2 MiB. Each is doubled and then cut to 16
    // bytes.
    for (size_t size : {size_t{64}, size_t{3} << 20, (size_t{2} << 20) + 1}) {
        auto* zeroed = static_cast<uint8_t*>(SDL_calloc(size, 1));
        ASSERT_NE(zeroed, nullptr);
        // The OR is zero only if the first, middle and last bytes are all zero.
        EXPECT_EQ(zeroed[0] | zeroed[size / 2] | zeroed[size - 1], 0) << size;
        std::memset(zeroed, 0x5a, size);
        // Grown past the big-block size and shrunk below it again.
        auto* grown = static_cast<uint8_t*>(SDL_realloc(zeroed, size * 2));
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(grown[size - 1], 0x5a) << size;
        auto* shrunk = static_cast<uint8_t*>(SDL_realloc(grown, 16));
        ASSERT_NE(shrunk, nullptr);
        // Shrinking keeps the first 16 bytes, so the last of them still holds the pattern.
        EXPECT_EQ(shrunk[15], 0x5a) << size;
        SDL_free(shrunk);
    }
    // Four times half of `SIZE_MAX` wraps around in `size_t`. The call must fail rather than hand
    // back a block of the wrapped size.
    EXPECT_EQ(SDL_calloc(SIZE_MAX / 2, 4), nullptr) << "an overflowing count is refused";
}

TEST_F(Properties, DefaultsAndStoredValues) {
    EXPECT_TRUE(engine->GetBool(ENG_BOOL_VSYNC));
    EXPECT_TRUE(engine->GetBool(ENG_BOOL_HIGHRES));
    EXPECT_FALSE(engine->GetBool(ENG_BOOL_NOFULLSCREEN));
    EXPECT_FALSE(engine->GetBool(ENG_BOOL_INACTIVE));
    engine->SetBool(ENG_BOOL_INACTIVE, true);  // read-only
    EXPECT_FALSE(engine->GetBool(ENG_BOOL_INACTIVE));
    engine->SetBool(ENG_BOOL_CONSOLE, true);
    EXPECT_TRUE(engine->GetBool(ENG_BOOL_CONSOLE));

    engine->SetInt(ENG_INT_VIDEO_BACKEND, 1);
    EXPECT_EQ(engine->GetInt(ENG_INT_VIDEO_BACKEND), 1);
    RunFrames(1, 1.0f / 60.0f);
    // One frame of 1/60 s reads back as 60 frames per second.
    EXPECT_EQ(engine->GetInt(ENG_INT_FPS), 60);

    EXPECT_EQ(std::wstring(engine->GetString(ENG_STR_VERSION)), L"1.0");
    engine->SetString(ENG_STR_LANGUAGE, L"de");
    EXPECT_EQ(std::wstring(engine->GetString(ENG_STR_LANGUAGE)), L"de");
    // A null value stores an empty string, so a later read gives "" rather than a null pointer.
    engine->SetString(ENG_STR_LANGUAGE, nullptr);
    EXPECT_EQ(std::wstring(engine->GetString(ENG_STR_LANGUAGE)), L"");
    // An unknown id still gives a readable pointer.
    EXPECT_NE(engine->GetString(12345), nullptr);

    // The command line starts with the program itself.
    std::wstring cmd = engine->GetString(ENG_STR_COMMAND_LINE);
    EXPECT_NE(cmd.find(L"test_engine"), std::wstring::npos);

    EngineDateTime now;
    engine->GetLocalTime(&now);
    EXPECT_GE(now.Year(), 2024);
    EXPECT_GE(now.Month(), 1);
    EXPECT_LE(now.Month(), 12);
}

TEST_F(Properties, VideoModeIsAlwaysTheLogicalScreenAndChangesAreReported) {
    int w = 0, h = 0;
    bool windowed = false;
    engine->GetVideoMode(&w, &h, &windowed);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_TRUE(windowed);
    // Null outputs are allowed and must not be written through.
    engine->GetVideoMode(nullptr, nullptr, nullptr);

    EngineEvent e;
    engine->SetVideoMode(1024, 768, true);  // no change, no report
    EXPECT_FALSE(engine->PollEvent(&e));

    // A different size is recorded as a change and queued as an event, yet the size read back
    // stays the logical 1024x768.
    engine->SetVideoMode(1280, 960, true);
    engine->GetVideoMode(&w, &h, &windowed);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    ASSERT_TRUE(engine->PollEvent(&e));
    EXPECT_EQ(e.type, 1);
    EXPECT_EQ(e.a, 1);

    engine->SetBool(ENG_BOOL_VSYNC, false);
    ASSERT_TRUE(engine->PollEvent(&e));
    EXPECT_EQ(e.a, 1);
    // Setting a flag to the value it already has queues nothing, just like the unchanged video
    // mode above.
    engine->SetBool(ENG_BOOL_VSYNC, false);
    EXPECT_FALSE(engine->PollEvent(&e));
    engine->SetBool(ENG_BOOL_HIGHRES, false);
    ASSERT_TRUE(engine->PollEvent(&e));
    EXPECT_EQ(e.a, 1);

    // Mouse coordinates stay logical whatever the window size.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 640;
    move.motion.y = 480;
    engine::test::PushSdlEvent(move);
    // Pointer input at 640,480 does not resize the frame, which stays at the logical 1024x768.
    auto frame = RunFrames(1);
    EXPECT_EQ(frame.width, 1024);
    EXPECT_EQ(frame.height, 768);
}

}  // namespace
