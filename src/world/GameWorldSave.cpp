// Saving the game after every turn into the in-memory profiles document,
// writing it to disk now and then, and loading a saved game back in stages.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/Local.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "app/XmlBounds.h"
#include "board/CardList.h"
#include "board/ComandManager.h"
#include "board/Competitor.h"
#include "board/Counter.h"
#include "board/EffectData.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/Mission.h"
#include "board/ProfileFile.h"
#include "board/Stop.h"
#include "board/Share.h"
#include "engine/Platform.h"
#include "layout/Image.h"
#include "layout/Layout.h"
#include "screens/StopNotes.h"
#include "screens/CardDialog.h"
#include "screens/DialogStop.h"
#include "screens/NoteStartTurn.h"
#include "screens/TradeDialog.h"
#include "screens/Tutorial.h"
#include "screens/UserInterface.h"
#include "screens/Wheel.h"
#include "world/BlackoutScreen.h"
#include "world/GameScreen.h"
#include "world/GameWorld.h"
#include "world/MyApp.h"

namespace {

void Trace(const char* text) { engLog::Instance()->Write(engLogRecord(LOG_TRACE, text)); }

// The held-back end-of-game newspaper travels on "saves_data".
constexpr const char* kNewspaperCaption = "playerWinNewspaperCapture";
// Both attributes are written into saves_data on every save and stripped from the level element.
constexpr const char* kNewspaperComand = "playerWinNewspaperComand";

// Returns the first child of that name, or adds one when there is none, so repeated saves reuse
// the same element.
engXmlElement ChildOrNew(engXmlElement parent, const char* name) {
    engXmlElement child = parent.FirstChildNamed(name);
    return child.IsValid() ? child : parent.AddChild(name);
}

// Position of the stop in the level's list, or -1 with no level, no stop or a stop not in the
// list; loading treats -1 as no lit stop.
int IndexOfStop(const Level* level, const Stop* stop) {
    if (!level || !stop) return -1;
    for (size_t i = 0; i < level->stops.size(); ++i)
        if (level->stops[i] == stop) return static_cast<int>(i);
    return -1;
}

// Bounds of the world's saved numbers: whatever the game writes fits, and
// nothing read back overflows as the game goes on.
constexpr int kMostDays = 1000000;      // days and laps: far past any game
// The minutes bound is used for timeDuration, the camera bound for each coordinate of scale and
// shift.
constexpr float kMostMinutes = 1.0e7f;  // minutes of play
constexpr float kCameraReach = 1.0e5f;  // the camera's shift and scale

// A float attribute read as a double, as mission values are written.
bool ReadDouble(const engXmlElement& e, const char* name, double& out) {
    // With the attribute absent the result is false and out is left as it was; text that strtod
    // cannot parse gives 0.0.
    const char* text = e.GetAttributeText(name);
    if (!text) return false;
    out = std::strtod(text, nullptr);
    return true;
}

}  // namespace

void GameWorld::ShowStartTurnNote() {
    const Counter* player = CurrentPlayer();
    if (!noteStartTurn || !player) return;
    const bool human = player->owner == Counter::OWNER_HUMAN;
    // Humans and computer players get different localized texts, each with the player's name, and
    // the note's effect also depends on human.
    std::wstring text = engLocal::Instance()->Localize(human ? "TurnNoteForHuman" : "TurnNoteForComp");
    FormatWith(text, player->GetName());
    noteStartTurn->SetText(text);
    noteStartTurn->ShowEffect(human);
}

// Looks for the next solvent seat after curPlayer, wrapping round; newDay is set when the wrap
// passes the last seat, so with 4 players and curPlayer 3, seat 0 is next and a new day starts.
int GameWorld::ComingPlayer(bool* newDay) const {
    for (int step = 1; step <= numPlayers; ++step) {
        const int index = (curPlayer + step) % numPlayers;
        const Counter* next = players[static_cast<size_t>(index)];
        if (!next || next->flIsBankrupt) continue;
        if (newDay) *newDay = curPlayer + step >= numPlayers;
        return index;
    }
    // -1 when no seat is solvent, curPlayer included, as it is the last one tried.
    return -1;
}

