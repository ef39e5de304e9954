#include "engine/Files.h"

#include <physfs.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <set>
#include <sys/stat.h>

#include "engine/Text.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

MessageSink g_sink = nullptr;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ToLower(std::string s) {
    for (char& c : s) c = Lower(c);
    return s;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool LessNoCase(const std::string& a, const std::string& b) {
    std::string la = ToLower(a), lb = ToLower(b);
    return la != lb ? la < lb : a < b;
}

bool IsDir(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Exists(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// Collapses doubled separators and turns '\' into '/'.
std::string Clean(const std::string& path) {
    std::string s;
    s.reserve(path.size());
    for (char c : path) {
        if (c == '\\') c = '/';
        if (c == '/' && !s.empty() && s.back() == '/') continue;
        s.push_back(c);
    }
    return s;
}

std::string WithSlash(std::string dir) {
    dir = Clean(dir);
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// The entries of `dir` named `name` in any letter case: the exact name first,
// then the others in sorted order.
std::vector<std::string> FindEntries(const std::string& dir, const std::string& name, bool exactOnly) {
    std::vector<std::string> out;
    if (Exists(dir + name)) out.push_back(name);
    if (exactOnly && !out.empty()) return out;
    std::vector<std::string> others;
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (n != name && EqualNoCase(n, name)) others.push_back(std::move(n));
    }
    std::sort(others.begin(), others.end());
    out.insert(out.end(), others.begin(), others.end());
    return out;
}

std::string FindEntry(const std::string& dir, const std::string& name) {
    auto all = FindEntries(dir, name, true);
    return all.empty() ? "" : all.front();
}

// Walks `parts` below `cur` in any letter case; when "Data" and "data" both
// exist, each is tried until the whole path is found.
std::string Walk(const std::string& cur, const std::vector<std::string>& parts, size_t i, bool wantDir) {
    if (i == parts.size()) return (wantDir ? IsDir(cur) : IsFile(cur)) ? cur : "";
    bool last = i + 1 == parts.size();
    if (Exists(cur + parts[i])) {
        std::string r = Walk(cur + parts[i] + (last ? "" : "/"), parts, i + 1, wantDir);
        if (!r.empty()) return r;
    }
    for (const auto& name : FindEntries(cur, parts[i], false)) {
        if (name == parts[i]) continue;
        std::string r = Walk(cur + name + (last ? "" : "/"), parts, i + 1, wantDir);
        if (!r.empty()) return r;
    }
    return "";
}

// Whether the kept listings are of the files as they are now.
std::atomic<uint64_t> g_writes{0};

}  // namespace

void FilesWritten() { ++g_writes; }

// The folder's entries, listed once: folders and files tell themselves
// apart by the listing's own entry types, without a call per name.
const Files::Listing& Files::Listings::Of(const std::string& dir) {
    auto it = dirs.find(dir);
    if (it != dirs.end()) return it->second;
    Listing& listing = dirs[dir];
    std::error_code ec;
    for (fs::directory_iterator at(dir, ec), end; !ec && at != end; at.increment(ec)) {
        std::error_code typeError;
        Entry e{at->path().filename().string(), at->is_directory(typeError), false};
        if (!e.dir) e.file = at->is_regular_file(typeError);
        listing.push_back(std::move(e));
    }
    std::sort(listing.begin(), listing.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return listing;
}

namespace {

// Walk through kept listings: the exact name first, then the others in any
// letter case in sorted order, each tried until the whole path is found.
std::string WalkKept(const std::string& cur, const std::vector<std::string>& parts, size_t i, bool wantDir,
                     Files::Listings& kept) {
    const bool last = i + 1 == parts.size();
    const Files::Listing& listing = kept.Of(cur);
    auto follow = [&](const Files::Entry& e) -> std::string {
        if (last) return (wantDir ? e.dir : e.file) ? cur + e.name : "";
        return e.dir ? WalkKept(cur + e.name + "/", parts, i + 1, wantDir, kept) : "";
    };
    const std::string& name = parts[i];
    auto exact = std::lower_bound(listing.begin(), listing.end(), name,
                                  [](const Files::Entry& e, const std::string& n) { return e.name < n; });
    if (exact != listing.end() && exact->name == name) {
        std::string r = follow(*exact);
        if (!r.empty()) return r;
    }
    for (const Files::Entry& e : listing) {
        if (e.name == name || !EqualNoCase(e.name, name)) continue;
        std::string r = follow(e);
        if (!r.empty()) return r;
    }
    return "";
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*" || pattern == "*") return true;
    std::wstring p = Utf8ToWide(pattern), n = Utf8ToWide(name);
    auto fold = [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? c - L'A' + L'a' : c; };
    size_t pi = 0, ni = 0, star = std::wstring::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == L'?' || (p[pi] != L'*' && fold(p[pi]) == fold(n[ni])))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == L'*') {
            star = pi++;
            mark = ni;
        } else if (star != std::wstring::npos) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == L'*') ++pi;
    return pi == p.size();
}

void EngineMessage(const std::string& text) {
    std::fprintf(stderr, "engine: %s\n", text.c_str());
    if (g_sink) g_sink(Utf8ToWide(text).c_str());
}

void SetMessageSink(MessageSink sink) { g_sink = sink; }

struct Files::Pack {
    std::string archive;     // real path of the zip
    std::string mountPoint;  // where PhysicsFS shows it, e.g. "/p3"
    bool owned = true;       // mounted by us (PhysicsFS is one per process)
    std::map<std::string, std::string> files;  // lower-case path -> path as stored
};

struct Files::Handle {
    FILE* file = nullptr;
    std::vector<uint8_t> data;  // a pack entry, read whole
    size_t pos = 0;
    ~Handle() {
        if (file) std::fclose(file);
    }
    long Size() const {
        if (!file) return static_cast<long>(data.size());
        std::fflush(file);
        struct stat st;
        return fstat(fileno(file), &st) == 0 ? static_cast<long>(st.st_size) : 0;
    }
    long Pos() const { return file ? std::ftell(file) : static_cast<long>(pos); }
};

Files::Files() = default;

Files::~Files() {
    CloseAll();
    UnmountAll();
}

void Files::SetResourceDir(const std::string& dir) {
    resDir_ = WithSlash(dir);
    ForgetListings();
}

void Files::ForgetListings() { FilesWritten(); }
void Files::SetUserDir(const std::string& dir) { userDir_ = WithSlash(dir); }

std::string Files::RootDir(Root root) const {
    switch (root) {
        case Root::Resource: return resDir_;
        case Root::User: return userDir_;
        default: return "/";
    }
}

Files::Resolved Files::Resolve(const std::string& path) const {
    Resolved r;
    std::string s = Clean(path);
    std::string rest = s;
    if (!s.empty() && s[0] == '/') {
        // An absolute path inside the resource or user directory keeps that root
        // (so resource paths find pack entries too); the longer prefix wins.
        auto under = [&s](const std::string& dir) {
            return !dir.empty() && s.size() >= dir.size() && s.compare(0, dir.size(), dir) == 0;
        };
        size_t best = 0;
        r.root = Root::System;
        rest = s.substr(1);
        if (under(resDir_) && resDir_.size() > best) {
            best = resDir_.size();
            r.root = Root::Resource;
            rest = s.substr(best);
        }
        if (under(userDir_) && userDir_.size() > best) {
            best = userDir_.size();
            r.root = Root::User;
            rest = s.substr(best);
        }
    }
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string::npos) end = rest.size();
        std::string part = rest.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (r.parts.empty()) return r;  // climbs out of its root: refused
            r.parts.pop_back();
            continue;
        }
        r.parts.push_back(part);
    }
    r.ok = !r.parts.empty();
    return r;
}

