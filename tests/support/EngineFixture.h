// A GoogleTest fixture that hands each test the real engine, initialised
// headless once per process and reset between tests: empty event queue, no
// callbacks, no textures, no packs, white colour, no clip.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineTest.h"
#include "engine/IEngine.h"

namespace support {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs whole frames (callbacks included) and returns the last one drawn.
    const engine::test::Frame& RunFrames(int frames, float dt = 1.0f / 60.0f);
    // One frame that draws `draw` after the render callback.
    engine::test::Frame Render(const std::function<void()>& draw) { return engine::test::RenderOnce(draw); }

    // The engine's resource and user directories (both end in '/').
    std::string ResourceDir() const;
    std::string UserDir() const;
    // An empty directory of this test's own under the user directory, ending in '/'.
    std::string ScratchDir() const;

    IEngine* engine = nullptr;
};

// Writes `text` to `path`, creating its directories.
void WriteFile(const std::string& path, const std::string& text);

}  // namespace support
