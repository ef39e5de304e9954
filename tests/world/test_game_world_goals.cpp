// Goals and the level result: the goal queue and its three shown slots, the
// delivery, upgrade and car hooks, the stars of a won level and what the
// profile keeps of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldGameFixture.h"
#include "board/Mission.h"
#include "board/Profile.h"
#include "board/ProfileFile.h"
#include "world/MyApp.h"

namespace {

using worldtest::WorldGame;

class GoalsTest : public WorldGame {
protected:
    // Returns a copy of the three shown slots, so a comparison sees them as they were at the call.
    std::vector<Mission*> Slots() const { return world->goalSlots; }
};

TEST_F(GoalsTest, TheFirstThreeGoalsAreShownTheRestWaitAndCompletingOneMovesTheQueueUp) {
    // Each mission's type equals its index, so the type searched for below names the mission.
    Mission m[5];
    for (int i = 0; i < 5; ++i) m[i].type = i;
    for (int i = 0; i < 4; ++i) world->AddGoal(&m[i]);
    // The second add of m[1] and the null add are both ignored, leaving four queued goals.
    world->AddGoal(&m[1]);  // already queued
    world->AddGoal(nullptr);
    EXPECT_EQ(world->goalQueue, (std::vector<Mission*>{&m[0], &m[1], &m[2], &m[3]}));
    EXPECT_EQ(Slots(), (std::vector<Mission*>{&m[0], &m[1], &m[2]}));
    // FindActiveGoal answers with a slot index and FindPendingGoal with a queue index; m[3] is
    // fourth in the queue and in no slot.
    EXPECT_EQ(world->FindActiveGoal(3), -1) << "the fourth is queued, shown nowhere";
    EXPECT_EQ(world->FindPendingGoal(3), 3);
    EXPECT_EQ(world->FindActiveGoal(1), 1);

    // Completing slot 0 marks m[0] completed, takes it out of the queue and moves m[3] up into the
    // third slot.
    world->CompleteGoal(0);
    EXPECT_TRUE(m[0].completed);
    EXPECT_EQ(Slots(), (std::vector<Mission*>{&m[1], &m[2], &m[3]}));
    EXPECT_EQ(world->goalQueue, (std::vector<Mission*>{&m[1], &m[2], &m[3]}));

    // Out of range: nothing happens.
    for (int bad : {-1, 3, 7}) world->CompleteGoal(bad);
    world->RemoveQueuedGoal(9);
    world->RemoveQueuedGoal(-1);
    EXPECT_EQ(world->goalQueue.size(), 3u);
    EXPECT_FALSE(m[1].completed);

    // Queue index 1 is m[2]; after the refresh only m[1] and m[3] fill slots and the third slot is
    // null.
    world->RemoveQueuedGoal(1);
    world->RefreshGoals();
    EXPECT_EQ(Slots(), (std::vector<Mission*>{&m[1], &m[3], nullptr}));
}

// Two goods goals of 2 and 5 deliveries, a car goal of capacity 6 and upgrade goals to levels 2
// and 4, as the tests below use them.
const char* kDeliveryMissions =
    "<mission type='trans_goods' value='2'/><mission type='trans_goods' value='5'/>"
    "<mission type='buy_vehicle' value='6'/><mission type='upgrade' value='2'/><mission type='upgrade' value='4'/>";

TEST_F(GoalsTest, DeliveriesOpenTheGoodsGoalCountTowardsItAndCarryOverToTheNext) {
    LoadMissions(kDeliveryMissions);
    LoadRing({STOP_START, STOP_TRADE, STOP_TRADE});
    Counter* ann = AddPlayer(true, 100000);
    MissionManager* missions = MissionManager::Instance();
    const auto& goods = *missions->GetRow(MISSION_TRANS_GOODS);

    // The first delivery clears nstpp, opens the goods goal with that delivery already counted and
    // opens the car goal behind it.
    world->OnGoodsTransported(ann, 0, 1);
    EXPECT_FALSE(ann->nstpp);
    ASSERT_EQ(world->goalQueue.size(), 2u) << "the goods goal and the car goal open";
    EXPECT_EQ(world->goalQueue[0], goods[0].get());
    EXPECT_EQ(goods[0]->counter, 1);
    EXPECT_EQ(world->goalQueue[1]->type, MISSION_BUY_VEHICLE);

    // The second delivery makes 2 of 2; with the first goods goal gone the car goal moves to slot
    // 0 and the next goods goal takes slot 1, starting from the two deliveries made, while trigger
    // 30 also reads 2.
    world->OnGoodsTransported(ann, 0, 1);
    EXPECT_TRUE(goods[0]->completed) << "two of two";
    EXPECT_EQ(world->FindActiveGoal(MISSION_TRANS_GOODS), 1);
    EXPECT_EQ(world->goalSlots[1], goods[1].get());
    EXPECT_EQ(goods[1]->counter, 2) << "the deliveries so far count for the next goal";
    EXPECT_EQ(GlobalData::Instance()->triggers[30], 2);

    // A rival's deliveries and a custom game count for nothing.
    Counter* rex = AddPlayer(false, 100000);
    world->OnGoodsTransported(rex, 0, 1);
    GlobalData::Instance()->gameType = GlobalData::kGameCustom;
    world->OnGoodsTransported(ann, 0, 1);
    EXPECT_EQ(goods[1]->counter, 2);
}

TEST_F(GoalsTest, AQueuedGoodsGoalThatIsReachedIsDroppedWithoutBeingCompleted) {
    LoadMissions(kDeliveryMissions);
    LoadRing({STOP_START, STOP_TRADE});
    Counter* ann = AddPlayer(true, 100000);
    ann->nstpp = false;
    // The three default missions fill every slot, so the goods goal waits at queue index 3 with
    // nstpp already cleared.
    Mission other[3];
    for (Mission& m : other) world->AddGoal(&m);
    Mission* goods = MissionManager::Instance()->FirstOpen(MISSION_TRANS_GOODS);
    world->AddGoal(goods);
    ASSERT_EQ(world->FindActiveGoal(MISSION_TRANS_GOODS), -1);
    // A queued goal still counts deliveries; at 2 of 2 it leaves the queue but is not marked
    // completed.
    world->OnGoodsTransported(ann, 0, 1);
    EXPECT_EQ(goods->counter, 1);
    EXPECT_EQ(world->FindPendingGoal(MISSION_TRANS_GOODS), 3);
    world->OnGoodsTransported(ann, 0, 1);
    EXPECT_EQ(world->FindPendingGoal(MISSION_TRANS_GOODS), -1);
    EXPECT_FALSE(goods->completed);
}

TEST_F(GoalsTest, UpgradesAndCarsCompleteTheirGoalsByLevelAndCapacity) {
    LoadMissions(kDeliveryMissions);
    // The second argument of LoadRing is the winning share in these tests; 0.99 keeps the upgrades
    // here from ending the level.
    LoadRing({STOP_START, STOP_TRADE, STOP_TRADE}, 0.99f);
    Counter* ann = AddPlayer(true, 1000000);
    Stop* stop = world->level->stops[1];
    ASSERT_TRUE(ann->BuyStop(stop));

    // The first upgrade clears nsu and opens the upgrade goal in slot 0, which then waits for the
    // stop's level to reach its value of 2.
    world->OnStopUpgraded(ann, stop);  // the first upgrade opens the goal
    EXPECT_FALSE(ann->nsu);
    ASSERT_EQ(world->FindActiveGoal(MISSION_UPGRADE), 0);
    Mission* upgrade = world->goalSlots[0];
    stop->SetLevel(1);
    world->OnStopUpgraded(ann, stop);
    EXPECT_FALSE(upgrade->completed) << "level 1 of 2";
    // At level 2 the goal is completed and the next upgrade goal, to level 4, moves into slot 0.
    stop->SetLevel(2);
    world->OnStopUpgraded(ann, stop);
    EXPECT_TRUE(upgrade->completed);
    EXPECT_EQ(world->goalSlots[0]->value, 4.0f) << "the next upgrade goal follows";

    world->AddGoal(MissionManager::Instance()->FirstOpen(MISSION_BUY_VEHICLE));
    const int carSlot = world->FindActiveGoal(MISSION_BUY_VEHICLE);
    ASSERT_GE(carSlot, 0);
    Mission* car = world->goalSlots[static_cast<size_t>(carSlot)];
    // With the starting car the capacity is below 6; the last vehicle in the list holds at least
    // 6, and buying it completes the goal.
    world->OnVehicleBought(ann);
    EXPECT_FALSE(car->completed) << "the first car is too small";
    ann->SetVehicle(static_cast<int>(world->vehicles.size()) - 1);
    ASSERT_GE(ann->GetVehicleCopy().cargoCapacity, 6);
    world->OnVehicleBought(ann);
    EXPECT_TRUE(car->completed);
}

TEST_F(GoalsTest, AnUpgradeThatReachesTheWinningShareEndsTheLevel) {
    LoadRing({STOP_START, STOP_TRADE, STOP_TRADE}, 0.5f);
    GlobalData::Instance()->gameType = GlobalData::kGameCustom;
    Counter* ann = AddPlayer(true, 1000000);
    AddPlayer(false, 1000000);
    // Stop 1 is worth 20000 and stop 2 30000 of the ring's 50000; 0.4 is below the share of 0.5,
    // while owning both gives all 50000.
    Stop* small = world->level->stops[1];
    Stop* big = world->level->stops[2];
    ASSERT_TRUE(ann->BuyStop(small));
    world->OnStopUpgraded(ann, small);
    EXPECT_EQ(world->winner, nullptr) << "20000 of 50000 is not half";
    ASSERT_TRUE(ann->BuyStop(big));
    world->OnStopUpgraded(ann, big);
    EXPECT_EQ(world->winner, ann);
}

// A city owned whole is owned to the last unit: its value is the sum of its
// stops' own prices, also where an upgraded price runs past single
// precision (30000001.5 is 30000000 there).
TEST_F(GoalsTest, APlayerWhoBuildsOnTheWholeCityOwnsAllOfItAndWins) {
    LoadRing({STOP_START, STOP_TRADE, STOP_TRADE}, 1.0f);
    GlobalData::Instance()->gameType = GlobalData::kGameCustom;
    Counter* ann = AddPlayer(true, 1000000);
    AddPlayer(false, 1000000);
    Stop* dear = world->level->stops[1];
    Stop* cheap = world->level->stops[2];
    // A price this large loses its last units in single precision; the city total and ann's
    // ownership value must still agree exactly, so the share is 1.0 and ann wins.
    dear->SetPrice(20000001);
    ann->AddOwnership(dear);
    ann->AddOwnership(cheap);
    dear->SetLevel(1);
    world->OnStopUpgraded(ann, dear);
    EXPECT_EQ(world->TotalStopsValue(), static_cast<double>(ann->GetOwnershipsValue()));
    EXPECT_EQ(world->OwnershipShare(ann), 1.0f);
    EXPECT_EQ(world->winner, ann);
}

class LevelResultTest : public WorldGame {
protected:
    // One profile with a won level 1 and a game under way in level 0.
    void WriteProfile() {
        // Level 0 has state 1, two computer players and a saved game under both compaign and
        // custom, so the tests can see which of them a finish removes.
        WriteProfiles(
            "<profiles curProfileId='0' version='1'><profile name='Ann'>"
            "<level0 state='1' numComp='2'><compaign><saves_data laps='1'/></compaign>"
            "<custom><saves_data laps='2'/></custom></level0>"
            "<level1 state='0'><compaign/><custom/></level1></profile></profiles>");
        // LoadProfiles reads the file just written into GlobalData, whose current profile the
        // tests then inspect.
        GlobalData::Instance()->LoadProfiles();
    }
};

TEST_F(LevelResultTest, TheStarsSayHowTheLevelWasWon) {
    LoadRing({STOP_START, STOP_TRADE});
    Counter* ann = AddPlayer(true, 0);
    world->winner = ann;
    // Star 1 always appears; 1000000 money or more adds 5 (999999 does not), triggers 27, 28 and
    // 29 add 2, 3 and 4, and trigger 30 above 100 adds 6 (100 does not), giving 152346 when all
    // hold.
    struct Case {
        int money;
        std::vector<std::pair<int, int>> triggers;
        const char* stars;
    } cases[] = {
        {0, {}, "1"},
        {1000000, {}, "15"},
        {999999, {{27, 1}}, "12"},
        {0, {{28, 1}, {29, 1}}, "134"},
        {0, {{30, 100}}, "1"},
        {0, {{30, 101}}, "16"},
        {2000000, {{27, 1}, {28, 1}, {29, 1}, {30, 500}}, "152346"},
    };
    for (const Case& c : cases) {
        // Triggers are reset on each case so none is left set by the case before.
        GlobalData::Instance()->ResetTriggers();
        for (auto [index, value] : c.triggers) GlobalData::Instance()->triggers[static_cast<size_t>(index)] = value;
        ann->money = c.money;
        EXPECT_EQ(world->StarsText(), c.stars) << c.money;
    }
}

TEST_F(LevelResultTest, AWonCampaignLevelIsRecordedAndItsSavedGameGoes) {
    WriteProfile();
    LoadRing({STOP_START, STOP_TRADE, STOP_TRADE}, 0.5f);
    Counter* ann = AddPlayer(true, 1500000);
    AddPlayer(false, 1000);
    AddPlayer(false, 1000);
    // Two computer players match the profile's numComp and give the competitor names Rex1 and
    // Rex2.
    world->numComp = 2;
    world->curPlayer = 0;
    // The document is parsed first so the test can see the finish drop it.
    world->document.Parse("<profiles/>");
    // 12.5 is written as playTime=12.5 in the file but read back as 12 in the record.
    g_timeDuration = 12.5f;
    // A share of 0.6 is written as property=60, above the required 0.5.
    ASSERT_TRUE(ann->BuyStop(world->level->stops[2]));  // 30000 of 50000

    world->OnLevelFinished(ann);
    EXPECT_EQ(world->winner, ann);
    EXPECT_FALSE(world->document.IsParsed()) << "the next save reads the file again";
    // The finish marks level 0 won with state 2 and stars 15 (the 5 from 1500000 money), adds the
    // competitor names, and removes the campaign saved game while the custom one stays.
    EXPECT_EQ(DumpProfileAt(0),
              "profile[name=Ann](level0[state=2,numComp=2,playTime=12.5,property=60,required=0.5,stars=15,"
              "name0=Rex1,name1=Rex2](compaign[](),custom[](saves_data[laps=2]())),level1[state=0](compaign[](),custom[]()))");
    const ProfileLevel* record = GlobalData::Instance()->GetCurrentProfile()->GetLevel(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, 2);
    EXPECT_EQ(record->stars, "15");
    EXPECT_EQ(record->playTime, 12);
    EXPECT_EQ(record->competitorNames, (std::vector<std::wstring>{L"Rex1", L"Rex2"}));
    EXPECT_EQ(QueuedCommands(), (std::vector<std::string>{"player_win_game"}))
        << "without a newspaper to read the end follows at once";
    // The duration is global, so it is put back for the tests that follow.
    g_timeDuration = 0.0f;
}

TEST_F(LevelResultTest, ALostOrCustomGameLeavesTheProfileAlone) {
    struct Case {
        int gameType;
        int winnerIndex;
        const char* command;
    } cases[] = {{GlobalData::kGameCampaign, 1, "game_over"}, {GlobalData::kGameCustom, 0, "player_win_game"},
                 {GlobalData::kGameCustom, 1, "player_win_game"}};
    // A campaign lost to the rival ends in game_over; a custom game ends in player_win_game
    // whoever wins, and in all three the profile text and level 0 state stay as written.
    for (const Case& c : cases) {
        WriteProfile();
        const std::string before = ProfilesText();
        GlobalData::Instance()->gameType = c.gameType;
        ComandManager::Instance()->Clear();
        // The ring and players are made on the first case only and reused by the others.
        if (world->players.empty()) {
            LoadRing({STOP_START, STOP_TRADE});
            AddPlayer(true, 1000);
            AddPlayer(false, 1000);
        }
        world->OnLevelFinished(world->players[static_cast<size_t>(c.winnerIndex)]);
        EXPECT_EQ(ProfilesText(), before) << c.gameType << "/" << c.winnerIndex;
        EXPECT_EQ(GlobalData::Instance()->GetCurrentProfile()->GetLevel(0)->state, 1);
        EXPECT_EQ(QueuedCommands(), (std::vector<std::string>{c.command}));
    }
}

TEST_F(LevelResultTest, WithADialogOpenTheEndWaitsForItToClose) {
    LoadRing({STOP_START, STOP_TRADE});
    GlobalData::Instance()->gameType = GlobalData::kGameCustom;
    AddPlayer(true, 1000);
    // The local dialog only carries the name DialogStop; registering and showing it keeps a dialog
    // open while the level finishes.
    struct Open : LayoutWrapper {
        Open() { name = "DialogStop"; }
    } dialog;
    ScreenManager::Instance()->Register("DialogStop", &dialog);
    ScreenManager::Instance()->Show("DialogStop", 1, 1, 1, 1, 1);
    // With the dialog open the end is only recorded: the command and a caption are kept in
    // GlobalData, trigger 19 is set to 1 and nothing is queued.
    world->OnLevelFinished(world->players[0]);
    GlobalData* data = GlobalData::Instance();
    EXPECT_EQ(data->pendingEndCommand, "player_win_game");
    EXPECT_FALSE(data->pendingEndCaption.empty());
    EXPECT_EQ(data->triggers[19], 1);
    EXPECT_TRUE(QueuedCommands().empty());
    // The manager holds the address of the local dialog, so it is hidden and unregistered before
    // the dialog goes out of scope.
    ScreenManager::Instance()->HideAll();
    ScreenManager::Instance()->Unregister("DialogStop");
}

}  // namespace
