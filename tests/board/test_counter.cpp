// Players: money and its thresholds, cards, cargo, stops, hospital days,
// driving over the ring and the saved element.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/Xml.h"
#include "board/Mission.h"

namespace {

class CounterTest : public PlayerFixture {
protected:
    void LoadMissions() {
        // Writes a scratch file with four missions and loads it into the shared mission manager; a
        // test that counts AddGoal calls needs this first.
        const std::string path = ScratchDir() + "mission.xml";
        support::WriteFile(path,
                           "<missions>"
                           "<mission type=\"use_discount\" value=\"1\"/>"
                           "<mission type=\"use_turncard\" value=\"1\"/>"
                           "<mission type=\"morgage_stop\" value=\"1\"/>"
                           "<mission type=\"million\" value=\"500000\"/>"
                           "</missions>");
        MissionManager::Instance()->Load(path.c_str());
    }

    static std::string Print(engXml& xml) {
        // Printing the whole document makes two saves comparable as plain text.
        TiXmlPrinter printer;
        xml.GetDocument().Accept(&printer);
        return printer.CStr();
    }
};

// Card(type, value) yields a CardDef pointer, so rows are compared by identity. A def owned by the
// player with the same type and value is a different pointer from the shared one.
TEST_F(CounterTest, AddCardKeepsRowsAscendingAndPutsAnEqualValueBeforeTheOldOne) {
    PlayersCounter p;
    p.Init(L"Ann", 1000, 0, 0, 100.0f);
    CardDef* ownPlusOne = nullptr;
    for (auto& def : p.cardDefs)
        if (def->type == CARD_TURNS && def->value == 1.0f) ownPlusOne = def.get();
    ASSERT_NE(ownPlusOne, nullptr);
    CardDef unknown;
    // A card of type -1 must not enter any row: only the turns and discount rows are checked
    // afterwards.
    unknown.type = -1;

    p.AddCard(Card(CARD_TURNS, 1.0f), false);
    p.AddCard(Card(CARD_TURNS, -1.0f), false);
    p.AddCard(ownPlusOne, false);
    p.AddCard(Card(CARD_TURNS, 2.0f), false);
    p.AddCard(Card(CARD_TURNS, -2.0f), false);
    p.AddCard(Card(CARD_DISCOUNT, 0.5f), false);
    p.AddCard(&unknown, false);

    // Each row is ascending by value. The player's own +1 was added after the shared +1, yet it
    // comes first, so a new card goes before an older one of equal value.
    const std::vector<CardDef*> expected = {Card(CARD_TURNS, -2.0f), Card(CARD_TURNS, -1.0f), ownPlusOne,
                                            Card(CARD_TURNS, 1.0f), Card(CARD_TURNS, 2.0f)};
    EXPECT_EQ(p.cards[CARD_TURNS], expected);
    EXPECT_EQ(p.cards[CARD_DISCOUNT].size(), 1u);
    EXPECT_TRUE(p.HasTurnCards());

    // Removing by value takes the first +1, the player's own def, which leaves [-2, -1, +1, +2]
    // with the shared +1 at index 2.
    EXPECT_TRUE(p.RemoveCardByValue(CARD_TURNS, 1.0f));  // the first of that value
    EXPECT_EQ(p.cards[CARD_TURNS][2], Card(CARD_TURNS, 1.0f));
    // Index 4 is past the four remaining cards and is refused. Removing index 0 takes the -2 card,
    // so -1 is first.
    EXPECT_FALSE(p.RemoveCard(CARD_TURNS, 4));
    EXPECT_TRUE(p.RemoveCard(CARD_TURNS, 0));
    EXPECT_EQ(p.cards[CARD_TURNS].front(), Card(CARD_TURNS, -1.0f));
}

TEST_F(CounterTest, FirstCardsOfTheCampaignPlayerShowTheirMissionsOnce) {
    LoadMissions();
    GlobalData::Instance()->gameType = GlobalData::kGameCampaign;
    PlayersCounter human;
    human.Init(L"Ann", 1000, 0, 0, 100.0f);
    Counter rival;
    rival.Init(L"Bob", 1000, 0, 0, 100.0f);

    // A rival's notified card shows no goal and leaves its nud set. Of the human's three notified
    // cards, only the first discount and the first turns card add a goal, which makes two.
    rival.AddCard(Card(CARD_DISCOUNT, 0.25f), true);
    human.AddCard(Card(CARD_DISCOUNT, 0.25f), false);  // restored from a save: no notice
    EXPECT_EQ(world.Count("AddGoal"), 0);
    human.AddCard(Card(CARD_DISCOUNT, 0.25f), true);
    human.AddCard(Card(CARD_DISCOUNT, 0.5f), true);
    human.AddCard(Card(CARD_TURNS, 1.0f), true);
    EXPECT_EQ(world.Count("AddGoal"), 2);
    EXPECT_FALSE(human.nud);
    EXPECT_FALSE(human.nutc);
    EXPECT_TRUE(rival.nud);
}

// Each step adds an amount and then checks both triggers, the nr500000 flag and the goals shown so
// far.
TEST_F(CounterTest, MoneyThresholdsFireOneStepPerCallOnlyForTheCampaignPlayer) {
    LoadMissions();
    struct Step {
        int amount;
        bool t39, nr500000, t40;
        int goals;  // goals shown so far
    };
    struct Case {
        const char* name;
        int gameType;
        bool human;  // the player with id 0
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"campaign player",
         GlobalData::kGameCampaign,
         true,
         {{550000, true, true, false, 0}, {1, true, false, false, 1}, {100000, true, false, true, 1},
          {-700000, true, false, true, 1}, {700000, true, false, true, 1}}},
        {"campaign rival", GlobalData::kGameCampaign, false, {{700000, false, true, false, 0}}},
        {"custom game", GlobalData::kGameCustom, true, {{700000, false, true, false, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalData* data = GlobalData::Instance();
        // Triggers and ids are reset for every case so the first counter initialised gets id 0 and
        // no flag carries over.
        data->triggers.assign(GlobalData::kTriggerCount, 0);
        data->gameType = c.gameType;
        Counter::ResetIds();
        world.calls.clear();
        Counter first, second;
        first.Init(L"Ann", 0, 0, 0, 100.0f);
        second.Init(L"Bob", 0, 0, 0, 100.0f);
        Counter& p = c.human ? first : second;
        for (const Step& s : c.steps) {
            int before = p.money;
            p.ChangeMoney(s.amount, true);
            EXPECT_EQ(p.money, before + s.amount);
            EXPECT_EQ(data->triggers[39] != 0, s.t39);
            EXPECT_EQ(p.nr500000, s.nr500000);
            EXPECT_EQ(data->triggers[40] != 0, s.t40);
            EXPECT_EQ(world.Count("AddGoal"), s.goals);
        }
        // Every call to ChangeMoney animates once, whether or not a threshold fires.
        EXPECT_EQ(world.Count("AnimateMoneyChange"), static_cast<int>(c.steps.size()));
    }
}

TEST_F(CounterTest, AMillionCompletesTheShownGoalOrDropsTheQueuedOne) {
    GlobalData::Instance()->gameType = GlobalData::kGameCampaign;
    GlobalData::Instance()->triggers[18] = 1;  // tutorial: no card yet brings item 23
    PlayersCounter p;
    p.Init(L"Ann", 0, 0, 0, 100.0f);

    // With the million goal shown, reaching a million completes it and sets the tutorial item
    // once.
    world.activeGoalType = MISSION_MILLION;
    p.ChangeMoney(1000000, false);
    EXPECT_EQ(world.Count("CompleteGoal"), 1);
    EXPECT_EQ(world.Count("TutorialSetItem"), 1);

    world.activeGoalType = -1;
    // With the goal only queued, it is removed from the queue rather than completed, so the
    // completion count stays at 1.
    world.pendingGoalType = MISSION_MILLION;
    p.ChangeMoney(1, false);
    EXPECT_EQ(world.Count("CompleteGoal"), 1);
    EXPECT_EQ(world.Count("RemoveQueuedGoal"), 1);
}

TEST_F(CounterTest, HospitalReleasesAfterPaymentOrWhenTheDaysRunOut) {
    struct Case {
        bool paid;
        int releaseDay;  // the NewDay that releases the player (daysInHosp 2)
    };
    // A paid stay ends on the first new day. An unpaid one ends on the third, once the two
    // hospital days have run out.
    for (const Case& c : {Case{true, 1}, Case{false, 3}}) {
        SCOPED_TRACE(c.paid);
        world.calls.clear();
        Counter p;
        p.Init(L"Ann", 50000, 0, 0, 100.0f);
        p.state = Counter::STATE_HOSPITAL;
        if (c.paid) {
            ASSERT_TRUE(p.PayIfAffordable(5000));
        }
        for (int d = 1; d <= c.releaseDay; ++d) {
            p.NewDay();
            EXPECT_EQ(p.state == Counter::STATE_FREE, d == c.releaseDay) << "day " << d;
        }
        EXPECT_EQ(p.dayInHospital, 0);
        EXPECT_FALSE(p.flTreatmentWasPaid);
        // Release resets the hospital day count and the paid flag and hides the status icon once.
        // The day counter counts every NewDay.
        EXPECT_EQ(world.Count("HideStatusIcon"), 1);
        EXPECT_EQ(p.day, c.releaseDay);
    }

    Counter poor;
    poor.Init(L"Bob", 4999, 0, 0, 100.0f);
    // 4999 is one short of the fee, so the payment is refused and no money moves.
    EXPECT_FALSE(poor.PayIfAffordable(5000));
    EXPECT_EQ(poor.money, 4999);
    poor.state = Counter::STATE_PARKING;
    poor.NewDay();
    poor.NewDay();
    // Parking days are counted, but the state stays parking because this class does not end it.
    EXPECT_EQ(poor.dayInParking, 2);
    EXPECT_EQ(poor.state, Counter::STATE_PARKING);  // the turn engine releases from parking
}

TEST_F(CounterTest, BuyingAStopPaysItsPriceAndIsRefusedWhenItCannotBe) {
    world.BuildRing({STOP_START, STOP_TRADE, STOP_TRADE, STOP_HOSPITAL});
    Stop* trade = world.GetStop(1);  // 20000
    Counter p, q;
    p.Init(L"Ann", 19999, 0, 0, 100.0f);
    q.Init(L"Bob", 100000, 0, 0, 100.0f);

    // The trade stop costs 20000, so 19999 is one short and the purchase is refused.
    EXPECT_FALSE(p.BuyStop(trade));           // short of money by one
    EXPECT_FALSE(q.BuyStop(world.GetStop(3)));  // a hospital is not for sale
    p.money = 20000;
    // A purchase takes exactly the price, sets the owner and the daily purchase flag, and adds one
    // history entry.
    EXPECT_TRUE(p.BuyStop(trade));
    EXPECT_EQ(p.money, 0);
    EXPECT_EQ(trade->GetOwner(), &p);
    EXPECT_TRUE(p.buyOshipOrUpgrToday);
    EXPECT_EQ(world.history.size(), 1u);
    p.money = 20000;
    // Buying one's own stop again is refused without charge or a second ownership.
    EXPECT_FALSE(p.BuyStop(trade));  // already his
    EXPECT_EQ(p.money, 20000);
    EXPECT_EQ(p.ownerships.size(), 1u);

    // Only the first removal succeeds, and only that one reports a sale.
    EXPECT_TRUE(p.RemoveOwnership(trade));
    EXPECT_FALSE(p.RemoveOwnership(trade));
    EXPECT_EQ(world.Count("NoteStopSold"), 1);
}

TEST_F(CounterTest, OwnershipsAreWalkedInNameOrderAndTheLastIsNeverPickedAtRandom) {
    world.BuildRing({STOP_TRADE, STOP_TRADE, STOP_TRADE});
    Counter p;
    p.Init(L"Ann", 1000000, 0, 0, 100.0f);
    // With no ownership both pickers return null.
    EXPECT_EQ(p.PickRandomOwnership(), nullptr);
    EXPECT_EQ(p.NextOwnership(), nullptr);

    ASSERT_TRUE(p.BuyStop(world.GetStop(2)));
    // With a single ownership the random pick returns it.
    EXPECT_EQ(p.PickRandomOwnership(), world.GetStop(2));
    ASSERT_TRUE(p.BuyStop(world.GetStop(0)));
    // With two ownerships every one of the twenty seeds gives stop 0, never stop 2, which comes
    // last in the walk.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Platform::rand_seed(seed);
        EXPECT_EQ(p.PickRandomOwnership(), world.GetStop(0));
    }
    // The cursor stands on the last purchase; it wraps to the first name.
    EXPECT_EQ(p.NextOwnership(), world.GetStop(2));
    EXPECT_EQ(p.NextOwnership(), world.GetStop(0));
    EXPECT_EQ(p.curOwnership, world.GetStop(0));

    // The highest level and the total price are taken over the player's ownerships. The records
    // follow the walk order, so stop 2 is second and keeps its level.
    world.GetStop(2)->SetLevel(3);
    EXPECT_EQ(p.GetMaxOwnershipLevel(), 3);
    EXPECT_EQ(p.GetOwnershipsValue(), world.GetStop(0)->GetPrice() + world.GetStop(2)->GetPrice());
    std::vector<OwnershipRecord> records;
    p.CollectOwnerships(records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].stationIndex, 2);
    EXPECT_EQ(records[1].level, 3);
}

TEST_F(CounterTest, ASmallerCarDropsOneUnitPerEntryInTurnUntilTheCargoFits) {
    // Each case starts from 2 + 1 + 3 = 6 units and car 2, the vehicle given to Init.
    world.BuildCars(3);  // capacities 3, 5, 7
    struct Case {
        int vehicle;
        std::vector<int> counts;  // entries 0, 1, 2 afterwards
    };
    const std::vector<Case> cases = {
        {0, {1, 0, 2}},  // 6 -> 3: one from each entry
        {1, {1, 1, 3}},  // 6 -> 5: the first entry alone
        {2, {2, 1, 3}},  // roomier: nothing dropped
        {9, {2, 1, 3}},  // no such car: nothing at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vehicle);
        Counter p;
        p.Init(L"Ann", 0, 2, 0, 100.0f);
        p.cargo[0] = {4, 2, 1000};
        p.cargo[1] = {5, 1, 2000};
        p.cargo[2] = {6, 3, 3000};
        p.cargoCount = 6;
        p.SetVehicle(c.vehicle);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p.cargo[i].count, c.counts[i]) << "entry " << i;
            if (c.counts[i] == 0) {
                // An entry emptied by the drop also loses its goods id, which becomes -1.
                EXPECT_EQ(p.cargo[i].goodsId, -1);
            }
        }
        EXPECT_EQ(p.cargoCount, c.counts[0] + c.counts[1] + c.counts[2]);
        EXPECT_EQ(p.vehId, c.vehicle == 9 ? 2 : c.vehicle);
    }
}

