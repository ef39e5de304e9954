/*
 * The stop dialog's behaviour, plus the editor's handling of the background and save dialogs it
 * carries. StopDialog works on the level's stop at stopIndex. ShowStop fills the layout from that
 * stop, and OnEvent collects edits into stopName, priceText and picturePath, while a kind change
 * replaces the stop at once. OK writes the collected edits back, and Cancel removes a stop made
 * for this opening. The editor rebuilds the two extra layouts, drains their requests in
 * UpdateSaveDialog while their shown flags are set, and forwards mouse input to each shown dialog.
 * Picture and background paths are used only when IsResourceRelativePath accepts them.
 */
#include "editor/StopDialog.h"

#include "app/StringUtil.h"
#include "app/Variant.h"
#include "board/BoardImage.h"
#include "board/Level.h"
#include "board/Stop.h"
#include "editor/Editor.h"
#include "engine/Platform.h"
#include "layout/Image.h"
#include "layout/Layout.h"
#include "world/ScreenManager.h"

namespace {

// Indexed by a stop's invisible value 0..2, one box per state.
const char* const kStateBoxes[3] = {"cb_open", "cb_closed", "cd_invisible"};

// Nulls the pointer after deleting, so a repeated call or the destructor does nothing.
void FreeLayout(engLayout*& layout) {
    if (!layout) return;
    layout->Release();
    delete layout;
    layout = nullptr;
}

// The caller owns the result and frees it with FreeLayout.
engLayout* NewLayout(const char* layoutName) {
    auto* layout = new engLayout();
    layout->Load(layoutName);
    layout->Acquire();
    return layout;
}

}  // namespace

StopDialog::StopDialog() {
    active = true;
    mousePassThrough = false;
}

StopDialog::~StopDialog() { FreeLayouts(); }

void StopDialog::FreeLayouts() {
    FreeLayout(backgroundLayout);
    FreeLayout(saveLayout);
}

// Replaces any main layout from an earlier Init.
void StopDialog::Init() {
    FreeLayout(layout);
    layout = NewLayout("StationDialog");
    name = "StationDialog";
    ScreenManager::Instance()->Register("StationDialog", this);
}

// Null without an owner or level, or when stopIndex is outside the stop list.
Stop* StopDialog::CurrentStop() const {
    if (!owner || !owner->level) return nullptr;
    const std::vector<Stop*>& stops = owner->level->stops;
    return stopIndex >= 0 && stopIndex < static_cast<int>(stops.size()) ? stops[static_cast<size_t>(stopIndex)] : nullptr;
}

// existingStop and stopIndex are recorded even when no stop is found. All three state boxes are
// cleared before the matching one is ticked, and none is ticked outside 0..2.
void StopDialog::ShowStop(int index, bool existing) {
    existingStop = existing;
    stopIndex = index;
    Stop* stop = CurrentStop();
    if (!stop || !layout) return;
    stopName = stop->GetName();
    layout->ThrowRequest(REQUEST_VALUE, "name_inp", engVariant(stopName));
    for (const char* box : kStateBoxes) layout->ThrowRequest(REQUEST_VALUE, box, engVariant(false));
    if (stop->invisible >= 0 && stop->invisible < 3)
        layout->ThrowRequest(REQUEST_VALUE, kStateBoxes[stop->invisible], engVariant(true));
    priceText = std::to_string(stop->GetPrice());
    layout->ThrowRequest(REQUEST_VALUE, "inp_price", engVariant(priceText));
    layout->ThrowRequest(REQUEST_VALUE, "gr_stop_type", engVariant(stop->kind));
    if (stop->picture) {
        picturePath = stop->picture->GetName();
        layout->ThrowRequest(REQUEST_VALUE, "img_attraction", engVariant(picturePath));
        layout->ThrowRequest(REQUEST_VALUE, "picture_path", engVariant(picturePath));
    } else {
        // A name that loads no picture empties the frame.
        layout->ThrowRequest(REQUEST_VALUE, "img_attraction", engVariant("xfas"));
        layout->ThrowRequest(REQUEST_VALUE, "picture_path", engVariant(L""));
        picturePath.clear();
    }
}

