/*
 * Runs the main menu "start". Init loads the layout and its hints, greets the current profile,
 * registers the screen, names the screens behind the buttons for set-up on first show and loads
 * the animated start map. Clicks are ignored while busy. Buttons that open a screen fade the menu
 * panel out, record pending and set that screen up early; the end of the panel's fade then opens
 * it. Campaign and custom game instead fade to the level choice. OnBlackoutHide and
 * ShowCustomGameTip clear busy when the screen is left or entered again.
 */
#include "frontend/StartLayout.h"

#include "app/Engine.h"
#include "app/Input.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "board/ComandManager.h"
#include "board/EffectData.h"
#include "board/GlobalData.h"
#include "board/ProfileFile.h"
#include "frontend/ChoosePlayer.h"
#include "frontend/ChooseProfile.h"
#include "frontend/FrontEndUtil.h"
#include "layout/Hint.h"
#include "layout/Layout.h"
#include "media/MySound.h"
#include "world/CameraView.h"
#include "world/GameWorld.h"
#include "world/MyApp.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace {

constexpr int kKeyF3 = 0x72;
constexpr float kMusicFade = 0.5f;
// Seconds after the custom-game tip appears during which clicks on its close button are ignored;
// OnUpdate counts them.
constexpr float kTipGuardTime = 2.0f;
const TBaseColor<int> kCaptionOn(255, 255, 255, 255);
const TBaseColor<int> kCaptionOff(203, 203, 203, 255);

}  // namespace

// Null until set; OnKey checks it before calling.
void (*g_openMapEditor)() = nullptr;

StartLayout::StartLayout() {
    active = true;
    mousePassThrough = false;
    // While busy is false the menu buttons respond.
    busy = false;
    tipGuard = false;
}

StartLayout::~StartLayout() {
    delete hint;
    hint = nullptr;
}

// Null when nothing is registered as "start" or that screen is of another type.
StartLayout* StartLayout::Find() { return dynamic_cast<StartLayout*>(ScreenManager::Instance()->Find("start")); }

void StartLayout::Init() {
    frontend::LoadLayout(layout, "start");
    // Init may run again: any earlier hint is deleted before a new one collects the layout's
    // hints.
    delete hint;
    hint = new engLayoutHint(layout, "", 1.0f);
    hint->CollectHints();
    ShowWelcome();
    ScreenManager::Instance()->Register("start", this);

    // The screens behind the menu's buttons are named now and set up when
    // first shown: loading them all kept the logos waiting.
    chooseLevel.SetUpOnFirstShow(ScreenName::kChooseLevel);
    ChooseProfile::Instance()->SetUpOnFirstShow();
    ChoosePlayer::Instance()->SetUpOnFirstShow(ScreenName::kChoosePlayer);
    options.SetUpOnFirstShow(ScreenName::kOptions);
    credits.SetUpOnFirstShow(ScreenName::kCredits);
    wonGame.SetUpOnFirstShow(ScreenName::kWonGame);

    // No game type until a button picks one; StartCampaign and StartCustomGame set it.
    GlobalData::Instance()->gameType = GlobalData::kGameNone;

    startMap.backdrop = true;
    startMap.LoadMap("start.xml");
    // Each effect of each layer is restarted and placed, skipping null slots, so the harbour
    // animates from the start.
    for (std::vector<EffectData*>& group : startMap.effectLayers)
        for (EffectData* effect : group) {
            if (!effect) continue;
            effect->Restart();
            effect->InitPosition();
        }
}

void StartLayout::ShowWelcome() {
    GlobalData* data = GlobalData::Instance();
    std::wstring text;
    // With no profiles the generic greeting shows and custom game is disabled; its caption colour
    // is left as the layout has it.
    if (data->profiles.empty()) {
        text = frontend::Text("Welcome2");
        if (layout) layout->ThrowRequest(REQUEST_ENABLED, "custom_game", engVariant(false));
    } else {
        const int count = static_cast<int>(data->profiles.size());
        // An out-of-range id, for example 3 with two profiles, or -1, is reset to 0, and the reset
        // stays in GlobalData.
        if (data->curProfileId >= count || data->curProfileId < 0) data->curProfileId = 0;
        const Profile& profile = data->profiles[static_cast<size_t>(data->curProfileId)];
        // An empty profile slot gets the generic greeting and leaves the custom-game button as it
        // was.
        if (profile.isEmpty) {
            text = frontend::Text("Welcome2");
        } else {
            text = frontend::Text("Welcome1");
            FormatWith(text, profile.name);
            if (layout) {
                // Developer keys together with all levels unlocked enable custom game whether or
                // not a level was visited.
                if (g_developerKeys && g_unlockAllLevels) {
                    layout->ThrowRequest(REQUEST_ENABLED, "custom_game", engVariant(true));
                    layout->ThrowRequest(REQUEST_COLOR, "txt_custom_game", engVariant(kCaptionOn));
                } else {
                    // Otherwise the button and its caption follow the first-level visit:
                    // kCaptionOn once visited, kCaptionOff before.
                    const bool visited = profile.visitedFirstLevel != 0;
                    layout->ThrowRequest(REQUEST_ENABLED, "custom_game", engVariant(visited));
                    layout->ThrowRequest(REQUEST_COLOR, "txt_custom_game",
                                         engVariant(visited ? kCaptionOn : kCaptionOff));
                }
            }
        }
    }
    if (layout) layout->ThrowRequest(REQUEST_VALUE, "welcome", engVariant(text));
}