TEST_F(CounterTest, PiecesDriveTheRingPassTheStartAndStandInARowAtAStop) {
    world.BuildRing({STOP_START, STOP_TRADE, STOP_TRADE, STOP_TRADE, STOP_TRADE});
    Counter::SetStartName(L"Stop10");
    Counter a, b, c;
    a.Init(L"Ann", 0, 0, -1, 250.0f);
    b.Init(L"Bob", 0, 0, -1, 250.0f);
    c.Init(L"Cid", 0, 0, -1, 250.0f);
    const float base = world.GetStop(0)->GetAnchorPoint().x;
    // Two seconds of frames let the three pieces line up at the start: 36 apart, centred on the
    // anchor and 38 below it.
    for (int i = 0; i < 60; ++i)
        for (Counter* p : {&a, &b, &c}) p->Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(a.pos.x, base - 36.0f);
    EXPECT_FLOAT_EQ(b.pos.x, base);
    EXPECT_FLOAT_EQ(c.pos.x, base + 36.0f);
    EXPECT_FLOAT_EQ(a.pos.y, world.GetStop(0)->GetAnchorPoint().y + 38.0f);

    // Three steps from the start plan stop 3, and the camera follows the moving piece once.
    a.MoveSteps(3);
    EXPECT_EQ(a.endStop, 3);
    EXPECT_EQ(world.Count("FollowCounter"), 1);
    ASSERT_TRUE(DriveUntilArrived(a));
    EXPECT_EQ(a.stationId, 3);
    // Passing stops 1 and 2 visits neither; only the stop where the move ends is visited.
    EXPECT_EQ(world.Count("VisitStop"), 1);
    EXPECT_EQ(world.Last("VisitStop")->value, 3);
    // The pieces waiting at a stop are listed in the order they arrived.
    EXPECT_EQ(Counter::PiecesAt(0), (std::vector<int>{b.id, c.id}));
    b.MoveSteps(3);
    ASSERT_TRUE(DriveUntilArrived(b));
    for (int i = 0; i < 60; ++i) a.Update(1.0f / 30.0f);
    EXPECT_EQ(Counter::PiecesAt(3), (std::vector<int>{a.id, b.id}));
    const float base3 = world.GetStop(3)->GetAnchorPoint().x;
    // Two pieces stand 18 either side of the anchor, where three stood 36 apart.
    EXPECT_FLOAT_EQ(a.pos.x, base3 - 18.0f);  // two stand 18 either side
    EXPECT_FLOAT_EQ(b.pos.x, base3 + 18.0f);

    a.MoveSteps(3);  // 3 -> 4 -> 0 (start) -> 1
    ASSERT_TRUE(DriveUntilArrived(a));
    EXPECT_EQ(a.stationId, 1);
    // Passing the start counts one lap, reported with stop index 0, and adds only the final stop's
    // visit, which makes 3 visits in all.
    EXPECT_EQ(world.Count("CountLap"), 1);
    EXPECT_EQ(world.Last("CountLap")->value, 0);
    EXPECT_EQ(world.Count("VisitStop"), 3);

    // A negative step count is ignored and leaves no turns. Adding 2 turns at stop 1 plans stop 3,
    // while a negative add is refused.
    a.MoveSteps(-1);  // a move back is ignored
    EXPECT_EQ(a.turns, 0);
    EXPECT_TRUE(a.AddTurns(2));
    EXPECT_EQ(a.endStop, 3);
    EXPECT_FALSE(a.AddTurns(-2));
}

