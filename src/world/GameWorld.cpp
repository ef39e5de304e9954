// The game world's construction, initialisation, entering and leaving,
// drawing, input, the camera listener and the answers of its message boxes.
#include "world/GameWorld.h"

#include <algorithm>
#include <cmath>

#include "app/GameApp.h"
#include "app/Input.h"
#include "app/Log.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/EffectData.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/LevelList.h"
#include "board/Mission.h"
#include "board/ProfileFile.h"
#include "board/Stop.h"
#include "layout/Image.h"
#include "layout/Layout.h"
#include "layout/ImageManager.h"
#include "layout/LayoutAnimation.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "media/ParticleEmitterRef.h"
#include "media/ParticleManager.h"
#include "screens/CardDialog.h"
#include "screens/CardScreens.h"
#include "screens/DialogAutoshop.h"
#include "screens/DialogBuyPlace.h"
#include "screens/DialogHospitalIn.h"
#include "screens/DialogMissionComplete.h"
#include "screens/DialogNoMoney.h"
#include "screens/DialogPayRent.h"
#include "screens/DialogRivalsStop.h"
#include "screens/DialogStop.h"
#include "screens/DialogTips.h"
#include "screens/MessageDialog.h"
#include "screens/Newspaper.h"
#include "screens/NoteStartTurn.h"
#include "screens/OptionsMenu.h"
#include "screens/Prompt.h"
#include "screens/ScreenShadow.h"
#include "screens/ScreenTools.h"
#include "screens/StandartDialog.h"
#include "screens/StatisticDialog.h"
#include "screens/StopNotes.h"
#include "screens/TradeDialog.h"
#include "screens/Tutorial.h"
#include "screens/UserInterface.h"
#include "screens/Wheel.h"
#include "world/ActionEffect.h"
#include "world/GameScreen.h"
#include "world/LoadingScreen.h"
#include "world/MyHint.h"
#include "world/MyApp.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"
#include "world/VarAnimation.h"

// The heads-up display shared program-wide. SetUpDisplay replaces it on each entry and the world's
// destructor deletes it.
UserInterface* g_userInterface = nullptr;

namespace {

// Virtual key codes of the keys the world answers.
constexpr int kKeyEscape = 0x1B;
constexpr int kKeyPageUp = 0x21;
constexpr int kKeyPageDown = 0x22;
constexpr int kKeyF3 = 0x72;
constexpr int kKeyF6 = 0x75;
constexpr int kKeyF7 = 0x76;
constexpr int kKeyNumpad1 = 0x61;
constexpr int kKeyNumpad8 = 0x68;
// Shift+Q, W, E, R, T toggle the level's draw switches 1 to 5.
constexpr char kDrawSwitchKeys[] = "QWERT";
// Numeric-pad keys 1 to 8 force these wheel sections.
constexpr int kForcedSections[] = {0, 1, 2, 3, 4, 5, 11, 10};
// PageUp adds this much to the current player's money and PageDown takes it away.
constexpr int kDeveloperMoney = 5000;
// The zoom counts in 1/70 of the camera scale, 9 units a wheel step, and a
// wheel zoom moves the view at most 200 map units towards the pointer.
constexpr float kZoomUnits = 70.0f;
constexpr float kZoomStep = 9.0f;
constexpr float kZoomReach = 200.0f;
// A picture over a piece sinks 110 map units while it grows to 0.7.
constexpr float kImageEffectDrop = 110.0f;
constexpr float kImageEffectScale = 0.7f;

// Prefers GlobalData's image manager, then the app's. Returns null when neither exists, so callers
// check the result.
engImageManager* Images() {
    if (GlobalData::Instance()->imageManager) return GlobalData::Instance()->imageManager;
    return g_app ? g_app->GetImageManager() : nullptr;
}

// Nulling the pointer makes a second call, or a call on a reload, do nothing.
void ReleaseImage(engImage*& image) {
    if (!image) return;
    image->Release();
    delete image;
    image = nullptr;
}

engParticleEmitterRef* NewEmitter(const std::string& name) {
    // An empty effect name gives no emitter, so users of the result check it for null.
    if (name.empty()) return nullptr;
    return engParticleManager::Instance()->CreateEmitterRef(name);
}

void DeleteEmitter(engParticleEmitterRef*& emitter) {
    if (!emitter) return;
    emitter->Release();
    delete emitter;
    emitter = nullptr;
}

// A screen of the world is made once and set up on every entry.
template <typename T>
void MakeScreen(T*& screen) {
    // The screen is built on the first entry only. The cast makes the LayoutWrapper Show run
    // rather than any Show of the derived screen.
    if (!screen) screen = new T();
    static_cast<LayoutWrapper*>(screen)->Show();
}

template <typename T>
void DeleteScreen(T*& screen) {
    delete screen;
    screen = nullptr;
}

// One scale value from `from` to `to`, eased in, filed under `name`.
void AddScaleAnimation(const char* name, float from, float to, float seconds) {
    // The animation goes to the library under the given name; this function keeps no pointer to
    // it.
    engLayoutAnimation* animation = new engLayoutAnimation();
    engLayoutAnimation::Value* value = animation->AddValue(engLayoutAnimation::kScale, "SineIn");
    value->SetBeginUniform(from);
    value->SetEndUniform(to);
    value->SetTime(seconds);
    // The duration is recalculated after the value's time is set, so the animation's length
    // matches it.
    animation->RecalcDuration();
    engAnimationLibrary::Instance()->AddAnimation(name, animation);
}


}  // namespace

