/*
 * Runs a modal yes/no dialog: Show saves the screen stack and takes mouse, keys and update; a
 * button records the answer and fades out; that fade's animation end restores the screens,
 * unregisters the dialog and tells the listener.
 */
#include "screens/MessageDialog.h"

#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "screens/DialogFrame.h"
#include "world/ScreenManager.h"


MessageDialog::MessageDialog(std::string layoutFile, std::string screenName) : layoutName(std::move(layoutFile)) {
    name = std::move(screenName);
}

void MessageDialog::Init() {
    // The layout is reloaded by name on each Init.
    layout = dialogframe::ReloadLayout(layout, layoutName);
    ScreenManager::Instance()->Register(name, this);
}

void MessageDialog::Show(MessageListener* newListener) {
    listener = newListener;
    ScreenManager* screens = ScreenManager::Instance();
    // Saved before the exclusive flags, so RestoreState hands input back exactly.
    screens->SaveState(savedState);
    screens->Show(name, 1, 1, 1, 1, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_MOUSE, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_KEY, 1);
    screens->SetFlagExclusive(name, SCREEN_FLAG_UPDATE, 1);
    dialogframe::FadeLayout(layout, 0.0f, 1.0f, "SineOut");
    // closing: 0 open, 1 fading out, 2 finished.
    closing = 0;
}

void MessageDialog::SetQuestion(const std::wstring& text) {
    if (auto* question = layout ? dynamic_cast<engLayoutText*>(layout->FindObject("question")) : nullptr)
        question->SetString(text.c_str());
}

void MessageDialog::Hide() {
    dialogframe::FadeLayout(layout, 1.0f, 0.0f, "SineOut");
    closing = 1;
}

void MessageDialog::OnEvent(LayoutRequest* event) {
    if (LayoutRequest::IsClick(*event)) {
        // A second click while the fade-out runs keeps the first answer.
        if (closing == 1) return;
        if (LayoutRequest::IsNamed(*event, "yes")) {
            answer = "yes";
            Hide();
        } else if (LayoutRequest::IsNamed(*event, "no")) {
            answer = "no";
            Hide();
        }
        return;
    }
    if (!LayoutRequest::IsAnimEnd(*event) || closing != 1) return;
    // Once only, even when the fade-in's end comes in with the fade-out's.
    closing = 2;
    ScreenManager::Instance()->RestoreState(savedState);
    // Unregistered before the listener runs, so the listener may register a new dialog under the
    // same name.
    ScreenManager::Instance()->Unregister(name);
    // The listener may delete this dialog: copy what it needs and touch nothing after.
    MessageListener* target = listener;
    const std::string screenName = name;
    const std::string result = answer;
    if (target) target->OnMessageResult(screenName, result);
}
