// A game world initialised over the game's data files, with a small ring of
// stops read from a level file of the test's own and players placed on it;
// the program-wide state the world touches is reset around every test.
#pragma once

#include <string>
#include <vector>

#include "app/GameApp.h"
#include "board/CardList.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/GameObject.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/Mission.h"
#include "board/ProfileTestUtil.h"
#include "board/Stop.h"
#include "engine/Platform.h"
#include "layout/AppServices.h"
#include "media/MySoundManager.h"
#include "media/Sound.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"

namespace worldtest {

struct App : engGameApp {};

class WorldGame : public boardtest::UserDirFixture {
protected:
    void SetUp() override {
        UserDirFixture::SetUp();
        engInstallAppServices();
        app = new App();
        MySoundManager::ResetInstance();
        savedGameplay = g_gameplay;
        GlobalData* data = GlobalData::Instance();
        data->ResetTriggers();
        data->gameType = GlobalData::kGameCampaign;
        data->curLevel = 0;
        data->pendingSales.clear();
        data->pendingEndCaption.clear();
        data->pendingEndCommand.clear();
        ComandManager::Instance()->Clear();
        Counter::ResetIds();
        Counter::ClearPoints();
        Counter::SetStartName(L"");
        // The catalogues hold pictures of the test's own image manager.
        CardList::Instance()->Load();
        MissionManager::Instance()->Load();
        EventList::Instance()->Load();
        world = new GameWorld();
        world->Init();
        // Nobody reads the newspapers here: each one is put away at once.
        world->newsCloseAtOnce = true;
        Platform::rand_seed(4321);
    }

    void TearDown() override {
        delete world;
        world = nullptr;
        ScreenManager::Instance()->HideAll();
        ComandManager::Instance()->Clear();
        GlobalData* data = GlobalData::Instance();
        data->gameType = GlobalData::kGameNone;
        data->ResetTriggers();
        data->pendingSales.clear();
        Counter::ResetIds();
        Counter::ClearPoints();
        g_gameplay = savedGameplay;
        delete app;
        // Read again without this test's pictures, which went with its image manager.
        CardList::Instance()->Load();
        MissionManager::Instance()->Load();
        EventList::Instance()->Load();
        MySoundManager::ResetInstance();
        engSoundCache::ResetInstance();
        engSetAppServices(engAppServices());
        UserDirFixture::TearDown();
    }

    // A ring of stops of these kinds (GameObject.h), 200 units apart on a
    // line, each leading to the next and the last back to the first; stop i
    // is priced 10000 x (i + 1).
    void LoadRing(const std::vector<int>& kinds, float winPercent = 0.5f) {
        std::string stations;
        const int n = static_cast<int>(kinds.size());
        for (int i = 0; i < n; ++i) {
            stations += "<station name=\"S" + std::to_string(i) + "\" x=\"" + std::to_string(100 + 200 * i) +
                        "\" y=\"300\" type=\"" + std::to_string(kinds[static_cast<size_t>(i)]) + "\" nextid=\"" +
                        std::to_string((i + 1) % n) + "\" nextIsStop=\"1\" price=\"" + std::to_string(10000 * (i + 1)) +
                        "\"/>";
        }
        const std::string path = dir + "ring.xml";
        support::WriteFile(path, "<level><leveldata name=\"Ring\" winPercent=\"" + std::to_string(winPercent) +
                                     "\" startmoney=\"100000\"/><stations>" + stations + "</stations></level>");
        world->level->LoadMap(path);
    }

    // A player on the stop with the given money: the human is created first.
    Counter* AddPlayer(bool human, int money, int stop = 0) {
        Counter* c = human ? new PlayersCounter() : new Counter();
        c->Init(human ? L"Ann" : L"Rex" + std::to_wstring(world->players.size()), money, 0, stop, 100.0f);
        world->players.push_back(c);
        world->numPlayers = static_cast<int>(world->players.size());
        return c;
    }

    void LoadMissions(const std::string& missions) {
        const std::string path = dir + "missions.xml";
        support::WriteFile(path, "<missions>" + missions + "</missions>");
        MissionManager::Instance()->Load(path.c_str());
    }

    void LoadEvents(const std::string& events) {
        const std::string path = dir + "events.xml";
        support::WriteFile(path, "<events>" + events + "</events>");
        EventList::Instance()->Load(path.c_str());
    }

    std::vector<std::string> QueuedCommands() const {
        std::vector<std::string> names;
        for (const auto& set : ComandManager::Instance()->GetSets())
            for (const auto& c : set->comands) names.push_back(c->name);
        return names;
    }

    App* app = nullptr;
    GameWorld* world = nullptr;
    Gameplay savedGameplay;
};

}  // namespace worldtest