// Builds the level, camera, storm and loading screen now; the other screens come later, during
// Init's parts. Registers itself as the global world and as the world link.
GameWorld::GameWorld() {
    name = ScreenName::kGameWorld;
    level = new Level();
    camera = new GameScreen();
    varAnimation = new VarAnimation();
    storm = new Storm();
    loadingScreen = new LoadingScreen();
    // Every state starts at 0, and the vector is sized so that the indexed reads in OnMouse stay
    // in range.
    states.assign(kStateCount, 0);
    ForgetEarlierGames();
    if (engImageManager* images = Images()) startIcon = images->LoadImageA("gfx/Stops/ico_start", nullptr);
    if (g_app) g_app->GetLocalTime(&startTime);
    // With loading and notReady set, DrawAbove shows only the loading screen and the start icon
    // stays hidden.
    loading = true;
    notReady = true;
    curLevel = 0;
    laps = 0;
    waitingSoldStops = false;
    g_gameWorld = this;
    g_world = this;
    SetWorldLink(this);
}

GameWorld::~GameWorld() {
    // The globals are cleared first. The link stays set until the level and players are gone,
    // because they call back through it.
    g_gameWorld = nullptr;
    if (g_world == this) g_world = nullptr;
    // The stops leave their hint pop-ups through the link as they go.
    if (level) level->StopMusic();
    delete level;
    level = nullptr;
    // A computer's effects still queued go back through the link.
    for (Counter* player : players) delete player;
    players.clear();
    // The link is cleared only if it still points to this world.
    if (GetWorldLink() == this) SetWorldLink(nullptr);
    // The emitters and images are released before the screens that might draw them are deleted.
    DeleteEmitter(stopHighlight);
    DeleteEmitter(counterHighlight);
    ReleaseImage(waypointImage);
    ReleaseImage(startIcon);
    document.Clear();
    allProducts.clear();
    levelProducts.clear();
    vehicles.clear();
    states.clear();
    for (LayoutWrapper* note : saleNotes) delete note;
    saleNotes.clear();
    delete tradeDialog;
    tradeDialog = nullptr;
    delete noteStartTurn;
    noteStartTurn = nullptr;
    delete noteBuyStop;
    noteBuyStop = nullptr;
    delete noteStartStop;
    noteStartStop = nullptr;
    delete noteRent;
    noteRent = nullptr;
    delete useCardDialog;
    useCardDialog = nullptr;
    delete cardDialog;
    cardDialog = nullptr;
    delete dialogMissionComplete;
    dialogMissionComplete = nullptr;
    delete dialogTips;
    dialogTips = nullptr;
    delete humanCardDialog;
    humanCardDialog = nullptr;
    delete cardLayout;
    cardLayout = nullptr;
    // Owned screens leave the screen manager as they go (LayoutWrapper's
    // destructor), so nothing there points into a deleted world.
    delete loadingScreen;
    loadingScreen = nullptr;
    delete storm;
    storm = nullptr;
    DeleteScreen(messageDialog);
    DeleteScreen(dialogStop);
    DeleteScreen(dialogRivalsStop);
    DeleteScreen(dialogAutoshop);
    DeleteScreen(standartDialog);
    DeleteScreen(dialogHospitalIn);
    DeleteScreen(dialogPayRent);
    DeleteScreen(dialogNoMoney);
    DeleteScreen(dialogBuyPlace);
    DeleteScreen(screenShadow);
    DeleteScreen(statisticDialog);
    DeleteScreen(newspaper);
    Tutorial::Destroy();
    DeleteScreen(newsLayout);
    delete wheel;
    wheel = nullptr;
    delete g_userInterface;  // clears the pointer
    delete varAnimation;
    varAnimation = nullptr;
    delete camera;
    camera = nullptr;
}

// Reached on each entry; it resets the pace, the day count and the player count before the screens
// are set up.
void GameWorld::Init() {
    // A new level starts at the normal pace.
    g_pauseDelay = 4.5f;
    g_fastMode = 0;
    days = 0;
    numPlayers = 5;
    // Seeded in the frame the world is entered, however many frames its
    // set-up then takes.
    EngineDateTime now;
    if (g_app) g_app->GetLocalTime(&now);
    // Seeds with the seconds since midnight: 14:05:09 gives 14x3600 + 5x60 + 9 = 50709.
    Platform::rand_seed(static_cast<unsigned>(now.Hour() * 3600 + now.Minute() * 60 + now.Second()));
    // The screens of later work are shown here as they come, in this order:
    // wheel, dialogStop, dialogRivalsStop, dialogAutoshop, standartDialog,
    // tradeDialog, dialogHospitalIn, noteStartTurn, noteBuyStop,
    // noteStartStop, noteRent, dialogPayRent, dialogNoMoney, useCardDialog,
    // dialogBuyPlace, cardDialog, statisticDialog, screenShadow,
    // dialogMissionComplete, newspaper, the tutorial, wonGame, dialogTips,
    // humanCardDialog; then the tutorial is deactivated and the two prompts
    // are found or made.
    setUpPart = 0;
    // The first part always runs here. The rest run now unless setUpInParts is set, in which case
    // later loading frames call SetUpNextPart.
    SetUpNextPart();
    if (!setUpInParts) FinishSetUp();
}

void GameWorld::SetUpNextPart() {
    // The post-increment runs one stage and moves to the next. Calls past the fifth stage run
    // nothing.
    switch (setUpPart++) {
        case 0: SetUpTradeAndTurnNote(); break;
        case 1: SetUpNotesAndCards(); break;
        case 2: SetUpStopDialogs(); break;
        case 3: SetUpNews(); break;
        case 4: SetUpDisplay(); break;
        default: break;
    }
}

void GameWorld::FinishSetUp() {
    while (!SetUpDone()) SetUpNextPart();
}

