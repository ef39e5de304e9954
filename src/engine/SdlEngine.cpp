/*
 * Implements the engine interface on SDL2 through one instance that is never destroyed and owns
 * the window, renderer, texture handles, audio, files and event queue. Frame drives each tick: it
 * pumps SDL events into the queue, advances the clocks and audio, calls the game's frame and
 * render callbacks, draws the cursor and presents. Texture handles index textures_, whose shared
 * Texture entries hold CPU pixels, a lazily made SDL texture and cached blend and colour state.
 * PNG pixels come from PictureDecoder, either ahead on its thread or straight into the SDL texture
 * at first draw. The drawing paths skip quads that cannot show, cut scaled copies to the view and
 * keep turned quads as pictures for the software renderer.
 */
#include "engine/SdlEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/Clock.h"
#include "engine/HugeAlloc.h"
#include "engine/ImageLibrary.h"
#include "engine/Platform.h"
#include "engine/Text.h"

namespace engine {
namespace {

// The logical resolution the game sees and draws in; SDL's logical size maps it onto the real
// window, and GetVideoMode reports it whatever the window's size.
constexpr int kLogicalW = 1024;
constexpr int kLogicalH = 768;

// Empty both when the variable is unset and when it is set to nothing; every caller treats the two
// alike as "not given".
std::string EnvString(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Turns backslashes into slashes and ensures one trailing slash: "C:\res" becomes "C:/res/". An
// empty string stays empty rather than becoming the root "/".
std::string DirWithSlash(std::string dir) {
    for (char& c : dir)
        if (c == '\\') c = '/';
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// The program's own command line, blank-separated, the program path first.
std::wstring ReadCommandLine() {
    // The kernel gives the arguments NUL-separated; an unreadable file gives no bytes and so an
    // empty line.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string line;
    size_t start = 0;
    // Joins arguments with single blanks: "prog\0-w\0" gives "prog -w", and the trailing NUL ends
    // the loop because start then passes the size. Arguments holding blanks are not quoted.
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        if (!line.empty()) line += ' ';
        line += all.substr(start, end - start);
        start = end + 1;
    }
    return Utf8ToWide(line);
}

// The tolerance, in degrees, for DrawTransformed's half-turn tests.
bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

}  // namespace

// A function-local static, so the engine is made on the first call, once, under C++'s thread-safe
// static initialization.
SdlEngine& SdlEngine::Instance() {
    // Never destroyed: static objects of the game may still release handles at exit.
    static SdlEngine* engine = new SdlEngine();
    return *engine;
}

// Defaults before Initialize: vsync and linear filtering on, console and test bools off, and the
// strings the game reads for its name and language.
SdlEngine::SdlEngine() {
    bools_ = {{ENG_BOOL_INACTIVE, false},   {ENG_BOOL_VSYNC, true},        {ENG_BOOL_CONSOLE, false},
              {ENG_BOOL_DEBUGTEST, false},  {ENG_BOOL_HIGHRES, true},      {ENG_BOOL_NOFULLSCREEN, false},
              {ENG_BOOL_SOUND_DISABLED, false}};
    ints_ = {{ENG_INT_VIDEO_BACKEND, 2}};
    strings_[ENG_STR_ENGINE_VERSION] = L"Velmora engine 1.0 (SDL2)";
    strings_[ENG_STR_APP_NAME] = L"Velmora";
    strings_[ENG_STR_APP_NAME2] = L"Velmora";
    strings_[ENG_STR_VERSION] = L"1.0";
    strings_[ENG_STR_LANGUAGE] = L"en";
    strings_[ENG_STR_ATLAS_DIR] = L"";
    // The decoder held and holdingPictures_ set form the first-frame state: pictures wait for
    // their first draw until Frame lifts the hold as the second frame begins.
    decoder_.Hold(true);
    holdingPictures_ = true;
}

// ---------------------------------------------------------------- directories

void SdlEngine::EnsureDirs() {
    // Only the first call fills in defaults; later ones return at once until TestReset clears the
    // flag. A directory already set through SetString keeps its value, since only missing entries
    // are filled.
    if (dirsReady_) return;
    dirsReady_ = true;
    if (!strings_.count(ENG_STR_RESOURCE_DIR)) {
        // The resource directory: the environment override, else "res/" beside the executable,
        // else "./res/" when SDL cannot tell the base path.
        std::string res = EnvString("VELMORA_RESDIR");
        if (res.empty()) {
            char* base = SDL_GetBasePath();
            res = std::string(base ? base : "./") + "res/";
            SDL_free(base);
        }
        strings_[ENG_STR_RESOURCE_DIR] = Utf8ToWide(DirWithSlash(res));
    }
    if (!strings_.count(ENG_STR_USER_DIR)) {
        std::string user = EnvString("VELMORA_TEST_USERDIR");
        if (user.empty()) {
            // An empty organisation, so SDL's preference path holds only the application's folder;
            // "./" when SDL gives none.
            char* pref = SDL_GetPrefPath("", "Velmora");
            user = pref ? pref : "./";
            SDL_free(pref);
        }
        strings_[ENG_STR_USER_DIR] = Utf8ToWide(DirWithSlash(user));
    }
    ApplyDirs();
}

// Pushes both directories to the file layer. The user path ends in a slash, so the folder made is
// "_temp" inside it, which also makes the user directory itself; a failure is reported, not fatal.
void SdlEngine::ApplyDirs() {
    files_.SetResourceDir(WideToUtf8(strings_[ENG_STR_RESOURCE_DIR]));
    std::string user = WideToUtf8(strings_[ENG_STR_USER_DIR]);
    files_.SetUserDir(user);
    std::error_code ec;
    std::filesystem::create_directories(user + "_temp", ec);
    if (ec) EngineMessage("can't create the user directory '" + user + "': " + ec.message());
}

// ---------------------------------------------------------------- application

bool SdlEngine::Initialize() {
    // A second call after success returns true without touching SDL; a failed call leaves
    // initialized_ false, so Run tries again.
    if (initialized_) return true;
    // Before SDL allocates anything it keeps; all four are the C library's own
    // underneath, so a block from before is still freed right.
    SDL_SetMemoryFunctions(velmora_huge_malloc, velmora_huge_calloc, std::realloc, std::free);
    // The directories are settled before anything reads files, the audio reader below included.
    EnsureDirs();

    std::string driver = EnvString("SDL_VIDEODRIVER");
    // The offscreen and dummy drivers count as headless: no accelerated renderer is tried and the
    // software one is used.
    headless_ = driver == "offscreen" || driver == "dummy";
    // Without this the offscreen driver presents through a hidden GL layer, slowly.
    if (headless_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        EngineMessage(std::string("can't start video: ") + SDL_GetError());
        return false;
    }

    // Windowed, the window takes the stored video size; full screen on the desktop, it opens at
    // the logical size, which the desktop mode then overrides.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!windowed_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::string title = WideToUtf8(strings_[ENG_STR_APP_NAME]);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               windowed_ ? videoW_ : kLogicalW, windowed_ ? videoH_ : kLogicalH, flags);
    if (!window_) {
        EngineMessage(std::string("can't open the window: ") + SDL_GetError());
        SDL_Quit();
        return false;
    }
    // An accelerated renderer first, with vsync as its bool says; the software one is the
    // fallback, and the only choice when headless.
    if (!headless_) {
        Uint32 rflags = SDL_RENDERER_ACCELERATED | (bools_[ENG_BOOL_VSYNC] ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    // On failure the window is destroyed and SDL shut down, so a later Initialize starts from
    // nothing.
    if (!renderer_) {
        EngineMessage(std::string("can't create a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_Quit();
        return false;
    }
    // Everything the game sees is 1024x768; SDL letterboxes and maps the mouse.
    SDL_RenderSetLogicalSize(renderer_, kLogicalW, kLogicalH);
    // The default blend for plain draws; SetDrawState later caches what it sets.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    // softwareTargets_ turns on the software-only paths (cutting scaled copies, turned pictures)
    // only when the renderer is software and can draw into textures, which the turned pictures
    // need.
    softwareTargets_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
                       (info.flags & SDL_RENDERER_TARGETTEXTURE);
    // Otherwise screenFormat_ stays unknown and InScreenFormat declines, so every texture stays
    // RGBA32.
    if (info.flags & SDL_RENDERER_SOFTWARE) {
        // The surface it draws on; only a 32-bit one without alpha takes opaque pictures as they are.
        const SDL_Surface* screen = SDL_GetWindowSurface(window_);
        const Uint32 format = screen ? screen->format->format : SDL_PIXELFORMAT_UNKNOWN;
        if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_BGR888) screenFormat_ = format;
    }
    // Turns on SDL's text-input events, the typed characters that the event translator receives.
    SDL_StartTextInput();

    // Scripted-run settings: a fixed frame time (negative or unreadable text gives 0, meaning
    // measured time), a frame count after which Run closes, and a path the last frame is saved to.
    fixedDt_ = std::max(0.0f, static_cast<float>(std::atof(EnvString("VELMORA_FIXED_DT").c_str())));
    quitAfter_ = std::max(0, std::atoi(EnvString("VELMORA_QUIT_AFTER").c_str()));
    capturePath_ = EnvString("VELMORA_CAPTURE");
    // Scripted runs can fix the wall clock and the random generator too.
    std::string fixedClock = EnvString("VELMORA_CLOCK");
    // Each only when its variable is set, so a normal run keeps the real clock and the generator's
    // start-up seed of 1.
    if (!fixedClock.empty()) clock::Fix(std::atoll(fixedClock.c_str()));
    std::string seed = EnvString("VELMORA_SEED");
    // "42" seeds 42; text that is no number gives 0, still a full seed since the generator mixes
    // it through splitmix64.
    if (!seed.empty()) Platform::rand_seed(static_cast<unsigned>(std::strtoul(seed.c_str(), nullptr, 10)));

    // startCounter_ anchors GetTime; lastCounter_ is what NextFrameTime measures the next frame
    // from.
    startCounter_ = lastCounter_ = SDL_GetPerformanceCounter();
    initialized_ = true;

    // Sounds are read through the same file layer as pictures, so mounted packs and both
    // directories apply to them too.
    Audio::FileReader reader = [this](const std::wstring& path, std::vector<uint8_t>& out) {
        return files_.ReadAll(WideToUtf8(path), out);
    };
    // No sound device is not fatal: the read-only sound-disabled bool reports it and Initialize
    // still succeeds.
    if (!audio_.Open(reader)) {
        bools_[ENG_BOOL_SOUND_DISABLED] = true;
        EngineMessage("no sound device; the game runs silently");
    }
    return true;
}

// Only a request: Run's loop tests it before the next frame, so the current one finishes.
void SdlEngine::Quit() { quitRequested_ = true; }

// The close callback runs once per stop; Run clears closed_ on entry, and closeCount_ counts the
// calls across runs until TestReset.
void SdlEngine::CloseOnce() {
    if (closed_) return;
    closed_ = true;
    ++closeCount_;
    if (onClose_) onClose_();
}

// The counter is read and lastCounter_ moved even when the measure goes unused, so leaving a fixed
// step does not see a huge first interval. The first frame gets 1/60 s because its interval would
// reach back to Initialize; later ones are clamped to 0.5 ms to 250 ms.
float SdlEngine::NextFrameTime() {
    Uint64 now = SDL_GetPerformanceCounter();
    double measured = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    if (fixedDt_ > 0.0f) return fixedDt_;
    if (frames_ == 0) return 1.0f / 60.0f;
    // A long stall (loading, a dragged window) must not throw the game forward.
    return static_cast<float>(std::clamp(measured, 0.0005, 0.25));
}

// Initializes on demand, and returns without running when that fails.
void SdlEngine::Run() {
    if (!initialized_ && !Initialize()) return;
    running_ = true;
    closed_ = false;
    // frames_ counts across runs, so the quit-after count is measured from this run's start.
    long startFrames = frames_;
    bool capture = !capturePath_.empty();
    while (!quitRequested_ && !closeRequested_) {
        Uint64 begin = SDL_GetPerformanceCounter();
        Frame(NextFrameTime(), capture, nullptr);
        // With quit-after 3 and startFrames 10, frames_ reaches 13 after the third frame and the
        // loop ends.
        if (quitAfter_ > 0 && frames_ - startFrames >= quitAfter_) closeRequested_ = true;
        // Throttled only under the real clock; a fixed step runs frames as fast as they go. At the
        // 1/240 s floor a frame that took 2 ms sleeps about 2 ms (4.17 − 2, truncated to whole
        // milliseconds); while inactive the floor is 1/30 s.
        if (fixedDt_ <= 0.0f) {
            // Without vsync keep the frame rate sane rather than spinning a core.
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - begin) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
            double floor = bools_[ENG_BOOL_INACTIVE] ? 1.0 / 30.0 : 1.0 / 240.0;
            if (spent < floor) SDL_Delay(static_cast<Uint32>((floor - spent) * 1000.0));
        }
    }
    // The close callback follows the loop whichever of quit or close ended it; the capture is
    // written after it, from the last frame read.
    CloseOnce();
    running_ = false;
    if (capture && !lastFrame_.rgba.empty() && !lastFrame_.SavePng(capturePath_))
        EngineMessage("can't write the frame to '" + capturePath_ + "'");
}

// The translator sees one batch per pump; device and target reset events are handled here and
// never passed on.
void SdlEngine::PumpSdlEvents() {
    if (!initialized_) return;
    translator_.BeginBatch();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A device reset loses the SDL textures, so their pointers are dropped; a target reset
        // keeps them. Both mark every texture dirty, so Upload refills it from px, reading the
        // file again for pictures kept only in their texture, and drop the cached draw state and
        // turned pictures.
        if (e.type == SDL_RENDER_DEVICE_RESET || e.type == SDL_RENDER_TARGETS_RESET) {
            // The textures went with the device: upload them again when drawn.
            for (auto& t : textures_) {
                if (!t) continue;
                if (e.type == SDL_RENDER_DEVICE_RESET) t->gpu = nullptr;
                t->dirty = true;
            }
            ForgetDrawState();
            DropTurnedPictures(true);
            continue;
        }
        // Translate answers true when the window is asked to close; Run and TestRunFrames stop
        // before the next frame.
        if (translator_.Translate(e, queue_)) closeRequested_ = true;
    }
    // Read after the whole batch, so the inactive bool holds the latest focus and Run's throttle
    // uses it after this frame.
    bools_[ENG_BOOL_INACTIVE] = !translator_.Active();
}

// The order matters: events first so the callbacks see this frame's input, clocks advanced before
// the frame callback, rendering after. begin is only read when an observer is set.
void SdlEngine::Frame(float dt, bool capture, const std::function<void()>* extraDraw) {
    const Uint64 begin = observeFrames_ ? SDL_GetPerformanceCounter() : 0;
    PumpSdlEvents();
    frameTime_ = dt;
    simTime_ += dt;
    clock::Advance(dt);
    // Zeroed here and copied to the last* figures at the end, so GetInt reports the last finished
    // frame, never a half-drawn one.
    frameCalls_ = frameVerts_ = frameTris_ = 0;
    // The pictures the first frame did not draw go to the thread as the
    // second begins: a program closed after its first frame never starts it.
    if (holdingPictures_ && firstFrameShown_) {
        // Both flags drop together, so the hold is lifted once; TestReset sets them back.
        holdingPictures_ = firstFrameShown_ = false;
        decoder_.Hold(false);
    }

    if (onFrame_) onFrame_();
    // Audio advances by the game's own dt, so fixed-step runs keep sound and game in step.
    audio_.Advance(dt);

    if (renderer_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        // The clear is black; the cached blend is passed on so the clear alone never changes SDL's
        // blend mode.
        SetDrawState(SDL_Color{0, 0, 0, 255}, drawStateKnown_ ? drawBlend_ : SDL_BLENDMODE_BLEND);
        SDL_RenderClear(renderer_);
        // The game's clip lasts across frames, so it is put back before the render callback draws.
        if (clipOn_) SDL_RenderSetClipRect(renderer_, &clip_);
        if (onRender_) onRender_();
        if (extraDraw && *extraDraw) (*extraDraw)();
        // The cursor goes on top of everything, outside any clip.
        if (cursorTex_ >= 0 && translator_.MouseInside()) {
            // The cursor goes through the normal draw path, so colour, additive mode and clip are
            // switched to white, normal blend and none, then restored exactly.
            SDL_Color keep = color_;
            bool keepAdd = additive_, keepClip = clipOn_;
            color_ = SDL_Color{255, 255, 255, 255};
            additive_ = false;
            clipOn_ = false;
            SDL_RenderSetClipRect(renderer_, nullptr);
            DrawTexture(cursorTex_, static_cast<float>(translator_.MouseX() - cursorHotX_),
                        static_cast<float>(translator_.MouseY() - cursorHotY_), 0);
            color_ = keep;
            additive_ = keepAdd;
            clipOn_ = keepClip;
            if (keepClip) SDL_RenderSetClipRect(renderer_, &clip_);
        }
        // Read before present, since what the target holds after presenting is not kept.
        if (capture) Capture();
        SDL_RenderPresent(renderer_);
        // Destroys the turned pictures this frame did not draw; frames_ has not yet moved on,
        // which DropTurnedPictures relies on.
        DropTurnedPictures(false);
    }
    // Marks the first frame as shown only while holding; the next Frame lifts the hold.
    if (holdingPictures_) firstFrameShown_ = true;

    // The whole frame in milliseconds, presenting included.
    if (observeFrames_)
        observeFrames_(1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - begin) /
                       static_cast<double>(SDL_GetPerformanceFrequency()));
    lastCalls_ = frameCalls_;
    lastVerts_ = frameVerts_;
    lastTris_ = frameTris_;
    ++frames_;
    ++fpsFrames_;
    // Frames over windows of at least a second: 59 frames in 1.02 s gives lround(57.8) = 58. Under
    // a fixed step GetTime follows simulated time, and so does this count.
    double now = GetTime();
    if (now - fpsWindowStart_ >= 1.0) {
        fps_ = static_cast<int>(std::lround(fpsFrames_ / (now - fpsWindowStart_)));
        fpsWindowStart_ = now;
        fpsFrames_ = 0;
    }
}

// Reads the current frame back as the logical 1024x768 picture into lastFrame_, whatever the
// window's real size.
void SdlEngine::Capture() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // Real pixels: 2048x1536 on a window at twice the scale.
    std::vector<uint8_t> full(static_cast<size_t>(w) * h * 4);
    // Read the whole output unscaled, then sample the logical area out of it.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    float scaleX = 1.0f, scaleY = 1.0f;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    // Logical size and scale are cleared so the read covers the whole output in real pixels;
    // setting the logical size again has SDL recompute its scale and viewport from it.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
    SDL_RenderSetViewport(renderer_, nullptr);
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, full.data(), w * 4) == 0;
    SDL_RenderSetLogicalSize(renderer_, kLogicalW, kLogicalH);
    // The game's clip is set again after the logical size change.
    if (clipOn_) SDL_RenderSetClipRect(renderer_, &clip_);
    if (!ok) return;
    lastFrame_.width = kLogicalW;
    lastFrame_.height = kLogicalH;
    // Starts as transparent black, so pixels whose sample falls outside the output stay zero.
    lastFrame_.rgba.assign(static_cast<size_t>(kLogicalW) * kLogicalH * 4, 0);
    for (int y = 0; y < kLogicalH; ++y) {
        // The nearest real pixel under each logical pixel's centre: at scale 2 with the viewport
        // at 0, logical row 10 reads real row int(10.5 × 2) = 21.
        int sy = static_cast<int>(viewport.y * scaleY + (y + 0.5f) * scaleY);
        if (sy < 0 || sy >= h) continue;
        for (int x = 0; x < kLogicalW; ++x) {
            int sx = static_cast<int>(viewport.x * scaleX + (x + 0.5f) * scaleX);
            if (sx < 0 || sx >= w) continue;
            std::memcpy(&lastFrame_.rgba[(static_cast<size_t>(y) * kLogicalW + x) * 4],
                        &full[(static_cast<size_t>(sy) * w + sx) * 4], 4);
        }
    }
}

