// layout-shot RESOURCE_DIR Layouts/NAME.xml OUT.png [WIDTHxHEIGHT] [--boxes]
//
// Loads the layout the way a screen does (the game's resource directory, its
// images, fonts and strings), draws one frame headless and writes it as a PNG.
// WIDTHxHEIGHT is the screen size the layout is laid out for (default
// 1024x768) and the size of the picture. --boxes outlines every visible
// object's box on top, which shows where plain objects sit.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Engine.h"
#include "app/GameApp.h"
#include "app/Log.h"
#include "engine/EngineTest.h"
#include "layout/AppServices.h"
#include "layout/FontManager.h"
#include "layout/Layout.h"

namespace {

const int kScreenW = 1024;
const int kScreenH = 768;

int Usage() {
    std::fprintf(stderr,
                 "usage: layout-shot RESOURCE_DIR Layouts/NAME.xml OUT.png [WIDTHxHEIGHT] [--boxes]\n"
                 "  renders the layout headless into OUT.png\n");
    return 1;
}

// "Layouts/dialogs/yes_no.xml" -> "dialogs/yes_no", as engLayout::Load wants it.
std::string LayoutName(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    const std::string prefix = "Layouts/";
    if (path.compare(0, prefix.size(), prefix) == 0) path.erase(0, prefix.size());
    const std::string ext = ".xml";
    if (path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0)
        path.erase(path.size() - ext.size());
    return path;
}

bool ParseSize(const std::string& text, int* w, int* h) {
    int a = 0, b = 0;
    char x = 0;
    if (std::sscanf(text.c_str(), "%d%c%d", &a, &x, &b) != 3 || (x != 'x' && x != 'X') || a <= 0 || b <= 0) return false;
    *w = a;
    *h = b;
    return true;
}

void OutlineVisible(engLayoutObject* o) {
    if (!o->IsVisible()) return;
    o->GetOBB().DebugDraw();
    for (int i = 0; i < o->ChildCount(); ++i) OutlineVisible(o->GetChild(i));
}

// The app object stands in for the game's: it owns the image manager that
// picture widgets load through.
class ShotApp : public engGameApp {};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    bool boxes = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--boxes")
            boxes = true;
        else if (a.size() > 1 && a[0] == '-' && a[1] == '-')
            return Usage();
        else
            args.push_back(a);
    }
    if (args.size() < 3 || args.size() > 4) return Usage();
    int width = kScreenW, height = kScreenH;
    if (args.size() == 4 && !ParseSize(args[3], &width, &height)) return Usage();

    std::error_code ec;
    std::string resourceDir = std::filesystem::absolute(args[0], ec).string();
    if (resourceDir.empty() || resourceDir.back() != '/') resourceDir += '/';
    if (!std::filesystem::is_directory(resourceDir)) {
        std::fprintf(stderr, "layout-shot: no resource directory '%s'\n", resourceDir.c_str());
        return 1;
    }
    const std::string name = LayoutName(args[1]);
    const std::string out = args[2];

    // Headless, silent, and with the log kept out of any player's profile.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    setenv("VELMORA_RESDIR", resourceDir.c_str(), 1);
    const std::filesystem::path userDir = std::filesystem::temp_directory_path() / "velmora-layout-shot";
    setenv("VELMORA_TEST_USERDIR", (userDir.string() + "/").c_str(), 0);

    if (!g_engine) {
        std::fprintf(stderr, "layout-shot: no engine\n");
        return 2;
    }
    engInstallAppServices();
    ShotApp app;
    g_engine->SetVideoMode(width, height, true);
    if (!engine::test::EnsureInitialized()) {
        std::fprintf(stderr, "layout-shot: the engine did not start\n");
        return 2;
    }

    // Text widgets draw in the fonts and styles of the resource directory.
    engFontManager::Instance()->Load();

    int status = 0;
    {
        engLayout layout;
        if (!layout.Load(name)) {
            std::fprintf(stderr, "layout-shot: can't load layout '%s' from '%s'\n", name.c_str(), resourceDir.c_str());
            status = 2;
        } else {
            layout.Acquire();
            layout.Update(0.0f);
            engine::test::Frame frame = engine::test::RenderOnce([&] {
                layout.Draw();
                if (boxes) {
                    g_engine->SetColor(0, 255, 255, 255);
                    for (int i = 0; i < layout.ChildCount(); ++i) OutlineVisible(layout.GetChild(i));
                }
            });
            // The frame covers the game's 1024x768 screen; keep the asked part.
            if (width > frame.width || height > frame.height)
                std::fprintf(stderr, "layout-shot: %dx%d cut to the %dx%d screen\n", width, height, frame.width, frame.height);
            engine::test::Frame shot;
            shot.width = std::min(width, frame.width);
            shot.height = std::min(height, frame.height);
            shot.rgba.resize(static_cast<size_t>(shot.width) * shot.height * 4);
            for (int y = 0; y < shot.height; ++y) {
                const uint8_t* src = frame.rgba.data() + (static_cast<size_t>(y) * frame.width) * 4;
                std::copy(src, src + shot.width * 4, shot.rgba.data() + static_cast<size_t>(y) * shot.width * 4);
            }
            if (!shot.SavePng(out)) {
                std::fprintf(stderr, "layout-shot: can't write '%s'\n", out.c_str());
                status = 3;
            }
        }
        layout.Release();
    }
    return status;
}
