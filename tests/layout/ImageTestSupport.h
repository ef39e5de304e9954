// Shared by the picture and font tests: a headless engine per test, a scratch
// folder in the test user directory, and a log listener to read warnings.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "app/Log.h"
#include "engine/EngineTest.h"
#include "support/EngineFixture.h"

namespace imgtest {

// Reads the resource folder from `VELMORA_RESDIR` and ends it with '/' so a relative resource path
// can be appended. When the variable is unset the result is empty, and paths stay relative to the
// working directory.
inline std::string ResDir()
{
    const char* dir = std::getenv("VELMORA_RESDIR");
    std::string s = dir ? dir : "";
    if (!s.empty() && s.back() != '/')
        s += '/';
    return s;
}

// Registers itself with the engine log on construction and removes itself on destruction. It
// collects lines only while it is in scope.
struct LogCapture : engLogListener {
    std::vector<std::pair<std::wstring, int>> lines;
    LogCapture() { engLog::Instance()->AddListener(this); }
    ~LogCapture() override { engLog::Instance()->RemoveListener(this); }
    void OnLogRecord(const std::wstring& text, int type) override { lines.emplace_back(text, type); }
    // Counts lines that match both the text and the log type exactly.
    int Count(const std::wstring& text, int type) const
    {
        int n = 0;
        for (const auto& l : lines)
            n += (l.first == text && l.second == type) ? 1 : 0;
        return n;
    }
};

class HeadlessTest : public support::EngineFixture {
protected:
    void SetUp() override
    {
        support::EngineFixture::SetUp();
        // A failed assertion ends `SetUp` here, before the scratch folder is chosen.
        ASSERT_NE(g_engine, nullptr);
        scratch = ScratchDir();
    }

    // Absolute path of a scratch file, with '/' separators.
    std::string Scratch(const std::string& name) const { return (scratch / name).generic_string(); }
    // Widens each byte of the path to one wide character.
    std::wstring ScratchW(const std::string& name) const
    {
        const std::string s = Scratch(name);
        return std::wstring(s.begin(), s.end());
    }
    void Write(const std::string& name, const std::string& text) const
    {
        // Binary mode writes the text byte for byte, with no newline conversion.
        std::ofstream(scratch / name, std::ios::binary) << text;
    }
    void CopyRes(const std::string& resPath, const std::string& name) const
    {
        // Overwrites an earlier copy of the same name instead of throwing.
        std::filesystem::copy_file(ResDir() + resPath, scratch / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    std::filesystem::path scratch;
};

} // namespace imgtest
