// Test and scripting facilities of the engine layer (not part of IEngine):
// bring the engine up headless, queue events, run frames with a fixed frame
// time and read back what was drawn.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/IEngine.h"

namespace engine {
class Files;
}

namespace engine::test {

// A captured frame in the logical 1024x768 space, RGBA bytes row by row.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    EngineColor At(int x, int y) const;
    bool SavePng(const std::string& path) const;
};

// Initialises the engine once per process (callers choose the drivers through
// SDL_VIDEODRIVER / SDL_AUDIODRIVER). True when it runs.
bool EnsureInitialized();

// Back to a clean state between tests: empty queue, no callbacks, no textures,
// white colour, no clip, normal blending, no cursor, no open files or packs,
// directories from the environment, windowed 1024x768, quit flags cleared.
void Reset();

// Queues an engine event as if the window had produced it.
void PushEvent(const EngineEvent& event);
// Queues an SDL event; the next frame's pump translates it.
void PushSdlEvent(const SDL_Event& event);

// Runs `frames` whole frames of the loop (pump, frame callback, sound, clear,
// render callback, cursor, present), each with frame time `dt`. The last one
// is captured. Stops early when a quit was asked for.
void RunFrames(int frames, float dt);

// The same frames without reading the last one back: what timed runs use.
void DrawFrames(int frames, float dt);

// One frame in which `draw` runs after the render callback; returns its pixels.
Frame RenderOnce(const std::function<void()>& draw);
// The same frame without reading the pixels back: what benchmarks time.
void DrawOnce(const std::function<void()>& draw);

// One thing the engine handed to the SDL renderer, as it handed it over.
struct DrawRecord {
    enum Kind { COPY, GEOMETRY, FILL, LINE, CLEAR, CLIP };
    Kind kind = COPY;
    SDL_Texture* texture = nullptr;  // COPY, GEOMETRY (null: untextured)
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Color color{255, 255, 255, 255};  // modulation or fill colour
    SDL_Rect src{};                       // COPY; CLIP (w 0: off)
    SDL_FRect dst{};                      // COPY, FILL; LINE: x, y to w, h
    int flip = 0;                         // COPY
    SDL_Vertex verts[4]{};                // GEOMETRY
};
// While `into` is set, every draw the engine makes is appended to it.
void RecordDraws(std::vector<DrawRecord>* into);
// After something else drew with the renderer (a benchmark's floor), the
// engine sets every texture's blend and modulation, and its draw colour, afresh.
void ForgetDrawState();

// Whether a large quad drawn turned the same way frame after frame is turned
// once into a picture and copied from then on (on by default, and after Reset).
void KeepTurnedPictures(bool on);
// The SDL texture a handle draws with, as the records name it (null for none).
SDL_Texture* TextureOf(int tex);
// Changes with every upload of the handle's pixels to the renderer; 0 while
// they wait for their first draw (or after a write, for the next one).
uint64_t TextureVersion(int tex);
// How many times pictures' pixels went to the renderer since the start.
uint64_t Uploads();

// Calls `observe` after every frame with that frame's wall-clock milliseconds,
// update and draw; an empty function stops it. For benchmarks of hitches.
void ObserveFrames(std::function<void(double)> observe);
// The renderer the engine draws with (null before it starts).
SDL_Renderer* GetRenderer();

// The last frame captured by RunFrames or RenderOnce.
const Frame& LastFrame();

// True once Quit() or a close request ended the loop (cleared by Reset).
bool QuitRequested();

// Number of times the close callback ran.
int CloseCount();
// Number of picture bodies decoded since the start.
int PictureDecodes();

// Fixes the wall clock (GetLocalTime, Platform::time_seconds) at `seconds`
// since 1970, read as the local time of day; from then on it moves only with
// the frames' time. ReleaseClock, and Reset, give the real clock back.
void FixClock(long long seconds);
void ReleaseClock();
// Seeds the random generator; Reset seeds it with 1. Scripted runs use
// VELMORA_CLOCK (seconds) and VELMORA_SEED for the same.
void SeedRandom(unsigned seed);

// Runs the real loop (IEngine::Run) for at most `frames` frames.
void RunLoop(int frames, float dt);

Files& GetFiles();

}  // namespace engine::test
