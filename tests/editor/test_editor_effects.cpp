// The effect regime: the effect panel's buttons and fields, and the path of
// the current effect under the mouse.
#include <gtest/gtest.h>

#include "board/EffectData.h"
#include "editor/EditorFixture.h"

namespace editortest {
namespace {

class EditorEffects : public EditorFixture {
protected:
    // The editor in the effect regime with empty effect layers.
    Editor& OpenEmpty() {
        Editor& editor = OpenEditor();
        // Each layer owns its EffectData pointers here: they are deleted and the vector cleared,
        // so later size checks count only the effects a test makes itself.
        for (auto& effects : editor.level->effectLayers) {
            for (EffectData* effect : effects) delete effect;
            effects.clear();
        }
        // currentEffect could still point at one of the effects just freed, so it is reset before
        // the regime opens.
        editor.currentEffect = nullptr;
        editor.camera.CenterOn(512, 384);
        // The 'E' key opens the effect regime with its dialog; the first test asserts that the
        // dialog is shown.
        Key(editor, 'E');
        return editor;
    }
    static engLayoutObject* Find(Editor& editor, const char* var) {
        return editor.effectDialog.GetLayout()->FindObject(var);
    }
    // Returns a reference into the layer selected by effectLayer, so it follows the layer arrows
    // and sees later inserts and deletes.
    static std::vector<EffectData*>& Layer(Editor& editor) {
        return editor.level->effectLayers[static_cast<size_t>(editor.effectLayer)];
    }
};

TEST_F(EditorEffects, LayerArrowsWrapBetweenNineAndZero) {
    Editor& editor = OpenEmpty();
    ASSERT_TRUE(ScreenManager::Instance()->IsShown("EffectDialog"));
    EXPECT_EQ(editor.effectLayer, 0);
    // From layer 0 the left arrow wraps to 9, and from 9 the right arrow wraps back to 0.
    ClickButton(editor.effectDialog, "left_layer");
    EXPECT_EQ(editor.effectLayer, 9);
    ClickButton(editor.effectDialog, "rgiht_layer");
    EXPECT_EQ(editor.effectLayer, 0);
    ClickButton(editor.effectDialog, "rgiht_layer");
    EXPECT_EQ(editor.effectLayer, 1);
}

TEST_F(EditorEffects, WithoutEffectsThePanelShowsItsDefaultsAndANewEffectRunsDownFromTheScreenCentre) {
    Editor& editor = OpenEmpty();
    EXPECT_EQ(editor.effectDialog.effect, nullptr);
    EXPECT_EQ(editor.effectDialog.speedText, "150");
    EXPECT_EQ(editor.effectDialog.startText, "20");
    EXPECT_EQ(editor.effectDialog.endText, "40");
    EXPECT_EQ(editor.effectDialog.selectedPoint, -1);

    // The camera moves before the press, yet the new effect starts at 512,384 minus the camera
    // shift at press time: the screen centre in map coordinates.
    editor.camera.CenterOn(700, 500);
    ClickButton(editor.effectDialog, "but_new");
    ASSERT_EQ(Layer(editor).size(), 1u);
    EffectData* made = Layer(editor)[0];
    EXPECT_EQ(editor.currentEffect, made);
    EXPECT_EQ(editor.effectDialog.effect, made);
    EXPECT_EQ(made->GetName(), editor.particleNames[static_cast<size_t>(editor.particleIndex)]);
    // A new effect gets two points, the second 30 units below the first, each with pause 0.
    ASSERT_EQ(made->path.size(), 2u);
    EXPECT_FLOAT_EQ(made->path[0].x, 512.0f - g_cameraShift.x);
    EXPECT_FLOAT_EQ(made->path[0].y, 384.0f - g_cameraShift.y);
    EXPECT_FLOAT_EQ(made->path[1].x, made->path[0].x);
    EXPECT_FLOAT_EQ(made->path[1].y, made->path[0].y + 30.0f);
    EXPECT_EQ(made->pauses, (std::vector<float>{0.0f, 0.0f}));
    // Once a new effect is shown the speed field reads 250, not the 150 shown when there is no
    // effect.
    EXPECT_EQ(editor.effectDialog.speedText, "250");

    // Fields reach the shown effect.
    Send(editor.effectDialog, Event("speed_inp", engVariant("120"), REQUEST_VALUE));
    Send(editor.effectDialog, Event("start_int", engVariant("3"), REQUEST_VALUE));
    Send(editor.effectDialog, Event("end_int", engVariant("9"), REQUEST_VALUE));
    Send(editor.effectDialog, Event("show_way", engVariant(true), REQUEST_VALUE));
    Send(editor.effectDialog, Event("show_effect", engVariant(), REQUEST_VALUE));
    EXPECT_FLOAT_EQ(made->speed, 120.0f);
    EXPECT_EQ(made->startInterval, 3);
    EXPECT_EQ(made->endInterval, 9);
    EXPECT_EQ(made->params[1], 1);
    // show_effect gets an empty variant, and params[0] keeps the 1 it had on the new effect.
    EXPECT_EQ(made->params[0], 1) << "a value that is no bool changes nothing";
    // The pause field writes to the selected point, here point 1.
    editor.effectDialog.SelectPoint(1);
    Send(editor.effectDialog, Event("pause_inp", engVariant("2.5"), REQUEST_VALUE));
    EXPECT_FLOAT_EQ(made->pauses[1], 2.5f);
}

TEST_F(EditorEffects, NextAndPreviousWrapAndDeletingNeverLeavesAFreedEffectCurrent) {
    Editor& editor = OpenEmpty();
    // Each but_new appends to the current layer and shows the new effect, so after three presses
    // effects[2] is shown.
    for (int i = 0; i < 3; ++i) ClickButton(editor.effectDialog, "but_new");
    std::vector<EffectData*>& effects = Layer(editor);
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(editor.effectDialog.effect, effects[2]);
    ClickButton(editor.effectDialog, "but_next");
    EXPECT_EQ(editor.effectDialog.effect, effects[0]) << "past the last comes the first";
    ClickButton(editor.effectDialog, "but_prev");
    EXPECT_EQ(editor.effectDialog.effect, effects[2]);

    // Deleting the last effect makes the new last one current.
    ClickButton(editor.effectDialog, "but_delete");
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(editor.currentEffect, effects[1]);
    EXPECT_EQ(editor.effectDialog.effect, effects[1]);
    // Deleting the first: the one now at its place, with the ids renumbered.
    ClickButton(editor.effectDialog, "but_prev");
    ClickButton(editor.effectDialog, "but_delete");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->id, 0);
    EXPECT_EQ(editor.currentEffect, effects[0]);
    ClickButton(editor.effectDialog, "but_delete");
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(editor.currentEffect, nullptr);
    EXPECT_EQ(editor.effectDialog.effect, nullptr);
    // With the layer empty, delete, next, play and a frame of update and drawing must all run with
    // no effect shown.
    ClickButton(editor.effectDialog, "but_delete");
    ClickButton(editor.effectDialog, "but_next");
    ClickButton(editor.effectDialog, "but_play");
    RunFrames(1);
    DrawFrame(editor);
}

// Layer 0 and layer 1 each get one effect with id 0, and going back to layer 0 leaves layer 1's
// effect shown; the delete must not remove layer 0's effect just because its id matches.
TEST_F(EditorEffects, DeleteActsOnlyOnTheShownEffectsOwnLayer) {
    Editor& editor = OpenEmpty();
    ClickButton(editor.effectDialog, "but_new");
    ClickButton(editor.effectDialog, "rgiht_layer");
    ClickButton(editor.effectDialog, "but_new");
    ClickButton(editor.effectDialog, "left_layer");
    ASSERT_EQ(editor.level->effectLayers[0].size(), 1u);
    ASSERT_EQ(editor.level->effectLayers[1].size(), 1u);
    ASSERT_EQ(editor.effectDialog.effect, editor.level->effectLayers[1][0]);
    ClickButton(editor.effectDialog, "but_delete");
    EXPECT_EQ(editor.level->effectLayers[0].size(), 1u) << "layer 0's effect of the same id stays";
    EXPECT_EQ(editor.level->effectLayers[1].size(), 1u);
}

TEST_F(EditorEffects, ANewEffectIsRefusedWithoutParticleDescriptions) {
    Editor& editor = OpenEmpty();
    // With no particle names a new effect has nothing to be named after: both the new button and
    // the right arrow leave the layer empty, and the editor reports a message containing "no
    // effect".
    editor.particleNames.clear();
    ClickButton(editor.effectDialog, "but_new");
    ClickButton(editor.effectDialog, "arrowRight");
    EXPECT_TRUE(Layer(editor).empty());
    EXPECT_EQ(editor.currentEffect, nullptr);
    EXPECT_NE(editor.GetMessage().find("no effect"), std::string::npos);
}

TEST_F(EditorEffects, ParticleArrowsWrapAndReloadTheShownEffect) {
    Editor& editor = OpenEmpty();
    ClickButton(editor.effectDialog, "but_new");
    EffectData* effect = editor.effectDialog.effect;
    const int count = static_cast<int>(editor.particleNames.size());
    // The left arrow gives count - 1 and the next right arrow gives 0, so the index wraps both
    // ways; each press also renames the shown effect.
    ClickButton(editor.effectDialog, "arrowLeft");
    EXPECT_EQ(editor.particleIndex, count - 1);
    EXPECT_EQ(effect->GetName(), editor.particleNames.back());
    ClickButton(editor.effectDialog, "arrowRight");
    EXPECT_EQ(editor.particleIndex, 0);
    EXPECT_EQ(effect->GetName(), editor.particleNames.front());
}

TEST_F(EditorEffects, ThePathOfTheCurrentEffectIsEditedWithTheMouse) {
    Editor& editor = OpenEmpty();
    ClickButton(editor.effectDialog, "but_new");
    EffectData* effect = editor.currentEffect;
    ASSERT_NE(effect, nullptr);
    // params[1] is what the show_way field set in the earlier test; the mouse edits the path only
    // while it is 1.
    effect->params[1] = 1;
    effect->path = {{100, 100}, {200, 100}, {300, 100}};
    effect->pauses = {0, 1, 0};
    // Converts a map point to the screen point over it, truncating the float coordinates.
    auto at = [](const engPointF& p) { return Screen(static_cast<int>(p.x), static_cast<int>(p.y)); };

    // Dragging a middle point moves it alone, even with the modifier held.
    editor.modifierHeld = true;
    engPoint p = at(effect->path[1]);
    editor.OnMouse(MOUSE_PRESS_1, p.x, p.y);
    EXPECT_EQ(editor.selectedPathPoint, 1);
    EXPECT_EQ(editor.effectDialog.selectedPoint, 1);
    // Point 1 moves by the drag offset from 200,100 to 210,120, while point 0 stays at 100 even
    // though the modifier is held.
    editor.OnMouse(MOUSE_DRAG, p.x + 10, p.y + 20);
    editor.OnMouse(MOUSE_RELEASE_1, p.x + 10, p.y + 20);
    EXPECT_FLOAT_EQ(effect->path[1].x, 210.0f);
    EXPECT_FLOAT_EQ(effect->path[0].x, 100.0f);
    // Dragging the first point with the modifier takes the whole path along.
    p = at(effect->path[0]);
    // With the modifier, dragging point 0 by 5 moves all three points (100 to 105, 300 to 305),
    // and the effect's position follows the first point.
    editor.OnMouse(MOUSE_PRESS_1, p.x, p.y);
    editor.OnMouse(MOUSE_DRAG, p.x + 5, p.y);
    EXPECT_FLOAT_EQ(effect->path[0].x, 105.0f);
    EXPECT_FLOAT_EQ(effect->path[2].x, 305.0f);
    EXPECT_FLOAT_EQ(effect->position.x, 105.0f);
    editor.modifierHeld = false;
    // Once the modifier is released the rest of the path stops following, so point 2 stays at 305.
    editor.OnMouse(MOUSE_DRAG, p.x + 10, p.y);
    EXPECT_FLOAT_EQ(effect->path[2].x, 305.0f);
    // Removing the point being dragged ends the drag.
    p = at(effect->path[0]);
    // A right press on point 0 while it is being dragged removes it together with its pause, so
    // pauses go from {0,1,0} to {1,0} and the drag ends; the drag and release that follow have no
    // point to move.
    editor.OnMouse(MOUSE_PRESS_2, p.x, p.y);
    EXPECT_EQ(editor.selectedPathPoint, -1);
    ASSERT_EQ(effect->path.size(), 2u);
    EXPECT_EQ(effect->pauses.size(), 2u);
    EXPECT_FLOAT_EQ(effect->pauses[0], 1.0f);
    editor.OnMouse(MOUSE_DRAG, p.x + 30, p.y);
    editor.OnMouse(MOUSE_RELEASE_1, p.x + 30, p.y);

    // A right press on a segment inserts a point with no pause.
    const engPointF a = effect->path[0], b = effect->path[1];
    // The midpoint of the first segment, 3 units below it, is close enough that the right press
    // inserts a point at index 1 with pause 0.
    const engPoint mid = Screen(static_cast<int>((a.x + b.x) / 2), static_cast<int>((a.y + b.y) / 2) + 3);
    editor.OnMouse(MOUSE_PRESS_2, mid.x, mid.y);
    ASSERT_EQ(effect->path.size(), 3u);
    EXPECT_EQ(effect->pauses.size(), 3u);
    EXPECT_FLOAT_EQ(effect->pauses[1], 0.0f);
    // The path keeps its last point.
    for (int i = 0; i < 3; ++i) {
        p = at(effect->path[0]);
        editor.OnMouse(MOUSE_PRESS_2, p.x, p.y);
    }
    EXPECT_EQ(effect->path.size(), 1u);
    // Without the shown path the mouse edits nothing.
    effect->params[1] = 0;
    p = at(effect->path[0]);
    editor.OnMouse(MOUSE_PRESS_1, p.x, p.y);
    EXPECT_EQ(editor.selectedPathPoint, -1);
}

}  // namespace
}  // namespace editortest
