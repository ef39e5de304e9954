/*
 * Runs the game's application shell. The constructor fills in the hooks, window settings and
 * globals and reads the display options. OnInit then starts the loading screen, and OnRender and
 * OnUpdate take turns so that each load step runs only after a frame has been drawn. After
 * loading, each update goes to the sounds, the screen manager (scaled by the game speed) and the
 * fade. Input is passed on to the screen manager, with debug and developer keys handled first.
 * OnClose merges the game in memory into the profile file.
 */
#include "world/MyApp.h"

#include <algorithm>
#include <string>

#include "app/FileSystem.h"
#include "app/Input.h"
#include "app/Local.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "app/Xml.h"
#include "board/GlobalData.h"
#include "board/ProfileFile.h"
#include "board/ProfileFolder.h"
#include "engine/Platform.h"
#include "layout/Font.h"
#include "layout/FontManager.h"
#include "layout/ImageManager.h"
#include "layout/Layout.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "media/ParticleManager.h"
#include "screens/MessageDialog.h"
#include "world/BlackoutScreen.h"
#include "world/CameraView.h"
#include "world/GameWorld.h"
#include "world/LoadingScreen.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

MyApp* g_myApp = nullptr;
engImageManager* g_imageManager = nullptr;
bool g_developerKeys = false;
bool g_unlockAllLevels = false;
// Whole minutes of play, counted in OnUpdate only while loading is over, updates run and the app
// is active.
float g_timeDuration = 0.0f;

namespace {

// Together with the modifier, this key toggles the developer keys in OnKey.
constexpr int kKeyF1 = 0x70;
// The '+' key stops at 4; '-' can reach 0, which freezes the screen manager, since it gets dt
// times 0.
constexpr float kMaxGameSpeed = 4.0f;
// One frame time per slot of the ring, drawn one pixel apart from x 0 to 1023.
constexpr int kFrameGraphSize = 1024;

// The progress the loading bar shows after each step (a negative value leaves it).
constexpr float kStepProgress[] = {0.15f, 0.2f, 0.5f, 0.6f, -1.0f, 0.7f, 0.9f, 1.0f, -1.0f};
constexpr int kLoadSteps = sizeof(kStepProgress) / sizeof(kStepProgress[0]);

template <typename T>
std::string Printf(const char* format, T value) {
    char buf[64];
    Platform::string_format(buf, sizeof(buf), format, value);
    return buf;
}

// True only when the modifier flags equal KEYFLAG_MOD2 exactly.
bool ModifierHeld() { return engInput::Instance()->GetModifier2() == KEYFLAG_MOD2; }

// Checks the first entry with that name; a screen not in the list counts as not drawn.
bool ShownAndDrawn(const std::string& name) {
    const std::vector<ScreenEntry> entries = ScreenManager::Instance()->Entries();
    for (const ScreenEntry& e : entries)
        if (e.screen && e.screen->GetName() == name) return e.flags[SCREEN_FLAG_DRAW] != 0;
    return false;
}

}  // namespace

MyApp::MyApp(MyAppHooks appHooks) : hooks(std::move(appHooks)) {
    // The game being played reaches the disk when the program closes.
    if (!hooks.savedGameDocument)
        hooks.savedGameDocument = []() -> engXml* { return g_gameWorld ? &g_gameWorld->document : nullptr; };
    if (hooks.createMainMenu) startLayout = hooks.createMainMenu();
    SetVideoSize(1024, 768);
    SetWindowed(true);
    if (g_engine) g_engine->SetString(ENG_STR_APP_NAME2, L"Velmora");
    engLog::Instance()->SetAppName("Velmora");
    g_imageManager = imageManager;
    g_myApp = this;
    g_developerKeys = false;
    ReadDisplayOptions();
    GlobalData::Instance()->writeFailureTold = false;
    GlobalData::Instance()->folderBusyTold = false;
    // The lambda keeps this object; the destructor clears it before deleting the dialog.
    GlobalData::Instance()->tellWriteFailure = [this](int textEntry) { ShowWriteFailure(textEntry); };
    // The display options of options.xml; the volumes follow once the sounds are loaded.
    GlobalData::Instance()->LoadOptions(false, true, true, true);
}

void MyApp::ShowWriteFailure(int textEntry) {
    // Created once and reused: the base Show loads the layout, then the text is set and the dialog
    // shown.
    if (!writeFailure) writeFailure = new MessageDialog("message_save_failed", ScreenName::kSaveFailed);
    writeFailure->LayoutWrapper::Show();
    writeFailure->SetQuestion(engLocal::Instance()->GetEntry(textEntry));
    writeFailure->Show(nullptr);
}