int GameWorld::HumanShare() {
    // 0 when there is no human seat.
    if (players.empty() || !players[0]) return 0;
    return SharePercent(OwnershipShare(players[0]));
}

void GameWorld::SaveGameWorld() {
    // A fade switches screens under the turn: what it leaves behind is not a turn's end.
    if (BlackoutScreen::Instance()->active) return;
    // The pending flag is set before the profile check, so it is set even when no profile is
    // current.
    savePending = true;
    GlobalData* data = GlobalData::Instance();
    Profile* profile = data->GetCurrentProfile();
    if (!profile) return;
    // A file gone or unreadable (or without this player) is no reason to lose
    // the game: what the file last held stands in for it, with the profiles
    // held in memory, and the disk gets it with this save at once, the
    // damaged file kept aside.
    bool writeNow = false;
    // The document is read from disk only once; after that, saves edit it in memory.
    if (!document.IsParsed() && !ProfileFile::Load(document)) {
        ProfileFile::WriteBack(document, data->profiles);
        writeNow = true;
    }
    // A profile missing from the file is appended, and the save then goes to disk at once.
    engXmlElement profileElement = profiles::FindProfile(document, profile->name);
    if (profileElement.IsNull()) {
        profileElement = profiles::AppendProfile(document.GetRoot(), *profile);
        writeNow = true;
    }
    profileElement.SetInt("bShowTip", profile->bShowTip);
    profileElement.SetInt("curTip", profile->curTip);

    engXmlElement levelElement = ChildOrNew(profileElement, profiles::LevelElementName(curLevel).c_str());
    const int share = HumanShare();
    const bool campaign = data->gameType == GlobalData::kGameCampaign;
    if (campaign) {
        // A level without a state reads as 0, and any state other than 2 is marked 1 while the
        // level is played.
        int state = 0;
        levelElement.GetInt("state", state);
        // A won city keeps the figures of its win while it is played again:
        // its card goes on showing that win.
        if (state != 2) {
            levelElement.SetInt("state", 1);
            levelElement.SetInt("numComp", numComp);
            levelElement.SetFloat("playTime", g_timeDuration);
            levelElement.SetInt("property", share);
            if (ProfileLevel* record = profile->GetLevel(data->curLevel)) {
                record->property = static_cast<float>(share);
                record->playTime = static_cast<int>(g_timeDuration);
            }
        }
    }
    // The required share is written whatever the game type.
    levelElement.SetFloat("required", level ? level->winPercent : 0.0f);
    // Loading reads the newspaper from the save itself, so the level keeps none.
    if (TiXmlElement* e = levelElement.GetElement()) {
        e->RemoveAttribute(kNewspaperCaption);
        e->RemoveAttribute(kNewspaperComand);
    }

    engXmlElement slot = ChildOrNew(levelElement, profiles::SlotName(data->gameType));
    // The slot of this game type is emptied first, so it holds one saves_data after each save.
    slot.Clear();
    engXmlElement save = slot.AddChild("saves_data");
    save.SetInt("curLevel", curLevel);
    save.SetInt("laps", laps);
    save.SetInt("gameType", data->gameType);
    save.SetInt("stopBrokenWithShtorm", data->stopBrokenWithShtorm);
    // Stored as the stop's position in the level, -1 when no stop is lit.
    save.SetInt("lightStop", IndexOfStop(level, lightStop));
    save.SetFloat("timeDuration", g_timeDuration);
    // Without it a loaded game would count its days from 0 again, and the
    // wheel would play the first day's rule a second time.
    save.SetInt("days", days);
    // The generator as it stands, so a loaded game draws what this one would.
    char random[33];
    // The generator's state goes through a 33-byte buffer and is saved as a string; loading sets
    // it back as the very last step.
    Platform::rand_state(random);
    save.SetString("random", random);
    // The held-back end newspaper travels in the save, empty when there is none.
    save.SetWString(kNewspaperCaption, data->pendingEndCaption);
    save.SetString(kNewspaperComand, data->pendingEndCommand);

    engXmlElement playersElement = save.AddChild("players");
    playersElement.SetInt("curPlayer", curPlayer);
    playersElement.SetInt("prevPlayer", prevPlayer);
    playersElement.SetInt("numPlayers", numPlayers);
    // Each seat saves itself into its own player element; a null seat is skipped.
    for (Counter* player : players)
        if (player) player->Save(playersElement.AddChild("player"));

    engXmlElement missions = save.AddChild("missions");
    engXmlElement queue = missions.AddChild("Queue");
    // Queued goals keep their progress counter; completed missions are saved by type and value
    // only, which loading uses to find them in the catalogue.
    for (const Mission* mission : goalQueue) {
        if (!mission) continue;
        engXmlElement e = queue.AddChild("mission");
        e.SetInt("type", mission->type);
        e.SetFloat("value", mission->value);
        e.SetInt("counter", mission->counter);
    }
    engXmlElement completedElement = missions.AddChild("completed");
    std::vector<Mission*> completed;
    MissionManager::Instance()->CollectCompleted(completed);
    for (const Mission* mission : completed) {
        engXmlElement e = completedElement.AddChild("mission");
        e.SetInt("type", mission->type);
        e.SetFloat("value", mission->value);
    }

    // Each part the world does not have still gets an empty element of its name, so every part has
    // its element in the save.
    if (storm)
        storm->Save(save);
    else
        save.AddChild("Storm");

    engXmlElement stateElement = save.AddChild("gw_states");
    for (size_t i = 0; i < states.size(); ++i) stateElement.SetInt(("st" + std::to_string(i)).c_str(), states[i]);

    // A continued game shows the coming turn before the saved one has passed:
    // until it passes, the wheel and the banner are saved as they were loaded.
    const auto loaded = [&](const char* name) {
        // savedGame points into loadDocument, so InsertEndChild puts a copy of the element into
        // this document.
        engXmlElement e = justLoaded ? savedGame.FirstChildNamed(name) : engXmlElement();
        if (e.IsValid() && save.GetElement()) save.GetElement()->InsertEndChild(*e.GetElement());
        return e.IsValid();
    };
    // Once the world is no longer just loaded, the wheel and the banner are saved from the live
    // objects.
    if (!loaded("wheel")) {
        if (wheel)
            wheel->Save(save);
        else
            save.AddChild("wheel");
    }
    if (g_userInterface)
        g_userInterface->Save(save);
    else
        save.AddChild("UI");
    if (!loaded("NoteStartTurn")) {
        if (noteStartTurn)
            noteStartTurn->Save(save);
        else
            save.AddChild("NoteStartTurn");
    }

    engXmlElement cameraElement = save.AddChild("camera");
    if (camera) {
        // Written only with a camera; loading keeps the fitted scale when the saved one is missing
        // or not positive.
        cameraElement.SetPoint("scale", camera->GetScale());
        cameraElement.SetPoint("shift", camera->GetShift());
    }

    engXmlElement modified = save.AddChild("modifiedProduct");
    // Out-of-range indices are skipped; each raised product writes its current min and max.
    for (int id : modifiedProducts) {
        if (id < 0 || id >= static_cast<int>(allProducts.size())) continue;
        engXmlElement e = modified.AddChild("prod");
        e.SetInt("id", id);
        e.SetInt("min", allProducts[id].min);
        e.SetInt("max", allProducts[id].max);
    }

    engXmlElement goods = save.AddChild("stops_goods");
    // Only trade stops with goods are written, by position in the level, with the base price and
    // every offer.
    for (size_t i = 0; level && i < level->stops.size(); ++i) {
        auto* stop = dynamic_cast<TradeStop*>(level->stops[i]);
        if (!stop || !stop->hasGoods) continue;
        engXmlElement e = goods.AddChild("stop");
        e.SetInt("id", static_cast<int>(i));
        e.SetInt("price", stop->GetBasePrice());
        for (const GoodsOffer& offer : stop->offers) {
            engXmlElement good = e.AddChild("good");
            good.SetInt("id", offer.goodsId);
            good.SetInt("price", offer.price);
        }
    }

    ComandManager::Instance()->Save(save.AddChild("comandManager"));
    if (cardDialog)
        cardDialog->SaveCardPrices(save);
    else
        save.AddChild("cardPrices");
    if (Tutorial* tutorial = Tutorial::Existing())
        tutorial->Save(save);
    else
        save.AddChild("Tutorial");
    data->SaveTriggers(save);
    // When the file had to be rebuilt or the profile added, the document goes to disk with this
    // save.
    if (writeNow) WritePendingSave();
}

