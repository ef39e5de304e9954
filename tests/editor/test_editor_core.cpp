// The editor's set-up, its picture lists and keys, regimes, picture placing
// and level saving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/FileSystem.h"
#include "board/LevelList.h"
#include "editor/EditorFixture.h"

namespace editortest {
namespace {

using EditorCore = EditorFixture;

TEST_F(EditorCore, OpeningShowsTheEditorAloneOverLevelZeroAndReopeningKeepsOneCopyOfEachList) {
    Editor& editor = OpenEditor();
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("Editor"));
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("ScreenWayDialog"));
    ASSERT_NE(editor.level, nullptr);
    EXPECT_EQ(editor.level->mapPath, LevelList::Instance()->GetLevelName(0));
    EXPECT_EQ(editor.levelIndex, 0);
    EXPECT_TRUE(editor.pointMode);
    EXPECT_EQ(editor.layer, 1);

    // Picture sets are the folders under gfx\City, sorted, each with its pictures.
    const std::vector<std::string> folders =
        engFileSystem::Instance()->ListDirectories("gfx\\City\\*");
    ASSERT_FALSE(folders.empty());
    ASSERT_EQ(editor.pictureSets.size(), folders.size());
    for (size_t i = 0; i < folders.size(); ++i) {
        EXPECT_EQ(editor.pictureSets[i].name, folders[i]);
        EXPECT_FALSE(editor.pictureSets[i].pictures.empty()) << folders[i];
    }
    const std::string first = editor.pictureSets[0].pictures[0]->fileName;
    // rfind from position 0 can match only at the start, so this checks that the picture's file
    // name begins with the first folder and a backslash.
    EXPECT_EQ(first.rfind(folders[0] + "\\", 0), 0u) << first;
    ASSERT_NE(editor.pictureSets[0].pictures[0]->image, nullptr);
    EXPECT_TRUE(editor.pictureSets[0].pictures[0]->image->IsLoaded());
    ASSERT_FALSE(editor.particleNames.empty());
    EXPECT_NE(std::find(editor.particleNames.begin(), editor.particleNames.end(), "smoke"), editor.particleNames.end());
    EXPECT_EQ(editor.particleIndex, 0);

    const size_t levels = editor.levelNames.size(), sets = editor.pictureSets.size(),
                 particles = editor.particleNames.size();
    // The editor's level names come from the level list, one per level.
    EXPECT_EQ(levels, static_cast<size_t>(LevelList::Instance()->GetCount()));
    // F3 switches on the stop regime, so the check at the end shows that reopening resets it. The
    // two extra openings also check that the level, picture-set and particle lists are not filled
    // a second time.
    Key(editor, Editor::KEY_F3);
    OpenEditor();
    OpenEditor();
    EXPECT_EQ(editor.levelNames.size(), levels);
    EXPECT_EQ(editor.pictureSets.size(), sets);
    EXPECT_EQ(editor.particleNames.size(), particles);
    EXPECT_FALSE(editor.stopRegime) << "every opening starts over";
}

TEST_F(EditorCore, PictureKeysWrapTheirTables) {
    Editor& editor = OpenEditor();
    // Three sets of four pictures, so the wraps are easy to follow.
    editor.pictureSets.clear();
    for (const char* folder : {"a", "b", "c"}) {
        PictureSet set{folder, {}};
        for (int i = 0; i < 4; ++i) set.pictures.push_back(std::make_unique<MapObject>());
        editor.pictureSets.push_back(std::move(set));
    }
    struct Case {
        int set, index, key;
        int wantSet, wantIndex;
    };
    // Each case sets a set and an index, presses one key and expects the pair after it. Page Up
    // moves ten forward: 3 + 10 = 13, wrapped to 1. Page Down moves ten back: 1 - 10 = -9, wrapped
    // to 3. F7 steps to the next set and F8 to the previous one, both wrapping and resetting the
    // index to 0.
    const Case cases[] = {
        {0, 3, Editor::KEY_PAGE_UP, 0, 1},   // 13 less 4 until below 4
        {0, 1, Editor::KEY_PAGE_DOWN, 0, 3}, // -9 plus 4 until not negative
        {0, 3, Editor::KEY_A, 0, 0},
        {0, 0, Editor::KEY_Z, 0, 3},
        {2, 2, Editor::KEY_F7, 0, 0},
        {0, 2, Editor::KEY_F8, 2, 0},
        {1, 2, Editor::KEY_F7, 2, 0},
    };
    for (const Case& c : cases) {
        editor.pictureSet = c.set;
        editor.pictureIndex = c.index;
        Key(editor, c.key);
        // The trace names the key in any failure of the two checks after it.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(editor.pictureSet, c.wantSet);
        EXPECT_EQ(editor.pictureIndex, c.wantIndex);
    }
    // For F1 only the range is checked, over twenty presses, so whatever it picks must stay inside
    // the set's four pictures.
    for (int i = 0; i < 20; ++i) {
        Key(editor, Editor::KEY_F1);
        EXPECT_GE(editor.pictureIndex, 0);
        EXPECT_LT(editor.pictureIndex, 4);
    }
}

