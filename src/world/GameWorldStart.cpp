// New game, restart and reload: the start decision, the reset and the staged
// set-up of the level, the market, the seats, the players and the opening view.
#include <algorithm>

#include "app/Engine.h"
#include "app/Log.h"
#include "board/CardList.h"
#include "board/ComandManager.h"
#include "board/Competitor.h"
#include "board/Counter.h"
#include "board/EffectData.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/Mission.h"
#include "board/ProfileFile.h"
#include "board/Stop.h"
#include "engine/Platform.h"
#include "layout/Layout.h"
#include "screens/CardDialog.h"
#include "screens/DialogStop.h"
#include "screens/NoteStartTurn.h"
#include "screens/TradeDialog.h"
#include "screens/UserInterface.h"
#include "screens/Wheel.h"
#include "world/GameScreen.h"
#include "world/GameWorld.h"
#include "world/MyApp.h"

namespace {

// Writes a trace-level record to the engine log, so each stage of a reload leaves a mark of where
// it got to.
void Trace(const char* text) { engLog::Instance()->Write(engLogRecord(LOG_TRACE, text)); }

// Trigger numbers the start of a game sets.
constexpr int kTriggerCameraLocked = 0;
constexpr int kTriggerStopsBlind = 1;
constexpr int kTriggerFirstTurn = 5;
// Set to 0 only on the tutorial level and to 1 everywhere else, always the opposite of
// kTriggerTutorial when a level starts.
constexpr int kTriggerNoTutorial = 11;
// The campaign's first city teaches the game.
constexpr const char* kTutorialLevel = "Seattle";
// Random draws before the rival pick takes the first choice that fits.
constexpr int kMaxRivalDraws = 256;

void SetTrigger(int index, int value) { GlobalData::Instance()->SetTrigger(index, value); }

// Returns the seconds since midnight: at 14:05:09 that is 14*3600 + 5*60 + 9 = 50709. It seeds the
// generator, so starts at different seconds draw different rivals.
unsigned SecondsOfDay() {
    EngineDateTime now;
    if (g_engine) g_engine->GetLocalTime(&now);
    return static_cast<unsigned>(now.Hour() * 3600 + now.Minute() * 60 + now.Second());
}

// Returns 0 when count is zero or negative, so the modulo never divides by zero. Callers still
// check that a list is not empty before using the index.
int RandomBelow(int count) { return count > 0 ? Platform::rand_int() % count : 0; }

// Reports whether any level record of the profile lists the name among its rivals. A null profile
// yields false. The rival pick uses it to prefer faces the player has not met yet.
bool NameStoredInProfile(const Profile* profile, const std::wstring& name) {
    if (!profile) return false;
    for (const ProfileLevel& record : profile->levels)
        for (const std::wstring& stored : record.competitorNames)
            if (stored == name) return true;
    return false;
}

}  // namespace

// The request is sent only when the layout has a "goals" object; a layout without one is left
// untouched.
void GameWorld::EnableGoalsButton(bool enabled) {
    // Only a campaign has goals to list.
    if (g_userInterface && g_userInterface->GetLayout() && g_userInterface->GetLayout()->FindObject("goals"))
        g_userInterface->GetLayout()->ThrowRequest(REQUEST_ENABLED, "goals", engVariant(enabled));
}

void GameWorld::ShowWinBar(bool shown) {
    if (g_userInterface && g_userInterface->GetLayout())
        g_userInterface->GetLayout()->ThrowRequest(REQUEST_VISIBLE, "win_plate", engVariant(shown));
}

// Each character of the difficulty text sets one rival's level by position. With "ENh", rival 2
// reads 'h' and gets HARD, and rival 3 is past the end and gets NORMAL. An unknown letter such as
// 'x' gets EASY, not NORMAL.
int GameWorld::CharacterFromDifficulty(const std::string& difficulty, int rival) {
    // A rival the text has no letter for plays at the normal level.
    if (rival < 0 || rival >= static_cast<int>(difficulty.size())) return Competitor::NORMAL;
    switch (difficulty[static_cast<size_t>(rival)]) {
        case 'E':
        case 'e': return Competitor::EASY;
        case 'N':
        case 'n': return Competitor::NORMAL;
        case 'H':
        case 'h': return Competitor::HARD;
        default: return Competitor::EASY;
    }
}