TEST_F(CounterTest, SaveLoadSaveGivesTheSameElementWithIdsInLoadOrder) {
    world.BuildRing({STOP_START, STOP_TRADE, STOP_TRADE, STOP_TRADE});
    PlayersCounter ann;
    ann.Init(L"Ann", 500000, 0, 0, 250.0f);
    Counter bob;
    bob.Init(L"Bob", 300000, 0, 2, 250.0f);
    bob.colour = TBaseColor<int>(85, 170, 255, 255);

    ASSERT_TRUE(ann.BuyStop(world.GetStop(1)));
    ASSERT_TRUE(ann.BuyStop(world.GetStop(3)));
    world.GetStop(3)->SetLevel(2);
    world.GetStop(3)->SetMortgaged(true, 0);
    ASSERT_TRUE(bob.BuyStop(world.GetStop(2)));
    ann.AddCard(Card(CARD_TURNS, 2.0f), false);
    ann.AddCard(Card(CARD_TURNS, -1.0f), false);
    ann.AddCard(Card(CARD_DISCOUNT, 0.25f), false);
    ann.cargo[0] = {3, 2, 7000};
    // An empty slot between two full ones must survive the round trip in its place.
    ann.cargo[1] = {-1, 0, 9000};  // sold: emptied between two full slots
    ann.cargo[2] = {1, 1, 12000};
    ann.cargoCount = 3;
    ann.nbas = false;
    ann.nr500000 = false;
    ann.cardDefs[2]->price = 8800;
    ann.state = Counter::STATE_HOSPITAL;
    ann.dayInHospital = 1;
    bob.cardsDiscount = 0.5f;
    bob.day = 7;

    auto saveAll = [&](std::vector<Counter*> players) {
        engXml xml;
        engXmlElement root = xml.SetRoot("players");
        // Each player writes one child element, so the two saves can be compared as text.
        for (Counter* p : players) p->Save(root.AddChild("player"));
        return Print(xml);
    };
    const std::string first = saveAll({&ann, &bob});

    // A new game world loads the players from the text.
    for (auto& stop : world.stops) {
        stop->SetOwner(nullptr);
        stop->SetLevel(0);
        stop->SetMortgaged(false, 0);
    }
    // Ids and waiting points are static; clearing them makes the loaded players take new ids in
    // load order and rebuild the pieces at each stop.
    Counter::ResetIds();
    Counter::ClearPoints();
    engXml in;
    ASSERT_TRUE(in.Parse(first.c_str()));
    PlayersCounter ann2;
    Counter bob2;
    engXmlElement element = in.GetRoot().FirstChildNamed("player");
    ann2.Load(element);
    bob2.Load(element.NextSibling());

    EXPECT_EQ(saveAll({&ann2, &bob2}), first);
    EXPECT_EQ(ann2.cargo[2].goodsId, 1);
    EXPECT_EQ(ann2.cargo[2].price, 12000);
    // The first free slot is still slot 1, the emptied one.
    EXPECT_EQ(ann2.FindFreeCargoSlot(), 1) << "the next goods go where they would have gone";
    EXPECT_EQ(world.GetStop(3)->GetOwner(), &ann2);
    EXPECT_EQ(world.GetStop(3)->GetLevel(), 2);
    EXPECT_TRUE(world.GetStop(3)->IsMortgaged());
    EXPECT_EQ(ann2.cards[CARD_TURNS].front(), Card(CARD_TURNS, -1.0f));
    EXPECT_EQ(Counter::PiecesAt(2), std::vector<int>{bob2.id});

    // Loaded the other way round, the ids follow the load order.
    Counter::ResetIds();
    Counter::ClearPoints();
    Counter bob3, ann3;
    // Loading the second element first gives it id 0, so an id is not read back from the save.
    bob3.Load(element.NextSibling());
    ann3.Load(element);
    EXPECT_EQ(bob3.id, 0);
    EXPECT_EQ(ann3.id, 1);
    EXPECT_EQ(ann3.name, L"Ann");
}

// A person's turns come back to what the car covers at base, not to the
// turns the car's row carries.
TEST_F(CounterTest, APersonsTurnsAreRestoredToTheCarsBaseTurns) {
    world.BuildCars(1);
    world.vehicles[0].turns = 5;
    world.vehicles[0].baseTurns = 3;
    PlayersCounter ann;
    ann.Init(L"Ann", 0, 0, 0, 100.0f);
    // Init takes its turns from the car's turns, 5, while RestoreTurns resets them to the base
    // turns, 3.
    ASSERT_EQ(ann.turns, 5);
    ann.turns = 1;
    ann.RestoreTurns();
    EXPECT_EQ(ann.turns, 3);
}

}  // namespace
