/*
 * Runs the level-choice screen. FillLevels, reached through OnBlackoutShow, shows the screen with
 * exclusive mouse and key input and fills the first kTiles tiles from the current profile, using
 * campaign or custom rules according to GlobalData::gameType. Each tile widget is addressed by a
 * base name plus the tile index, while star widgets use the index plus one. Clicks go through
 * OnEvent either to StartSlot, which enters a fresh GameWorld or fades to ChoosePlayer, or to a
 * new-game question whose answer arrives in OnMessageResult. When animLevel names a won tile,
 * FillCampaignTile arms a timed star reveal that OnUpdate drives through UpdateStars until
 * animLevel returns to -1.
 */
#include "frontend/ChooseLevel.h"

#include <algorithm>

#include "app/StringUtil.h"
#include "board/ComandManager.h"
#include "board/GlobalData.h"
#include "board/LevelList.h"
#include "board/ProfileFile.h"
#include "board/Share.h"
#include "frontend/ChoosePlayer.h"
#include "frontend/FrontEndUtil.h"
#include "frontend/StartLayout.h"
#include "layout/Hint.h"
#include "layout/Layout.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "screens/MessageDialog.h"
#include "world/GameWorld.h"
#include "world/MyApp.h"
#include "world/ScreenManager.h"

namespace {

// Caption colours: white for a tile that may be played, grey for a locked one.
const TBaseColor<int> kWhite(255, 255, 255, 255);
const TBaseColor<int> kGrey(128, 128, 128, 255);
// Fade argument passed to the menu music when a world is entered here; ChoosePlayer passes its own
// value.
constexpr float kMusicFade = 0.5f;

// Widget name for tile l, counting from 0: Obj("play", 2) gives "play2".
std::string Obj(const char* base, int l) { return base + IntToString(l); }
// Star k of tile s, where s counts from 1: Star(1, 3) gives "star1_3".
std::string Star(int s, int k) { return "star" + IntToString(s) + "_" + IntToString(k); }
// The hint area over the same star, named the same way: StarHint(1, 3) gives "star_hitn_1_3".
std::string StarHint(int s, int k) { return "star_hitn_" + IntToString(s) + "_" + IntToString(k); }

}  // namespace

ChooseLevel::ChooseLevel() {
    active = true;
    mousePassThrough = false;
}

// The dialog and the hint are owned by this screen, so both are deleted with it.
ChooseLevel::~ChooseLevel() {
    delete messageDialog;
    messageDialog = nullptr;
    delete hint;
    hint = nullptr;
}

void ChooseLevel::Init() {
    frontend::LoadLayout(layout, "chooseLevel");
    ScreenManager::Instance()->Register("ChooseLevel", this);
    // A repeated Init deletes the earlier hint before building a new one over the fresh layout, so
    // only one hint set is ever held.
    delete hint;
    hint = new engLayoutHint(layout, "", 0.0f);
    hint->CollectHints();
    // animLevel is left alone: the set-up waits for the first show, and a
    // city just won asks for its star reveal before that.
    // The sound is looked up when the first star shows: loading every named
    // sound belongs to the game's start, not to this screen's set-up.
    starSound = nullptr;
    // The flag lets UpdateStars look the sound up only once, even when that lookup finds nothing.
    starSoundFound = false;
}

