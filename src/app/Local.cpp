/*
 * Keeps two tables of game text. Named texts are read from the locale files on the first look-up
 * into a map keyed by hashed names. Numbered texts are read from the strings file at construction
 * into a vector of entries with use counts. Localize serves a repeat of the last key from a
 * one-entry cache. AddString, UseString and ReleaseString change the use counts, and adding a new
 * text or bringing a count down to zero rewrites the strings file from the whole vector.
 */
#include "app/Local.h"

#include "app/FileSystem.h"
#include "app/Log.h"
#include "app/Xml.h"
#include "engine/Platform.h"

namespace {

// Created by the first Instance call. ResetInstance deletes it, so the next Instance call reads
// the strings file again.
engLocal* g_local = nullptr;

const char* const kDataDir = "data/";
const char* const kStringsFile = "strings.xml";
const char* const kLocaleFile = "local.xml";
// Far above any real table; keeps a damaged tag from allocating the world.
const int kMaxStringIndex = 65535;

void Log(int type, const std::string& text) { engLog::Instance()->Write(engLogRecord(type, text)); }

}  // namespace

engLocal* engLocal::Instance() {
    if (!g_local) g_local = new engLocal();
    return g_local;
}

void engLocal::ResetInstance() {
    delete g_local;
    g_local = nullptr;
}

engLocal::engLocal() {
    LoadStrings();
    Log(LOG_DEBUG, "loaded " + std::to_string(entries.size()) + " strings");
}

void engLocal::LoadLocals() {
    // The flag is set before any file is read, so a locale file that fails to load is not tried
    // again on later calls.
    if (localsLoaded) return;
    localsLoaded = true;
    // The main locale file is read before the directory's files, so a key repeated under local/
    // replaces the main file's text.
    LoadLocaleFile(std::string(kDataDir) + kLocaleFile);
    for (const std::string& name : engFileSystem::Instance()->ListFiles((std::string(kDataDir) + "local/*.xml").c_str()))
        LoadLocaleFile(std::string(kDataDir) + "local/" + name);
    Log(LOG_DEBUG, "loaded " + std::to_string(locals.size()) + " locals");
}

void engLocal::LoadStrings() {
    const std::string path = std::string(kDataDir) + kStringsFile;
    engXml xml;
    // The file is rewritten from what is read here: texts stay exactly as stored.
    xml.SetKeepWhiteSpace(true);
    if (!xml.Load(path.c_str())) {
        stringsLoaded = false;
        Log(LOG_ERROR, "engLocal::engLocal() Can't load local strings '" + path + "' file");
        return;
    }
    for (engXmlElement child = xml.GetRoot().FirstChild(); child.IsValid(); child = child.NextSibling()) {
        const char* tag = child.GetName();
        // Tags are read from their second character on, so "s012" gives index 12. A missing or
        // empty name gives -1 and is skipped with a warning.
        int index = (tag && tag[0]) ? Platform::string_atoi(tag + 1) : -1;
        if (index < 0 || index > kMaxStringIndex) {
            Log(LOG_WARNING, std::string("engLocal::engLocal() Bad string index '") + (tag ? tag : "") + "' in '" +
                                 path + "'");
            continue;
        }
        // The vector grows to the highest index seen, and the indexes in between become entries
        // with empty text. A repeated index overwrites the earlier text and resets its count.
        if (static_cast<int>(entries.size()) < index + 1) entries.resize(index + 1);
        Entry& entry = entries[index];
        entry.uses = 0;
        entry.text.clear();
        child.GetText(entry.text);
    }
    // Set only after a successful load. SaveStrings checks it, so if the file could not be read,
    // no later edit rewrites it.
    stringsLoaded = true;
}

void engLocal::LoadLocaleFile(const std::string& path) {
    engXml xml;
    if (!xml.Load(path.c_str())) return;
    engXmlElement root = xml.GetRoot();
    std::string prefix;
    // Every element name is joined to this prefix before hashing: prefix "menu_" and element
    // "start" give key "menu_start".
    root.GetString("prefix", prefix);
    for (engXmlElement child = root.FirstChild(); child.IsValid(); child = child.NextSibling()) {
        engHashKey<32> key(prefix + child.GetName());
        std::wstring text;
        child.GetText(text);
        auto it = locals.find(key);
        if (it == locals.end()) {
            locals.emplace(key, std::move(text));
        } else {
            // A later element with the same key replaces the stored text. The warning names the
            // stored key.
            it->second = std::move(text);
            Log(LOG_WARNING, std::string("engLocal::engLocal() Duplicate text ") + it->first.GetName() + " in '" +
                                 path + "'");
        }
    }
    Log(LOG_DEBUG, "loaded '" + path + "' locale");
}