void StopDialog::OnEvent(LayoutRequest* request) {
    if (!request) return;
    int value = 0;
    std::wstring text;
    // The kind change takes effect immediately, not on OK.
    if (LayoutRequest::IsNamed(*request, "gr_stop_type") && LayoutRequest::GetIntValue(*request, value)) {
        chosenType = value;
        ApplyStopType(chosenType);
    }
    if (LayoutRequest::IsNamed(*request, "cb_starting") && request->type == REQUEST_VALUE) SetStartingStop();
    if (request->type == REQUEST_VALUE) {
        // Name and price live only in the dialog until ApplyChanges.
        if (LayoutRequest::IsNamed(*request, "name_inp") && request->value.GetWString(text)) stopName = text;
        if (LayoutRequest::IsNamed(*request, "inp_price")) LayoutRequest::GetStringValue(*request, priceText);
        // A typed path is previewed at once when accepted.
        if (LayoutRequest::IsNamed(*request, "picture_path") && request->value.GetWString(text)) {
            picturePath = text;
            ShowPicture();
        }
    }
    if (LayoutRequest::IsClick(*request)) {
        if (LayoutRequest::IsNamed(*request, "ok_but"))
            ApplyChanges();
        else if (LayoutRequest::IsNamed(*request, "cancel_but"))
            Cancel();
        else if (LayoutRequest::IsNamed(*request, "but_load"))
            ShowPicture();
    }
}

// Ignored with no stop, a type outside STOP_TRADE..STOP_PARKING, or the same kind. The new stop
// takes the old one's slot. The level's start stop follows it only if the new kind is STOP_START,
// and is cleared otherwise.
void StopDialog::ApplyStopType(int type) {
    Stop* old = CurrentStop();
    if (!old || type < STOP_TRADE || type > STOP_PARKING || type == old->kind) return;
    Level* level = owner->level;
    Stop* stop = Stop::Create(type, old->GetName(), old->stationIndex, old->invisible, old->position.x, old->position.y);
    stop->nextWaypoint = old->nextWaypoint;
    stop->nextIsStop = old->nextIsStop;
    level->stops[static_cast<size_t>(stopIndex)] = stop;
    if (level->startStop == old) level->startStop = type == STOP_START ? stop : nullptr;
    FreeBoardImage(old->picture);
    delete old;
    stop->PlaceOnScreen();
}

// stopShown is cleared first, so the dialog closes even when no stop is found. An empty name keeps
// the old name. An accepted path frees the old picture and, unless empty, loads the new one.
void StopDialog::ApplyChanges() {
    Stop* stop = CurrentStop();
    stopShown = false;
    if (!stop) return;
    if (!stopName.empty()) stop->SetName(stopName);
    if (IsResourceRelativePath(picturePath)) {
        FreeBoardImage(stop->picture);
        if (!picturePath.empty()) stop->picture = LoadBoardImage(picturePath);
    } else {
        owner->ShowMessage("picture path refused: it must stay inside the resource directory");
    }
    stop->SetHidden(stopState);
    stop->SetPrice(Platform::string_atoi(priceText.c_str()));
    owner->modified = true;
}

void StopDialog::Cancel() {
    stopShown = false;
    // A stop that existed before the opening stays.
    if (existingStop || !owner || !owner->level) return;
    // The stop this dialog was opened for is taken away again.
    std::vector<Stop*>& stops = owner->level->stops;
    Stop* stop = CurrentStop();
    if (!stop) return;
    stops.erase(stops.begin() + stopIndex);
    // Renumbering keeps stationIndex equal to list position.
    for (size_t i = 0; i < stops.size(); ++i) stops[i]->stationIndex = static_cast<int>(i);
    if (owner->level->startStop == stop) owner->level->startStop = nullptr;
    // With 3 stops, removing one leaves 2, so a draggedStop of 2 becomes -1.
    if (owner->draggedStop >= static_cast<int>(stops.size())) owner->draggedStop = -1;
    FreeBoardImage(stop->picture);
    delete stop;
}

