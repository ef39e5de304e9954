#include "board/ProfileFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/FileSystem.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "app/Xml.h"
#include "board/GlobalData.h"
#include "board/ProfileFile.h"

namespace {

// Copies of unreadable files kept: "profiles.xml.bak" and ".bak.1" up,
// numbered oldest first, at most this many.
constexpr size_t kBackupsKept = 10;
constexpr int kMaxBackupNumber = 999999999;

// The number of a kept copy from its file name: 0 for the backup name itself,
// n for the name with "." and n; -1 for any other name.
int BackupNumber(const std::string& file, const std::string& backup) {
    if (file == backup) return 0;
    if (file.size() <= backup.size() + 1 || file.compare(0, backup.size() + 1, backup + ".") != 0) return -1;
    const std::string digits = file.substr(backup.size() + 1);
    if (digits.size() > 9 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(digits);
}

// Whether a kept copy holds a profile element, however damaged the rest;
// read no further than the game reads a profiles file.
bool HoldsProfiles(const std::filesystem::path& copy) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(copy, ec);
    if (ec) return false;
    std::ifstream in(copy, std::ios::binary);
    std::string text(static_cast<size_t>(std::min<std::uintmax_t>(size, engXml::kMaxFileSize)), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    const std::string tag = "<profile";
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
        const size_t after = at + tag.size();
        if (after < text.size() && std::string_view(" \t\r\n/>").find(text[after]) != std::string_view::npos)
            return true;
    }
    return false;
}

void LogFolderLine(int type, const std::wstring& text) { engLog::Instance()->Write(engLogRecord(type, text)); }

std::string Narrowed(const std::wstring& path) { return engStringUtil::Instance()->ToNarrow(path); }

}  // namespace

FileLock::FileLock(Wait wait) {
    if (depth++ > 0) return;
    held = true;
    const std::wstring dir = engFileSystem::Instance()->GetUserDir();
    if (dir.empty()) return;
    fd = open(Narrowed(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    const double seconds = gaveUp && wait == kUsualWait ? 0.0 : ProfileFile::lockWaitSeconds;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool waiting = false;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only another holder is waited for; a directory that cannot be
        // locked at all is written unlocked, as a single copy would.
        const bool taken = errno == EWOULDBLOCK || errno == EINTR;
        if (taken && std::chrono::steady_clock::now() < until) {
            if (!waiting)
                LogFolderLine(LOG_WARNING, L"ProfileFile: waiting for another copy of the game to let go of '" + dir + L"'");
            waiting = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        close(fd);
        fd = -1;
        if (!taken) return;
        held = false;
        // Logged once while the other copy keeps it, however often it is tried.
        if (!gaveUp)
            LogFolderLine(LOG_ERROR, L"ProfileFile: another copy of the game holds '" + dir + L"'; this write is not made");
        gaveUp = true;
        GlobalData::Instance()->ReportFolderBusy();
        return;
    }
    if (gaveUp) GlobalData::Instance()->folderBusyTold = false;
    gaveUp = false;
    // Every write of the file holds the lock, so no other copy is writing
    // it now: its temporary files are all left from saves that never ended,
    // even one named after a process that runs (which got a dead copy's number).
    engXml::RemoveUnfinishedSaves(Narrowed(ProfileFile::GetPath()).c_str());
}

FileLock::~FileLock() {
    if (--depth > 0 || fd < 0) return;
    flock(fd, LOCK_UN);
    close(fd);
    fd = -1;
}

bool ProfileFile::BackUpFile() {
    namespace fs = std::filesystem;
    FileLock lock;
    if (!lock) return false;
    const fs::path source = Narrowed(GetPath());
    std::error_code ec;
    if (!fs::exists(source, ec)) return false;
    // An empty file holds nothing to keep.
    if (fs::file_size(source, ec) == 0 && !ec) return true;
    const fs::path base = Narrowed(GetBackupPath());
    const auto copyNamed = [&](int n) { return n == 0 ? base : fs::path(base.string() + "." + std::to_string(n)); };
    // The copies there are, oldest first. Only a few stay: older ones make
    // room for this one, and the rest move down to the lowest numbers.
    std::vector<int> copies;
    for (const auto& entry : fs::directory_iterator(base.parent_path(), ec)) {
        const int n = BackupNumber(entry.path().filename().string(), base.filename().string());
        if (n >= 0) copies.push_back(n);
    }
    std::sort(copies.begin(), copies.end());
    const size_t dropped = copies.size() >= kBackupsKept ? copies.size() - (kBackupsKept - 1) : 0;
    // Those that hold no profile make room first: a run of junk never
    // pushes out the only copy of real profiles.
    if (dropped > 0)
        std::stable_partition(copies.begin(), copies.end(), [&](int n) { return !HoldsProfiles(copyNamed(n)); });
    for (size_t i = 0; i < dropped; ++i) fs::remove(copyNamed(copies[i]), ec);
    copies.erase(copies.begin(), copies.begin() + static_cast<std::ptrdiff_t>(dropped));
    std::sort(copies.begin(), copies.end());
    for (size_t i = 0; i < copies.size(); ++i)
        if (copies[i] != static_cast<int>(i)) fs::rename(copyNamed(copies[i]), copyNamed(static_cast<int>(i)), ec);
    // An earlier copy may hold the only good profiles: never overwrite one.
    int next = static_cast<int>(copies.size());
    while (fs::exists(copyNamed(next), ec) && next < kMaxBackupNumber) ++next;
    const fs::path target = copyNamed(next);
    if (!fs::copy_file(source, target, fs::copy_options::none, ec)) {
        LogFolderLine(LOG_ERROR, L"ProfileFile: can't keep a copy of '" + GetPath() + L"'");
        return false;
    }
    LogFolderLine(LOG_WARNING, L"ProfileFile: kept a copy of '" + GetPath() + L"' as '" +
                                   engStringUtil::Instance()->ToWide(target.string()) + L"'");
    return true;
}