// winner and highlightedCounter point at counters in players. They are cleared with the list so
// nothing keeps pointing at a deleted counter.
void GameWorld::DeletePlayers() {
    for (Counter* player : players) delete player;
    players.clear();
    winner = nullptr;
    highlightedCounter = nullptr;
}

void GameWorld::ForgetEarlierGames() {
    GlobalData* data = GlobalData::Instance();
    // Money a rival raised by sales belongs to the game that raised it.
    data->pendingSales.clear();
    data->ResetTriggers();
    data->pendingEndCaption.clear();
    data->pendingEndCommand.clear();
    data->stopBrokenWithShtorm = -1;
    ComandManager::Instance()->Clear();
    ComandManager::Instance()->paused = false;
    MissionManager::Instance()->ResetAll();
    Counter::ClearPoints();
    Counter::ResetIds();
    Counter::SetStartName(L"");
    // Zero shift and unit scale put the camera back to its plain view.
    g_timeDuration = 0.0f;
    g_cameraShift = {0.0f, 0.0f};
    g_cameraScale = {1.0f, 1.0f};
}

// A pending new game takes priority over a saved one. The flag is cleared before the reload, so
// the next StartWorld looks for a save again. Otherwise a save is loaded if one exists for this
// game type, level and profile name; if there is none, the level starts fresh.
void GameWorld::StartWorld() {
    GlobalData* data = GlobalData::Instance();
    if (data->newGame) {
        data->newGame = false;
        ReloadWorld();
        return;
    }
    Profile* profile = data->GetCurrentProfile();
    if (profile && ProfileFile::Instance()->HasSavedGame(data->gameType, data->curLevel, profile->name)) {
        LoadGameWorld();
        return;
    }
    ReloadWorld();
}

void GameWorld::ReloadWorld() {
    Trace("GameWorld::ReloadWorld()");
    document.Clear();
    savePending = false;
    GlobalData* data = GlobalData::Instance();
    // Starting over drops the profile's saved game for this game type and level.
    if (Profile* profile = data->GetCurrentProfile())
        ProfileFile::Instance()->ClearSavedGame(data->gameType, curLevel, profile->name);
    // Playing again after a lost game comes here without the screen's set-up.
    days = 0;
    laps = 0;
    std::fill(states.begin(), states.end(), 0);
    SetStateFlag(1, kStateNoMouse2);
    SetStateFlag(0, kStateNoMouse1);
    g_timeDuration = 0.0f;
    ComandManager::Instance()->Clear();
    ComandManager::Instance()->paused = false;
    if (g_userInterface) {
        g_userInterface->EnableButtons(true, true, true, true, true);
        g_userInterface->ResetGoals();
    }
    if (dialogStop) dialogStop->EnableButtons(true, true);
    if (tradeDialog) tradeDialog->EnableButtons(true, true);
    ResetTutorial();
    data->ResetTriggers();
    // Init runs only after the card list has been reloaded.
    CardList::Instance()->Load();
    if (cardDialog) cardDialog->Init();
    if (camera) {
        camera->ClearFollow();
        StopCameraMoves(camera);
    }
    modifiedProducts.clear();
    allProducts.clear();
    levelProducts.clear();
    LoadProducts();

    // The stages run in the order they are pushed, and each one needs the one before. Stage 2
    // loads the level that stages 3 and 5 read. Stage 3 fills the seats and sizes players. Stage 4
    // creates the counters that stage 5 highlights.
    tasks.Push(new engCallMethodTask<GameWorld>(this, &GameWorld::ReloadWorld1));
    tasks.Push(new engCallMethodTask<GameWorld>(this, &GameWorld::ReloadWorld2));
    tasks.Push(new engCallMethodTask<GameWorld>(this, &GameWorld::ReloadWorld3));
    tasks.Push(new engCallMethodTask<GameWorld>(this, &GameWorld::ReloadWorld4));
    tasks.Push(new engCallMethodTask<GameWorld>(this, &GameWorld::ReloadWorld5));
    loadFrameDrawn = false;
}