void GameWorld::LoadGameWorld() {
    Trace("GameWorld::LoadGameWorld()");
    // Set first: while it holds, SaveGameWorld copies the wheel and the banner from the loaded
    // save.
    justLoaded = true;
    SetStateFlag(0, kStateNoMouse2);
    SetStateFlag(1, kStateNoMouse1);

    GlobalData* data = GlobalData::Instance();
    if (g_userInterface) {
        g_userInterface->ResetGoals();
        g_userInterface->EnableButtons(true, true, true, true, true);
    }
    if (dialogStop) dialogStop->EnableButtons(true, true);
    if (tradeDialog) tradeDialog->EnableButtons(true, true);
    ResetTutorial();
    // Commands, triggers, raised products, goals and missions are reset so nothing of the running
    // game mixes with the loaded one.
    ComandManager::Instance()->Clear();
    data->ResetTriggers();
    modifiedProducts.clear();
    goalSlots.assign(static_cast<size_t>(goalSlotCount), nullptr);
    goalQueue.clear();
    MissionManager::Instance()->ResetAll();
    if (storm) storm->Finish();

    savedGame = engXmlElement();
    // Loading reads its own document and leaves the one SaveGameWorld edits untouched.
    loadDocument.Clear();
    Profile* profile = data->GetCurrentProfile();
    if (profile && ProfileFile::Load(loadDocument)) {
        // The save sits under the profile, then the level, then the slot of the game type; with no
        // profile, or no file read, savedGame stays empty.
        savedGame = profiles::FindProfile(loadDocument, profile->name)
                        .FirstChildNamed(profiles::LevelElementName(curLevel).c_str())
                        .FirstChildNamed(profiles::SlotName(data->gameType))
                        .FirstChildNamed("saves_data");
    }
    // Without players a save cannot be played on: the game starts anew, and
    // the file keeps a copy of what could not be loaded.
    if (savedGame.FirstChildNamed("players").FirstChildNamed("player").IsNull()) {
        engLog::Instance()->Write(
            engLogRecord(LOG_WARNING, "GameWorld::LoadGameWorld() the saved game can't be loaded; a new game starts"));
        // A backup is made only when a save was found but had no player in it.
        if (savedGame.IsValid()) ProfileFile::BackUpFile();
        savedGame = engXmlElement();
        justLoaded = false;
        // justLoaded is cleared so later saves take the wheel and the banner from the live
        // objects.
        ReloadWorld();
        return;
    }

    // The five stages run as queued tasks in this order, each one after the one before.
    tasks.Push(new engCallMethodTask<GameWorld>(this, &GameWorld::LoadGameWorld1));
    tasks.Push(new engCallMethodTask<GameWorld>(this, &GameWorld::LoadGameWorld2));
    tasks.Push(new engCallMethodTask<GameWorld>(this, &GameWorld::LoadGameWorld3));
    tasks.Push(new engCallMethodTask<GameWorld>(this, &GameWorld::LoadGameWorld4));
    tasks.Push(new engCallMethodTask<GameWorld>(this, &GameWorld::LoadGameWorld5));
    loadFrameDrawn = false;
}

