// A small game for the dialog tests: a game world entered headless with a
// stand-in heads-up display ("UI"), a few stops and players it serves to the
// board, and the notices it receives recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

#include "app/Variant.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/ProfileTestUtil.h"
#include "board/Stop.h"
#include "engine/EngineTest.h"
#include "layout/ButtonWidget.h"
#include "layout/ImageManager.h"
#include "layout/ImageWidget.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "support/TextFit.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"
#include "world/ScreenTestUtil.h"

namespace dlgtest {

// A click on the layout object of that var, as the screen's handler receives it.
inline void Click(LayoutWrapper* screen, const char* var) {
    LayoutRequest r;
    r.type = REQUEST_EVENT;
    r.name = engHashKey<128>(var);
    r.value = engVariant("click");
    screen->OnEvent(&r);
}

class TestWorld : public GameWorld {
public:
    Stop* GetStop(int index) override {
        return index >= 0 && index < static_cast<int>(stops.size()) ? stops[index] : nullptr;
    }
    int GetStopCount() override { return static_cast<int>(stops.size()); }
    void AddHistoryMessage(const std::wstring& text, const TBaseColor<int>&) override { history.push_back(text); }
    void OnStopBought(Counter* counter, Stop* stop) override { bought.emplace_back(counter, stop); }
    void TutorialSetItem(int item) override { tutorialItems.push_back(item); }

    std::vector<Stop*> stops;
    std::vector<std::wstring> history;
    std::vector<std::pair<Counter*, Stop*>> bought;
    std::vector<int> tutorialItems;
};

class DialogTest : public boardtest::UserDirFixture {
protected:
    void SetUp() override {
        boardtest::UserDirFixture::SetUp();
        GlobalData* data = GlobalData::Instance();
        data->ResetTriggers();
        data->gameType = GlobalData::kGameCustom;
        ComandManager::Instance()->Clear();
        // Goods and vehicles come with their pictures.
        images = std::make_unique<engImageManager>();
        data->imageManager = images.get();
        world = std::make_unique<TestWorld>();
        world->OnBlackoutShow();
        // The whole set-up at once, not a part a loading frame.
        world->FinishSetUp();
        world->loading = false;
        ui = std::make_unique<scrtest::Probe>("UI", nullptr);
        ScreenManager::Instance()->Register(ScreenName::kUI, ui.get());
        ScreenManager::Instance()->Show(ScreenName::kUI, 1, 1, 1, 1, 1);
        // Known rules whatever the data files say.
        g_gameplay.stops.oneStopUpgradePrice = 0.5f;
        g_gameplay.stops.sellcoef = 0.5f;
        g_gameplay.stops.coefPledge = 0.6f;
        g_gameplay.DialogNoMoney.morgage = 0.5f;
        g_gameplay.DialogNoMoney.sellUpgrade = 0.5f;
    }

    void TearDown() override {
        ScreenManager::Instance()->HideAll();
        world->players.clear();
        // The stops leave their hint pop-ups through the world, so they go first.
        for (Stop* s : ownedStops) s->SetOwner(nullptr);
        players.clear();
        for (Stop* s : ownedStops) delete s;
        ownedStops.clear();
        world.reset();
        ui.reset();
        GlobalData::Instance()->imageManager = nullptr;
        images.reset();
        ComandManager::Instance()->Clear();
        GlobalData::Instance()->ResetTriggers();
        GlobalData::Instance()->gameType = GlobalData::kGameNone;
        boardtest::UserDirFixture::TearDown();
    }

    Stop* AddStop(int kind, const std::wstring& name, int price) {
        Stop* stop = Stop::Create(kind, name, static_cast<int>(ownedStops.size()), 0, 0, 0);
        stop->SetPrice(price);
        ownedStops.push_back(stop);
        world->stops.push_back(stop);
        return stop;
    }

    // A player standing at the stop; the first one made has the turn.
    Counter* AddPlayer(const std::wstring& name, int money, bool human = true) {
        auto counter = std::make_unique<PlayersCounter>();
        counter->name = name;
        counter->money = money;
        counter->owner = human ? Counter::OWNER_HUMAN : Counter::OWNER_COMPUTER;
        counter->colour = TBaseColor<int>(255, 102, 107, 255);
        counter->id = static_cast<int>(players.size());
        world->players.push_back(counter.get());
        players.push_back(std::move(counter));
        return players.back().get();
    }

    void Own(Counter* player, Stop* stop, int level = 0, bool mortgaged = false) {
        player->AddOwnership(stop);
        stop->SetLevel(level);
        if (mortgaged) stop->SetMortgaged(true, 0);
    }

    // Frames of the screen manager until the animations end.
    void Run(float seconds = 1.0f, float dt = 0.05f) {
        for (float t = 0.0f; t < seconds; t += dt) ScreenManager::Instance()->Update(dt);
    }

    static void Click(LayoutWrapper* screen, const char* var) { dlgtest::Click(screen, var); }

    // Where VELMORA_SHOTS asks for pictures of the screens, ending in '/';
    // empty when it is not set.
    static std::string ShotsDir() {
        const char* dir = std::getenv("VELMORA_SHOTS");
        if (!dir || !*dir) return std::string();
        std::string out = dir;
        if (out.back() != '/') out += '/';
        return out;
    }
    // The shown screens over a plain green board, after `seconds` of frames.
    // Keeps a picture of the screens and reads every text on it as a player
    // would: none wider than its box, no hint off the screen.
    void Shoot(const std::string& path, float seconds = 1.0f) {
        Run(seconds);
        support::TextFitCheck fit;
        const engine::test::Frame frame = engine::test::RenderOnce([] {
            SetDrawColor(60, 90, 70, 255);
            DrawFullScreenQuad();
            ScreenManager::Instance()->Draw();
        });
        EXPECT_TRUE(frame.SavePng(path));
        for (const std::string& fault : fit.Faults()) ADD_FAILURE() << path << ": " << fault;
    }

    static engLayoutObject* Object(LayoutWrapper* screen, const char* var) {
        engLayoutObject* o = screen->GetLayout() ? screen->GetLayout()->FindObject(var) : nullptr;
        EXPECT_NE(o, nullptr) << var;
        return o;
    }
    static std::wstring Text(LayoutWrapper* screen, const char* var) {
        auto* text = dynamic_cast<engLayoutText*>(Object(screen, var));
        return text ? text->GetParameter(1) : L"<none>";
    }
    static std::string Picture(LayoutWrapper* screen, const char* var) {
        auto* image = dynamic_cast<engLayoutImageHolder*>(Object(screen, var));
        return image ? image->GetImageName(0) : "<none>";
    }
    static bool Enabled(LayoutWrapper* screen, const char* var) {
        engLayoutObject* o = Object(screen, var);
        return o && o->IsEnabled();
    }
    static bool Visible(LayoutWrapper* screen, const char* var) {
        engLayoutObject* o = Object(screen, var);
        return o && o->IsVisible();
    }

    // The queued commands, head first.
    static std::vector<std::string> Commands() {
        std::vector<std::string> out;
        for (const auto& set : ComandManager::Instance()->GetSets())
            for (const auto& c : set->comands) out.push_back(c->name + "@" + std::to_string(c->time).substr(0, 3));
        return out;
    }

    std::unique_ptr<engImageManager> images;
    std::unique_ptr<TestWorld> world;
    std::unique_ptr<scrtest::Probe> ui;
    std::vector<std::unique_ptr<Counter>> players;
    std::vector<Stop*> ownedStops;
};

}  // namespace dlgtest