// ----------------------------------------------------------------- properties

void SdlEngine::SetString(int id, const wchar_t* value) {
    // A null value stores an empty string.
    std::wstring v = value ? value : L"";
    // Directories are normalized and handed to the file layer at once; EnsureDirs runs first so
    // the other directory has its default before ApplyDirs uses both.
    if (id == ENG_STR_USER_DIR || id == ENG_STR_RESOURCE_DIR) {
        EnsureDirs();
        v = Utf8ToWide(DirWithSlash(WideToUtf8(v)));
        strings_[id] = v;
        ApplyDirs();
        return;
    }
    strings_[id] = v;
    // The title follows the name once a window exists; before that, Initialize reads the name.
    if (id == ENG_STR_APP_NAME && window_) SDL_SetWindowTitle(window_, WideToUtf8(v).c_str());
}

// The pointer points into strings_ and holds until that id is set again; an unknown id gets an
// empty entry, so the result is never null.
const wchar_t* SdlEngine::GetString(int id) {
    if (id == ENG_STR_USER_DIR || id == ENG_STR_RESOURCE_DIR) EnsureDirs();
    // The command line is read once, when first asked for; TestReset erases it so it is read
    // again.
    if (id == ENG_STR_COMMAND_LINE && !strings_.count(id)) strings_[id] = ReadCommandLine();
    auto it = strings_.find(id);
    if (it == strings_.end()) it = strings_.emplace(id, L"").first;
    return it->second.c_str();
}

void SdlEngine::SetInt(int id, int value) { ints_[id] = value; }

