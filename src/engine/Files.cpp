#include "engine/Files.h"

#include <physfs.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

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

namespace {

// A pack read through a buffer: PhysicsFS reads a zip's directory a field at a
// time, which unbuffered is one system call per field (some 14,000 for the
// game's pack). Copies share the descriptor and read with pread, each at its
// own position.
class PackReader {
public:
    static PHYSFS_Io* Open(const std::string& path) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            return nullptr;
        }
        auto shared = std::make_shared<Shared>();
        shared->fd = fd;
        shared->length = st.st_size;
        return Wrap(new PackReader(std::move(shared)));
    }

private:
    struct Shared {
        int fd = -1;
        PHYSFS_sint64 length = 0;
        ~Shared() {
            if (fd >= 0) ::close(fd);
        }
    };
    static constexpr size_t kBuffer = 64 * 1024;
    static constexpr size_t kJump = 4 * 1024;

    explicit PackReader(std::shared_ptr<Shared> s) : shared_(std::move(s)) {}

    static PHYSFS_Io* Wrap(PackReader* r) {
        auto* io = new PHYSFS_Io{};
        io->version = 0;
        io->opaque = r;
        io->read = [](PHYSFS_Io* io, void* buf, PHYSFS_uint64 len) { return Self(io)->Read(buf, len); };
        io->write = [](PHYSFS_Io*, const void*, PHYSFS_uint64) -> PHYSFS_sint64 {
            PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
            return -1;
        };
        io->seek = [](PHYSFS_Io* io, PHYSFS_uint64 to) {
            PackReader* r = Self(io);
            if (to > static_cast<PHYSFS_uint64>(r->shared_->length)) {
                PHYSFS_setErrorCode(PHYSFS_ERR_PAST_EOF);
                return 0;
            }
            r->pos_ = static_cast<PHYSFS_sint64>(to);
            return 1;
        };
        io->tell = [](PHYSFS_Io* io) { return Self(io)->pos_; };
        io->length = [](PHYSFS_Io* io) { return Self(io)->shared_->length; };
        io->duplicate = [](PHYSFS_Io* io) { return Wrap(new PackReader(Self(io)->shared_)); };
        io->flush = [](PHYSFS_Io*) { return 1; };
        io->destroy = [](PHYSFS_Io* io) {
            delete Self(io);
            delete io;
        };
        return io;
    }
    static PackReader* Self(PHYSFS_Io* io) { return static_cast<PackReader*>(io->opaque); }

    PHYSFS_sint64 Read(void* out, PHYSFS_uint64 len) {
        auto* dst = static_cast<uint8_t*>(out);
        PHYSFS_sint64 done = 0;
        while (len > 0 && pos_ < shared_->length) {
            if (pos_ >= bufStart_ && pos_ < bufStart_ + static_cast<PHYSFS_sint64>(bufLen_)) {
                size_t at = static_cast<size_t>(pos_ - bufStart_);
                size_t n = static_cast<size_t>(std::min<PHYSFS_uint64>(len, bufLen_ - at));
                std::memcpy(dst, buf_.data() + at, n);
                dst += n, len -= n, done += static_cast<PHYSFS_sint64>(n), pos_ += static_cast<PHYSFS_sint64>(n);
                continue;
            }
            // Large reads (a whole entry's data) go straight to the caller.
            if (len >= kBuffer) {
                ssize_t got = ::pread(shared_->fd, dst, static_cast<size_t>(len), pos_);
                if (got <= 0) break;
                dst += got, len -= static_cast<PHYSFS_uint64>(got), done += got, pos_ += got;
                continue;
            }
            if (buf_.empty()) buf_.resize(kBuffer);
            // A jump (to an entry's header) fills a little; reading on fills it all.
            const bool onward = bufLen_ > 0 && pos_ == bufStart_ + static_cast<PHYSFS_sint64>(bufLen_);
            ssize_t got = ::pread(shared_->fd, buf_.data(), onward ? kBuffer : kJump, pos_);
            if (got <= 0) {
                bufLen_ = 0;
                break;
            }
            bufStart_ = pos_;
            bufLen_ = static_cast<size_t>(got);
        }
        if (done == 0 && len > 0 && pos_ < shared_->length) {
            PHYSFS_setErrorCode(PHYSFS_ERR_IO);
            return -1;
        }
        return done;
    }

    std::shared_ptr<Shared> shared_;
    std::vector<uint8_t> buf_;
    PHYSFS_sint64 bufStart_ = 0;
    size_t bufLen_ = 0;
    PHYSFS_sint64 pos_ = 0;
};

// Where a zip's central directory lies, from its end record (in the last 22
// bytes plus up to 64 KB of comment). False for anything else, and for zip64,
// which PhysicsFS reads but this does not.
struct ZipDirectory {
    off_t at = 0;
    uint32_t size = 0;
    uint32_t count = 0;
};

uint32_t Le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | Le16(p + 2) << 16; }

bool FindZipDirectory(int fd, ZipDirectory* out) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size < 22) return false;
    // Most zips have no comment: a small read finds the record.
    for (off_t want : {off_t{4096}, off_t{22 + 65535}}) {
        const off_t tailSize = std::min<off_t>(st.st_size, want);
        std::vector<uint8_t> tail(static_cast<size_t>(tailSize));
        if (::pread(fd, tail.data(), tail.size(), st.st_size - tailSize) != tailSize) return false;
        for (long i = static_cast<long>(tail.size()) - 22; i >= 0; --i) {
            const uint8_t* e = &tail[static_cast<size_t>(i)];
            if (Le32(e) != 0x06054b50 || i + 22 + static_cast<long>(Le16(e + 20)) != static_cast<long>(tail.size()))
                continue;
            out->count = Le16(e + 10);
            out->size = Le32(e + 12);
            if (out->count == 0xffff || out->size == 0xffffffff) return false;
            // Counted back from the end record, so data put before the zip does no harm.
            const off_t endAt = st.st_size - tailSize + i;
            if (static_cast<off_t>(out->size) > endAt) return false;
            out->at = endAt - out->size;
            return true;
        }
        if (tailSize == st.st_size) break;
    }
    return false;
}

