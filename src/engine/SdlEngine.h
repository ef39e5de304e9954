// The one IEngine implementation, over SDL2 (window and renderer), SDL2_image
// (decoding and PNG output), PhysicsFS (packs) and engine::Audio (sound).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/EngineTest.h"
#include "engine/Events.h"
#include "engine/Files.h"
#include "engine/IEngine.h"
#include "engine/Pictures.h"

namespace engine {

class SdlEngine final : public IEngine {
public:
    static SdlEngine& Instance();

    bool Initialize() override;
    void Run() override;
    void Quit() override;

    void SetString(int id, const wchar_t* value) override;
    const wchar_t* GetString(int id) override;
    void SetInt(int id, int value) override;
    int GetInt(int id) override;
    void SetBool(int id, bool value) override;
    bool GetBool(int id) override;
    void SetCallback(int id, EngineCallback callback) override;

    void GetLocalTime(EngineDateTime* out) override;
    float GetFrameTime() override;
    double GetTime() override;
    void PrintDebug(const wchar_t* text) override;
    int NarrowToWide(const char* src, wchar_t* dst, int cap) override;
    int WideToNarrow(const wchar_t* src, char* dst, int cap) override;
    void UpdateStatistics() override;
    void DebugCommand(const wchar_t* command) override;

    void SetVideoMode(int width, int height, bool windowed) override;
    void GetVideoMode(int* width, int* height, bool* windowed) override;

    int CreateTexture(int width, int height) override;
    int LoadTexture(const wchar_t* name) override;
    void ReleaseTexture(int tex) override;
    bool GetTextureSize(int tex, int* width, int* height) override;
    bool GetPixel(int tex, int x, int y, EngineColor* out) override;
    bool SaveTexture(int tex, const wchar_t* path) override;
    void FillTextureRect(int tex, int r, int g, int b, int a, int x, int y, int w, int h) override;
    void CopyTextureRect(int dstTex, int dx, int dy, int srcTex, int sx, int sy, int sw, int sh) override;
    int TextureOp47(int tex) override;

    void SetColor(int r, int g, int b, int a) override;
    void Clear() override;
    void DrawLine(float x1, float y1, float x2, float y2) override;
    void DrawTexture(int tex, float x, float y, int flags) override;
    void DrawTexturePart(int tex, float x, float y, const EngineRect& src, int flags) override;
    void DrawTextureEx(int tex, float x, float y, float angle, float sx, float sy, float pivotX, float pivotY,
                       int flags) override;
    void DrawTexturePartEx(int tex, float x, float y, float angle, float sx, float sy, float pivotX, float pivotY,
                           const EngineRect& src, int flags) override;
    void DrawTextureRotated(int tex, float x, float y, float angle, float sx, float sy, int flags) override;
    void DrawTexturePartRotated(int tex, float x, float y, float angle, float sx, float sy, const EngineRect& src,
                                int flags) override;
    void DrawQuad(const float xs[4], const float ys[4]) override;
    void DrawTexturedQuad(const float xs[4], const float ys[4], int tex, const float us[4], const float vs[4]) override;
    void SetClipRect(int x, int y, int w, int h) override;
    void SetAdditiveBlend(bool additive) override;
    void SetCursor(int tex, int hotX, int hotY) override;

    int LoadSample(const wchar_t* path) override;
    void ReleaseSample(int sample) override;
    int CreateVoice(int sample) override;
    int PlayVoice(int voice, float volume, int flags) override;
    void StopVoice(int voice) override;
    bool IsVoicePlaying(int voice) override;
    void SetVoiceVolume(int voice, float volume) override;
    void SetSoundVolume(float volume) override;
    int LoadMusic(const wchar_t* path) override;
    void ReleaseMusic(int music) override;
    int PlayMusic(int music, float startSeconds, bool loop) override;
    void StopMusic(int music) override;
    void PauseMusic(int music) override;
    void ResumeMusic(int music) override;
    int SetMusicVolume(int music, float volume) override;
    void FadeMusic(int music, float seconds, float targetVolume) override;
    bool IsMusicPlaying(int music) override;
    float GetMusicPosition(int music) override;
    float GetMusicLength(int music) override;

    bool PollEvent(EngineEvent* out) override;

    int OpenFile(const wchar_t* path, int mode) override;
    void CloseFile(int file) override;
    int SeekFile(int file, int offset, int origin) override;
    int ReadFile(int file, void* buffer, int size, int count) override;
    int WriteFile(int file, const void* buffer, int size, int count) override;
    int IsEndOfFile(int file) override;
    int GetFileSize(int file) override;
    const wchar_t* FindFirstFile(const wchar_t* pattern) override;
    const wchar_t* FindNextFile() override;
    void FindClose() override;
    const wchar_t* FindFirstDirectory(const wchar_t* pattern) override;
    int MountPack(const wchar_t* path, int flags) override;
    int FileExists(const wchar_t* path) override;