void GameWorld::SetUpTradeAndTurnNote() {
    // Each of these screens is built and prepared only once. Later entries reuse it as it stands.
    if (!tradeDialog) {
        tradeDialog = new TradeDialog();
        tradeDialog->Init();
    }
    if (!noteStartTurn) {
        noteStartTurn = new NoteStartTurn();
        noteStartTurn->LayoutWrapper::Show();
    }
}

void GameWorld::SetUpNotesAndCards() {
    if (!noteBuyStop) {
        noteBuyStop = new NoteBuyStop();
        noteBuyStop->LayoutWrapper::Show();
    }
    if (!noteStartStop) {
        noteStartStop = new NoteStartStop();
        noteStartStop->LayoutWrapper::Show();
    }
    if (!noteRent) {
        noteRent = new NoteRent();
        noteRent->LayoutWrapper::Show();
    }
    if (!useCardDialog) {
        useCardDialog = new UseCardDialog();
        useCardDialog->Init();
    }
    if (!cardDialog) {
        cardDialog = new CardDialog();
        cardDialog->Init();
    }
    if (!dialogMissionComplete) {
        dialogMissionComplete = new DialogMissionComplete();
        dialogMissionComplete->LayoutWrapper::Show();
    }
    if (!dialogTips) {
        dialogTips = new DialogTips();
        dialogTips->LayoutWrapper::Show();
    }
    if (!humanCardDialog) {
        humanCardDialog = new HumanCardDialog();
        humanCardDialog->Init();
    }
    // The card layout is built but not shown here.
    if (!cardLayout) cardLayout = new CardLayout();
}

void GameWorld::SetUpStopDialogs() {
    // MakeScreen runs the base Show on every entry, not only the first.
    MakeScreen(dialogStop);
    MakeScreen(dialogRivalsStop);
    MakeScreen(dialogAutoshop);
    MakeScreen(standartDialog);
    MakeScreen(dialogHospitalIn);
    MakeScreen(dialogPayRent);
    MakeScreen(dialogNoMoney);
    MakeScreen(dialogBuyPlace);
    MakeScreen(screenShadow);
    // Their own Show opens them: the set-up goes through the base.
    if (!statisticDialog) statisticDialog = new StatisticDialog();
    statisticDialog->LayoutWrapper::Show();
    if (!newspaper) newspaper = new Newspaper();
    newspaper->LayoutWrapper::Show();
}

void GameWorld::SetUpNews() {
    // Shown among the game's screens in a tutorial game, active only when it starts.
    Tutorial::Instance()->Deactivate();
    if (!newsLayout) newsLayout = new NewsLayout();
    // Looks up each prompt by its screen name and creates it with its layout only when it is
    // missing.
    warningPrompt = Prompt::FindOrCreate(ScreenName::kPromptWarning, "hint_warning");
    helpPrompt = Prompt::FindOrCreate(ScreenName::kPromptHelp, "hint_help");
    // A new game starts with no current event.
    currentEvent.reset();
    // The stops of the map join the pop-ups as they are built.
    GlobalData::Instance()->CreateHintPopups();
}

void GameWorld::SetUpDisplay() {
    // A new heads-up display for every game entered.
    delete g_userInterface;
    g_userInterface = new UserInterface();
    g_userInterface->Show();
    if (!wheel) wheel = new Wheel();
    wheel->Show();

    // The lists are cleared before loading so that re-entering the game does not duplicate their
    // entries.
    allProducts.clear();
    levelProducts.clear();
    vehicles.clear();
    competitorFaces.clear();
    // Gameplay loads first because the emitter names used below come from g_gameplay.
    LoadGameplay();
    LoadVehicles();
    LoadProducts();
    LoadCompetitors();

    // The old emitter goes before a new one is made, so re-entry leaves only one. The stop
    // highlight plays at once. The counter highlight is only drawn while a counter is highlighted.
    DeleteEmitter(stopHighlight);
    stopHighlight = NewEmitter(g_gameplay.Effects.stopHiglight);
    if (stopHighlight) stopHighlight->Play();

    AddScaleAnimation("hide_dialog", 1.0f, 0.0f, 0.3f);
    AddScaleAnimation("hide_start_note", 0.45f, 0.0f, 0.6f);

    ReleaseImage(waypointImage);
    if (engImageManager* images = Images())
        waypointImage = images->LoadImageA("gfx/EditorDialogs/waypoint", nullptr);
    DeleteEmitter(counterHighlight);
    counterHighlight = NewEmitter(g_gameplay.Effects.counterHiglight);
    // As the camera's listener, the world re-places the map's items whenever the shift or scale
    // changes.
    camera->SetListener(this);

    MySoundManager* sounds = MySoundManager::Instance();
    soundReceiveCard = sounds->Find("receivecard");
    soundBuySell = sounds->Find("BuySell");
    soundNewTask = sounds->Find("newtask");
    soundSirena = sounds->Find("sirena");
    soundNewVehicle = sounds->Find("newvehicle");

    // The screen names counted as the world's dialogs.
    dialogNames = {ScreenName::kDialogStop,        ScreenName::kStandartDialog,   ScreenName::kDialogHospitalIn,
                   ScreenName::kDialogRivalsStop,  ScreenName::kDialogAutoshop,   ScreenName::kTradeDialog,
                   ScreenName::kStatisticDialog,   ScreenName::kMissionComplete,  ScreenName::kNewspaper,
                   ScreenName::kDialogPayRent};
}

