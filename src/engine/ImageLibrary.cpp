/*
 * Loads SDL_image at run time, trying a fixed list of library names, and looks up IMG_Load_RW and
 * IMG_SavePNG in it. The result is kept in a function-local static, so the look-up happens only on
 * the first call to Open. Load and SavePng each go through Open. When their own function is
 * missing they report the stored reason; otherwise they report SDL's error.
 */
#include "engine/ImageLibrary.h"

#include <SDL_image.h>

namespace engine::image {
namespace {

struct Library {
    void* handle = nullptr;
    decltype(&IMG_Load_RW) load = nullptr;
    decltype(&IMG_SavePNG) savePng = nullptr;
    std::string error;
};

const Library& Open() {
    // Opened once and kept: the surfaces it hands out may outlive any caller.
    static const Library library = [] {
        Library l;
        // The names SDL_image's own build gives the library on each system.
        for (const char* name : {"libSDL2_image-2.0.so.0", "libSDL2_image.so", "libSDL2_image-2.0.0.dylib",
                                 "SDL2_image.dll"}) {
            // The first name that loads wins; the names after it are not tried.
            if ((l.handle = SDL_LoadObject(name))) break;
        }
        if (!l.handle) {
            l.error = std::string("no SDL_image: ") + SDL_GetError();
            return l;
        }
        l.load = reinterpret_cast<decltype(&IMG_Load_RW)>(SDL_LoadFunction(l.handle, "IMG_Load_RW"));
        l.savePng = reinterpret_cast<decltype(&IMG_SavePNG)>(SDL_LoadFunction(l.handle, "IMG_SavePNG"));
        // The reason is set when either function is missing, but Load and SavePng each test only
        // their own pointer, so one can still work while the other fails.
        if (!l.load || !l.savePng) l.error = std::string("SDL_image lacks a function: ") + SDL_GetError();
        return l;
    }();
    return library;
}

}  // namespace

SDL_Surface* Load(const void* bytes, size_t size, std::string& error) {
    const Library& l = Open();
    if (!l.load) {
        error = l.error;
        return nullptr;
    }
    // The second argument 1 makes IMG_Load_RW free the memory stream itself, whether or not
    // decoding succeeds.
    SDL_Surface* surface = l.load(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1);
    if (!surface) error = SDL_GetError();
    return surface;
}

bool SavePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    const Library& l = Open();
    if (!l.savePng) {
        error = l.error;
        return false;
    }
    // IMG_SavePNG returns 0 on success.
    if (l.savePng(surface, path.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

}  // namespace engine::image
