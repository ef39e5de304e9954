// The error lines the log receives while a test runs.
#pragma once

#include <string>
#include <vector>

#include "app/Log.h"
#include "engine/Text.h"

namespace support {

struct ErrorLog : engLogListener {
    void OnLogRecord(const std::wstring& text, int type) override {
        if (type == LOG_ERROR) lines.push_back(engine::WideToUtf8(text));
    }
    // How many lines hold `part`.
    int Count(const std::string& part) const {
        int n = 0;
        for (const std::string& line : lines) n += line.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> lines;
};

}  // namespace support
