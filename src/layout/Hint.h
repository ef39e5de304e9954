// Tooltips. Any layout object may carry a hint text; when the pointer rests
// on it a panel shows next to it, with "%1", "%2", ... of the text filled
// from values the game sets per object.
//
// engLayoutHint uses a panel that is part of the screen's own layout (vars
// prefix + "Hint", "HintText", "HintTarget") and is fed pointer events and
// frame time by its screen. engLayoutHintListener is a layout listener with a
// hint layout of its own (objects named "target" and "text", a text var'd
// "Text"): it learns about hovering from the layout, plays show and hide
// animations and fits the panel to the text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "layout/Layout.h"

class engLayoutHint {
public:
    // Per-object hint: a text replacing the object's own, and placeholder values.
    struct Entry {
        std::wstring text;
        std::map<unsigned char, std::wstring> parameters;
    };

    // delay: seconds the pointer rests before the hint shows.
    engLayoutHint(engLayout* layout, const std::string& prefix, float delay);
    virtual ~engLayoutHint();
    engLayoutHint(const engLayoutHint&) = delete;
    engLayoutHint& operator=(const engLayoutHint&) = delete;

    // Every object of the layout with a hint text takes part.
    virtual void CollectHints();
    virtual void Show(const float point[2], const std::wstring& text);
    virtual void ShowFor(engLayoutObject* object);
    virtual void Hide();
    virtual bool IsShown() const { return shown; }
    virtual void Update(float dt);
    virtual void Mouse(int code, int x, int y);
    // An empty text removes the object's entry.
    virtual void SetHint(engLayoutObject* object, const std::wstring& text);
    virtual void SetHintByVar(const std::string& var, const std::wstring& text);
    // An empty value removes parameter n.
    virtual void SetHintParam(engLayoutObject* object, int n, const std::wstring& value);
    virtual void SetHintParamByVar(const std::string& var, int n, const std::wstring& value);
    virtual void SetDisabled(bool on);
    virtual bool IsDisabled() const { return disabled; }
    virtual engLayoutObject* GetPanel() const { return panel; }
    virtual engLayoutObject* GetTextObject() const { return textObject; }
    virtual engLayoutObject* GetTargetObject() const { return targetObject; }
    virtual engLayoutObject* GetHovered() const { return hovered; }
    // Called by ShowFor before the panel is placed.
    virtual void OnBeforeShow(engLayoutObject*) {}

    // The text ShowFor would show for the object.
    std::wstring TextFor(engLayoutObject* object) const;
    bool HasEntry(const engLayoutObject* object) const { return hints.count(const_cast<engLayoutObject*>(object)) > 0; }

private:
    // The topmost object of the table under the point, or null.
    engLayoutObject* HintAt(int x, int y);
    // Moves a shown panel that lies over the object beside it.
    void KeepClearOf(engLayoutObject* object);

    bool disabled = false;
    bool shown = false;
    engLayout* layout = nullptr;
    engLayoutObject* panel = nullptr;
    engLayoutObject* textObject = nullptr;
    engLayoutObject* targetObject = nullptr;
    std::map<engLayoutObject*, Entry> hints;
    engLayoutObject* hovered = nullptr;
    engLayoutObject* dismissed = nullptr;  // clicked: no hint until the pointer leaves it
    float countdown = 0.0f;
    float delay = 0.0f;
};

class engLayoutHintListener : public engLayout::Listener {
public:
    // Loads and acquires the hint layout "Layouts/<hintLayout>.xml".
    engLayoutHintListener(const char* hintLayout, const char* showAnimation, const char* hideAnimation);
    ~engLayoutHintListener() override;

    void AfterDraw() override;
    bool Update(float dt) override;
    bool Mouse(int code, int x, int y) override;
    void OnObjectEnter(engLayoutObject* object) override;
    void OnObjectLeave(engLayoutObject* object) override;

    virtual void SetHintParamByVar(const char* var, const engVariant& value, int n);
    virtual void SetHintParam(engLayoutObject* object, const engVariant& value, int n);
    // The text becomes the hint of every object of the screen layout with that
    // var (`every` 0: of the first one only); a hint shown for one of them
    // takes it at once, and goes when the text is empty.
    virtual void SetHintByVar(const char* var, const std::wstring& text, int every);
    // Without a show name both are cleared; without a hide name it is the show name.
    virtual void SetAnimations(const char* show, const char* hide);
    virtual void SetDelay(float seconds) { delay = seconds; }
    virtual bool IsShown() const { return shown; }
    // 0: any pointer event hides a shown hint; other: it stays until its object is left.
    virtual void SetHideMode(int mode);
    // 0: at the object's centre; 1: at the pointer, following it; other: where it was.
    virtual void SetFollowMode(int mode);
    virtual void Show(engLayoutObject* object);
    virtual void Hide();
    virtual void SetText();
    virtual void Place();

    engLayout& GetHintLayout() { return hintLayout; }
    engLayoutObject* GetShownObject() const { return shownObject; }
    const std::vector<engLayoutObject*>& GetHoveredStack() const { return hoveredStack; }
    const std::string& GetShowAnimation() const { return showAnimation; }
    const std::string& GetHideAnimation() const { return hideAnimation; }

private:
    // Drops objects of the screen layout that were deleted since the last frame.
    void ForgetDeleted();

protected:
    // Game hints built on this listener place and fill their bubbles themselves.
    float delay = 1.0f;
    float countdown = 0.0f;
    engLayout hintLayout;
    int hideMode = 0;
    int followMode = 0;
    std::string showAnimation;
    std::string hideAnimation;
    engPointF textSizeAtLoad;
    engPointF rootSizeAtLoad;
    engPointF anchor;
    bool shown = false;
    bool pending = false;
    std::map<engLayoutObject*, std::map<int, std::wstring>> parameters;
    engLayoutObject* target = nullptr;
    engLayoutObject* text = nullptr;
    engLayoutObject* root = nullptr;
    engLayoutObject* shownObject = nullptr;
    std::vector<engLayoutObject*> hoveredStack;
};
