/*
 * Writes log records to the engine's debug output and to a file named after the application, and
 * converts text between narrow and wide through the engine. Write passes a record through WriteTo
 * into WriteRecord. WriteRecord filters by the type mask and hands the text to every listener.
 * Only when an engine is present does it then build a line with time and tag, print it and write
 * it to the file. The file is opened for each line: after SetName the first open creates it and
 * writes a header, and later opens append. The number formatters fill the lowest placeholder of a
 * string through one shared buffer.
 */
#include "app/Log.h"

#include <algorithm>
#include <cstdio>

#include "app/StringUtil.h"
#include "engine/Platform.h"

namespace {

// Trace, system and any other type get no tag, so their lines hold only the time and the text.
const wchar_t* TagOf(int type) {
    switch (type) {
        case LOG_DEBUG: return L"d ";
        case LOG_WARNING: return L"w ";
        case LOG_ERROR: return L"e ";
        case LOG_CRITICAL: return L"c ";
        default: return L"";
    }
}

bool IsLetterOrDigit(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

// With no engine, or a null string for the id, the result is an empty string.
std::string EngineStringNarrow(int id) {
    const wchar_t* value = g_engine ? g_engine->GetString(id) : nullptr;
    return engStringUtil::Instance()->ToNarrow(value);
}

// Writes text.size() items of one byte each. An empty text makes no engine call.
void WriteText(int file, const std::string& text) {
    if (!text.empty()) g_engine->WriteFile(file, text.data(), 1, static_cast<int>(text.size()));
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

engLogRecord::engLogRecord(int type_, const char* text_)
    : type(type_), text(engStringUtil::Instance()->ToWide(text_)) {}

engLogRecord::engLogRecord(int type_, const std::string& text_) : engLogRecord(type_, text_.c_str()) {}

// A null text gives an empty record.
engLogRecord::engLogRecord(int type_, const wchar_t* text_) : type(type_), text(text_ ? text_ : L"") {}

engLogRecord::engLogRecord(int type_, const std::wstring& text_) : type(type_), text(text_) {}

void engLogRecord::WriteTo(engLog& log) const { log.WriteRecord(*this); }

// ---------------------------------------------------------------------------
// The log

engLog* engLog::Instance() {
    // Created on the first call and never deleted.
    static engLog* instance = nullptr;
    if (!instance) instance = new engLog();
    return instance;
}

// Only builds the name and path. No file is touched until the first line is written.
engLog::engLog() { SetName(L"engine"); }

void engLog::SetName(const wchar_t* appName) {
    name.clear();
    // Only letters and digits reach the file name: no separators, dots or
    // other characters that could change where the file goes.
    for (const wchar_t* p = appName ? appName : L""; *p; ++p) {
        // "My Game 2!" gives "MyGame2.log". A null or empty name gives just ".log".
        if (IsLetterOrDigit(*p)) name.push_back(*p);
    }
    name += L".log";
    const wchar_t* userDir = g_engine ? g_engine->GetString(ENG_STR_USER_DIR) : nullptr;
    // With no engine or no user directory, the path is the bare file name.
    path = userDir ? userDir : L"";
    path += name;
    // The next line starts a new file with a header.
    headerPending = true;
}

void engLog::SetAppName(const char* appName) {
    const std::wstring wide = engStringUtil::Instance()->ToWide(appName);
    SetName(wide.c_str());
}

void engLog::Trace(const wchar_t* text) { Write(engLogRecord(LOG_TRACE, text)); }

void engLog::Trace(const char* text) { Write(engLogRecord(LOG_TRACE, text)); }

void engLog::Write(const engLogRecord& record) { record.WriteTo(*this); }

void engLog::AddListener(engLogListener* listener) {
    // Null and already registered listeners are ignored, so each listener receives a record once.
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void engLog::RemoveListener(engLogListener* listener) {
    // Removes every copy. A listener that is not registered changes nothing.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void engLog::WriteRecord(const engLogRecord& record) {
    // A record passes if any of its bits is in the mask. With the release mask, LOG_DEBUG (1) and
    // LOG_TRACE (2) are dropped.
    if ((record.type & mask) == 0) return;

    // Listeners are called even with no engine, so they also get records that never reach the
    // debug output or the file.
    for (engLogListener* listener : listeners) listener->OnLogRecord(record.text, record.type);

    if (!g_engine) return;

    std::wstring line;
    if (timestamps) {
        EngineDateTime now;
        g_engine->GetLocalTime(&now);
        // Each call fills the lowest placeholder left, so hour, minute and second go to %1, %2 and
        // %3: 9:05:07 gives "09:05:07: ".
        line = L"%1:%2:%3: ";
        FormatIntToString(line, L"%02d", now.Hour());
        FormatIntToString(line, L"%02d", now.Minute());
        FormatIntToString(line, L"%02d", now.Second());
    }
    line += TagOf(record.type);
    line += record.text;

    g_engine->PrintDebug(line.c_str());

    const int file = OpenForLine();
    if (file < 0) return;
    // The line goes through ToNarrow, so anything past 511 characters is cut from the file but not
    // from the debug output.
    WriteText(file, engStringUtil::Instance()->ToNarrow(line) + "\n");
    g_engine->CloseFile(file);
}

// Opens the file for one line: a new file with the header after SetName,
// else for appending. Returns the handle or -1.
int engLog::OpenForLine() {
    if (!headerPending) return g_engine->OpenFile(path.c_str(), 2);

    int file = g_engine->OpenFile(path.c_str(), 0);
    if (file < 0 && !userDirReported) {
        // Every save into the user directory will fail too: say so once, on the
        // terminal at once and in the log wherever it can be written.
        userDirReported = true;
        const wchar_t* userDir = g_engine->GetString(ENG_STR_USER_DIR);
        userDirNote = std::wstring(L"Can't write in the user directory '") + (userDir ? userDir : L"") +
                      L"': the log, options, profiles and saved games are not kept";
        std::fprintf(stderr, "%s\n", engStringUtil::Instance()->ToNarrow(userDirNote.c_str()).c_str());
    }
    // Once the fallback is taken, path keeps the bare name for all later lines.
    if (file < 0) {
        // The user directory may not be writable: fall back to the bare name.
        path = name;
        file = g_engine->OpenFile(path.c_str(), 0);
    }
    // While no open succeeds, headerPending stays true, so every line tries again to create the
    // file with its header.
    if (file >= 0) {
        headerPending = false;
        WriteHeader(file);
        // The note goes after the header of whichever file opens first and is then cleared, so it
        // is written once.
        if (!userDirNote.empty()) {
            WriteText(file, engStringUtil::Instance()->ToNarrow((TagOf(LOG_ERROR) + userDirNote).c_str()) + "\n");
            userDirNote.clear();
        }
    }
    return file;
}

void engLog::WriteHeader(int file) {
    EngineDateTime now;
    g_engine->GetLocalTime(&now);

    // Each call fills the lowest placeholder, so day and month fill %1 and %2 with two digits and
    // the year fills %3 with four: day 5 gives "05".
    std::string started = "Log Started (%1.%2.%3)\n";
    StringArgTwoDigits(started, static_cast<uint8_t>(now.Day()));
    StringArgTwoDigits(started, static_cast<uint8_t>(now.Month()));
    StringArgFormatInt(started, "%04d", now.Year());

    std::string header = started;
    header += "Engine version: " + EngineStringNarrow(ENG_STR_ENGINE_VERSION) + "\n";
    header += "App: '" + EngineStringNarrow(ENG_STR_APP_NAME2) + "', version " + EngineStringNarrow(ENG_STR_VERSION) + "\n";
    header += "Language: " + EngineStringNarrow(ENG_STR_LANGUAGE) + "\n";
    header += "--------------------------------------\n";
    WriteText(file, header);
}

// ---------------------------------------------------------------------------
// Text conversion

engStringUtil* engStringUtil::Instance() {
    // Created on the first call and never deleted. Its two buffers are shared by all callers.
    static engStringUtil* instance = nullptr;
    if (!instance) instance = new engStringUtil();
    return instance;
}

std::string engStringUtil::ToNarrow(const wchar_t* text) {
    if (!g_engine || !text) return std::string();
    // The buffer is cleared first, so a conversion that writes nothing returns empty. Its last
    // element is zeroed afterwards, so an overlong result still ends inside the buffer.
    narrow[0] = 0;
    g_engine->WideToNarrow(text, narrow, static_cast<int>(sizeof(narrow)));
    narrow[sizeof(narrow) - 1] = 0;
    return std::string(narrow);
}

std::wstring engStringUtil::ToWide(const char* text) {
    if (!g_engine || !text) return std::wstring();
    wide[0] = 0;
    g_engine->NarrowToWide(text, wide, static_cast<int>(sizeof(wide) / sizeof(wide[0])));
    wide[sizeof(wide) / sizeof(wide[0]) - 1] = 0;
    return std::wstring(wide);
}

// ---------------------------------------------------------------------------
// Placeholder number formatters

namespace {
// Shared by the four formatters below. Each one hands the result to StringArg, which copies it
// into s before returning.
char s_formatted[512];
}

std::string& StringArgNumber(std::string& s, const char* format, uint16_t n) {
    // The value is widened to unsigned before it is passed to the variadic format.
    Platform::string_format(s_formatted, sizeof(s_formatted), format, static_cast<unsigned>(n));
    return StringArg(s, s_formatted);
}

std::string& StringArgTwoDigits(std::string& s, uint8_t n) {
    Platform::string_format(s_formatted, sizeof(s_formatted), "%02d", static_cast<int>(n));
    return StringArg(s, s_formatted);
}

std::string& StringArgFormatInt(std::string& s, const char* format, int n) {
    Platform::string_format(s_formatted, sizeof(s_formatted), format, n);
    return StringArg(s, s_formatted);
}

std::string& StringArgFormatFloat(std::string& s, const char* format, float x) {
    Platform::string_format(s_formatted, sizeof(s_formatted), format, static_cast<double>(x));
    return StringArg(s, s_formatted);
}
