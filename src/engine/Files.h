// The engine's one file resolver. Every file operation goes through it:
// '\' and '/' both separate, doubled separators collapse, names match without
// regard to ASCII letter case. Relative paths are read from the resource
// directory (loose files first, then mounted packs, the latest first); paths
// under the resource or user directory stay inside it, and a path that climbs
// out of its root with ".." is refused. Writes go to the real file system:
// relative names land in the user directory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Messages.h"

namespace engine {

class Files {
public:
    Files();
    ~Files();
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    // Both end in '/'; set before use (the engine does it at start).
    void SetResourceDir(const std::string& dir);
    void SetUserDir(const std::string& dir);
    const std::string& ResourceDir() const { return resDir_; }
    const std::string& UserDir() const { return userDir_; }

    bool ReadAll(const std::string& path, std::vector<uint8_t>& out);
    bool Exists(const std::string& path);

    // Modes: 0 write (create/truncate), 1 read, 2 append. -1 on failure.
    int Open(const std::string& path, int mode);
    void Close(int file);
    int Seek(int file, int offset, int origin);
    int Read(int file, void* buffer, int size, int count);
    int Write(int file, const void* buffer, int size, int count);
    int IsEof(int file);
    int Size(int file);
    void CloseAll();

    // A zip archive; a path that is not found is reported and ignored.
    bool Mount(const std::string& path);
    void UnmountAll();

    // Bare file names in the pattern's directory that match its last component
    // ('*', '?'), loose files and packs merged, without duplicates, sorted.
    std::vector<std::string> List(const std::string& pattern);
    // The same for sub-directories; a pack's directories are those its file
    // paths pass through.
    std::vector<std::string> ListDirectories(const std::string& pattern);

    // The real path a write to `path` would go to ("" when refused). For tests.
    std::string WritePath(const std::string& path);

    // Listings of the resource directory's folders, read once each: a look-up
    // there walks them instead of asking the file system for every folder and
    // name on its way. A write into it through the engine, or one announced
    // with FilesWritten, forgets them, in every Files; a miss still finds a
    // file put there behind the engine's back under its exact name.
    struct Entry {
        std::string name;
        bool dir = false;
        bool file = false;
    };
    using Listing = std::vector<Entry>;  // sorted by name
    struct Listings {
        uint64_t writes = 0;  // the count of writes they were listed after
        std::map<std::string, Listing> dirs;
        const Listing& Of(const std::string& dir);
    };
    void ForgetListings();

private:
    enum class Root { Resource, User, System };
    struct Resolved {
        bool ok = false;
        Root root = Root::Resource;
        std::vector<std::string> parts;  // below the root
    };
    struct Pack;
    struct Handle;

    Resolved Resolve(const std::string& path) const;
    std::string RootDir(Root root) const;
    std::vector<std::string> ListEntries(const std::string& pattern, bool directories);
    std::string FindLoose(const Resolved& r, bool wantDir) const;
    Pack* FindInPacks(const Resolved& r, std::string* actual) const;

    std::string resDir_;
    std::string userDir_;
    std::vector<std::unique_ptr<Pack>> packs_;
    mutable Listings listings_;
    std::map<int, std::unique_ptr<Handle>> handles_;
    int nextHandle_ = 1;
};

// Matches a bare name against a '*'/'?' pattern, ASCII letters in any case.
bool WildcardMatch(const std::string& pattern, const std::string& name);

// Tells every Files that a file may have been made, renamed or removed
// without it (a document saved by rename, say): its listings are read again.
void FilesWritten();

}  // namespace engine