void StartLayout::OnEvent(LayoutRequest* request) {
    if (!request) return;
    // While busy every button is ignored; animation ends still reach the branch below.
    if (!busy && LayoutRequest::IsClick(*request)) {
        if (LayoutRequest::IsNamed(*request, "compaign")) {
            StartCampaign();
        } else if (LayoutRequest::IsNamed(*request, "quit_but")) {
            if (g_engine) g_engine->Quit();
        } else if (LayoutRequest::IsNamed(*request, "custom_game")) {
            StartCustomGame();
        } else if (LayoutRequest::IsNamed(*request, "change_player")) {
            // The next three buttons fade the panel out, remember what to open and start its
            // set-up at once; the screen itself opens when the fade ends.
            HideMenu();
            pending = kPendingProfiles;
            SetUpPending();
        } else if (LayoutRequest::IsNamed(*request, "options")) {
            HideMenu();
            pending = kPendingOptions;
            SetUpPending();
        } else if (LayoutRequest::IsNamed(*request, "credits")) {
            HideMenu();
            pending = kPendingCredits;
            SetUpPending();
        } else if (LayoutRequest::IsNamed(*request, "tut_custgame_but") && !tipGuard && layout) {
            layout->ThrowRequest(REQUEST_ENABLED, "dialog", engVariant(1));
            layout->ThrowRequest(REQUEST_VISIBLE, "tut_cust_game", engVariant(0));
        }
    }
    // End of the panel's fade. After HideMenu (showState 1) the pending screen opens and busy
    // stays set; after ShowMenu (showState 0) busy clears and the menu is clickable.
    if (LayoutRequest::IsAnimEnd(*request) && LayoutRequest::IsNamed(*request, "dialog")) {
        if (showState == 1) {
            busy = true;
            switch (pending) {
                case kPendingCredits: credits.ShowCredits(); break;
                case kPendingOptions:
                    // Options opened here return to this menu, whose ShowMenu the end of its
                    // fade-out calls.
                    options.returnTarget = Options::kReturnMainMenu;
                    options.ShowOptions();
                    break;
                case kPendingProfiles:
                    // With no profiles the new-profile form opens in menu mode instead of the
                    // list, the same choice SetUpPending made.
                    if (GlobalData::Instance()->profiles.empty())
                        ChooseProfile::Instance()->GetNewProfile().Show(NewProfile::kModeMenu);
                    else
                        ChooseProfile::Instance()->ShowList();
                    break;
                default: break;
            }
        } else {
            busy = false;
        }
    }
}

void StartLayout::SetUpPending() {
    switch (pending) {
        case kPendingCredits: credits.SetUpIfPending(); break;
        case kPendingOptions: options.SetUpIfPending(); break;
        case kPendingProfiles:
            if (GlobalData::Instance()->profiles.empty())
                ChooseProfile::Instance()->GetNewProfile().SetUpIfPending();
            else
                ChooseProfile::Instance()->SetUpIfPending();
            break;
        default: break;
    }
}

void StartLayout::StartCampaign() {
    // While a screen fade runs the click does nothing, so a second click cannot start another
    // fade.
    if (frontend::ScreenFadeRunning()) return;
    busy = true;
    GlobalData* data = GlobalData::Instance();
    // With no profiles a campaign-mode new-profile form comes first; busy stays set and gameType
    // stays unset.
    if (data->profiles.empty()) {
        ChooseProfile::Instance()->GetNewProfile().Show(NewProfile::kModeCampaign);
        return;
    }
    data->gameType = GlobalData::kGameCampaign;
    frontend::StartScreenFade(this, &chooseLevel, false);
}

void StartLayout::StartCustomGame() {
    if (frontend::ScreenFadeRunning()) return;
    busy = true;
    GlobalData* data = GlobalData::Instance();
    // All colours are freed, then the current profile's colour is marked. For example, a profile
    // on colour 2 leaves only colorTaken[2] at 1.
    std::fill(data->colorTaken.begin(), data->colorTaken.end(), 0);
    if (data->profiles.empty()) {
        ChooseProfile::Instance()->GetNewProfile().Show(NewProfile::kModeCustom);
        return;
    }
    data->gameType = GlobalData::kGameCustom;
    if (const Profile* profile = data->GetCurrentProfile())
        data->colorTaken[static_cast<size_t>(data->GetProfileColor(*profile))] = 1;
    frontend::StartScreenFade(this, &chooseLevel, false);
}