void ChooseLevel::FillLevels() {
    ScreenManager* screens = ScreenManager::Instance();
    screens->Show("ChooseLevel", 1, 1, 1, 1, 1);
    screens->SetFlagExclusive("ChooseLevel", SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive("ChooseLevel", SCREEN_FLAG_KEY, 1);

    GlobalData* data = GlobalData::Instance();
    Profile* profile = data->GetCurrentProfile();
    if (profile && layout) {
        // Only as many tiles are filled as both the profile has levels and the layout has tiles. A
        // profile with one level leaves tiles 1 and 2 as they were.
        const int tiles = std::min(static_cast<int>(profile->levels.size()), kTiles);
        // An empty campaign profile, and any game type other than campaign or custom, leave the
        // tiles untouched. Custom tiles are filled even for an empty profile.
        if (data->gameType == GlobalData::kGameCampaign && !profile->isEmpty) {
            for (int l = 0; l < tiles; ++l) FillCampaignTile(l);
        } else if (data->gameType == GlobalData::kGameCustom) {
            for (int l = 0; l < tiles; ++l) FillCustomTile(l);
        }
    }

    // The end-level question appears only when the flag is set and the second level still has
    // state 0. HideScreen clears the flag again.
    if (showEndLevelMessage && profile) {
        const ProfileLevel* second = profile->GetLevel(1);
        if (second && second->state == 0) AskQuestion("message_end_level", "");
    }
}

void ChooseLevel::ShowHintGroup(int l, bool show) {
    if (!layout) return;
    std::vector<engLayoutObject*> group;
    // Every object whose var is "hint" plus the tile index belongs to the group, so the whole set
    // is shown or hidden together.
    layout->FindAllByVar(Obj("hint", l).c_str(), group);
    for (engLayoutObject* object : group) object->SetVisible(show);
}

// Hides both the image and the hint area of all kStars stars of a tile that has no win to show.
void ChooseLevel::HideStars(int l) {
    for (int k = 1; k <= kStars; ++k) {
        layout->ThrowRequest(REQUEST_VISIBLE, Star(l + 1, k), engVariant(false));
        layout->ThrowRequest(REQUEST_VISIBLE, StarHint(l + 1, k), engVariant(false));
    }
}

void ChooseLevel::RecordFigures(int l, const ProfileLevel& record) {
    // Fills the figures for a level the profile holds a record for. The play time is split by 60:
    // the quotient goes to the value and the remainder to the widget text, so playTime 125 shows 2
    // and "05".
    layout->ThrowRequest(REQUEST_VALUE, Obj("level_state", l), engVariant(L""));
    layout->ThrowRequest(REQUEST_VALUE, Obj("num_comp", l), engVariant(record.numComp));
    const std::string time = Obj("time", l);
    layout->ThrowRequest(REQUEST_VALUE, time, engVariant(record.playTime / 60));
    const int minutes = record.playTime % 60;
    // Padding keeps a remainder under ten two digits wide, so 7 becomes "07".
    if (minutes < 10)
        layout->ThrowRequest(REQUEST_WIDGET, time, engVariant("0" + IntToString(minutes)));
    else
        layout->ThrowRequest(REQUEST_WIDGET, time, engVariant(minutes));
    layout->ThrowRequest(REQUEST_VALUE, Obj("property", l), engVariant(static_cast<int>(record.property)));
    layout->ThrowRequest(REQUEST_VALUE, Obj("required", l), engVariant(SharePercent(record.required)));
}

// Fills the figures for a level that has no record yet, read from the level's own data: its
// competitor count and win percentage. Time shows "--" and property shows "0".
void ChooseLevel::FileFigures(int l) {
    LevelSummary summary;
    LevelList::Instance()->LoadLevelData(l, summary);
    layout->ThrowRequest(REQUEST_VALUE, Obj("level_state", l), engVariant(L""));
    layout->ThrowRequest(REQUEST_VALUE, Obj("num_comp", l), engVariant(summary.competitors));
    layout->ThrowRequest(REQUEST_VALUE, Obj("time", l), engVariant("--"));
    layout->ThrowRequest(REQUEST_WIDGET, Obj("time", l), engVariant("--"));
    layout->ThrowRequest(REQUEST_VALUE, Obj("property", l), engVariant("0"));
    layout->ThrowRequest(REQUEST_VALUE, Obj("required", l), engVariant(SharePercent(summary.winPercent)));
}

// Each character of stars names one earned star kind. Slot k shows the k-th earned star, and its
// hint text is "star" plus that character.
void ChooseLevel::ShowEarnedStars(int l, const std::string& stars) {
    const int s = l + 1;
    layout->ThrowRequest(REQUEST_VISIBLE, Obj("level_complete", l), engVariant(true));
    const int earned = static_cast<int>(stars.size());
    for (int k = 1; k <= earned; ++k) {
        layout->ThrowRequest(REQUEST_VISIBLE, Star(s, k), engVariant(true));
        layout->ThrowRequest(REQUEST_VISIBLE, StarHint(s, k), engVariant(true));
        if (hint) hint->SetHintParamByVar(StarHint(s, k), 1, frontend::Text(std::string("star") + stars[k - 1]));
    }
    // Collects the kinds '2' to '6' that are not yet earned, in order, for the hints of the empty
    // slots.
    std::string missing;
    for (char c = '2'; c <= '6'; ++c)
        if (stars.find(c) == std::string::npos) missing += c;
    // The remaining slots hide the star but keep its hint visible, telling which kind is still
    // missing. With stars "35", slots 3, 4 and 5 get the keys "star2", "star4" and "star6", and
    // slot 6, past the end of missing, gets plain "star".
    for (int k = earned + 1; k <= kStars; ++k) {
        layout->ThrowRequest(REQUEST_VISIBLE, Star(s, k), engVariant(false));
        layout->ThrowRequest(REQUEST_VISIBLE, StarHint(s, k), engVariant(true));
        const size_t at = static_cast<size_t>(k - earned - 1);
        std::string key = "star";
        if (at < missing.size()) key += missing[at];
        if (hint) hint->SetHintParamByVar(StarHint(s, k), 1, frontend::Text(key));
    }
}

// Requires a current profile with more than l levels; FillLevels checks both before calling. State
// 2 is a won level, 1 a begun one and 0 one not begun. Any other state leaves the tile as it
// stands.
void ChooseLevel::FillCampaignTile(int l) {
    GlobalData* data = GlobalData::Instance();
    Profile* profile = data->GetCurrentProfile();
    const ProfileLevel& record = profile->levels[static_cast<size_t>(l)];
    layout->ThrowRequest(REQUEST_VISIBLE, Obj("new_game", l), engVariant(false));
    switch (record.state) {
        case 2: {
            layout->ThrowRequest(REQUEST_VISIBLE, Obj("info", l), engVariant(true));
            ShowHintGroup(l, true);
            layout->ThrowRequest(REQUEST_VALUE, Obj("city", l), engVariant(false));
            layout->ThrowRequest(REQUEST_COLOR, Obj("caption", l), engVariant(kWhite));
            layout->ThrowRequest(REQUEST_VISIBLE, Obj("play", l), engVariant(true));
            // The play button reads ChooseLevel2 when a campaign save exists for this level and
            // ChooseLevel3 otherwise.
            const bool saved = ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCampaign, l, profile->name);
            layout->ThrowRequest(REQUEST_VALUE, Obj("txt_play", l),
                                 engVariant(frontend::Text(saved ? "ChooseLevel2" : "ChooseLevel3")));
            // A replay in progress does not take the win off the card.
            RecordFigures(l, record);
            ShowEarnedStars(l, record.stars);
            // For the tile chosen for the reveal, every star is hidden again right after
            // ShowEarnedStars and the counters are reset, so UpdateStars shows the stars one at a
            // time. The hint areas stay visible throughout.
            if (animLevel == l) {
                starTimer = 0.0f;
                starsToShow = static_cast<int>(record.stars.size());
                starsShown = 0;
                for (int k = 1; k <= kStars; ++k)
                    layout->ThrowRequest(REQUEST_VISIBLE, Star(l + 1, k), engVariant(false));
            }
            break;
        }
        // A begun level shows no stars and ChooseLevel2 on its button.
        case 1:
            layout->ThrowRequest(REQUEST_VISIBLE, Obj("info", l), engVariant(true));
            ShowHintGroup(l, true);
            layout->ThrowRequest(REQUEST_VISIBLE, Obj("level_complete", l), engVariant(false));
            HideStars(l);
            layout->ThrowRequest(REQUEST_COLOR, Obj("caption", l), engVariant(kWhite));
            layout->ThrowRequest(REQUEST_VALUE, Obj("city", l), engVariant(false));
            layout->ThrowRequest(REQUEST_VISIBLE, Obj("play", l), engVariant(true));
            if (l != 0) layout->ThrowRequest(REQUEST_VISIBLE, Obj("not_available", l), engVariant(false));
            layout->ThrowRequest(REQUEST_VALUE, Obj("txt_play", l), engVariant(frontend::Text("ChooseLevel2")));
            RecordFigures(l, record);
            break;
        case 0: {
            // An unbegun level is open only as the first tile or right after a won level.
            // Otherwise the tile is greyed, and its info, play button and stars are hidden.
            const bool open = l == 0 || profile->levels[static_cast<size_t>(l - 1)].state == 2;
            if (!open) {
                layout->ThrowRequest(REQUEST_VISIBLE, Obj("info", l), engVariant(false));
                ShowHintGroup(l, false);
                layout->ThrowRequest(REQUEST_VALUE, Obj("city", l), engVariant(true));
                layout->ThrowRequest(REQUEST_COLOR, Obj("caption", l), engVariant(kGrey));
                layout->ThrowRequest(REQUEST_VISIBLE, Obj("play", l), engVariant(false));
                layout->ThrowRequest(REQUEST_VISIBLE, Obj("level_complete", l), engVariant(false));
                HideStars(l);
                break;
            }
            if (l != 0) layout->ThrowRequest(REQUEST_VALUE, Obj("city", l), engVariant(false));
            layout->ThrowRequest(REQUEST_VISIBLE, Obj("play", l), engVariant(true));
            layout->ThrowRequest(REQUEST_COLOR, Obj("caption", l), engVariant(kWhite));
            layout->ThrowRequest(REQUEST_VISIBLE, Obj("info", l), engVariant(true));
            ShowHintGroup(l, true);
            layout->ThrowRequest(REQUEST_VALUE, Obj("txt_play", l), engVariant(frontend::Text("ChooseLevel1")));
            layout->ThrowRequest(REQUEST_VISIBLE, Obj("level_complete", l), engVariant(false));
            HideStars(l);
            // The figures come from the level data because the profile has no record for this
            // level yet.
            FileFigures(l);
            break;
        }
        default: break;
    }
}

