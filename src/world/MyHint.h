// The bubbles over the board: a stop's name and price, its owner and rent, a
// goal, the card shop. Each kind is one MyHint screen with one hint layout
// and a listener per board layout that shows this kind. At most one game
// hint is up at a time in the whole program; the screen that shows it draws
// only while it does.
#pragma once

#include <string>
#include <vector>

#include "layout/Hint.h"
#include "world/LayoutWrapper.h"

class Counter;
class MyHint;

class MyHintListener : public engLayoutHintListener {
public:
    MyHintListener(MyHint* owner, int index, const char* hintLayout, const char* showAnimation,
                   const char* hideAnimation);
    // The board layout deletes its listener: the bubble must not keep it.
    ~MyHintListener() override;

    void Show(engLayoutObject* object) override;
    void Hide() override;
    // The hint text with its values, the bubble keeping its size.
    void SetText() override;
    void Place() override;

    void SetOwner(Counter* counter);
    void SetPrice(int price);
    void SetRent(int rent);
    void SetText1(const std::wstring& text);
    void SetTextW(const std::wstring& text);
    void SetText1A(const std::string& text);
    void SetTextA(const std::string& text);

    // Used by MyHint.
    void Forget();
    int GetIndex() const { return index; }
    void SetIndex(int i) { index = i; }
    MyHint* GetOwner() const { return owner; }
    void Orphan() { owner = nullptr; }

private:
    MyHint* owner;
    int index;
};

class MyHint : public LayoutWrapper {
public:
    MyHint(const std::string& screenName, const std::string& showAnimation, const std::string& hideAnimation,
           const std::string& hintLayout);
    ~MyHint() override;

    // Whether any game hint is up, program-wide.
    static bool IsAnyShown();

    // A new listener on this kind of bubble; the board layout it is set on owns it.
    MyHintListener* AddListener();
    void RemoveListener(int index);
    // Drops a listener that is going away, wherever it is in the list.
    void Detach(const MyHintListener* listener);
    // The place of a listener in the list, -1 when it is not there.
    int IndexOf(const engLayout::Listener* listener) const;
    void ShowHint(int index);
    bool HideIfShowing(int index);
    void Hide();
    void SetDelay(float seconds);

    void DrawAbove() override;
    void OnUpdate(float dt) override;
    int OnMouse(int action, int x, int y) override;

    int GetShownIndex() const { return shownIndex; }
    int GetListenerCount() const { return static_cast<int>(listeners.size()); }
    MyHintListener* GetListener(int index) const;

private:
    void Erase(int index);

    std::string layoutName;
    std::string showAnimation;
    std::string hideAnimation;
    float delay = 0.0f;
    int shownIndex = -1;
    std::vector<MyHintListener*> listeners;  // owned by the board layouts
};
