// Pictures of the editor's regimes and dialogs, for looking at them: written
// to the directory in VELMORA_EDITOR_SHOTS, skipped without it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/EditorFixture.h"

namespace editortest {
namespace {

using EditorShots = EditorFixture;

// The shot helper runs one 1/30 s update of the editor and the screen manager so the keys and
// mouse events before it take effect, then draws one frame and saves it as the given name plus
// .png in the directory from the variable.
TEST_F(EditorShots, EveryRegimeAndDialog) {
    const char* out = std::getenv("VELMORA_EDITOR_SHOTS");
    if (!out) GTEST_SKIP() << "set VELMORA_EDITOR_SHOTS to a directory";
    Editor& editor = OpenEditor();
    auto shot = [&](const char* name) {
        editor.Update(1.0f / 30.0f);
        ScreenManager::Instance()->Update(1.0f / 30.0f);
        const engine::test::Frame frame = engine::test::RenderOnce([] { ScreenManager::Instance()->Draw(); });
        frame.SavePng(std::string(out) + "/" + name + ".png");
    };
    Key(editor, Editor::KEY_F4);
    editor.OnMouse(MOUSE_MOVE, 500, 420);
    shot("editor_map");
    // F4, W and E are each pressed a second time after their shot, before the next regime's key is
    // pressed.
    Key(editor, Editor::KEY_F4);
    editor.stopDialog.saveShown = false;
    editor.modified = false;
    Key(editor, Editor::KEY_F3);
    // The stop dialog is opened by a press and release of mouse button 2 on the screen point of
    // the level's third stop.
    const engPoint at = StopPoint(editor.level->stops[2]);
    editor.OnMouse(MOUSE_PRESS_2, at.x, at.y);
    editor.OnMouse(MOUSE_RELEASE_2, at.x, at.y);
    shot("editor_stop");
    ClickButton(editor.stopDialog, "cancel_but");
    Key(editor, 'W');
    shot("editor_links");
    Key(editor, 'W');
    Key(editor, 'E');
    shot("editor_effects");
    Key(editor, 'E');
    Key(editor, 'S');
    // Marked as modified so that AskToSave has unsaved changes to ask about.
    editor.modified = true;
    editor.AskToSave();
    shot("editor_screen_way_save");
    editor.stopDialog.saveShown = false;
    Key(editor, Editor::KEY_F2);
    shot("editor_background");
}

}  // namespace
}  // namespace editortest