const std::wstring& engLocal::Localize(const char* key) {
    LoadLocals();
    // A null key is hashed as the empty string.
    engHashKey<32> hashed(key ? key : "");
    // Only the hashes are compared. Asking again for the last key, whether it was found or not,
    // returns the cached text with no map search and no log.
    if (hashed.GetHash() == cacheKey.GetHash()) return cacheText;
    auto it = locals.find(hashed);
    if (it != locals.end()) {
        cacheText = it->second;
    } else {
        // Once per key: a screen asking every frame must not flood the log.
        if (reportedMisses.insert(hashed.GetHash()).second)
            Log(LOG_WARNING, std::string("engLocal::Localize() Can't find string '") + (key ? key : "") + "'");
        cacheText = L"NOT_FOUND";
    }
    // A hit and a miss alike become the cached pair. The returned reference changes when a call
    // with another key follows.
    cacheKey = hashed;
    return cacheText;
}

const std::wstring& engLocal::GetEntry(int index) const {
    // A static empty string lets out-of-range indexes get a reference that outlives the call.
    static const std::wstring empty;
    if (index < 0 || index >= static_cast<int>(entries.size())) return empty;
    return entries[index].text;
}

int engLocal::GetLocalCount() {
    LoadLocals();
    return static_cast<int>(locals.size());
}

int engLocal::GetUseCount(int index) const {
    if (index < 0 || index >= static_cast<int>(entries.size())) return 0;
    return entries[index].uses;
}

int engLocal::UseString(int index) {
    // An entry with empty text is a gap or a freed slot, so it takes no use.
    if (index < 0 || index >= static_cast<int>(entries.size()) || entries[index].text.empty()) return -1;
    ++entries[index].uses;
    return index;
}

// Linear search where the first match wins. An empty text matches the first gap.
int engLocal::FindString(const std::wstring& text) const {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].text == text) return static_cast<int>(i);
    return -1;
}

int engLocal::AddString(int preferred, const wchar_t* text) {
    // Null and empty texts are refused, so an empty text never takes a slot.
    if (!text || !*text) return -1;
    const std::wstring value(text);
    int existing = FindString(value);
    if (existing >= 0) {
        // An identical text is shared: only its count grows, and the file is not rewritten because
        // its content is unchanged.
        ++entries[existing].uses;
        return existing;
    }
    // The caller's own released slot may take the new text; otherwise only a
    // slot without text, since an unused entry with text may belong to a
    // layout that is not loaded now.
    int slot = -1;
    // The test uses <= 0, so a count that went below zero also accepts the text.
    if (preferred >= 0 && preferred < static_cast<int>(entries.size()) && entries[preferred].uses <= 0) {
        slot = preferred;
    } else {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].uses < 1 && entries[i].text.empty()) {
                slot = static_cast<int>(i);
                break;
            }
    }
    // When there is no free slot the text is appended: with 40 entries all in use it gets index
    // 40.
    if (slot < 0) {
        slot = static_cast<int>(entries.size());
        entries.emplace_back();
    }
    entries[slot].uses = 1;
    entries[slot].text = value;
    SaveStrings();
    return slot;
}

void engLocal::ReleaseString(int index) {
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    // Only the step to exactly zero saves. The text stays in the entry, so the free-slot search
    // skips it and only a caller's preferred index can reuse it.
    if (--entries[index].uses == 0) SaveStrings();
}

void engLocal::SaveStrings() {
    if (!stringsLoaded || entries.empty()) return;
    const std::wstring path = engFileSystem::Instance()->GetDataDir() + L"data/strings.xml";
    engXml xml;
    engXmlElement root = xml.SetRoot("strings");
    // Every entry with a text stays, used or not: the file also holds the
    // texts of layouts that are not loaded now.
    char tag[32];
    for (size_t i = 0; i < entries.size(); ++i) {
        // Entries with empty text are left out. Indexes keep their numbers, and reading the file
        // back gives the same gaps.
        if (entries[i].text.empty()) continue;
        // The tag is "s" plus the index with at least three digits: 7 gives "s007" and 1234 gives
        // "s1234". LoadStrings reads the number from the second character on.
        Platform::string_format(tag, sizeof tag, "s%03d", static_cast<int>(i));
        root.AddChild(tag).SetText(entries[i].text.c_str());
    }
    xml.Save(path.c_str());
}