void MyApp::KeepWriteFailureShown() {
    // A save that fails as the game is left comes as the screens change,
    // which hide everything: the notice comes back over the new screen until
    // the player has read it.
    if (writeFailure && writeFailure->closing == 0 && !ScreenManager::Instance()->IsShown(ScreenName::kSaveFailed))
        writeFailure->Show(nullptr);
}

MyApp::~MyApp() {
    delete logo;
    logo = nullptr;
    delete startLayout;
    startLayout = nullptr;
    delete loadingScreen;
    loadingScreen = nullptr;
    GlobalData::Instance()->tellWriteFailure = nullptr;
    delete writeFailure;
    writeFailure = nullptr;
    // Globals are cleared only when they still point at this app's objects.
    if (g_myApp == this) g_myApp = nullptr;
    if (g_imageManager == imageManager) g_imageManager = nullptr;
}

void MyApp::ReadDisplayOptions() {
    GlobalData* data = GlobalData::Instance();
    data->fullscreen = !IsWindowed();
    data->hightRes = g_engine && g_engine->GetBool(ENG_BOOL_HIGHRES);
    data->vsync = g_engine && g_engine->GetBool(ENG_BOOL_VSYNC);
}

void MyApp::OnInit() {
    // The package is mounted first, so fonts, cursor and the loading layout are read from it.
    engFileSystem::Instance()->MountPak("main.pak");
    engFontManager::Instance()->Load();
    if (imageManager) {
        engImage* cursor = imageManager->LoadImageA("gfx//cursor", nullptr);
        if (cursor && cursor->IsLoaded()) SetCursorImage(cursor->GetTexture());
    }
    debugFont = engFontManager::Instance()->GetDefaultFont();
    loading = true;
    loadingFrameDrawn = false;
    if (!loadingScreen) loadingScreen = new LoadingScreen();
    loadingScreen->Show();
    loadingScreen->SetProgress(0.0f);
    loadingScreen->Update(0.0f);
    loadStep = 0;
    std::fill(std::begin(frameTimes), std::end(frameTimes), 0.0f);
    maxFrameTime = 0.0f;
    frameIndex = 0;
    frameGraph = false;
}

// Step 5 shows the start layout, step 6 creates and shows the logo, step 7 hides every screen,
// shows "Logo" and starts the menu music. Any step from 8 on ends loading.
void MyApp::RunLoadStep(int step) {
    switch (step) {
        case 0: GlobalData::Instance()->CreateHints(); break;
        case 1: GlobalData::Instance()->LoadCompetitorsData(); break;
        case 2: GlobalData::Instance()->LoadProfiles(); break;
        case 3: GlobalData::Instance()->LoadOptions(true, false, false, false); break;
        case 4: break;
        case 5:
            if (startLayout) startLayout->Show();
            break;
        case 6:
            if (!logo && hooks.createLogo) logo = hooks.createLogo();
            if (logo) logo->Show();
            break;
        case 7:
            ScreenManager::Instance()->HideAll();
            ScreenManager::Instance()->Show("Logo", 1, 1, 1, 1, 1);
            if (MySound* music = GlobalData::Instance()->menuSound) music->Play();
            break;
        default: loading = false; break;
    }
    if (step >= 0 && step < kLoadSteps && kStepProgress[step] >= 0.0f && loadingScreen)
        loadingScreen->SetProgress(kStepProgress[step]);
}

void MyApp::ResumeLevelMusic() {
    // Music resumes only while a "Newspaper" screen exists and the newspaperClosed hook, if set,
    // reports it closed.
    if (!ScreenManager::Instance()->Find("Newspaper")) return;
    if (hooks.newspaperClosed && !hooks.newspaperClosed()) return;
    if (hooks.resumeLevelMusic) hooks.resumeLevelMusic();
}