// The statistics ids are computed; any other id returns what SetInt stored, 0 when never set.
int SdlEngine::GetInt(int id) {
    switch (id) {
        case ENG_INT_FPS:
            // Under a fixed step the nominal rate: 1/60 s reads as 60.
            if (fixedDt_ > 0.0f) return static_cast<int>(std::lround(1.0f / fixedDt_));
            return fps_;
        case ENG_INT_DRAW_CALLS: return lastCalls_;
        case ENG_INT_VERTICES: return lastVerts_;
        case ENG_INT_TRIANGLES: return lastTris_;
        // Four bytes per pixel of each distinct picture: the pixel size, not what the renderer
        // holds.
        case ENG_INT_TEXTURE_BYTES: {
            // A picture shared by several handles is counted once.
            long long bytes = 0;
            std::vector<const Texture*> seen;
            for (const auto& t : textures_) {
                if (!t || std::find(seen.begin(), seen.end(), t.get()) != seen.end()) continue;
                seen.push_back(t.get());
                bytes += static_cast<long long>(t->w) * t->h * 4;
            }
            // Capped at INT_MAX, about 2 GiB.
            return static_cast<int>(std::min<long long>(bytes, 0x7fffffff));
        }
        // Live handles, each shared one counted, unlike the byte count above.
        case ENG_INT_TEXTURES: return liveTextures_;
        default: {
            auto it = ints_.find(id);
            return it == ints_.end() ? 0 : it->second;
        }
    }
}

