#include "board/ProfileFile.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "app/Engine.h"
#include "app/FileSystem.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "board/GlobalData.h"
#include "board/ProfileFolder.h"

namespace {

constexpr int kLevelsPerProfile = 3;

// Level attributes a saved game writes: the first four in the campaign only.
// The held-back newspaper pair belongs to the save alone and goes with it.
constexpr const char* kCampaignLevelAttributes[] = {"state", "numComp", "playTime", "property"};
constexpr const char* kSaveNewspaperAttributes[] = {"playerWinNewspaperCapture", "playerWinNewspaperComand"};

void LogLine(int type, const std::wstring& text) { engLog::Instance()->Write(engLogRecord(type, text)); }

std::string Narrow(const std::wstring& text) {
    std::vector<char> buffer(text.size() * 4 + 1);
    if (!g_engine) return {};
    g_engine->WideToNarrow(text.c_str(), buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

// As the file's names are read back: whole, however long.
std::wstring Wide(const char* text) {
    if (!g_engine || !text) return {};
    std::vector<wchar_t> buffer(std::strlen(text) + 1);
    g_engine->NarrowToWide(text, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

std::string NarrowPath(const std::wstring& path) { return engStringUtil::Instance()->ToNarrow(path); }

enum class FileState { Missing, Broken, Loaded };

// The file as it was last read or written whole, and where: a write-back in
// place of a file gone or unreadable starts from it, so that it keeps what
// only the file held (games under way, the saves of every profile).
struct LastGoodCopy {
    std::wstring path;
    std::string text;
};
LastGoodCopy lastGood;

void RememberWhole(engXml& xml) {
    // A file that says it is older is emptied by its reader, never written back.
    int version = 1;
    xml.GetRoot().GetInt("version", version);
    if (version < 1) return;
    TiXmlPrinter printer;
    xml.GetDocument().Accept(&printer);
    lastGood = {ProfileFile::GetPath(), printer.CStr()};
}

FileState LoadFile(engXml& xml) {
    const std::wstring path = ProfileFile::GetPath();
    std::error_code ec;
    if (!std::filesystem::exists(NarrowPath(path), ec)) return FileState::Missing;
    // A declaration or a comment alone parses, but holds no profiles and
    // nothing to add one to: unreadable, like a file that does not parse.
    if (!xml.Load(path) || xml.GetRoot().IsNull()) return FileState::Broken;
    RememberWhole(xml);
    return FileState::Loaded;
}

bool SaveFile(engXml& xml) {
    if (xml.Save(ProfileFile::GetPath())) {
        RememberWhole(xml);
        return true;
    }
    LogLine(LOG_ERROR, L"ProfileFile: can't write '" + ProfileFile::GetPath() + L"'");
    GlobalData::Instance()->ReportWriteFailure();
    return false;
}

// Keeps an unreadable file as the backup before it is replaced; without that
// copy nothing replaces it, and the player is told the game is not saved.
bool BackUpOrTell() {
    if (ProfileFile::BackUpFile()) return true;
    GlobalData::Instance()->ReportWriteFailure();
    return false;
}

// The file to edit in `xml`. A file that is gone or cannot be read is
// replaced by its last good copy with the profiles the program holds
// (`held`, see ProfileFile::WriteBack), the unreadable one kept as the
// backup first.
// False when there is nothing to edit: no file and nothing held (unless
// `orEmpty`, which starts an empty file), or no copy of an unreadable file
// could be kept, which the player is told.
bool OpenForEdit(engXml& xml, const std::vector<Profile>& held, const wchar_t* who, bool orEmpty = false) {
    const FileState state = LoadFile(xml);
    if (state == FileState::Loaded) return true;
    if (held.empty() && !orEmpty) return false;
    if (state == FileState::Broken) {
        LogLine(LOG_WARNING, std::wstring(who) + L" '" + ProfileFile::GetPath() + L"' can't be read and is replaced");
        if (!BackUpOrTell()) return false;
    } else if (!held.empty()) {
        LogLine(LOG_WARNING, std::wstring(who) + L" '" + ProfileFile::GetPath() +
                                 L"' is gone and is written back");
    }
    ProfileFile::WriteBack(xml, held);
    return true;
}

// Copies the attribute from one element to another; removes it from the
// target when the source has none and `removeWhenAbsent` is set.
void CopyAttribute(const engXmlElement& from, engXmlElement& to, const char* name, bool removeWhenAbsent) {
    if (const char* value = from.GetAttributeText(name))
        to.SetString(name, value);
    else if (removeWhenAbsent && to.GetElement())
        to.GetElement()->RemoveAttribute(name);
}

// The level element of that index, made (with every level before it) when missing.
engXmlElement EnsureLevel(engXmlElement profile, int level) {
    engXmlElement found = profile.FirstChildNamed(profiles::LevelElementName(level).c_str());
    if (found.IsValid()) return found;
    for (int i = 0; i <= level; ++i) {
        const std::string name = profiles::LevelElementName(i);
        found = profile.FirstChildNamed(name.c_str());
        if (found.IsValid()) continue;
        found = profile.AddChild(name.c_str());
        found.SetInt("state", 0);
        found.AddChild("compaign");
        found.AddChild("custom");
    }
    return found;
}

// A profile element with the attributes and levels of a new profile, under
// the name as given.
engXmlElement AppendNewProfile(engXmlElement root, const std::wstring& name, int color, int face, int isEmpty) {
    engXmlElement profile = root.AddChild("profile");
    profile.SetString("name", Narrow(name));
    profile.SetInt("color", color);
    profile.SetInt("face", face);
    profile.SetInt("isEmpty", isEmpty);
    profile.SetInt("visitedFirstLevel", 0);
    profile.SetInt("tutCustGameWasShowed", 0);
    profile.SetInt("bShowTip", 1);
    profile.SetInt("curTip", 0);
    for (int i = 0; i < kLevelsPerProfile; ++i) {
        engXmlElement level = profile.AddChild(profiles::LevelElementName(i).c_str());
        level.SetInt("state", 0);
        level.AddChild("compaign");
        level.AddChild("custom");
    }
    return profile;
}

// Loads the file (or what replaces it, see OpenForEdit), finds the first
// profile of that name, edits it and saves. False when there is no such
// profile to edit.
template <typename Edit>
bool EditProfile(const std::wstring& name, const wchar_t* who, Edit edit) {
    FileLock lock;
    engXml xml;
    if (!lock || !OpenForEdit(xml, GlobalData::Instance()->profiles, who)) return false;
    engXmlElement profile = profiles::FindProfile(xml, name);
    if (profile.IsNull()) return false;
    if (edit(profile)) SaveFile(xml);
    return true;
}

// Whether a name read from the file is `name`: the whole of it, as the file
// stores it (typed names that the conversion changes) or as it reads back.
bool SameName(const std::string& stored, const std::wstring& name) {
    return stored == Narrow(name) || Wide(stored.c_str()) == name;
}

}  // namespace

namespace profiles {

std::string LevelElementName(int level) { return "level" + std::to_string(level); }

const char* SlotName(int gameType) { return gameType == 1 ? "compaign" : "custom"; }

engXmlElement FindProfile(engXml& xml, const std::wstring& name) {
    std::string previous;
    for (engXmlElement e = xml.GetRoot().FirstChildNamed("profile"); e.IsValid(); e = e.NextSibling()) {
        // An element without a name goes under the name before it.
        if (const char* text = e.GetAttributeText("name")) previous = text;
        if (SameName(previous, name)) return e;
    }
    return {};
}

engXmlElement AppendProfile(engXmlElement root, const Profile& from) {
    engXmlElement profile = AppendNewProfile(root, from.name, from.color, from.face, from.isEmpty);
    profile.SetInt("visitedFirstLevel", from.visitedFirstLevel);
    profile.SetInt("tutCustGameWasShowed", from.tutCustGameWasShowed);
    profile.SetInt("bShowTip", from.bShowTip);
    profile.SetInt("curTip", from.curTip);
    for (size_t i = 0; i < from.levels.size(); ++i) {
        const ProfileLevel& level = from.levels[i];
        if (level.state != 2) continue;
        engXmlElement to = EnsureLevel(profile, static_cast<int>(i));
        to.SetInt("state", 2);
        to.SetInt("numComp", level.numComp);
        to.SetInt("playTime", level.playTime);
        to.SetFloat("property", level.property);
        to.SetFloat("required", level.required);
        if (!level.stars.empty()) to.SetString("stars", level.stars);
        for (size_t n = 0; n < level.competitorNames.size(); ++n)
            to.SetString(("name" + std::to_string(n)).c_str(), Narrow(level.competitorNames[n]));
    }
    return profile;
}

void WriteDocument(engXml& xml, const std::vector<Profile>& held) {
    xml.Clear();
    engXmlElement root = xml.SetRoot("profiles");
    root.SetInt("curProfileId", GlobalData::Instance()->curProfileId);
    root.SetInt("version", 1);
    for (const Profile& from : held) AppendProfile(root, from);
}

std::wstring UniqueName(const std::wstring& base, const std::function<bool(const std::wstring&)>& taken) {
    std::wstring candidate = base;
    for (int counter = 1; taken(candidate); ++counter) candidate = base + L"." + std::to_wstring(counter);
    return candidate;
}

}  // namespace profiles

ProfileFile* ProfileFile::Instance() {
    static ProfileFile instance;
    return &instance;
}

std::wstring ProfileFile::StoredName(const std::wstring& name) {
    std::wstring cut = name.substr(0, static_cast<size_t>(kMaxProfileNameLength));
    // The conversion is where a name could change (unpaired or invalid
    // characters), so the stored form is what comes back from it.
    return Wide(Narrow(cut).c_str());
}

std::wstring ProfileFile::GetPath() { return engFileSystem::Instance()->GetUserDir() + L"profiles.xml"; }

std::wstring ProfileFile::GetBackupPath() { return GetPath() + L".bak"; }

bool ProfileFile::Load(engXml& xml) { return LoadFile(xml) == FileState::Loaded; }

void ProfileFile::WriteBack(engXml& xml, const std::vector<Profile>& held) {
    xml.Clear();
    if (lastGood.path != GetPath() || !xml.Parse(lastGood.text.c_str()) || xml.GetRoot().IsNull()) {
        profiles::WriteDocument(xml, held);
        return;
    }
    engXmlElement root = xml.GetRoot();
    root.SetInt("curProfileId", GlobalData::Instance()->curProfileId);
    // Profiles made since that copy, which a failed write may have kept from it.
    for (const Profile& profile : held)
        if (profiles::FindProfile(xml, profile.name).IsNull()) profiles::AppendProfile(root, profile);
}

void ProfileFile::WriteNewProfile(const std::wstring& name, int color, int face, int isEmpty) {
    FileLock lock;
    if (!lock) return;
    // A file gone or unreadable gets the profiles the program still holds
    // back before the new one joins them (the new one may already be in the
    // list the front end edits).
    std::vector<Profile> others;
    for (const Profile& p : GlobalData::Instance()->profiles)
        if (p.name != name) others.push_back(p);
    engXml xml;
    if (!OpenForEdit(xml, others, L"ProfileFile::WriteNewProfile()", true)) return;
    engXmlElement root = xml.GetRoot();
    root.SetInt("curProfileId", GlobalData::Instance()->curProfileId);
    AppendNewProfile(root, StoredName(name), color, face, isEmpty);
    SaveFile(xml);
}

bool ProfileFile::MendNames() {
    FileLock lock;
    engXml xml;
    if (!lock || LoadFile(xml) != FileState::Loaded) return false;
    std::vector<std::pair<engXmlElement, std::wstring>> named;
    std::set<std::wstring> taken;
    for (engXmlElement e = xml.GetRoot().FirstChildNamed("profile"); e.IsValid(); e = e.NextSibling())
        if (const char* text = e.GetAttributeText("name")) {
            named.emplace_back(e, Wide(text));
            taken.insert(named.back().second);
        }
    std::set<std::wstring> seen;
    bool renamed = false;
    for (auto& [profile, name] : named) {
        if (seen.insert(name).second) continue;
        const std::wstring unique = profiles::UniqueName(name, [&](const std::wstring& n) { return taken.count(n) > 0; });
        taken.insert(unique);
        seen.insert(unique);
        profile.SetString("name", Narrow(unique));
        renamed = true;
    }
    if (!renamed && !xml.WasMended()) return false;
    LogLine(LOG_WARNING, L"ProfileFile::MendNames() '" + GetPath() +
                             L"' holds text that is not UTF-8 or names that profiles share; it is mended");
    if (!BackUpOrTell()) return false;
    return SaveFile(xml);
}

bool ProfileFile::RestoreProfiles(const std::vector<Profile>& profiles) {
    FileLock lock;
    engXml xml;
    if (!lock || profiles.empty() || LoadFile(xml) != FileState::Missing) return false;
    LogLine(LOG_WARNING, L"ProfileFile::RestoreProfiles() '" + GetPath() + L"' is gone and is written back");
    WriteBack(xml, profiles);
    return SaveFile(xml);
}

bool ProfileFile::EditProfile(const std::wstring& name, const std::function<bool(engXmlElement& profile)>& edit) {
    return ::EditProfile(name, L"ProfileFile::EditProfile()", edit);
}

bool ProfileFile::DeleteProfile(const std::wstring& name) {
    FileLock lock;
    engXml xml;
    if (!lock || !OpenForEdit(xml, GlobalData::Instance()->profiles, L"ProfileFile::DeleteProfile()")) return false;
    engXmlElement profile = profiles::FindProfile(xml, name);
    if (profile.IsNull()) return false;
    xml.GetRoot().RemoveChild(profile);
    return SaveFile(xml);
}

void ProfileFile::RenameProfile(const std::wstring& oldName, const std::wstring& newName) {
    ::EditProfile(oldName, L"ProfileFile::RenameProfile()", [&](engXmlElement& profile) {
        profile.SetString("name", Narrow(StoredName(newName)));
        return true;
    });
}

void ProfileFile::SetCurProfileId() {
    FileLock lock;
    engXml xml;
    if (!lock || !OpenForEdit(xml, GlobalData::Instance()->profiles, L"ProfileFile::SetCurProfileId()")) return;
    xml.GetRoot().SetInt("curProfileId", GlobalData::Instance()->curProfileId);
    SaveFile(xml);
}

bool ProfileFile::HasSavedGame(int gameType, int level, const std::wstring& name) {
    engXml xml;
    if (LoadFile(xml) != FileState::Loaded) return false;
    const std::string levelName = profiles::LevelElementName(level);
    std::string previous;
    // Every profile of that name, not only the first.
    for (engXmlElement e = xml.GetRoot().FirstChildNamed("profile"); e.IsValid(); e = e.NextSibling()) {
        if (const char* text = e.GetAttributeText("name")) previous = text;
        if (!SameName(previous, name)) continue;
        engXmlElement save =
            e.FirstChildNamed(levelName.c_str()).FirstChildNamed(profiles::SlotName(gameType)).FirstChildNamed("saves_data");
        if (save.IsValid()) return true;
    }
    return false;
}

bool ProfileFile::ClearSavedGame(int gameType, int level, const std::wstring& name) {
    return ::EditProfile(name, L"ProfileFile::ClearSavedGame()", [&](engXmlElement& profile) {
        engXmlElement levelElement = profile.FirstChildNamed(profiles::LevelElementName(level).c_str());
        if (levelElement.IsNull()) return false;
        int state = 0;
        levelElement.GetInt("state", state);
        // A level under way loses what its game wrote; a won level keeps its result.
        if (state == 1) {
            levelElement.RemoveAllAttributes();
            levelElement.SetInt("state", 0);
        }
        engXmlElement slot = levelElement.FirstChildNamed(profiles::SlotName(gameType));
        for (engXmlElement save = slot.FirstChildNamed("saves_data"); save.IsValid();
             save = slot.FirstChildNamed("saves_data"))
            slot.RemoveChild(save);
        return true;
    });
}

void ProfileFile::SetVisitedFirstLevel(const std::wstring& name) {
    ::EditProfile(name, L"ProfileFile::SetVisitedFirstLevel()", [](engXmlElement& profile) {
        profile.SetInt("visitedFirstLevel", 1);
        return true;
    });
}

void ProfileFile::SetTutCustGameShowed(const std::wstring& name) {
    ::EditProfile(name, L"ProfileFile::SetTutCustGameShowed()", [](engXmlElement& profile) {
        profile.SetInt("tutCustGameWasShowed", 1);
        return true;
    });
}

void ProfileFile::SetTipState(const std::wstring& name, int bShowTip, int curTip) {
    ::EditProfile(name, L"ProfileFile::SetTipState()", [&](engXmlElement& profile) {
        profile.SetInt("bShowTip", bShowTip);
        profile.SetInt("curTip", curTip);
        return true;
    });
}

// What a saved game owns, taken from `document` into the file as it is now:
// - the slot of the game type on the profile's level: its children replaced;
// - the level attributes the save writes (in the campaign state, numComp,
//   playTime and property; in both required and the held-back newspaper
//   pair); a level won on disk keeps its state and figures.
// Everything else on disk stays: profiles made, renamed or deleted since the
// document was taken, other levels and slots, level results and the tip
// state (the tips write it to the file themselves on every change).
// A profile missing on disk (a file put in its place while the game ran) is
// put back whole from `document`. A missing file is written from the
// document; an unreadable one is kept as the backup first.
bool ProfileFile::MergeSavedGame(engXml& document, int gameType, int level, const std::wstring& name, int bShowTip,
                                 int curTip) {
    if (!document.IsParsed()) return false;
    const auto setTips = [&](engXmlElement& profile) {
        if (bShowTip < 0) return;
        profile.SetInt("bShowTip", bShowTip);
        profile.SetInt("curTip", curTip);
    };
    engXmlElement fromProfile = profiles::FindProfile(document, name);
    engXmlElement fromLevel = fromProfile.FirstChildNamed(profiles::LevelElementName(level).c_str());
    engXmlElement fromSlot = fromLevel.FirstChildNamed(profiles::SlotName(gameType));
    if (fromSlot.IsNull()) return false;

    FileLock lock;
    if (!lock) return false;
    engXml disk;
    const FileState state = LoadFile(disk);
    if (state != FileState::Loaded) {
        if (state == FileState::Broken) {
            LogLine(LOG_WARNING, L"ProfileFile::MergeSavedGame() '" + GetPath() + L"' can't be read and is replaced");
            if (!BackUpOrTell()) return false;
        }
        setTips(fromProfile);
        return SaveFile(document);
    }

    engXmlElement toProfile = profiles::FindProfile(disk, name);
    if (toProfile.IsNull()) {
        LogLine(LOG_WARNING, L"ProfileFile::MergeSavedGame() the current profile is missing from '" + GetPath() +
                                 L"' and is put back");
        // A loaded file has a root (one without is read as unreadable).
        TiXmlNode* copy = disk.GetRoot().GetElement()->InsertEndChild(*fromProfile.GetElement());
        if (!copy || !copy->ToElement()) return false;
        engXmlElement restored(copy->ToElement(), &disk);
        setTips(restored);
        return SaveFile(disk);
    }
    engXmlElement toLevel = EnsureLevel(toProfile, level);

    int diskState = 0;
    const bool wasWon = toLevel.GetInt("state", diskState) && diskState == 2;
    // A level won since the copy was taken (by another copy of the game)
    // keeps the figures of its win, as the save keeps them on a won level.
    if (gameType == 1 && !wasWon)
        for (const char* attribute : kCampaignLevelAttributes) CopyAttribute(fromLevel, toLevel, attribute, false);
    CopyAttribute(fromLevel, toLevel, "required", false);
    for (const char* attribute : kSaveNewspaperAttributes) CopyAttribute(fromLevel, toLevel, attribute, true);

    engXmlElement toSlot = toLevel.FirstChildNamed(profiles::SlotName(gameType));
    if (toSlot.IsNull()) toSlot = toLevel.AddChild(profiles::SlotName(gameType));
    toSlot.Clear();
    for (const TiXmlNode* child = fromSlot.GetElement()->FirstChild(); child; child = child->NextSibling())
        toSlot.GetElement()->InsertEndChild(*child);
    setTips(toProfile);
    return SaveFile(disk);
}
