// A game world for one screen at a time: players and stops of the test's own
// (the world's stop lookup answers from them), goods of the test's own, the
// rule values the screens read, and helpers that post the events a player's
// clicks post.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Variant.h"
#include "board/BoardStateFixture.h"
#include "board/CardList.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Product.h"
#include "board/Stop.h"
#include "layout/ImageManager.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "world/GameWorld.h"
#include "world/LayoutWrapper.h"
#include "world/ScreenManager.h"

namespace scrfix {

class TestWorld : public GameWorld {
public:
    Stop* GetStop(int index) override {
        return index >= 0 && index < static_cast<int>(stops.size()) ? stops[index] : nullptr;
    }
    int GetStopCount() override { return static_cast<int>(stops.size()); }
    void SetComand(const std::string& name) override { issued.push_back(name); }
    bool IsFastMode() override { return fastMode; }

    std::vector<Stop*> stops;  // not owned
    std::vector<std::string> issued;
    bool fastMode = false;
};

inline LayoutRequest Event(const char* var, const char* what) {
    LayoutRequest r;
    r.type = REQUEST_EVENT;
    r.name.Set(var);
    r.value = engVariant(what);
    return r;
}

inline LayoutRequest Click(const std::string& var) { return Event(var.c_str(), "click"); }
inline LayoutRequest AnimEnd(const char* var) { return Event(var, "animend"); }

inline void Send(LayoutWrapper* screen, LayoutRequest event) { screen->OnEvent(&event); }

// The text filled into "%n" of a text object, or "<none>" when it is missing.
inline std::wstring Param(engLayout* layout, const char* var, int n = 1) {
    auto* text = dynamic_cast<engLayoutText*>(layout ? layout->FindObject(var) : nullptr);
    return text ? text->GetParameter(n) : L"<none>";
}

// What a text object reads on screen, its string and filled placeholders as
// laid out for drawing.
inline std::wstring Shown(engLayout* layout, const char* var) {
    auto* text = dynamic_cast<engLayoutText*>(layout ? layout->FindObject(var) : nullptr);
    if (!text) return L"<none>";
    std::wstring shown;
    for (const engLayoutText::Run& run : text->GetRuns()) shown += run.text;
    return shown;
}

inline bool Visible(engLayout* layout, const std::string& var) {
    engLayoutObject* o = layout ? layout->FindObject(var) : nullptr;
    return o && o->IsVisible();
}

// Shown on screen: the object and all its parents visible.
inline bool ShownOnScreen(engLayout* layout, const std::string& var) {
    for (engLayoutObject* o = layout ? layout->FindObject(var) : nullptr; o; o = o->GetParent())
        if (!o->IsVisible()) return false;
    return layout && layout->FindObject(var);
}

// Queued command names, head first.
inline std::vector<std::string> QueuedCommands() {
    std::vector<std::string> out;
    for (const auto& set : ComandManager::Instance()->GetSets())
        for (const auto& c : set->comands) out.push_back(c->name + "@" + std::to_string(c->time).substr(0, 3));
    return out;
}

class ScreensFixture : public BoardStateFixture {
protected:
    void SetUp() override {
        BoardStateFixture::SetUp();
        g_gameplay.TimeMoneyAnimation.interactiveTime = 2.0f;
        g_gameplay.Card.priceIncrease = 0.1f;
        GlobalData* data = GlobalData::Instance();
        data->gameType = GlobalData::kGameCustom;
        ComandManager::Instance()->Clear();
        ComandManager::Instance()->paused = false;
        data->imageManager = &images;
        world = std::make_unique<TestWorld>();
    }

    void TearDown() override {
        ScreenManager::Instance()->HideAll();
        world.reset();  // deletes the players
        stopsOwned.clear();
        GlobalData::Instance()->imageManager = nullptr;
        images.Clear();
        ComandManager::Instance()->Clear();
        ComandManager::Instance()->paused = false;
        CardList::Instance()->Load();
        BoardStateFixture::TearDown();
    }

    // A player of the world standing at station `station`, current when it is the first.
    Counter* AddPlayer(int money, int capacity, int station = 0, int owner = Counter::OWNER_HUMAN) {
        Counter* c = new PlayersCounter();
        c->AssignId();
        c->owner = owner;
        c->money = money;
        c->cargo.assign(Counter::CARGO_SLOTS, CargoEntry());
        c->vehicle.cargoCapacity = capacity;
        c->vehicle.name = "Van";
        c->stationId = station;
        world->players.push_back(c);
        world->curPlayer = 0;
        return c;
    }

    // A trading stop at a station with the offers {goods id, price}.
    TradeStop* AddStop(std::vector<std::pair<int, int>> offers, int basePrice = 50000) {
        const int index = static_cast<int>(stopsOwned.size());
        stopsOwned.push_back(std::make_unique<TradeStop>(L"Fish Market", index, 0, 300, 200));
        TradeStop* stop = stopsOwned.back().get();
        stop->hasGoods = true;
        stop->SetPrice(basePrice);
        for (size_t i = 0; i < offers.size() && i < TradeStop::OFFER_SLOTS; ++i) {
            stop->offers[i].goodsId = offers[i].first;
            stop->offers[i].price = offers[i].second;
            stop->offers[i].units = 10;
        }
        world->stops.push_back(stop);
        return stop;
    }

    // Goods 0..n-1 with base ranges and the prices the market has seen.
    void AddProducts(int n, int min = 10000, int max = 30000) {
        for (int i = 0; i < n; ++i) {
            Product p;
            p.id = i;
            p.name = L"Goods" + std::to_wstring(i);
            p.min = min;
            p.max = max;
            p.lowestPrice = min;
            p.highestPrice = max;
            world->allProducts.push_back(p);
        }
    }

    void LoadCards(const char* text) {
        const std::string path = ScratchDir() + "cards.xml";
        support::WriteFile(path, text);
        CardList::Instance()->Load(path.c_str());
    }

    CardDef* Card(int type, float value) { return CardList::Instance()->Find(type, value); }

    static constexpr const char* kCards =
        "<cards>"
        "<card type=\"discount\" value=\"0.25\" coef=\"5\" price=\"15000\" name=\"d25\"/>"
        "<card type=\"discount\" value=\"0.5\" coef=\"5\" price=\"25000\" name=\"d50\"/>"
        "<card type=\"turns\" value=\"-2\" coef=\"5\" price=\"8000\" name=\"m2\"/>"
        "<card type=\"turns\" value=\"-1\" coef=\"5\" price=\"8000\" name=\"m1\"/>"
        "<card type=\"turns\" value=\"1\" coef=\"5\" price=\"8000\" name=\"p1\"/>"
        "<card type=\"turns\" value=\"2\" coef=\"5\" price=\"12000\" name=\"p2\"/>"
        "<card type=\"medical\" value=\"0\" coef=\"5\" price=\"20000\" name=\"med\"/>"
        "<card type=\"parking\" value=\"0\" coef=\"5\" price=\"10000\" name=\"park\"/>"
        "<card type=\"taxes\" value=\"0\" coef=\"5\" price=\"15000\" name=\"tax\"/>"
        "</cards>";

    engImageManager images;
    std::unique_ptr<TestWorld> world;
    std::vector<std::unique_ptr<TradeStop>> stopsOwned;
};

}  // namespace scrfix