void GameWorld::OnBlackoutShow() {
    // The world is registered and shown alone. The load flags are reset and the progress bar
    // starts at zero, before Show runs.
    ScreenManager* screens = ScreenManager::Instance();
    screens->Register(ScreenName::kGameWorld, this);
    screens->HideAll();
    screens->Show(ScreenName::kGameWorld, 1, 1, 1, 1, 1);
    loading = true;
    loadFrameDrawn = false;
    levelRefused = false;
    if (auto* progress = static_cast<LoadingScreen*>(loadingScreen)) {
        progress->Show();
        progress->Reset();
        progress->SetProgress(0.0f);
        progress->Update(0.0f);
    }
    loadFramesDrawn = 0;
    // Too long for one frame: the first part here, the others one a loading frame.
    setUpInParts = true;
    Show();
    setUpInParts = false;
}

void GameWorld::OnBlackoutHide() {
    // Everything in the game is silenced, then the menu music plays again if there is any.
    ScreenManager::Instance()->HideAll();
    MySoundManager::Instance()->StopAll();
    if (level) level->StopMusic();
    if (MySound* music = GlobalData::Instance()->menuSound) music->Play();
}

// Drops every pointer into the old map's stops: the light stop, the notes, the dialogs, the
// display's preview and the pending sales with their notes.
void GameWorld::ForgetStops() {
    lightStop = nullptr;
    highlightFadingOut = false;
    highlightFadingIn = false;
    if (noteBuyStop) noteBuyStop->ForgetStop();
    if (noteStartStop) noteStartStop->ForgetStop();
    if (noteRent) noteRent->ForgetStop();
    // Sales of the old game, with their notes over its stops.
    for (LayoutWrapper* note : saleNotes) delete note;
    saleNotes.clear();
    waitingSoldStops = false;
    GlobalData::Instance()->pendingSales.clear();
    if (dialogStop) dialogStop->currentStop = nullptr;
    if (dialogBuyPlace) dialogBuyPlace->boughtStop = nullptr;
    if (dialogNoMoney) dialogNoMoney->shownStop = nullptr;
    if (g_userInterface) g_userInterface->previewStop = nullptr;
    HideStopHint();
}

// Returns false, and refuses the level, when the loaded map comes back with a null routeSound.
bool GameWorld::LoadLevelMap() {
    const std::string path = LevelList::Instance()->GetLevelName(curLevel);
    engLog::Instance()->Write(engLogRecord(LOG_TRACE, "GameWorld : level map '" + path + "'"));
    // The stops are forgotten before the level is cleared, since the notes and dialogs hold
    // pointers to them.
    ForgetStops();
    level->Clear();
    level->LoadMap(path);
    if (!level->routeSound) {
        RefuseLevel();
        return false;
    }

    // The shift is zeroed before the stops and emitters place themselves on screen.
    g_cameraShift = {0.0f, 0.0f};
    for (Stop* stop : level->stops) stop->PlaceOnScreen();
    for (auto& layer : level->effectLayers) {
        for (EffectData* effect : layer) {
            effect->PlaceEmitter();
            effect->Restart();
        }
    }

    const LevelInfo& info = level->info;
    // The level's rules are copied to the world's own fields for the game to read.
    levelSumOfTheCrisis = info.sumOfTheCrisis;
    levelNumStopsToEndCrisis = info.numStopsToEndCrisis;
    levelStartMoney = info.startMoney;
    levelNumCompetitors = info.numCompetitors;
    levelDifficulty = info.difficulty;
    // A new map can be taller or shorter: the zoom-out limit follows it.
    zoomMinTarget = -1.0f;
    zoomLastTarget = -1.0f;
    return true;
}

// The caller chooses one of three parts, so the work of readying pictures is spread over frames.
void GameWorld::ReadyFirstPictures(FirstPictures part) {
    // Calls TextureOp47 on each picture that exists.
    const auto ready = [](engImage* image) {
        if (image) image->TextureOp47();
    };
    switch (part) {
        case FirstPictures::Screens:
            if (g_userInterface) screens::ReadyPictures(g_userInterface->GetLayout());
            if (wheel) screens::ReadyPictures(wheel->GetLayout());
            break;
        case FirstPictures::MapParts:
            // Walks the pictures of both object layers.
            for (const auto* objects : {&level->layer1, &level->layer2})
                for (MapObject* object : *objects) ready(object->image);
            for (Stop* stop : level->stops) screens::ReadyPictures(stop->GetLayout());
            ready(startIcon);
            screens::ReadyPictures(stopHighlight);
            break;
        case FirstPictures::MapAndPieces:
            // The map in the last part: by then the picture thread has most
            // likely decoded it.
            ready(level->background);
            for (Counter* player : players) {
                if (!player) continue;
                ready(player->truckImage);
                ready(player->faceImage);
            }
            break;
    }
}

void GameWorld::RefuseLevel() {
    engLog::Instance()->Write(engLogRecord(
        LOG_ERROR, "GameWorld: the route of level map '" + LevelList::Instance()->GetLevelName(curLevel) +
                       "' is broken (see above); the level is not entered"));
    // The stages behind this one would set a game up on the broken route.
    tasks.Clear();
    levelRefused = true;
    delete messageDialog;
    messageDialog = new MessageDialog("message_broken_level", ScreenName::kBrokenLevel);
    messageDialog->LayoutWrapper::Show();
    messageDialog->Show(this);
}

