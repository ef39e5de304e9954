// profiles.xml: read as the game starts, a game's slot merged into it and
// written, read again. Nothing the file held may vanish on the way.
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Start(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Scratch() + "user/profiles.xml";
    std::error_code ec;
    std::filesystem::remove(path, ec);
    fuzz::Write(path, data, size);
    const int before = CountProfiles(path);

    GlobalData* global = GlobalData::Instance();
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
    // A file that read is never written back with fewer profiles.
    if (before >= 0 && after < before) __builtin_trap();
    return 0;
}