std::string Files::FindLoose(const Resolved& r, bool wantDir) const {
    std::string root = RootDir(r.root);
    if (root.empty()) return "";
    if (r.root != Root::Resource) return Walk(root, r.parts, 0, wantDir);
    if (listings_.writes != g_writes) {
        listings_.dirs.clear();
        listings_.writes = g_writes;
    }
    std::string found = WalkKept(root, r.parts, 0, wantDir, listings_);
    if (!found.empty()) return found;
    // A file put there behind the engine's back is still found under its
    // exact name, as it was before folders were kept; the exact name is what
    // a fresh walk would find first.
    std::string exact = root;
    for (size_t i = 0; i < r.parts.size(); ++i) exact += (i ? "/" : "") + r.parts[i];
    if (!(wantDir ? IsDir(exact) : IsFile(exact))) return "";
    listings_.dirs.clear();
    return exact;
}

const Files::Pack* Files::FindInPacks(const Resolved& r, std::string* actual) const {
    if (r.root != Root::Resource) return nullptr;
    std::string key;
    for (const auto& p : r.parts) {
        if (!key.empty()) key += '/';
        key += ToLower(p);
    }
    for (auto it = packs_.rbegin(); it != packs_.rend(); ++it) {
        auto f = (*it)->files.find(key);
        if (f != (*it)->files.end()) {
            if (actual) *actual = f->second;
            return it->get();
        }
    }
    return nullptr;
}