// These three change only inside the engine: focus from the translator, sound from the audio
// device, full screen not at all.
void SdlEngine::SetBool(int id, bool value) {
    // The engine's own states are read-only.
    if (id == ENG_BOOL_INACTIVE || id == ENG_BOOL_NOFULLSCREEN || id == ENG_BOOL_SOUND_DISABLED) return;
    // Stored even before start-up; SDL is touched only when initialized and the value changed.
    // Before that, Initialize reads vsync and every upload reads the filtering bool.
    bool old = bools_[id];
    bools_[id] = value;
    if (!initialized_ || old == value) return;
    if (id == ENG_BOOL_VSYNC) {
        // Either change queues the mode-change event for the game.
        SDL_RenderSetVSync(renderer_, value ? 1 : 0);
        EmitModeChange();
    } else if (id == ENG_BOOL_HIGHRES) {
        // Only existing SDL textures need the new filtering; later ones take it from the bool when
        // made.
        for (auto& t : textures_)
            if (t && t->gpu) SDL_SetTextureScaleMode(t->gpu, value ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        EmitModeChange();
    }
}

// Unknown ids read false, and reading never creates an entry.
bool SdlEngine::GetBool(int id) {
    auto it = bools_.find(id);
    return it != bools_.end() && it->second;
}

// Unknown ids are ignored; setting a slot again replaces what it held.
void SdlEngine::SetCallback(int id, EngineCallback callback) {
    switch (id) {
        case ENG_CALLBACK_FRAME: onFrame_ = callback; break;
        case ENG_CALLBACK_RENDER: onRender_ = callback; break;
        case ENG_CALLBACK_CLOSE: onClose_ = callback; break;
        default: break;
    }
}

// --------------------------------------------------------------- time and text

void SdlEngine::GetLocalTime(EngineDateTime* out) { clock::LocalTime(out); }

// The dt of the current frame, as Frame received it.
float SdlEngine::GetFrameTime() { return frameTime_; }

// Seconds since Initialize by the performance counter; before start-up or under a fixed step, the
// sum of frame times, so 120 frames of 1/60 s read 2.0.
double SdlEngine::GetTime() {
    // Scripted runs with a fixed frame time get a clock that follows the frames.
    if (fixedDt_ > 0.0f || !initialized_) return simTime_;
    return static_cast<double>(SDL_GetPerformanceCounter() - startCounter_) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Only with the console bool on; the text goes to stderr as UTF-8 with a newline.
void SdlEngine::PrintDebug(const wchar_t* text) {
    if (!text || !bools_[ENG_BOOL_CONSOLE]) return;
    std::fprintf(stderr, "%s\n", WideToUtf8(text).c_str());
}

// Thin wrappers over the text helpers, whose return values and capacity rules they keep.
int SdlEngine::NarrowToWide(const char* src, wchar_t* dst, int cap) { return Utf8ToWide(src, dst, cap); }
int SdlEngine::WideToNarrow(const wchar_t* src, char* dst, int cap) { return WideToUtf8(src, dst, cap); }

void SdlEngine::UpdateStatistics() {
    // Draw counts are kept per frame already; the texture figures are read live.
}

// Takes any command and does nothing with it.
void SdlEngine::DebugCommand(const wchar_t*) {}

// ---------------------------------------------------------------------- video

void SdlEngine::SetVideoMode(int width, int height, bool windowed) {
    bool changed = width != videoW_ || height != videoH_ || windowed != windowed_;
    if (width > 0) videoW_ = width;
    if (height > 0) videoH_ = height;
    windowed_ = windowed;
    // Before start-up the mode is only stored: nothing on screen has changed.
    if (!initialized_ || !changed) return;
    // The window changes and the event is queued only on a real change after start-up.
    ApplyVideoMode();
    EmitModeChange();
}

// A failed switch to full screen falls back to windowed, which GetVideoMode then reports.
void SdlEngine::ApplyVideoMode() {
    if (!window_) return;
    if (windowed_) {
        SDL_SetWindowFullscreen(window_, 0);
        // The window's size in real pixels; the game keeps drawing at the logical size.
        SDL_SetWindowSize(window_, videoW_, videoH_);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        EngineMessage(std::string("full screen failed: ") + SDL_GetError());
        windowed_ = true;
    }
}

// Queued behind any input already waiting; PollEvent hands events out in order.
void SdlEngine::EmitModeChange() { queue_.push_back(EngineEvent{1, 1, 0, 0}); }

// The logical size, whatever the window's real one.
void SdlEngine::GetVideoMode(int* width, int* height, bool* windowed) {
    if (width) *width = kLogicalW;
    if (height) *height = kLogicalH;
    if (windowed) *windowed = windowed_;
}

// ------------------------------------------------------------------- textures

int SdlEngine::AddTexture(std::shared_ptr<Texture> t) {
    textures_.push_back(std::move(t));
    ++liveTextures_;
    return static_cast<int>(textures_.size() - 1);
}

// Copy on write: before pixels change, a Texture shared with other handles is copied into one of
// this handle's own, so the others keep the picture. Ready comes first so the copy takes decoded
// pixels.
SdlEngine::Texture* SdlEngine::Writable(int tex) {
    Texture* t = Tex(tex);
    if (!t) return nullptr;
    Ready(*t);
    std::shared_ptr<Texture>& slot = textures_[static_cast<size_t>(tex)];
    // The copy takes only size and pixels, nothing of the SDL texture or its cached state.
    if (slot.use_count() > 1) {
        auto own = std::make_shared<Texture>();
        own->w = t->w;
        own->h = t->h;
        own->px = t->px;
        slot = std::move(own);
        t = slot.get();
    } else if (!t->source.empty()) {
        // Its pixels are about to differ from the file's.
        auto it = loaded_.find(t->source);
        // An unshared picture from a file leaves loaded_, so a later load of that file reads it
        // anew instead of sharing changed pixels; the lock test erases only an entry still naming
        // this texture.
        if (it != loaded_.end() && it->second.lock().get() == t) loaded_.erase(it);
    }
    // Cleared in both cases: the pixels no longer match a file.
    t->source.clear();
    return t;
}

// Sides of 1 to 16384 only; anything else returns -1 without using a handle. Pixels start
// transparent black.
int SdlEngine::CreateTexture(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return -1;
    auto t = std::make_shared<Texture>();
    t->w = width;
    t->h = height;
    t->px.assign(static_cast<size_t>(width) * height * 4, 0);
    return AddTexture(std::move(t));
}

// Returns a new handle, or -1 when no candidate file exists or the picture cannot be decoded.
int SdlEngine::LoadTexture(const wchar_t* name) {
    if (!name) return -1;
    std::string base = WideToUtf8(name);
    // The picture may be named with or without its extension, or with the
    // underscore prefix that some packs use.
    for (const char* ext : {".png", ".jpg"}) {
        // Cuts from the last ".png" and from the last ".jpg" to the end: "gui\button.png" becomes
        // "gui\button".
        size_t at = base.rfind(ext);
        if (at != std::string::npos) base.erase(at);
    }
    // alt puts an underscore before the file name with slashes normalized: "gui\button" gives
    // "gui/_button"; base keeps its backslashes.
    std::string alt = base;
    std::replace(alt.begin(), alt.end(), '\\', '/');
    size_t slash = alt.rfind('/');
    size_t cut = slash == std::string::npos ? 0 : slash + 1;
    alt = alt.substr(0, cut) + std::string(1, '_') + alt.substr(cut);
    std::vector<uint8_t> bytes;
    std::string found;
    // Tried in this order, the first that exists and reads wins: the name as given, with ".png",
    // with ".jpg", the underscored name, and it with ".png".
    for (const std::string& candidate : {base, base + ".png", base + ".jpg", alt, alt + ".png"}) {
        if (!files_.Exists(candidate)) continue;
        // A picture already held (the frames of one strip, say) is shared, not decoded again.
        auto held = loaded_.find(candidate);
        if (held != loaded_.end()) {
            if (std::shared_ptr<Texture> t = held->second.lock()) return AddTexture(std::move(t));
            loaded_.erase(held);
        }
        if (files_.ReadAll(candidate, bytes)) {
            found = candidate;
            break;
        }
    }
    if (found.empty()) return -1;
    // A PNG is decoded ahead by the picture thread, or when first needed:
    // loading a screen costs its files' reading, not their decoding.
    int width = 0, height = 0;
    // For a PNG only the header is read now; the pixels come from the decoder job, which Ready or
    // DecodeIntoGpu finishes. The loaded_ entry lets later loads share the picture while it is
    // still pending.
    if (PngSize(bytes, width, height)) {
        auto t = std::make_shared<Texture>();
        t->w = width;
        t->h = height;
        t->decoding = decoder_.Queue(std::move(bytes), width, height);
        t->source = found;
        loaded_[found] = t;
        return AddTexture(std::move(t));
    }
    // Other formats are decoded at once through the image library into an SDL surface.
    std::string error;
    SDL_Surface* loaded = image::Load(bytes.data(), bytes.size(), error);
    if (!loaded) {
        EngineMessage("can't decode picture '" + WideToUtf8(name) + "': " + error);
        return -1;
    }
    // Pictures with alpha decode as RGBA already: converting them would only
    // copy a picture-sized buffer more, and fresh memory is slow to come by.
    SDL_Surface* rgba = loaded;
    // The original surface is freed whether or not the conversion succeeds; a failed conversion
    // returns -1 without a message.
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return -1;
    }
    auto t = std::make_shared<Texture>();
    t->w = rgba->w;
    t->h = rgba->h;
    const size_t row = static_cast<size_t>(t->w) * 4;
    SDL_LockSurface(rgba);
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    // Packed rows copy in one go; padded ones row by row without the padding: a 3-pixel width has
    // 12-byte rows, so a 16-byte pitch skips 4 bytes a row.
    if (static_cast<size_t>(rgba->pitch) == row) {
        t->px.assign(pixels, pixels + row * t->h);
    } else {
        t->px.reserve(row * t->h);
        for (int y = 0; y < t->h; ++y) t->px.insert(t->px.end(), pixels + y * rgba->pitch, pixels + y * rgba->pitch + row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    t->source = found;
    loaded_[found] = t;
    return AddTexture(std::move(t));
}

// Frees only this slot: other handles sharing the Texture keep it, and the number is not handed
// out again. Releasing the cursor's handle turns the drawn cursor off.
void SdlEngine::ReleaseTexture(int tex) {
    if (!Tex(tex)) return;
    // The pixels go with the last handle that shares them.
    textures_[static_cast<size_t>(tex)].reset();
    --liveTextures_;
    if (cursorTex_ == tex) SetCursor(-1, 0, 0);
}

// Needs no decoding: the size is known from the header.
bool SdlEngine::GetTextureSize(int tex, int* width, int* height) {
    Texture* t = Tex(tex);
    if (!t) return false;
    if (width) *width = t->w;
    if (height) *height = t->h;
    return true;
}

// Ready finishes a pending decode, or reads the file of a picture kept only in its texture, before
// the pixel is read in RGBA order.
bool SdlEngine::GetPixel(int tex, int x, int y, EngineColor* out) {
    Texture* t = Tex(tex);
    if (!t || !out || x < 0 || y < 0 || x >= t->w || y >= t->h) return false;
    Ready(*t);
    const uint8_t* p = &t->px[(static_cast<size_t>(y) * t->w + x) * 4];
    *out = EngineColor{p[0], p[1], p[2], p[3]};
    return true;
}

// Saves the pixels as a PNG at the path the file layer gives for writing; an empty path means
// refused.
bool SdlEngine::SaveTexture(int tex, const wchar_t* path) {
    Texture* t = Tex(tex);
    if (!t || !path) return false;
    EnsureDirs();
    std::string target = files_.WritePath(WideToUtf8(path));
    if (target.empty()) return false;
    loaded_.clear();  // the file may be one a held picture was read from
    // Pictures that would read their pixels from their file again read them now, before it changes.
    for (auto& held : textures_)
        if (held && held->onlyInGpu) Ready(*held);
    files_.ForgetListings();
    // Pending or GPU-only pixels are put into px before being copied into the frame.
    Ready(*t);
    test::Frame f;
    f.width = t->w;
    f.height = t->h;
    f.rgba.assign(t->px.begin(), t->px.end());
    std::error_code ec;
    // Parent directories are made with errors ignored; SavePng's result decides.
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ec);
    return f.SavePng(target);
}

// The rectangle is cut to the texture. Components are clamped, 300 becoming 255, and replace the
// pixels, alpha included, with no blending; an empty or outside rectangle changes no pixel.
void SdlEngine::FillTextureRect(int tex, int r, int g, int b, int a, int x, int y, int w, int h) {
    Texture* t = Writable(tex);
    if (!t) return;
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(t->w, x + w), y1 = std::min(t->h, y + h);
    uint8_t c[4] = {static_cast<uint8_t>(std::clamp(r, 0, 255)), static_cast<uint8_t>(std::clamp(g, 0, 255)),
                    static_cast<uint8_t>(std::clamp(b, 0, 255)), static_cast<uint8_t>(std::clamp(a, 0, 255))};
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) std::memcpy(&t->px[(static_cast<size_t>(yy) * t->w + xx) * 4], c, 4);
    t->dirty = true;
}

// Writable runs before the source is read: when both handles share a Texture the target gets its
// own copy and the source stays as it was.
void SdlEngine::CopyTextureRect(int dstTex, int dx, int dy, int srcTex, int sx, int sy, int sw, int sh) {
    if (!Tex(dstTex) || !Tex(srcTex)) return;
    Texture* d = Writable(dstTex);
    Texture* s = &Ready(*Tex(srcTex));
    // Clip the source rectangle to the source, then the result to the target.
    if (sx < 0) { dx -= sx; sw += sx; sx = 0; }
    if (sy < 0) { dy -= sy; sh += sy; sy = 0; }
    sw = std::min(sw, s->w - sx);
    sh = std::min(sh, s->h - sy);
    if (dx < 0) { sx -= dx; sw += dx; dx = 0; }
    if (dy < 0) { sy -= dy; sh += dy; dy = 0; }
    sw = std::min(sw, d->w - dx);
    sh = std::min(sh, d->h - dy);
    if (sw <= 0 || sh <= 0) return;
    // A copy within one texture may overlap: go through a row buffer.
    std::vector<uint8_t> rows(static_cast<size_t>(sw) * sh * 4);
    for (int y = 0; y < sh; ++y)
        std::memcpy(&rows[static_cast<size_t>(y) * sw * 4], &s->px[(static_cast<size_t>(sy + y) * s->w + sx) * 4],
                    static_cast<size_t>(sw) * 4);
    for (int y = 0; y < sh; ++y)
        std::memcpy(&d->px[(static_cast<size_t>(dy + y) * d->w + dx) * 4], &rows[static_cast<size_t>(y) * sw * 4],
                    static_cast<size_t>(sw) * 4);
    d->dirty = true;
}

// Uploads the texture at once; 1 when an SDL texture results, 0 for a bad handle or a failed
// upload.
int SdlEngine::TextureOp47(int tex) {
    Texture* t = Tex(tex);
    return t && Upload(*t) ? 1 : 0;
}

// Makes px hold the picture and returns t. A picture decoded straight into its texture is read and
// decoded from its file again; one with a pending decoder job gets that job finished.
SdlEngine::Texture& SdlEngine::Ready(Texture& t) {
    if (t.onlyInGpu) {
        // Cleared first so this happens once even on failure. On success dirty stays as it was,
        // since the texture already matches the file; a missing or damaged file gives transparent
        // black, marked dirty so the next upload replaces the texture's contents.
        t.onlyInGpu = false;
        std::vector<uint8_t> bytes;
        std::string error = "the file is gone";
        if (files_.ReadAll(t.source, bytes) && DecodePng(bytes, t.w, t.h, t.px, error)) return t;
        EngineMessage("can't read picture '" + t.source + "' again: " + error);
        t.px.assign(static_cast<size_t>(t.w) * t.h * 4, 0);
        t.dirty = true;
        return t;
    }
    // Neither flag: px already holds the pixels.
    if (!t.decoding) return t;
    // Finish takes the thread's result or decodes here; the job's buffer is moved, not copied.
    if (PictureDecoder::Finish(*t.decoding)) {
        t.px = std::move(t.decoding->rgba);
    } else {
        // Drawn as nothing rather than refused: the handle was given out long ago.
        EngineMessage("can't decode picture '" + t.source + "': " + t.decoding->error);
        t.px.assign(static_cast<size_t>(t.w) * t.h * 4, 0);
    }
    // The job goes and dirty is set, so Upload puts the new pixels into the texture.
    t.decoding.reset();
    t.dirty = true;
    return t;
}

namespace {

// Whether every pixel is fully transparent, or fully opaque. The alphas are
// and-ed and or-ed eight bytes at a time: a full-screen picture otherwise
// costs more here than its copy to the renderer.
void ScanAlpha(const uint8_t* px, size_t rowBytes, size_t pitch, int rows, bool& clear, bool& opaque) {
    const auto word = [](const uint8_t* bytes) {
        uint64_t w;
        std::memcpy(&w, bytes, 8);
        return w;
    };
    // The mask picks bytes 3 and 7, the alpha bytes of two RGBA pixels; it is read through word()
    // like the pixels, so it lines up whatever the byte order.
    static const uint8_t kAlphas[8] = {0, 0, 0, 255, 0, 0, 0, 255};
    const uint64_t mask = word(kAlphas);
    // all starts with every bit set and any with none: afterwards every alpha bit set in all means
    // every alpha is 255, and no alpha bit in any means every alpha is 0.
    uint64_t all = ~0ull, any = 0;
    for (int y = 0; y < rows; ++y, px += pitch) {
        // Rows are whole pixels, so an odd pixel count leaves 4 bytes over: a 3-pixel row is one
        // word and the odd pixel.
        const size_t words = rowBytes / 8;
        const uint8_t* p = px;
        for (size_t i = 0; i < words; ++i, p += 8) {
            const uint64_t w = word(p);
            all &= w;
            any |= w;
        }
        if (rowBytes % 8 != 0) {
            // The odd last pixel, beside one that changes neither answer.
            uint8_t last[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            std::memcpy(last, p, 4);
            any |= word(last);
            last[7] = 255;
            all &= word(last);
        }
    }
    // With no rows the picture counts as both clear and opaque.
    clear = (any & mask) == 0;
    opaque = (all & mask) == mask;
}

}  // namespace

// Decodes a pending PNG straight into a new streaming SDL texture, px left empty, for large
// pictures and those held for their first draw, unless the thread has finished it already. False
// sends Upload the ordinary way.
bool SdlEngine::DecodeIntoGpu(Texture& t) {
    const bool large = static_cast<int64_t>(t.w) * t.h >= PictureDecoder::kLarge;
    // 1024x768 is 786432 pixels, at least 524288, so it goes this way; 256x256 only when held.
    if (!(large || t.decoding->held) || PictureDecoder::Done(*t.decoding)) return false;
    SDL_Texture* gpu = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, t.w, t.h);
    if (!gpu) return false;
    void* pixels = nullptr;
    int pitch = 0;
    bool ok = SDL_LockTexture(gpu, nullptr, &pixels, &pitch) == 0;
    if (ok) {
        auto* rows = static_cast<uint8_t*>(pixels);
        // False when the thread decoded it already or the file is damaged; the job then stays and
        // Ready takes its result or reports its error.
        ok = PictureDecoder::FinishInto(*t.decoding, rows, static_cast<size_t>(pitch));
        if (ok) ScanAlpha(rows, static_cast<size_t>(t.w) * 4, static_cast<size_t>(pitch), t.h, t.clear, t.opaque);
        t.screenFormat = false;
        // An opaque picture under the software renderer moves into a screen-format texture,
        // converted from the locked rows before unlocking; the RGBA texture is then destroyed, and
        // pixels set to null so it is not unlocked twice.
        if (ok && t.opaque) {
            if (SDL_Texture* screenLike = InScreenFormat(rows, pitch, t.w, t.h)) {
                t.screenFormat = true;
                SDL_UnlockTexture(gpu);
                SDL_DestroyTexture(gpu);
                gpu = screenLike;
                pixels = nullptr;
            }
        }
        if (pixels) SDL_UnlockTexture(gpu);
    }
    if (!ok) {
        SDL_DestroyTexture(gpu);
        return false;
    }
    SDL_SetTextureScaleMode(gpu, bools_[ENG_BOOL_HIGHRES] ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // The job goes and onlyInGpu is set: px stays empty, and Ready reads the file again if CPU
    // pixels are ever needed. The new version keeps turned pictures made from an earlier upload
    // from matching.
    t.decoding.reset();
    t.gpu = gpu;
    t.dirty = false;
    t.version = ++uploads_;
    // -1 and modKnown false make SetTextureState set blend and colour mod on the new texture.
    t.blend = -1;
    t.modKnown = false;
    t.onlyInGpu = true;
    return true;
}

// Returns the SDL texture for drawing, made or refreshed from px; null without a renderer or when
// it cannot be made.
SDL_Texture* SdlEngine::Upload(Texture& t) {
    if (!renderer_) return nullptr;
    // A large picture, or one of the first frame, drawn before anything
    // decoded it goes straight into its texture: no second copy of its pixels
    // to fill first.
    if (!t.gpu && t.decoding && DecodeIntoGpu(t)) return t.gpu;
    // Up to date: one decoded straight into its texture has no pixels here to
    // upload, and reading them from its file again for every draw would undo that.
    if (t.gpu && !t.dirty) return t.gpu;
    // Pending jobs become px here, and a GPU-only picture whose texture must be rebuilt is read
    // again.
    Ready(t);
    if (!t.gpu || t.dirty) {
        // px scanned as one row of all its bytes.
        ScanAlpha(t.px.data(), t.px.size(), t.px.size(), 1, t.clear, t.opaque);
        // Opaque pictures try the screen format; outside the software renderer InScreenFormat
        // returns null and the RGBA path runs.
        SDL_Texture* screenLike = t.opaque ? InScreenFormat(t.px.data(), t.w * 4, t.w, t.h) : nullptr;
        // An existing texture is rewritten in place only when it is RGBA and stays RGBA; otherwise
        // it is destroyed and replaced by the screen-format one, or by a new RGBA one below.
        if (t.gpu && (screenLike || t.screenFormat)) {
            // Into a texture of the other format, or a new one of the screen's.
            SDL_DestroyTexture(t.gpu);
            t.gpu = nullptr;
        }
        t.screenFormat = screenLike != nullptr;
        if (screenLike) {
            t.gpu = screenLike;
        } else {
            // A static texture, rewritten whole by SDL_UpdateTexture at every change.
            if (!t.gpu) t.gpu = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.w, t.h);
            if (!t.gpu) return nullptr;
            SDL_UpdateTexture(t.gpu, nullptr, t.px.data(), t.w * 4);
        }
        SDL_SetTextureScaleMode(t.gpu, bools_[ENG_BOOL_HIGHRES] ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        t.blend = -1;
        t.modKnown = false;
        t.dirty = false;
        // uploads_ only grows, so each upload has a version of its own, which turned pictures
        // compare.
        t.version = ++uploads_;
    }
    return t.gpu;
}

namespace {

// Opaque RGBA bytes into one of the two screen formats (alpha is not kept).
// SDL's general converter takes about ten times as long: the map alone was
// most of a loading frame.
bool OpaqueToScreen(const uint8_t* rgba, int pitch, uint8_t* out, int outPitch, int w, int h, Uint32 format) {
    // Other byte orders use SDL's general converter.
    if (SDL_BYTEORDER != SDL_LIL_ENDIAN)
        return SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, pitch, format, out, outPitch) == 0;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        const uint8_t* from = rgba + static_cast<size_t>(y) * pitch;
        uint8_t* to = out + static_cast<size_t>(y) * outPitch;
        // On little-endian BGR888 lays out as R, G, B, unused in memory, like RGBA32, so rows copy
        // as they are and alpha becomes the unused byte.
        if (format == SDL_PIXELFORMAT_BGR888) {
            // The same bytes in memory: red first, the fourth unused.
            std::memcpy(to, from, rowBytes);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            uint32_t p;
            std::memcpy(&p, from + x * 4, 4);
            // Little-endian RGBA32 reads as 0xAABBGGRR; RGB888 is 0x00RRGGBB.
            p = (p & 0x0000FF00u) | ((p & 0x000000FFu) << 16) | ((p >> 16) & 0x000000FFu);
            std::memcpy(to + x * 4, &p, 4);
        }
    }
    return true;
}

}  // namespace