// Custom tiles never show info, stars or the completion mark. They only tell whether the level may
// be played and whether a save exists for it.
void ChooseLevel::FillCustomTile(int l) {
    GlobalData* data = GlobalData::Instance();
    Profile* profile = data->GetCurrentProfile();
    HideStars(l);
    layout->ThrowRequest(REQUEST_VISIBLE, Obj("info", l), engVariant(false));
    ShowHintGroup(l, false);
    layout->ThrowRequest(REQUEST_VISIBLE, Obj("level_complete", l), engVariant(false));
    // A custom tile is open when this level is won, the previous one is won, the first level has
    // been visited, or both developer flags are set. StartSlot sets visitedFirstLevel, so tile 0
    // unlocks once it has been entered.
    const bool open = profile->levels[static_cast<size_t>(l)].state == 2 ||
                      (l > 0 && profile->levels[static_cast<size_t>(l - 1)].state == 2) ||
                      (l == 0 && profile->visitedFirstLevel != 0) || (g_developerKeys && g_unlockAllLevels);
    if (open) {
        layout->ThrowRequest(REQUEST_VALUE, Obj("city", l), engVariant(false));
        layout->ThrowRequest(REQUEST_COLOR, Obj("caption", l), engVariant(kWhite));
        layout->ThrowRequest(REQUEST_VISIBLE, Obj("play", l), engVariant(true));
        // With a save, the button reads ChooseLevel2 and a new_game button appears to discard the
        // save. Without one, the button reads ChooseLevel1 and new_game stays hidden.
        const bool saved = ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCustom, l, profile->name);
        layout->ThrowRequest(REQUEST_VALUE, Obj("txt_play", l),
                             engVariant(frontend::Text(saved ? "ChooseLevel2" : "ChooseLevel1")));
        layout->ThrowRequest(REQUEST_VISIBLE, Obj("new_game", l), engVariant(saved));
    } else {
        layout->ThrowRequest(REQUEST_VALUE, Obj("city", l), engVariant(true));
        layout->ThrowRequest(REQUEST_COLOR, Obj("caption", l), engVariant(kGrey));
        layout->ThrowRequest(REQUEST_VISIBLE, Obj("play", l), engVariant(false));
        layout->ThrowRequest(REQUEST_VISIBLE, Obj("new_game", l), engVariant(false));
    }
}