TEST_F(EditorCore, PictureKeysAndPlacingDoNothingWithoutPictures) {
    Editor& editor = OpenEditor();
    // F4 enters the map regime, where a click places the current picture.
    Key(editor, Editor::KEY_F4);
    ASSERT_TRUE(editor.mapRegime);
    const size_t objects = editor.level->layer1.size();
    // The first pass has no sets at all, the second one set with no pictures. In both, the keys
    // must not move the selection, a click must place nothing, and updating and drawing must still
    // run.
    for (int emptied = 0; emptied < 2; ++emptied) {
        if (emptied == 0) {
            editor.pictureSets.clear();
        } else {
            editor.pictureSets.push_back(PictureSet{"empty", {}});
        }
        for (int key : {Editor::KEY_F1, Editor::KEY_A, Editor::KEY_Z, Editor::KEY_PAGE_UP, Editor::KEY_PAGE_DOWN,
                        Editor::KEY_F7, Editor::KEY_F8, Editor::KEY_SPACE}) {
            Key(editor, key);
            // With nothing to step through, both the index and the set stay 0 for every key.
            EXPECT_EQ(editor.pictureIndex, 0) << key;
            EXPECT_EQ(editor.pictureSet, 0) << key;
        }
        Click(editor, 400, 300);
        EXPECT_EQ(editor.level->layer1.size(), objects);
        RunFrames(1);
        DrawFrame(editor);
    }
}

TEST_F(EditorCore, PlacingPicturesAndDeletingThemOnTheCurrentLayer) {
    Editor& editor = OpenEditor();
    Key(editor, Editor::KEY_F4);
    const size_t below = editor.level->layer1.size(), above = editor.level->layer2.size();
    Key(editor, Editor::KEY_SPACE);  // mirrored from now on
    Click(editor, 500, 400);
    ASSERT_EQ(editor.level->layer1.size(), below + 1);
    const MapObject* placed = editor.level->layer1.back();
    EXPECT_EQ(placed->fileName, editor.CurrentTemplate()->fileName);
    EXPECT_TRUE(placed->reverseX);
    // A click's map point is the screen point less the rounded camera shift, the inverse of Screen
    // in the fixture. With a shift of (-100, 0), screen x 500 gives map x 600.
    EXPECT_EQ(placed->x, static_cast<float>(500 - NearestInt(g_cameraShift.x)));
    EXPECT_EQ(placed->y, static_cast<float>(400 - NearestInt(g_cameraShift.y)));
    EXPECT_TRUE(editor.modified);

    // Home makes layer 2 the one that takes placed pictures; End returns to layer 1, as the layer
    // sizes show.
    Key(editor, Editor::KEY_HOME);
    Click(editor, 520, 410);
    EXPECT_EQ(editor.level->layer2.size(), above + 1);
    EXPECT_EQ(editor.level->layer2.back()->layer, 2);

    // Deleting takes the topmost picture of the current layer under the mouse.
    Key(editor, Editor::KEY_DELETE);
    ASSERT_TRUE(editor.deleting);
    // Moving the mouse picks the hovered picture, and the press then deletes it.
    editor.OnMouse(MOUSE_MOVE, 520, 410);
    EXPECT_EQ(editor.hoveredObject, editor.level->layer2.back());
    editor.OnMouse(MOUSE_PRESS_1, 520, 410);
    EXPECT_EQ(editor.level->layer2.size(), above);
    EXPECT_NE(editor.hoveredObject, placed) << "no pointer to a deleted picture stays";
    EXPECT_EQ(editor.level->layer1.size(), below + 1);
    Key(editor, Editor::KEY_END);
    // In delete mode the third mouse button deletes as well as the first.
    editor.OnMouse(MOUSE_PRESS_3, 500, 400);
    EXPECT_EQ(editor.level->layer1.size(), below);
}

