// The texts the game shows.
//
// Named strings come from "data/local.xml" and "data/local/*.xml" and are
// looked up by key (case-insensitive, at most 31 characters); a later file
// replaces an earlier key. They are read at the first look-up: the loading
// screen shows indexed strings only, and its first frame waits for them.
// Indexed strings come from "data/strings.xml": layouts store only the number
// of their hints and texts, count their uses, and editing them writes the
// file back.
#pragma once

#include <set>
#include <map>
#include <string>
#include <vector>

#include "app/Types.h"

class engLocal {
public:
    static engLocal* Instance();
    // Drops the singleton; the next Instance() loads the files again.
    static void ResetInstance();

    // The text of a key, or "NOT_FOUND" (logged once per key). The reference
    // is to a cache that the next call overwrites: copy it.
    const std::wstring& Localize(const char* key);
    const std::wstring& Localize(const std::string& key) { return Localize(key.c_str()); }

    // Indexed strings.
    const std::wstring& GetEntry(int index) const;
    // Counts one use of a valid, non-empty entry; -1 otherwise.
    int UseString(int index);
    int FindString(const std::wstring& text) const;
    // Reuses an entry with the same text, else fills a free slot (the
    // preferred one when unused) or a new one, and rewrites the file.
    int AddString(int preferred, const wchar_t* text);
    int AddString(int preferred, const std::wstring& text) { return AddString(preferred, text.c_str()); }
    void ReleaseString(int index);
    // Rewrites "data/strings.xml" under the resource directory.
    void SaveStrings();

    int GetEntryCount() const { return static_cast<int>(entries.size()); }
    int GetUseCount(int index) const;
    int GetLocalCount();
    bool AreStringsLoaded() const { return stringsLoaded; }

private:
    engLocal();
    void LoadStrings();
    void LoadLocals();
    void LoadLocaleFile(const std::string& path);

    struct Entry {
        int uses = 0;
        std::wstring text;
    };

    std::map<engHashKey<32>, std::wstring> locals;
    std::vector<Entry> entries;
    engHashKey<32> cacheKey;
    std::wstring cacheText;
    std::set<uint32_t> reportedMisses;
    bool stringsLoaded = false;
    bool localsLoaded = false;
};
