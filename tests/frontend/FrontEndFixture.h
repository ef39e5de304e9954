// A main menu over the real layouts with a user directory of the test's own:
// profiles are written through the profile file, screens are driven by the
// events their buttons post, and frames run as the application runs them.
#pragma once

#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/Variant.h"
#include "board/GlobalData.h"
#include "board/ProfileFile.h"
#include "board/ProfileTestUtil.h"
#include "frontend/StartLayout.h"
#include "layout/AppServices.h"
#include "layout/Layout.h"
#include "world/BlackoutScreen.h"
#include "world/FadeTestUtil.h"
#include "world/GameWorld.h"
#include "world/MyApp.h"
#include "world/ScreenManager.h"

namespace fetest {

constexpr float kDt = 1.0f / 60.0f;

using fadetest::ResetFade;

// A click as the button posts it.
inline void Click(LayoutWrapper& screen, const std::string& var) {
    LayoutRequest r;
    r.type = REQUEST_EVENT;
    r.name = engHashKey<128>(var.c_str());
    r.value = engVariant("click");
    screen.OnEvent(&r);
}

inline void Value(LayoutWrapper& screen, const std::string& var, const engVariant& value) {
    LayoutRequest r;
    r.type = REQUEST_VALUE;
    r.name = engHashKey<128>(var.c_str());
    r.value = value;
    screen.OnEvent(&r);
}

inline void AnimEnd(LayoutWrapper& screen, const std::string& var) {
    LayoutRequest r;
    r.type = REQUEST_EVENT;
    r.name = engHashKey<128>(var.c_str());
    r.value = engVariant("animend");
    screen.OnEvent(&r);
}

inline engLayoutObject* Find(LayoutWrapper& screen, const std::string& var) {
    return screen.GetLayout() ? screen.GetLayout()->FindObject(var) : nullptr;
}
inline bool Visible(LayoutWrapper& screen, const std::string& var) {
    engLayoutObject* o = Find(screen, var);
    return o && o->IsVisible();
}
inline bool Enabled(LayoutWrapper& screen, const std::string& var) {
    engLayoutObject* o = Find(screen, var);
    return o && o->IsEnabled();
}

class FrontEndTest : public boardtest::UserDirFixture {
protected:
    void SetUp() override {
        boardtest::UserDirFixture::SetUp();
        engInstallAppServices();
        app = std::make_unique<engGameApp>();
        ScreenManager::Instance()->HideAll();
        ResetFade();
        g_developerKeys = false;
        g_unlockAllLevels = false;
        GlobalData* data = GlobalData::Instance();
        data->imageManager = app->GetImageManager();
        data->LoadCompetitorsData();
        data->gameType = GlobalData::kGameNone;
        data->curLevel = 0;
        data->newGame = false;
        data->seats.clear();
        data->keyboardSeat = 0;
        std::fill(data->colorTaken.begin(), data->colorTaken.end(), 0);
    }
    void TearDown() override {
        ScreenManager::Instance()->HideAll();
        ResetFade();
        delete g_gameWorld;
        g_gameWorld = nullptr;
        g_world = nullptr;
        menu.reset();
        GlobalData* data = GlobalData::Instance();
        data->competitors.clear();
        data->imageManager = nullptr;
        data->profiles.clear();
        data->seats.clear();
        app.reset();
        engSetAppServices(engAppServices());
        boardtest::UserDirFixture::TearDown();
    }

    // Profiles written to the file and read back as the game does at start-up.
    void AddProfile(const std::wstring& name, int color = 0, int face = 0) {
        ProfileFile::Instance()->WriteNewProfile(name, color, face, 0);
        GlobalData::Instance()->LoadProfiles();
    }
    Profile& ProfileAt(int i) { return GlobalData::Instance()->profiles[static_cast<size_t>(i)]; }

    // The menu, set up as the application does at loading step 5.
    StartLayout& Menu() {
        if (!menu) {
            menu = std::make_unique<StartLayout>();
            menu->Show();
        }
        return *menu;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ScreenManager::Instance()->Update(kDt);
            BlackoutScreen::Instance()->Update(kDt);
        }
    }
    // Runs frames until the screen fade has ended (or `limit` frames).
    void FinishFade(int limit = 200) {
        for (int i = 0; i < limit && BlackoutScreen::Instance()->active; ++i) Frames(1);
    }

    std::unique_ptr<engGameApp> app;
    std::unique_ptr<StartLayout> menu;
};

}  // namespace fetest
