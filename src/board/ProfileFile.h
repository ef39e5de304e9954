// "profiles.xml" in the user directory: every player profile with its
// options, its progress per level and one saved game per level and game type.
// Profiles are found by their whole name. Reading locks nothing. Every write
// is one locked read-edit-write of the file as it is now, its names mended
// as a read mends them, saved whole (atomically), and names the player in
// play by where she stands in the text written. A writer that finds the file
// gone or unreadable writes back first what the file last held whole with the
// player in play (an unreadable file is kept as a backup), so an edit is never dropped
// because the file went; a write that cannot be made is told to the player
// once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/Xml.h"
#include "board/Profile.h"

// The longest profile name, in characters. The name inputs of the front end
// carry the same limit; longer names are cut to it before they are stored.
constexpr int kMaxProfileNameLength = 32;

class ProfileFile {
public:
    static ProfileFile* Instance();

    // The name exactly as the file will hold it and give it back: cut to
    // kMaxProfileNameLength and passed through the text conversion.
    static std::wstring StoredName(const std::wstring& name);
    // Path of the file, and of the copy kept of a file that had to be replaced.
    static std::wstring GetPath();
    static std::wstring GetBackupPath();

    // Reads the file into `xml`. False when it is missing, does not parse or
    // holds no root element (a declaration or a comment alone): the writers
    // keep such a file aside and replace it. A whole read, like a write, is
    // remembered as the file's last good copy for WriteBack.
    static bool Load(engXml& xml);
    // Makes `xml` what is written in place of a file gone or unreadable: its last
    // good copy of this run with the player in play and profiles made here whose
    // write failed, when it lacks them; or `held` when there is no such copy.
    static void WriteBack(engXml& xml, const std::vector<Profile>& held);

    // How long a write waits for another copy of the game to let go of the
    // user directory before it gives up (and the player is told).
    static inline double lockWaitSeconds = 2.0;

    // Appends a profile (to the file written back when it is missing or
    // unreadable; an unreadable one is kept as the backup first).
    void WriteNewProfile(const std::wstring& name, int color, int face, int isEmpty);
    // The first profile of that name; false when none was removed.
    bool DeleteProfile(const std::wstring& name);
    void RenameProfile(const std::wstring& oldName, const std::wstring& newName);
    // Puts the player in play back into a file that lacks her (another copy
    // deleted her while she played), or writes the file back when it is gone
    // or unreadable (see WriteBack). False when nothing was written.
    bool PutBack(const Profile& player);
    // Empties a file that says it is older than the game, once a copy is
    // kept. False when nothing was written.
    bool EmptyOlderVersion();
    // Finds the first profile of that name and saves what `edit` changed in
    // it (nothing when it returns false). False when there is no such profile.
    bool EditProfile(const std::wstring& name, const std::function<bool(engXmlElement& profile)>& edit);
    // Writes which profile is the current one (GlobalData's, by its name).
    void SetCurProfileId();
    // Any profile of that name with a saved game in the slot (1 campaign, else custom) of that level.
    bool HasSavedGame(int gameType, int level, const std::wstring& name);
    // Drops the slot's saved game; a level under way (state 1) goes back to
    // state 0 and loses its result attributes, a won level keeps them. Also
    // the path for a lost game given up. False when no such profile.
    bool ClearSavedGame(int gameType, int level, const std::wstring& name);
    void SetVisitedFirstLevel(const std::wstring& name);
    void SetTutCustGameShowed(const std::wstring& name);
    void SetTipState(const std::wstring& name, int bShowTip, int curTip);

    // Writes the game world's in-memory copy of the file to disk without
    // losing what was edited on disk since the copy was taken: like every
    // write it edits the file as it is now, and only what a saved game owns
    // is taken from `document` (see the definition); a profile missing from
    // the file is put back. A level the file holds as won keeps the figures
    // of its win. False when nothing was written. A tip state (bShowTip 0 or
    // 1) goes into the same write.
    bool MergeSavedGame(engXml& document, int gameType, int level, const std::wstring& name, int bShowTip = -1,
                        int curTip = 0);

    // Makes the file read into `xml` hold only names the game can tell
    // apart: text that is not UTF-8 is stored as it reads (U+FFFD), and a
    // profile whose name an earlier one has gets a numbered name of its own
    // (UniqueName), since profiles are found by name and the two would share
    // one slot. True when `xml` was mended; the file is then written mended
    // (kept as the backup first) unless another copy holds the folder, when
    // the next write mends it the same way before its edit.
    bool MendNames(engXml& xml);

    // Keeps a copy of the file as the backup (a numbered one when the backup
    // name is taken; only a few copies stay, and those that hold no profile
    // make room first); an empty file needs none. False when there was no
    // file or the copy failed. Defined with the lock in ProfileFolder.cpp.
    static bool BackUpFile();

private:
    ProfileFile() = default;
};

// Shared helpers of the profile readers and writers.
namespace profiles {

// The "level" + index element name and the slot element name of a game type.
std::string LevelElementName(int level);
const char* SlotName(int gameType);
// The first "profile" (or following element) whose whole name is `name`.
engXmlElement FindProfile(engXml& xml, const std::wstring& name);
// Appends the profile as the program holds it: its options and its won
// levels (games under way were only in the file). Its element.
engXmlElement AppendProfile(engXmlElement root, const Profile& profile);
// Makes `xml` a profiles file holding these profiles.
void WriteDocument(engXml& xml, const std::vector<Profile>& profiles);
// `base` when `taken` says it is free, else the first free of "base.1", "base.2",
// ...; each as the file keeps it whole, the base shortened for the number to fit.
std::wstring UniqueName(const std::wstring& base, const std::function<bool(const std::wstring&)>& taken);

}  // namespace profiles