void ChooseLevel::HideScreen() {
    // Resetting animLevel stops any star reveal in progress. The highlights and the end-level flag
    // are cleared so the next entry starts plain.
    animLevel = -1;
    ScreenManager::Instance()->Hide("ChooseLevel");
    if (layout)
        for (int l = 0; l < kTiles; ++l) layout->ThrowRequest(REQUEST_VISIBLE, Obj("highlight", l), engVariant(false));
    showEndLevelMessage = false;
}

void ChooseLevel::OnEvent(LayoutRequest* request) {
    // Input is ignored while a screen fade runs, so a second click cannot start a second fade.
    if (!request || frontend::ScreenFadeRunning()) return;
    if (!LayoutRequest::IsClick(*request)) return;
    if (LayoutRequest::IsNamed(*request, "back")) {
        Back();
        return;
    }
    // Tile buttons are matched by name for each index, and the first match ends the search.
    for (int l = 0; l < kTiles; ++l) {
        if (LayoutRequest::IsNamed(*request, Obj("play", l))) {
            StartSlot(l);
            return;
        }
        if (LayoutRequest::IsNamed(*request, Obj("new_game", l))) {
            // The level is stored first because OnMessageResult clears the save of data->curLevel
            // when the answer is yes.
            GlobalData::Instance()->curLevel = l;
            AskQuestion("message_new_game", "NewGame");
            return;
        }
    }
}

