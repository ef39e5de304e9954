// The game world's construction, initialisation, entering and leaving,
// drawing, input, the camera listener and the answers of its message boxes.
#include "world/GameWorld.h"

#include "app/GameApp.h"
#include "app/Input.h"
#include "app/Log.h"
#include "board/ComandManager.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/ProfileFile.h"
#include "layout/Image.h"
#include "layout/ImageManager.h"
#include "layout/LayoutAnimation.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"
#include "media/ParticleEmitterRef.h"
#include "media/ParticleManager.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"
#include "world/VarAnimation.h"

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
constexpr int kDeveloperMoney = 5000;

engImageManager* Images() {
    if (GlobalData::Instance()->imageManager) return GlobalData::Instance()->imageManager;
    return g_app ? g_app->GetImageManager() : nullptr;
}

void ReleaseImage(engImage*& image) {
    if (!image) return;
    image->Release();
    delete image;
    image = nullptr;
}

engParticleEmitterRef* NewEmitter(const std::string& name) {
    if (name.empty()) return nullptr;
    return engParticleManager::Instance()->CreateEmitterRef(name);
}

void DeleteEmitter(engParticleEmitterRef*& emitter) {
    if (!emitter) return;
    emitter->Release();
    delete emitter;
    emitter = nullptr;
}

// One scale value from `from` to `to`, eased in, filed under `name`.
void AddScaleAnimation(const char* name, float from, float to, float seconds) {
    engLayoutAnimation* animation = new engLayoutAnimation();
    engLayoutAnimation::Value* value = animation->AddValue(engLayoutAnimation::kScale, "SineIn");
    value->SetBeginUniform(from);
    value->SetEndUniform(to);
    value->SetTime(seconds);
    animation->RecalcDuration();
    engAnimationLibrary::Instance()->AddAnimation(name, animation);
}


}  // namespace

GameWorld::GameWorld() {
    name = ScreenName::kGameWorld;
    varAnimation = new VarAnimation();
    states.assign(kStateCount, 0);
    // Money a rival raised by sales belongs to the game that raised it.
    GlobalData::Instance()->pendingSales.clear();
    if (engImageManager* images = Images()) startIcon = images->LoadImageA("gfx/Stops/ico_start", nullptr);
    if (g_app) g_app->GetLocalTime(&startTime);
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
    g_gameWorld = nullptr;
    if (g_world == this) g_world = nullptr;
    if (GetWorldLink() == this) SetWorldLink(nullptr);
    DeleteEmitter(stopHighlight);
    DeleteEmitter(counterHighlight);
    ReleaseImage(waypointImage);
    ReleaseImage(startIcon);
    document.Clear();
    allProducts.clear();
    levelProducts.clear();
    vehicles.clear();
    states.clear();
    players.clear();
    for (LayoutWrapper* note : saleNotes) delete note;
    saleNotes.clear();
    // Owned screens leave the screen manager as they go (LayoutWrapper's
    // destructor), so nothing there points into a deleted world.
    delete loadingScreen;
    loadingScreen = nullptr;
    delete varAnimation;
    varAnimation = nullptr;
}

void GameWorld::Init() {
    days = 0;
    numPlayers = 5;
    // The screens of later work are shown here as they come, in this order:
    // wheel, dialogStop, dialogRivalsStop, dialogAutoshop, standartDialog,
    // tradeDialog, dialogHospitalIn, noteStartTurn, noteBuyStop,
    // noteStartStop, noteRent, dialogPayRent, dialogNoMoney, useCardDialog,
    // dialogBuyPlace, cardDialog, statisticDialog, screenShadow,
    // dialogMissionComplete, newspaper, the tutorial, wonGame, dialogTips,
    // humanCardDialog; then the tutorial is deactivated and the two prompts
    // are found or made.
    currentEvent = nullptr;

    allProducts.clear();
    levelProducts.clear();
    vehicles.clear();
    competitorFaces.clear();
    LoadGameplay();
    LoadVehicles();
    LoadProducts();
    LoadCompetitors();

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

    EngineDateTime now;
    if (g_app) g_app->GetLocalTime(&now);
    Platform::rand_seed(static_cast<unsigned>(now.Hour() * 3600 + now.Minute() * 60 + now.Second()));

    MySoundManager* sounds = MySoundManager::Instance();
    soundReceiveCard = sounds->Find("receivecard");
    soundBuySell = sounds->Find("BuySell");
    soundNewTask = sounds->Find("newtask");
    soundSirena = sounds->Find("sirena");
    soundNewVehicle = sounds->Find("newvehicle");

    dialogNames = {ScreenName::kDialogStop,        ScreenName::kStandartDialog,   ScreenName::kDialogHospitalIn,
                   ScreenName::kDialogRivalsStop,  ScreenName::kDialogAutoshop,   ScreenName::kTradeDialog,
                   ScreenName::kStatisticDialog,   ScreenName::kMissionComplete,  ScreenName::kNewspaper,
                   ScreenName::kDialogPayRent};
}

