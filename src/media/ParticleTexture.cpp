/*
 * Counts engine textures by path in one process-wide map, so instances with the same path share a
 * single engine load. Acquire finds or loads the entry, raises its count and copies its handle and
 * size into the instance. Unacquire lowers the count, releasing and erasing the entry at zero, and
 * SetPath unacquires before switching paths.
 */
#include "media/ParticleTexture.h"

#include <map>

#include "app/Engine.h"
#include "app/Log.h"

namespace {

struct SharedTexture {
    int handle = -1;
    int uses = 0;
    int width = 0, height = 0;
};

// Never freed: instances owned by other statics may let their textures go
// during exit, after this unit's statics would have been destroyed.
std::map<std::string, SharedTexture>& Shared() {
    static auto* textures = new std::map<std::string, SharedTexture>();
    return *textures;
}

}  // namespace

void engParticleTexture::SetPath(const std::string& newPath) {
    if (newPath == path) return;
    Unacquire();
    path = newPath;
}

bool engParticleTexture::Acquire() {
    if (handle >= 0) return true;
    // Fails without a path or engine; the instance stays unacquired and may try again later.
    if (path.empty() || !g_engine) return false;
    auto& textures = Shared();
    auto it = textures.find(path);
    if (it == textures.end()) {
        std::wstring wide = engStringUtil::Instance()->ToWide(path);
        const int tex = g_engine->LoadTexture(wide.c_str());
        if (tex < 0) return false;
        SharedTexture shared;
        shared.handle = tex;
        // A size the engine cannot report is stored as 0 by 0, and the texture is still shared.
        if (!g_engine->GetTextureSize(tex, &shared.width, &shared.height)) shared.width = shared.height = 0;
        it = textures.emplace(path, shared).first;
    }
    ++it->second.uses;
    handle = it->second.handle;
    width = it->second.width;
    height = it->second.height;
    return true;
}

void engParticleTexture::Unacquire() {
    if (handle < 0) return;
    auto& textures = Shared();
    auto it = textures.find(path);
    // The handle goes back to the engine only when the last user lets go.
    if (it != textures.end() && --it->second.uses <= 0) {
        if (g_engine) g_engine->ReleaseTexture(it->second.handle);
        textures.erase(it);
    }
    handle = -1;
    width = height = 0;
}

int engParticleTexture::GetAlpha(int x, int y) const {
    if (handle < 0 || !g_engine) return 0;
    EngineColor c;
    if (!g_engine->GetPixel(handle, x, y, &c)) return 0;
    return c.a;
}

int engParticleTexture::SharedCount() { return static_cast<int>(Shared().size()); }
