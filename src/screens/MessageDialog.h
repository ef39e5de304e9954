// The modal yes/no question of the whole program. The question, its picture
// and the buttons "yes" and "no" live in the layout; the dialog goes on top
// of every screen, freezes everything beneath, and after its fade-out hands
// the input back and tells its listener the answer.
//
// How to ask: construct it with the layout and the screen name, call
// LayoutWrapper::Show (which loads it), then Show(listener). The creator
// deletes it, at the latest before asking its next question; the listener
// may do so inside OnMessageResult.
#pragma once

#include <string>
#include <vector>

#include "world/LayoutWrapper.h"

class MessageDialog : public LayoutWrapper {
public:
    MessageDialog(std::string layoutName, std::string screenName);

    void Init() override;
    void OnEvent(LayoutRequest* event) override;

    using LayoutWrapper::Show;
    virtual void Show(MessageListener* listener);
    virtual void Hide();
    // Puts another text in place of the layout's question.
    void SetQuestion(const std::wstring& text);

    int closing = 0;
    std::string layoutName;
    std::string answer;
    MessageListener* listener = nullptr;
    std::vector<ScreenEntry> savedState;
};
