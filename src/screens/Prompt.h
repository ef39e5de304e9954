// A speech bubble with a text on top of every screen: why an action cannot be
// taken, or what to look at. Two exist ("prompt_help" over "hint_help",
// "prompt_warning" over "hint_warning"), made once and found by name. It never
// claims a click: the screens beneath hear it too.
#pragma once

#include <string>
#include <vector>

#include "app/Types.h"
#include "world/LayoutWrapper.h"

class engLayoutObject;

class Prompt : public LayoutWrapper {
public:
    Prompt(const std::string& screenName, const std::string& layoutName);
    ~Prompt() override;

    // The first prompt made under this screen name; null when none.
    static Prompt* Find(const std::string& screenName);
    // The one under this name, made over the layout when there is none yet;
    // one found is hidden and back where its layout puts it. Prompts made
    // here live to the end of the program.
    static Prompt* FindOrCreate(const std::string& screenName, const std::string& layoutName);

    void OnEvent(LayoutRequest* event) override;
    void OnUpdate(float dt) override;

    // Puts the bubble's tail tip ("Target") on the object, then shows it.
    virtual void PointAt(engLayoutObject* target);
    // On top of every screen; hears the mouse, not the keys.
    virtual void Show();
    virtual void Hide();
    virtual void SetText(const std::wstring& text);
    // Hides the prompt after that many seconds; nothing for 0 or less.
    virtual void SetAutoHide(float seconds);

    bool autoHide = false;
    float elapsed = 0.0f;
    float limit = 0.0f;
    engLayoutObject* root = nullptr;
    engLayoutObject* textObject = nullptr;
    engLayoutObject* clickObject = nullptr;
    engLayoutObject* targetObject = nullptr;
    engLayoutObject* closeObject = nullptr;
    engPointF rootCenter0;
    engPointF rootSize0;
    engPointF textSize0;
    engPointF closeCenter0;

private:
    static std::vector<Prompt*>& Registry();
};