void GameWorld::SetupCamera() {
    // Setup resets the screen size and the zoom. The map size then comes from the background
    // picture, or is 0x0 without one.
    camera->Setup();
    engPointF mapSize{0.0f, 0.0f};
    if (level->background) {
        const engPoint size = level->background->GetSize();
        mapSize = {static_cast<float>(size.x), static_cast<float>(size.y)};
    }
    camera->SetMapSize(mapSize.x, mapSize.y);
    camera->SetBottomBorder(level->bottomBorder);
    // The opening flight starts on the first tour point.
    tourLeg = 0;
    tourTime = 0.0f;
    // Each leg of the tour lasts 2 seconds.
    tourLegTime = 2.0f;
    // A map without tour points rests on its view for the tour's first leg:
    // the end of the tour starts the play either way.
    touring = true;
    if (!level->cameraTour.empty()) {
        const ScreenWayPoint& first = level->cameraTour.front();
        // The scale is applied before centring, so the centre is placed using the visible size at
        // the tour point's zoom.
        camera->ApplyScale(first.scaleX, first.scaleY);
        camera->CenterOn(first.x, first.y);
    } else {
        // Without a tour, the map is shown at its minimum zoom, centred.
        camera->ApplyScale(camera->GetMinScale().x, camera->GetMinScale().y);
        camera->CenterOn(mapSize.x / 2, mapSize.y / 2);
    }
}

engPointF GameWorld::ToScreen(engPointF mapPoint) const {
    // Reads the globals the camera last published, so it matches the camera's own conversion.
    return engPointF{(mapPoint.x + g_cameraShift.x) * g_cameraScale.x, (mapPoint.y + g_cameraShift.y) * g_cameraScale.y};
}

void GameWorld::DrawAbove() {
    // While loading, only a black screen and the loading screen are drawn. Each such frame is
    // counted and marked as drawn.
    if (loading) {
        SetDrawColor(0, 0, 0, 255);
        DrawFullScreenQuad();
        SetDrawColor(255, 255, 255, 255);
        if (loadingScreen) loadingScreen->Draw();
        ++loadFramesDrawn;
        loadFrameDrawn = true;
        return;
    }
    SetDrawColor(255, 255, 255, 255);
    // The map is drawn in layers from the background upward, inside the screen clip.
    ClipScreen();
    level->DrawBackground();
    level->DrawStops();
    if (!notReady && startIcon && level->startStop) {
        const engPoint at = level->startStop->position;
        // The start icon sits at the start stop offset by (-6, -31) map units. A stop at (500,
        // 300) draws it at map point (494, 269).
        const engPointF p = ToScreen({static_cast<float>(at.x - 6), static_cast<float>(at.y - 31)});
        startIcon->DrawRotatedScaledAt(p, 0.0f, g_cameraScale, 0);
    }
    level->DrawFirstEffectLayer();
    if (stopHighlight) {
        stopHighlight->SetEmitScale(g_cameraScale);
        stopHighlight->Draw();
    }
    level->DrawObjects();
    // Only the first sale note is drawn.
    if (!saleNotes.empty()) saleNotes.front()->Draw();
    level->DrawEffectLayersFrom(1);
    if (highlightedCounter && counterHighlight) {
        counterHighlight->SetEmitScale(g_cameraScale);
        // The counter highlight is drawn 20 map units above the piece.
        counterHighlight->ShiftTo(ToScreen({highlightedCounter->pos.x, highlightedCounter->pos.y - 20.0f}));
        counterHighlight->Draw();
    }
    // Standing pieces first, so a moving one passes over them; a rival's
    // doings play over its piece.
    Counter::DrawAll();
    for (Counter* player : players)
        if (player) player->DrawEffects();
    if (storm) storm->Draw();
    ClipOff();
}

int GameWorld::OnMouse(int action, int x, int y) {
    // When either no-mouse state is set, every event is refused and 0 is returned; otherwise 1 is
    // returned.
    if (states[kStateNoMouse2] != 0 || states[kStateNoMouse1] != 0) return 0;
    GlobalData* data = GlobalData::Instance();
    // A release ends dragging before a press can start a new drag.
    if (action == MOUSE_RELEASE_1 || action == MOUSE_RELEASE_2) dragging = false;
    if (action == MOUSE_PRESS_1 || action == MOUSE_PRESS_2) {
        // A click cuts the opening flight short: its last leg runs next.
        const int tourPoints = static_cast<int>(level->cameraTour.size());
        // With 5 tour points and the tour on leg 1, tourLeg becomes 3 and that leg's time counts
        // as used up.
        if (touring && tourLeg < tourPoints - 1) {
            tourLeg = tourPoints - 2;
            tourTime = tourLegTime;
        }
        highlightedCounter = nullptr;
        dragPoint = engPointF{static_cast<float>(x), static_cast<float>(y)};
        dragging = true;
        Counter* current = CurrentPlayer();
        // A click while the current piece moves drops the pending pause_end_turn command.
        if (current && current->flInMoving) ComandManager::Instance()->RemoveComand("pause_end_turn");
        if (waitingSoldStops) PaySalesAtOnce();
    }
    if (action == MOUSE_DRAG && dragging) {
        // While the first trigger is set, drags do not move the view. Otherwise the view moves
        // against the pointer in map units: 60 pixels right at scale 1.5 moves the centre 40 units
        // left.
        const bool locked = !data->triggers.empty() && data->triggers[0] != 0;
        if (!locked) {
            const engPointF scale = camera->GetScale();
            if (scale.x > 0 && scale.y > 0)
                MoveCamera(-(static_cast<float>(x) - dragPoint.x) / scale.x,
                           -(static_cast<float>(y) - dragPoint.y) / scale.y);
            HideGameHints();
            StopCameraMoves(camera);
            // Stops the follow and flights of g_world's camera as well, when that is a different
            // world.
            if (g_world && g_world != this && g_world->camera) StopCameraMoves(g_world->camera);
        }
        // The drag point updates even while locked, so the view does not jump when the lock lifts.
        dragPoint = engPointF{static_cast<float>(x), static_cast<float>(y)};
    }
    // When the second trigger is set, the stops are sent (-100, -100) instead of the pointer.
    const bool blind = data->triggers.size() > 1 && data->triggers[1] != 0;
    const int point[2] = {blind ? -100 : x, blind ? -100 : y};
    for (Stop* stop : level->stops) stop->ForwardMouse(action, point);
    // The last pointer position is kept for zooming toward it with the wheel.
    if (action == MOUSE_MOVE) lastPointer = engPointF{static_cast<float>(x), static_cast<float>(y)};
    // For a wheel event, x carries the number of steps.
    if (action == MOUSE_WHEEL) Zoom(static_cast<float>(x), true);
    return 1;
}