void MyApp::OnUpdate(float dt) {
    // Frame times are recorded during loading too.
    RecordFrameTime(dt);
    if (loading) {
        // One step per drawn frame, so the loading screen shows every one of them.
        if (!loadingFrameDrawn) return;
        loadingFrameDrawn = false;
        RunLoadStep(loadStep);
        ++loadStep;
        return;
    }
    if (updatesStopped) return;
    // Losing focus pauses all sounds; the first active update afterwards resumes them and the
    // level music.
    if (!g_engine || IsInactive()) {
        paused = true;
        MySoundManager::Instance()->PauseAll(true);
        return;
    }
    if (paused) {
        paused = false;
        ResumeLevelMusic();
        MySoundManager::Instance()->PauseAll(false);
    }
    MySoundManager::Instance()->Update(dt);
    // Only the screens are scaled by the game speed; sounds and the fade run on real time.
    ScreenManager::Instance()->Update(dt * gameSpeed);
    BlackoutScreen::Instance()->Update(dt);
    KeepWriteFailureShown();
    if (!fixedParticleDensity) {
        const int fps = g_engine ? g_engine->GetInt(ENG_INT_FPS) : 0;
        // From 50 fps up the density is 1; below that it is fps times 0.02, at least 0.3: 30 fps
        // gives 0.6, 10 fps gives 0.3.
        engParticleManager::Instance()->SetDensity(fps >= 50 ? 1.0f : std::max(fps * 0.02f, 0.3f));
    }
    playSeconds += dt;
    // The remainder carries over: 59.99 plus 0.02 adds a minute and keeps 0.01.
    if (playSeconds > 60.0f) {
        g_timeDuration += 1.0f;
        playSeconds -= 60.0f;
    }
}

void MyApp::RecordFrameTime(float dt) {
    if (!frameGraph) return;
    // When the value about to be overwritten is the maximum, the maximum is found again over the
    // ring after writing, new value included.
    if (frameTimes[frameIndex] == maxFrameTime) maxFrameTime = 0.0f;
    frameTimes[frameIndex] = dt;
    frameIndex = (frameIndex + 1) % kFrameGraphSize;
    if (maxFrameTime == 0.0f) maxFrameTime = *std::max_element(std::begin(frameTimes), std::end(frameTimes));
    if (dt > maxFrameTime) maxFrameTime = dt;
}

void MyApp::OnRender() {
    if (loading) {
        if (loadingScreen) loadingScreen->Draw();
        // Marks the frame drawn, so the next OnUpdate runs one load step.
        loadingFrameDrawn = true;
        return;
    }
    if (!drawingStopped) {
        ScreenManager::Instance()->Draw();
        BlackoutScreen::Instance()->Draw();
    }
    if (IsDebug() && debugFont) DrawDebugOverlay();
    if (frameGraph && maxFrameTime > 0.0f) DrawFrameGraph();
}

void MyApp::DrawDebugOverlay() {
    if (!g_engine) return;
    g_engine->UpdateStatistics();
    SetDrawColor(255, 255, 255, 255);
    auto line = [this](int y, std::string text) { debugFont->DrawA(engPoint{10, y}, text); };

    std::string fps = "fps: %1, dip: %2, vert: %3, tri: %4";
    for (int id : {ENG_INT_FPS, ENG_INT_DRAW_CALLS, ENG_INT_VERTICES, ENG_INT_TRIANGLES})
        StringArgInt(fps, g_engine->GetInt(id));
    line(50, fps);

    std::string texs = "texs: %1 mb (%2)";
    // Bytes to megabytes: 3145728 shows 3.00.
    StringArg(texs, Printf("%.2f", g_engine->GetInt(ENG_INT_TEXTURE_BYTES) / 1024.0 / 1024.0));
    StringArgInt(texs, g_engine->GetInt(ENG_INT_TEXTURES));
    line(70, texs);

    std::string scale = "scale: (%1,%2)";
    StringArg(scale, Printf("%.2f", static_cast<double>(g_cameraScale.x)));
    StringArg(scale, Printf("%.2f", static_cast<double>(g_cameraScale.y)));
    line(90, scale);

    engParticleManager* particles = engParticleManager::Instance();
    std::string parts = "particles: %4 (a:%1,f:%2,u:%3) %5";
    StringArg(parts, Printf("%03d", particles->GetParticleRecordCount()));
    StringArg(parts, Printf("%03d", particles->GetFreeParticleCount()));
    StringArg(parts, Printf("%03d", particles->GetLiveParticleCount()));
    StringArgInt(parts, particles->GetEmitterCount());
    StringArg(parts, Printf("%.1f", static_cast<double>(particles->GetDensity())));
    line(110, parts);
}