// An opaque picture in the software renderer is kept in the screen's own
// format: SDL then copies it row by row and scales it without converting
// every pixel (the map is most of every frame, scaled all through a flight).
SDL_Texture* SdlEngine::InScreenFormat(const uint8_t* rgba, int pitch, int w, int h) {
    // Only when Initialize found a 32-bit screen without alpha under the software renderer;
    // otherwise null and the caller keeps RGBA. A texture returned belongs to the caller.
    if (screenFormat_ == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
    // Converted straight into the texture's own pixels: a copy in between
    // would be a second picture-sized buffer to fill.
    SDL_Texture* gpu = SDL_CreateTexture(renderer_, screenFormat_, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!gpu) return nullptr;
    void* pixels = nullptr;
    int rowBytes = 0;
    const bool ok = SDL_LockTexture(gpu, nullptr, &pixels, &rowBytes) == 0 &&
                    OpaqueToScreen(rgba, pitch, static_cast<uint8_t*>(pixels), rowBytes, w, h, screenFormat_);
    // Unlocked only when locking gave pixels.
    if (pixels) SDL_UnlockTexture(gpu);
    if (!ok) {
        SDL_DestroyTexture(gpu);
        return nullptr;
    }
    SDL_SetTextureScaleMode(gpu, bools_[ENG_BOOL_HIGHRES] ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return gpu;
}

// -------------------------------------------------------------------- drawing

// Quads that cannot change a pixel never reach SDL: the software renderer
// spends as long on an invisible or off-screen quad as on a visible one. The
// margin of a pixel covers SDL rounding partly covered pixels outwards.
bool SdlEngine::MayShow(float minX, float minY, float maxX, float maxY) const {
    // A quad ending at x −0.5 is drawn (within the pixel margin), one ending at −1.5 is skipped.
    constexpr float kMargin = 1.0f;
    float left = 0.0f, top = 0.0f, right = kLogicalW, bottom = kLogicalH;
    if (clipOn_) {
        left = std::max(left, static_cast<float>(clip_.x));
        top = std::max(top, static_cast<float>(clip_.y));
        right = std::min(right, static_cast<float>(clip_.x + clip_.w));
        bottom = std::min(bottom, static_cast<float>(clip_.y + clip_.h));
        // An empty clip shows nothing.
        if (right <= left || bottom <= top) return false;
    }
    // Written so that NaN bounds are drawn (and left to SDL) rather than guessed at.
    return !(maxX < left - kMargin || maxY < top - kMargin || minX > right + kMargin || minY > bottom + kMargin);
}

bool SdlEngine::MayShow(const SDL_Vertex verts[4]) const {
    // Vertex colours scale the texels, so four zero alphas draw nothing.
    if (verts[0].color.a == 0 && verts[1].color.a == 0 && verts[2].color.a == 0 && verts[3].color.a == 0) return false;
    float minX = verts[0].position.x, maxX = minX, minY = verts[0].position.y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, verts[i].position.x), maxX = std::max(maxX, verts[i].position.x);
        minY = std::min(minY, verts[i].position.y), maxY = std::max(maxY, verts[i].position.y);
    }
    return MayShow(minX, minY, maxX, maxY);
}

// Statistics only, read through GetInt.
void SdlEngine::CountDraw(int vertices, int triangles) {
    ++frameCalls_;
    frameVerts_ += vertices;
    frameTris_ += triangles;
}

// Each component clamped: 300 gives 255, −5 gives 0.
void SdlEngine::SetColor(int r, int g, int b, int a) {
    color_ = SDL_Color{static_cast<Uint8>(std::clamp(r, 0, 255)), static_cast<Uint8>(std::clamp(g, 0, 255)),
                       static_cast<Uint8>(std::clamp(b, 0, 255)), static_cast<Uint8>(std::clamp(a, 0, 255))};
}

// Skips SDL calls when colour and blend match the cache; drawStateKnown_ false, after
// ForgetDrawState or a render-target switch, makes both be set.
void SdlEngine::SetDrawState(SDL_Color c, SDL_BlendMode blend) {
    if (drawStateKnown_ && drawBlend_ == blend && drawColor_.r == c.r && drawColor_.g == c.g && drawColor_.b == c.b &&
        drawColor_.a == c.a)
        return;
    if (!drawStateKnown_ || drawBlend_ != blend) SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    drawColor_ = c;
    drawBlend_ = blend;
    drawStateKnown_ = true;
}

// For when SDL's state may differ from the caches: every texture and the renderer set everything
// again on their next draw.
void SdlEngine::ForgetDrawState() {
    for (auto& t : textures_) {
        if (!t) continue;
        t->blend = -1;
        t->modKnown = false;
    }
    drawStateKnown_ = false;
}

// Sets a texture's blend and colour and alpha mod, calling SDL only for what differs from its
// cache, and returns the blend used.
SDL_BlendMode SdlEngine::SetTextureState(Texture& t, SDL_Color mod, bool mayCopy) {
    SDL_BlendMode blend = Blend();
    // An opaque picture drawn at full opacity covers what is below it as a
    // blend would: the software renderer then copies rows instead of mixing pixels.
    if (mayCopy && blend == SDL_BLENDMODE_BLEND && t.opaque && mod.a == 255) blend = SDL_BLENDMODE_NONE;
    if (t.blend != static_cast<int>(blend)) {
        SDL_SetTextureBlendMode(t.gpu, blend);
        t.blend = static_cast<int>(blend);
    }
    if (!t.modKnown || t.mod.r != mod.r || t.mod.g != mod.g || t.mod.b != mod.b) {
        SDL_SetTextureColorMod(t.gpu, mod.r, mod.g, mod.b);
        t.mod.r = mod.r, t.mod.g = mod.g, t.mod.b = mod.b;
    }
    if (!t.modKnown || t.mod.a != mod.a) {
        SDL_SetTextureAlphaMod(t.gpu, mod.a);
        t.mod.a = mod.a;
    }
    t.modKnown = true;
    return blend;
}

void SdlEngine::Clear() {
    if (!renderer_) return;
    if (record_) {
        test::DrawRecord r;
        r.kind = test::DrawRecord::CLEAR;
        r.color = color_;
        record_->push_back(r);
    }
    // An opaque colour clears the target; only the colour changes, the blend stays as cached.
    if (color_.a == 255) {
        SetDrawState(color_, drawStateKnown_ ? drawBlend_ : SDL_BLENDMODE_BLEND);
        SDL_RenderClear(renderer_);  // clears the whole target, clip or not
    } else {
        // A translucent colour covers what is drawn at that opacity (the screen fade).
        SDL_RenderSetClipRect(renderer_, nullptr);
        SetDrawState(color_, SDL_BLENDMODE_BLEND);
        SDL_RenderFillRect(renderer_, nullptr);
        if (clipOn_) SDL_RenderSetClipRect(renderer_, &clip_);
    }
    CountDraw(4, 2);
}

