#include "board/ProfileFile.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <utility>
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
    // Profiles made here since, whose write was not made: a write-back keeps
    // them. Any other profile the copy lacks was deleted or renamed by
    // another copy of the game, and stays so.
    std::set<std::wstring> madeSince;
};
LastGoodCopy lastGood;

void RememberWhole(engXml& xml) {
    // A file that says it is older is emptied by its reader, never written back.
    int version = 1;
    xml.GetRoot().GetInt("version", version);
    if (version < 1) return;
    TiXmlPrinter printer;
    xml.GetDocument().Accept(&printer);
    lastGood = {ProfileFile::GetPath(), printer.CStr(), {}};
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
// backup first; `replaced` tells so.
// False when there is nothing to edit: no file and nothing held (unless
// `orEmpty`, which starts an empty file), or no copy of an unreadable file
// could be kept, which the player is told.
bool OpenForEdit(engXml& xml, const std::vector<Profile>& held, const wchar_t* who, bool orEmpty, bool& replaced) {
    const FileState state = LoadFile(xml);
    replaced = state != FileState::Loaded;
    if (!replaced) return true;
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

// Takes a saved game's slot and the level attributes it writes from the
// game's copy of its level into the file's (see MergeSavedGame).
void TakeSavedGame(const engXmlElement& fromLevel, const engXmlElement& fromSlot, engXmlElement toLevel, int gameType) {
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
}

// Whether a name read from the file is `name`: the whole of it, as the file
// stores it (typed names that the conversion changes) or as it reads back.
bool SameName(const std::string& stored, const std::wstring& name) {
    return stored == Narrow(name) || Wide(stored.c_str()) == name;
}

// The first profile of that name and its place among the profiles as the
// reader lists them: the first "profile" and every element after it, one
// without a name going under the name before it. {null, -1} when none.
std::pair<engXmlElement, int> FirstNamed(engXml& xml, const std::wstring& name) {
    std::string previous;
    int place = 0;
    for (engXmlElement e = xml.GetRoot().FirstChildNamed("profile"); e.IsValid(); e = e.NextSibling(), ++place) {
        if (const char* text = e.GetAttributeText("name")) previous = text;
        if (SameName(previous, name)) return {e, place};
    }
    return {engXmlElement(), -1};
}

// The root names the player in play by where she stands in the text written,
// which may list the profiles otherwise than the program does (another copy
// added or removed one); without her there, by the program's own index.
void NamePlayerInPlay(engXml& xml) {
    engXmlElement root = xml.GetRoot();
    if (root.IsNull()) return;
    GlobalData* data = GlobalData::Instance();
    int index = data->curProfileId;
    if (const Profile* playing = data->GetCurrentProfile()) {
        const int place = FirstNamed(xml, playing->name).second;
        if (place >= 0) index = place;
    }
    root.SetInt("curProfileId", index);
}

// Gives the names the game cannot tell apart (see ProfileFile::MendNames)
// names of their own. True when it renamed one or the text was mended as it
// was read.
bool MendInPlace(engXml& xml) {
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
    return renamed || xml.WasMended();
}

// Every write of the file: under the lock, the file as it is now (or what
// replaces it, see OpenForEdit), its names mended, is edited and saved whole.
// `edit` returns false when it changed nothing; a file that had to be
// replaced or mended is written all the same. False when nothing was written.
bool Rewrite(const wchar_t* who, const std::vector<Profile>& held, const std::function<bool(engXml&)>& edit,
             bool orEmpty = false) {
    FileLock lock;
    if (!lock) return false;
    engXml xml;
    bool replaced = false;
    if (!OpenForEdit(xml, held, who, orEmpty, replaced)) return false;
    // Mended as a read mends it, the file names the profiles as the program
    // holds them, though the mending was never written (another copy held the
    // folder then): the edit finds her under her own name. The file as it
    // was is kept first, unless it was replaced (and kept) already.
    const bool mended = MendInPlace(xml);
    if (mended && !replaced && !BackUpOrTell()) return false;
    if (!edit(xml) && !replaced && !mended) return false;
    NamePlayerInPlay(xml);
    return SaveFile(xml);
}

// Edits the first profile of that name (see Rewrite); `edit` returns false
// when it changed nothing. False when there is no such profile.
bool EditProfile(const std::wstring& name, const wchar_t* who, const std::function<bool(engXmlElement&)>& edit) {
    bool found = false;
    Rewrite(who, GlobalData::Instance()->profiles, [&](engXml& xml) {
        engXmlElement profile = profiles::FindProfile(xml, name);
        found = profile.IsValid();
        return found && edit(profile);
    });
    return found;
}

}  // namespace

namespace profiles {

std::string LevelElementName(int level) { return "level" + std::to_string(level); }

const char* SlotName(int gameType) { return gameType == 1 ? "compaign" : "custom"; }

engXmlElement FindProfile(engXml& xml, const std::wstring& name) { return FirstNamed(xml, name).first; }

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
    // Each name tried is one the file keeps whole: a number that must fit
    // shortens the base, so that the name held is the name stored.
    std::wstring candidate = ProfileFile::StoredName(base);
    for (int counter = 1; taken(candidate); ++counter) {
        const std::wstring number = L"." + std::to_wstring(counter);
        const size_t room = static_cast<size_t>(kMaxProfileNameLength) - number.size();
        candidate = ProfileFile::StoredName(base.substr(0, room)) + number;
    }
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
    // Of the profiles that copy lacks, only the player in play and those made
    // here whose write was not made: another copy deleted or renamed the rest.
    const Profile* playing = GlobalData::Instance()->GetCurrentProfile();
    for (const Profile& profile : held) {
        const bool ours = (playing && playing->name == profile.name) || lastGood.madeSince.count(profile.name) > 0;
        if (ours && profiles::FindProfile(xml, profile.name).IsNull()) profiles::AppendProfile(root, profile);
    }
}

void ProfileFile::WriteNewProfile(const std::wstring& name, int color, int face, int isEmpty) {
    // A file gone or unreadable gets the profiles the program still holds
    // back before the new one joins them (the new one may already be in the
    // list the front end edits).
    std::vector<Profile> others;
    for (const Profile& p : GlobalData::Instance()->profiles)
        if (p.name != name) others.push_back(p);
    const bool written = Rewrite(L"ProfileFile::WriteNewProfile()", others, [&](engXml& xml) {
        AppendNewProfile(xml.GetRoot(), StoredName(name), color, face, isEmpty);
        return true;
    }, true);
    if (!written) lastGood.madeSince.insert(StoredName(name));
}

bool ProfileFile::MendNames(engXml& xml) {
    if (!MendInPlace(xml)) return false;
    LogLine(LOG_WARNING, L"ProfileFile::MendNames() '" + GetPath() +
                             L"' holds text that is not UTF-8 or names that profiles share; it is mended");
    // The file as it is now, mended the same way (as every write mends it).
    Rewrite(L"ProfileFile::MendNames()", GlobalData::Instance()->profiles, [](engXml&) { return false; });
    return true;
}

bool ProfileFile::PutBack(const Profile& player) {
    return Rewrite(L"ProfileFile::PutBack()", GlobalData::Instance()->profiles, [&](engXml& xml) {
        if (profiles::FindProfile(xml, player.name).IsValid()) return false;
        LogLine(LOG_WARNING, L"ProfileFile::PutBack() the player in play is missing from '" + GetPath() +
                                 L"' and is put back");
        profiles::AppendProfile(xml.GetRoot(), player);
        return true;
    });
}

bool ProfileFile::EmptyOlderVersion() {
    return Rewrite(L"ProfileFile::EmptyOlderVersion()", {}, [](engXml& xml) {
        int version = 1;
        xml.GetRoot().GetInt("version", version);
        if (version >= 1 || !BackUpOrTell()) return false;
        xml.Clear();
        return true;
    });
}

bool ProfileFile::EditProfile(const std::wstring& name, const std::function<bool(engXmlElement& profile)>& edit) {
    return ::EditProfile(name, L"ProfileFile::EditProfile()", edit);
}

bool ProfileFile::DeleteProfile(const std::wstring& name) {
    bool removed = false;
    const bool written = Rewrite(L"ProfileFile::DeleteProfile()", GlobalData::Instance()->profiles, [&](engXml& xml) {
        engXmlElement profile = profiles::FindProfile(xml, name);
        if (profile.IsNull()) return false;
        xml.GetRoot().RemoveChild(profile);
        removed = true;
        return true;
    });
    return removed && written;
}

void ProfileFile::RenameProfile(const std::wstring& oldName, const std::wstring& newName) {
    ::EditProfile(oldName, L"ProfileFile::RenameProfile()", [&](engXmlElement& profile) {
        profile.SetString("name", Narrow(StoredName(newName)));
        return true;
    });
}

void ProfileFile::SetCurProfileId() {
    // Every write names the player in play; this one writes nothing else.
    Rewrite(L"ProfileFile::SetCurProfileId()", GlobalData::Instance()->profiles, [](engXml&) { return true; });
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

// What a saved game owns, taken from `document` into the file as it is now
// (or what replaces it, as for every write):
// - the slot of the game type on the profile's level: its children replaced;
// - the level attributes the save writes (in the campaign state, numComp,
//   playTime and property; in both required and the held-back newspaper
//   pair); a level won on disk keeps its state and figures.
// Everything else on disk stays: profiles made, renamed or deleted since the
// document was taken, other levels and slots, level results and the tip
// state (the tips write it to the file themselves on every change).
// A profile missing on disk (deleted by another copy, or a file put in its
// place while the game ran) is put back whole from `document`.
bool ProfileFile::MergeSavedGame(engXml& document, int gameType, int level, const std::wstring& name, int bShowTip,
                                 int curTip) {
    if (!document.IsParsed()) return false;
    engXmlElement fromProfile = profiles::FindProfile(document, name);
    engXmlElement fromLevel = fromProfile.FirstChildNamed(profiles::LevelElementName(level).c_str());
    engXmlElement fromSlot = fromLevel.FirstChildNamed(profiles::SlotName(gameType));
    if (fromSlot.IsNull()) return false;

    return Rewrite(L"ProfileFile::MergeSavedGame()", GlobalData::Instance()->profiles, [&](engXml& disk) {
        engXmlElement toProfile = profiles::FindProfile(disk, name);
        if (toProfile.IsNull()) {
            LogLine(LOG_WARNING, L"ProfileFile::MergeSavedGame() the current profile is missing from '" + GetPath() +
                                     L"' and is put back");
            TiXmlNode* copy = disk.GetRoot().GetElement()->InsertEndChild(*fromProfile.GetElement());
            if (!copy || !copy->ToElement()) return false;
            toProfile = engXmlElement(copy->ToElement(), &disk);
        } else {
            TakeSavedGame(fromLevel, fromSlot, EnsureLevel(toProfile, level), gameType);
        }
        if (bShowTip >= 0) {
            toProfile.SetInt("bShowTip", bShowTip);
            toProfile.SetInt("curTip", curTip);
        }
        return true;
    });
}