void GameWorld::LoadGameWorld1() {
    Trace("GameWorld::LoadGameWorld1()");
    GlobalData* data = GlobalData::Instance();
    // curLevel, lightStop and gameType are read without bounds, while laps, days and time are
    // clamped to the limits above.
    savedGame.GetInt("curLevel", curLevel);
    engXmlGetIntIn(savedGame, "laps", laps, 0, kMostDays);
    engXmlGetIntIn(savedGame, "days", days, 0, kMostDays);
    engXmlGetFloatIn(savedGame, "timeDuration", g_timeDuration, 0.0f, kMostMinutes);
    savedGame.GetInt("lightStop", lightStopIndex);
    savedGame.GetInt("gameType", data->gameType);
    // The caption is only taken when present; otherwise pendingEndCaption keeps its value.
    if (const wchar_t* caption = savedGame.GetWString(kNewspaperCaption)) data->pendingEndCaption = caption;
    savedGame.GetString(kNewspaperComand, data->pendingEndCommand);
    savedGame.GetInt("stopBrokenWithShtorm", data->stopBrokenWithShtorm);

    ComandManager* comands = ComandManager::Instance();
    // The saved command queue replaces the current one and runs unpaused.
    comands->Clear();
    comands->Load(savedGame.FirstChildNamed("comandManager"));
    comands->paused = false;
    ReadyFirstPictures(FirstPictures::Screens);
}

