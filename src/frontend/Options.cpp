/*
 * Runs the options screen. ShowOptions saves the current screen list, shows "Options" as the only
 * screen taking mouse and keys, fades its root in and sets every control from the sound manager,
 * the engine and the current profile. OnEvent then applies each control change at once; "ok" calls
 * Hide, which fades the root out. When that fade ends, the saved screens come back and control
 * returns to the main menu or the in-game menu, as chosen by returnTarget. showState links the
 * halves: 0 while open, 1 once Hide has begun.
 */
#include "frontend/Options.h"

#include "app/Engine.h"
#include "app/Input.h"
#include "board/GlobalData.h"
#include "board/ProfileFile.h"
#include "frontend/FrontEndUtil.h"
#include "frontend/StartLayout.h"
#include "layout/Layout.h"
#include "media/MySoundManager.h"
#include "screens/MessageDialog.h"

namespace {

// False when there is no engine, so the boxes then open unticked and nothing reads through a null
// engine.
bool EngineFlag(int id) { return g_engine && g_engine->GetBool(id); }

}  // namespace

Options::Options() {
    active = true;
    mousePassThrough = false;
}

// The dialog made when full screen is refused is owned here; only the last one made is still alive
// to free.
Options::~Options() {
    delete noModeMessage;
    noModeMessage = nullptr;
}

void Options::Init() {
    frontend::LoadLayout(layout, "Options");
    layout->ClearRequests();
    // Registered under the name ShowOptions, Hide and the screen manager use to reach this object.
    ScreenManager::Instance()->Register("Options", this);
}

