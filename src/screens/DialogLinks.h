// What the trade, card, tip and mission screens ask of their neighbours
// beyond the dialog frame's helpers (DialogFrame.h): the yes/no question, the
// help prompt, parts of the heads-up display and the goal hook of goods sold.
// Each does nothing while its neighbour is missing.
#pragma once

#include <string>

class Counter;
class MessageDialog;
class MessageListener;

namespace dialoglinks {

// A yes/no message box over the named layout, shown, answering the listener;
// the caller owns it.
MessageDialog* AskYesNo(const char* screenName, const char* layoutName, MessageListener* listener);
void DeleteMessage(MessageDialog*& box);
// The game world hears that a dialog handed the input back.
void DialogHidden(const std::string& screenName);
// The goal hook of goods sold at a profit.
void GoodsTransported(Counter* counter, int goodsId, int amount);

void ShowGoalList();
// All five groups of the heads-up display's buttons.
void EnableHudButtons();
// The display shows money and cards at once.
void RefreshHud();
// "prompt_help" with the named text, pointing at an object of the trade dialog.
void ShowHelpAt(const char* textKey, const char* objectName);
// Takes both prompt screens off the screen.
void HidePrompts();
void HideWarning();

}  // namespace dialoglinks