void GameWorld::ReloadWorld1() {
    Trace("GameWorld::ReloadWorld1()");
    // Every goal slot starts empty, goalSlotCount of them.
    goalSlots.assign(static_cast<size_t>(goalSlotCount), nullptr);
    goalQueue.clear();
    MissionManager::Instance()->ResetAll();
    ShowGoalPanel(-1);
    if (storm) storm->Finish();
    ReadyFirstPictures(FirstPictures::Screens);
}

void GameWorld::ReloadWorld2() {
    Trace("GameWorld::ReloadWorld()2");
    // The old pieces own stops of the map that is replaced now.
    DeletePlayers();
    // If the map fails to load, this stage stops here: the start name, the market and the player
    // index stay as they were.
    if (!LoadLevelMap()) return;
    Counter::SetStartName(level->GetStartStopName());
    SetupMarket();
    curPlayer = 0;
    if (g_userInterface) {
        g_userInterface->HighlightPlayer(0, 0.00001f);
        g_userInterface->Update(1.0f);
    }
    Counter::ClearPoints();
    Counter::ResetIds();
}

// Appends one computer seat and returns false when it had to settle for a colour or face it would
// rather avoid. A colour gets up to kMaxRivalDraws random tries, then a scan from index 0, and
// finally colour 0 even if taken. For example, with taken marks {1,0,1,1} the draws or the scan
// end on colour 1.
bool GameWorld::PickRandomRival() {
    GlobalData* data = GlobalData::Instance();
    Platform::rand_seed(SecondsOfDay());
    bool fits = true;

    // The shorter of the two lists bounds the index, so an index is valid in both.
    const int colourCount = static_cast<int>(std::min(data->colors.size(), data->colorTaken.size()));
    int colour = -1;
    for (int draw = 0; draw < kMaxRivalDraws && colour < 0; ++draw) {
        const int c = RandomBelow(colourCount);
        // The size test matters because RandomBelow returns 0 for an empty list.
        if (colourCount > 0 && !data->colorTaken[static_cast<size_t>(c)]) colour = c;
    }
    for (int c = 0; colour < 0 && c < colourCount; ++c)
        if (!data->colorTaken[static_cast<size_t>(c)]) colour = c;
    if (colour < 0) {
        fits = false;
        colour = 0;
    }
    // With no colours at all, the fallback colour 0 has no mark to set.
    if (colour < colourCount) data->colorTaken[static_cast<size_t>(colour)] = 1;

    const int count = static_cast<int>(data->competitors.size());
    const Profile* profile = data->GetCurrentProfile();
    // In use: a seat has the name, or a seat of another name has the face.
    auto inUse = [&](int j) {
        const std::wstring& name = data->competitors[static_cast<size_t>(j)].name;
        for (const PlayerSeat& seat : data->seats)
            if (seat.name == name || seat.face == j) return true;
        return false;
    };
    // A usable face is free at the table and also absent from every level record of the profile.
    auto usable = [&](int j) { return !inUse(j) && !NameStoredInProfile(profile, data->competitors[j].name); };
    int rival = -1;
    for (int draw = 0; draw < kMaxRivalDraws && rival < 0 && count > 0; ++draw) {
        const int j = RandomBelow(count);
        if (usable(j)) rival = j;
    }
    for (int j = 0; rival < 0 && j < count; ++j)
        if (usable(j)) rival = j;
    if (rival < 0) {
        fits = false;
        // Rather a rival met before than two players with one face.
        for (int j = 0; rival < 0 && j < count; ++j)
            if (!inUse(j)) rival = j;
        if (rival < 0) rival = 0;
    }

    PlayerSeat seat;
    seat.isHuman = false;
    // With an empty competitor list the fallback index 0 has no entry, so the seat keeps an empty
    // name and image.
    if (rival < count) {
        seat.name = data->competitors[static_cast<size_t>(rival)].name;
        seat.faceImage = data->competitors[static_cast<size_t>(rival)].portrait;
    }
    seat.colour = colour;
    seat.face = rival;
    // A campaign caller overwrites this through data->seats.back() with the level's own
    // difficulty.
    seat.character = Competitor::NORMAL;
    data->seats.push_back(seat);
    return fits;
}

