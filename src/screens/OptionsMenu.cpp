#include "screens/OptionsMenu.h"

#include "app/Input.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/ProfileFile.h"
#include "board/ProfileFolder.h"
#include "layout/Layout.h"
#include "layout/LayoutAnimation.h"
#include "media/MySoundManager.h"
#include "screens/DialogMissionComplete.h"
#include "screens/MessageDialog.h"
#include "screens/ScreenTools.h"
#include "world/BlackoutScreen.h"
#include "world/GameWorld.h"
#include "world/ScreenNames.h"

namespace {

constexpr float kFadeTime = 0.3f;
constexpr float kLeaveFadeTime = 0.4f;

}  // namespace

OptionsMenu::OptionsMenu() { name = ScreenName::kOptionsMenu; }

OptionsMenu::~OptionsMenu() {
    delete dialog;
    dialog = nullptr;
}

void OptionsMenu::Init() {
    if (!layout) layout = new engLayout();
    layout->Load("Options_menu");
    layout->Acquire();
    ScreenManager::Instance()->Register(name, this);
}

void OptionsMenu::Fade(const char* var, float from, float to) {
    if (!layout) return;
    engLayoutAnimation fade;
    engLayoutAnimation::Value* alpha = fade.AddValue(engLayoutAnimation::kFade, "SineIn");
    alpha->SetBeginUniform(from);
    alpha->SetEndUniform(to);
    alpha->SetTime(kFadeTime);
    fade.RecalcDuration();
    if (var)
        layout->AddAnimationCopy(fade, false, var);
    else
        layout->AddAnimation(fade, false, nullptr);
}

void OptionsMenu::Show() {
    ScreenManager* screens = ScreenManager::Instance();
    // Up already: its save and its hold on the input stand as they are.
    if (screens->IsShown(name)) return;
    screens->SaveState(savedScreens);
    screens->Show(name, 1, 1, 1, 1, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_KEY, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_UPDATE, 1);
    Fade(nullptr, 0.0f, 1.0f);
    ShowVolumes();
    state = SHOWN;
    if (layout) {
        layout->ThrowRequest(REQUEST_VALUE, "fullscreen", engVariant(!IsWindowed()));
        layout->SetEnabled(true);
    }
}

void OptionsMenu::ShowVolumes() {
    if (!layout) return;
    layout->ThrowRequest(REQUEST_VALUE, "sound_volume",
                         engVariant(MySoundManager::GetGroupVolume(MySoundManager::GROUP_SOUND)));
    layout->ThrowRequest(REQUEST_VALUE, "music_volume",
                         engVariant(MySoundManager::GetGroupVolume(MySoundManager::GROUP_MUSIC)));
}

void OptionsMenu::HideToResume() {
    Fade(nullptr, 1.0f, 0.0f);
    state = TO_RESUME;
    if (layout) layout->SetEnabled(false);
}

void OptionsMenu::HideToOptions() {
    Fade("bg", 1.0f, 0.0f);
    state = TO_OPTIONS;
    if (layout) layout->SetEnabled(false);
}

void OptionsMenu::ShowAfterOptions() {
    // The options screen may have moved the volumes.
    ShowVolumes();
    Fade("bg", 0.0f, 1.0f);
    state = SHOWN;
    if (layout) layout->SetEnabled(false);
}

void OptionsMenu::Ask(const char* layoutName, const char* screenName) {
    delete dialog;
    dialog = new MessageDialog(layoutName, screenName);
    dialog->LayoutWrapper::Show();
    dialog->Show(this);
}

