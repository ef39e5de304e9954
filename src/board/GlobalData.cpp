#include "board/GlobalData.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/FileSystem.h"
#include "app/GameApp.h"
#include "app/Local.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "app/Input.h"
#include "app/XmlBounds.h"
#include "board/ProfileFile.h"
#include "board/WorldLink.h"
#include "layout/Font.h"
#include "layout/FontManager.h"
#include "layout/ImageManager.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"

namespace {

// The player colour table (r, g, b, a).
constexpr int kColorTable[GlobalData::kColorCount][4] = {
    {255, 102, 107, 255}, {129, 255, 89, 255}, {255, 255, 69, 255}, {255, 172, 67, 255}, {85, 255, 255, 255},
    {255, 170, 255, 255}, {85, 170, 255, 255}, {85, 170, 127, 255}, {190, 150, 100, 255},
};

constexpr std::array<float, GlobalData::kScreenTimeCount> kScreenTimes = {1.2f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 4.0f};

}  // namespace

GlobalData* GlobalData::Instance() {
    static GlobalData instance;
    return &instance;
}

// The tables are filled from the start, so that code reading a trigger or a
// colour by index never runs past the end, even before start-up ran.
GlobalData::GlobalData() { ResetTables(); }

GlobalData::~GlobalData() = default;

int GlobalData::Trigger(int index) const {
    return index >= 0 && index < static_cast<int>(triggers.size()) ? triggers[static_cast<size_t>(index)] : 0;
}

void GlobalData::SetTrigger(int index, int value) {
    if (index < 0) return;
    if (index >= static_cast<int>(triggers.size())) triggers.resize(static_cast<size_t>(index) + 1, 0);
    triggers[static_cast<size_t>(index)] = value;
}

void GlobalData::ResetTables() {
    screenTimes = kScreenTimes;
    if (colors.size() < kColorCount) colors.resize(kColorCount);
    for (int i = 0; i < kColorCount; ++i)
        colors[static_cast<size_t>(i)] =
            TBaseColor<int>(kColorTable[i][0], kColorTable[i][1], kColorTable[i][2], kColorTable[i][3]);
    if (colorTaken.size() < kColorCount) colorTaken.resize(kColorCount);
    std::fill(colorTaken.begin(), colorTaken.end(), 0);
    if (triggers.size() < kTriggerCount) triggers.resize(kTriggerCount);
    ResetTriggers();
    newGame = false;
}