// The entry names of a zip, from its central directory in one read; with no
// `names`, only whether the file ends as a zip does. False when it does not,
// or when the directory is damaged or holds names in the old code page (which
// PhysicsFS converts), so the caller asks PhysicsFS instead.
bool ZipNames(const std::string& path, std::vector<std::string>* names) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    ZipDirectory where;
    if (!FindZipDirectory(fd, &where)) return false;
    if (!names) return true;
    std::vector<uint8_t> dir(where.size);
    if (where.size && ::pread(fd, dir.data(), dir.size(), where.at) != static_cast<ssize_t>(dir.size())) return false;
    names->clear();
    size_t at = 0;
    for (uint32_t i = 0; i < where.count; ++i) {
        if (at + 46 > dir.size() || Le32(&dir[at]) != 0x02014b50) return false;
        const uint32_t flags = Le16(&dir[at + 8]);
        const size_t nameLen = Le16(&dir[at + 28]), extra = Le16(&dir[at + 30]), comment = Le16(&dir[at + 32]);
        if (at + 46 + nameLen > dir.size()) return false;
        std::string name(reinterpret_cast<const char*>(&dir[at + 46]), nameLen);
        if (!(flags & 0x800))
            for (unsigned char c : name)
                if (c >= 0x80) return false;
        names->push_back(std::move(name));
        at += 46 + nameLen + extra + comment;
    }
    return true;
}

}  // namespace

// A zip is mounted and indexed when first needed: while the loose files
// answer every lookup (as in a build directory), neither costs anything.
struct Files::Pack {
    std::string archive;     // real path of the zip
    std::string name;        // as the game named it, for messages
    std::string mountPoint;  // where PhysicsFS shows it, e.g. "/p3"
    bool owned = true;       // mounted by us (PhysicsFS is one per process)
    bool mounted = false;
    bool indexed = false;
    bool failed = false;     // PhysicsFS refused it; said once
    std::map<std::string, std::string> files;  // lower-case path -> path as stored

    bool EnsureMounted();
    void EnsureIndexed();
};

bool Files::Pack::EnsureMounted() {
    if (mounted) return true;
    if (failed) return false;
    if (const char* existing = PHYSFS_getMountPoint(archive.c_str())) {
        // Another user of PhysicsFS in this process has it already.
        mountPoint = existing;
        while (mountPoint.size() > 1 && mountPoint.back() == '/') mountPoint.pop_back();
        owned = false;
        return mounted = true;
    }
    PHYSFS_Io* io = PackReader::Open(archive);
    if (!io || !PHYSFS_mountIo(io, archive.c_str(), mountPoint.c_str(), 1)) {
        EngineMessage("MountPack: can't read '" + name + "': " +
                      (io ? PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()) : std::strerror(errno)));
        if (io) io->destroy(io);
        failed = true;
        return false;
    }
    return mounted = true;
}

void Files::Pack::EnsureIndexed() {
    if (indexed) return;
    indexed = true;
    // Index every file once, by lower-case path, for lookups in any case.
    std::vector<std::string> names;
    if (ZipNames(archive, &names)) {
        for (const std::string& n : names)
            if (!n.empty() && n.back() != '/') files.emplace(ToLower(n), n);
        return;
    }
    // Not a plain zip: ask PhysicsFS, entry by entry (slow for a zip, whose
    // stat reads each entry's header from the disk).
    if (!EnsureMounted()) return;
    std::vector<std::string> dirs{""};
    while (!dirs.empty()) {
        std::string dir = dirs.back();
        dirs.pop_back();
        std::string full = mountPoint + (dir.empty() ? "" : "/" + dir);
        char** list = PHYSFS_enumerateFiles(full.c_str());
        for (char** e = list; e && *e; ++e) {
            std::string rel = dir.empty() ? *e : dir + "/" + *e;
            PHYSFS_Stat st;
            if (!PHYSFS_stat((mountPoint + "/" + rel).c_str(), &st)) continue;
            if (st.filetype == PHYSFS_FILETYPE_DIRECTORY)
                dirs.push_back(rel);
            else
                files.emplace(ToLower(rel), rel);
        }
        PHYSFS_freeList(list);
    }
}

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

Files::Pack* Files::FindInPacks(const Resolved& r, std::string* actual) const {
    if (r.root != Root::Resource) return nullptr;
    std::string key;
    for (const auto& p : r.parts) {
        if (!key.empty()) key += '/';
        key += ToLower(p);
    }
    for (auto it = packs_.rbegin(); it != packs_.rend(); ++it) {
        (*it)->EnsureIndexed();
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
        } else if (Pack* pack = FindInPacks(r, &actual)) {
            if (!pack->EnsureMounted()) return -1;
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
    pack->name = path;
    static int nextMount = 0;
    pack->mountPoint = "/p" + std::to_string(nextMount++);
    // Anything but a plain zip is mounted at once, so a pack PhysicsFS cannot
    // read is still refused here.
    if (!ZipNames(real, nullptr) && !pack->EnsureMounted()) return false;
    packs_.push_back(std::move(pack));
    return true;
}

void Files::UnmountAll() {
    if (PHYSFS_isInit())
        for (const auto& p : packs_)
            if (p->owned && p->mounted) PHYSFS_unmount(p->archive.c_str());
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
            pack->EnsureIndexed();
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
