/*
 * Forwards the trade, card, tip and mission screens' requests to the game world, the heads-up
 * display, the screen manager and the prompts. The game world and display calls check their global
 * first and do nothing while it is null. The prompt calls go straight through the screen manager's
 * instance.
 */
#include "screens/DialogLinks.h"

#include "app/Local.h"
#include "layout/Layout.h"
#include "screens/MessageDialog.h"
#include "screens/Prompt.h"
#include "screens/UserInterface.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace dialoglinks {

MessageDialog* AskYesNo(const char* screenName, const char* layoutName, MessageListener* listener) {
    MessageDialog* box = new MessageDialog(layoutName, screenName);
    box->LayoutWrapper::Show();
    box->Show(listener);
    return box;
}

// Nulls the caller's pointer after deleting, so a box passed twice is deleted only once.
void DeleteMessage(MessageDialog*& box) {
    delete box;
    box = nullptr;
}

void DialogHidden(const std::string& screenName) {
    if (g_gameWorld) g_gameWorld->OnDialogHidden(screenName);
}

void GoodsTransported(Counter* counter, int goodsId, int amount) {
    if (g_gameWorld) g_gameWorld->OnGoodsTransported(counter, goodsId, amount);
}

void ShowGoalList() {
    if (g_userInterface) g_userInterface->ShowGoalList();
}
void EnableHudButtons() {
    if (g_userInterface) g_userInterface->EnableButtons(true, true, true, true, true);
}
void RefreshHud() {
    if (g_userInterface) g_userInterface->Update(0.0f);
}

void ShowHelpAt(const char* textKey, const char* objectName) {
    Prompt* prompt = Prompt::Find(ScreenName::kPromptHelp);
    LayoutWrapper* trade = ScreenManager::Instance()->Find(ScreenName::kTradeDialog);
    // The target is null when the trade dialog, its layout or the named object is missing, and it
    // is still passed to the prompt.
    engLayoutObject* target = trade && trade->GetLayout() ? trade->GetLayout()->FindObject(objectName) : nullptr;
    if (!prompt) return;
    prompt->SetText(engLocal::Instance()->Localize(textKey));
    prompt->PointAt(target);
}

void HidePrompts() {
    ScreenManager::Instance()->Hide(ScreenName::kPromptWarning);
    ScreenManager::Instance()->Hide(ScreenName::kPromptHelp);
}

void HideWarning() { ScreenManager::Instance()->Hide(ScreenName::kPromptWarning); }

}  // namespace dialoglinks
