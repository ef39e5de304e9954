/*
 * Wraps the engine's file calls, reached through g_engine, in three types. engFile holds an engine
 * handle, a loaded flag and the path it opened, and each read, write or seek goes through that
 * handle. engTextFile adds line reading and text writing over the same Read and Write.
 * engFileSystem is one process-wide object for directories, pack mounting and name searches, whose
 * results are copied into one member string. Narrow paths are length-checked and then made wide by
 * engStringUtil, and every call returns false, 0, -1, null or empty when the engine pointer is
 * null.
 */
#include "app/FileSystem.h"

#include <cstdint>
#include <cstring>

#include "app/Log.h"
#include "app/StringUtil.h"

namespace {

// Lines are cut at this many units.
constexpr int kMaxLine = 511;

// engFile's modes 0 read, 1 append, 2 write in the engine's numbering; -1 for
// anything else.
int EngineMode(int mode) {
    // Any other mode, such as 3, gives -1, and Open then never asks the engine and fails.
    switch (mode) {
        case engFile::READ: return 1;
        case engFile::APPEND: return 2;
        case engFile::WRITE: return 0;
        default: return -1;
    }
}

// Longest path the conversion buffers hold whole.
constexpr size_t kMaxPath = 511;

// Callers pass only the first 60 bytes of the path.
void LogLongPath(const std::string& start) {
    engLog::Instance()->Write(engLogRecord(LOG_ERROR, "Path longer than " + std::to_string(kMaxPath) +
                                                          " characters refused: '" + start + "...'"));
}

}  // namespace

bool engPathTooLong(const char* path) {
    if (!path) return false;
    // Characters, not bytes: UTF-8 continuation bytes do not count.
    size_t chars = 0;
    // Bytes of the form 10xxxxxx are skipped: "é" as C3 A9 counts once, so 511 such letters (1022
    // bytes) pass while 512 are refused.
    for (const char* p = path; *p; ++p) chars += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
    if (chars <= kMaxPath) return false;
    LogLongPath(std::string(path, 60));
    return true;
}

// This overload sums UTF-8 length instead: 200 characters of three bytes each come to 600 and are
// refused. A null path counts as not too long.
bool engPathTooLong(const wchar_t* path) {
    if (!path) return false;
    // The narrow form is UTF-8: up to four bytes a character.
    size_t bytes = 0;
    for (const wchar_t* p = path; *p; ++p) bytes += *p < 0x80 ? 1 : *p < 0x800 ? 2 : *p < 0x10000 ? 3 : 4;
    if (bytes <= kMaxPath) return false;
    LogLongPath(engStringUtil::Instance()->ToNarrow(std::wstring(path, 60).c_str()));
    return true;
}

// ---------------------------------------------------------------------------
// engFile

engFile::engFile(const wchar_t* path, int mode) { Open(path, mode); }

engFile::engFile(const char* path) { Open(path, READ); }

engFile::~engFile() { Close(); }

bool engFile::Init() {
    if (!IsLoaded()) loaded = handle >= 0 ? 1 : 0;
    return IsLoaded();
}

void engFile::Release() { Close(); }

// The engine is asked only for a known mode, a live engine and a non-null path; a negative handle
// becomes -1, and the path is kept only on success.
bool engFile::Open(const wchar_t* newPath, int mode) {
    // Copied before closing: the caller may pass GetPath() to reopen the file.
    const bool hasPath = newPath != nullptr;
    const std::wstring target = hasPath ? newPath : L"";
    Close();
    const int engineMode = EngineMode(mode);
    if (engineMode >= 0 && g_engine && hasPath) handle = g_engine->OpenFile(target.c_str(), engineMode);
    if (handle < 0) handle = -1;
    Init();
    if (IsLoaded()) path = target;
    return IsLoaded();
}

bool engFile::Open(const char* newPath, int mode) {
    // A null or too-long path still goes through the wide overload with null, so any open file is
    // closed and false returned.
    if (!newPath || engPathTooLong(newPath)) return Open(static_cast<const wchar_t*>(nullptr), mode);
    const std::wstring wide = engStringUtil::Instance()->ToWide(newPath);
    return Open(wide.c_str(), mode);
}

void engFile::Close() {
    // Closing an unopened file does nothing, so Release followed by the destructor is harmless.
    if (!IsLoaded()) return;
    if (g_engine) g_engine->CloseFile(handle);
    handle = -1;
    path.clear();
    loaded = 0;
}

// Counts are bytes; true only when all arrived: 10 asked with 4 left sets got to 4 and returns
// false.
bool engFile::Read(void* buffer, int count, int* got) {
    if (!IsLoaded() || !g_engine) {
        if (got) *got = 0;
        return false;
    }
    const int n = g_engine->ReadFile(handle, buffer, 1, count);
    if (got) *got = n;
    return n == count;
}

bool engFile::Write(const void* buffer, int count, int* put) {
    if (!IsLoaded() || !g_engine) {
        if (put) *put = 0;
        return false;
    }
    const int n = g_engine->WriteFile(handle, buffer, 1, count);
    if (put) *put = n;
    return n == count;
}

int engFile::Seek(int position) {
    if (!IsLoaded() || !g_engine) return -1;
    // Origin 0 is the file's start; Tell seeks by 0 from origin 1 to learn the position.
    return g_engine->SeekFile(handle, position, 0);
}

int engFile::Tell() {
    if (!IsLoaded() || !g_engine) return -1;
    return g_engine->SeekFile(handle, 0, 1);
}

int engFile::GetSize() {
    if (!IsLoaded() || !g_engine) return 0;
    return g_engine->GetFileSize(handle);
}

