// The application shell: registers the engine's frame, render and close
// callbacks, applies the command line, starts the engine and turns its event
// queue into calls of the virtual handlers below. A game derives one class
// from engGameApp and creates exactly one instance.
#pragma once

#include <string>

#include "app/Engine.h"
#include "app/ObjectBase.h"
#include "app/Types.h"

class engImageManager;
class engGameApp;

// The one application; set by its constructor, cleared by its destructor.
extern engGameApp* g_app;

// The image manager and the sound cache live in libraries above this one, so
// they plug into the shell here (layout/AppServices.h installs the real ones).
struct engAppServices {
    engImageManager* (*createImageManager)() = nullptr;
    void (*deleteImageManager)(engImageManager* manager) = nullptr;
    // Once a frame, after the timers: polls the live sounds.
    void (*updateSounds)() = nullptr;
};
void engSetAppServices(const engAppServices& services);
const engAppServices& engGetAppServices();

// 0 when equal (case matters).
int WStringCompare(const std::wstring& a, const wchar_t* b);

class engGameApp : public engBaseObject {
public:
    engGameApp();
    engGameApp(const engGameApp&) = delete;
    engGameApp& operator=(const engGameApp&) = delete;
    ~engGameApp() override;

    // Starts the engine and runs its loop; returns when the program ends.
    virtual void Run();
    virtual void Quit();
    virtual void OnInit() {}
    virtual void OnClose() {}
    virtual void OnUpdate(float /*dt*/) {}
    virtual void OnRender() {}
    virtual void OnMouse(int /*action*/, int /*x*/, int /*y*/) {}
    virtual void OnKey(int /*key*/, bool /*down*/) {}
    virtual void OnChar(int /*character*/) {}
    virtual void OnDisplayChange() {}
    virtual void OnActivate(bool /*active*/) {}
    // True while the window is in the background (and without an engine).
    virtual bool IsInactive();
    virtual double GetTime();
    virtual void GetLocalTime(EngineDateTime* out);
    virtual void SetVideoSize(const int size[2]);
    virtual void SetVideoSize(int width, int height);
    virtual engPoint GetScreenSize();
    virtual void SetWindowed(bool windowed);
    virtual bool IsWindowed();
    virtual void SetDebug(bool value) { debug = value; }
    virtual bool IsDebug() const { return debug; }

    engImageManager* GetImageManager() const { return imageManager; }

    // Registers the callbacks and applies the command line.
    void Init();
    // Hands every queued engine event to the input state, then to the handlers.
    void PumpEvents();

    static void FrameCallback();
    static void RenderCallback();
    static void CloseCallback();

protected:
    engImageManager* imageManager = nullptr;
    bool debug = false;
};
