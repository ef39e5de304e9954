#include "screens/DialogLinks.h"

#include "world/ScreenManager.h"
#include "world/ScreenNames.h"

namespace dialoglinks {

MessageDialog* AskYesNo(const char* /*screenName*/, const char* /*layoutName*/, MessageListener* /*listener*/) {
    return nullptr;
}

void DeleteMessage(MessageDialog*& box) { box = nullptr; }

void DialogHidden(const std::string& /*screenName*/) {}
void GoodsTransported(Counter* /*counter*/, int /*goodsId*/, int /*amount*/) {}

void HideGoalList() {}
void ShowGoalList() {}
void EnableCardsButton(bool /*on*/) {}
void EnableHudButtons() {}
void RefreshHud() {}
void FadeOutShadow() {}
void ShowWarning(const char* /*textKey*/, float /*seconds*/) {}
void ShowHelpAt(const char* /*textKey*/, const char* /*objectName*/) {}

void HidePrompts() {
    ScreenManager::Instance()->Hide(ScreenName::kPromptWarning);
    ScreenManager::Instance()->Hide(ScreenName::kPromptHelp);
}

void HideWarning() { ScreenManager::Instance()->Hide(ScreenName::kPromptWarning); }

}  // namespace dialoglinks