TEST_F(EditorCore, DeleteTogglesOnlyInTheMapStopAndLinkRegimes) {
    struct Case {
        int regimeKey;  // 0: none
        bool shift;
        bool toggles;
    };
    // Each toggling key switches on exactly one of the map, stop and link regimes. E switches on
    // none of them, so Delete does nothing there. W is also pressed with Shift held.
    const Case cases[] = {
        {0, false, false},
        {Editor::KEY_F4, false, true},
        {Editor::KEY_F3, false, true},
        {Editor::KEY_NUMPAD_DIVIDE, false, true},
        {'W', false, true},
        {'W', true, true},
        {'E', false, false},
    };
    for (const Case& c : cases) {
        // Reopening starts each case over with no regime on, as the first test shows.
        Editor& editor = OpenEditor();
        engInput::Instance()->modifiers[0] = c.shift ? KEYFLAG_SHIFT : 0;
        if (c.regimeKey) Key(editor, c.regimeKey);
        // Shift is released before Delete is pressed, so only the regime key sees it.
        engInput::Instance()->modifiers[0] = 0;
        SCOPED_TRACE(c.regimeKey);
        // The booleans add as 0 or 1, so the sum counts how many of the three regimes are on.
        const int regimes = editor.mapRegime + editor.stopRegime + editor.linkRegime;
        EXPECT_EQ(regimes, c.toggles ? 1 : 0) << "W toggles once, whatever the case";
        Key(editor, Editor::KEY_DELETE);
        EXPECT_EQ(editor.deleting, c.toggles);
        Key(editor, Editor::KEY_DELETE);
        EXPECT_FALSE(editor.deleting);
    }
}

TEST_F(EditorCore, RegimeSwitchesClearEachOtherAndLeavingAChangedRegimeAsksToSave) {
    Editor& editor = OpenEditor();
    Key(editor, 'E');
    EXPECT_TRUE(editor.effectRegime);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("EffectDialog"));
    Key(editor, Editor::KEY_F3);
    EXPECT_TRUE(editor.stopRegime);
    EXPECT_FALSE(editor.effectRegime);
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("EffectDialog"));
    Key(editor, 'S');
    EXPECT_TRUE(editor.screenWayRegime);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("ScreenWayDialog"));
    EXPECT_TRUE(editor.stopRegime) << "the screen way runs beside the stop regime";
    Key(editor, 'S');
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("ScreenWayDialog"));

    // With the map marked changed, leaving the stop regime turns it off and raises the save
    // question.
    editor.modified = true;
    Key(editor, Editor::KEY_F3);
    EXPECT_FALSE(editor.stopRegime);
    EXPECT_TRUE(editor.stopDialog.saveShown);
    // "No" drops the mark, so the next level key switches without asking.
    Post(editor.stopDialog.saveLayout, "but_no");
    // The posted click waits in the layout's queue until the next Update handles it.
    editor.Update(0.0f);
    EXPECT_FALSE(editor.stopDialog.saveShown);
    EXPECT_FALSE(editor.modified);
    // F11 loads the next level and F10 the one before. From level 1, two presses of F10 pass level
    // 0 and wrap to the last level.
    Key(editor, Editor::KEY_F11);
    EXPECT_EQ(editor.levelIndex, 1);
    EXPECT_EQ(editor.level->mapPath, LevelList::Instance()->GetLevelName(1));
    Key(editor, Editor::KEY_F10);
    Key(editor, Editor::KEY_F10);
    EXPECT_EQ(editor.levelIndex, LevelList::Instance()->GetCount() - 1) << "wraps below the first level";
}

// Tab flips showStops, and outside the stop regime the level's flag follows it. Entering the stop
// regime shows the stops even while showStops is off, and Tab still flips the flag there.
TEST_F(EditorCore, TabShowsAndHidesTheStopsOutsideTheStopRegime) {
    Editor& editor = OpenEditor();
    Key(editor, Editor::KEY_TAB);
    EXPECT_FALSE(editor.showStops);
    EXPECT_FALSE(editor.level->stopsVisible);
    Key(editor, Editor::KEY_F3);
    EXPECT_TRUE(editor.level->stopsVisible);
    Key(editor, Editor::KEY_TAB);
    EXPECT_TRUE(editor.showStops);
}

