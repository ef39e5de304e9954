// The engine interface: window, loop, drawing, textures, sound, files and input.
// Everything the game does with the machine goes through here. One implementation
// over SDL2 lives in this folder; getEngineInterface(5701) hands it out.
#pragma once

#include <cstdint>

struct EngineEvent {
    int32_t type = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
};

// Local date and time: [0] sec, [1] min, [2] hour, [3] month 1-12, [4] day,
// [5] weekday, [6..7] year (little-endian u16).
struct EngineDateTime {
    uint8_t bytes[8] = {};
    int Second() const { return bytes[0]; }
    int Minute() const { return bytes[1]; }
    int Hour() const { return bytes[2]; }
    int Month() const { return bytes[3]; }
    int Day() const { return bytes[4]; }
    int Year() const { return bytes[6] | (bytes[7] << 8); }
};

struct EngineRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct EngineColor {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

using EngineCallback = void (*)();

// Property numbers.
enum EngineProperty : int {
    ENG_BOOL_INACTIVE = 1,
    ENG_BOOL_VSYNC = 2,
    ENG_BOOL_CONSOLE = 3,
    ENG_BOOL_DEBUGTEST = 5,
    ENG_BOOL_HIGHRES = 6,
    ENG_BOOL_NOFULLSCREEN = 8,
    ENG_BOOL_SOUND_DISABLED = 9,
    ENG_INT_VIDEO_BACKEND = 20,
    ENG_INT_FPS = 23,
    ENG_INT_DRAW_CALLS = 24,
    ENG_INT_VERTICES = 25,
    ENG_INT_TRIANGLES = 26,
    ENG_INT_TEXTURE_BYTES = 27,
    ENG_INT_TEXTURES = 28,
    ENG_STR_ENGINE_VERSION = 60,
    ENG_STR_APP_NAME = 61,
    ENG_STR_APP_NAME2 = 62,
    ENG_STR_VERSION = 63,
    ENG_STR_USER_DIR = 64,
    ENG_STR_COMMAND_LINE = 65,
    ENG_STR_LANGUAGE = 66,
    ENG_STR_RESOURCE_DIR = 67,
    ENG_STR_ATLAS_DIR = 68,
    ENG_CALLBACK_FRAME = 40,
    ENG_CALLBACK_RENDER = 41,
    ENG_CALLBACK_CLOSE = 42,
};

class IEngine {
public:
    virtual ~IEngine() = default;

    // Application
    virtual bool Initialize() = 0;
    virtual void Run() = 0;
    virtual void Quit() = 0;

    // Properties
    virtual void SetString(int id, const wchar_t* value) = 0;
    virtual const wchar_t* GetString(int id) = 0;
    virtual void SetInt(int id, int value) = 0;
    virtual int GetInt(int id) = 0;
    virtual void SetBool(int id, bool value) = 0;
    virtual bool GetBool(int id) = 0;
    virtual void SetCallback(int id, EngineCallback callback) = 0;

    // Time and text
    virtual void GetLocalTime(EngineDateTime* out) = 0;
    virtual float GetFrameTime() = 0;
    virtual double GetTime() = 0;
    virtual void PrintDebug(const wchar_t* text) = 0;
    // UTF-8 <-> wide; cut to cap-1 units, always terminated; return the length written.
    virtual int NarrowToWide(const char* src, wchar_t* dst, int cap) = 0;
    virtual int WideToNarrow(const wchar_t* src, char* dst, int cap) = 0;
    virtual void UpdateStatistics() = 0;
    virtual void DebugCommand(const wchar_t* command) = 0;

    // Video: always reports the logical 1024x768.
    virtual void SetVideoMode(int width, int height, bool windowed) = 0;
    virtual void GetVideoMode(int* width, int* height, bool* windowed) = 0;

    // Textures
    virtual int CreateTexture(int width, int height) = 0;
    virtual int LoadTexture(const wchar_t* name) = 0;
    virtual void ReleaseTexture(int tex) = 0;
    virtual bool GetTextureSize(int tex, int* width, int* height) = 0;
    virtual bool GetPixel(int tex, int x, int y, EngineColor* out) = 0;
    virtual bool SaveTexture(int tex, const wchar_t* path) = 0;
    virtual void FillTextureRect(int tex, int r, int g, int b, int a, int x, int y, int w, int h) = 0;
    virtual void CopyTextureRect(int dstTex, int dx, int dy, int srcTex, int sx, int sy, int sw, int sh) = 0;
    // Decodes the picture now and hands it to the renderer, as its first draw
    // would: a picture first drawn mid-play is made ready while the game
    // loads. 1 when the texture is ready to draw.
    virtual int TextureOp47(int tex) = 0;

