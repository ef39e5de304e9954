// An in-memory engine for unit tests of the framework core: strings, local
// time, debug output and files are plain data the test can set and read.
// Everything else does nothing. Swap it in with ScopedEngine.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "support/InertEngine.h"

namespace coretest {

// Derives from InertEngine, so any call not overridden here does nothing. Files live in the
// `files` map, keyed by path. Each open handle keeps only a path and a position into that map, so
// two handles on one path see each other's writes.
class FakeEngine : public support::InertEngine {
public:
    // Test-visible state.
    std::map<int, std::wstring> strings;
    EngineDateTime now;
    std::vector<std::wstring> debugLines;
    std::map<std::wstring, std::string> files;
    // Opening a path that starts with one of these fails.
    std::vector<std::wstring> unwritablePrefixes;
    int opens = 0;

    // Packs the fields into `now.bytes`: second, minute, hour, month and day go to indexes 0 to 4,
    // and index 5 is left as it was. The year goes low byte first into indexes 6 and 7, so 300
    // becomes 0x2C, 0x01.
    void SetTime(int year, int month, int day, int hour, int minute, int second) {
        now.bytes[0] = static_cast<uint8_t>(second);
        now.bytes[1] = static_cast<uint8_t>(minute);
        now.bytes[2] = static_cast<uint8_t>(hour);
        now.bytes[3] = static_cast<uint8_t>(month);
        now.bytes[4] = static_cast<uint8_t>(day);
        now.bytes[6] = static_cast<uint8_t>(year & 0xff);
        now.bytes[7] = static_cast<uint8_t>(year >> 8);
    }
    bool HasOpenFiles() const { return !open.empty(); }

    // A null value is stored as an empty string rather than being rejected.
    void SetString(int id, const wchar_t* value) override { strings[id] = value ? value : L""; }
    // Returns nullptr for an id that was never set. Otherwise it returns a pointer into the map's
    // string, which stays valid only until that entry is changed.
    const wchar_t* GetString(int id) override {
        auto it = strings.find(id);
        return it == strings.end() ? nullptr : it->second.c_str();
    }
    void GetLocalTime(EngineDateTime* out) override { *out = now; }
    void PrintDebug(const wchar_t* text) override { debugLines.push_back(text ? text : L""); }

    // Byte-wise (Latin-1) conversions, cut to cap-1 units like the real engine.
    int NarrowToWide(const char* src, wchar_t* dst, int cap) override {
        int n = 0;
        for (; src[n] && n < cap - 1; ++n) dst[n] = static_cast<unsigned char>(src[n]);
        dst[n] = 0;
        return n;
    }
    int WideToNarrow(const wchar_t* src, char* dst, int cap) override {
        int n = 0;
        // Keeps only the low byte of each unit, so 0x4E2D is written as 0x2D.
        for (; src[n] && n < cap - 1; ++n) dst[n] = static_cast<char>(src[n]);
        dst[n] = 0;
        return n;
    }

    // `opens` counts every call, including failed ones. A path matching an unwritable prefix fails
    // in every mode, including read. Mode 0 creates or empties the file, mode 1 needs the file to
    // exist already, and mode 2 creates it if missing and starts at its end.
    int OpenFile(const wchar_t* path, int mode) override {
        ++opens;
        const std::wstring p = path ? path : L"";
        for (const auto& prefix : unwritablePrefixes) {
            if (p.compare(0, prefix.size(), prefix) == 0) return -1;
        }
        if (mode == 1 && !files.count(p)) return -1;
        if (mode == 0) files[p].clear();
        if (mode == 2) files[p];
        const int handle = nextHandle++;
        open[handle] = Handle{p, mode == 2 ? files[p].size() : 0};
        return handle;
    }
    void CloseFile(int file) override { open.erase(file); }
    // Origin 0 is the start, 1 is the current position, and any other value is the end. The new
    // position is not bounded by the file size.
    int SeekFile(int file, int offset, int origin) override {
        auto it = open.find(file);
        if (it == open.end()) return -1;
        const long base = origin == 0 ? 0 : origin == 1 ? static_cast<long>(it->second.pos)
                                                        : static_cast<long>(files[it->second.path].size());
        it->second.pos = static_cast<size_t>(base + offset);
        return static_cast<int>(it->second.pos);
    }
    // Returns whole items, not bytes. With 10 bytes left, size 4 and count 3, it copies 10 bytes,
    // advances by 10 and returns 2.
    int ReadFile(int file, void* buffer, int size, int count) override {
        auto it = open.find(file);
        if (it == open.end()) return 0;
        const std::string& data = files[it->second.path];
        size_t want = static_cast<size_t>(size) * count;
        if (it->second.pos >= data.size()) return 0;
        want = std::min(want, data.size() - it->second.pos);
        data.copy(static_cast<char*>(buffer), want, it->second.pos);
        it->second.pos += want;
        return static_cast<int>(want / size);
    }
    // If the position is past the end, the data is first padded with NULs up to it. Up to n
    // existing bytes are then overwritten and the rest appended. It reports `count` whether or not
    // all bytes were written.
    int WriteFile(int file, const void* buffer, int size, int count) override {
        auto it = open.find(file);
        if (it == open.end()) return 0;
        std::string& data = files[it->second.path];
        const size_t n = static_cast<size_t>(size) * count;
        if (data.size() < it->second.pos) data.resize(it->second.pos);
        data.replace(it->second.pos, std::min(n, data.size() - it->second.pos), static_cast<const char*>(buffer), n);
        it->second.pos += n;
        return count;
    }
    // An unknown or closed handle counts as being at the end.
    int IsEndOfFile(int file) override {
        auto it = open.find(file);
        return it == open.end() || it->second.pos >= files[it->second.path].size();
    }
    int GetFileSize(int file) override {
        auto it = open.find(file);
        return it == open.end() ? 0 : static_cast<int>(files[it->second.path].size());
    }
    // Checks only the map; unwritable prefixes play no part here.
    int FileExists(const wchar_t* path) override { return files.count(path ? path : L"") ? 1 : 0; }

private:
    struct Handle {
        std::wstring path;
        size_t pos = 0;
    };
    std::map<int, Handle> open;
    // Starts at 1 and is never reused, so 0 and -1 are never valid handles.
    int nextHandle = 1;
};

// Puts an engine (or none) into g_engine for one scope.
class ScopedEngine {
public:
    // Saves the current g_engine and puts it back in the destructor, so nested scopes unwind in
    // reverse order. Copying is deleted so the restore happens exactly once.
    explicit ScopedEngine(IEngine* engine) : saved(g_engine) { g_engine = engine; }
    ~ScopedEngine() { g_engine = saved; }
    ScopedEngine(const ScopedEngine&) = delete;
    ScopedEngine& operator=(const ScopedEngine&) = delete;

private:
    IEngine* saved;
};

}  // namespace coretest
