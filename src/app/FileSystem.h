// Files through the engine, so that packed archives and loose files read the
// same way, and the few file-system services the game needs.
#pragma once

#include <string>
#include <vector>

#include "app/ObjectBase.h"

// One engine file handle. Every operation on a closed file gives a neutral
// answer (false, 0, -1; IsEof true) without touching the engine.
class engFile : public engObject {
public:
    // Open modes.
    enum Mode : int {
        READ = 0,
        APPEND = 1,
        WRITE = 2,  // create or truncate
    };

    engFile() = default;
    engFile(const wchar_t* path, int mode);
    explicit engFile(const char* path);  // read
    ~engFile() override;

    engFile(const engFile&) = delete;
    engFile& operator=(const engFile&) = delete;

    bool Init() override;
    void Release() override;

    // Closes any open file first; false (and closed) when the file does not open.
    virtual bool Open(const wchar_t* path, int mode);
    virtual bool Open(const char* path, int mode);
    bool Open(const std::wstring& path, int mode) { return Open(path.c_str(), mode); }
    bool Open(const std::string& path, int mode) { return Open(path.c_str(), mode); }
    virtual void Close();

    // True only when all `count` bytes moved; the count moved goes to got/put.
    virtual bool Read(void* buffer, int count, int* got);
    virtual bool Write(const void* buffer, int count, int* put);
    // From the start; the new position or -1.
    virtual int Seek(int position);
    virtual int Tell();
    virtual int GetSize();
    virtual const std::wstring& GetPath() const { return path; }
    virtual bool IsEof();
    virtual bool IsValid() const { return IsLoaded(); }

protected:
    std::wstring path;
    int handle = -1;
};

// Line reading and text writing on top of engFile.
class engTextFile : public engFile {
public:
    using engFile::engFile;

    // Wide text is written as narrow (at most 511 bytes); no terminator.
    virtual bool WriteText(const wchar_t* text);
    virtual bool WriteText(const char* text);
    bool WriteText(const std::wstring& text) { return WriteText(text.c_str()); }
    bool WriteText(const std::string& text) { return WriteText(text.c_str()); }

    // One line without its CR/LF, at most 511 units; a 0 unit ends the text
    // but the rest of the line is still consumed. Returns the length; 0 for
    // an empty line and at the end alike, so callers test IsEof. The wide form
    // reads 2-byte little-endian units. Closed: 0, line unchanged.
    virtual int ReadLine(std::wstring& line);
    virtual int ReadLine(std::string& line);

    // Decimal text of n; returns the file so writes chain.
    engTextFile& WriteInt(int n);
};

// Directories, archives, existence and listing, through the engine.
class engFileSystem : public engBaseObject {
public:
    static engFileSystem* Instance();

    // User data directory (profiles, options, saves, log, reports), ends in '/'.
    std::wstring GetUserDir();
    // Resource directory, ends in '/'.
    std::wstring GetDataDir();

    int MountPak(const wchar_t* path);
    int MountPak(const char* path);
    bool FileExists(const wchar_t* path);
    bool FileExists(const char* path);
    bool FileExists(const std::wstring& path) { return FileExists(path.c_str()); }
    bool FileExists(const std::string& path) { return FileExists(path.c_str()); }

    // One search at a time; bare names, null at the end. The returned text
    // lives until the next call.
    const char* FindFirst(const wchar_t* pattern);
    const char* FindFirst(const char* pattern);
    const char* FindNext();
    void FindClose();
    // Every name matching the pattern, in the engine's order.
    std::vector<std::string> ListFiles(const wchar_t* pattern);
    std::vector<std::string> ListFiles(const char* pattern);
    // Sub-directory names matching the pattern, sorted by name.
    std::vector<std::string> ListDirectories(const char* pattern);

private:
    engFileSystem() = default;
    const char* Found(const wchar_t* name);

    std::string found;
};

// Paths are converted through 512-unit buffers; a longer one would be cut and
// open some other file. True (with a log line) when the path is too long.
bool engPathTooLong(const char* path);
bool engPathTooLong(const wchar_t* path);