bool engFile::IsEof() {
    if (!IsLoaded() || !g_engine) return true;
    return g_engine->IsEndOfFile(handle) != 0;
}

// ---------------------------------------------------------------------------
// engTextFile

bool engTextFile::WriteText(const wchar_t* text) {
    // The text goes through the engine's conversion into a 512-byte buffer and is written up to
    // its first 0, with no terminator or line break.
    if (!IsLoaded() || !g_engine || !text) return false;
    char narrow[512];
    g_engine->WideToNarrow(text, narrow, sizeof(narrow));
    const int length = static_cast<int>(std::strlen(narrow));
    return Write(narrow, length, nullptr);
}

bool engTextFile::WriteText(const char* text) {
    if (!IsLoaded() || !text) return false;
    return Write(text, static_cast<int>(std::strlen(text)), nullptr);
}

// Units are two bytes, low byte first: 41 00 is 'A'. 13 is skipped, 10 ends the line unstored;
// past 511 units the rest stays for the next call. An empty line and end of file both return 0.
int engTextFile::ReadLine(std::wstring& line) {
    if (!IsLoaded()) return 0;
    wchar_t buffer[kMaxLine + 1];
    int count = 0;
    for (;;) {
        uint8_t unit[2];
        if (!Read(unit, 2, nullptr)) break;
        const wchar_t c = static_cast<wchar_t>(unit[0] | (unit[1] << 8));
        if (c == 13) continue;
        if (c == 10) break;
        if (count == kMaxLine) break;  // this unit is dropped
        buffer[count++] = c;
    }
    buffer[count] = 0;
    line = buffer;  // a 0 unit ends the text here
    return static_cast<int>(line.size());
}

// Same rules over single bytes.
int engTextFile::ReadLine(std::string& line) {
    if (!IsLoaded()) return 0;
    char buffer[kMaxLine + 1];
    int count = 0;
    for (;;) {
        char c;
        if (!Read(&c, 1, nullptr)) break;
        if (c == 13) continue;
        if (c == 10) break;
        if (count == kMaxLine) break;  // this byte is dropped
        buffer[count++] = c;
    }
    buffer[count] = 0;
    line = buffer;  // a 0 byte ends the text here
    return static_cast<int>(line.size());
}

engTextFile& engTextFile::WriteInt(int n) {
    WriteText(IntToString(n).c_str());
    return *this;
}

// ---------------------------------------------------------------------------
// engFileSystem

engFileSystem* engFileSystem::Instance() {
    static engFileSystem* instance = new engFileSystem();
    return instance;
}

std::wstring engFileSystem::GetUserDir() {
    const wchar_t* dir = g_engine ? g_engine->GetString(ENG_STR_USER_DIR) : nullptr;
    return dir ? dir : L"";
}

std::wstring engFileSystem::GetDataDir() {
    const wchar_t* dir = g_engine ? g_engine->GetString(ENG_STR_RESOURCE_DIR) : nullptr;
    return dir ? dir : L"";
}

int engFileSystem::MountPak(const wchar_t* path) {
    if (!g_engine || !path) return 0;
    return g_engine->MountPack(path, 0);
}

int engFileSystem::MountPak(const char* path) {
    if (!path) return 0;
    return MountPak(engStringUtil::Instance()->ToWide(path).c_str());
}

bool engFileSystem::FileExists(const wchar_t* path) {
    if (!g_engine || !path) return false;
    return g_engine->FileExists(path) != 0;
}

bool engFileSystem::FileExists(const char* path) {
    if (!path || engPathTooLong(path)) return false;
    return FileExists(engStringUtil::Instance()->ToWide(path).c_str());
}

// The name is copied into the member found, so the pointer lasts only until the next search call;
// a null name gives null, which ends the listing loops.
const char* engFileSystem::Found(const wchar_t* name) {
    if (!name) return nullptr;
    found = engStringUtil::Instance()->ToNarrow(name);
    return found.c_str();
}

const char* engFileSystem::FindFirst(const wchar_t* pattern) {
    if (!g_engine || !pattern) return nullptr;
    return Found(g_engine->FindFirstFile(pattern));
}

const char* engFileSystem::FindFirst(const char* pattern) {
    if (!pattern) return nullptr;
    return FindFirst(engStringUtil::Instance()->ToWide(pattern).c_str());
}

const char* engFileSystem::FindNext() {
    if (!g_engine) return nullptr;
    return Found(g_engine->FindNextFile());
}

void engFileSystem::FindClose() {
    if (g_engine) g_engine->FindClose();
}

std::vector<std::string> engFileSystem::ListFiles(const wchar_t* pattern) {
    std::vector<std::string> names;
    if (!g_engine) return names;
    // The search ends at the first null and is closed even when it found nothing.
    for (const char* name = FindFirst(pattern); name; name = FindNext()) PushString(names, name);
    FindClose();
    return names;
}

std::vector<std::string> engFileSystem::ListDirectories(const char* pattern) {
    std::vector<std::string> names;
    if (!g_engine || !pattern) return names;
    const std::wstring wide = engStringUtil::Instance()->ToWide(pattern);
    // Directories start with their own first call but go on through the same FindNext and found
    // string, so each name is pushed before the next call replaces it.
    for (const char* name = Found(g_engine->FindFirstDirectory(wide.c_str())); name; name = FindNext())
        PushString(names, name);
    FindClose();
    return names;
}

std::vector<std::string> engFileSystem::ListFiles(const char* pattern) {
    if (!pattern) return {};
    return ListFiles(engStringUtil::Instance()->ToWide(pattern).c_str());
}