void SdlEngine::DrawLine(float x1, float y1, float x2, float y2) {
    // Transparent or invisible lines are dropped before recording, so the records list only what
    // reaches SDL. The record keeps the end points in the rectangle's fields.
    if (!renderer_ || color_.a == 0 ||
        !MayShow(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)))
        return;
    if (record_) {
        test::DrawRecord r;
        r.kind = test::DrawRecord::LINE;
        r.blend = Blend();
        r.color = color_;
        r.dst = SDL_FRect{x1, y1, x2, y2};
        record_->push_back(r);
    }
    SetDrawState(color_, Blend());
    SDL_RenderDrawLineF(renderer_, x1, y1, x2, y2);
    CountDraw(2, 0);
}

namespace {

// One axis of a scaled copy cut to the pixels [lo, hi): the source texels
// from `s` (n of them) go onto the pixels from `d` (dn of them; SDL takes
// both as whole pixels towards zero). Keeps the texels under the visible
// pixels and those pixels; the scale may change by less than a texel over
// the whole span. False when no pixel of the span is visible.
bool CutAxis(int& s, int& n, float& d, float& dn, int lo, int hi, bool mirrored) {
    // 100 texels from s 0 onto 200 pixels from d −50, view [0, 1024): the visible pixels are 0 to
    // 150, at 0.5 texels each, so texels 25 to 100; the result is s 25, n 75, d 0, dn 150, the
    // scale still 2.
    const int from = static_cast<int>(d), count = static_cast<int>(dn);
    const int first = std::max(from, lo), last = std::min(from + count, hi);
    // No overlap or no width: nothing of the span shows.
    if (first >= last || count <= 0) return false;
    // Wholly visible: unchanged.
    if (first == from && last == from + count) return true;
    const double perPixel = static_cast<double>(n) / count;
    double a = (first - from) * perPixel, b = (last - from) * perPixel;
    // Mirrored, the visible pixels take texels counted from the far end: texels [25, 100) of 100
    // become [0, 75).
    if (mirrored) {
        const double keep = a;
        a = n - b;
        b = n - keep;
    }
    // Floor and ceiling widen to whole texels so every visible pixel keeps its texel; the clamps
    // keep at least one.
    const int t0 = std::clamp(static_cast<int>(std::floor(a)), 0, n - 1);
    const int t1 = std::clamp(static_cast<int>(std::ceil(b)), t0 + 1, n);
    s += t0;
    n = t1 - t0;
    d = static_cast<float>(first);
    dn = static_cast<float>(last - first);
    return true;
}

}  // namespace

// SDL's software renderer drawing the game's own pixels (no window scale):
// where the copies below pay, and where they give the same picture.
bool SdlEngine::SoftwareAtOwnScale() const {
    // Scale 1 means the logical size maps one to one onto the window's pixels.
    if (!softwareTargets_) return false;
    float scaleX = 0.0f, scaleY = 0.0f;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    return scaleX == 1.0f && scaleY == 1.0f;
}

// A scaled copy reaching past the screen (or the clip) is cut to what shows:
// SDL's software renderer would otherwise scale the whole picture into a
// surface of its own first, every time (a map at a zoom: megabytes a frame).
bool SdlEngine::CutToView(SDL_Rect& src, SDL_FRect& dst, int flip) const {
    // A copy at the picture's own size is not scaled by SDL, so there is nothing to cut.
    if (static_cast<int>(dst.w) == src.w && static_cast<int>(dst.h) == src.h) return true;
    if (!SoftwareAtOwnScale()) return true;
    int left = 0, top = 0, right = kLogicalW, bottom = kLogicalH;
    if (clipOn_) {
        left = std::max(left, clip_.x), top = std::max(top, clip_.y);
        right = std::min(right, clip_.x + clip_.w), bottom = std::min(bottom, clip_.y + clip_.h);
    }
    // Both axes must show; false means the copy is skipped.
    return CutAxis(src.x, src.w, dst.x, dst.w, left, right, (flip & SDL_FLIP_HORIZONTAL) != 0) &&
           CutAxis(src.y, src.h, dst.y, dst.h, top, bottom, (flip & SDL_FLIP_VERTICAL) != 0);
}

// The path for rectangle copies: fully clear pictures, a transparent colour and copies that cannot
// show are skipped first.
void SdlEngine::DrawCopy(Texture& t, SDL_Texture* gpu, const SDL_Rect& src, const SDL_FRect& at, int flip) {
    if (t.clear || color_.a == 0 || !MayShow(at)) return;
    // A copy within a hundredth of a pixel of the picture's own size is drawn
    // at that size: SDL would scale it by a pixel, on its slowest path.
    SDL_FRect dst = at;
    // 63.995 pixels for 64 texels becomes 64.
    if (std::fabs(dst.w - static_cast<float>(src.w)) < 0.01f) dst.w = static_cast<float>(src.w);
    if (std::fabs(dst.h - static_cast<float>(src.h)) < 0.01f) dst.h = static_cast<float>(src.h);
    SDL_Rect part = src;
    if (!CutToView(part, dst, flip)) return;
    // mayCopy is true here, so an opaque picture at full alpha goes without blending.
    const SDL_BlendMode blend = SetTextureState(t, color_, true);
    if (record_) {
        test::DrawRecord r;
        r.kind = test::DrawRecord::COPY;
        r.texture = gpu;
        r.blend = blend;
        r.color = color_;
        r.src = part;
        r.dst = dst;
        r.flip = flip;
        record_->push_back(r);
    }
    // Unflipped copies use the plain call.
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer_, gpu, &part, &dst);
    else
        SDL_RenderCopyExF(renderer_, gpu, &part, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    CountDraw(4, 2);
}

