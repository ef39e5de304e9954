// A particle texture or shape image, loaded through the engine on demand.
// Instances of the same effect share one engine texture per path: the first
// user loads it, the last one lets it go.
#pragma once

#include <string>

class engParticleTexture {
public:
    engParticleTexture() = default;
    explicit engParticleTexture(const std::string& path) : path(path) {}
    engParticleTexture(const engParticleTexture&) = delete;
    engParticleTexture& operator=(const engParticleTexture&) = delete;
    ~engParticleTexture() { Unacquire(); }

    // A new path lets the old texture go first.
    void SetPath(const std::string& newPath);
    const std::string& GetPath() const { return path; }

    // True when the texture is loaded (now or before).
    bool Acquire();
    void Unacquire();
    bool IsAcquired() const { return handle >= 0; }
    int GetHandle() const { return handle; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // Alpha of one texel; 0 outside the texture or when not acquired.
    int GetAlpha(int x, int y) const;

    // Engine textures held by particle textures, for tests and the overlay.
    static int SharedCount();

private:
    std::string path;
    int handle = -1;
    int width = 0, height = 0;
};