bool Files::ReadAll(const std::string& path, std::vector<uint8_t>& out) {
    int h = Open(path, 1);
    if (h < 0) return false;
    Handle& f = *handles_[h];
    bool ok = true;
    if (f.file) {
        long n = f.Size();
        out.resize(static_cast<size_t>(n));
        ok = n == 0 || std::fread(out.data(), 1, out.size(), f.file) == out.size();
    } else {
        out = std::move(f.data);
    }
    Close(h);
    return ok;
}

bool Files::Exists(const std::string& path) {
    Resolved r = Resolve(path);
    if (!r.ok) return false;
    return !FindLoose(r, false).empty() || FindInPacks(r, nullptr);
}

std::string Files::WritePath(const std::string& path) {
    Resolved r = Resolve(path);
    if (!r.ok) return "";
    // Relative names are never written beside the game's data.
    bool relative = !Clean(path).starts_with("/");
    std::string cur = relative ? userDir_ : RootDir(r.root);
    if (cur.empty()) return "";
    for (size_t i = 0; i < r.parts.size(); ++i) {
        std::string name = IsDir(cur) ? FindEntry(cur, r.parts[i]) : "";
        cur += name.empty() ? r.parts[i] : name;
        if (i + 1 < r.parts.size()) cur += '/';
    }
    return cur;
}

int Files::Open(const std::string& path, int mode) {
    auto h = std::make_unique<Handle>();
    if (mode == 1) {
        Resolved r = Resolve(path);
        if (!r.ok) return -1;
        std::string loose = FindLoose(r, false);
        std::string actual;
        if (!loose.empty()) {
            h->file = std::fopen(loose.c_str(), "rb");
            if (!h->file) return -1;
        } else if (const Pack* pack = FindInPacks(r, &actual)) {
            PHYSFS_File* pf = PHYSFS_openRead((pack->mountPoint + "/" + actual).c_str());
            if (!pf) return -1;
            PHYSFS_sint64 len = PHYSFS_fileLength(pf);
            h->data.resize(len > 0 ? static_cast<size_t>(len) : 0);
            bool ok = len >= 0 && PHYSFS_readBytes(pf, h->data.data(), h->data.size()) == len;
            PHYSFS_close(pf);
            if (!ok) return -1;
        } else {
            return -1;
        }
    } else if (mode == 0 || mode == 2) {
        std::string target = WritePath(path);
        if (target.empty()) return -1;
        // The file may be new: the editor writes beside the game's data (the
        // log's line by line into the user directory leaves the listings be).
        if (!resDir_.empty() && target.starts_with(resDir_)) ForgetListings();
        std::error_code ec;
        fs::create_directories(fs::path(target).parent_path(), ec);
        h->file = std::fopen(target.c_str(), mode == 0 ? "wb" : "ab");
        if (!h->file) return -1;
    } else {
        return -1;
    }
    int id = nextHandle_++;
    handles_[id] = std::move(h);
    return id;
}

void Files::Close(int file) { handles_.erase(file); }

void Files::CloseAll() { handles_.clear(); }

int Files::Seek(int file, int offset, int origin) {
    auto it = handles_.find(file);
    if (it == handles_.end() || origin < 0 || origin > 2) return -1;
    Handle& h = *it->second;
    long base = origin == 0 ? 0 : origin == 1 ? h.Pos() : h.Size();
    long target = base + offset;
    if (target < 0) return -1;
    if (h.file) {
        if (std::fseek(h.file, target, SEEK_SET) != 0) return -1;
    } else {
        if (target > static_cast<long>(h.data.size())) return -1;
        h.pos = static_cast<size_t>(target);
    }
    return static_cast<int>(target);
}

int Files::Read(int file, void* buffer, int size, int count) {
    auto it = handles_.find(file);
    if (it == handles_.end() || !buffer || size <= 0 || count <= 0) return 0;
    Handle& h = *it->second;
    if (h.file) return static_cast<int>(std::fread(buffer, static_cast<size_t>(size), static_cast<size_t>(count), h.file));
    size_t items = std::min(static_cast<size_t>(count), (h.data.size() - h.pos) / static_cast<size_t>(size));
    std::memcpy(buffer, h.data.data() + h.pos, items * size);
    h.pos += items * size;
    return static_cast<int>(items);
}

int Files::Write(int file, const void* buffer, int size, int count) {
    auto it = handles_.find(file);
    if (it == handles_.end() || !it->second->file || !buffer || size <= 0 || count <= 0) return 0;
    return static_cast<int>(std::fwrite(buffer, static_cast<size_t>(size), static_cast<size_t>(count), it->second->file));
}

int Files::IsEof(int file) {
    auto it = handles_.find(file);
    if (it == handles_.end()) return 1;
    return it->second->Pos() >= it->second->Size() ? 1 : 0;
}