void GameWorld::LoadGameWorld2() {
    Trace("GameWorld::LoadGameWorld2()");
    // The old pieces own stops of the map that is replaced now.
    DeletePlayers();
    // If the map fails to load, this stage stops before the rival count and the start name are
    // set.
    if (!LoadLevelMap()) return;
    numComp = levelNumCompetitors;
    Counter::SetStartName(level->GetStartStopName());
}

void GameWorld::LoadGameWorld3() {
    Trace("GameWorld::LoadGameWorld3()");
    // A frame after the map: reading the music is about as long as reading the map.
    level->StartMusic();
    EventList::Instance()->Load();
    MissionManager::Instance()->Load();

    engXmlElement playersElement = savedGame.FirstChildNamed("players");
    // These counts are only provisional: they are checked against the players actually built
    // below.
    playersElement.GetInt("curPlayer", curPlayer);
    playersElement.GetInt("numPlayers", numPlayers);
    playersElement.GetInt("prevPlayer", prevPlayer);

    Counter::ClearPoints();
    Counter::ResetIds();
    DeletePlayers();
    GlobalData* data = GlobalData::Instance();
    // The seats in GlobalData are rebuilt along with the players, one seat per player element.
    data->seats.clear();

    // A first element without an owner is taken as human.
    int owner = Counter::OWNER_HUMAN;
    for (engXmlElement e = playersElement.FirstChildNamed("player"); e.IsValid(); e = e.NextSiblingNamed("player")) {
        // An element without an owner is of the same kind as the one before.
        e.GetInt("owner", owner);
        const bool human = owner == Counter::OWNER_HUMAN;
        // Human seats become PlayersCounter, all others Competitor.
        Counter* player = human ? static_cast<Counter*>(new PlayersCounter()) : new Competitor();
        players.push_back(player);
        player->Load(e);

        PlayerSeat seat;
        seat.isHuman = human;
        if (auto* rival = dynamic_cast<Competitor*>(player)) seat.character = rival->character;
        seat.name = player->GetName();
        seat.faceImage = player->faceImage;
        seat.face = -1;
        // The face is the index of the rival portrait named like the player's face, or -1 when
        // none matches.
        for (size_t i = 0; i < data->competitors.size(); ++i) {
            const engImage* portrait = data->competitors[i].portrait;
            if (portrait && portrait->GetName() == player->GetFaceName()) {
                seat.face = static_cast<int>(i);
                break;
            }
        }
        const TBaseColor<int> colour = player->GetColor();
        // The colour is matched back to its index in GlobalData's colours.
        seat.colour = data->FindColorIndex(colour.r, colour.g, colour.b, colour.a);
        data->seats.push_back(seat);
    }
    // The players the save holds are the game, whatever count it gives.
    numPlayers = static_cast<int>(players.size());
    // Out-of-range seats fall back to seat 0: a save of 3 players naming curPlayer 5 starts with
    // seat 0.
    if (curPlayer < 0 || curPlayer >= numPlayers) curPlayer = 0;
    if (prevPlayer < 0 || prevPlayer >= numPlayers) prevPlayer = 0;
    ReadyFirstPictures(FirstPictures::MapParts);
}