// Draws a texture part scaled from (x, y) and turned by angle degrees about the pivot, given in
// unscaled texels from (x, y); flags bits 1 and 2 mirror it. Multiples of a half turn go the copy
// path, other angles a textured quad.
void SdlEngine::DrawTransformed(int tex, const EngineRect* rect, float x, float y, float angle, float sx, float sy,
                                float pivotX, float pivotY, int flags) {
    Texture* t = Tex(tex);
    if (!t || !renderer_) return;
    SDL_Rect src{0, 0, t->w, t->h};
    if (rect) {
        // Keep the source inside the texture.
        int x0 = std::clamp(rect->x, 0, t->w), y0 = std::clamp(rect->y, 0, t->h);
        int x1 = std::clamp(rect->x + rect->w, 0, t->w), y1 = std::clamp(rect->y + rect->h, 0, t->h);
        src = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    }
    // An empty source or a zero scale draws nothing, before any upload.
    if (src.w <= 0 || src.h <= 0 || sx == 0.0f || sy == 0.0f) return;
    SDL_Texture* gpu = Upload(*t);
    if (!gpu) return;

    // Unrotated corners: top-left at (x, y), then scaled (a negative scale mirrors).
    const float lw = src.w * sx, lh = src.h * sy;
    // The pivot on screen: x + pivotX × sx.
    const float px = x + pivotX * sx, py = y + pivotY * sy;
    // Into [0, 360): −90 becomes 270.
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360.0f;
    bool mirrorH = (flags & 1) != 0, mirrorV = (flags & 2) != 0;

    // Near 360 catches results just below it such as 359.99995.
    if (Near(a, 0.0f) || Near(a, 360.0f) || Near(a, 180.0f)) {
        float x0 = x, y0 = y, x1 = x + lw, y1 = y + lh;
        // A negative scale mirrors, and a mirror flag on top cancels it.
        bool h = (lw < 0) != mirrorH, v = (lh < 0) != mirrorV;
        if (Near(a, 180.0f)) {
            // Half a turn about the pivot: the rectangle reflects through it.
            x0 = 2 * px - x0;
            x1 = 2 * px - x1;
            y0 = 2 * py - y0;
            y1 = 2 * py - y1;
            h = !h;
            v = !v;
        }
        // Built from the smaller corner and absolute sizes, so negative scales give positive
        // widths.
        SDL_FRect dst{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
        DrawCopy(*t, gpu, src, dst, (h ? SDL_FLIP_HORIZONTAL : 0) | (v ? SDL_FLIP_VERTICAL : 0));
        return;
    }

    const float rad = a * static_cast<float>(M_PI) / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    const float lx[4] = {0, lw, lw, 0}, ly[4] = {0, 0, lh, lh};
    // Texture coordinates of the source over the whole texture, in [0, 1].
    float u0 = static_cast<float>(src.x) / t->w, u1 = static_cast<float>(src.x + src.w) / t->w;
    float v0 = static_cast<float>(src.y) / t->h, v1 = static_cast<float>(src.y + src.h) / t->h;
    if (mirrorH) std::swap(u0, u1);
    if (mirrorV) std::swap(v0, v1);
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    SDL_Vertex verts[4];
    for (int i = 0; i < 4; ++i) {
        // Clockwise on the y-down screen.
        float dx = x + lx[i] - px, dy = y + ly[i] - py;
        verts[i].position = SDL_FPoint{px + c * dx - s * dy, py + s * dx + c * dy};
        verts[i].color = color_;
        verts[i].tex_coord = SDL_FPoint{us[i], vs[i]};
    }
    DrawGeometry(*t, gpu, verts);
}

void SdlEngine::DrawTexture(int tex, float x, float y, int flags) {
    // Unscaled and unturned at (x, y).
    DrawTransformed(tex, nullptr, x, y, 0, 1, 1, 0, 0, flags);
}

void SdlEngine::DrawTexturePart(int tex, float x, float y, const EngineRect& src, int flags) {
    DrawTransformed(tex, &src, x, y, 0, 1, 1, 0, 0, flags);
}

void SdlEngine::DrawTextureEx(int tex, float x, float y, float angle, float sx, float sy, float pivotX, float pivotY,
                              int flags) {
    DrawTransformed(tex, nullptr, x, y, angle, sx, sy, pivotX, pivotY, flags);
}

void SdlEngine::DrawTexturePartEx(int tex, float x, float y, float angle, float sx, float sy, float pivotX,
                                  float pivotY, const EngineRect& src, int flags) {
    DrawTransformed(tex, &src, x, y, angle, sx, sy, pivotX, pivotY, flags);
}

// Centred on (x, y): a 64x32 picture at scale 2 at (100, 100) has its top left at (36, 68) and its
// pivot at (32, 16), which lands on 36 + 64 = 100 and 68 + 32 = 100.
void SdlEngine::DrawTextureRotated(int tex, float x, float y, float angle, float sx, float sy, int flags) {
    Texture* t = Tex(tex);
    if (!t) return;
    DrawTransformed(tex, nullptr, x - t->w * sx / 2, y - t->h * sy / 2, angle, sx, sy, t->w / 2.0f, t->h / 2.0f,
                    flags);
}

void SdlEngine::DrawTexturePartRotated(int tex, float x, float y, float angle, float sx, float sy,
                                       const EngineRect& src, int flags) {
    // The same centring with the part's size.
    DrawTransformed(tex, &src, x - src.w * sx / 2, y - src.h * sy / 2, angle, sx, sy, src.w / 2.0f, src.h / 2.0f,
                    flags);
}

// An untextured quad in the current colour, corners in order top left, top right, bottom right,
// bottom left.
void SdlEngine::DrawQuad(const float xs[4], const float ys[4]) {
    if (!renderer_ || !xs || !ys) return;
    // The test takes that order: left and right edges upright, top and bottom level.
    if (xs[0] == xs[3] && xs[1] == xs[2] && ys[0] == ys[1] && ys[2] == ys[3]) {
        // Axis-aligned: a plain filled rectangle is far cheaper than triangles.
        SDL_FRect r{std::min(xs[0], xs[1]), std::min(ys[0], ys[2]), std::fabs(xs[1] - xs[0]), std::fabs(ys[2] - ys[0])};
        if (color_.a == 0 || !MayShow(r)) return;
        if (record_) {
            test::DrawRecord rec;
            rec.kind = test::DrawRecord::FILL;
            rec.blend = Blend();
            rec.color = color_;
            rec.dst = r;
            record_->push_back(rec);
        }
        SetDrawState(color_, Blend());
        SDL_RenderFillRectF(renderer_, &r);
        CountDraw(4, 2);
        return;
    }
    SDL_Vertex verts[4];
    for (int i = 0; i < 4; ++i) verts[i] = SDL_Vertex{SDL_FPoint{xs[i], ys[i]}, color_, SDL_FPoint{0, 0}};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    if (!MayShow(verts)) return;
    if (record_) {
        test::DrawRecord rec;
        rec.kind = test::DrawRecord::GEOMETRY;
        rec.blend = Blend();
        std::copy(verts, verts + 4, rec.verts);
        record_->push_back(rec);
    }
    // The colour is in the vertices; this mainly settles the renderer's blend, which untextured
    // geometry uses.
    SetDrawState(drawStateKnown_ ? drawColor_ : color_, Blend());
    SDL_RenderGeometry(renderer_, nullptr, verts, 4, indices, 6);
    CountDraw(4, 2);
}

// Two triangles TL-TR-BR and TL-BR-BL; the colour is in the vertices.
void SdlEngine::DrawGeometry(Texture& t, SDL_Texture* gpu, const SDL_Vertex verts[4]) {
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    if (t.clear || !MayShow(verts)) return;
    if (DrawTurnedPicture(t, gpu, verts)) return;
    if (record_) {
        test::DrawRecord rec;
        rec.kind = test::DrawRecord::GEOMETRY;
        rec.texture = gpu;
        rec.blend = Blend();
        std::copy(verts, verts + 4, rec.verts);
        record_->push_back(rec);
    }
    // The tint is in the vertex colours, so the texture's mod is white, and blending stays on.
    SetTextureState(t, SDL_Color{255, 255, 255, 255}, false);
    SDL_RenderGeometry(renderer_, gpu, verts, 4, indices, 6);
    CountDraw(4, 2);
}

// Draws a large turned quad under the software renderer as a copy of a picture it was rendered
// into, once seen in two frames running; true when it drew the quad itself.
bool SdlEngine::DrawTurnedPicture(Texture& t, SDL_Texture* gpu, const SDL_Vertex verts[4]) {
    // Smaller quads cost little as triangles and would only fill the list.
    constexpr float kLeastArea = 64.0f * 64.0f;
    constexpr int kMostSide = 2048;
    constexpr size_t kMostPictures = 16;
    if (!keepTurned_ || !SoftwareAtOwnScale()) return false;
    float minX = verts[0].position.x, maxX = minX, minY = verts[0].position.y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, verts[i].position.x), maxX = std::max(maxX, verts[i].position.x);
        minY = std::min(minY, verts[i].position.y), maxY = std::max(maxY, verts[i].position.y);
    }
    // SDL cuts corners to whole pixels towards zero: the same as towards the
    // top left, which the picture's corners go by, only right of and below 0.
    if (!(minX >= 0.0f && minY >= 0.0f && maxX < 16384.0f && maxY < 16384.0f)) return false;
    // 50x50 is 2500, under 4096, so left to triangles.
    if ((maxX - minX) * (maxY - minY) < kLeastArea) return false;
    // Kept relative to the whole-pixel top left, so the same quad moved by whole pixels matches
    // the same picture; any fractional change does not.
    const int left = static_cast<int>(minX), top = static_cast<int>(minY);
    TurnedPicture key;
    key.source = gpu;
    key.version = t.version;
    for (int i = 0; i < 4; ++i) {
        key.verts[i] = verts[i];
        key.verts[i].position.x -= static_cast<float>(left);
        key.verts[i].position.y -= static_cast<float>(top);
    }
    // Two pixels over cover the partial ones: minX 10.3 and maxX 200.8 give left 10 and width 200
    // − 10 + 2 = 192.
    key.w = static_cast<int>(maxX) - left + 2;
    key.h = static_cast<int>(maxY) - top + 2;
    if (key.w > kMostSide || key.h > kMostSide) return false;
    // Same texture and upload version, and exactly equal positions, texture coordinates and
    // colours.
    const auto same = [&](const TurnedPicture& p) {
        if (p.source != key.source || p.version != key.version) return false;
        for (int i = 0; i < 4; ++i) {
            const SDL_Vertex &a = p.verts[i], &b = key.verts[i];
            if (a.position.x != b.position.x || a.position.y != b.position.y || a.tex_coord.x != b.tex_coord.x ||
                a.tex_coord.y != b.tex_coord.y || a.color.r != b.color.r || a.color.g != b.color.g ||
                a.color.b != b.color.b || a.color.a != b.color.a)
                return false;
        }
        return true;
    };
    auto it = std::find_if(turned_.begin(), turned_.end(), same);
    if (it == turned_.end()) {
        // First seen: drawn as triangles; the next frame tells whether it stays.
        if (turned_.size() < kMostPictures) {
            key.frame = frames_;
            turned_.push_back(key);
        }
        return false;
    }
    if (!it->picture) {
        // Only a quad seen in the frame just before is turned; otherwise its frame is renewed and
        // it waits for the next.
        if (it->frame != frames_ - 1) {
            it->frame = frames_;
            return false;
        }
        // Turned once, into a clear picture, the quad's own pixels without blending.
        SDL_Texture* picture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, it->w, it->h);
        if (!picture) return false;
        static const int indices[6] = {0, 1, 2, 0, 2, 3};
        bool ok = SDL_SetRenderTarget(renderer_, picture) == 0;
        if (ok) {
            // Cleared to transparent and drawn without blending, so the picture holds the quad's
            // tinted pixels and alpha, ready to be blended onto the screen later.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            // SDL's draw and texture state changed behind the caches, so they are marked unknown.
            drawStateKnown_ = false;
            SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(gpu, 255, 255, 255);
            SDL_SetTextureAlphaMod(gpu, 255);
            t.blend = -1;
            t.modKnown = false;
            ok = SDL_RenderGeometry(renderer_, gpu, it->verts, 4, indices, 6) == 0;
            // The target is reset even when the geometry failed.
            ok = SDL_SetRenderTarget(renderer_, nullptr) == 0 && ok;
        }
        // On failure the picture and its entry go, and this draw falls back to triangles.
        if (!ok) {
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_DestroyTexture(picture);
            turned_.erase(it);
            return false;
        }
        // The game's clip is set again after the target switch.
        if (clipOn_) SDL_RenderSetClipRect(renderer_, &clip_);
        it->picture = picture;
    }
    // Drawn this frame, so DropTurnedPictures keeps it.
    it->frame = frames_;
    const SDL_Rect src{0, 0, it->w, it->h};
    const SDL_FRect dst{static_cast<float>(left), static_cast<float>(top), static_cast<float>(it->w),
                        static_cast<float>(it->h)};
    const SDL_BlendMode blend = Blend();
    if (record_) {
        test::DrawRecord r;
        r.kind = test::DrawRecord::COPY;
        r.texture = it->picture;
        r.blend = blend;
        r.src = src;
        r.dst = dst;
        record_->push_back(r);
    }
    // Its state is set every time: it is one draw a frame.
    SDL_SetTextureBlendMode(it->picture, blend);
    SDL_SetTextureColorMod(it->picture, 255, 255, 255);
    SDL_SetTextureAlphaMod(it->picture, 255);
    SDL_RenderCopyF(renderer_, it->picture, &src, &dst);
    CountDraw(4, 2);
    return true;
}

// With all, every picture goes (device reset, test reset). Otherwise Frame calls this after
// present and before frames_ moves on, so a picture whose frame equals frames_ was drawn this
// frame and stays.
void SdlEngine::DropTurnedPictures(bool all) {
    auto gone = std::remove_if(turned_.begin(), turned_.end(), [&](TurnedPicture& p) {
        if (!all && p.frame == frames_) return false;
        if (p.picture) SDL_DestroyTexture(p.picture);
        return true;
    });
    turned_.erase(gone, turned_.end());
}

// A quad with texture coordinates per corner, in the same corner order as DrawQuad.
void SdlEngine::DrawTexturedQuad(const float xs[4], const float ys[4], int tex, const float us[4], const float vs[4]) {
    Texture* t = Tex(tex);
    if (!t || !renderer_ || !xs || !ys || !us || !vs) return;
    SDL_Texture* gpu = Upload(*t);
    if (!gpu) return;
    if (xs[0] == xs[3] && xs[1] == xs[2] && ys[0] == ys[1] && ys[2] == ys[3] && us[0] == us[3] && us[1] == us[2] &&
        vs[0] == vs[1] && vs[2] == vs[3]) {
        // An axis-aligned rectangle of whole texels goes the fast copy way.
        float sx0 = std::min(us[0], us[1]) * t->w, sx1 = std::max(us[0], us[1]) * t->w;
        float sy0 = std::min(vs[0], vs[2]) * t->h, sy1 = std::max(vs[0], vs[2]) * t->h;
        auto whole = [](float f) { return std::fabs(f - std::round(f)) < 0.01f; };
        if (whole(sx0) && whole(sx1) && whole(sy0) && whole(sy1) && sx1 > sx0 && sy1 > sy0) {
            SDL_Rect src{static_cast<int>(std::lround(sx0)), static_cast<int>(std::lround(sy0)),
                         static_cast<int>(std::lround(sx1 - sx0)), static_cast<int>(std::lround(sy1 - sy0))};
            SDL_FRect dst{std::min(xs[0], xs[1]), std::min(ys[0], ys[2]), std::fabs(xs[1] - xs[0]),
                          std::fabs(ys[2] - ys[0])};
            // Flipped where screen and texture run opposite ways: xs rising while us falls gives a
            // horizontal flip.
            bool h = (xs[1] - xs[0]) * (us[1] - us[0]) < 0, v = (ys[2] - ys[1]) * (vs[2] - vs[1]) < 0;
            // A zero size draws nothing here rather than falling through to geometry.
            if (dst.w > 0 && dst.h > 0)
                DrawCopy(*t, gpu, src, dst, (h ? SDL_FLIP_HORIZONTAL : 0) | (v ? SDL_FLIP_VERTICAL : 0));
            return;
        }
    }
    SDL_Vertex verts[4];
    for (int i = 0; i < 4; ++i) verts[i] = SDL_Vertex{SDL_FPoint{xs[i], ys[i]}, color_, SDL_FPoint{us[i], vs[i]}};
    DrawGeometry(*t, gpu, verts);
}