int Files::Size(int file) {
    auto it = handles_.find(file);
    return it == handles_.end() ? 0 : static_cast<int>(it->second->Size());
}

bool Files::Mount(const std::string& path) {
    Resolved r = Resolve(path);
    std::string real = r.ok ? FindLoose(r, false) : "";
    if (real.empty()) {
        EngineMessage("MountPack: no pack '" + path + "', going on without it");
        return false;
    }
    for (const auto& p : packs_)
        if (p->archive == real) return true;
    if (!PHYSFS_isInit() && !PHYSFS_init(nullptr)) {
        EngineMessage("MountPack: PhysicsFS failed to start");
        return false;
    }
    auto pack = std::make_unique<Pack>();
    pack->archive = real;
    static int nextMount = 0;
    if (const char* existing = PHYSFS_getMountPoint(real.c_str())) {
        pack->mountPoint = existing;
        while (pack->mountPoint.size() > 1 && pack->mountPoint.back() == '/') pack->mountPoint.pop_back();
        pack->owned = false;
    } else {
        pack->mountPoint = "/p" + std::to_string(nextMount++);
    }
    if (pack->owned && !PHYSFS_mount(real.c_str(), pack->mountPoint.c_str(), 1)) {
        EngineMessage("MountPack: can't read '" + path + "': " +
                      PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
        return false;
    }
    // Index every file once, by lower-case path, for lookups in any case.
    std::vector<std::string> dirs{""};
    while (!dirs.empty()) {
        std::string dir = dirs.back();
        dirs.pop_back();
        std::string full = pack->mountPoint + (dir.empty() ? "" : "/" + dir);
        char** list = PHYSFS_enumerateFiles(full.c_str());
        for (char** e = list; e && *e; ++e) {
            std::string rel = dir.empty() ? *e : dir + "/" + *e;
            PHYSFS_Stat st;
            if (!PHYSFS_stat((pack->mountPoint + "/" + rel).c_str(), &st)) continue;
            if (st.filetype == PHYSFS_FILETYPE_DIRECTORY)
                dirs.push_back(rel);
            else
                pack->files.emplace(ToLower(rel), rel);
        }
        PHYSFS_freeList(list);
    }
    packs_.push_back(std::move(pack));
    return true;
}

void Files::UnmountAll() {
    if (PHYSFS_isInit())
        for (const auto& p : packs_)
            if (p->owned) PHYSFS_unmount(p->archive.c_str());
    packs_.clear();
}

std::vector<std::string> Files::List(const std::string& pattern) { return ListEntries(pattern, false); }

std::vector<std::string> Files::ListDirectories(const std::string& pattern) { return ListEntries(pattern, true); }

std::vector<std::string> Files::ListEntries(const std::string& pattern, bool directories) {
    std::vector<std::string> names;
    std::string clean = Clean(pattern);
    size_t slash = clean.rfind('/');
    std::string dirPart = slash == std::string::npos ? "" : clean.substr(0, slash + 1);
    std::string mask = slash == std::string::npos ? clean : clean.substr(slash + 1);
    if (mask.empty()) return names;

    // Resolve the directory through a placeholder child so that "" and "/" work.
    Resolved r = Resolve(dirPart + "x");
    if (!r.ok) return names;
    r.parts.pop_back();

    std::string dir = r.parts.empty() ? RootDir(r.root) : FindLoose(r, true);
    if (!dir.empty()) {
        if (dir.back() != '/') dir += '/';
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::string n = it->path().filename().string();
            std::error_code typeError;
            const bool wanted = directories ? it->is_directory(typeError) : it->is_regular_file(typeError);
            if (wanted && WildcardMatch(mask, n)) names.push_back(n);
        }
    }
    if (r.root == Root::Resource) {
        std::string prefix;
        for (const auto& p : r.parts) prefix += ToLower(p) + "/";
        for (const auto& pack : packs_) {
            for (const auto& [lower, actual] : pack->files) {
                if (lower.size() <= prefix.size() || lower.compare(0, prefix.size(), prefix) != 0) continue;
                const size_t slash = lower.find('/', prefix.size());
                if ((slash != std::string::npos) != directories) continue;
                std::string n = actual.substr(prefix.size(), directories ? slash - prefix.size() : std::string::npos);
                if (WildcardMatch(mask, n)) names.push_back(n);
            }
        }
    }
    // Loose names come first, so they win over a pack's copy in another case.
    std::vector<std::string> unique;
    std::set<std::string> seen;
    for (const auto& n : names)
        if (seen.insert(ToLower(n)).second) unique.push_back(n);
    std::sort(unique.begin(), unique.end(), LessNoCase);
    return unique;
}

}  // namespace engine
