// The log and narrow/wide text conversion.
//
// Records have a type bit and a wide text. Lines go to the engine's debug
// output and to a file in the user directory that is opened and closed for
// every line, so nothing is lost when the game dies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ObjectBase.h"

// Record types; the log's mask selects which are written.
enum engLogType : int {
    LOG_DEBUG = 1,     // "d "
    LOG_TRACE = 2,     // no tag
    LOG_WARNING = 4,   // "w "
    LOG_ERROR = 8,     // "e "
    LOG_CRITICAL = 16, // "c "
    LOG_SYSTEM = 32,   // no tag
};

// Warnings, errors, critical and system lines.
constexpr int LOG_RELEASE_MASK = LOG_WARNING | LOG_ERROR | LOG_CRITICAL | LOG_SYSTEM;

class engLog;

class engLogListener {
public:
    virtual ~engLogListener() = default;
    virtual void OnLogRecord(const std::wstring& text, int type) = 0;
};

struct engLogRecord {
    int type = 0;
    std::wstring text;

    engLogRecord() = default;
    engLogRecord(int type, const char* text);
    engLogRecord(int type, const std::string& text);
    engLogRecord(int type, const wchar_t* text);
    engLogRecord(int type, const std::wstring& text);

    void WriteTo(engLog& log) const;
};

class engLog : public engBaseObject {
public:
    static engLog* Instance();

    // Fresh log named from "engine" with every type let through. Tests make
    // their own; the game uses Instance().
    engLog();

    // File name = letters and digits of appName + ".log", in the user directory.
    void SetName(const wchar_t* appName);
    void SetAppName(const char* appName);

    int GetMask() const { return mask; }
    void SetReleaseMask() { mask = LOG_RELEASE_MASK; }
    void SetMask(int typeMask) { mask = typeMask; }

    void Trace(const wchar_t* text);
    void Trace(const char* text);
    void Write(const engLogRecord& record);

    void AddListener(engLogListener* listener);
    void RemoveListener(engLogListener* listener);

    const std::wstring& GetName() const { return name; }
    const std::wstring& GetPath() const { return path; }
    bool IsHeaderPending() const { return headerPending; }

private:
    friend struct engLogRecord;
    void WriteRecord(const engLogRecord& record);
    int OpenForLine();
    void WriteHeader(int file);

    std::wstring name;
    std::wstring path;
    bool timestamps = true;
    bool headerPending = false;
    // The user directory could not be written: told once, on stderr and as the
    // first line of whatever log file opens.
    bool userDirReported = false;
    std::wstring userDirNote;
    int mask = 0xffff;
    std::vector<engLogListener*> listeners;
};

// Narrow (UTF-8) <-> wide through the engine, at most 511 characters; longer
// texts are cut. Empty results without an engine.
class engStringUtil : public engBaseObject {
public:
    static engStringUtil* Instance();

    std::string ToNarrow(const wchar_t* text);
    std::string ToNarrow(const std::wstring& text) { return ToNarrow(text.c_str()); }
    std::wstring ToWide(const char* text);
    std::wstring ToWide(const std::string& text) { return ToWide(text.c_str()); }

private:
    char narrow[512] = {};
    wchar_t wide[512] = {};
};

// printf-format one value and put it in place of the lowest placeholder of s.
std::string& StringArgNumber(std::string& s, const char* format, uint16_t n);
std::string& StringArgTwoDigits(std::string& s, uint8_t n);
std::string& StringArgFormatInt(std::string& s, const char* format, int n);
std::string& StringArgFormatFloat(std::string& s, const char* format, float x);
