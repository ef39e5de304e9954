// A game world over a small ring of stops with players of our own, for the
// turn engine's tests: it records its newspapers, notes, history lines and
// commands, and drives the players and the command queue frame by frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Local.h"
#include "board/BoardStateFixture.h"
#include "board/CardList.h"
#include "board/ComandManager.h"
#include "board/Competitor.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/Stop.h"
#include "engine/Platform.h"
#include "world/BlackoutScreen.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"

// Serves every stop lookup from its own ring of stops. It also keeps each newspaper, note, history
// line and command it is given, in call order, so tests can read them back.
class TurnWorld : public GameWorld {
public:
    // Holds one ShowNews call as it was passed: the page, the filled-in text and the capture name.
    struct News {
        NewsPage page;
        std::wstring text;
        std::string capture;
    };

    // A ring of stops of these kinds, each leading straight to the next,
    // 100 map units apart; stop i is priced 10000 x (i + 1).
    void BuildRing(const std::vector<int>& kinds) {
        // The old ring is dropped first, so a second build replaces the stops and indices restart
        // at 0.
        ring.clear();
        const int n = static_cast<int>(kinds.size());
        for (int i = 0; i < n; ++i) {
            ring.emplace_back(Stop::Create(kinds[i], L"Stop" + std::to_wstring(i), i, 0, 100 * i, 0));
            ring.back()->SetPrice(10000 * (i + 1));
            ring.back()->nextIsStop = true;
            // The modulo closes the ring: with four kinds, stop 3 leads back to stop 0.
            ring.back()->nextWaypoint = (i + 1) % n;
        }
    }

    // A negative or too large index gives nullptr.
    Stop* GetStop(int index) override {
        return index >= 0 && index < static_cast<int>(ring.size()) ? ring[index].get() : nullptr;
    }
    int GetStopCount() override { return static_cast<int>(ring.size()); }
    // The count wraps: with 5 stops, StopAhead(3, 4) is stop (3 + 4) % 5 = 2. An empty ring
    // returns early, which also keeps the modulo away from zero.
    Stop* StopAhead(int index, int n) override {
        if (ring.empty() || index < 0 || n < 0) return nullptr;
        return GetStop((index + n) % static_cast<int>(ring.size()));
    }
    // The last stop's next stop is stop 0.
    Stop* NextStopAfter(int index) override { return StopAhead(index, 1); }

    // The two vectors grow together, so entry i of each belongs to the same message.
    void AddHistoryMessage(const std::wstring& text, const TBaseColor<int>& colour) override {
        history.push_back(text);
        historyColours.push_back(colour);
    }
    void ShowBuyStopNote(const std::wstring& text, Stop* stop) override {
        notes.push_back(text);
        GameWorld::ShowBuyStopNote(text, stop);
    }
    // Every newspaper is recorded. The base call runs only when newsCloseAtOnce is set, otherwise
    // the call ends here.
    void ShowNews(NewsPage page, const std::wstring& text, const std::string& capture) override {
        news.push_back({page, text, capture});
        if (newsCloseAtOnce) GameWorld::ShowNews(page, text, capture);
    }
    // The name is kept before the base runs, so `commands` lists names in the order they were set.
    void SetComand(const std::string& name) override {
        commands.push_back(name);
        GameWorld::SetComand(name);
    }

    // A player of the ring, placed on a stop; the world owns it from now on.
    template <class T = Competitor>
    T* AddPlayer(const std::wstring& playerName, int startMoney, int stop, bool human = false) {
        // Created with plain new. TurnFixture::TearDown deletes the players, and `numPlayers`
        // follows the vector's size.
        T* c = new T();
        c->Init(playerName, startMoney, 0, stop, 400.0f);
        if (human) c->owner = Counter::OWNER_HUMAN;
        players.push_back(c);
        numPlayers = static_cast<int>(players.size());
        return c;
    }

    // One frame of play: pieces, then the queue.
    void Frame(float dt) {
        // The pieces move first, then the queue advances, then the sale notes, all with the same
        // dt.
        for (Counter* c : players) c->Update(dt);
        ComandManager::Instance()->Update(dt);
        UpdateSaleNotes(dt);
    }

    // The names in the queue, head first.
    static std::vector<std::string> Queued() {
        // Walks the sets in GetSets order and each set's commands in order.
        std::vector<std::string> out;
        for (const auto& set : ComandManager::Instance()->GetSets())
            for (const auto& c : set->comands) out.push_back(c->name);
        return out;
    }
    // Uses the same walk as Queued, so the two vectors match index by index.
    static std::vector<float> QueuedTimes() {
        std::vector<float> out;
        for (const auto& set : ComandManager::Instance()->GetSets())
            for (const auto& c : set->comands) out.push_back(c->time);
        return out;
    }

