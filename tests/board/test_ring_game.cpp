// Two players on a ring read from a level map file: the route the level
// builds carries them, they buy, build and pay rent, and a saved game brings
// every stop and piece back.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <string>

#include "PlayerFixture.h"
#include "app/GameApp.h"
#include "app/Xml.h"
#include "board/Level.h"
#include "layout/AppServices.h"

namespace {

// The players' route hooks answered by a loaded level, as the game world does.
class LevelWorld : public PlayerTestWorld {
public:
    Level level;
    Stop* GetStop(int index) override {
        return index >= 0 && index < static_cast<int>(level.stops.size()) ? level.stops[index] : nullptr;
    }
    int GetStopCount() override { return static_cast<int>(level.stops.size()); }
    Stop* StopAhead(int index, int n) override { return level.StopAhead(index, n); }
    Stop* NextStopAfter(int index) override { return level.NextStopAfter(index); }
    bool GetWaypoint(int index, engPointF* position, bool* nextIsStop, int* next) override {
        if (index < 0 || index >= static_cast<int>(level.waypoints.size())) return false;
        const WayPointMarker* w = level.waypoints[index];
        *position = {static_cast<float>(w->x), static_cast<float>(w->y)};
        *nextIsStop = w->nextIsStop;
        *next = w->nextIndex;
        return true;
    }
};

class RingGameTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        engInstallAppServices();
        app = std::make_unique<App>();
        ring = std::make_unique<LevelWorld>();  // installs itself over the fixture's world
        ring->level.LoadMap(std::string(VELMORA_TEST_FIXTURES) + "ring_level.xml");
        Counter::SetStartName(L"Gate");
    }
    void TearDown() override {
        ring.reset();
        app.reset();
        engSetAppServices(engAppServices());
        PlayerFixture::TearDown();
    }

    // What the game world does when a piece stops on an owned stop.
    static void PayRent(Counter& visitor, Stop* stop) {
        Counter* owner = stop->GetOwner();
        if (!owner || owner == &visitor || stop->IsMortgaged()) return;
        const int rent = stop->GetRent();
        visitor.ChangeMoney(-rent, false);
        owner->ChangeMoney(rent, false);
    }

    static std::string Print(engXml& xml) {
        TiXmlPrinter printer;
        xml.GetDocument().Accept(&printer);
        return printer.CStr();
    }

    struct App : engGameApp {};
    std::unique_ptr<App> app;
    std::unique_ptr<LevelWorld> ring;
};

TEST_F(RingGameTest, TwoPlayersDriveBuyBuildPayRentAndComeBackFromASave) {
    Level& level = ring->level;
    ASSERT_EQ(level.stops.size(), 4u);
    ASSERT_TRUE(level.CheckRoute());
    // Mill reaches Quay over the waypoint.
    EXPECT_EQ(level.StopAhead(1, 1), level.stops[2]);
    EXPECT_EQ(level.StopAhead(3, 2), level.stops[1]);

    Counter ann, bob;
    ann.Init(L"Ann", 200000, 0, -1, 250.0f);
    bob.Init(L"Bob", 200000, 0, -1, 250.0f);
    EXPECT_EQ(ann.stationId, 0);

    ann.MoveSteps(2);  // Gate -> Mill -> (waypoint) -> Quay
    ASSERT_TRUE(DriveUntilArrived(ann));
    EXPECT_EQ(ann.stationId, 2);
    Stop* quay = level.stops[2];
    ASSERT_TRUE(ann.BuyStop(quay));
    EXPECT_EQ(ann.money, 150000);
    const int cost = quay->GetUpgradeCost();
    ASSERT_GT(cost, 0);
    ASSERT_TRUE(quay->Upgrade());  // the owner pays for the building
    EXPECT_EQ(quay->GetLevel(), 1);

    bob.MoveSteps(2);
    ASSERT_TRUE(DriveUntilArrived(bob));
    ASSERT_EQ(bob.CurrentStop(), quay);
    const int rent = quay->GetRent();
    EXPECT_GT(rent, 50000 / 10);  // a built stop earns more than the bare tenth
    PayRent(bob, quay);
    EXPECT_EQ(bob.money, 200000 - rent);
    EXPECT_EQ(ann.money, 150000 - cost + rent);

    bob.MoveSteps(1);  // Quay -> Yard
    ASSERT_TRUE(DriveUntilArrived(bob));
    ASSERT_TRUE(bob.BuyStop(level.stops[3]));

    // The saved game brings the stops back to the same owners and levels.
    engXml xml;
    engXmlElement root = xml.SetRoot("players");
    ann.Save(root.AddChild("player"));
    bob.Save(root.AddChild("player"));
    const std::string saved = Print(xml);
    for (Stop* stop : level.stops) {
        stop->SetOwner(nullptr);
        stop->SetLevel(0);
    }
    Counter::ResetIds();
    Counter::ClearPoints();
    engXml in;
    ASSERT_TRUE(in.Parse(saved.c_str()));
    Counter ann2, bob2;
    engXmlElement element = in.GetRoot().FirstChildNamed("player");
    ann2.Load(element);
    bob2.Load(element.NextSibling());
    EXPECT_EQ(quay->GetOwner(), &ann2);
    EXPECT_EQ(quay->GetLevel(), 1);
    EXPECT_EQ(level.stops[3]->GetOwner(), &bob2);
    EXPECT_EQ(ann2.money, ann.money);
    EXPECT_EQ(bob2.stationId, 3);
    EXPECT_EQ(ann2.stationId, 2);
}

}  // namespace