// Any earlier dialog is deleted before the new one is made, so at most one dialog is held at a
// time.
void ChooseLevel::AskQuestion(const char* layoutName, const char* screenName) {
    delete messageDialog;
    messageDialog = new MessageDialog(layoutName, screenName);
    messageDialog->LayoutWrapper::Show();
    messageDialog->Show(this);
}

void ChooseLevel::Back() {
    // The game type is cleared before fading back to the start screen.
    GlobalData::Instance()->gameType = GlobalData::kGameNone;
    frontend::StartScreenFade(this, frontend::FadeSide("start"), false);
}

// Deletes the world and clears whichever of the two globals pointed at it, so neither is left
// holding the deleted object. A null world does nothing.
void ChooseLevel::DeleteGameWorld(GameWorld* world) {
    if (!world) return;
    delete world;
    if (g_gameWorld == world) g_gameWorld = nullptr;
    if (g_world == world) g_world = nullptr;
}

// A fresh game world for the chosen level; the fade ends at black and the
// world's own loading screen takes over.
void ChooseLevel::EnterWorld(int level) {
    // Pending commands are cleared and the old world deleted before the new one is made, so at
    // most one world exists. The menu music fades while the screen fades into the world.
    ComandManager::Instance()->Clear();
    DeleteGameWorld(g_gameWorld);
    GameWorld* world = new GameWorld();
    g_gameWorld = world;
    world->curLevel = level;
    if (MySound* music = GlobalData::Instance()->menuSound) music->Fade(false, kMusicFade);
    frontend::StartScreenFade(this, world, true);
}

