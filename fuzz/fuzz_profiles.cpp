// profiles.xml: read as the game starts, a game's slot merged into it and
// written, read again. No profile the file held may vanish without a copy of
// the file kept beside it.
#include <algorithm>

#include "FuzzSupport.h"
#include "board/GlobalData.h"
#include "board/ProfileFile.h"

namespace {

int CountProfiles(const std::string& path) {
    engXml xml;
    if (!xml.Load(path)) return -1;
    int n = 0;
    for (engXmlElement e = xml.GetRoot().FirstChildNamed("profile"); e.IsValid(); e = e.NextSiblingNamed("profile")) ++n;
    return n;
}

// The most profiles any kept copy of the file holds (the game numbers its
// copies after the first).
int MostProfilesKept() {
    const std::filesystem::path backup = engine::WideToUtf8(ProfileFile::GetBackupPath());
    const std::string prefix = backup.filename().string();
    int most = -1;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(backup.parent_path(), ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            most = std::max(most, CountProfiles(entry.path().string()));
    }
    return most;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Start(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input alone in the user directory, as a player's first start: no
    // copy kept for an earlier input, no profiles held from it.
    const std::string user = fuzz::Scratch() + "user/";
    std::error_code ec;
    std::filesystem::remove_all(user, ec);
    std::filesystem::create_directories(user, ec);
    const std::string path = user + "profiles.xml";
    fuzz::Write(path, data, size);
    const int before = CountProfiles(path);

    GlobalData* global = GlobalData::Instance();
    global->profiles.clear();
    global->curProfileId = 0;
    global->LoadProfiles();
    // The game's own copy of the file, its first profile's campaign slot of
    // the first level filled as a turn's save fills it.
    engXml document;
    if (document.Load(path) && !global->profiles.empty()) {
        const std::wstring name = global->profiles.front().name;
        ProfileFile::Instance()->HasSavedGame(1, 0, name);
        engXmlElement profile = profiles::FindProfile(document, name);
        engXmlElement level = profile.FirstChildNamed("level0");
        if (level.IsNull()) level = profile.AddChild("level0");
        engXmlElement slot = level.FirstChildNamed("compaign");
        if (slot.IsNull()) slot = level.AddChild("compaign");
        slot.AddChild("saves_data").SetInt("days", 3);
        ProfileFile::Instance()->MergeSavedGame(document, 1, 0, name);
        ProfileFile::Instance()->SetTipState(name, 1, 2);
    }
    global->LoadProfiles();
    const int after = CountProfiles(path);
    // A file that read loses profiles only into a copy kept of it (a file
    // that says it is of an older version is replaced, for one).
    if (before >= 0 && after < before && MostProfilesKept() < before) __builtin_trap();
    return 0;
}
