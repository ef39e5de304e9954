/*
 * The map editor's effect panel, plus the editor's own effect operations that the panel calls
 * into. EffectDialog loads the "effectDialog" layout and pushes the shown effect's values into it
 * as value requests. OnEvent turns clicks and edited fields back into changes on that effect, or
 * into calls on Editor. Editor holds the state both sides share: effectLayer, currentEffect,
 * particleNames and particleIndex. The dialog's `effect` pointer follows currentEffect and is
 * cleared by Editor::DeleteEffect when that effect is freed. Editor keeps each layer's effect ids
 * equal to their list positions, and edits and draws the current effect's path.
 */
#include "editor/EffectDialog.h"

#include <algorithm>
#include <string>

#include "app/Input.h"
#include "app/StringUtil.h"
#include "app/Variant.h"
#include "board/EffectData.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "editor/Editor.h"
#include "engine/Platform.h"
#include "layout/Font.h"
#include "layout/Image.h"
#include "layout/Layout.h"
#include "world/ScreenManager.h"

namespace {

// Seconds given to the camera's FlyTo each time the panel moves the view to the shown effect.
constexpr float kFlightSeconds = 0.3f;

// Position of the first entry equal to text, or -1 when there is none; with duplicates the
// earliest one wins.
int FindName(const std::vector<std::string>& names, const std::string& text) {
    const auto it = std::find(names.begin(), names.end(), text);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

}  // namespace

// Each newly built dialog puts the editor back on effect layer 0.
EffectDialog::EffectDialog(Editor* owner) : editor(owner) {
    active = true;
    mousePassThrough = false;
    owner->effectLayer = 0;
}

// Init may run again: any earlier layout is released and deleted first. baseBox keeps its old
// value if the layout has no "base" object. The point field shows "-" until SelectPoint fills it.
void EffectDialog::Init() {
    if (layout) layout->Release();
    delete layout;
    layout = new engLayout();
    layout->Load("effectDialog");
    layout->Acquire();
    layout->Update(0.0f);
    if (engLayoutObject* base = layout->FindObject("base")) baseBox = base->GetOBB();
    layout->ThrowRequest(REQUEST_VALUE, "layer", engVariant(editor->effectLayer));
    layout->ThrowRequest(REQUEST_VALUE, "point_id", engVariant("-"));
    name = "EffectDialog";
    ScreenManager::Instance()->Register("EffectDialog", this);
}

int EffectDialog::OnMouse(int /*code*/, int x, int y) {
    // Clicks on the panel must not edit the map below it.
    return baseBox.ContainsXY(static_cast<float>(x), static_cast<float>(y)) ? 1 : 0;
}

// Does nothing without a shown effect; otherwise the camera travels to the effect's position over
// kFlightSeconds.
void EffectDialog::FlyToEffect() {
    if (effect) editor->camera.FlyTo(effect->position, std::nullopt, kFlightSeconds, false);
}

// GetCurrentEffect falls back to the first effect of the current layer, so a freshly opened panel
// shows that one when nothing was chosen.
void EffectDialog::Show() {
    effect = editor->GetCurrentEffect();
    ShowEffect(effect);
    ScreenManager::Instance()->Show("EffectDialog", 1, 1, 1, 1, 1);
    FlyToEffect();
}

// With selectedPoint at -1, pause edits are ignored until a point is picked again.
void EffectDialog::Hide() {
    ScreenManager::Instance()->Hide("EffectDialog");
    selectedPoint = -1;
}

// The name field is written only when particleIndex points into particleNames; at -1 or past the
// end it keeps its old text.
void EffectDialog::ShowParticleName() {
    const std::vector<std::string>& names = editor->particleNames;
    const int index = editor->particleIndex;
    if (layout && index >= 0 && index < static_cast<int>(names.size()))
        layout->ThrowRequest(REQUEST_VALUE, "effect_name", engVariant(names[static_cast<size_t>(index)]));
}

// The pointer is stored even without a layout. params[0], [1] and [2] feed the show_effect,
// show_way and but_move boxes. Speed is shown truncated to an int, so 150.7 reads "150".
void EffectDialog::ShowEffect(EffectData* shown) {
    effect = shown;
    if (!layout) return;
    if (shown) {
        // Moves the editor's particleIndex to this effect's emitter, so the arrow buttons step on
        // from it.
        editor->SelectParticle(shown->GetName());
        layout->ThrowRequest(REQUEST_VALUE, "effect_name", engVariant(shown->GetName()));
        layout->ThrowRequest(REQUEST_VALUE, "id", engVariant(shown->id));
        layout->ThrowRequest(REQUEST_VALUE, "show_effect", engVariant(shown->params[0] != 0));
        layout->ThrowRequest(REQUEST_VALUE, "show_way", engVariant(shown->params[1] != 0));
        layout->ThrowRequest(REQUEST_VALUE, "but_move", engVariant(shown->params[2] != 0));
        speedText = std::to_string(static_cast<int>(shown->speed));
        startText = std::to_string(shown->startInterval);
        endText = std::to_string(shown->endInterval);
        selectedPoint = 0;
    } else {
        // With no effect the fields show defaults; OnEvent keeps the text but writes it to no
        // effect until one exists.
        layout->ThrowRequest(REQUEST_VALUE, "id", engVariant("effects list empty"));
        ShowParticleName();
        for (const char* box : {"show_effect", "show_way", "but_move"}) layout->ThrowRequest(REQUEST_VALUE, box, engVariant(0));
        speedText = "150";
        startText = "20";
        endText = "40";
        selectedPoint = -1;
    }
    layout->ThrowRequest(REQUEST_VALUE, "speed_inp", engVariant(speedText));
    layout->ThrowRequest(REQUEST_VALUE, "start_int", engVariant(startText));
    layout->ThrowRequest(REQUEST_VALUE, "end_int", engVariant(endText));
}

// Out-of-range indices are ignored and keep the old selection; a -1 from a missed click therefore
// leaves it unchanged. selectedPoint is set even when there is no layout.
void EffectDialog::SelectPoint(int index) {
    if (!effect || index < 0 || index >= static_cast<int>(effect->pauses.size())) return;
    selectedPoint = index;
    if (!layout) return;
    layout->ThrowRequest(REQUEST_VALUE, "point_id", engVariant(index));
    layout->ThrowRequest(REQUEST_VALUE, "pause_inp", engVariant(effect->pauses[static_cast<size_t>(index)]));
}

void EffectDialog::NewEffect() {
    // When Editor::NewEffect refuses (no usable particle), the panel keeps showing the previous
    // effect.
    if (EffectData* made = editor->NewEffect(editor->effectLayer)) ShowEffect(made);
}

void EffectDialog::NextEffect() {
    if (!effect) return;
    // The id is the effect's position in its layer; SelectEffect wraps, so going next from the
    // last effect lands on index 0.
    editor->SelectEffect(effect->id + 1);
    ShowEffect(editor->GetCurrentEffect());
    FlyToEffect();
}

void EffectDialog::PreviousEffect() {
    if (!effect) return;
    // Going back from index 0 gives -1, which SelectEffect turns into the last effect.
    editor->SelectEffect(effect->id - 1);
    ShowEffect(editor->GetCurrentEffect());
    FlyToEffect();
}

void EffectDialog::DeleteEffect() {
    if (!effect) return;
    // The id counts in the effect's own layer; another layer's effect at the
    // same place must not go instead.
    const std::vector<EffectData*>& effects = editor->level->effectLayers[static_cast<size_t>(editor->effectLayer)];
    if (effect->id < 0 || effect->id >= static_cast<int>(effects.size()) ||
        effects[static_cast<size_t>(effect->id)] != effect) {
        editor->ShowMessage("the shown effect is on another layer");
        return;
    }
    // Editor::DeleteEffect also clears the dialog's pointer. The following ShowEffect gets null
    // when the layer is now empty and shows the defaults.
    editor->DeleteEffect(effect->id);
    effect = nullptr;
    ShowEffect(editor->GetCurrentEffect());
    FlyToEffect();
}

void EffectDialog::NextParticle() { StepParticle(1); }

void EffectDialog::PreviousParticle() { StepParticle(-1); }

// Does nothing while no particle is chosen. The double modulo keeps the result non-negative: with
// 5 names, index 0 and step -1, ((0-1)%5+5)%5 = 4, because C++ % of -1 yields -1.
void EffectDialog::StepParticle(int step) {
    std::vector<std::string>& names = editor->particleNames;
    if (editor->particleIndex == -1 || names.empty()) return;
    const int count = static_cast<int>(names.size());
    editor->particleIndex = ((editor->particleIndex + step) % count + count) % count;
    // The shown effect takes the new emitter and plays it at once.
    if (effect) {
        effect->SetEmitter(names[static_cast<size_t>(editor->particleIndex)]);
        effect->Play();
    }
    ShowParticleName();
}

void EffectDialog::SetMoving(bool value) {
    // Param slot 2 is the one ShowEffect shows in the but_move box.
    if (effect) effect->SetParam(value ? 1 : 0, 2);
}

// Clicks are handled first. The named value checks below run for the same request as well, so one
// request can take a branch in each part.
void EffectDialog::OnEvent(LayoutRequest* request) {
    if (!request) return;
    Level* level = editor->level;
    if (LayoutRequest::IsClick(*request)) {
        auto clicked = [request](const char* button) { return LayoutRequest::IsNamed(*request, button); };
        if (clicked("arrowRight")) {
            NextParticle();
        } else if (clicked("arrowLeft")) {
            PreviousParticle();
        } else if (clicked("but_new")) {
            NewEffect();
        } else if (clicked("but_next")) {
            NextEffect();
        } else if (clicked("but_prev")) {
            PreviousEffect();
        } else if (clicked("but_delete")) {
            DeleteEffect();
        } else if (clicked("but_play")) {
            if (effect) effect->Restart();
        } else if (clicked("but_restart")) {
            if (effect) effect->Rewind();
        } else if (clicked("but_play_all") || clicked("but_restart_all")) {
            // Restart or Rewind is applied to every effect of every layer, not only to the shown
            // one.
            const bool play = clicked("but_play_all");
            if (level)
                for (auto& effects : level->effectLayers)
                    for (EffectData* each : effects) play ? each->Restart() : each->Rewind();
        } else if (clicked("left_layer") || clicked("rgiht_layer")) {
            // The layer wraps within Level::EFFECT_LAYERS: left from 0 goes to the last layer.
            // Neither currentEffect nor the shown effect changes here.
            int& layer = editor->effectLayer;
            if (clicked("left_layer"))
                layer = layer - 1 < 0 ? Level::EFFECT_LAYERS - 1 : layer - 1;
            else
                layer = layer + 1 >= Level::EFFECT_LAYERS ? 0 : layer + 1;
            if (layout) layout->ThrowRequest(REQUEST_VALUE, "layer", engVariant(layer));
        }
    }

    bool on = false;
    std::string text;
    if (LayoutRequest::IsNamed(*request, "but_move")) {
        // The first but_move request only sets moveReady; the moving flag is written from the
        // second request on.
        if (!moveReady)
            moveReady = true;
        else if (LayoutRequest::GetBoolValue(*request, on))
            SetMoving(on);
    } else if (LayoutRequest::IsNamed(*request, "show_effect") || LayoutRequest::IsNamed(*request, "show_way")) {
        // show_effect writes param slot 0 and show_way writes slot 1.
        if (effect && LayoutRequest::GetBoolValue(*request, on))
            effect->SetParam(on ? 1 : 0, LayoutRequest::IsNamed(*request, "show_effect") ? 0 : 1);
    } else if (LayoutRequest::IsNamed(*request, "speed_inp")) {
        // The text is kept even without an effect; the number is parsed from it only when an
        // effect is shown.
        if (LayoutRequest::GetStringValue(*request, text)) {
            speedText = text;
            if (effect) effect->speed = Platform::string_atof(text.c_str());
        }
    } else if (LayoutRequest::IsNamed(*request, "start_int")) {
        if (LayoutRequest::GetStringValue(*request, text)) {
            startText = text;
            if (effect) effect->startInterval = Platform::string_atoi(text.c_str());
        }
    } else if (LayoutRequest::IsNamed(*request, "end_int")) {
        if (LayoutRequest::GetStringValue(*request, text)) {
            endText = text;
            if (effect) effect->endInterval = Platform::string_atoi(text.c_str());
        }
    } else if (LayoutRequest::IsNamed(*request, "pause_inp")) {
        if (LayoutRequest::GetStringValue(*request, text)) {
            pauseText = text;
            // The pause goes to the selected point only while that index is still within the
            // effect's pauses.
            if (effect && selectedPoint >= 0 && selectedPoint < static_cast<int>(effect->pauses.size()))
                effect->pauses[static_cast<size_t>(selectedPoint)] = Platform::string_atof(text.c_str());
        }
    }
}

// ---------------------------------------------------------------------------
// The editor's effect operations

EffectData* Editor::GetCurrentEffect() {
    // A cached effect is returned whichever layer it is in. Otherwise the current layer's first
    // effect is cached and returned, or null when there is no level or the layer is empty.
    if (currentEffect) return currentEffect;
    if (!level) return nullptr;
    const std::vector<EffectData*>& effects = level->effectLayers[static_cast<size_t>(effectLayer)];
    if (!effects.empty()) currentEffect = effects.front();
    return currentEffect;
}

// Wraps at both ends: -1 becomes the last effect and size becomes 0; an empty layer leaves
// currentEffect alone.
void Editor::SelectEffect(int index) {
    const std::vector<EffectData*>& effects = level->effectLayers[static_cast<size_t>(effectLayer)];
    if (effects.empty()) return;
    if (index < 0) index = static_cast<int>(effects.size()) - 1;
    if (index >= static_cast<int>(effects.size())) index = 0;
    currentEffect = effects[static_cast<size_t>(index)];
}

void Editor::DeleteEffect(int index) {
    std::vector<EffectData*>& effects = level->effectLayers[static_cast<size_t>(effectLayer)];
    if (index < 0 || index >= static_cast<int>(effects.size())) return;
    EffectData* removed = effects[static_cast<size_t>(index)];
    effects.erase(effects.begin() + index);
    // Renumbering keeps id equal to list position, which SelectEffect, DeleteEffect and the
    // dialog's layer check rely on.
    for (size_t i = 0; i < effects.size(); ++i) effects[i]->id = static_cast<int>(i);
    // Never leave a freed effect current: the one now at its place, else the new last one.
    if (index < static_cast<int>(effects.size()))
        currentEffect = effects[static_cast<size_t>(index)];
    else
        currentEffect = effects.empty() ? nullptr : effects.back();
    // The dialog's pointer is dropped before the delete so it never holds the freed effect.
    if (effectDialog.effect == removed) effectDialog.effect = nullptr;
    // Path point indices belonged to the removed effect.
    selectedPathPoint = -1;
    delete removed;
}

EffectData* Editor::NewEffect(int layerIndex) {
    // Without a valid chosen particle, a message is shown and no effect is made.
    if (particleNames.empty() || particleIndex < 0 || particleIndex >= static_cast<int>(particleNames.size())) {
        ShowMessage("no particle descriptions in gfx\\Particles: no effect made");
        return nullptr;
    }
    std::vector<EffectData*>& effects = level->effectLayers[static_cast<size_t>(layerIndex)];
    auto* effect = new EffectData();
    // The id equals the index the effect gets at the push_back below.
    effect->id = static_cast<int>(effects.size());
    effect->SetEmitter(particleNames[static_cast<size_t>(particleIndex)]);
    // A fixed screen point, turned into map coordinates by dividing by g_cameraScale and
    // subtracting g_cameraShift.
    const engPointF start{512.0f / g_cameraScale.x - g_cameraShift.x, 384.0f / g_cameraScale.y - g_cameraShift.y};
    // A path of two points, the second 30 units lower, with one zero pause per point; pauses run
    // parallel to path.
    effect->path = {start, engPointF{start.x, start.y + 30.0f}};
    effect->pauses = {0.0f, 0.0f};
    effect->SetPosition(start.x, start.y);
    effect->Play();
    effects.push_back(effect);
    currentEffect = effect;
    return effect;
}

void Editor::SelectParticle(const std::string& particleName) {
    // An unknown name leaves particleIndex as it was.
    const int index = FindName(particleNames, particleName);
    if (index != -1) particleIndex = index;
}

// Acts only while the current effect's path is shown. A left press picks the point under the
// cursor, a release drops it, a right press deletes or inserts a point, and a drag moves the
// picked point.
void Editor::EditEffectPath(int code, int x, int y) {
    EffectData* effect = currentEffect;
    if (!effect || effect->params[1] == 0) return;
    std::vector<engPointF>& path = effect->path;
    const int count = static_cast<int>(path.size());
    if (code == MOUSE_PRESS_1) {
        // Drag deltas are measured from this point and it is updated on each drag event.
        pathDragPoint = {static_cast<float>(x), static_cast<float>(y)};
        selectedPathPoint = effect->FindPointAt(static_cast<float>(x), static_cast<float>(y));
        effectDialog.SelectPoint(selectedPathPoint);
    } else if (code == MOUSE_RELEASE_1) {
        selectedPathPoint = -1;
    } else if (code == MOUSE_PRESS_2) {
        const int point = effect->FindPointAt(static_cast<float>(x), static_cast<float>(y));
        if (point != -1) {
            // A path keeps at least its first point.
            if (count <= 1) return;
            path.erase(path.begin() + point);
            // The matching pause is removed too, when one exists.
            if (point < static_cast<int>(effect->pauses.size())) effect->pauses.erase(effect->pauses.begin() + point);
            // The selection keeps pointing at the same point: a selected 3 becomes 2 when point 1
            // goes.
            if (selectedPathPoint == point)
                selectedPathPoint = -1;
            else if (selectedPathPoint > point)
                --selectedPathPoint;
            // The first point is the effect's position, so it moves to the new first point.
            if (point == 0) effect->SetPosition(path.front().x, path.front().y);
        } else {
            engPointF nearest{0, 0};
            // Returns the insertion index and fills nearest with the point on the segment; -1
            // means the click was on no segment.
            const int at = effect->FindSegmentAt(static_cast<float>(x), static_cast<float>(y), &nearest);
            if (at == -1) return;
            path.insert(path.begin() + at, nearest);
            if (at <= static_cast<int>(effect->pauses.size())) effect->pauses.insert(effect->pauses.begin() + at, 0.0f);
            // Selected 2 with an insert at 1 becomes 3.
            if (selectedPathPoint >= at) ++selectedPathPoint;
        }
    } else if (code == MOUSE_DRAG && selectedPathPoint >= 0 && selectedPathPoint < count) {
        const float dx = static_cast<float>(x) - pathDragPoint.x;
        const float dy = static_cast<float>(y) - pathDragPoint.y;
        pathDragPoint = {static_cast<float>(x), static_cast<float>(y)};
        engPointF& point = path[static_cast<size_t>(selectedPathPoint)];
        point.x += dx;
        point.y += dy;
        // Dragging point 0 moves the effect. With the modifier held, the rest of the path moves by
        // the same delta.
        if (selectedPathPoint == 0) {
            effect->SetPosition(point.x, point.y);
            if (modifierHeld) {
                for (size_t i = 1; i < path.size(); ++i) {
                    path[i].x += dx;
                    path[i].y += dy;
                }
            }
        }
    }
}

void Editor::UpdateEffects(float dt) {
    // Does nothing without a level.
    if (level) level->UpdateEffects(dt);
}

// The caption "id_N" sits 20 right of and 10 above the first point, in screen coordinates made by
// adding g_cameraShift.
void Editor::DrawEffectPath(EffectData* effect) {
    const std::vector<engPointF>& path = effect->path;
    DrawPolyline(path);
    if (!path.empty())
        Caption(NearestInt(path[0].x + g_cameraShift.x) + 20, NearestInt(path[0].y + g_cameraShift.y) - 10,
                GlobalData::FormatMessage("id_%d", effect->id));
}

// The level is drawn, then every effect of every layer. The path (for moving effects) and the
// marker are drawn only where params[1] is 1, and the effect itself only where params[0] is
// non-zero.
void Editor::DrawEffectEditor() {
    level->DrawBackground();
    level->DrawObjects();
    level->DrawStops();
    Caption(10, 40, "EFFECT EDITOR");
    for (auto& effects : level->effectLayers) {
        for (EffectData* effect : effects) {
            if (effect->params[1] == 1) {
                if (effect->IsMovingEffect()) DrawEffectPath(effect);
                if (markerImage)
                    markerImage->DrawRotatedScaledAt(
                        engPointF{effect->position.x + g_cameraShift.x, effect->position.y + g_cameraShift.y}, 0.0f,
                        engPointF{1.0f, 1.0f}, 0);
            }
            if (effect->params[0] != 0) effect->Draw();
        }
    }
}
