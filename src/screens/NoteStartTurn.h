// The banner that announces whose turn begins. Its text, picture switch and
// whether it is on screen are kept in every saved game.
#pragma once

#include <string>

#include "app/Xml.h"
#include "world/LayoutWrapper.h"

class NoteStartTurn : public LayoutWrapper {
public:
    NoteStartTurn();

    void OnEvent(LayoutRequest* event) override;
    void Init() override;

    // Grows the banner in on top (under the tutorial while it runs). Not the
    // set-up: the world runs Init through LayoutWrapper::Show once.
    void Show() override;
    void Hide();
    void SetText(const std::wstring& text);
    void ShowEffect(bool on);

    // The element "NoteStartTurn" under the saved game's element.
    void Save(engXmlElement parent) const;
    void Load(engXmlElement parent);

    // The screen box (x, y, w, h) the banner takes at its full size while it
    // is up, growing or grown; false when it is not up.
    bool GetCover(float box[4]) const;

    bool IsHiding() const { return hiding; }
    bool IsEffectShown() const { return effect; }
    const std::wstring& GetText() const { return text; }

private:
    bool hiding = false;
    bool effect = false;
    std::wstring text;
};