void ChooseLevel::StartSlot(int n) {
    if (frontend::ScreenFadeRunning()) return;
    GlobalData* data = GlobalData::Instance();
    data->curLevel = n;
    Profile* profile = data->GetCurrentProfile();
    // Entering the first level marks it visited, both in the profile and in the profile file.
    // FillCustomTile relies on this to keep tile 0 open.
    if (n == 0 && profile) {
        profile->visitedFirstLevel = 1;
        ProfileFile::Instance()->SetVisitedFirstLevel(profile->name);
    }
    // A campaign level skips player choice. The seats and colour marks are reset and one human
    // seat is built from the profile; its portrait is set only when the face index is below the
    // competitor count.
    if (data->gameType == GlobalData::kGameCampaign) {
        data->seats.clear();
        std::fill(data->colorTaken.begin(), data->colorTaken.end(), 0);
        if (profile) {
            PlayerSeat seat;
            seat.isHuman = true;
            seat.name = profile->name;
            seat.colour = data->GetProfileColor(*profile);
            seat.face = data->GetProfileFace(*profile);
            if (seat.face < static_cast<int>(data->competitors.size()))
                seat.faceImage = data->competitors[static_cast<size_t>(seat.face)].portrait;
            data->seats.push_back(seat);
            // Marking the colour as taken makes ChoosePlayer's colour picks skip it.
            data->colorTaken[static_cast<size_t>(seat.colour)] = 1;
        }
        EnterWorld(n);
        return;
    }
    // A custom level with a save resumes it directly; otherwise the players are chosen first.
    if (profile && ProfileFile::Instance()->HasSavedGame(data->gameType, n, profile->name)) {
        EnterWorld(n);
        return;
    }
    frontend::StartScreenFade(this, ChoosePlayer::Instance(), true);
}

void ChooseLevel::OnMessageResult(std::string dialogName, std::string answer) {
    // Only a yes to the new-game question acts. It clears the open world's document and the custom
    // save for the stored level, sets newGame, and moves on to player choice.
    if (dialogName != "NewGame" || answer != "yes") return;
    if (g_world) g_world->document.Clear();
    GlobalData* data = GlobalData::Instance();
    if (Profile* profile = data->GetCurrentProfile())
        ProfileFile::Instance()->ClearSavedGame(GlobalData::kGameCustom, data->curLevel, profile->name);
    data->newGame = true;
    frontend::StartScreenFade(this, ChoosePlayer::Instance(), true);
}

void ChooseLevel::HighlightSlot(int n) {
    // The city just won marks its tile before the screen is shown: a screen
    // never shown yet is set up first.
    SetUpIfPending();
    if (!layout) return;
    // The unsigned cast folds negative values into the range check: -1 becomes a huge value, fails
    // it, and hides all three marks. Marking one tile leaves the other tiles' marks as they were.
    if (static_cast<unsigned>(n) < static_cast<unsigned>(kTiles)) {
        layout->ThrowRequest(REQUEST_VISIBLE, Obj("highlight", n), engVariant(true));
        return;
    }
    for (int l = 0; l < kTiles; ++l) layout->ThrowRequest(REQUEST_VISIBLE, Obj("highlight", l), engVariant(false));
}

void ChooseLevel::OnUpdate(float dt) {
    if (hint) hint->Update(dt);
    UpdateStars(dt);
}

int ChooseLevel::OnMouse(int action, int x, int y) {
    // Mouse input goes only to the hint, and 0 is returned in every case.
    if (hint) hint->Mouse(action, x, y);
    return 0;
}

// Runs one step every kStarStep seconds while animLevel names a tile. The first step only moves
// starsShown from 0 to 1, so the first star appears one step later; each later step plays the
// sound and shows star number starsShown. With starsToShow 2, stars appear at 1.0 and 1.5 seconds,
// and the reveal ends at that second step, when starsShown reaches 3.
void ChooseLevel::UpdateStars(float dt) {
    if (animLevel == -1) return;
    starTimer += dt;
    if (starTimer < kStarStep) return;
    // The timer is reset to zero rather than reduced by the step, so even a long frame reveals
    // only one star.
    starTimer = 0.0f;
    if (starsShown > 0) {
        if (!starSoundFound) {
            starSound = MySoundManager::Instance()->Find("star");
            starSoundFound = true;
        }
        if (starSound) starSound->Play();
        if (layout) layout->ThrowRequest(REQUEST_VISIBLE, Star(animLevel + 1, starsShown), engVariant(true));
    }
    ++starsShown;
    if (starsShown > starsToShow) animLevel = -1;
}