// Only a campaign rebuilds the seats here: the profile's human first, then numComp rivals. Other
// game types keep the seats already set. numPlayers and the empty players list follow the seat
// count either way.
void GameWorld::ReloadWorld3() {
    Trace("GameWorld::ReloadWorld3()");
    // A frame after the map: reading the music is about as long as reading the map.
    level->StartMusic();
    GlobalData* data = GlobalData::Instance();
    if (data->gameType == GlobalData::kGameCampaign) {
        Profile* profile = data->GetCurrentProfile();
        data->seats.clear();
        // All colours are freed before the human claims theirs, so the marks left by an earlier
        // game do not count.
        std::fill(data->colorTaken.begin(), data->colorTaken.end(), 0);
        if (profile) {
            PlayerSeat human;
            human.isHuman = true;
            human.name = profile->name;
            human.colour = data->GetProfileColor(*profile);
            human.face = data->GetProfileFace(*profile);
            if (human.face < static_cast<int>(data->competitors.size()))
                human.faceImage = data->competitors[static_cast<size_t>(human.face)].portrait;
            data->seats.push_back(human);
            if (human.colour < static_cast<int>(data->colorTaken.size()))
                data->colorTaken[static_cast<size_t>(human.colour)] = 1;
        }
        numComp = levelNumCompetitors;
        // For example, a difficulty of "EN" with three rivals logs this warning, and the third
        // rival plays NORMAL.
        if (static_cast<int>(levelDifficulty.size()) < numComp)
            engLog::Instance()->Write(engLogRecord(
                LOG_WARNING, "GameWorld::ReloadWorld3() the level's difficulty '" + levelDifficulty + "' names fewer than " +
                                 std::to_string(numComp) + " rivals; the others play at the normal level"));

        const ProfileLevel* record = profile ? profile->GetLevel(data->curLevel) : nullptr;
        const bool wonBefore = record && record->state == 2;
        bool short_ = false;
        for (int p = 0; p < numComp; ++p) {
            // If the record stores fewer names than numComp, the remaining rivals are drawn at
            // random.
            if (wonBefore && p < static_cast<int>(record->competitorNames.size())) {
                // A level won before is replayed against the same rivals.
                PlayerSeat seat;
                seat.isHuman = false;
                seat.name = record->competitorNames[static_cast<size_t>(p)];
                // A stored name missing from the competitor list falls back to face 0.
                seat.face = 0;
                for (size_t i = 0; i < data->competitors.size(); ++i)
                    if (data->competitors[i].name == seat.name) {
                        seat.face = static_cast<int>(i);
                        break;
                    }
                if (seat.face < static_cast<int>(data->competitors.size()))
                    seat.faceImage = data->competitors[static_cast<size_t>(seat.face)].portrait;
                // The rival takes the first free colour; if none is free, it shares colour 0.
                seat.colour = 0;
                for (size_t c = 0; c < data->colorTaken.size(); ++c)
                    if (!data->colorTaken[c]) {
                        seat.colour = static_cast<int>(c);
                        data->colorTaken[c] = 1;
                        break;
                    }
                seat.character = CharacterFromDifficulty(levelDifficulty, p);
                data->seats.push_back(seat);
                continue;
            }
            // PickRandomRival always appends a seat, so back() is the seat it just added.
            if (!PickRandomRival()) short_ = true;
            data->seats.back().character = CharacterFromDifficulty(levelDifficulty, p);
        }
        if (short_)
            engLog::Instance()->Write(engLogRecord(
                LOG_WARNING, "GameWorld::ReloadWorld3() too few colours or rivals for the level; some repeat"));
    }
    numPlayers = static_cast<int>(data->seats.size());
    // Stage 2 already emptied players. The list is now sized to the seats with null entries for
    // stage 4 to fill.
    DeletePlayers();
    players.assign(static_cast<size_t>(numPlayers), nullptr);
    ReadyFirstPictures(FirstPictures::MapParts);
}