void GameWorld::LoadGameWorld4() {
    Trace("GameWorld::LoadGameWorld4()");
    if (g_userInterface) g_userInterface->FillPlayerPanels(players);
    MissionManager* missions = MissionManager::Instance();
    engXmlElement missionsElement = savedGame.FirstChildNamed("missions");
    goalQueue.clear();
    engXmlElement queue = missionsElement.FirstChildNamed("Queue");
    for (engXmlElement e = queue.FirstChildNamed("mission"); e.IsValid(); e = e.NextSiblingNamed("mission")) {
        int type = -1, counter = 0;
        double value = 0.0;
        e.GetInt("type", type);
        // The value is read as a double and narrowed to float for the lookup; a pair the catalogue
        // does not hold is dropped.
        ReadDouble(e, "value", value);
        engXmlGetIntIn(e, "counter", counter, 0, kMostDays);
        // A mission the catalogue no longer holds is dropped.
        if (Mission* mission = missions->FindByValue(type, static_cast<float>(value))) {
            mission->counter = counter;
            goalQueue.push_back(mission);
        }
    }
    if (g_userInterface && GlobalData::Instance()->gameType == GlobalData::kGameCampaign) {
        g_userInterface->SetWinPercent(level ? level->winPercent : 0.0f);
        ShowHumanShare();
    }
    // The restored queue fills the shown slots.
    RefreshGoals();
    engXmlElement completed = missionsElement.FirstChildNamed("completed");
    for (engXmlElement e = completed.FirstChildNamed("mission"); e.IsValid(); e = e.NextSiblingNamed("mission")) {
        int type = -1;
        double value = 0.0;
        e.GetInt("type", type);
        ReadDouble(e, "value", value);
        // Completed missions are found by the same type and value lookup and only marked; they do
        // not enter the queue.
        if (Mission* mission = missions->FindByValue(type, static_cast<float>(value))) mission->completed = true;
    }

    if (storm) storm->Load(savedGame);

    engXmlElement stateElement = savedGame.FirstChildNamed("gw_states");
    for (size_t i = 0; i < states.size(); ++i) stateElement.GetInt(("st" + std::to_string(i)).c_str(), states[i]);
    // An active crisis puts the icon back on every bank stop.
    if (states[kStateCrisis] != 0 && level)
        for (Stop* stop : level->stops)
            if (auto* bank = dynamic_cast<BankStop*>(stop)) bank->SetCrisisIcon(true);

    if (wheel) wheel->Load(savedGame);
    if (noteStartTurn) noteStartTurn->Load(savedGame);

    engXmlElement cameraElement = savedGame.FirstChildNamed("camera");
    engPointF scale{0.0f, 0.0f}, shift{0.0f, 0.0f};
    // Scale and shift are read within kCameraReach; missing ones stay at 0.
    engXmlGetPointIn(cameraElement, "scale", scale, kCameraReach);
    engXmlGetPointIn(cameraElement, "shift", shift, kCameraReach);
    if (camera) {
        SetupCamera();
        touring = false;
        const engPointF fit = camera->GetMinScale();
        // The fitted minimum scale is applied first, so a missing or non-positive saved scale
        // leaves it in place.
        camera->ApplyScale(fit.x, fit.y);
        if (scale.x > 0.0f && scale.y > 0.0f) camera->ApplyScale(scale.x, scale.y);
        camera->SetShift(shift.x, shift.y);
    }
    ReadyFirstPictures(FirstPictures::MapAndPieces);
}

