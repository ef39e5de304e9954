// Running the layout-shot authoring tool of this build from a test, and reading
// the PNG it writes.
#pragma once

#include <string>
#include <vector>

namespace support {

// The tool's path in this build; empty when it was not built.
std::string LayoutShotTool();

// A fresh output path under the build's test user directory (the old file removed).
std::string ShotOutput(const std::string& fileName);

// Runs the tool over the build's resources; `extra` is appended to the command line.
// Returns the tool's exit status.
int RunLayoutShot(const std::string& layout, const std::string& out, const std::string& extra = "");

// A PNG read back as RGBA bytes.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    std::vector<int> Rgb(int x, int y) const;
};
bool LoadPng(const std::string& path, Picture& out);

}  // namespace support