TEST_F(EditorCore, SavingWritesTheLevelFileInTheResourceDirectoryThatLoadsBackEqual) {
    const std::string original = boardtest::ReadText(buildRes + "levels/level1.xml");
    Editor& editor = OpenEditor();
    Level* level = editor.level;
    Key(editor, Editor::KEY_F3);
    // In the stop regime this click opens the stop dialog.
    Click(editor, 300, 200);
    ASSERT_TRUE(editor.stopDialog.stopShown);
    // The dialog's inputs arrive as value requests, the name as wide text and the price as text;
    // OK then commits them to the level.
    Send(editor.stopDialog, Event("name_inp", engVariant(L"Harbour Gate"), REQUEST_VALUE));
    Send(editor.stopDialog, Event("inp_price", engVariant("64000"), REQUEST_VALUE));
    ClickButton(editor.stopDialog, "ok_but");
    ASSERT_TRUE(editor.modified);

    Key(editor, Editor::KEY_F5);
    EXPECT_FALSE(editor.modified);
    EXPECT_EQ(editor.LevelFilePath(), res + "levels/level1.xml");
    EXPECT_EQ(boardtest::ReadText(buildRes + "levels/level1.xml"), original) << "the build's copy stays";
    EXPECT_NE(boardtest::ReadText(res + "levels/level1.xml"), original);
    EXPECT_FALSE(std::filesystem::exists(dir + "levels/level1.xml")) << "not in the user directory";

    // Loading by a relative path reads from the resource directory set in the fixture, so this
    // reads the copy just saved.
    Level loaded;
    loaded.LoadMap("levels/level1.xml");
    // Stops are compared index by index, so saving must keep their order as well as their fields.
    ASSERT_EQ(loaded.stops.size(), level->stops.size());
    for (size_t i = 0; i < loaded.stops.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loaded.stops[i]->GetName(), level->stops[i]->GetName());
        EXPECT_EQ(loaded.stops[i]->position.x, level->stops[i]->position.x);
        EXPECT_EQ(loaded.stops[i]->position.y, level->stops[i]->position.y);
        EXPECT_EQ(loaded.stops[i]->kind, level->stops[i]->kind);
        EXPECT_EQ(loaded.stops[i]->GetPrice(), level->stops[i]->GetPrice());
        EXPECT_EQ(loaded.stops[i]->nextWaypoint, level->stops[i]->nextWaypoint);
        EXPECT_EQ(loaded.stops[i]->nextIsStop, level->stops[i]->nextIsStop);
    }
    bool found = false;
    // The new stop's name and price must come back from the file.
    for (Stop* stop : loaded.stops) found |= stop->GetName() == L"Harbour Gate" && stop->GetPrice() == 64000;
    EXPECT_TRUE(found);
    ASSERT_EQ(loaded.waypoints.size(), level->waypoints.size());
    for (size_t i = 0; i < loaded.waypoints.size(); ++i) {
        EXPECT_EQ(loaded.waypoints[i]->x, level->waypoints[i]->x);
        EXPECT_EQ(loaded.waypoints[i]->nextIndex, level->waypoints[i]->nextIndex);
    }
    EXPECT_EQ(loaded.layer1.size(), level->layer1.size());
    EXPECT_EQ(loaded.cameraTour.size(), level->cameraTour.size());
    EXPECT_EQ(loaded.backgroundName, level->backgroundName);
}

TEST_F(EditorCore, AFailedSaveSaysSoAndKeepsTheMapMarkedChanged) {
    Editor& editor = OpenEditor();
    const std::string before = boardtest::ReadText(res + "levels/level1.xml");
    struct Case {
        std::string fileName;
    };
    // A missing folder, a path out of the resource directory, an absolute path and an empty name;
    // each must fail to save.
    const Case cases[] = {{"nowhere/level1.xml"}, {"../level1.xml"}, {"/tmp/level1.xml"}, {""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        // The save writes under the name held in levelNames for the current level, so replacing it
        // changes where the save goes.
        editor.levelNames[0] = c.fileName;
        editor.modified = true;
        Key(editor, Editor::KEY_F5);
        EXPECT_TRUE(editor.modified);
        // The message must begin with NOT SAVED.
        EXPECT_EQ(editor.GetMessage().rfind("NOT SAVED", 0), 0u) << editor.GetMessage();
        // The save dialog's "yes" fails the same way.
        editor.stopDialog.saveShown = true;
        Post(editor.stopDialog.saveLayout, "but_yes");
        editor.Update(0.0f);
        EXPECT_TRUE(editor.modified);
    }
    // Nothing was written beside the levels in the user directory.
    EXPECT_FALSE(std::filesystem::exists(dir + "level1.xml"));
    // With no level names at all, saving still fails rather than writing, and the level file keeps
    // its content.
    editor.levelNames.clear();
    Key(editor, Editor::KEY_F5);
    EXPECT_TRUE(editor.modified);
    EXPECT_EQ(boardtest::ReadText(res + "levels/level1.xml"), before);
}

TEST(ResourcePaths, TypedPathsMustStayInsideTheResourceDirectory) {
    struct Case {
        const char* path;
        bool ok;
    };
    // Relative paths pass with either slash, and two dots inside a name are allowed, as is the
    // empty path. A .. component, a leading slash, a leading double backslash and a drive letter
    // all fail.
    const Case cases[] = {
        {"gfx\\City\\set1\\tree.png", true}, {"gfx/Maps/city1", true}, {"", true},
        {"a..b/c.png", true},                {"../secret.png", false}, {"gfx\\..\\..\\x", false},
        {"gfx/..", false},                   {"/etc/passwd", false},   {"\\\\server\\x", false},
        {"C:\\x.png", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsResourceRelativePath(std::string(c.path)), c.ok) << c.path;
        // The wide copy widens each byte, which keeps these ASCII cases the same, so both
        // overloads must give the same answer.
        EXPECT_EQ(IsResourceRelativePath(std::wstring(c.path, c.path + std::strlen(c.path))), c.ok) << c.path;
    }
}

}  // namespace
}  // namespace editortest
