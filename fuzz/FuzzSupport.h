// Shared set-up of the fuzz harnesses: a headless engine whose user directory
// (and, for harnesses that write data files, resource directory) is a scratch
// folder of this process, and a quiet log so that no input writes a file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Engine.h"
#include "app/Log.h"
#include "engine/EngineTest.h"
#include "engine/Text.h"

namespace fuzz {

inline std::string Scratch() {
    static const std::string dir =
        (std::filesystem::temp_directory_path() / ("velmora-fuzz-" + std::to_string(getpid()))).string() + "/";
    return dir;
}

// The built resources (VELMORA_RESDIR, set by scripts/fuzz.sh).
inline std::string Resources() {
    const char* dir = std::getenv("VELMORA_RESDIR");
    return dir ? std::string(dir) + "/" : std::string("res/");
}

// ownResources: data files are written into a scratch resource directory;
// otherwise the built resources are read.
inline void Start(bool ownResources) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::filesystem::create_directories(Scratch() + "res/data");
    std::filesystem::create_directories(Scratch() + "user");
    engine::test::EnsureInitialized();
    const std::string res = ownResources ? Scratch() + "res/" : Resources();
    g_engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(res).c_str());
    g_engine->SetString(ENG_STR_USER_DIR, engine::Utf8ToWide(Scratch() + "user/").c_str());
    engLog::Instance()->SetMask(0);
    static bool cleanup = false;
    if (!cleanup) {
        cleanup = true;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
    }
}

inline void Write(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

inline void Copy(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fuzz
