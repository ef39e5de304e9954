// The game's application: a 1024x768 window titled "Velmora", the start-up
// that loads one step per drawn frame behind the loading screen, and then
// every frame the sounds, the screens at the game speed, the screen fade, the
// particle density and the minutes of play; the debug overlay and the
// developer keys.
#pragma once

#include <functional>

#include "app/GameApp.h"

class engFont;
class engXml;
class engImageManager;
class LayoutWrapper;
class LoadingScreen;
class MessageDialog;
class MyApp;

extern MyApp* g_myApp;
extern engImageManager* g_imageManager;
// F1 with the modifier toggles them; the level choice reads the second with them.
extern bool g_developerKeys;
extern bool g_unlockAllLevels;
// Minutes of play, saved with the game.
extern float g_timeDuration;

// The screens of the front end live above this library; the entry point
// plugs them in here.
struct MyAppHooks {
    // The main menu, registered as "start"; the application owns it.
    std::function<LayoutWrapper*()> createMainMenu;
    // The logo screen, registered as "Logo" by its Init; the application owns it.
    std::function<LayoutWrapper*()> createLogo;
    // After the developer key toggled g_unlockAllLevels, each while its
    // screen is shown and drawn: the main menu enters again (its custom-game
    // tip), the level choice refills its tiles.
    std::function<void()> showCustomGameTip;
    std::function<void()> fillLevels;
    // The game world's in-memory copy of profiles.xml, or null while there is
    // no game world. Written to disk when the program closes.
    std::function<engXml*()> savedGameDocument;
    // False while the newspaper screen has a newspaper open; the level music
    // resumes only then when the application comes back to the front.
    std::function<bool()> newspaperClosed;
    // The level's music after the application was in the background.
    std::function<void()> resumeLevelMusic;
};

class MyApp : public engGameApp {
public:
    explicit MyApp(MyAppHooks hooks = MyAppHooks());
    ~MyApp() override;

    void OnInit() override;
    void OnClose() override;
    void OnUpdate(float dt) override;
    void OnRender() override;
    void OnMouse(int action, int x, int y) override;
    void OnKey(int key, bool down) override;
    void OnChar(int character) override;
    void OnDisplayChange() override;

    bool IsLoading() const { return loading; }
    int GetLoadStep() const { return loadStep; }
    float GetGameSpeed() const { return gameSpeed; }
    void SetGameSpeed(float speed) { gameSpeed = speed; }
    LayoutWrapper* GetMainMenu() const { return startLayout; }
    LayoutWrapper* GetLogo() const { return logo; }
    LoadingScreen* GetLoadingScreen() const { return loadingScreen; }

private:
    void RunLoadStep(int step);
    // A save failed: a notice over whatever is shown.
    void ShowWriteFailure(int textEntry);
    void KeepWriteFailureShown();
    // The application came back to the front.
    void ResumeLevelMusic();
    void ReadDisplayOptions();
    void RecordFrameTime(float dt);
    void DrawDebugOverlay();
    void DrawFrameGraph();
    bool DebugKey(int key);

    MyAppHooks hooks;
    LayoutWrapper* startLayout = nullptr;
    LayoutWrapper* logo = nullptr;
    float gameSpeed = 1.0f;
    bool paused = false;
    float playSeconds = 0.0f;
    engFont* debugFont = nullptr;
    LoadingScreen* loadingScreen = nullptr;
    MessageDialog* writeFailure = nullptr;
    bool loading = false;
    bool loadingFrameDrawn = false;
    int loadStep = 0;
    bool frameGraph = false;
    float frameTimes[1024] = {};
    float maxFrameTime = 0.0f;
    int frameIndex = 0;
    bool fixedParticleDensity = false;
    bool updatesStopped = false;
    bool drawingStopped = false;
};