void GameWorld::OnBlackoutShow() {
    ScreenManager* screens = ScreenManager::Instance();
    screens->Register(ScreenName::kGameWorld, this);
    screens->HideAll();
    screens->Show(ScreenName::kGameWorld, 1, 1, 1, 1, 1);
    loading = true;
    loadFrameDrawn = false;
    loadFramesDrawn = 0;
    Show();
}

void GameWorld::OnBlackoutHide() {
    ScreenManager::Instance()->HideAll();
    MySoundManager::Instance()->StopAll();
    if (MySound* music = GlobalData::Instance()->menuSound) music->Play();
}

void GameWorld::DrawAbove() {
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
    ClipScreen();
    // The level's layers, the pieces and the storm come in here once the
    // level map is part of the world.
    ClipOff();
}

int GameWorld::OnMouse(int action, int x, int y) {
    if (states[kStateNoMouse2] != 0 || states[kStateNoMouse1] != 0) return 0;
    GlobalData* data = GlobalData::Instance();
    if (action == MOUSE_RELEASE_1 || action == MOUSE_RELEASE_2) dragging = false;
    if (action == MOUSE_PRESS_1 || action == MOUSE_PRESS_2) {
        highlightedCounter = nullptr;
        dragPoint = engPointF{static_cast<float>(x), static_cast<float>(y)};
        dragging = true;
        if (waitingSoldStops) {
            // The sales are paid out with the players.
            waitingSoldStops = false;
            for (LayoutWrapper* note : saleNotes) delete note;
            saleNotes.clear();
        }
    }
    if (action == MOUSE_DRAG && dragging) {
        const bool locked = !data->triggers.empty() && data->triggers[0] != 0;
        if (!locked) {
            // Camera movement comes with the camera.
        }
        dragPoint = engPointF{static_cast<float>(x), static_cast<float>(y)};
    }
    if (action == MOUSE_WHEEL) Zoom(static_cast<float>(x));
    return 1;
}

void GameWorld::OnKey(int /*key*/, bool /*down*/) {
    if (loading) return;
    // The developer keys act on the players.
}

void GameWorld::OnScaleChanged(engPointF /*scale*/) {}

void GameWorld::OnShiftChanged(engPointF /*shift*/) {}

void GameWorld::MoveCamera(float /*dx*/, float /*dy*/) {}

void GameWorld::Zoom(float /*amount*/) {}

void GameWorld::OnMessageResult(std::string messageName, std::string answer) {
    if (messageName != ScreenName::kGameOver) return;
    if (answer == "yes") {
        // The restart runs through the load stages: the world shows its
        // loading screen again and the frame update runs them.
        loading = true;
        loadFrameDrawn = false;
        loadFramesDrawn = 0;
        ReloadWorld();
        return;
    }
    if (answer != "no") return;
    ComandManager::Instance()->Clear();
    document.Clear();
    GlobalData* data = GlobalData::Instance();
    Profile* profile = data->GetCurrentProfile();
    if (profile) {
        // Only the lost game goes: a level won before keeps its result.
        ProfileFile::Instance()->ClearSavedGame(data->gameType, curLevel, profile->name);
        if (data->gameType == GlobalData::kGameCampaign) {
            ProfileLevel* record = profile->GetLevel(data->curLevel);
            if (record && record->state != 2) {
                record->state = 0;
                record->numComp = 0;
                record->playTime = 0;
            }
        }
    }
}