void Options::ShowOptions() {
    ScreenManager* screens = ScreenManager::Instance();
    // Saved before Options is shown, so that the end of the fade-out can put exactly this list
    // back.
    screens->SaveState(savedScreens);
    screens->Show("Options", 1, 1, 1, 1, 1);
    // Mouse and key input go only to Options while it is open.
    screens->SetFlagExclusive("Options", SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive("Options", SCREEN_FLAG_KEY, 1);
    frontend::FadeRoot(layout, 0, 1);
    if (!layout) return;
    layout->ThrowRequest(REQUEST_VALUE, "sound_volume",
                         engVariant(MySoundManager::GetGroupVolume(MySoundManager::GROUP_SOUND)));
    layout->ThrowRequest(REQUEST_VALUE, "music_volume",
                         engVariant(MySoundManager::GetGroupVolume(MySoundManager::GROUP_MUSIC)));
    // 0 marks the screen open; an animation end in this state only enables the layout.
    showState = 0;
    layout->ThrowRequest(REQUEST_VALUE, "fullscreen", engVariant(!IsWindowed()));
    layout->ThrowRequest(REQUEST_VALUE, "high_resolution", engVariant(EngineFlag(ENG_BOOL_HIGHRES)));
    layout->ThrowRequest(REQUEST_VALUE, "vertical_synch", engVariant(EngineFlag(ENG_BOOL_VSYNC)));
    // Clicks during the fade-in go nowhere.
    layout->SetEnabled(false);
    // Without a current profile the tips box keeps whatever value the layout already holds.
    if (const Profile* profile = GlobalData::Instance()->GetCurrentProfile())
        layout->ThrowRequest(REQUEST_VALUE, "show_tips", engVariant(profile->bShowTip != 0));
}

void Options::ShowFromGame() {
    // kReturnGameMenu makes the end of the fade-out call OptionsMenu::ShowAfterOptions.
    returnTarget = kReturnGameMenu;
    ShowOptions();
}

void Options::Hide() {
    // A second Hide during the fade-out does nothing, so the fade is not restarted.
    if (showState == 1) return;
    frontend::FadeRoot(layout, 1, 0);
    showState = 1;
    // Disabled so "ok" cannot be pressed again mid-fade; the animation-end branch enables it
    // again.
    if (layout) layout->SetEnabled(false);
}

void Options::OnEvent(LayoutRequest* request) {
    if (!request || !layout) return;
    // Every animation end enables the layout. After the fade-in this opens it to clicks; after the
    // fade-out it comes once the screens have been restored.
    if (LayoutRequest::IsAnimEnd(*request)) {
        if (showState == 1) {
            ScreenManager::Instance()->RestoreState(savedScreens);
            ScreenManager::Instance()->Hide("Options");
            if (returnTarget == kReturnMainMenu) {
                if (StartLayout* menu = StartLayout::Find()) menu->ShowMenu();
            }
            // The in-game menu is on the restored screen list: it fades its panel back in.
            if (returnTarget == kReturnGameMenu) {
                // A null result, from no screen named "OptionsMenu" or one of another type, means
                // nothing is shown.
                if (auto* menu = dynamic_cast<OptionsMenu*>(ScreenManager::Instance()->Find("OptionsMenu")))
                    menu->ShowAfterOptions();
            }
        }
        layout->SetEnabled(true);
        return;
    }
    // Clicks on anything but "ok" are ignored; the controls report through value requests below.
    if (LayoutRequest::IsClick(*request)) {
        if (LayoutRequest::IsNamed(*request, "ok")) Hide();
        return;
    }
    GlobalData* data = GlobalData::Instance();
    float volume = 0.0f;
    bool on = false;
    // The sliders echo the volumes they are set to as the screen opens: only
    // a volume the player changed is written.
    if (LayoutRequest::IsNamed(*request, "sound_volume")) {
        // For example, opening at sound 0.8 echoes 0.8, which equals the manager's value and is
        // skipped. Dragging to 0.5 sets that volume and saves.
        if (request->type == REQUEST_VALUE && LayoutRequest::GetFloatValue(*request, volume) &&
            volume != MySoundManager::GetGroupVolume(MySoundManager::GROUP_SOUND)) {
            MySoundManager::Instance()->SetSoundVolume(volume);
            data->SaveOptions(true, false, false, false);
        }
    } else if (LayoutRequest::IsNamed(*request, "music_volume")) {
        if (LayoutRequest::GetFloatValue(*request, volume) &&
            volume != MySoundManager::GetGroupVolume(MySoundManager::GROUP_MUSIC)) {
            MySoundManager::Instance()->SetMusicVolume(volume);
            data->SaveOptions(true, false, false, false);
        }
    } else if (LayoutRequest::IsNamed(*request, "fullscreen")) {
        // A request without a bool value changes nothing.
        if (!LayoutRequest::GetBoolValue(*request, on)) return;
        // The box shows what the engine reports once the mode changed.
        layout->ThrowRequest(REQUEST_VALUE, "fullscreen", engVariant(false));
        // Any earlier dialog is deleted before a fresh one replaces it, so at most one is held.
        if (EngineFlag(ENG_BOOL_NOFULLSCREEN)) {
            delete noModeMessage;
            noModeMessage = new MessageDialog("message_no_mode", "NoModeDialog");
            noModeMessage->LayoutWrapper::Show();
            noModeMessage->Show(nullptr);
        } else if (g_engine) {
            // A ticked box means full screen, so the windowed flag is its negation.
            SetWindowed(!on);
        }
    } else if (LayoutRequest::IsNamed(*request, "high_resolution")) {
        if (!LayoutRequest::GetBoolValue(*request, on)) return;
        // High resolution and vertical sync follow the full-screen pattern: the engine gets the
        // value, then the box is reset to false.
        if (g_engine) g_engine->SetBool(ENG_BOOL_HIGHRES, on);
        layout->ThrowRequest(REQUEST_VALUE, "high_resolution", engVariant(false));
    } else if (LayoutRequest::IsNamed(*request, "vertical_synch")) {
        if (!LayoutRequest::GetBoolValue(*request, on)) return;
        if (g_engine) g_engine->SetBool(ENG_BOOL_VSYNC, on);
        layout->ThrowRequest(REQUEST_VALUE, "vertical_synch", engVariant(false));
    } else if (LayoutRequest::IsNamed(*request, "show_tips")) {
        Profile* profile = data->GetCurrentProfile();
        if (!profile || !LayoutRequest::GetBoolValue(*request, on)) return;
        // Stored as 0 or 1; the profile file gets the name, this flag and the profile's current
        // tip.
        profile->bShowTip = on ? 1 : 0;
        ProfileFile::Instance()->SetTipState(profile->name, profile->bShowTip, profile->curTip);
        // If the tips dialog is on screen, its own box is set too, so both agree.
        if (ScreenManager::Instance()->IsShown("g_DialogTips"))
            if (LayoutWrapper* tips = ScreenManager::Instance()->Find("g_DialogTips"))
                if (tips->GetLayout()) tips->GetLayout()->ThrowRequest(REQUEST_VALUE, "show_tips", engVariant(on));
    }
}