void GameWorld::PaySalesAtOnce() {
    // Sums all pending sales, removes their notes and pays the total to the current player. With
    // no sales, the sum is 0.
    waitingSoldStops = false;
    for (LayoutWrapper* note : saleNotes) delete note;
    saleNotes.clear();
    GlobalData* data = GlobalData::Instance();
    int sum = 0;
    for (int amount : data->pendingSales) sum += amount;
    data->pendingSales.clear();
    Counter* current = CurrentPlayer();
    if (!current) return;
    current->ChangeMoney(sum, true);
    // A player left below zero goes to the bankruptcy check instead of handing over the turn.
    if (current->money < 0) {
        CheckBankrupt(current);
        return;
    }
    engLog::Instance()->Write(engLogRecord(LOG_TRACE, "GW : OnMouse : reset waiting of sold stops."));
    // next_player runs after one second; prepare_action is queued with no delay.
    ComandManager::Instance()->AddComand("next_player", 1.0f);
    ComandManager::Instance()->AddComand("prepare_action", 0.0f);
}

void GameWorld::OnKey(int key, bool down) {
    engInput* input = engInput::Instance();
    // In a debug build with Shift held, Q to T toggle draw switches, even while loading.
    if (g_app && g_app->IsDebug() && down && (input->GetModifier1() & KEYFLAG_SHIFT)) {
        for (int i = 0; kDrawSwitchKeys[i]; ++i)
            if (key == kDrawSwitchKeys[i]) level->drawSwitches[i] = !level->drawSwitches[i];
    }
    if (loading) return;
    camera->OnKey(key, down);
    // The developer keys act only on key-down and only when g_developerKeys is set.
    if (!g_developerKeys || !down) return;
    Counter* current = CurrentPlayer();
    switch (key) {
        case kKeyEscape:
            MySoundManager::Instance()->PauseSounds(true);
            if (g_userInterface && g_userInterface->optionsMenu) g_userInterface->optionsMenu->Show();
            break;
        case kKeyF3: AddGoal(MissionManager::Instance()->FirstOpen(9)); break;
        case kKeyF6: ShowNews(NEWS_STATISTIC, std::wstring(), std::string()); break;
        case kKeyF7:
            if (current) CheckBankrupt(current);
            break;
        case kKeyPageUp:
            if (current) current->ChangeMoney(kDeveloperMoney, true);
            break;
        case kKeyPageDown:
            if (current) current->ChangeMoney(-kDeveloperMoney, true);
            break;
        default: break;
    }
    // Numeric-pad 1 to 8 index kForcedSections: numeric-pad 7 is index 6, which forces section 11.
    // This works only for a human player whose piece is standing still.
    if (key >= kKeyNumpad1 && key <= kKeyNumpad8 && current && current->owner == Counter::OWNER_HUMAN && !current->flInMoving)
        ForceWheelSection(kForcedSections[key - kKeyNumpad1]);
}

void GameWorld::ForceWheelSection(int section) {
    if (wheel) wheel->SpinToSection(section);
}

void GameWorld::PlaceOnCamera() {
    // Re-places the stops, effect emitters and storm after the camera has moved or zoomed.
    for (Stop* stop : level->stops) stop->PlaceOnScreen();
    for (auto& layer : level->effectLayers)
        for (EffectData* effect : layer) effect->PlaceEmitter();
    if (storm) storm->PlaceEmitter();
}

void GameWorld::PlaceNotes(const engPointF* scale) {
    // A null scale leaves each note's layout scale alone and only moves the note over its stop.
    auto place = [scale](auto* note) {
        if (!note) return;
        if (scale && note->GetLayout()) note->GetLayout()->SetScaleXY(scale->x, scale->y);
        note->PlaceOverStop();
    };
    place(noteBuyStop);
    place(noteStartStop);
    place(noteRent);
}

void GameWorld::OnScaleChanged(engPointF scale) {
    // A scale change also rescales the notes. A shift change also moves the stop highlight. Both
    // re-place the level's layers.
    PlaceOnCamera();
    PlaceNotes(&scale);
    level->PlaceLayers();
}

void GameWorld::OnShiftChanged(engPointF /*shift*/) {
    PlaceOnCamera();
    PlaceStopHighlight();
    PlaceNotes(nullptr);
    level->PlaceLayers();
}

void GameWorld::HideGameHints() {
    GlobalData* data = GlobalData::Instance();
    // Hides the free-stop, rival-stop and special-stop pop-ups; the player's own stop pop-up stays
    // as it is.
    for (MyHint* hint : {data->stopHint, data->ownerHint, data->publicHint})
        if (hint) HideGameHint(hint);
}

void GameWorld::HideStopHint() {
    if (MyHint* hint = GlobalData::Instance()->stopHint) HideGameHint(hint);
}

void GameWorld::MoveCamera(float dx, float dy) {
    const engPointF centre = camera->GetCenter();
    camera->CenterOn(centre.x + dx, centre.y + dy);
}

void GameWorld::StopCameraMoves(GameScreen* view) {
    // Dropping the follow target first keeps Update from resuming the chase.
    view->ClearFollow();
    view->StopMoving();
}