void StartLayout::ShowMenu() {
    frontend::FadeRoot(layout, 0, 1);
    // busy is not cleared here; the end of this fade clears it in OnEvent.
    showState = 0;
}

void StartLayout::HideMenu() {
    // Set at once, so no second button can be pressed while the panel fades.
    busy = true;
    frontend::FadeRoot(layout, 1, 0);
    showState = 1;
}

// Zero shift and unit scale draw the start map unpanned and unzoomed; DrawBelow applies this every
// frame.
void StartLayout::ResetMapCamera() {
    g_cameraShift = engPointF{0.0f, 0.0f};
    g_cameraScale = engPointF{1.0f, 1.0f};
}

void StartLayout::ShowCustomGameTip() {
    // Every other screen is hidden and "start" shown, then the camera is reset and the greeting
    // refreshed for the current profile.
    ScreenManager::Instance()->HideAll();
    ScreenManager::Instance()->Show("start", 1, 1, 1, 1, 1);
    ResetMapCamera();
    busy = false;
    ShowWelcome();
    GlobalData* data = GlobalData::Instance();
    Profile* profile = data->GetCurrentProfile();
    // The tip shows once per profile: only after the first level was visited and before it was
    // ever shown. The flag is set in memory and in the profile file together, and the menu dialog
    // stays disabled until the tip closes.
    if (profile && profile->visitedFirstLevel != 0 && profile->tutCustGameWasShowed == 0) {
        if (layout) {
            layout->ThrowRequest(REQUEST_ENABLED, "dialog", engVariant(0));
            layout->ThrowRequest(REQUEST_VISIBLE, "tut_cust_game", engVariant(1));
        }
        profile->tutCustGameWasShowed = 1;
        ProfileFile::Instance()->SetTutCustGameShowed(profile->name);
        // Restarting the guard at 0 gives the full guard time from this showing.
        tipTimer = 0.0f;
        tipGuard = true;
    }
}

void StartLayout::OnBlackoutHide() {
    // On leaving through a screen fade, running animations are cleared, the screen hidden and busy
    // cleared, ready for the next visit.
    if (layout) layout->ClearAnimations();
    ScreenManager::Instance()->Hide("start");
    busy = false;
}

void StartLayout::OnUpdate(float dt) {
    if (hint) hint->Update(dt);
    startMap.UpdateEffects(dt);
    startMap.UpdateMusic();
    if (tipGuard) {
        tipTimer += dt;
        // With kTipGuardTime 2, the guard clears in the first frame after which more than 2 s have
        // summed.
        if (tipTimer > kTipGuardTime) tipGuard = false;
    }
}

void StartLayout::DrawBelow() {
    ResetMapCamera();
    // Full white, so the map is drawn untinted.
    SetDrawColor(255, 255, 255, 255);
    startMap.DrawBackground();
    startMap.DrawObjects();
    startMap.DrawEffects();
}

int StartLayout::OnMouse(int action, int x, int y) {
    if (hint) hint->Mouse(action, x, y);
    return 0;
}

void StartLayout::OnKey(int key, bool down) {
    // Acts only on key presses, and only with developer keys on.
    if (!g_developerKeys || !down) return;
    const wchar_t c = engInput::Instance()->VirtualKeyToChar(key);
    // "e" is matched through the character in either case; F3 is matched on the virtual key.
    if (c == L'e' || c == L'E') {
        if (g_openMapEditor) g_openMapEditor();
    } else if (key == kKeyF3) {
        ReloadGameWorld();
    }
}

// Clears the command list and deletes the current game world, then builds a new world for level 0
// and shows it.
void ReloadGameWorld() {
    ComandManager::Instance()->Clear();
    // g_world is cleared first when it points at the world about to be deleted.
    if (g_world == g_gameWorld) g_world = nullptr;
    delete g_gameWorld;
    // The first city's saved game of the current profile: the campaign's, else
    // the custom game's. Without either the city starts anew.
    GlobalData* data = GlobalData::Instance();
    // Level 0 is set both in GlobalData and in the new world.
    data->curLevel = 0;
    const Profile* profile = data->GetCurrentProfile();
    const bool custom = profile &&
                        !ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCampaign, 0, profile->name) &&
                        ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCustom, 0, profile->name);
    data->gameType = custom ? GlobalData::kGameCustom : GlobalData::kGameCampaign;
    GameWorld* world = new GameWorld();
    g_gameWorld = world;
    world->curLevel = 0;
    // Any menu music is faded with kMusicFade before the world appears.
    if (MySound* music = data->menuSound) music->Fade(false, kMusicFade);
    // Shown at once with its loading screen; setting it up makes a new
    // heads-up display, and the load stages restore the saved game.
    world->OnBlackoutShow();
}