void SdlEngine::SetClipRect(int x, int y, int w, int h) {
    // All zeros turns the clip off; a negative size becomes 0, an empty clip through which nothing
    // shows.
    clipOn_ = !(x == 0 && y == 0 && w == 0 && h == 0);
    clip_ = SDL_Rect{x, y, std::max(0, w), std::max(0, h)};
    if (record_) {
        test::DrawRecord r;
        r.kind = test::DrawRecord::CLIP;
        r.src = clipOn_ ? clip_ : SDL_Rect{0, 0, 0, 0};
        record_->push_back(r);
    }
    if (renderer_) SDL_RenderSetClipRect(renderer_, clipOn_ ? &clip_ : nullptr);
}

void SdlEngine::SetAdditiveBlend(bool additive) { additive_ = additive; }

void SdlEngine::SetCursor(int tex, int hotX, int hotY) {
    // A bad handle turns the drawn cursor off and brings the system one back.
    cursorTex_ = Tex(tex) ? tex : -1;
    cursorHotX_ = hotX;
    cursorHotY_ = hotY;
    // Our cursor is drawn with the frame; the system one stays away meanwhile.
    if (initialized_) SDL_ShowCursor(cursorTex_ >= 0 ? SDL_DISABLE : SDL_ENABLE);
}

// ---------------------------------------------------------------------- sound

int SdlEngine::LoadSample(const wchar_t* path) { return audio_.LoadSample(path); }
// Every sound call passes straight to audio_, its result returned unchanged.
void SdlEngine::ReleaseSample(int sample) { audio_.ReleaseSample(sample); }
int SdlEngine::CreateVoice(int sample) { return audio_.CreateVoice(sample); }
int SdlEngine::PlayVoice(int voice, float volume, int flags) { return audio_.PlayVoice(voice, volume, flags); }
void SdlEngine::StopVoice(int voice) { audio_.StopVoice(voice); }
bool SdlEngine::IsVoicePlaying(int voice) { return audio_.IsVoicePlaying(voice); }
void SdlEngine::SetVoiceVolume(int voice, float volume) { audio_.SetVoiceVolume(voice, volume); }
void SdlEngine::SetSoundVolume(float volume) { audio_.SetSoundVolume(volume); }
int SdlEngine::LoadMusic(const wchar_t* path) { return audio_.LoadMusic(path); }
void SdlEngine::ReleaseMusic(int music) { audio_.ReleaseMusic(music); }
int SdlEngine::PlayMusic(int music, float startSeconds, bool loop) { return audio_.PlayMusic(music, startSeconds, loop); }
void SdlEngine::StopMusic(int music) { audio_.StopMusic(music); }
void SdlEngine::PauseMusic(int music) { audio_.PauseMusic(music); }
void SdlEngine::ResumeMusic(int music) { audio_.ResumeMusic(music); }
int SdlEngine::SetMusicVolume(int music, float volume) { return audio_.SetMusicVolume(music, volume); }
void SdlEngine::FadeMusic(int music, float seconds, float targetVolume) {
    audio_.FadeMusic(music, seconds, targetVolume);
}
bool SdlEngine::IsMusicPlaying(int music) { return audio_.IsMusicPlaying(music); }
float SdlEngine::GetMusicPosition(int music) { return audio_.GetMusicPosition(music); }
float SdlEngine::GetMusicLength(int music) { return audio_.GetMusicLength(music); }

// --------------------------------------------------------------------- events

bool SdlEngine::PollEvent(EngineEvent* out) {
    // First in, first out; a null out leaves the event queued.
    if (queue_.empty() || !out) return false;
    *out = queue_.front();
    queue_.pop_front();
    return true;
}

// ---------------------------------------------------------------------- files

int SdlEngine::OpenFile(const wchar_t* path, int mode) {
    // Any mode but 1 clears loaded_, so a picture file rewritten through this handle is read anew
    // by the next LoadTexture.
    if (!path) return -1;
    EnsureDirs();
    if (mode != 1) loaded_.clear();  // a picture file may be rewritten
    return files_.Open(WideToUtf8(path), mode);
}

void SdlEngine::CloseFile(int file) { files_.Close(file); }
int SdlEngine::SeekFile(int file, int offset, int origin) { return files_.Seek(file, offset, origin); }
int SdlEngine::ReadFile(int file, void* buffer, int size, int count) { return files_.Read(file, buffer, size, count); }
int SdlEngine::WriteFile(int file, const void* buffer, int size, int count) {
    return files_.Write(file, buffer, size, count);
}
int SdlEngine::IsEndOfFile(int file) { return files_.IsEof(file); }
int SdlEngine::GetFileSize(int file) { return files_.Size(file); }

const wchar_t* SdlEngine::FindFirstFile(const wchar_t* pattern) {
    // Results are copied into found_, and the pointers returned point into it until the next
    // search or FindClose.
    found_.clear();
    foundIndex_ = 0;
    if (!pattern) return nullptr;
    EnsureDirs();
    for (const auto& n : files_.List(WideToUtf8(pattern))) found_.push_back(Utf8ToWide(n));
    return found_.empty() ? nullptr : found_[0].c_str();
}

const wchar_t* SdlEngine::FindFirstDirectory(const wchar_t* pattern) {
    found_.clear();
    foundIndex_ = 0;
    if (!pattern) return nullptr;
    EnsureDirs();
    for (const auto& n : files_.ListDirectories(WideToUtf8(pattern))) found_.push_back(Utf8ToWide(n));
    return found_.empty() ? nullptr : found_[0].c_str();
}

const wchar_t* SdlEngine::FindNextFile() {
    // After the last name foundIndex_ rests at the size, so further calls keep returning null;
    // with no results the first call already does.
    if (foundIndex_ + 1 >= found_.size()) {
        foundIndex_ = found_.size();
        return nullptr;
    }
    return found_[++foundIndex_].c_str();
}

void SdlEngine::FindClose() {
    found_.clear();
    foundIndex_ = 0;
}

int SdlEngine::MountPack(const wchar_t* path, int) {
    // The second argument is not used.
    if (!path) return 0;
    EnsureDirs();
    // A pack can hide files that held pictures were read from.
    loaded_.clear();
    return files_.Mount(WideToUtf8(path)) ? 1 : 0;
}

int SdlEngine::FileExists(const wchar_t* path) {
    if (!path) return 0;
    EnsureDirs();
    return files_.Exists(WideToUtf8(path)) ? 1 : 0;
}

// ------------------------------------------------------------------ test hooks

void SdlEngine::TestReset() {
    // Back to the start-up state between tests, keeping the window and renderer.
    queue_.clear();
    onFrame_ = onRender_ = onClose_ = nullptr;
    // Handles stay unique across resets: a test holding an old one finds nothing.
    for (auto& t : textures_) t.reset();
    liveTextures_ = 0;
    loaded_.clear();
    record_ = nullptr;
    color_ = SDL_Color{255, 255, 255, 255};
    additive_ = false;
    SetClipRect(0, 0, 0, 0);
    SetCursor(-1, 0, 0);
    files_.CloseAll();
    files_.UnmountAll();
    FindClose();
    strings_.erase(ENG_STR_RESOURCE_DIR);
    strings_.erase(ENG_STR_USER_DIR);
    strings_.erase(ENG_STR_COMMAND_LINE);
    dirsReady_ = false;
    EnsureDirs();
    // The window is changed only when its mode differs from the start-up one.
    if (videoW_ != kLogicalW || videoH_ != kLogicalH || !windowed_) {
        videoW_ = kLogicalW;
        videoH_ = kLogicalH;
        windowed_ = true;
        ApplyVideoMode();
    }
    bools_[ENG_BOOL_VSYNC] = true;
    bools_[ENG_BOOL_HIGHRES] = true;
    bools_[ENG_BOOL_CONSOLE] = false;
    bools_[ENG_BOOL_DEBUGTEST] = false;
    translator_ = EventTranslator();
    bools_[ENG_BOOL_INACTIVE] = false;
    quitRequested_ = closeRequested_ = closed_ = false;
    closeCount_ = 0;
    fixedDt_ = 0.0f;
    quitAfter_ = 0;
    clock::Release();
    // The generator's start-up seed again.
    Platform::rand_seed(1);
    lastFrame_ = test::Frame();
    DropTurnedPictures(true);
    keepTurned_ = true;
    // As the program starts: pictures wait for their first draw.
    decoder_.Hold(true);
    holdingPictures_ = true;
    firstFrameShown_ = false;
    if (initialized_) {
        // SDL events still pending are thrown away.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

// A fixed step for these frames, the previous one restored after; only the last frame is captured.
// A quit or close stops early, with the close callback run.
void SdlEngine::TestRunFrames(int frames, float dt, const std::function<void()>* extraDraw, bool capture) {
    if (!initialized_) return;
    float keep = fixedDt_;
    fixedDt_ = dt;
    for (int i = 0; i < frames && !quitRequested_ && !closeRequested_; ++i) {
        Frame(dt, capture && i == frames - 1, extraDraw);
        if (quitRequested_ || closeRequested_) CloseOnce();
    }
    fixedDt_ = keep;
}

void SdlEngine::TestForgetDrawState() {
    ForgetDrawState();
    // The clip is set again, since SDL's state is no longer assumed.
    if (renderer_) SDL_RenderSetClipRect(renderer_, clipOn_ ? &clip_ : nullptr);
}

// The full Run loop for a count of frames at a fixed step, with both settings restored after.
void SdlEngine::TestRunLoop(int frames, float dt) {
    float keepDt = fixedDt_;
    int keepQuit = quitAfter_;
    fixedDt_ = dt;
    quitAfter_ = frames;
    Run();
    fixedDt_ = keepDt;
    quitAfter_ = keepQuit;
}

}  // namespace engine

extern "C" IEngine* getEngineInterface(int version) {
    // One interface version is accepted; any other gets null.
    if (version != 5701) return nullptr;
    return &engine::SdlEngine::Instance();
}