const char* GlobalData::FormatMessage(const char* format, ...) {
    static char buffer[512];
    if (!format) {
        buffer[0] = 0;
        return buffer;
    }
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

void GlobalData::CreateHints() {
    delete defaultFont;
    delete mainTextFont;
    defaultFont = engFontManager::Instance()->NewDefaultFontRef();
    mainTextFont = engFontManager::Instance()->NewMainTextFontRef();
    // Fifty pixels tall: a scale of fifty would cover the screen with one text.
    if (mainTextFont) mainTextFont->SetHeight(50.0f);

    CreateHintPopups();
    ResetTables();

    menuSound = MySoundManager::Instance()->Find("main_menu");
    if (menuSound) menuSound->SetGroup(MySoundManager::GROUP_MUSIC);
}

void GlobalData::CreateHintPopups() {
    WorldLink* world = GetWorldLink();
    const auto create = [world](MyHint*& hint, const char* name, const char* layout) {
        if (!hint) hint = world->CreateGameHint(name, layout, "HintAnim", "HintHide");
    };
    create(stopHint, "stopHint", "hint");
    create(myStopHint, "myStopHint", "hint_you");
    create(ownerHint, "ownerHint", "hint_owner");
    create(publicHint, "publicHint", "hint_public");
    create(missionHint, "missionHint", "dialog_goal_hint");
    create(cardshopHint, "cardshopHint", "hint_cardshop");
    for (MyHint* hint : {publicHint, stopHint, ownerHint})
        if (hint) world->SetGameHintDelay(hint, 0.0f);
}

void GlobalData::HideHints() {
    // The pop-up over the player's own stop stays.
    for (MyHint* hint : {stopHint, ownerHint, publicHint, missionHint, cardshopHint})
        if (hint) GetWorldLink()->HideGameHint(hint);
}

void GlobalData::ForgetHint(const MyHint* hint) {
    for (MyHint** kept : {&stopHint, &myStopHint, &ownerHint, &publicHint, &missionHint, &cardshopHint})
        if (*kept == hint) *kept = nullptr;
}

void GlobalData::LoadCompetitorsData() {
    engLog::Instance()->Write(engLogRecord(LOG_TRACE, "GlobalData::LoadCompetitorsData() 1"));
    engXml xml;
    const bool loaded = xml.Load("competitors.xml");
    competitors.clear();
    engImageManager* images = imageManager ? imageManager : (g_app ? g_app->GetImageManager() : nullptr);
    if (loaded) {
        for (engXmlElement e = xml.GetRoot().FirstChildNamed("competitor"); e.IsValid(); e = e.NextSibling()) {
            CompetitorInfo info;
            std::string img;
            if (e.GetString("img", img) && images) info.portrait = images->LoadImageA("gfx\\Players\\" + img, nullptr);
            std::string key;
            if (e.GetString("name", key)) info.name = engLocal::Instance()->Localize(key);
            competitors.push_back(info);
        }
    }
    engLog::Instance()->Write(engLogRecord(LOG_TRACE, "GlobalData::LoadCompetitorsData() 2"));
}

namespace {

// What a read writes (the file written back, names mended, the player in
// play put back) is no save the player made: what fails is logged, not told.
class QuietWrites {
public:
    explicit QuietWrites(GlobalData* data) : data(data), was(data->quietWrites) { data->quietWrites = true; }
    ~QuietWrites() { data->quietWrites = was; }
    QuietWrites(const QuietWrites&) = delete;
    QuietWrites& operator=(const QuietWrites&) = delete;

private:
    GlobalData* data;
    bool was;
};

// The share in whole per cent, as the game writes it.
constexpr float kMostProperty = 100.0f;

}  // namespace

void GlobalData::LoadProfiles() {
    // Read again while a game runs, the file may list the profiles otherwise
    // (another copy of the game added or removed one): the player in play is
    // found by her name, and put back when she is gone, so that she stays the
    // current one and never takes another player's slot.
    std::optional<Profile> playing;
    if (const Profile* current = GetCurrentProfile()) playing = *current;
    QuietWrites quiet(this);
    ProfileFile* file = ProfileFile::Instance();
    engXml xml;
    if (!ProfileFile::Load(xml)) {
        // The file went while the game ran: it is written back, not dropped.
        // An unreadable file is left for the writers, which keep a copy
        // before replacing it.
        std::error_code ec;
        if (!playing || std::filesystem::exists(engStringUtil::Instance()->ToNarrow(ProfileFile::GetPath()), ec) ||
            !file->PutBack(*playing) || !ProfileFile::Load(xml))
            return;
    }
    engXmlElement root = xml.GetRoot();
    // A file without a readable version is taken as version 1: its profiles
    // are read, never thrown away. Only a file that says it is older is
    // emptied, and a copy is kept.
    int version = 1;
    root.GetInt("version", version);
    if (version < 1) {
        file->EmptyOlderVersion();
        return;
    }
    // At the start the file names the player; a mending keeps her.
    if (!playing) root.GetInt("curProfileId", curProfileId);
    file->MendNames(xml);
    if (playing && profiles::FindProfile(xml, playing->name).IsNull()) file->PutBack(*playing);
    profiles.clear();
    for (engXmlElement e = root.FirstChildNamed("profile"); e.IsValid(); e = e.NextSibling()) {
        Profile profile;
        if (const wchar_t* name = e.GetWString("name")) profile.name = name;
        e.GetInt("color", profile.color);
        e.GetInt("face", profile.face);
        e.GetInt("isEmpty", profile.isEmpty);
        e.GetInt("visitedFirstLevel", profile.visitedFirstLevel);
        e.GetInt("tutCustGameWasShowed", profile.tutCustGameWasShowed);
        e.GetInt("bShowTip", profile.bShowTip);
        e.GetInt("curTip", profile.curTip);
        for (engXmlElement l = e.FirstChildNamed("level0"); l.IsValid(); l = l.NextSibling()) {
            ProfileLevel level;
            l.GetInt("state", level.state);
            if (level.state == 1 || level.state == 2) {
                engXmlGetFloatIn(l, "property", level.property, 0.0f, kMostProperty);
                l.GetFloat("required", level.required);
                l.GetInt("numComp", level.numComp);
                l.GetInt("playTime", level.playTime);
                l.GetString("stars", level.stars);
                for (int i = 0; i < level.numComp; ++i) {
                    const wchar_t* rival = l.GetWString(("name" + std::to_string(i)).c_str());
                    if (!rival) break;
                    level.competitorNames.push_back(rival);
                }
            }
            profile.levels.push_back(std::move(level));
        }
        profiles.push_back(std::move(profile));
    }
    curProfileId = ClampIndex(curProfileId, static_cast<int>(profiles.size()));
    if (!playing) return;
    const auto same = [&](const Profile& p) { return p.name == playing->name; };
    auto found = std::find_if(profiles.begin(), profiles.end(), same);
    // Put back at the end of the file (or, while another copy holds the
    // folder, by the game's next write): she stays in play all the same.
    if (found == profiles.end()) found = profiles.insert(profiles.end(), *playing);
    curProfileId = static_cast<int>(found - profiles.begin());
}

int GlobalData::FindColorIndex(int r, int g, int b, int a) const {
    for (size_t i = 0; i < colors.size(); ++i) {
        const TBaseColor<int>& c = colors[i];
        if (c.r == r && c.g == g && c.b == b && c.a == a) return static_cast<int>(i);
    }
    return -1;
}

// options.xml is one element of a few numbers.
constexpr int kMaxOptionsFileSize = 64 * 1024;

std::wstring GlobalData::GetOptionsPath() { return engFileSystem::Instance()->GetUserDir() + L"options.xml"; }

void GlobalData::SaveOptions(bool volumes, bool fullscreenGroup, bool vsyncGroup, bool hightResGroup) {
    const float soundVolume = MySoundManager::GetGroupVolume(MySoundManager::GROUP_SOUND);
    const float musicVolume = MySoundManager::GetGroupVolume(MySoundManager::GROUP_MUSIC);
    const bool isFullscreen = !IsWindowed();
    if (g_engine) {
        vsync = g_engine->GetBool(ENG_BOOL_VSYNC);
        hightRes = g_engine->GetBool(ENG_BOOL_HIGHRES);
    }

    engXml xml;
    xml.SetMaxSize(kMaxOptionsFileSize);
    const std::wstring path = GetOptionsPath();
    std::error_code ec;
    const bool loaded =
        std::filesystem::exists(engStringUtil::Instance()->ToNarrow(path), ec) && xml.Load(path) && xml.GetRoot().IsValid();
    if (!loaded) {
        // A new file holds every group.
        xml.Clear();
        xml.SetRoot("options");
        volumes = fullscreenGroup = vsyncGroup = hightResGroup = true;
    }
    engXmlElement root = xml.GetRoot();
    if (volumes) {
        root.SetFloat("musicVol", musicVolume);
        root.SetFloat("soundVol", soundVolume);
    }
    if (fullscreenGroup) root.SetInt("fullscreen", isFullscreen ? 1 : 0);
    if (vsyncGroup) root.SetInt("vsync", vsync ? 1 : 0);
    if (hightResGroup) root.SetInt("hightRes", hightRes ? 1 : 0);
    if (!xml.Save(path)) {
        engLog::Instance()->Write(engLogRecord(LOG_ERROR, L"GlobalData::SaveOptions() can't write '" + path + L"'"));
        ReportWriteFailure();
    }
}

void GlobalData::ReportWriteFailure() {
    if (writeFailureTold || quietWrites) return;
    writeFailureTold = true;
    engLog::Instance()->Write(engLogRecord(LOG_ERROR, "GlobalData: a file of the user directory could not be written; "
                                                      "the player is told once"));
    if (tellWriteFailure) tellWriteFailure(kTextSaveFailed);
}

void GlobalData::ReportFolderBusy() {
    if (folderBusyTold || quietWrites) return;
    folderBusyTold = true;
    if (tellWriteFailure) tellWriteFailure(kTextFolderBusy);
}

void GlobalData::LoadOptions(bool volumes, bool fullscreenGroup, bool vsyncGroup, bool hightResGroup) {
    engXml xml;
    xml.SetMaxSize(kMaxOptionsFileSize);
    const std::wstring path = GetOptionsPath();
    std::error_code ec;
    if (std::filesystem::exists(engStringUtil::Instance()->ToNarrow(path), ec) && xml.Load(path)) {
        engXmlElement root = xml.GetRoot();
        float musicVolume = 0.5f;
        float soundVolume = 1.0f;
        root.GetFloat("musicVol", musicVolume);
        root.GetFloat("soundVol", soundVolume);
        // A hand-edited file may hold anything: volumes stay in 0..1, and a
        // value that is no number keeps the default.
        auto bounded = [](float value, float fallback) {
            return std::isnan(value) ? fallback : std::clamp(value, 0.0f, 1.0f);
        };
        musicVolume = bounded(musicVolume, 0.5f);
        soundVolume = bounded(soundVolume, 1.0f);
        root.GetBool("fullscreen", fullscreen);
        root.GetBool("vsync", vsync);
        root.GetBool("hightRes", hightRes);
        if (volumes) {
            MySoundManager::Instance()->SetMusicVolume(musicVolume);
            MySoundManager::Instance()->SetSoundVolume(soundVolume);
        }
        if (fullscreenGroup) SetWindowed(fullscreen ? 0 : 1);
        if (g_engine) {
            if (vsyncGroup) g_engine->SetBool(ENG_BOOL_VSYNC, vsync);
            if (hightResGroup) g_engine->SetBool(ENG_BOOL_HIGHRES, hightRes);
        }
        return;
    }
    if (volumes) {
        MySoundManager::Instance()->SetMusicVolume(0.5f);
        MySoundManager::Instance()->SetSoundVolume(1.0f);
    }
    if (fullscreenGroup) {
        fullscreen = true;
        SetWindowed(0);
    }
    if (g_engine) {
        g_engine->SetBool(ENG_BOOL_VSYNC, true);
        g_engine->SetBool(ENG_BOOL_HIGHRES, true);
    }
    vsync = true;
    hightRes = true;
}

void GlobalData::SaveTriggers(engXmlElement parent) const {
    engXmlElement element = parent.AddChild("Trigers");
    if (element.IsNull()) return;
    element.SetInt("num", static_cast<int>(triggers.size()));
    for (size_t i = 0; i < triggers.size(); ++i)
        element.SetInt(("t" + std::to_string(i)).c_str(), triggers[i]);
}

void GlobalData::LoadTriggers(engXmlElement parent) {
    engXmlElement element = parent.FirstChildNamed("Trigers");
    if (element.IsNull()) return;
    int count = 0;
    element.GetInt("num", count);
    if (count > static_cast<int>(triggers.size())) count = static_cast<int>(triggers.size());
    // Flags and counts: bounded far past any game, so that none overflows as it grows.
    constexpr int kMostTrigger = 1000000;
    for (int i = 0; i < count; ++i)
        engXmlGetIntIn(element, ("t" + std::to_string(i)).c_str(), triggers[static_cast<size_t>(i)], -kMostTrigger,
                       kMostTrigger);
}

void GlobalData::ResetTriggers() { std::fill(triggers.begin(), triggers.end(), 0); }

int GlobalData::ClampIndex(int index, int count) {
    if (count <= 0 || index < 0) return 0;
    return index < count ? index : count - 1;
}

Profile* GlobalData::GetCurrentProfile() {
    if (profiles.empty()) return nullptr;
    return &profiles[static_cast<size_t>(ClampIndex(curProfileId, static_cast<int>(profiles.size())))];
}

int GlobalData::GetProfileColor(const Profile& profile) const {
    return ClampIndex(profile.color, static_cast<int>(colors.size()));
}

int GlobalData::GetProfileFace(const Profile& profile) const {
    return ClampIndex(profile.face, static_cast<int>(competitors.size()));
}