void GameWorld::ReloadWorld4() {
    Trace("GameWorld::ReloadWorld4()");
    GlobalData* data = GlobalData::Instance();
    // The count is clamped to the seats, so stage 4 never reads past them even if they changed
    // since stage 3.
    const int count = std::min(numPlayers, static_cast<int>(data->seats.size()));
    players.resize(static_cast<size_t>(count), nullptr);
    numPlayers = count;
    for (int i = 0; i < count; ++i) {
        const PlayerSeat& seat = data->seats[static_cast<size_t>(i)];
        // The entries are normally null from stage 3, and deleting null does nothing.
        delete players[static_cast<size_t>(i)];
        Counter* player;
        if (seat.isHuman) {
            player = new PlayersCounter();
            player->Init(seat.name, levelStartMoney, 0, -1, static_cast<float>(g_gameplay.HumanPlayer.speed));
        } else {
            auto* rival = new Competitor();
            rival->Init(seat.name, levelStartMoney, 0, -1, static_cast<float>(g_gameplay.ComputerPlayer.speed));
            rival->character = seat.character;
            player = rival;
        }
        players[static_cast<size_t>(i)] = player;
        // A colour index outside the list leaves the counter's own colour.
        if (seat.colour >= 0 && seat.colour < static_cast<int>(data->colors.size()))
            player->colour = data->colors[static_cast<size_t>(seat.colour)];
        player->SetFace(seat.faceImage);
    }
    // Panels are filled only when at least one player exists.
    if (g_userInterface && !players.empty()) g_userInterface->FillPlayerPanels(players);
    if (wheel) {
        // A wheel that stopped mid-turn in the last game starts still.
        wheel->SetSectionIndex(0);
        wheel->animations.Clear();
        wheel->flRotating = false;
        wheel->flMoving = false;
        wheel->flBlocking = false;
        wheel->flMovePause = false;
        wheel->flExecuteWhenDown = false;
        wheel->SetPlayerColor();
    }
    ReadyFirstPictures(FirstPictures::MapAndPieces);
}

// This stage finishes the start. It loads events and missions, places the camera, panels and
// wheel, and decides on the tutorial. It sets the opening triggers, lights the first player's stop
// and shows the start note. notReady is cleared only as its last step.
void GameWorld::ReloadWorld5() {
    Trace("GameWorld::ReloadWorld5()");
    EventList::Instance()->Load();
    MissionManager::Instance()->Load();
    SetupCamera();
    if (g_userInterface) g_userInterface->PlacePanels();
    if (wheel) wheel->PutDown();

    GlobalData* data = GlobalData::Instance();
    const bool campaign = data->gameType == GlobalData::kGameCampaign;
    // Only a campaign on the tutorial level turns the tutorial on; every other start sets
    // kTriggerNoTutorial.
    if (campaign && level && level->GetName() == kTutorialLevel) {
        // The first trade of the tutorial needs a bargain on the way and a buyer further on.
        PlantStartBargain();
        SetTrigger(kTriggerNoTutorial, 0);
        SetTrigger(kTriggerTutorial, 1);
    } else {
        SetTrigger(kTriggerNoTutorial, 1);
    }
    SetTrigger(kTriggerCameraLocked, 1);
    SetTrigger(kTriggerStopsBlind, 1);
    SetTrigger(kTriggerFirstTurn, 1);

    // The stop of the player about to move blinks to mark where the first turn begins.
    if (Counter* first = CurrentPlayer()) LightStop(first->CurrentStop(), kHighlightBlink);
    ShowStartTurnNote();
    if (noteStartTurn && noteStartTurn->GetLayout()) noteStartTurn->GetLayout()->ShowObject("base", false);

    // Turn order starts again from the first seat, which in a campaign is the human.
    curPlayer = 0;
    if (g_userInterface) {
        if (campaign) {
            // Without a level, the win share falls back to 0.
            g_userInterface->SetWinPercent(level ? level->winPercent : 0.0f);
            ShowHumanShare();
        }
        EnableGoalsButton(campaign);
        ShowWinBar(campaign);
    }
    // Cleared after every stage has run, so nothing that checks it treats the world as ready while
    // it is half set up.
    notReady = false;
}