void OptionsMenu::OnEvent(LayoutRequest* event) {
    if (LayoutRequest::IsAnimEnd(*event)) {
        if (state == TO_RESUME) {
            ScreenManager::Instance()->RestoreState(savedScreens);
        } else if (state == TO_OPTIONS) {
            if (auto* options = dynamic_cast<GameOptionsScreen*>(ScreenManager::Instance()->Find(ScreenName::kOptions)))
                options->ShowFromGame();
        }
        if (layout) layout->SetEnabled(true);
        return;
    }
    if (LayoutRequest::IsClick(*event)) {
        // Fading out, the menu is already on its way.
        if (state != SHOWN) return;
        if (LayoutRequest::IsNamed(*event, "return_MM")) {
            Ask("message_exit_to_MM", ScreenName::kExitToMM);
            // Before the first turn has passed nothing is saved: the box must not promise it.
            if (!GameIsSaved() && dialog) dialog->SetQuestion(screens::Text("ExitNotSaved"));
        } else if (LayoutRequest::IsNamed(*event, "restart")) {
            Ask("message_restart", ScreenName::kRestartGW);
        } else if (LayoutRequest::IsNamed(*event, "resume")) {
            HideToResume();
            MySoundManager::Instance()->PauseSounds(false);
        } else if (LayoutRequest::IsNamed(*event, "options")) {
            HideToOptions();
        }
        return;
    }
    if (event->type != REQUEST_VALUE) return;
    bool on = false;
    float volume = 0.0f;
    if (LayoutRequest::IsNamed(*event, "fullscreen")) {
        if (!fullscreenEchoSeen) {
            fullscreenEchoSeen = true;
            return;
        }
        if (!LayoutRequest::GetBoolValue(*event, on)) return;
        const bool windowed = IsWindowed();
        if (on && windowed)
            SetWindowed(false);
        else if (!on && !windowed)
            SetWindowed(true);
    } else if (LayoutRequest::IsNamed(*event, "sound_volume")) {
        // The sliders echo the volumes they are set to as the menu opens:
        // only a volume the player changed is written.
        if (!LayoutRequest::GetFloatValue(*event, volume)) return;
        if (volume == MySoundManager::GetGroupVolume(MySoundManager::GROUP_SOUND)) return;
        MySoundManager::Instance()->SetSoundVolume(volume);
        GlobalData::Instance()->SaveOptions(true, false, false, false);
    } else if (LayoutRequest::IsNamed(*event, "music_volume")) {
        if (!LayoutRequest::GetFloatValue(*event, volume)) return;
        if (volume == MySoundManager::GetGroupVolume(MySoundManager::GROUP_MUSIC)) return;
        MySoundManager::Instance()->SetMusicVolume(volume);
        GlobalData::Instance()->SaveOptions(true, false, false, false);
    }
}

void OptionsMenu::OnMessageResult(std::string messageName, std::string answer) {
    if (answer != "yes") return;
    if (messageName == ScreenName::kExitToMM)
        ExitToMainMenu();
    else if (messageName == ScreenName::kRestartGW)
        Restart();
}

bool OptionsMenu::GameIsSaved() {
    GameWorld* world = g_gameWorld;
    if (!world) return false;
    if (world->document.IsParsed() && world->savePending) return true;
    GlobalData* data = GlobalData::Instance();
    Profile* profile = data->GetCurrentProfile();
    return profile && ProfileFile::Instance()->HasSavedGame(data->gameType, world->curLevel, profile->name);
}

void OptionsMenu::ExitToMainMenu() {
    ScreenManager::Instance()->HideAll();
    GameWorld* world = g_gameWorld;
    BlackoutScreen* fade = BlackoutScreen::Instance();
    fade->from = world;
    fade->to = dynamic_cast<BlackoutInterface*>(ScreenManager::Instance()->Find(ScreenName::kStart));
    fade->duration = kLeaveFadeTime;
    fade->endAtSwitch = false;
    fade->Start();
    if (!world) return;
    if (world->document.IsParsed()) {
        // The same merging write as the world's own: only this game's slot
        // comes from the copy, so nothing written since is lost. It is made
        // even when no turn passed since the last one, which may have failed.
        world->savePending = false;
        bool written = false;
        {
            // The last write of the game waits its whole time for another
            // copy, even after a save that was skipped.
            FileLock lock(FileLock::kWholeWait);
            written = world->WriteProfiles();
        }
        // The game is left: the copy has nothing more to give, and a profile
        // the menus delete from now on must not come back from it on exit.
        if (written) world->document.Clear();
    }
    GlobalData::Instance()->LoadProfiles();
    if (world->level) world->level->StopMusic();
}

void OptionsMenu::Restart() {
    GameWorld* world = g_gameWorld;
    GlobalData* data = GlobalData::Instance();
    if (world) {
        world->document.Clear();
        world->savePending = false;
        if (Profile* profile = data->GetCurrentProfile())
            ProfileFile::Instance()->ClearSavedGame(data->gameType, world->curLevel, profile->name);
    }
    data->LoadProfiles();
    data->newGame = true;
    // The world sets itself up again on its next frame: doing it here would
    // delete this menu, which the heads-up display owns, inside its own call.
    ScreenManager::Instance()->RestoreState(savedScreens);
    // A mission pop-up under the menu belongs to the game thrown away: its
    // award must not reach the new one, and it must not hold the world's
    // frames, which carry the restart.
    if (world && world->dialogMissionComplete) world->dialogMissionComplete->Dismiss();
    if (world) world->restartRequested = true;
    MySoundManager::Instance()->PauseSounds(false);
}