    // Used by engine::test.
    void TestReset();
    void TestPushEvent(const EngineEvent& e) { queue_.push_back(e); }
    void TestRunFrames(int frames, float dt, const std::function<void()>* extraDraw, bool capture);
    void TestRecordDraws(std::vector<test::DrawRecord>* into) { record_ = into; }
    void TestForgetDrawState();
    void TestKeepTurnedPictures(bool on) {
        keepTurned_ = on;
        if (!on) DropTurnedPictures(true);
    }
    // Changes with every upload of the handle's pixels; 0 before the first.
    uint64_t TestTextureVersion(int tex) {
        Texture* t = Tex(tex);
        return t && t->gpu && !t->dirty ? t->version : 0;
    }
    uint64_t TestUploads() const { return uploads_; }
    SDL_Texture* TestTextureOf(int tex) {
        Texture* t = Tex(tex);
        return t ? Upload(*t) : nullptr;
    }
    void TestObserveFrames(std::function<void(double)> observe) { observeFrames_ = std::move(observe); }
    SDL_Renderer* TestRenderer() const { return renderer_; }
    void TestRunLoop(int frames, float dt);
    const test::Frame& LastFrame() const { return lastFrame_; }
    bool QuitRequested() const { return quitRequested_ || closeRequested_; }
    int CloseCount() const { return closeCount_; }
    Files& GetFiles() {
        EnsureDirs();
        return files_;
    }

private:
    // Pixels and their GPU copy. Handles that loaded one unchanged picture
    // share one; a write gives the writing handle its own copy first.
    struct Texture {
        int w = 0;
        int h = 0;
        Pixels px;  // RGBA, the copy every pixel operation uses
        SDL_Texture* gpu = nullptr;
        bool dirty = true;
        bool clear = false;  // every pixel fully transparent (known once uploaded)
        bool opaque = false;  // every pixel fully opaque (known once uploaded)
        std::string source;  // the file read, while the pixels are still its own
        // The file's pixels on their way: px is filled from it on first need.
        std::shared_ptr<PictureDecoder::Job> decoding;
        // A picture decoded straight into gpu: px stays empty until a
        // pixel operation needs it, then comes from the file again.
        bool onlyInGpu = false;
        // The SDL state last set on gpu: setting it again per quad costs.
        int blend = -1;
        SDL_Color mod{0, 0, 0, 0};
        bool modKnown = false;
        // Changes with every upload of new pixels (unique across textures).
        uint64_t version = 0;
        bool screenFormat = false;  // gpu holds the pixels in the screen's format (see InScreenFormat)

        Texture() = default;
        Texture(const Texture&) = delete;
        Texture& operator=(const Texture&) = delete;
        ~Texture() {
            if (gpu) SDL_DestroyTexture(gpu);
        }
    };

    SdlEngine();

