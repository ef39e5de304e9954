/*
 * Tests engGameApp: the constructor sets g_app and the engine's name strings, command-line
 * switches are read, and the engine loop runs from queued events through Quit. It also covers a
 * debug file, display and activation events, the image manager obtained through the app services,
 * static callbacks with no application, an application that deletes itself in a handler, and
 * engine messages reaching the log. ProbeApp records each handler call as a line so tests can
 * compare the order of calls. The fixture resets the input singleton and the app services around
 * each test so that no callbacks leak between tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/Input.h"
#include "app/Log.h"
#include "app/Task.h"
#include "engine/Messages.h"
#include "support/EngineFixture.h"

namespace {

// Records every handler call as a line.
class ProbeApp : public engGameApp {
public:
    std::vector<std::string> calls;
    int frames = 0;
    // OnUpdate calls Quit on this frame number, so `frames` ends equal to it.
    int quitAfter = 3;
    std::function<void(int frame)> onFrame;

    void OnInit() override { calls.push_back("init"); }
    void OnClose() override { calls.push_back("close"); }
    void OnUpdate(float dt) override {
        ++frames;
        calls.push_back("update");
        EXPECT_GE(dt, 0.0f);
        // Runs before the Quit check, which lets a test queue events in the middle of a run.
        if (onFrame) onFrame(frames);
        if (frames >= quitAfter) Quit();
    }
    void OnRender() override { calls.push_back("render"); }
    void OnMouse(int action, int x, int y) override {
        calls.push_back("mouse " + std::to_string(action) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnKey(int key, bool down) override { calls.push_back("key " + std::to_string(key) + (down ? " down" : " up")); }
    void OnChar(int c) override { calls.push_back("char " + std::to_string(c)); }
    void OnDisplayChange() override { calls.push_back("display"); }
    void OnActivate(bool active) override { calls.push_back(active ? "active" : "inactive"); }

    // Gives the first match, or -1 if there is none.
    int IndexOf(const std::string& call) const {
        auto it = std::find(calls.begin(), calls.end(), call);
        return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
    }
    int CountOf(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

struct LogCatcher : engLogListener {
    std::vector<std::wstring> lines;
    void OnLogRecord(const std::wstring& text, int) override { lines.push_back(text); }
};

class GameAppTest : public support::EngineFixture {
protected:
    // The base fixture is set up first so that an engine exists. TearDown undoes the steps in
    // reverse order.
    void SetUp() override {
        support::EngineFixture::SetUp();
        engInput::ResetInstance();
        engSetAppServices(engAppServices());
    }
    void TearDown() override {
        engSetAppServices(engAppServices());
        engInput::ResetInstance();
        support::EngineFixture::TearDown();
    }
    void SetCommandLine(const wchar_t* line) { engine->SetString(ENG_STR_COMMAND_LINE, line); }
};

TEST_F(GameAppTest, ConstructorNamesTheAppAndSetsTheGlobal) {
    EXPECT_EQ(g_app, nullptr);
    {
        ProbeApp app;
        EXPECT_EQ(g_app, &app);
        EXPECT_FALSE(app.IsDebug());
        EXPECT_EQ(std::wstring(engine->GetString(ENG_STR_APP_NAME)), L"Velmora");
        EXPECT_EQ(std::wstring(engine->GetString(ENG_STR_APP_NAME2)), L"Velmora");
        EXPECT_EQ(std::wstring(engine->GetString(ENG_STR_VERSION)), L"1.0");
        EXPECT_EQ(engLog::Instance()->GetName(), L"Velmora.log");
        // The default screen size is 1024 by 768.
        EXPECT_EQ(app.GetScreenSize(), (engPoint{1024, 768}));
    }
    EXPECT_EQ(g_app, nullptr);
}

TEST_F(GameAppTest, CommandLineSwitches) {
    // "-debug" first: the log mask narrows for good once a run goes without it.
    {
        int before = engLog::Instance()->GetMask();
        // A value after "-debug" still turns debug on.
        SetCommandLine(L"/opt/velmora/velmora -debug:x");
        ProbeApp app;
        app.Init();
        EXPECT_TRUE(app.IsDebug());
        EXPECT_EQ(engLog::Instance()->GetMask(), before);
    }

    struct Case {
        const wchar_t* line;
        std::function<void(IEngine*, ProbeApp&)> check;
    };
    // The cases show that switches are case-sensitive and that "-debugtest" is not "-debug". A
    // switch with no value gives an empty string or leaves the preset, a later "-windowed"
    // overrides "-fullscreen", the first word is always the program path, and unknown switches are
    // skipped without stopping the parse.
    const std::vector<Case> cases = {
        {L"velmora -console", [](IEngine* e, ProbeApp&) { EXPECT_TRUE(e->GetBool(ENG_BOOL_CONSOLE)); }},
        {L"velmora -debugtest",
         [](IEngine* e, ProbeApp& app) {
             EXPECT_TRUE(e->GetBool(ENG_BOOL_DEBUGTEST));
             EXPECT_FALSE(app.IsDebug());
             EXPECT_EQ(engLog::Instance()->GetMask(), 60);
         }},
        {L"velmora -DEBUG", [](IEngine*, ProbeApp& app) { EXPECT_FALSE(app.IsDebug()); }},
        {L"velmora -lang:de", [](IEngine* e, ProbeApp&) { EXPECT_EQ(std::wstring(e->GetString(66)), L"de"); }},
        {L"velmora -lang", [](IEngine* e, ProbeApp&) { EXPECT_EQ(std::wstring(e->GetString(66)), L""); }},
        {L"velmora -atlasdir:gfx/atlas",
         [](IEngine* e, ProbeApp&) { EXPECT_EQ(std::wstring(e->GetString(68)), L"gfx/atlas"); }},
        {L"velmora   -novsync    -lowres  ",
         [](IEngine* e, ProbeApp&) {
             EXPECT_FALSE(e->GetBool(ENG_BOOL_VSYNC));
             EXPECT_FALSE(e->GetBool(ENG_BOOL_HIGHRES));
         }},
        {L"velmora -video:ogl", [](IEngine* e, ProbeApp&) { EXPECT_EQ(e->GetInt(ENG_INT_VIDEO_BACKEND), 2); }},
        {L"velmora -video:d3d8", [](IEngine* e, ProbeApp&) { EXPECT_EQ(e->GetInt(ENG_INT_VIDEO_BACKEND), 0); }},
        {L"velmora -video:d3d9", [](IEngine* e, ProbeApp&) { EXPECT_EQ(e->GetInt(ENG_INT_VIDEO_BACKEND), 1); }},
        {L"velmora -video", [](IEngine* e, ProbeApp&) { EXPECT_EQ(e->GetInt(ENG_INT_VIDEO_BACKEND), 7); }},
        {L"velmora -video:vulkan", [](IEngine* e, ProbeApp&) { EXPECT_EQ(e->GetInt(ENG_INT_VIDEO_BACKEND), 7); }},
        {L"velmora -fullscreen", [](IEngine*, ProbeApp& app) { EXPECT_FALSE(app.IsWindowed()); }},
        {L"velmora -fullscreen -windowed", [](IEngine*, ProbeApp& app) { EXPECT_TRUE(app.IsWindowed()); }},
        // The program's own path is never read as a switch.
        {L"-console", [](IEngine* e, ProbeApp&) { EXPECT_FALSE(e->GetBool(ENG_BOOL_CONSOLE)); }},
        {L"velmora -pak:missing.pak -unknown -console:1",
         [](IEngine* e, ProbeApp&) { EXPECT_TRUE(e->GetBool(ENG_BOOL_CONSOLE)); }},
        {L"", [](IEngine*, ProbeApp& app) { EXPECT_FALSE(app.IsDebug()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line, c.line + wcslen(c.line)));
        // Resets the engine between cases. Backend 7 is preset so that a video switch that sets
        // nothing can be seen.
        engine::test::Reset();
        engine->SetInt(ENG_INT_VIDEO_BACKEND, 7);
        SetCommandLine(c.line);
        ProbeApp app;
        app.Init();
        c.check(engine, app);
    }
}

// A small application driven through the engine's own loop: events queued
// before start reach the handlers before OnInit, later ones after each
// update, and Quit ends the loop through the close callback.
TEST_F(GameAppTest, RunsTheRealLoopFromEventsToQuit) {
    SetCommandLine(L"velmora -debug");
    LogCatcher log;
    engLog::Instance()->AddListener(&log);

    struct CountingTimer : engTimer {
        int fired = 0;
        void OnTimer() override { ++fired; }
    } timer;
    // The check below accepts one update of the four that does not fire.
    timer.Start(0.0f, 0, false);  // fires on every update with a frame time above 0
    engTimerList::Instance()->Add("gameapp-test", &timer);

    // Static so the lambda can reach it without a capture, and reset because the same variable
    // persists across runs.
    static int soundPolls;
    soundPolls = 0;
    engAppServices services;
    services.updateSounds = [] { ++soundPolls; };
    engSetAppServices(services);

    // Queued before Run, so they are handled before OnInit.
    engine::test::PushEvent(EngineEvent{3, 65, 'a', KEYFLAG_DOWN | KEYFLAG_SHIFT});
    engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, 40, 50});
    {
        ProbeApp app;
        app.quitAfter = 4;
        app.onFrame = [](int frame) {
            if (frame == 2) {
                engine::test::PushEvent(EngineEvent{3, 13, 0, KEYFLAG_DOWN});  // a key without a character
                engine::test::PushEvent(EngineEvent{3, 66, 'b', 0});           // a release never types
                engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, 40, 50});
            }
        };
        app.Run();

        EXPECT_EQ(g_app, &app);
        EXPECT_TRUE(app.IsDebug());
        int init = app.IndexOf("init");
        ASSERT_GE(init, 0);
        EXPECT_LT(app.IndexOf("key 65 down"), init);
        // The typed character follows its key-down immediately.
        EXPECT_EQ(app.IndexOf("char 97"), app.IndexOf("key 65 down") + 1);
        EXPECT_LT(app.IndexOf("mouse 512 40,50"), init);
        EXPECT_LT(init, app.IndexOf("update"));

        // Frame 2's events come after its update and before its render.
        int enter = app.IndexOf("key 13 down");
        ASSERT_GT(enter, init);
        EXPECT_EQ(app.calls[enter - 1], "update");
        EXPECT_EQ(app.calls[enter + 1], "key 66 up");
        EXPECT_EQ(app.calls[enter + 2], "mouse 8 40,50");
        EXPECT_EQ(app.calls[enter + 3], "render");
        // Neither a key with character 0 nor a release produces an OnChar call.
        EXPECT_EQ(app.CountOf("char 0"), 0);
        EXPECT_EQ(app.CountOf("char 98"), 0);
        EXPECT_EQ(engInput::Instance()->buttons[0], 1);
        EXPECT_EQ(engInput::Instance()->mouseX, 40);

        EXPECT_EQ(app.frames, 4);
        EXPECT_EQ(app.CountOf("close"), 1);
        EXPECT_EQ(app.calls.back(), "close");
        EXPECT_TRUE(engine::test::QuitRequested());
        // One sound update per frame over four frames.
        EXPECT_EQ(soundPolls, 4);
        EXPECT_GE(timer.fired, 3);
    }
    // Removed before the function returns, so the list no longer refers to the local timer.
    engTimerList::Instance()->Remove("gameapp-test");
    engLog::Instance()->RemoveListener(&log);
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), L"Closing app"), log.lines.end());
}

TEST_F(GameAppTest, DebugFileTurnsDebugOnButKeepsTheNarrowMask) {
    // A "debug.txt" under "_save" in the resource directory turns debug on with no switch, yet the
    // log mask stays at 60.
    std::string res = ScratchDir();
    support::WriteFile(res + "_save/debug.txt", "on");
    std::wstring wres(res.begin(), res.end());
    engine->SetString(ENG_STR_RESOURCE_DIR, wres.c_str());
    SetCommandLine(L"velmora");
    ProbeApp app;
    app.quitAfter = 1;
    app.Run();
    EXPECT_TRUE(app.IsDebug());
    EXPECT_EQ(engLog::Instance()->GetMask(), 60);
}

TEST_F(GameAppTest, DisplayAndActivationEvents) {
    ProbeApp app;
    app.quitAfter = 1;
    // The size is read first, so the dirty flag seen afterwards comes from the pumped events.
    engScreenSize::Instance()->GetSize();
    engine::test::PushEvent(EngineEvent{1, 1, 0, 0});
    engine::test::PushEvent(EngineEvent{1, 3, 0, 0});
    engine::test::PushEvent(EngineEvent{1, 2, 0, 0});
    engine::test::PushEvent(EngineEvent{1, 9, 0, 0});
    engine::test::PushEvent(EngineEvent{4, 0, 1, 0});
    engine::test::PushEvent(EngineEvent{77, 1, 2, 3});
    app.PumpEvents();
    EXPECT_TRUE(engScreenSize::Instance()->IsDirty());
    // Only three of the six queued events reach handlers, in this order. The event of type 77
    // produces no call.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"display", "inactive", "active"}));
}

TEST_F(GameAppTest, OwnsTheImageManagerThroughTheServices) {
    static int created, deleted;
    static int dummy;
    created = deleted = 0;
    engAppServices services;
    // The constructor calls create once, and the destructor hands the same pointer back to delete.
    // The dummy is never used as a real manager.
    services.createImageManager = [] {
        ++created;
        return reinterpret_cast<engImageManager*>(&dummy);
    };
    services.deleteImageManager = [](engImageManager* m) {
        EXPECT_EQ(m, reinterpret_cast<engImageManager*>(&dummy));
        ++deleted;
    };
    engSetAppServices(services);
    {
        ProbeApp app;
        EXPECT_EQ(created, 1);
        EXPECT_EQ(app.GetImageManager(), reinterpret_cast<engImageManager*>(&dummy));
    }
    EXPECT_EQ(deleted, 1);
}

TEST_F(GameAppTest, CallbacksDoNothingWithoutAnApplication) {
    engine::test::PushEvent(EngineEvent{3, 65, 'a', KEYFLAG_DOWN});
    // With no application, both callbacks return without fetching the queued event.
    engGameApp::FrameCallback();
    engGameApp::RenderCallback();
    // The event was not fetched: an application created now still gets it.
    ProbeApp app;
    app.PumpEvents();
    EXPECT_EQ(app.calls, (std::vector<std::string>{"key 65 down", "char 97"}));
}

// An application that ends itself in a handler gets no further call, and the
// events behind that one stay queued for the next application.
TEST_F(GameAppTest, AppEndedByAHandlerStopsThePump) {
    // Deletes itself on key-down, so the pump must notice that g_app is gone and stop. `seen`
    // lives outside the object so it survives the delete.
    struct SelfEnding : ProbeApp {
        std::vector<std::string>* seen = nullptr;
        void OnKey(int key, bool down) override {
            seen->push_back("key " + std::to_string(key));
            if (down) delete this;
        }
    };
    std::vector<std::string> seen;
    auto* app = new SelfEnding();
    app->seen = &seen;
    engine::test::PushEvent(EngineEvent{3, 65, 'a', KEYFLAG_DOWN});
    engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, 7, 8});
    app->PumpEvents();
    EXPECT_EQ(g_app, nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"key 65"}));
    // Still 0, so the mouse move behind the key was not handled.
    EXPECT_EQ(engInput::Instance()->mouseX, 0);

    ProbeApp next;
    next.PumpEvents();
    EXPECT_EQ(next.calls, (std::vector<std::string>{"mouse 512 7,8"}));
}

}  // namespace

// Outside the fixture. An engine message reaches the log only while an application exists.
TEST(GameAppMessages, EngineMessagesReachTheLogWhileTheAppLives) {
    LogCatcher log;
    engLog::Instance()->AddListener(&log);
    {
        ProbeApp app;
        engine::EngineMessage("MountPack: no pack 'x.pak', going on without it");
    }
    engine::EngineMessage("after the app");
    engLog::Instance()->RemoveListener(&log);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), L"MountPack: no pack 'x.pak', going on without it"), 1);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), L"after the app"), 0);
}
