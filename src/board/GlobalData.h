// The one program-wide object: what outlives a game world (rivals, seats of
// the next game, colour table, triggers, profiles, the current profile, level
// and game type, display options and the shared hint pop-ups).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/Types.h"
#include "app/Xml.h"
#include "board/Profile.h"

class engImage;
class engImageManager;
class engFontRef;
class MyHint;
class MySound;

// A rival's portrait and display name, from competitors.xml.
struct CompetitorInfo {
    engImage* portrait = nullptr;
    std::wstring name;
};

// One player of the game to start, in seat order.
struct PlayerSeat {
    bool isHuman = false;
    std::wstring name;
    int colour = 0;   // index into GlobalData::colors
    int face = 0;     // index into GlobalData::competitors
    engImage* faceImage = nullptr;
    int character = 0;  // computer character: 0 easy, 1 normal, 2 hard
};

// Flags of the list read by many screens: a dialog holds the board, the
// wheel waits for the tutorial, the tutorial runs.
constexpr int kTriggerDialogOpen = 0;
constexpr int kTriggerWheelWaits = 10;
constexpr int kTriggerTutorial = 18;

class GlobalData {
public:
    static constexpr int kColorCount = 9;
    static constexpr int kTriggerCount = 41;
    static constexpr int kScreenTimeCount = 7;

    // Game types.
    static constexpr int kGameCustom = 0;
    static constexpr int kGameCampaign = 1;
    static constexpr int kGameNone = 2;

    static GlobalData* Instance();

    GlobalData();
    ~GlobalData();
    GlobalData(const GlobalData&) = delete;
    GlobalData& operator=(const GlobalData&) = delete;

    // printf into one shared 512-byte buffer; the next call overwrites it.
    static const char* FormatMessage(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;

    // Start-up: fonts, hint pop-ups, screen times, colour table, triggers, menu sound.
    void CreateHints();
    // The six hint pop-ups that do not exist yet; only a link that can make
    // screens (the game world) makes them.
    void CreateHintPopups();
    void HideHints();
    // A hint screen going away: no pointer here may keep it.
    void ForgetHint(const MyHint* hint);
    void LoadCompetitorsData();
    // Reads profiles.xml into curProfileId and profiles. Read again, the
    // player in play stays the current one (found by name, put back when
    // another copy of the game deleted her).
    void LoadProfiles();
    // Index of the first table colour equal in all four values, -1 when none.
    int FindColorIndex(int r, int g, int b, int a) const;
    // options.xml in the user directory: the selected groups are written
    // (a new file gets all) or read and applied (defaults when it is missing).
    static std::wstring GetOptionsPath();
    void SaveOptions(bool volumes, bool fullscreen, bool vsync, bool hightRes);
    void LoadOptions(bool volumes, bool fullscreen, bool vsync, bool hightRes);
    // A write of profiles.xml or options.xml failed (the writer logs which):
    // the player is told once a run, by the teller the application sets with
    // the text to show (an entry of the string table).
    void ReportWriteFailure();
    std::function<void(int textEntry)> tellWriteFailure;
    bool writeFailureTold = false;
    static constexpr int kTextSaveFailed = 223;
    // Another copy of the game kept the user directory locked past the wait:
    // that write was not made and the next one tries again. Told once until
    // a write gets the directory again (which clears folderBusyTold).
    void ReportFolderBusy();
    bool folderBusyTold = false;
    static constexpr int kTextFolderBusy = 224;
    // Set while a read of the profiles writes (mending the file): what fails
    // then is logged, never told, as no save of the player's failed.
    bool quietWrites = false;
    void SaveTriggers(engXmlElement parent) const;
    void LoadTriggers(engXmlElement parent);
    void ResetTriggers();

    // Indexes read from files are held to their table where they are used:
    // 0 .. count-1 (0 for an empty table).
    static int ClampIndex(int index, int count);
    // The current profile (its index held to the list), null when there is none.
    Profile* GetCurrentProfile();
    // A profile's colour index into colors and face index into competitors.
    int GetProfileColor(const Profile& profile) const;
    int GetProfileFace(const Profile& profile) const;

    engImageManager* imageManager = nullptr;
    // Made by CreateHints and kept to the end of the run.
    engFontRef* defaultFont = nullptr;
    engFontRef* mainTextFont = nullptr;
    std::vector<CompetitorInfo> competitors;
    std::vector<PlayerSeat> seats;
    // The custom-game seat whose window gets the typed keys.
    int keyboardSeat = 0;
    std::vector<TBaseColor<int>> colors;
    std::vector<int> colorTaken;
    std::vector<int> triggers;
    // Reading past the end of the flag list answers 0; writing grows it.
    int Trigger(int index) const;
    void SetTrigger(int index, int value);
    // Money a computer player raised by sales, waiting to be paid to the current player.
    std::vector<int> pendingSales;
    bool fullscreen = false;
    bool hightRes = true;
    bool vsync = true;
    // The game's hint screens; the game world makes and owns them.
    MyHint* stopHint = nullptr;
    MyHint* myStopHint = nullptr;
    MyHint* ownerHint = nullptr;
    MyHint* publicHint = nullptr;
    MyHint* missionHint = nullptr;
    MyHint* cardshopHint = nullptr;
    // Show and hide times of the newspaper, the card layout, the two-card choice and the sell note.
    std::array<float, kScreenTimeCount> screenTimes{};
    int curLevel = 0;
    int gameType = kGameNone;
    bool newGame = false;
    int curProfileId = 0;
    std::vector<Profile> profiles;
    MySound* menuSound = nullptr;
    // A held-back end-of-game newspaper: its caption and command.
    std::wstring pendingEndCaption;
    std::string pendingEndCommand;
    // The stop broken by the last storm, -1 none.
    int stopBrokenWithShtorm = -1;

private:
    void ResetTables();
};
