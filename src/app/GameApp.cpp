/*
 * Runs the application shell around one global engine. The constructor publishes the app as g_app,
 * names it to the engine and the log, and builds the image manager through the installed services.
 * Run calls Init to register the static callbacks and apply the command line, pumps early events,
 * initializes the engine, calls OnInit and enters the engine loop. From then on the engine drives
 * FrameCallback, RenderCallback and CloseCallback, which reach the app only through g_app and
 * check it before use. The services must be installed before the app is constructed, since the
 * constructor reads createImageManager there.
 */
#include "app/GameApp.h"

#include <vector>

#include "app/FileSystem.h"
#include "app/Input.h"
#include "app/Log.h"
#include "app/Task.h"
#include "engine/Messages.h"
#include "engine/Platform.h"

engGameApp* g_app = nullptr;

namespace {

// Copied by value on install and all-null by default, so without engSetAppServices there is no
// image manager and no per-frame sound polling.
engAppServices g_services;

const wchar_t* const kAppName = L"Velmora";
const wchar_t* const kAppVersion = L"1.0";

// Splits only at spaces and tabs, so runs of blanks give no empty tokens and quotes do not group
// words: "a  b\t" gives {"a", "b"}.
std::vector<std::wstring> SplitAtBlanks(const std::wstring& line) {
    std::vector<std::wstring> tokens;
    std::wstring current;
    for (wchar_t c : line) {
        if (c == L' ' || c == L'\t') {
            if (!current.empty()) tokens.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // Flushes the last token, which has no trailing blank to end it.
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

}  // namespace

void engSetAppServices(const engAppServices& services) { g_services = services; }

const engAppServices& engGetAppServices() { return g_services; }

// A null b is treated as the empty string, so WStringCompare(L"", nullptr) is 0.
int WStringCompare(const std::wstring& a, const wchar_t* b) {
    return Platform::string_compare(a.c_str(), b ? b : L"", false);
}

engGameApp::engGameApp() {
    debug = false;
    // Set before anything else so callbacks and PumpEvents find this app; constructing a second
    // app replaces the pointer to the first.
    g_app = this;
    if (g_engine) {
        g_engine->SetString(ENG_STR_APP_NAME, kAppName);
        g_engine->SetString(ENG_STR_APP_NAME2, kAppName);
        g_engine->SetString(ENG_STR_VERSION, kAppVersion);
    }
    engLog::Instance()->SetName(kAppName);
    // The engine's own messages (a missing pack, no sound device) belong in the game's log.
    engine::SetMessageSink([](const wchar_t* text) { engLog::Instance()->Write(engLogRecord(LOG_SYSTEM, text)); });
    // Stays null when no factory is installed, and GetImageManager then returns null.
    if (g_services.createImageManager) imageManager = g_services.createImageManager();
}

engGameApp::~engGameApp() {
    g_app = nullptr;
    // Cleared so engine messages no longer reach the log through this sink once the app is gone.
    engine::SetMessageSink(nullptr);
    // The manager is handed to the deleter only while the engine still exists and a deleter is
    // installed.
    if (g_engine && imageManager && g_services.deleteImageManager) g_services.deleteImageManager(imageManager);
    imageManager = nullptr;
}

void engGameApp::Run() {
    // Without an engine nothing runs, OnInit included, and Run returns at once.
    if (!g_engine) return;
    Init();
    // Events queued before start-up reach the handlers before OnInit.
    PumpEvents();
    // Marks the cached screen size stale so the first GetSize after Initialize reads the video
    // mode anew.
    engScreenSize::Instance()->SetDirty();
    g_engine->Initialize();
    // A "-debug" option seen by Init wins; otherwise the file _save/debug.txt turns debug on. This
    // runs after Init, so the release log mask chosen there is kept even when the file sets debug.
    if (!debug) debug = engFileSystem::Instance()->FileExists("_save/debug.txt");
    OnInit();
    g_engine->Run();
}

void engGameApp::Init() {
    if (!g_engine) return;
    g_engine->SetCallback(ENG_CALLBACK_CLOSE, &engGameApp::CloseCallback);
    g_engine->SetCallback(ENG_CALLBACK_FRAME, &engGameApp::FrameCallback);
    g_engine->SetCallback(ENG_CALLBACK_RENDER, &engGameApp::RenderCallback);

    // A null command line is handled as empty.
    const wchar_t* line = g_engine->GetString(ENG_STR_COMMAND_LINE);
    std::vector<std::wstring> tokens = SplitAtBlanks(line ? line : L"");
    // The first token is the program's path.
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::wstring& token = tokens[i];
        // Each option is a name, optionally followed by a value after the first colon: "-lang:en"
        // gives "-lang" and "en", "-pak:a:b" gives value "a:b", and a token without a colon has an
        // empty value.
        size_t colon = token.find(L':');
        std::wstring name = colon == std::wstring::npos ? token : token.substr(0, colon);
        std::wstring value = colon == std::wstring::npos ? std::wstring() : token.substr(colon + 1);

        // Unknown names are ignored, and options apply in command-line order, so a later -windowed
        // or -fullscreen overrides an earlier one.
        if (WStringCompare(name, L"-console") == 0) {
            g_engine->SetBool(ENG_BOOL_CONSOLE, true);
        } else if (WStringCompare(name, L"-windowed") == 0) {
            SetWindowed(true);
        } else if (WStringCompare(name, L"-fullscreen") == 0) {
            SetWindowed(false);
        } else if (WStringCompare(name, L"-debug") == 0) {
            debug = true;
        } else if (WStringCompare(name, L"-debugtest") == 0) {
            g_engine->SetBool(ENG_BOOL_DEBUGTEST, true);
        } else if (WStringCompare(name, L"-lang") == 0) {
            g_engine->SetString(ENG_STR_LANGUAGE, value.c_str());
        } else if (WStringCompare(name, L"-atlasdir") == 0) {
            g_engine->SetString(ENG_STR_ATLAS_DIR, value.c_str());
        } else if (WStringCompare(name, L"-pak") == 0) {
            // The mount result is not checked, and an empty value is passed on as it is.
            engFileSystem::Instance()->MountPak(value.c_str());
        } else if (WStringCompare(name, L"-novsync") == 0) {
            g_engine->SetBool(ENG_BOOL_VSYNC, false);
        } else if (WStringCompare(name, L"-lowres") == 0) {
            g_engine->SetBool(ENG_BOOL_HIGHRES, false);
        } else if (WStringCompare(name, L"-video") == 0) {
            // Any other value leaves the backend setting untouched.
            if (WStringCompare(value, L"d3d8") == 0)
                g_engine->SetInt(ENG_INT_VIDEO_BACKEND, 0);
            else if (WStringCompare(value, L"d3d9") == 0)
                g_engine->SetInt(ENG_INT_VIDEO_BACKEND, 1);
            else if (WStringCompare(value, L"ogl") == 0)
                g_engine->SetInt(ENG_INT_VIDEO_BACKEND, 2);
        }
    }
    // Without "-debug" the log keeps only warnings and worse.
    if (!debug) engLog::Instance()->SetReleaseMask();
}

void engGameApp::PumpEvents() {
    if (!g_app || !g_engine) return;
    EngineEvent event;
    // A handler may end the application: the events behind it stay queued.
    while (g_app && g_engine->PollEvent(&event)) {
        engInput::Instance()->Feed(event);
        // Kept locally so the handler calls below go to the app that received this event.
        engGameApp* app = g_app;
        switch (event.type) {
            case 1:
                // Type 1 is a window event whose a selects display change (1), activation (2) or
                // deactivation (3); other values are dropped.
                if (event.a == 1) {
                    engScreenSize::Instance()->SetDirty();
                    app->OnDisplayChange();
                } else if (event.a == 2) {
                    app->OnActivate(true);
                } else if (event.a == 3) {
                    app->OnActivate(false);
                }
                break;
            case 2:
                app->OnMouse(event.a, event.b, event.c);
                break;
            case 3: {
                bool down = (event.c & KEYFLAG_DOWN) != 0;
                app->OnKey(event.a, down);
                // OnChar follows only on key-down with nonzero low 16 bits in b, and only if OnKey
                // left the same app in place; the full b is passed.
                if (g_app == app && down && (event.b & 0xffff) != 0) app->OnChar(event.b);
                break;
            }
            default:
                // Type 4 (engine log lines) would carry a text pointer in a
                // 32-bit field; our engine sends none, and no other type is
                // handled beyond the input state.
                break;
        }
    }
}

void engGameApp::FrameCallback() {
    if (!g_app || !g_engine) return;
    // OnUpdate runs before the pump, so input arriving during a frame is first seen by the next
    // update; timers and sounds still advance when OnUpdate ended the app.
    float dt = g_engine->GetFrameTime();
    g_app->OnUpdate(dt);
    // Events that arrived are handled after this frame's update.
    if (g_app) g_app->PumpEvents();
    engTimerList::Instance()->Update(dt);
    if (g_services.updateSounds) g_services.updateSounds();
}

void engGameApp::RenderCallback() {
    if (g_app) g_app->OnRender();
}

void engGameApp::CloseCallback() {
    // Logged before the app is told, even when no app exists.
    engLog::Instance()->Write(engLogRecord(LOG_SYSTEM, "Closing app"));
    if (g_app) g_app->OnClose();
}

void engGameApp::Quit() {
    if (g_engine) g_engine->Quit();
}

bool engGameApp::IsInactive() { return g_engine ? g_engine->GetBool(ENG_BOOL_INACTIVE) : true; }

double engGameApp::GetTime() { return g_engine ? g_engine->GetTime() : 0.0; }

void engGameApp::GetLocalTime(EngineDateTime* out) {
    if (g_engine && out) g_engine->GetLocalTime(out);
}

void engGameApp::SetVideoSize(const int size[2]) {
    // Keeps the current windowed state; size[0] is the width and size[1] the height.
    if (g_engine) g_engine->SetVideoMode(size[0], size[1], IsWindowed());
}

void engGameApp::SetVideoSize(int width, int height) {
    const int size[2] = {width, height};
    SetVideoSize(size);
}

engPoint engGameApp::GetScreenSize() { return engScreenSize::Instance()->GetSize(); }

void engGameApp::SetWindowed(bool windowed) {
    if (!g_engine) return;
    int w = 0, h = 0;
    // Only the size is fetched, and the same size is set back with the new mode.
    g_engine->GetVideoMode(&w, &h, nullptr);
    g_engine->SetVideoMode(w, h, windowed);
}

bool engGameApp::IsWindowed() {
    if (!g_engine) return true;
    bool windowed = true;
    g_engine->GetVideoMode(nullptr, nullptr, &windowed);
    return windowed;
}
