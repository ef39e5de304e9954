// The map editor's effect panel ("effectDialog"): creates, browses, deletes,
// plays and sets up the particle effects of the current effect layer.
#pragma once

#include <string>

#include "layout/OBB.h"
#include "world/LayoutWrapper.h"

class Editor;
class EffectData;

class EffectDialog : public LayoutWrapper {
public:
    explicit EffectDialog(Editor* editor);

    void Init() override;
    void OnEvent(LayoutRequest* request) override;
    int OnMouse(int code, int x, int y) override;

    void Show() override;
    void Hide();
    void ShowEffect(EffectData* shown);
    void SelectPoint(int index);
    void NewEffect();
    void NextEffect();
    void PreviousEffect();
    void DeleteEffect();
    void NextParticle();
    void PreviousParticle();
    void SetMoving(bool value);

    engOBB baseBox;
    EffectData* effect = nullptr;
    int selectedPoint = -1;
    std::string speedText;
    std::string startText;
    std::string endText;
    std::string pauseText;
    bool moveReady = false;

private:
    void FlyToEffect();
    void StepParticle(int step);
    void ShowParticleName();

    Editor* editor;
};