void MyApp::DrawFrameGraph() {
    SetDrawColor(255, 0, 0, 255);
    // Oldest to newest: the ring's next slot holds the oldest value.
    engPoint previous{-1, 768};
    for (int i = 0; i < kFrameGraphSize; ++i) {
        const float value = frameTimes[(frameIndex + i) % kFrameGraphSize];
        // The maximum reaches 200 pixels above the bottom at 768: a value equal to maxFrameTime
        // lands at y 568.
        const engPoint point{i, 768 - static_cast<int>(value / maxFrameTime * 200.0f)};
        DrawLine(previous.x, previous.y, point.x, point.y);
        previous = point;
    }
}

void MyApp::OnMouse(int action, int x, int y) { ScreenManager::Instance()->OnMouse(action, x, y); }

void MyApp::OnChar(int character) { ScreenManager::Instance()->OnChar(character); }

bool MyApp::DebugKey(int key) {
    engParticleManager* particles = engParticleManager::Instance();
    switch (key) {
        case '0':
            if (g_engine) g_engine->DebugCommand(L"");
            return true;
        case '1':
            // Density is pinned at 0 so that OnUpdate does not raise it again; '4' toggles pinning
            // at 1.
            fixedParticleDensity = true;
            particles->SetDensity(0.0f);
            particles->UnloadAll();
            return true;
        case '2': updatesStopped = !updatesStopped; return true;
        case '3': drawingStopped = !drawingStopped; return true;
        case '4':
            fixedParticleDensity = !fixedParticleDensity;
            if (fixedParticleDensity) particles->SetDensity(1.0f);
            return true;
        case '5': frameGraph = !frameGraph; return true;
        case '8':
            if (g_engine) g_engine->SetBool(ENG_BOOL_VSYNC, !g_engine->GetBool(ENG_BOOL_VSYNC));
            return true;
        default: return false;
    }
}

void MyApp::OnKey(int key, bool down) {
    // The debug keys need a debug build and the modifier; every key still reaches the screen
    // manager below.
    if (down && IsDebug() && ModifierHeld()) DebugKey(key);
    if (down && g_developerKeys) {
        const wchar_t c = engInput::Instance()->VirtualKeyToChar(key);
        if (c == L'+' || c == L'=') {
            gameSpeed = std::min(gameSpeed + 1.0f, kMaxGameSpeed);
        } else if (c == L'-') {
            gameSpeed = std::max(gameSpeed - 1.0f, 0.0f);
        } else if (c == L'a' || c == L'A') {
            // Toggling the unlock refreshes the custom-game tip and the level list, each only
            // while its screen is shown and drawn.
            g_unlockAllLevels = !g_unlockAllLevels;
            if (hooks.showCustomGameTip && ShownAndDrawn("start")) hooks.showCustomGameTip();
            if (hooks.fillLevels && ShownAndDrawn("ChooseLevel")) hooks.fillLevels();
        }
    }
    if (down && key == kKeyF1 && ModifierHeld()) g_developerKeys = !g_developerKeys;
    ScreenManager::Instance()->OnKey(key, down);
}

void MyApp::OnClose() {
    engXml* document = hooks.savedGameDocument ? hooks.savedGameDocument() : nullptr;
    // Nothing is written without a parsed document or a current profile.
    if (!document || !document->IsParsed()) return;
    GlobalData* data = GlobalData::Instance();
    Profile* profile = data->GetCurrentProfile();
    if (!profile) return;
    // The last write of the game waits its whole time for another copy,
    // even after a save that was skipped.
    FileLock lock(FileLock::kWholeWait);
    // The copy in memory may be older than the file (the menus edit the file
    // directly): only the current game's slot is taken from it.
    ProfileFile::Instance()->MergeSavedGame(*document, data->gameType, data->curLevel, profile->name);
    ProfileFile::Instance()->SetTipState(profile->name, profile->bShowTip, profile->curTip);
}

void MyApp::OnDisplayChange() {
    GlobalData* data = GlobalData::Instance();
    // The display options are saved first, then read back from the engine and pushed to the
    // Options screen's controls, when that screen has a layout.
    data->SaveOptions(false, true, true, true);
    engLog::Instance()->Write(engLogRecord(LOG_TRACE, "On mode change"));
    ReadDisplayOptions();
    LayoutWrapper* options = ScreenManager::Instance()->Find("Options");
    if (options && options->GetLayout()) {
        options->GetLayout()->ThrowRequest(9, "fullscreen", engVariant(data->fullscreen));
        options->GetLayout()->ThrowRequest(9, "vertical_synch", engVariant(data->vsync));
        options->GetLayout()->ThrowRequest(9, "high_resolution", engVariant(data->hightRes));
    }
}