    void EnsureDirs();
    void ApplyDirs();
    void PumpSdlEvents();
    void Frame(float dt, bool capture, const std::function<void()>* extraDraw);
    void Capture();
    float NextFrameTime();
    void CloseOnce();
    void EmitModeChange();
    void ApplyVideoMode();
    Texture* Tex(int tex) {
        return tex > 0 && static_cast<size_t>(tex) < textures_.size() ? textures_[static_cast<size_t>(tex)].get()
                                                                       : nullptr;
    }
    // The handle's texture, made its own before it is written to.
    Texture* Writable(int tex);
    SDL_Texture* Upload(Texture& t);
    // The texture with its pixels decoded.
    Texture& Ready(Texture& t);
    // A large picture, or one held for its first draw, not decoded yet,
    // decoded into a new texture of its own; false when it can't be.
    bool DecodeIntoGpu(Texture& t);
    // A new texture of these RGBA pixels in the screen's format, or null.
    SDL_Texture* InScreenFormat(const uint8_t* rgba, int pitch, int w, int h);
    int AddTexture(std::shared_ptr<Texture> t);
    // mayCopy: the draw is one colour over the whole quad, so an opaque picture may be copied.
    // Sets what differs from the texture's known state; returns the blend handed to SDL.
    SDL_BlendMode SetTextureState(Texture& t, SDL_Color mod, bool mayCopy);
    void SetDrawState(SDL_Color c, SDL_BlendMode blend);
    // Every texture's SDL state and the draw state are set again at their next use.
    void ForgetDrawState();
    void DrawTransformed(int tex, const EngineRect* src, float x, float y, float angle, float sx, float sy,
                         float pivotX, float pivotY, int flags);
    void DrawCopy(Texture& t, SDL_Texture* gpu, const SDL_Rect& src, const SDL_FRect& dst, int flip);
    // SDL's software renderer at the window's own scale.
    bool SoftwareAtOwnScale() const;
    // A scaled copy cut to the screen and the clip; false when nothing of it shows.
    bool CutToView(SDL_Rect& src, SDL_FRect& dst, int flip) const;
    void DrawGeometry(Texture& t, SDL_Texture* gpu, const SDL_Vertex verts[4]);
    // Draws a turned quad as a copy of its picture turned once before; false
    // when it is to be drawn as triangles (see turned_).
    bool DrawTurnedPicture(Texture& t, SDL_Texture* gpu, const SDL_Vertex verts[4]);
    // The pictures not drawn in this frame go (all of them with `all`).
    void DropTurnedPictures(bool all);
    void CountDraw(int vertices, int triangles);
    // False when nothing drawn inside these bounds can reach the screen (or the clip).
    bool MayShow(float minX, float minY, float maxX, float maxY) const;
    bool MayShow(const SDL_FRect& r) const { return MayShow(r.x, r.y, r.x + r.w, r.y + r.h); }
    bool MayShow(const SDL_Vertex verts[4]) const;
    SDL_BlendMode Blend() const { return additive_ ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

    bool initialized_ = false;
    bool dirsReady_ = false;
    bool headless_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;

    std::map<int, std::wstring> strings_;
    std::map<int, int> ints_;
    std::map<int, bool> bools_;
    EngineCallback onFrame_ = nullptr;
    EngineCallback onRender_ = nullptr;
    EngineCallback onClose_ = nullptr;

    int videoW_ = 1024;
    int videoH_ = 768;
    bool windowed_ = true;

    std::deque<EngineEvent> queue_;
    EventTranslator translator_;

    // Indexed by handle; handles are never reused, a released one stays null.
    std::vector<std::shared_ptr<Texture>> textures_{nullptr};
    int liveTextures_ = 0;
    // Pictures loaded and still held, by the file read.
    std::map<std::string, std::weak_ptr<Texture>> loaded_;
    PictureDecoder decoder_;
    // Until the first frame is shown, pictures wait for their draw (see PictureDecoder::Hold).
    bool holdingPictures_ = false;
    bool firstFrameShown_ = false;
    // The renderer's draw colour and blend mode as last set.
    bool drawStateKnown_ = false;
    SDL_Color drawColor_{0, 0, 0, 0};
    SDL_BlendMode drawBlend_ = SDL_BLENDMODE_NONE;
    std::vector<test::DrawRecord>* record_ = nullptr;

    // A large textured quad drawn turned the same way in two frames running
    // (the wheel at rest) is turned once into a picture of its own, copied
    // from then on: SDL's software renderer spends on a turned quad many
    // times what a copy of the same pixels costs. Only there, at scale 1:
    // it places a quad's corners on whole pixels, so the quad turned into
    // the picture covers the same pixels the screen's would.
    struct TurnedPicture {
        SDL_Texture* source = nullptr;
        uint64_t version = 0;
        SDL_Vertex verts[4]{};  // from the whole pixel at the top left of the quad's bounds
        int w = 0, h = 0;
        SDL_Texture* picture = nullptr;  // made when the quad comes back in the next frame
        long frame = -1;                 // last drawn
    };
    std::vector<TurnedPicture> turned_;
    bool keepTurned_ = true;
    Uint32 screenFormat_ = SDL_PIXELFORMAT_UNKNOWN;  // opaque pictures' format in the software renderer
    bool softwareTargets_ = false;  // the software renderer (which can draw into textures)
    uint64_t uploads_ = 0;
    std::function<void(double)> observeFrames_;

    SDL_Color color_{255, 255, 255, 255};
    bool additive_ = false;
    bool clipOn_ = false;
    SDL_Rect clip_{0, 0, 0, 0};
    int cursorTex_ = -1;
    int cursorHotX_ = 0;
    int cursorHotY_ = 0;

    Files files_;
    std::vector<std::wstring> found_;
    size_t foundIndex_ = 0;

    Audio audio_;

    // Loop state.
    bool running_ = false;
    bool quitRequested_ = false;
    bool closeRequested_ = false;
    bool closed_ = false;
    int closeCount_ = 0;
    float fixedDt_ = 0.0f;
    int quitAfter_ = 0;
    std::string capturePath_;
    float frameTime_ = 1.0f / 60.0f;
    double simTime_ = 0.0;
    Uint64 lastCounter_ = 0;
    Uint64 startCounter_ = 0;
    long frames_ = 0;
    double fpsWindowStart_ = 0.0;
    int fpsFrames_ = 0;
    int fps_ = 60;
    int frameCalls_ = 0, frameVerts_ = 0, frameTris_ = 0;
    int lastCalls_ = 0, lastVerts_ = 0, lastTris_ = 0;
    test::Frame lastFrame_;
};

}  // namespace engine