    // Owns the stops. Pointers from GetStop last until the next BuildRing or TearDown.
    std::vector<std::unique_ptr<Stop>> ring;
    std::vector<std::wstring> history;
    std::vector<TBaseColor<int>> historyColours;
    std::vector<std::wstring> notes;
    std::vector<News> news;
    std::vector<std::string> commands;
    bool newsCloseAtOnce = false;
};

class TurnFixture : public BoardStateFixture {
protected:
    // Pins the gameplay values the tests' numbers depend on and clears the shared command queue
    // and pending game data. It also seeds the random numbers, so every run gives the same result.
    void SetUp() override {
        BoardStateFixture::SetUp();
        g_gameplay.stops.oneStopUpgradePrice = 0.5f;
        g_gameplay.stops.sellcoef = 0.5f;
        g_gameplay.stops.coefPledge = 0.6f;
        g_gameplay.HospitalStop.daysInHosp = 2;
        g_gameplay.HospitalStop.treatmentPice = 3000;
        g_gameplay.ParkingStop.daysInParking = 2;
        g_gameplay.HumanPlayer.coefSpeedBeginer = 1.0f;
        g_gameplay.HumanPlayer.coefSpeedProfessional = 2.0f;
        g_gameplay.HumanPlayer.speed = 300;
        g_gameplay.ComputerPlayer.speed = 350;
        g_gameplay.moneyOperations.startstopmoney = 20000;
        g_gameplay.Newspaper.topLaps = 3;
        g_gameplay.Crisis.numStepToNewCrisis = 4;
        g_gameplay.Crisis.numStepToEndCrisis = 3;
        g_gameplay.investorStop.startInv = 10000;
        g_gameplay.investorStop.endInv = 10000;
        g_gameplay.TaxesStop.startTax = 10;
        g_gameplay.TaxesStop.endTax = 10;
        g_pauseDelay = 4.5f;
        g_fastMode = 0;

        GlobalData* data = GlobalData::Instance();
        data->gameType = GlobalData::kGameCustom;
        data->pendingSales.clear();
        data->pendingEndCommand.clear();
        data->pendingEndCaption.clear();
        data->stopBrokenWithShtorm = -1;
        ComandManager::Instance()->Clear();
        ComandManager::Instance()->paused = false;
        Platform::rand_seed(4321);

        // Texts of our own, so that tests read what was filled in.
        buildResources = ResourceDir();
        const std::string res = ScratchDir() + "res/";
        support::WriteFile(res + "data/local.xml", kTexts);
        engine->SetString(ENG_STR_RESOURCE_DIR, std::wstring(res.begin(), res.end()).c_str());
        // Reset after the directory points at the scratch texts, so the local texts are read from
        // kTexts.
        engLocal::ResetInstance();

        world = std::make_unique<TurnWorld>();
        world->level->winPercent = 0.9f;
    }

    // The players are deleted and the vector cleared before the world goes, because the world
    // holds them only as raw pointers. The globals are then put back to SetUp's values.
    void TearDown() override {
        for (Counter* c : world->players) delete c;
        world->players.clear();
        world->ring.clear();
        world.reset();
        ComandManager::Instance()->Clear();
        ScreenManager::Instance()->HideAll();
        g_pauseDelay = 4.5f;
        g_fastMode = 0;
        GlobalData::Instance()->pendingSales.clear();
        engLocal::ResetInstance();
        BoardStateFixture::TearDown();
    }

    // Holds the placeholders %1, %2 and %3 that the game fills in. An order can differ from the
    // position: HistoryMes5 puts the amount, %3, before the receiver, %2.
    static constexpr const char* kTexts = R"(<local>
    <HistoryMes5>%1 paid %3 to %2</HistoryMes5>
    <HistoryMes6>%1 parked day %2</HistoryMes6>
    <HistoryMes7>%1 parks day %2</HistoryMes7>
    <HistoryMes9>%1 sold %2 for %3</HistoryMes9>
    <HistoryMes11>last day</HistoryMes11>
    <Table3>tax card</Table3>
    <Table4>%1 in hospital</Table4>
    <Table5>%1 paid</Table5>
    <Table6>days left %1</Table6>
    <Table8>%1 bought for %2</Table8>
    <Newspaper1>crisis begins</Newspaper1>
    <Newspaper2>no damage</Newspaper2>
    <Newspaper3>crisis ends</Newspaper3>
    <Newspaper5>%1 lost %2</Newspaper5>
    <Newspaper6>%1 earned %2</Newspaper6>
    <Newspaper7>%1 taxed %2</Newspaper7>
    <Newspaper8>%1 bankrupt</Newspaper8>
    <Newspaper9>%1 damaged</Newspaper9>
    <Newspaper10>%1 owed nothing</Newspaper10>
</local>)";

    std::string buildResources;  // the game's own resources, ending in '/'
    std::unique_ptr<TurnWorld> world;
};