    // Drawing. The current colour modulates textured draws. Angles in degrees,
    // clockwise on screen. flags: bit 0 mirror horizontally, bit 1 vertically.
    virtual void SetColor(int r, int g, int b, int a) = 0;
    virtual void Clear() = 0;
    virtual void DrawLine(float x1, float y1, float x2, float y2) = 0;
    // Top-left at (x, y), unscaled.
    virtual void DrawTexture(int tex, float x, float y, int flags) = 0;
    virtual void DrawTexturePart(int tex, float x, float y, const EngineRect& src, int flags) = 0;
    // Unrotated top-left at (x, y); scaled, then rotated about (x + pivotX*sx, y + pivotY*sy).
    virtual void DrawTextureEx(int tex, float x, float y, float angle, float sx, float sy, float pivotX, float pivotY, int flags) = 0;
    virtual void DrawTexturePartEx(int tex, float x, float y, float angle, float sx, float sy, float pivotX, float pivotY,
                                   const EngineRect& src, int flags) = 0;
    // Centred at (x, y); scaled, then rotated about the centre.
    virtual void DrawTextureRotated(int tex, float x, float y, float angle, float sx, float sy, int flags) = 0;
    virtual void DrawTexturePartRotated(int tex, float x, float y, float angle, float sx, float sy, const EngineRect& src,
                                        int flags) = 0;
    // Vertices TL, TR, BR, BL.
    virtual void DrawQuad(const float xs[4], const float ys[4]) = 0;
    virtual void DrawTexturedQuad(const float xs[4], const float ys[4], int tex, const float us[4], const float vs[4]) = 0;
    // (0,0,0,0) turns clipping off.
    virtual void SetClipRect(int x, int y, int w, int h) = 0;
    virtual void SetAdditiveBlend(bool additive) = 0;
    // tex -1: the system cursor.
    virtual void SetCursor(int tex, int hotX, int hotY) = 0;

    // Sound: samples on voices; music streams, many at once.
    virtual int LoadSample(const wchar_t* path) = 0;
    virtual void ReleaseSample(int sample) = 0;
    virtual int CreateVoice(int sample) = 0;
    virtual int PlayVoice(int voice, float volume, int flags) = 0;
    virtual void StopVoice(int voice) = 0;
    virtual bool IsVoicePlaying(int voice) = 0;
    virtual void SetVoiceVolume(int voice, float volume) = 0;
    virtual void SetSoundVolume(float volume) = 0;
    virtual int LoadMusic(const wchar_t* path) = 0;
    virtual void ReleaseMusic(int music) = 0;
    virtual int PlayMusic(int music, float startSeconds, bool loop) = 0;
    virtual void StopMusic(int music) = 0;
    virtual void PauseMusic(int music) = 0;
    virtual void ResumeMusic(int music) = 0;
    virtual int SetMusicVolume(int music, float volume) = 0;
    virtual void FadeMusic(int music, float seconds, float targetVolume) = 0;
    virtual bool IsMusicPlaying(int music) = 0;
    virtual float GetMusicPosition(int music) = 0;
    virtual float GetMusicLength(int music) = 0;

    // Events
    virtual bool PollEvent(EngineEvent* out) = 0;

    // Files. Modes: 0 write (create/truncate), 1 read, 2 append.
    virtual int OpenFile(const wchar_t* path, int mode) = 0;
    virtual void CloseFile(int file) = 0;
    // origin 0 start, 1 current, 2 end; returns the new position or -1.
    virtual int SeekFile(int file, int offset, int origin) = 0;
    virtual int ReadFile(int file, void* buffer, int size, int count) = 0;
    virtual int WriteFile(int file, const void* buffer, int size, int count) = 0;
    virtual int IsEndOfFile(int file) = 0;
    virtual int GetFileSize(int file) = 0;
    // Bare names matching a '*'/'?' pattern in the last component; null at the end.
    virtual const wchar_t* FindFirstFile(const wchar_t* pattern) = 0;
    virtual const wchar_t* FindNextFile() = 0;
    virtual void FindClose() = 0;
    // Starts a search of sub-directory names instead; FindNextFile goes on with it.
    virtual const wchar_t* FindFirstDirectory(const wchar_t* /*pattern*/) { return nullptr; }
    virtual int MountPack(const wchar_t* path, int flags) = 0;
    virtual int FileExists(const wchar_t* path) = 0;
};

extern "C" IEngine* getEngineInterface(int version);