void StopDialog::SetStartingStop() {
    Stop* stop = CurrentStop();
    if (!stop) return;
    // The edited name is used if not empty, otherwise the stop's current name.
    owner->level->SetStartStopName(!stopName.empty() ? stopName : stop->GetName());
}

void StopDialog::ShowPicture() {
    if (!layout) return;
    // A refused path gives a message and leaves the frame unchanged.
    if (!IsResourceRelativePath(picturePath)) {
        if (owner) owner->ShowMessage("picture path refused: it must stay inside the resource directory");
        return;
    }
    layout->ThrowRequest(REQUEST_VALUE, "img_attraction", engVariant(picturePath));
}

// ---------------------------------------------------------------------------
// The editor's side of the three dialogs

void Editor::CreateStationDialogs() {
    // Each opening builds the layouts anew; the old ones go.
    stopDialog.FreeLayouts();
    // All three shown flags start cleared; the stop dialog itself is shown through Show.
    stopDialog.backgroundShown = false;
    stopDialog.backgroundLayout = NewLayout("SetBackgroundImg");
    stopDialog.stopShown = false;
    stopDialog.saveShown = false;
    stopDialog.saveLayout = NewLayout("SaveDialog");
    stopDialog.Show();
}

void Editor::AskToSave() {
    // Only sets the flag, and only while neither of the other two dialogs is open.
    if (!stopDialog.backgroundShown && !stopDialog.stopShown) stopDialog.saveShown = true;
}

void Editor::UpdateSaveDialog(float dt) {
    if (stopDialog.backgroundShown && stopDialog.backgroundLayout) {
        engLayout* dialog = stopDialog.backgroundLayout;
        dialog->Update(dt);
        // Requests are handled only while the layout is not animating; the rest wait for a later
        // frame.
        while (!dialog->IsAnimating() && dialog->RequestCount() > 0) {
            LayoutRequest request = dialog->PopRequest();
            if (LayoutRequest::IsClick(request) && LayoutRequest::IsNamed(request, "but_cancel")) {
                stopDialog.backgroundShown = false;
            } else if (request.type == REQUEST_VALUE && LayoutRequest::IsNamed(request, "path_inp")) {
                LayoutRequest::GetStringValue(request, stopDialog.backgroundPath);
            } else if (LayoutRequest::IsClick(request) && LayoutRequest::IsNamed(request, "but_load")) {
                if (!IsResourceRelativePath(stopDialog.backgroundPath)) {
                    ShowMessage("background path refused: it must stay inside the resource directory");
                    // A refused path skips to the next request; nothing is marked modified.
                    continue;
                }
                modified = true;
                level->SetBackground(stopDialog.backgroundPath);
                if (level->background) level->background->Acquire();
                level->PlaceLayers();
            }
        }
    }
    if (stopDialog.stopShown) stopDialog.Update(dt);
    if (stopDialog.saveShown && stopDialog.saveLayout) {
        engLayout* dialog = stopDialog.saveLayout;
        dialog->Update(dt);
        while (!dialog->IsAnimating() && dialog->RequestCount() > 0) {
            LayoutRequest request = dialog->PopRequest();
            if (!LayoutRequest::IsClick(request)) continue;
            if (LayoutRequest::IsNamed(request, "but_yes")) {
                // A failed save keeps the dialog away but the map marked changed.
                SaveLevel();
                stopDialog.saveShown = false;
            } else if (LayoutRequest::IsNamed(request, "but_no")) {
                stopDialog.saveShown = false;
                // Answering no clears the modified flag without saving.
                modified = false;
            }
        }
    }
}

// Every shown dialog receives the same event, so more than one may react to it.
void Editor::DispatchDialogMouse(int code, int x, int y) {
    const int point[2] = {x, y};
    if (stopDialog.backgroundShown && stopDialog.backgroundLayout) stopDialog.backgroundLayout->Mouse(code, point);
    if (stopDialog.stopShown) stopDialog.DispatchMouse(code, x, y);
    if (stopDialog.saveShown && stopDialog.saveLayout) stopDialog.saveLayout->Mouse(code, point);
}
