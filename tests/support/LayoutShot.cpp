/*
 * Helps tests run the build's layout-shot tool and check its output. The resource directory comes
 * from the environment and output goes to the test's user directory. RunLayoutShot builds a shell
 * command from these, and LoadPng reads the picture back as tightly packed RGBA rows.
 */
#include "support/LayoutShot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace support {
namespace {

std::string ResDir() {
    // An unset variable gives an empty path, which LayoutShotTool treats as having no tool.
    const char* res = std::getenv("VELMORA_RESDIR");
    return res ? res : "";
}

// The build's own directory: tests run with a resource directory of their
// own, so the tools are not found beside it.
std::string BuildDir() { return VELMORA_BUILD_DIR; }

// Where this test program may write: its own user directory when it has one.
std::string OutputDir() {
    const char* user = std::getenv("VELMORA_TEST_USERDIR");
    // An empty variable counts as unset.
    return user && *user ? std::string(user) : BuildDir() + "testuser/";
}

}  // namespace

std::string LayoutShotTool() {
    // Without a resource directory there is no tool, even when it was built.
    if (ResDir().empty()) return "";
    const std::string tool = BuildDir() + "tools/layout-shot/layout-shot";
    return std::filesystem::exists(tool) ? tool : "";
}

std::string ShotOutput(const std::string& fileName) {
    std::filesystem::create_directories(OutputDir());
    const std::string out = OutputDir() + fileName;
    // Removing the old file keeps an earlier run's picture from passing as this run's.
    std::filesystem::remove(out);
    return out;
}

int RunLayoutShot(const std::string& layout, const std::string& out, const std::string& extra) {
    // Tool, resource and output paths are single-quoted. `layout` and `extra` go in as they are,
    // so the shell splits them into words.
    const std::string command =
        "'" + LayoutShotTool() + "' '" + ResDir() + "' " + layout + " '" + out + "'" + (extra.empty() ? "" : " " + extra);
    // Returns the raw status from std::system, which is 0 when the tool succeeds.
    return std::system(command.c_str());
}

std::vector<int> Picture::Rgb(int x, int y) const {
    // Example: w 4, pixel (1,2) starts at byte (2*4+1)*4 = 36. The caller keeps x and y inside the
    // picture.
    const unsigned char* p = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
    return {p[0], p[1], p[2]};
}

bool LoadPng(const std::string& path, Picture& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    // Converting to RGBA32 gives R,G,B,A byte order whatever the file held.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    out.w = rgba->w;
    out.h = rgba->h;
    out.rgba.resize(static_cast<size_t>(out.w) * out.h * 4);
    // Rows are copied one at a time because the surface pitch can be wider than w*4 bytes.
    for (int y = 0; y < out.h; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * out.w * 4,
                    static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch, static_cast<size_t>(out.w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace support
