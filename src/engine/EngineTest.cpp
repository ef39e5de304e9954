/*
 * Thin wrappers that hand the test facilities to the SdlEngine singleton, plus clock fixing and
 * random seeding. Frame reads and saves a captured RGBA buffer. The frame runners differ only in
 * whether a draw callback is passed and whether the last frame is read back, so LastFrame is only
 * fresh after RunFrames or RenderOnce.
 */
#include "engine/EngineTest.h"

#include "engine/Clock.h"
#include "engine/ImageLibrary.h"
#include "engine/Platform.h"
#include "engine/SdlEngine.h"

namespace engine::test {

EngineColor Frame::At(int x, int y) const {
    // Coordinates outside the frame give a default-constructed colour instead of reading past the
    // buffer.
    if (x < 0 || y < 0 || x >= width || y >= height) return EngineColor{};
    // Four bytes a pixel, indexed in size_t: at width 1024, (2, 1) starts at byte (1024 + 2) * 4 =
    // 4104.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return EngineColor{p[0], p[1], p[2], p[3]};
}

bool Frame::SavePng(const std::string& path) const {
    if (width <= 0 || height <= 0) return false;
    // The surface borrows rgba with a pitch of width * 4 and is freed before returning, so no
    // pixels are copied.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    std::string error;
    bool ok = image::SavePng(s, path, error);
    SDL_FreeSurface(s);
    return ok;
}

bool EnsureInitialized() { return SdlEngine::Instance().Initialize(); }

void Reset() { SdlEngine::Instance().TestReset(); }

void PushEvent(const EngineEvent& event) { SdlEngine::Instance().TestPushEvent(event); }

void PushSdlEvent(const SDL_Event& event) {
    SDL_Event copy = event;
    SDL_PushEvent(&copy);
}

// The final true asks for the last frame to be captured; DrawFrames passes false.
void RunFrames(int frames, float dt) { SdlEngine::Instance().TestRunFrames(frames, dt, nullptr, true); }

void DrawFrames(int frames, float dt) { SdlEngine::Instance().TestRunFrames(frames, dt, nullptr, false); }

Frame RenderOnce(const std::function<void()>& draw) {
    // One frame at a fixed 1/60 s, read back through LastFrame once it has run.
    SdlEngine::Instance().TestRunFrames(1, 1.0f / 60.0f, &draw, true);
    return SdlEngine::Instance().LastFrame();
}

void DrawOnce(const std::function<void()>& draw) { SdlEngine::Instance().TestRunFrames(1, 1.0f / 60.0f, &draw, false); }

void RecordDraws(std::vector<DrawRecord>* into) { SdlEngine::Instance().TestRecordDraws(into); }

void ForgetDrawState() { SdlEngine::Instance().TestForgetDrawState(); }

void KeepTurnedPictures(bool on) { SdlEngine::Instance().TestKeepTurnedPictures(on); }

SDL_Texture* TextureOf(int tex) { return SdlEngine::Instance().TestTextureOf(tex); }

uint64_t TextureVersion(int tex) { return SdlEngine::Instance().TestTextureVersion(tex); }

uint64_t Uploads() { return SdlEngine::Instance().TestUploads(); }

void ObserveFrames(std::function<void(double)> observe) { SdlEngine::Instance().TestObserveFrames(std::move(observe)); }

SDL_Renderer* GetRenderer() { return SdlEngine::Instance().TestRenderer(); }

const Frame& LastFrame() { return SdlEngine::Instance().LastFrame(); }

bool QuitRequested() { return SdlEngine::Instance().QuitRequested(); }

int CloseCount() { return SdlEngine::Instance().CloseCount(); }

int PictureDecodes() { return PicturesDecoded(); }

void FixClock(long long seconds) { clock::Fix(seconds); }

void ReleaseClock() { clock::Release(); }

void SeedRandom(unsigned seed) { Platform::rand_seed(seed); }

void RunLoop(int frames, float dt) { SdlEngine::Instance().TestRunLoop(frames, dt); }

Files& GetFiles() { return SdlEngine::Instance().GetFiles(); }

}  // namespace engine::test