void GameWorld::Zoom(float steps, bool towardPointer) {
    GlobalData* data = GlobalData::Instance();
    // Zooming is ignored while the first trigger is set.
    if (!data->triggers.empty() && data->triggers[0] != 0) return;
    StopCameraMoves(camera);
    const float minScale = camera->GetMinScale().y;
    // The lowest target is worked out once per map; LoadLevelMap resets it to -1.
    if (zoomMinTarget < 0.0f) zoomMinTarget = minScale * kZoomUnits;
    // A map without size gives no minimum to zoom against.
    if (!std::isfinite(zoomMinTarget)) {
        zoomMinTarget = -1.0f;
        return;
    }
    const engPointF scale = camera->GetScale();
    // The zoom counts in units of 1/70 of the scale: scale 0.8 is 56 units, and one wheel step up
    // gives 65, a scale of about 0.93.
    float target = scale.y * kZoomUnits + kZoomStep * steps;
    // A minimum scale of 0.5 gives a range of 35 to 70 units. A minimum above 1 makes the lower
    // bound 70, which holds the zoom at 1.
    target = std::clamp(target, std::min(zoomMinTarget, kZoomUnits), kZoomUnits);
    const bool atTop = target == kZoomUnits && scale.y == 1.0f;
    const bool atBottom = target == zoomMinTarget && scale.y == minScale;
    // Further steps past a limit the camera has already reached start nothing.
    if (target == zoomLastTarget && (atTop || atBottom)) return;
    const float s = target / kZoomUnits;
    if (towardPointer) {
        const engPointF shift = camera->GetShift();
        // Turns the pointer into a map point with the inverse of the camera formula: screen /
        // scale - shift.
        engPointF point{lastPointer.x / scale.x - shift.x, lastPointer.y / scale.y - shift.y};
        const engPointF centre = camera->GetCenter();
        const float dx = point.x - centre.x;
        const float dy = point.y - centre.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // A pointer 500 units from the centre gives a point 200 units along the same direction.
        if (length > kZoomReach) point = {centre.x + dx / length * kZoomReach, centre.y + dy / length * kZoomReach};
        camera->FlyTo(point, engPointF{s, s}, 0.2f, false);
    } else {
        camera->FlyTo(std::nullopt, engPointF{s, s}, 0.2f, false);
    }
    zoomLastTarget = target;
}

// ---- the hint pop-ups ----

namespace {

MyHint* Popup(int popup) {
    // Maps a pop-up kind to its hint. Any other kind gives null, so the listener calls below do
    // nothing or return -1.
    GlobalData* data = GlobalData::Instance();
    switch (popup) {
        case HINT_FREE_STOP: return data->stopHint;
        case HINT_SPECIAL_STOP: return data->publicHint;
        case HINT_OWN_STOP: return data->myStopHint;
        case HINT_RIVAL_STOP: return data->ownerHint;
        default: return nullptr;
    }
}

}  // namespace

MyHint* GameWorld::CreateGameHint(const char* screenName, const char* layoutName, const char* showAnimation,
                                  const char* hideAnimation) {
    // Null strings become empty. MyHint takes its arguments as screen, show, hide and then layout,
    // unlike this function's order.
    return new MyHint(screenName ? screenName : "", showAnimation ? showAnimation : "",
                      hideAnimation ? hideAnimation : "", layoutName ? layoutName : "");
}

void GameWorld::SetGameHintDelay(MyHint* hint, float seconds) {
    if (hint) hint->SetDelay(seconds);
}

void GameWorld::HideGameHint(MyHint* hint) {
    if (hint) hint->Hide();
}

engLayout::Listener* GameWorld::AddHintListener(int popup) {
    MyHint* hint = Popup(popup);
    return hint ? hint->AddListener() : nullptr;
}

int GameWorld::HintListenerIndex(int popup, engLayout::Listener* listener) {
    MyHint* hint = Popup(popup);
    return hint ? hint->IndexOf(listener) : -1;
}

void GameWorld::RemoveHintListener(int popup, int index) {
    if (MyHint* hint = Popup(popup)) hint->RemoveListener(index);
}

void GameWorld::HintSetOwner(engLayout::Listener* listener, Counter* owner) {
    // A listener that is not a MyHintListener is ignored, as in each setter below.
    if (auto* hint = dynamic_cast<MyHintListener*>(listener)) hint->SetOwner(owner);
}

void GameWorld::HintSetPrice(engLayout::Listener* listener, int price) {
    if (auto* hint = dynamic_cast<MyHintListener*>(listener)) hint->SetPrice(price);
}

void GameWorld::HintSetRent(engLayout::Listener* listener, int rent) {
    if (auto* hint = dynamic_cast<MyHintListener*>(listener)) hint->SetRent(rent);
}

void GameWorld::HintSetText1(engLayout::Listener* listener, const std::wstring& text) {
    if (auto* hint = dynamic_cast<MyHintListener*>(listener)) hint->SetText1(text);
}

// ---- the board's hooks that read the level and the camera ----

Stop* GameWorld::GetStop(int index) {
    // An index out of range, or a missing level, gives null.
    if (!level || index < 0 || index >= static_cast<int>(level->stops.size())) return nullptr;
    return level->stops[static_cast<size_t>(index)];
}

int GameWorld::GetStopCount() { return level ? static_cast<int>(level->stops.size()) : 0; }

Stop* GameWorld::StopAhead(int index, int n) { return level ? level->StopAhead(index, n) : nullptr; }

Stop* GameWorld::NextStopAfter(int index) { return level ? level->NextStopAfter(index) : nullptr; }

bool GameWorld::GetWaypoint(int index, engPointF* position, bool* nextIsStop, int* next) {
    // Each output pointer may be null. Returns false for an index out of range.
    if (!level || index < 0 || index >= static_cast<int>(level->waypoints.size())) return false;
    const WayPointMarker* marker = level->waypoints[static_cast<size_t>(index)];
    if (position) *position = engPointF{static_cast<float>(marker->x), static_cast<float>(marker->y)};
    if (nextIsStop) *nextIsStop = marker->nextIsStop;
    if (next) *next = marker->nextIndex;
    return true;
}

