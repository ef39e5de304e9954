// An engine that does nothing and answers every call with a neutral value.
// Test fakes derive from it and override only what their test looks at.
#pragma once

#include "engine/IEngine.h"

namespace support {

class InertEngine : public IEngine {
public:
    // Initialize reports failure, so code that checks it stops before using the engine.
    bool Initialize() override { return false; }
    void Run() override {}
    void Quit() override {}

    void SetString(int, const wchar_t*) override {}
    // No string is ever available: a derived fake must override this before any caller reads the
    // result.
    const wchar_t* GetString(int) override { return nullptr; }
    void SetInt(int, int) override {}
    int GetInt(int) override { return 0; }
    void SetBool(int, bool) override {}
    bool GetBool(int) override { return false; }
    void SetCallback(int, EngineCallback) override {}

    // Zeroes every field of the caller's date and time.
    void GetLocalTime(EngineDateTime* out) override { *out = EngineDateTime{}; }
    float GetFrameTime() override { return 0; }
    double GetTime() override { return 0; }
    void PrintDebug(const wchar_t*) override {}
    // With room for it, writes a terminator, so the caller gets an empty string and a count of 0.
    int NarrowToWide(const char*, wchar_t* dst, int cap) override {
        if (dst && cap > 0) dst[0] = 0;
        return 0;
    }
    int WideToNarrow(const wchar_t*, char* dst, int cap) override {
        if (dst && cap > 0) dst[0] = 0;
        return 0;
    }
    void UpdateStatistics() override {}
    void DebugCommand(const wchar_t*) override {}

    void SetVideoMode(int, int, bool) override {}
    // Leaves all three outputs unwritten, so callers see whatever they held before.
    void GetVideoMode(int*, int*, bool*) override {}

    // Texture creation and loading hand back -1 as the failed handle.
    int CreateTexture(int, int) override { return -1; }
    int LoadTexture(const wchar_t*) override { return -1; }
    void ReleaseTexture(int) override {}
    // Returns false without writing the width and height.
    bool GetTextureSize(int, int*, int*) override { return false; }
    bool GetPixel(int, int, int, EngineColor*) override { return false; }
    bool SaveTexture(int, const wchar_t*) override { return false; }
    void FillTextureRect(int, int, int, int, int, int, int, int, int) override {}
    void CopyTextureRect(int, int, int, int, int, int, int, int) override {}
    int TextureOp47(int) override { return 0; }

    void SetColor(int, int, int, int) override {}
    void Clear() override {}
    void DrawLine(float, float, float, float) override {}
    void DrawTexture(int, float, float, int) override {}
    void DrawTexturePart(int, float, float, const EngineRect&, int) override {}
    void DrawTextureEx(int, float, float, float, float, float, float, float, int) override {}
    void DrawTexturePartEx(int, float, float, float, float, float, float, float, const EngineRect&, int) override {}
    void DrawTextureRotated(int, float, float, float, float, float, int) override {}
    void DrawTexturePartRotated(int, float, float, float, float, float, const EngineRect&, int) override {}
    void DrawQuad(const float[4], const float[4]) override {}
    void DrawTexturedQuad(const float[4], const float[4], int, const float[4], const float[4]) override {}
    void SetClipRect(int, int, int, int) override {}
    void SetAdditiveBlend(bool) override {}
    void SetCursor(int, int, int) override {}

    // Sample, voice and music loads and plays all return -1, so every handle a caller gets is
    // invalid.
    int LoadSample(const wchar_t*) override { return -1; }
    void ReleaseSample(int) override {}
    int CreateVoice(int) override { return -1; }
    int PlayVoice(int, float, int) override { return -1; }
    void StopVoice(int) override {}
    bool IsVoicePlaying(int) override { return false; }
    void SetVoiceVolume(int, float) override {}
    void SetSoundVolume(float) override {}
    int LoadMusic(const wchar_t*) override { return -1; }
    void ReleaseMusic(int) override {}
    int PlayMusic(int, float, bool) override { return -1; }
    void StopMusic(int) override {}
    void PauseMusic(int) override {}
    void ResumeMusic(int) override {}
    // Reports that no volume was set.
    int SetMusicVolume(int, float) override { return 0; }
    void FadeMusic(int, float, float) override {}
    // Nothing ever plays, so position and length read as 0.
    bool IsMusicPlaying(int) override { return false; }
    float GetMusicPosition(int) override { return 0; }
    float GetMusicLength(int) override { return 0; }

    // The event queue is always empty, so a polling loop ends on its first call.
    bool PollEvent(EngineEvent*) override { return false; }

    // Every open fails, and a seek answers -1.
    int OpenFile(const wchar_t*, int) override { return -1; }
    void CloseFile(int) override {}
    int SeekFile(int, int, int) override { return -1; }
    // Reads and writes move 0 bytes.
    int ReadFile(int, void*, int, int) override { return 0; }
    int WriteFile(int, const void*, int, int) override { return 0; }
    // Reports end of file, so read loops stop at once.
    int IsEndOfFile(int) override { return 1; }
    int GetFileSize(int) override { return 0; }
    // A directory search finds no entries.
    const wchar_t* FindFirstFile(const wchar_t*) override { return nullptr; }
    const wchar_t* FindNextFile() override { return nullptr; }
    void FindClose() override {}
    // Pack mounts and file lookups both answer 0.
    int MountPack(const wchar_t*, int) override { return 0; }
    int FileExists(const wchar_t*) override { return 0; }
};

}  // namespace support