void GameWorld::LoadGameWorld5() {
    Trace("GameWorld::LoadGameWorld5()");
    modifiedProducts.clear();
    engXmlElement modified = savedGame.FirstChildNamed("modifiedProduct");
    for (engXmlElement e = modified.FirstChildNamed("prod"); e.IsValid(); e = e.NextSiblingNamed("prod")) {
        int id = -1;
        e.GetInt("id", id);
        // Indices outside the product list are dropped; min and max are bounded by kMoneyLimit.
        if (id < 0 || id >= static_cast<int>(allProducts.size())) continue;
        modifiedProducts.push_back(id);
        engXmlGetIntIn(e, "min", allProducts[id].min, 0, kMoneyLimit);
        engXmlGetIntIn(e, "max", allProducts[id].max, 0, kMoneyLimit);
    }

    engXmlElement goods = savedGame.FirstChildNamed("stops_goods");
    for (engXmlElement e = goods.FirstChildNamed("stop"); e.IsValid(); e = e.NextSiblingNamed("stop")) {
        int id = -1;
        e.GetInt("id", id);
        Stop* stop = level && id >= 0 && id < static_cast<int>(level->stops.size()) ? level->stops[id] : nullptr;
        if (!stop) continue;
        int price = stop->GetBasePrice();
        // The stop's price is set only when the save gives one.
        if (e.GetInt("price", price)) stop->SetPrice(price);
        auto* trade = dynamic_cast<TradeStop*>(stop);
        if (!trade) continue;
        int slot = 0;
        // Offers fill the slots in order up to OFFER_SLOTS; further goods are ignored.
        for (engXmlElement g = e.FirstChildNamed("good"); g.IsValid() && slot < TradeStop::OFFER_SLOTS;
             g = g.NextSiblingNamed("good"), ++slot) {
            GoodsOffer& offer = trade->offers[slot];
            g.GetInt("id", offer.goodsId);
            engXmlGetIntIn(g, "price", offer.price, 0, kMoneyLimit);
            // Each offer gets kLoadedUnits units, as units are not saved.
            offer.units = kLoadedUnits;
            if (offer.goodsId < 0 || offer.goodsId >= static_cast<int>(allProducts.size())) continue;
            Product& product = allProducts[offer.goodsId];
            // The saved prices only widen a product's ranges, never narrow them.
            product.min = std::min(product.min, offer.price);
            product.max = std::max(product.max, offer.price);
            product.lowestPrice = std::min(product.lowestPrice, offer.price);
            product.highestPrice = std::max(product.highestPrice, offer.price);
            product.middlePrice = product.lowestPrice + (product.highestPrice - product.lowestPrice) / 2;
        }
    }

    if (g_userInterface) g_userInterface->Load(savedGame);

    bool newDay = false;
    // The camera and the highlight go to the seat that plays next, not the one saved as current.
    const int coming = ComingPlayer(&newDay);
    if (coming >= 0) {
        const Counter* next = players[static_cast<size_t>(coming)];
        if (camera) camera->CenterOn(next->pos.x, next->pos.y);
        if (g_userInterface) {
            g_userInterface->HighlightPlayer(coming, 0.001f);
            g_userInterface->Update(1.0f);
            if (engLayout* hud = g_userInterface->GetLayout()) hud->Update(1.0f);
        }
    }

    if (Tutorial* tutorial = Tutorial::Existing()) tutorial->Load(savedGame);
    GlobalData* data = GlobalData::Instance();
    data->LoadTriggers(savedGame);
    PlaceOnCamera();
    if (level)
        for (auto& layer : level->effectLayers)
            for (EffectData* effect : layer) effect->Restart();
    // The saved lit stop blinks again.
    if (lightStopIndex != -1) LightStop(GetStop(lightStopIndex), kHighlightBlink);

    if (noteBuyStop) noteBuyStop->Hide();
    if (noteRent) noteRent->Hide();
    if (noteStartStop) noteStartStop->Hide();
    touring = false;
    SetStateFlag(0, kStateNoMouse2);
    SetStateFlag(1, kStateNoMouse1);
    // The goals button and the win bar are shown only in a campaign.
    EnableGoalsButton(data->gameType == GlobalData::kGameCampaign);
    ShowWinBar(data->gameType == GlobalData::kGameCampaign);
    // After the triggers: the tutorial may hold the banner.
    if (coming >= 0) ShowComingTurn(players[static_cast<size_t>(coming)], newDay);
    // A save is written as a turn passes: its queue carries the turn on. One
    // without any (written by hand, or cut short) passes the turn here.
    if (ComandManager::Instance()->GetSetCount() == 0) QueueNextPlayer();
    // Last, so nothing the loading drew counts; older saves carry no
    // generator and go on from wherever it stands.
    std::string random;
    if (savedGame.GetString("random", random)) Platform::rand_set_state(random.c_str());
    // Cleared only at the end of the last stage.
    notReady = false;
}
