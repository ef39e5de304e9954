// A small panel of the map editor's screen-way regime: the index and scale of
// the selected point of the camera tour.
#pragma once

#include "world/LayoutWrapper.h"

class Editor;

class ScreenWayDialog : public LayoutWrapper {
public:
    explicit ScreenWayDialog(Editor* editor);

    void Init() override;
    void Show() override;
    void ShowPoint();

private:
    Editor* editor;
};
