// The screens' tests: a headless engine with the game's resources, rule
// values of our own, a ring of stops behind a recording world that also
// answers the wheel's and the heads-up display's hooks, and a deck of cards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "board/BoardStateFixture.h"
#include "board/CardList.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/PlayerTestWorld.h"
#include "board/Stop.h"
#include "engine/EngineTest.h"
#include "engine/Platform.h"
#include "layout/AppServices.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "screens/UserInterface.h"
#include "world/GameWorld.h"
#include "world/ScreenManager.h"

namespace scrtest {

// Stands in for the game world: the wheel's and the display's hooks only record a call by name,
// with their arguments, in `calls`, and the value queries answer from fields a test sets
// beforehand.
class ScreensWorld : public PlayerTestWorld {
public:
    // Returns `current` as set by the test, null until then, so a test picks whose turn it is
    // without going through the world's player list.
    Counter* CurrentPlayer() override { return current; }
    void WheelRandomEvent() override { calls.push_back({"WheelRandomEvent"}); }
    void WheelGiveCard(Counter* c, CardDef* card) override { calls.push_back({"WheelGiveCard", c, card}); }
    void WheelOfferCards(CardDef* first, CardDef* second) override {
        calls.push_back({"WheelOfferCards", first, second});
    }
    // Both return the fields below unchanged, 0 until a test sets them.
    double StopsValueTotal() override { return stopsValue; }
    float BestOwnerShareOfStops() override { return bestShare; }
    // Kept as text in `news`, apart from `calls`, so a test can compare the exact wording of each
    // item.
    void ShowFinanceNews(const std::wstring& text) override { news.push_back(text); }
    void HideTurnNotes() override { calls.push_back({"HideTurnNotes"}); }
    void ShowStartTurnNote() override { calls.push_back({"ShowStartTurnNote"}); }

    // Counts recorded calls by name only, ignoring their arguments; 0 when the name never occurs.
    int Count(const std::string& name) const {
        int n = 0;
        for (const Call& c : calls) n += c.name == name ? 1 : 0;
        return n;
    }
    // Searches from the end, so after two WheelGiveCard calls it yields the later one; null when
    // the name was never recorded. The pointer is into `calls` and may dangle after the next
    // recorded call, since the vector can reallocate.
    const Call* Last(const std::string& name) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }

    Counter* current = nullptr;
    double stopsValue = 0.0;
    float bestShare = 0.0f;
    std::vector<std::wstring> news;
};

class ScreensFixture : public BoardStateFixture {
protected:
    // The app services go in before the app object is built; the rule values after it are pinned
    // so the tests' expected numbers stay the same.
    void SetUp() override {
        BoardStateFixture::SetUp();
        engInstallAppServices();
        app = std::make_unique<engGameApp>();
        // Professional speed coefficient is twice the beginner's.
        g_gameplay.HumanPlayer.coefSpeedBeginer = 1.0f;
        g_gameplay.HumanPlayer.coefSpeedProfessional = 2.0f;
        g_gameplay.TimeMoneyAnimation.interactiveTime = 2.0f;
        g_gameplay.TimeMoneyAnimation.passiveTime = 1.2f;
        g_gameplay.wheel.cardEventFrec = 20;
        g_gameplay.wheel.cardCoef = 60;
        g_gameplay.wheel.maxTurnsWithoutCard = 8;

        // Campaign game, normal speed and a pause delay of 4.5; TearDown puts the same two globals
        // back.
        GlobalData::Instance()->gameType = GlobalData::kGameCampaign;
        g_fastMode = 0;
        g_pauseDelay = 4.5f;
        LoadCards(kCards);
        // Eight stops in a ring: the start and seven trading stops, with one car.
        world.BuildRing({STOP_START, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE,
                         STOP_TRADE});
        world.BuildCars(1);
    }

    void TearDown() override {
        // Screens are hidden while the world's stops still exist, and the stops list is emptied
        // before the world itself goes away.
        ScreenManager::Instance()->HideAll();
        world.stops.clear();
        g_fastMode = 0;
        g_pauseDelay = 4.5f;
        app.reset();
        // A default-constructed services object replaces the installed one, only after the app
        // that used them is gone.
        engSetAppServices(engAppServices());
        BoardStateFixture::TearDown();
    }

    // Writes the text to a scratch file and loads the card list from it; the list is process-wide,
    // so a later call replaces it for the rest of the test.
    void LoadCards(const char* text) {
        const std::string path = ScratchDir() + "cards.xml";
        support::WriteFile(path, text);
        CardList::Instance()->Load(path.c_str());
    }
    // Looks a card up by type and value; with kCards, Card(CARD_TURNS, -1.0f) is the one priced
    // 6000.
    CardDef* Card(int type, float value) { return CardList::Instance()->Find(type, value); }

    // A human player standing at stop 0 with this much money.
    std::unique_ptr<PlayersCounter> Human(const wchar_t* name, int money) {
        // The caller owns the player; it is not added to the world here.
        auto p = std::make_unique<PlayersCounter>();
        p->Init(name, money, 0, 0, 100.0f);
        p->owner = Counter::OWNER_HUMAN;
        return p;
    }
    std::unique_ptr<Counter> Rival(const wchar_t* name, int money) {
        // A plain Counter rather than a PlayersCounter, owned by the computer.
        auto p = std::make_unique<Counter>();
        p->Init(name, money, 0, 0, 100.0f);
        p->owner = Counter::OWNER_COMPUTER;
        return p;
    }

    // A reference, so a test can set a trigger as well as read it.
    static int& Trigger(int index) { return GlobalData::Instance()->triggers.at(index); }

    // Parameter n ("%1", "%2") of a text object, "<missing>" without one.
    static std::wstring Param(engLayout* layout, const char* var, int n = 1) {
        auto* text = dynamic_cast<engLayoutText*>(layout ? layout->FindObject(var) : nullptr);
        return text ? text->GetParameter(n) : L"<missing>";
    }
    // False both when the object is missing and when the layout is null; Enabled below works the
    // same way.
    static bool Visible(engLayout* layout, const char* var) {
        engLayoutObject* o = layout ? layout->FindObject(var) : nullptr;
        return o && o->IsVisible();
    }
    static bool Enabled(engLayout* layout, const char* var) {
        engLayoutObject* o = layout ? layout->FindObject(var) : nullptr;
        return o && o->IsEnabled();
    }

    // Six cards: one discount, four turns cards at -2, -1, 1 and 2, and a medical card.
    static constexpr const char* kCards =
        "<cards>"
        "<card type=\"discount\" value=\"0.25\" coef=\"5\" price=\"15000\"/>"
        "<card type=\"turns\" value=\"-2\" coef=\"5\" price=\"8000\"/>"
        "<card type=\"turns\" value=\"-1\" coef=\"5\" price=\"6000\"/>"
        "<card type=\"turns\" value=\"1\" coef=\"5\" price=\"6000\"/>"
        "<card type=\"turns\" value=\"2\" coef=\"5\" price=\"8000\"/>"
        "<card type=\"medical\" value=\"0\" coef=\"5\" price=\"10000\"/>"
        "</cards>";

    std::unique_ptr<engGameApp> app;
    ScreensWorld world;
};

}  // namespace scrtest