engPointF GameWorld::MapSize() {
    // Without a background picture the map size is 0x0.
    if (!level || !level->background) return {0.0f, 0.0f};
    const engPoint size = level->background->GetSize();
    return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

void GameWorld::FollowCounter(Counter* counter) {
    if (camera) camera->Follow(counter);
}

ActionEffect* GameWorld::CreateEmitterEffect(const std::string& emitterName, engPointF at, float seconds) {
    // The caller owns the effect and frees it through DeleteEffect.
    auto* effect = new EmitterEffect();
    effect->emitter = engParticleManager::Instance()->CreateEmitterRef(emitterName);
    effect->position = at;
    effect->SetDuration(seconds);
    return effect;
}

ActionEffect* GameWorld::CreateImageEffect(const std::wstring& picture, engPointF at, float seconds,
                                           const std::string& sound) {
    auto* effect = new ImageEffect();
    if (engImageManager* images = Images()) effect->image = images->LoadImage(picture.c_str(), nullptr);
    effect->startPos = at;
    // The picture sinks 110 units and grows from nothing to 0.7 over the given time.
    effect->endPos = engPointF{at.x, at.y + kImageEffectDrop};
    effect->pos = at;
    effect->startScale = engPointF{0.0f, 0.0f};
    effect->endScale = engPointF{kImageEffectScale, kImageEffectScale};
    effect->scale = effect->startScale;
    effect->SetDuration(seconds);
    effect->SetSoundName(sound);
    return effect;
}

void GameWorld::StartEffect(ActionEffect* effect) {
    if (effect) effect->Start();
}

// A null effect counts as finished.
bool GameWorld::IsEffectFinished(ActionEffect* effect) { return !effect || effect->IsFinished() != 0; }

void GameWorld::MoveEffect(ActionEffect* effect, float dx, float dy) {
    if (effect) effect->Move(dx, dy);
}

void GameWorld::UpdateEffect(ActionEffect* effect, float dt) {
    if (effect) effect->Update(dt);
}

void GameWorld::DrawEffect(ActionEffect* effect) {
    if (effect) effect->Draw();
}

void GameWorld::DeleteEffect(ActionEffect* effect) { delete effect; }

void GameWorld::OnMessageResult(std::string messageName, std::string answer) {
    if (messageName == ScreenName::kBrokenLevel) {
        // The notice asks for another city: back to the city choice (the main
        // menu when there is none, as when a developer key entered the city).
        const bool choice = ScreenManager::Instance()->Find(ScreenName::kChooseLevel) != nullptr;
        // Fades to the city choice when that screen is registered, else to the start screen.
        FadeTo(choice ? ScreenName::kChooseLevel : ScreenName::kStart);
        return;
    }
    // Other messages, apart from the game-over one, are ignored here.
    if (messageName != ScreenName::kGameOver) return;
    if (answer == "yes") {
        // The restart runs through the load stages: the world shows its
        // loading screen again and the frame update runs them. The stages
        // are queued here, so the first loading frame must not start the
        // world a second time.
        loading = true;
        loadFrameDrawn = false;
        loadFramesDrawn = 1;
        notReady = true;
        ReloadWorld();
        return;
    }
    // Any answer other than yes or no changes nothing.
    if (answer != "no") return;
    // The queued commands and the document are dropped before the saved game is cleared.
    ComandManager::Instance()->Clear();
    document.Clear();
    GlobalData* data = GlobalData::Instance();
    Profile* profile = data->GetCurrentProfile();
    if (profile) {
        // Only the lost game goes: a level won before keeps its result.
        ProfileFile::Instance()->ClearSavedGame(data->gameType, curLevel, profile->name);
        if (data->gameType == GlobalData::kGameCampaign) {
            ProfileLevel* record = profile->GetLevel(data->curLevel);
            // Only campaign records are touched; one in state 2 is kept, and any other is reset to
            // state 0 with no count and no play time.
            if (record && record->state != 2) {
                record->state = 0;
                record->numComp = 0;
                record->playTime = 0;
            }
        }
    }
    FadeTo(ScreenName::kStart);
}

void GameWorld::ShowPlayerMoney(Counter* counter) {
    if (g_userInterface) g_userInterface->ShowPlayerMoney(counter);
}

void GameWorld::AnimateMoneyChange(Counter* counter, int amount, bool animate) {
    if (g_userInterface) g_userInterface->AnimateMoneyChange(counter, amount, animate);
}

void GameWorld::HideStatusIcon(Counter* counter) {
    if (g_userInterface) g_userInterface->HideStatusIcon(counter);
}

void GameWorld::AddHistoryMessage(const std::wstring& text, const TBaseColor<int>& colour) {
    if (g_userInterface) g_userInterface->AddHistoryMessage(text, colour);
}

void GameWorld::WheelOfferCards(CardDef* first, CardDef* second) {
    if (!humanCardDialog) return;
    // Both offered cards are set before the dialog is shown.
    humanCardDialog->SetCard1(first);
    humanCardDialog->SetCard2(second);
    humanCardDialog->Show();
}

void GameWorld::HideTurnNotes() {
    // Hides the start-of-turn note and the three stop notes.
    if (noteStartTurn) noteStartTurn->Hide();
    if (noteBuyStop) noteBuyStop->Hide();
    if (noteRent) noteRent->Hide();
    if (noteStartStop) noteStartStop->Hide();
}

void GameWorld::ShowCardDialog() {
    if (cardDialog) cardDialog->Show();
}
