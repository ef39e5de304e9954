// The map editor over the game's own data, in a resource directory of the
// test's own: its files are links to the built resources except the level
// maps and "levelcfg.xml", which are copies, so that saving never touches the
// build. Helpers press keys and the mouse as the screen manager delivers them.
#pragma once

#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "app/Input.h"
#include "board/ComandManager.h"
#include "board/GameObject.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/ProfileTestUtil.h"
#include "board/Stop.h"
#include "editor/Editor.h"
#include "engine/EngineTest.h"
#include "engine/Text.h"
#include "layout/AppServices.h"
#include "layout/FontManager.h"
#include "layout/Layout.h"
#include "media/MySoundManager.h"
#include "media/Sound.h"
#include "world/ScreenManager.h"

namespace editortest {

struct App : engGameApp {};

class EditorFixture : public boardtest::UserDirFixture {
protected:
    void SetUp() override {
        UserDirFixture::SetUp();
        namespace fs = std::filesystem;
        buildRes = ResourceDir();
        res = dir + "res/";
        fs::create_directories(res);
        for (const auto& entry : fs::directory_iterator(buildRes)) {
            const std::string entryName = entry.path().filename().string();
            if (entryName == "levels" || entryName == "levelcfg.xml" || entryName == "_save" || entryName == "data")
                continue;
            fs::create_symlink(entry.path(), res + entryName);
        }
        // The editor writes the texts it adds into data/strings.xml: a copy of
        // this test's own, beside links to the rest of data/.
        fs::create_directories(res + "data");
        for (const auto& entry : fs::directory_iterator(buildRes + "data")) {
            const std::string entryName = entry.path().filename().string();
            if (entryName == "strings.xml")
                fs::copy_file(entry.path(), res + "data/" + entryName);
            else
                fs::create_symlink(entry.path(), res + "data/" + entryName);
        }
        fs::copy(buildRes + "levels", res + "levels", fs::copy_options::recursive);
        fs::copy_file(buildRes + "levelcfg.xml", res + "levelcfg.xml");
        engine->SetString(ENG_STR_RESOURCE_DIR, engine::Utf8ToWide(res).c_str());

        engInstallAppServices();
        app = new App();
        MySoundManager::ResetInstance();
        engFontManager::Instance()->Load();
        GlobalData::Instance()->ResetTriggers();
        engInput::Instance()->modifiers[0] = engInput::Instance()->modifiers[1] = 0;
    }

    void TearDown() override {
        Editor::DestroyInstance();
        ScreenManager::Instance()->HideAll();
        ComandManager::Instance()->Clear();
        engInput::Instance()->modifiers[0] = engInput::Instance()->modifiers[1] = 0;
        delete app;
        MySoundManager::ResetInstance();
        engSoundCache::ResetInstance();
        engSetAppServices(engAppServices());
        UserDirFixture::TearDown();
    }

    Editor& OpenEditor() {
        Editor::Open();
        return *Editor::Instance();
    }

    static void Key(Editor& editor, int key) {
        editor.OnKey(key, true);
        editor.OnKey(key, false);
    }
    // One drawn frame: pictures learn their size when first drawn, and hit
    // tests need it.
    static void DrawFrame(Editor& editor) { engine::test::RenderOnce([&] { editor.Draw(); }); }
    // A press and its release at a screen point, with the move that leads there.
    static void Click(Editor& editor, int x, int y, int press = MOUSE_PRESS_1, int release = MOUSE_RELEASE_1) {
        editor.OnMouse(MOUSE_MOVE, x, y);
        editor.OnMouse(press, x, y);
        editor.OnMouse(release, x, y);
    }
    // The screen point that shows a map point now.
    static engPoint Screen(int x, int y) { return {x + NearestInt(g_cameraShift.x), y + NearestInt(g_cameraShift.y)}; }
    static engPoint StopPoint(const Stop* stop) {
        return Screen(stop->hitRect.x + stop->hitRect.w / 2, stop->hitRect.y + stop->hitRect.h / 2);
    }
    // A layout event as the dialog's layout posts it.
    static LayoutRequest Event(const char* sender, const engVariant& value, int type = REQUEST_EVENT) {
        LayoutRequest request;
        request.type = type;
        request.name.Set(sender);
        request.value = value;
        return request;
    }
    static void Send(LayoutWrapper& screen, LayoutRequest request) { screen.OnEvent(&request); }
    static void ClickButton(LayoutWrapper& screen, const char* button) { Send(screen, Event(button, engVariant("click"))); }
    // Pushes a click of a button into a plain layout's queue.
    static void Post(engLayout* layout, const char* button) {
        LayoutRequest request = Event(button, engVariant("click"));
        layout->PostRequest(request);
    }

    std::string buildRes;  // the game's built resources, ending in '/'
    std::string res;       // this test's resource directory, ending in '/'
    App* app = nullptr;
};

}  // namespace editortest
