// The map editor's stop dialog ("StationDialog"): a stop's name, price, kind
// and picture. It carries two small dialogs of the editor as well: the
// background picture ("SetBackgroundImg", key F2) and the question whether to
// save the changed map ("SaveDialog"). The editor draws, updates and feeds all
// three itself; none of them goes through the screen manager.
#pragma once

#include <string>

#include "world/LayoutWrapper.h"

class Editor;
class Stop;

class StopDialog : public LayoutWrapper {
public:
    StopDialog();
    ~StopDialog() override;

    void Init() override;
    void OnEvent(LayoutRequest* request) override;

    // Fills the dialog for the level's stop at `index`; `existing` is false for
    // a stop the same press made, which a cancel takes away again.
    void ShowStop(int index, bool existing);
    // Replaces the stop by a fresh stop of another kind (0..6) with its name,
    // index, visibility, position and link.
    void ApplyStopType(int type);
    void ApplyChanges();
    void Cancel();
    void SetStartingStop();
    void ShowPicture();
    // The edited stop, or none.
    Stop* CurrentStop() const;
    // Frees the background and save layouts.
    void FreeLayouts();

    int stopIndex = 0;
    std::wstring stopName;
    std::string priceText;
    std::wstring picturePath;
    bool existingStop = false;
    Editor* owner = nullptr;
    int stopState = 0;
    int chosenType = 0;
    bool backgroundShown = false;
    bool stopShown = false;
    bool saveShown = false;
    std::string backgroundPath;
    engLayout* backgroundLayout = nullptr;
    engLayout* saveLayout = nullptr;
    Editor* editor = nullptr;
};
