/*
 * Shows one tip in a dialog placed below the UI screen, with the screen stack saved and the
 * command manager paused while it is up. Hide starts the fade-out, and the layout's animation-end
 * event that follows restores the saved screens, unpauses and reports the dialog hidden to
 * dialoglinks. The tip index is clamped when shown, stepped with wrap-around by the next and prev
 * buttons, and moved on by one on Hide. Each change lands in the current profile; Hide and the
 * show-tips box also write it to ProfileFile.
 */
#include "screens/DialogTips.h"

#include "board/ComandManager.h"
#include "board/GlobalData.h"
#include "board/ProfileFile.h"
#include "layout/Layout.h"
#include "screens/DialogFrame.h"
#include "screens/DialogLinks.h"
#include "screens/ScreenTools.h"
#include "world/ScreenNames.h"

namespace {


// Writes the show flag and the tip index together under the profile's name, so the two never go
// out separately.
void WriteTipState(const Profile& profile) {
    ProfileFile::Instance()->SetTipState(profile.name, profile.bShowTip, profile.curTip);
}

}  // namespace

DialogTips::DialogTips() { name = ScreenName::kDialogTips; }

// Examples: -3 gives 0, 27 gives 26, 5 stays 5.
int DialogTips::ClampTip(int index) { return index < 0 ? 0 : (index >= kTipCount ? kTipCount - 1 : index); }

void DialogTips::Init() {
    if (!layout) layout = new engLayout();
    layout->Load("dialog_Tips");
    layout->Acquire();
    ScreenManager::Instance()->Register(name, this);
}

void DialogTips::ShowCurrentTip() {
    // The text key is "tips" followed by the index, so tip 4 reads the text "tips4".
    if (layout) layout->ThrowRequest(REQUEST_VALUE, "tips", engVariant(screens::Text(("tips" + std::to_string(tip)).c_str())));
}

void DialogTips::StoreTip() {
    // Changes only the in-memory profile; nothing reaches the file until Hide or the show-tips box
    // writes it.
    if (Profile* profile = GlobalData::Instance()->GetCurrentProfile()) profile->curTip = tip;
}

void DialogTips::ShowTip() {
    dialogframe::HideGoalList();
    GlobalData::Instance()->HideHints();
    dialogframe::SetTrigger(kTriggerDialogOpen, 1);
    ScreenManager* screens = ScreenManager::Instance();
    // Saved before any flag changes, so the RestoreState in OnEvent puts every screen back as it
    // was before the tip.
    screens->SaveState(savedState);
    screens->ShowBelow(ScreenName::kUI, name, 1, 1, 1, 1, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_MOUSE, 1);
    screens->SetScreenFlag(ScreenName::kUI, SCREEN_FLAG_UPDATE, 1);
    screens->SetScreenFlag(ScreenName::kUI, SCREEN_FLAG_MOUSE, 1);
    if (layout) dialogframe::FadeLayout(layout, 0.0f, 1.0f, "SineIn");
    // Cleared so the fade-in's animation end counts as opening and the buttons act.
    closing = false;

    Profile* profile = GlobalData::Instance()->GetCurrentProfile();
    // The index comes from profiles.xml: held to the tips there are.
    tip = ClampTip(profile ? profile->curTip : 0);
    ShowCurrentTip();
    if (layout) {
        // With no profile the box starts ticked.
        layout->ThrowRequest(REQUEST_VALUE, "show_tips", engVariant(profile ? profile->bShowTip : 1));
        layout->ThrowRequest(REQUEST_VALUE, "show_tips", engVariant());
        if (engLayoutObject* root = layout->GetRoot()) root->SetEnabled(true);
    }
    // Stays paused until the fade-out's animation end in OnEvent.
    ComandManager::Instance()->paused = true;
}

void DialogTips::Hide() {
    dialogframe::SetTrigger(kTriggerDialogOpen, 0);
    if (layout) {
        dialogframe::FadeLayout(layout, 1.0f, 0.0f, "SineIn");
        if (engLayoutObject* root = layout->GetRoot()) root->SetEnabled(false);
    }
    closing = true;
    // Advances past the tip just read, wrapping 26 to 0, so the next ShowTip starts one further
    // on.
    tip = (tip + 1) % kTipCount;
    if (Profile* profile = GlobalData::Instance()->GetCurrentProfile()) {
        profile->curTip = tip;
        WriteTipState(*profile);
    }
}

void DialogTips::OnEvent(LayoutRequest* event) {
    // The fade-in's end hides hints once more; the fade-out's end finishes the close.
    if (LayoutRequest::IsAnimEnd(*event)) {
        if (!closing) {
            GlobalData::Instance()->HideHints();
        } else {
            // Once: a later animation end is no second close.
            closing = false;
            ScreenManager::Instance()->RestoreState(savedState);
            ComandManager::Instance()->paused = false;
            dialoglinks::DialogHidden(name);
        }
        return;
    }
    if (LayoutRequest::IsClick(*event)) {
        // Ignores buttons during the fade-out, so the tip Hide already stored is not changed
        // afterwards.
        if (closing) return;
        if (LayoutRequest::IsNamed(*event, "close")) {
            Hide();
        } else if (LayoutRequest::IsNamed(*event, "next_tips")) {
            // Wraps forward: 26 becomes 0.
            tip = tip + 1 >= kTipCount ? 0 : tip + 1;
            StoreTip();
            ShowCurrentTip();
        } else if (LayoutRequest::IsNamed(*event, "prev_tips")) {
            // Wraps back: 0 becomes 26.
            tip = tip - 1 < 0 ? kTipCount - 1 : tip - 1;
            StoreTip();
            ShowCurrentTip();
        }
        return;
    }
    bool show = false;
    // Acts only on a value request for the box whose bool can be read; the profile is written at
    // once.
    if (event->type == REQUEST_VALUE && LayoutRequest::IsNamed(*event, "show_tips") &&
        LayoutRequest::GetBoolValue(*event, show)) {
        if (Profile* profile = GlobalData::Instance()->GetCurrentProfile()) {
            profile->bShowTip = show ? 1 : 0;
            WriteTipState(*profile);
        }
    }
}
