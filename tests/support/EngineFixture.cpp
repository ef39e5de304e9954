/*
 * Wraps the headless engine's test hooks in a GoogleTest fixture. SetUp starts the engine once and
 * resets it, and TearDown resets it again. The directory helpers read the engine's own directory
 * strings, so tests write under the engine's user directory.
 */
#include "support/EngineFixture.h"

#include <filesystem>
#include <fstream>

#include "app/Log.h"
#include "engine/Text.h"

namespace support {

void EngineFixture::SetUp() {
    // A failed ASSERT in SetUp ends the test before the body runs.
    ASSERT_TRUE(engine::test::EnsureInitialized()) << "the headless engine did not start";
    engine::test::Reset();
    engine = getEngineInterface(5701);
    // An application run by an earlier test narrows the log; each test starts with all of it.
    engLog::Instance()->SetMask(0xffff);
}

void EngineFixture::TearDown() { engine::test::Reset(); }

const engine::test::Frame& EngineFixture::RunFrames(int frames, float dt) {
    engine::test::RunFrames(frames, dt);
    return engine::test::LastFrame();
}

std::string EngineFixture::ResourceDir() const { return engine::WideToUtf8(engine->GetString(ENG_STR_RESOURCE_DIR)); }

std::string EngineFixture::UserDir() const { return engine::WideToUtf8(engine->GetString(ENG_STR_USER_DIR)); }

std::string EngineFixture::ScratchDir() const {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterized test names contain '/', which would otherwise nest directories.
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    std::string dir = UserDir() + "scratch/" + name + "/";
    std::error_code ec;
    // Errors are ignored through `ec`. Each call wipes whatever an earlier call left there.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir;
}

// Errors are not reported. When the directory or file cannot be made, nothing is written.
void WriteFile(const std::string& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}  // namespace support
