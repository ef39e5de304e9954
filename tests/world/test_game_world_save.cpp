// Starting a game (seats, rivals, players, start triggers), saving it every
// turn into the profiles document, writing that to disk without losing what
// the menus wrote, and loading it back in stages.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "board/CardList.h"
#include "board/ComandManager.h"
#include "board/Counter.h"
#include "board/GlobalData.h"
#include "board/Level.h"
#include "board/Mission.h"
#include "board/ProfileFile.h"
#include "board/ProfileTestUtil.h"
#include "board/Stop.h"
#include "engine/EngineTest.h"
#include "engine/Platform.h"
#include "world/BlackoutScreen.h"
#include "world/GameScreen.h"
#include "world/GameWorld.h"
#include "world/MyApp.h"

namespace {

// Ann comes first and is profile 0, with three levels; Bob has only level0. Tests splice text in
// with find, which returns the first match, so "<level0 state='0'>" (18 characters) and
// "<compaign/>" (11 characters) always hit Ann's level0.
const char* kTwoProfiles =
    "<profiles curProfileId='0' version='1'>"
    "<profile name='Ann' color='2' face='3' bShowTip='1' curTip='0'>"
    "<level0 state='0'><compaign/><custom/></level0>"
    "<level1 state='0'><compaign/><custom/></level1>"
    "<level2 state='0'><compaign/><custom/></level2></profile>"
    "<profile name='Bob' color='1' face='1'><level0 state='0'><compaign/><custom/></level0></profile>"
    "</profiles>";

// GlobalData, ComandManager, MissionManager and BlackoutScreen are single instances shared by
// every test in the process. SetUp therefore gives each test the same eight rivals and empty
// seats, triggers and pending newspaper, and TearDown puts all of it back, so no game state leaks
// into the next test.
class GameWorldSaveTest : public boardtest::UserDirFixture {
protected:
    void SetUp() override {
        boardtest::UserDirFixture::SetUp();
        GlobalData* data = GlobalData::Instance();
        data->competitors.clear();
        // The rivals are named Rival0 to Rival7, and a rival's index in this table is the face its
        // seat gets: the replay test expects Rival6 to sit with face 6.
        for (int i = 0; i < 8; ++i) {
            CompetitorInfo rival;
            rival.name = L"Rival" + std::to_wstring(i);
            data->competitors.push_back(rival);
        }
        data->seats.clear();
        data->ResetTriggers();
        data->pendingEndCaption.clear();
        data->pendingEndCommand.clear();
        data->stopBrokenWithShtorm = -1;
        g_timeDuration = 0.0f;
        // A fixed seed makes whatever the game draws from Platform's generator repeat from run to
        // run.
        Platform::rand_seed(11);
    }
    void TearDown() override {
        GlobalData* data = GlobalData::Instance();
        data->gameType = GlobalData::kGameNone;
        data->newGame = false;
        data->curLevel = 0;
        data->seats.clear();
        data->competitors.clear();
        data->ResetTriggers();
        data->pendingEndCaption.clear();
        data->pendingEndCommand.clear();
        data->stopBrokenWithShtorm = -1;
        // Rival picks mark their colours in colorTaken, and the next test's picks would skip those
        // colours if they were not cleared here.
        std::fill(data->colorTaken.begin(), data->colorTaken.end(), 0);
        ComandManager::Instance()->Clear();
        ComandManager::Instance()->paused = false;
        MissionManager::Instance()->ResetAll();
        BlackoutScreen::Instance()->active = false;
        g_timeDuration = 0.0f;
        boardtest::UserDirFixture::TearDown();
    }

    // The file is written before LoadProfiles so the load reads this text rather than whatever an
    // earlier test left on disk; profile 0 is then Ann.
    void UseProfiles(const char* text, int gameType, int level) {
        WriteProfiles(text);
        GlobalData* data = GlobalData::Instance();
        data->LoadProfiles();
        data->curProfileId = 0;
        data->gameType = gameType;
        data->curLevel = level;
    }

    // A world of the current level that has run its start decision and every stage.
    std::unique_ptr<GameWorld> Start(bool newGame) {
        // With newGame false the world loads the slot's saved game instead, or starts a new game
        // when that save is damaged (see the damaged-save test).
        GlobalData::Instance()->newGame = newGame;
        auto world = std::make_unique<GameWorld>();
        world->curLevel = GlobalData::Instance()->curLevel;
        world->Init();
        RunLoading(*world);
        return world;
    }
    // Frames of the loading screen until the world plays: the start decision
    // after the first one, then a stage a frame.
    static void RunLoading(GameWorld& world) {
        // Each pass counts a drawn loading frame and flags it before the update, because the world
        // does nothing until a loading frame has been drawn. Twenty frames bound the loop, so a
        // world that never stops loading fails its checks instead of hanging the test.
        world.loading = true;
        world.loadFramesDrawn = 0;
        for (int frame = 0; frame < 20 && world.loading; ++frame) {
            ++world.loadFramesDrawn;
            world.loadFrameDrawn = true;
            world.OnUpdate(1.0f / 60.0f);
        }
    }

    // The saved game of the slot in a document, dumped.
    static std::string DumpSave(engXml& xml, const wchar_t* name, int level, int gameType) {
        // Walks from the profile to the level element, then to the slot named for the game type,
        // then to saves_data.
        engXmlElement save = profiles::FindProfile(xml, name)
                                 .FirstChildNamed(profiles::LevelElementName(level).c_str())
                                 .FirstChildNamed(profiles::SlotName(gameType))
                                 .FirstChildNamed("saves_data");
        return boardtest::Dump(save.GetElement());
    }
    // The same, without what a load does not carry over: where pieces sharing
    // a stop glide to (spaced again for the pieces there now), the camera
    // (a headless map has no size to hold it) and the crossing points of a
    // storm that never crossed (a load gives it two).
    static std::string DumpComparableSave(engXml& xml, const wchar_t* name, int level, int gameType) {
        // Takes the same path as DumpSave, but strips a copy of the element, so the world's own
        // document is left untouched.
        engXmlElement save = profiles::FindProfile(xml, name)
                                 .FirstChildNamed(profiles::LevelElementName(level).c_str())
                                 .FirstChildNamed(profiles::SlotName(gameType))
                                 .FirstChildNamed("saves_data");
        if (save.IsNull()) return "<none>";
        TiXmlElement copy(*save.GetElement());
        // endPos is removed from every player element, not only from the players who share a stop.
        for (TiXmlElement* p = copy.FirstChildElement("players")->FirstChildElement("player"); p;
             p = p->NextSiblingElement("player"))
            p->RemoveAttribute("endPos");
        copy.FirstChildElement("camera")->RemoveAttribute("scale");
        copy.FirstChildElement("camera")->RemoveAttribute("shift");
        // The display runs on for a second after a load and its ticker moves.
        if (TiXmlElement* ui = copy.FirstChildElement("UI")) {
            while (TiXmlElement* child = ui->FirstChildElement()) ui->RemoveChild(child);
        }
        // Both crossing points go only when way0 reads "0|0"; a storm that did cross keeps its
        // points and is compared in full.
        TiXmlElement* storm = copy.FirstChildElement("Storm");
        if (storm->Attribute("way0") && std::string(storm->Attribute("way0")) == "0|0") {
            storm->RemoveAttribute("way0");
            storm->RemoveAttribute("way1");
        }
        // Two saves count as equal when these dumps match as strings.
        return boardtest::Dump(&copy);
    }
    // Joins the level element's attributes in document order as name=value pairs separated by
    // commas, for example "state=2,required=0.5". It returns an empty string when the element is
    // missing, because the loop then starts at null.
    static std::string DumpLevel(engXml& xml, const wchar_t* name, int level) {
        engXmlElement e = profiles::FindProfile(xml, name).FirstChildNamed(profiles::LevelElementName(level).c_str());
        std::string out;
        for (const TiXmlAttribute* a = e.GetElement() ? e.GetElement()->FirstAttribute() : nullptr; a; a = a->Next())
            out += std::string(out.empty() ? "" : ",") + a->Name() + "=" + a->Value();
        return out;
    }
};

TEST_F(GameWorldSaveTest, DifficultyLettersGiveTheRivalsCharacters) {
    struct Case {
        const char* difficulty;
        int rival;
        int character;
    } cases[] = {{"ENH", 0, 0}, {"ENH", 1, 1}, {"ENH", 2, 2}, {"enh", 1, 1}, {"enh", 2, 2},
                 {"XQ", 0, 0},  {"E?", 1, 0},  {"E", 1, 1},   {"", 0, 1}};
    // According to this table, a rival's character comes from the letter at the rival's index, and
    // lower case gives the same result as upper case. An unknown letter gives 0 ("E?" for rival
    // 1), and an index past the end of the string gives 1 ("E" for rival 1, "" for rival 0).
    for (const Case& c : cases)
        EXPECT_EQ(GameWorld::CharacterFromDifficulty(c.difficulty, c.rival), c.character)
            << c.difficulty << " rival " << c.rival;
}

// The game is started four times, with the clock 17 seconds past hours 0 to 3. Each start must
// seat Ann and then two rivals she has not met before, and the four games together must draw more
// than two different rivals.
TEST_F(GameWorldSaveTest, ANewCampaignGameSeatsTheProfileThenRandomRivalsNeverMetBefore) {
    UseProfiles(kTwoProfiles, GlobalData::kGameCampaign, 0);
    GlobalData* data = GlobalData::Instance();
    // Rivals 0..4 are stored in the profile's records: none of them may play.
    data->GetCurrentProfile()->GetLevel(1)->competitorNames = {L"Rival0", L"Rival1", L"Rival2"};
    data->GetCurrentProfile()->GetLevel(2)->competitorNames = {L"Rival3", L"Rival4"};
    std::set<std::wstring> picked;
    // The pick draws from the time of day.
    for (long long hour = 0; hour < 4; ++hour) {
        // Each loop turn fixes the clock before Start, so each game draws its rivals from a
        // different time.
        engine::test::FixClock(hour * 3600 + 17);
        auto world = Start(true);
        ASSERT_EQ(world->numComp, 2);
        ASSERT_EQ(world->numPlayers, 3);
        ASSERT_EQ(data->seats.size(), 3u);
        EXPECT_TRUE(data->seats[0].isHuman);
        EXPECT_EQ(data->seats[0].name, L"Ann");
        // Ann's colour 2 and face 3 come from her profile's attributes in kTwoProfiles.
        EXPECT_EQ(data->seats[0].colour, 2);
        EXPECT_EQ(data->seats[0].face, 3);
        std::set<std::wstring> names;
        std::set<int> faces, colours;
        for (const PlayerSeat& seat : data->seats) {
            names.insert(seat.name);
            faces.insert(seat.face);
            colours.insert(seat.colour);
        }
        // Names, faces and colours must all be distinct across the three seats.
        EXPECT_EQ(names.size(), 3u);
        EXPECT_EQ(faces.size(), 3u);
        EXPECT_EQ(colours.size(), 3u);
        for (size_t i = 1; i < data->seats.size(); ++i) {
            EXPECT_FALSE(data->seats[i].isHuman);
            EXPECT_GE(data->seats[i].face, 5) << "a rival stored in the profile played";
            // A rival's face is its index in the competitors table, so faces 5 to 7 are the only
            // rivals not named in levels 1 and 2.
            EXPECT_EQ(data->seats[i].name, data->competitors[data->seats[i].face].name);
            EXPECT_TRUE(data->colorTaken[data->seats[i].colour]);
            picked.insert(data->seats[i].name);
        }
        // Seattle's difficulty is "EN".
        EXPECT_EQ(data->seats[1].character, 0);
        EXPECT_EQ(data->seats[2].character, 1);

        // The players, in seat order, with the level's start money at the start stop.
        ASSERT_EQ(world->players.size(), 3u);
        EXPECT_EQ(world->players[0]->owner, Counter::OWNER_HUMAN);
        for (size_t i = 0; i < 3; ++i) {
            Counter* player = world->players[i];
            EXPECT_EQ(player->GetName(), data->seats[i].name);
            // Each player starts with the level's money, 180000 in this city.
            EXPECT_EQ(player->money, 180000);
            EXPECT_EQ(player->id, static_cast<int>(i));
            EXPECT_EQ(player->GetColor().r, data->colors[data->seats[i].colour].r);
            ASSERT_NE(player->CurrentStop(), nullptr);
            EXPECT_EQ(player->CurrentStop()->GetName(), world->level->GetStartStopName());
        }
        EXPECT_EQ(world->players[1]->owner, Counter::OWNER_COMPUTER);
        EXPECT_EQ(world->curPlayer, 0);
        EXPECT_FALSE(world->notReady);
    }
    // Only the four games taken together can show that the pick varies.
    EXPECT_GT(picked.size(), 2u) << "every game drew the same rivals";
}

// A level whose record has state 2 is played again against the names stored in its record, instead
// of a fresh random pick.
TEST_F(GameWorldSaveTest, ALevelWonBeforeIsReplayedAgainstTheSameRivals) {
    UseProfiles(kTwoProfiles, GlobalData::kGameCampaign, 2);
    GlobalData* data = GlobalData::Instance();
    data->GetCurrentProfile()->color = 1;
    ProfileLevel* record = data->GetCurrentProfile()->GetLevel(2);
    record->state = 2;
    // New York has two rivals; the second name is no rival of the table.
    record->competitorNames = {L"Rival6", L"Somebody"};
    auto world = Start(true);
    ASSERT_EQ(data->seats.size(), 3u);
    EXPECT_EQ(data->seats[1].name, L"Rival6");
    EXPECT_EQ(data->seats[1].face, 6);
    EXPECT_EQ(data->seats[2].name, L"Somebody");
    // A name that is not in the competitors table still takes a seat, with face 0.
    EXPECT_EQ(data->seats[2].face, 0);
    // Colours: the first free ones, passing over the human's (1).
    EXPECT_EQ(data->seats[1].colour, 0);
    EXPECT_EQ(data->seats[2].colour, 2);
    // Rival p reads the level's difficulty at index p, just as in a new game.
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(data->seats[p + 1].character, GameWorld::CharacterFromDifficulty(world->levelDifficulty, p));
}

// PickRandomRival returns false in all three cases, and each call still appends a seat. The first
// call takes the one free colour even though every rival has been met. The second takes the one
// unused face when no colour is left. The third adds a seat with nothing unused at all: 7 seats,
// plus 1, plus 1, gives 9.
TEST_F(GameWorldSaveTest, RivalPickEndsWhenColoursOrRivalsRunOut) {
    UseProfiles(kTwoProfiles, GlobalData::kGameCampaign, 0);
    GameWorld world;
    GlobalData* data = GlobalData::Instance();
    // Every rival met before, every colour but 4 taken.
    data->GetCurrentProfile()->GetLevel(1)->competitorNames.clear();
    for (const CompetitorInfo& rival : data->competitors)
        data->GetCurrentProfile()->GetLevel(1)->competitorNames.push_back(rival.name);
    std::fill(data->colorTaken.begin(), data->colorTaken.end(), 1);
    data->colorTaken[4] = 0;
    data->seats.clear();
    EXPECT_FALSE(world.PickRandomRival());
    ASSERT_EQ(data->seats.size(), 1u);
    EXPECT_EQ(data->seats[0].colour, 4);
    // No colour left at all, and the only unused face is 7.
    data->seats.clear();
    for (int i = 0; i < 7; ++i) {
        PlayerSeat seat;
        seat.name = data->competitors[i].name;
        seat.face = i;
        data->seats.push_back(seat);
    }
    EXPECT_FALSE(world.PickRandomRival());
    EXPECT_EQ(data->seats.back().face, 7);
    EXPECT_EQ(data->seats.back().name, L"Rival7");
    // Nothing unused: it still ends.
    EXPECT_FALSE(world.PickRandomRival());
    EXPECT_EQ(data->seats.size(), 9u);
}

// Each case reloads the profiles and starts a new game. A custom game needs its seats set
// beforehand, so that case fills in two. Triggers 0, 1 and 5 must be set in every case, while 18
// and 11 follow the tutorial and noTutorial columns.
TEST_F(GameWorldSaveTest, OnlyTheCampaignsTutorialCityStartsTheTutorial) {
    struct Case {
        int gameType;
        int level;
        int tutorial;
        int noTutorial;
    } cases[] = {{GlobalData::kGameCampaign, 0, 1, 0},
                 {GlobalData::kGameCustom, 0, 0, 1},
                 {GlobalData::kGameCampaign, 1, 0, 1}};
    for (const Case& c : cases) {
        UseProfiles(kTwoProfiles, c.gameType, c.level);
        GlobalData* data = GlobalData::Instance();
        if (c.gameType == GlobalData::kGameCustom) {
            data->seats.assign(2, PlayerSeat());
            data->seats[0].isHuman = true;
            data->seats[0].name = L"Ann";
            data->seats[1].name = L"Rival5";
        }
        auto world = Start(true);
        EXPECT_EQ(data->triggers[18], c.tutorial) << c.gameType << "/" << c.level;
        EXPECT_EQ(data->triggers[11], c.noTutorial) << c.gameType << "/" << c.level;
        for (int t : {0, 1, 5}) EXPECT_EQ(data->triggers[t], 1);
        EXPECT_EQ(world->numPlayers, static_cast<int>(data->seats.size()));
    }
}

// A few turns' worth of changes that a save must carry.
void PlaySomeTurns(GameWorld& world) {
    Level* level = world.level;
    Counter* human = world.players[0];
    Counter* rival = world.players[1];
    std::vector<Stop*> buyable;
    for (Stop* stop : level->stops)
        if (stop->IsBuyable()) buyable.push_back(stop);
    ASSERT_GE(buyable.size(), 3u);
    // Purchases take the stop's base price, which the round-trip test subtracts from Ann's money
    // after the load.
    human->BuyStop(buyable[0]);
    rival->BuyStop(buyable[1]);
    rival->BuyStop(buyable[2]);
    // One of the rival's stops is upgraded and the other mortgaged, so the save has to carry both
    // stop states.
    buyable[1]->Upgrade();
    buyable[2]->SetMortgaged(true, 0);
    human->ChangeMoney(-1234, false);
    // Three units of the level's first product, with the 7000 the save must keep.
    human->cargo[0] = CargoEntry{world.levelProducts[0].id, 3, 7000};
    human->cargoCount = 3;
    human->PlaceAtStop(buyable[0]->stationIndex);
    rival->flIsBankrupt = false;
    // Making the rival current before ShowStartTurnNote means the save holds a NoteStartTurn
    // element for the rival's turn.
    world.curPlayer = 1;
    world.prevPlayer = 0;
    world.ShowStartTurnNote();
    world.laps = 2;
    world.days = 9;
    // Also changes the global state flags, the price range of product 1 and the mission progress,
    // so the save writes them in gw_states, modifiedProduct and missions.
    world.SetStateFlag(1, GameWorld::kStateCrisis);
    world.modifiedProducts.push_back(1);
    world.allProducts[1].min = 1000;
    world.allProducts[1].max = 99000;
    MissionManager* missions = MissionManager::Instance();
    if (Mission* goal = missions->FirstOpen(MISSION_BUY_STOPS)) {
        goal->counter = 1;
        world.goalQueue.push_back(goal);
    }
    if (Mission* done = missions->FirstOpen(MISSION_UPGRADE)) done->completed = true;
    GlobalData* data = GlobalData::Instance();
    // These globals live outside the world and must still travel inside its save.
    data->triggers[7] = 1;
    data->pendingEndCaption = L"Ann wins";
    data->pendingEndCommand = "show_win";
    data->stopBrokenWithShtorm = 4;
    g_timeDuration = 17.0f;
    // The queue holds a pending next_player, due in one second, followed by prepare_action.
    ComandManager::Instance()->Clear();
    ComandManager::Instance()->AddComand("next_player", 1.0f);
    ComandManager::Instance()->AddComand("prepare_action", 0.0f);
}

TEST_F(GameWorldSaveTest, ASavedGameLoadsBackAndSavesTheSameTree) {
    UseProfiles(kTwoProfiles, GlobalData::kGameCampaign, 0);
    std::string first;
    int share = -1;
    {
        auto world = Start(true);
        PlaySomeTurns(*world);
        // Stops here when PlaySomeTurns failed its ASSERT (too few buyable stops).
        if (HasFatalFailure()) return;
        world->SaveGameWorld();
        // HumanShare is read right after the save, because the level's property attribute is
        // expected to hold exactly this value.
        share = world->HumanShare();
        EXPECT_TRUE(world->savePending);
        first = DumpComparableSave(world->document, L"Ann", 0, GlobalData::kGameCampaign);
        // The save is in memory until the disk write.
        EXPECT_EQ(DumpProfiles().find("saves_data"), std::string::npos);
        // The world goes out of scope after this write, so everything below has to come from the
        // disk.
        world->WriteProfiles();
    }
    ASSERT_NE(first, "<none>");
    // What the save writes, in order, with the held-back newspaper on the save.
    // The generator's state is whatever the game drew; only its form is fixed.
    EXPECT_TRUE(std::regex_match(first.substr(0, first.find("](")),
                                 std::regex("saves_data\\[curLevel=0,laps=2,gameType=1,stopBrokenWithShtorm=4,lightStop=0,"
                                            "timeDuration=17,days=9,random=[0-9a-f]{32},"
                                            "playerWinNewspaperCapture=Ann wins,playerWinNewspaperComand=show_win")))
        << first.substr(0, first.find("]("));
    // The save's children must appear on disk in exactly this order.
    std::vector<std::string> children;
    engXml disk;
    ASSERT_TRUE(disk.Load(ProfileFile::GetPath()));
    for (engXmlElement e = profiles::FindProfile(disk, L"Ann").FirstChildNamed("level0").FirstChildNamed("compaign")
                               .FirstChildNamed("saves_data").FirstChild();
         e.IsValid(); e = e.NextSibling())
        children.push_back(e.GetName());
    EXPECT_EQ(children, (std::vector<std::string>{"players", "missions", "Storm", "gw_states", "wheel", "UI",
                                                  "NoteStartTurn", "camera", "modifiedProduct", "stops_goods",
                                                  "comandManager", "cardPrices", "Tutorial", "Trigers"}));
    // playTime is the 17 seconds of g_timeDuration, and the campaign's first save turns state 0
    // into state 1.
    EXPECT_EQ(DumpLevel(disk, L"Ann", 0), "state=1,numComp=2,playTime=17,property=" +
                                              std::to_string(share) + ",required=0.5");

    // A new process: everything the game set is gone.
    GlobalData* data = GlobalData::Instance();
    // These resets imitate a fresh process; LoadProfiles then reads the file written above.
    data->ResetTriggers();
    data->pendingEndCaption.clear();
    data->pendingEndCommand.clear();
    data->stopBrokenWithShtorm = -1;
    data->seats.clear();
    g_timeDuration = 0.0f;
    ComandManager::Instance()->Clear();
    MissionManager::Instance()->ResetAll();
    data->LoadProfiles();

    auto world = Start(false);
    EXPECT_TRUE(world->justLoaded);
    ASSERT_EQ(world->players.size(), 3u);
    EXPECT_EQ(world->curPlayer, 1);
    EXPECT_EQ(world->laps, 2);
    EXPECT_EQ(world->days, 9) << "a loaded game goes on counting its days";
    EXPECT_EQ(g_timeDuration, 17.0f);
    EXPECT_EQ(data->pendingEndCaption, L"Ann wins");
    EXPECT_EQ(data->pendingEndCommand, "show_win");
    EXPECT_EQ(data->stopBrokenWithShtorm, 4);
    EXPECT_EQ(data->triggers[7], 1);
    ASSERT_EQ(data->seats.size(), 3u);
    EXPECT_TRUE(data->seats[0].isHuman);
    EXPECT_EQ(data->seats[1].character, 0);
    // Ann's money is the 180000 start, less 1234, less the base price of the one stop she bought.
    EXPECT_EQ(world->players[0]->money, 180000 - 1234 - world->players[0]->ownerships.begin()->second->GetBasePrice());
    ASSERT_EQ(world->goalQueue.size(), 1u);
    EXPECT_EQ(world->goalQueue[0]->counter, 1);
    // The saved head command is served again.
    ASSERT_EQ(ComandManager::Instance()->GetSetCount(), 2);
    EXPECT_EQ(ComandManager::Instance()->GetSets().front()->comands.front()->name, "next_player");
    EXPECT_EQ(ComandManager::Instance()->GetSets().front()->comands.front()->timeCounter, 0.0f);

    // Saving the loaded world must give the same trimmed tree as the original save, which proves
    // the save survives a full round trip.
    world->SaveGameWorld();
    EXPECT_EQ(DumpComparableSave(world->document, L"Ann", 0, GlobalData::kGameCampaign), first);
}

// A campaign's first save fills in the level's figures. A won level played again keeps the figures
// of its win. A custom game writes no figures at all, only its state.
TEST_F(GameWorldSaveTest, WhatEachGameTypeWritesOnTheLevel) {
    struct Case {
        int gameType;
        const char* stateBefore;
        const char* level;
    } cases[] = {
        {GlobalData::kGameCampaign, "0", "state=1,numComp=2,playTime=5,property=0,required=0.5"},
        // A won level replayed keeps the figures of its win.
        {GlobalData::kGameCampaign, "2' numComp='3' playTime='40' property='61",
         "state=2,numComp=3,playTime=40,property=61,required=0.5"},
        {GlobalData::kGameCustom, "0", "state=0,required=0.5"},
        {GlobalData::kGameCustom, "2", "state=2,required=0.5"},
    };
    for (const Case& c : cases) {
        std::string text = kTwoProfiles;
        // The second case's text closes the state quote and adds attributes, so the tag becomes
        // "<level0 state='2' numComp='3' playTime='40' property='61'>".
        text.replace(text.find("<level0 state='0'>"), 18, std::string("<level0 state='") + c.stateBefore + "'>");
        UseProfiles(text.c_str(), c.gameType, 0);
        GlobalData* data = GlobalData::Instance();
        data->seats.assign(3, PlayerSeat());
        data->seats[0].isHuman = true;
        data->seats[0].name = L"Ann";
        auto world = Start(true);
        // Set after Start, so the first case's playTime reads 5.
        g_timeDuration = 5.0f;
        // Two saves in a turn leave one.
        world->SaveGameWorld();
        world->SaveGameWorld();
        world->WriteProfiles();
        engXml disk;
        ASSERT_TRUE(disk.Load(ProfileFile::GetPath()));
        EXPECT_EQ(DumpLevel(disk, L"Ann", 0), c.level) << c.gameType << " " << c.stateBefore;
        engXmlElement slot = profiles::FindProfile(disk, L"Ann").FirstChildNamed("level0").FirstChildNamed(
            profiles::SlotName(c.gameType));
        int saves = 0;
        for (engXmlElement e = slot.FirstChild(); e.IsValid(); e = e.NextSibling()) ++saves;
        // The slot must hold exactly one child after the two saves.
        EXPECT_EQ(saves, 1);
        if (c.gameType == GlobalData::kGameCampaign) {
            // In memory, a replay of a won level keeps playTime 40; any other campaign game takes
            // the 5 just played.
            EXPECT_EQ(data->GetCurrentProfile()->GetLevel(0)->playTime, c.stateBefore[0] == '2' ? 40 : 5);
        }
    }
}

// While the fade is active, SaveGameWorld leaves nothing pending and does not even parse the
// document. The same call with the fade off builds the save.
TEST_F(GameWorldSaveTest, NoSaveWhileAFadeRuns) {
    UseProfiles(kTwoProfiles, GlobalData::kGameCampaign, 0);
    auto world = Start(true);
    BlackoutScreen::Instance()->active = true;
    world->SaveGameWorld();
    EXPECT_FALSE(world->savePending);
    EXPECT_FALSE(world->document.IsParsed());
    BlackoutScreen::Instance()->active = false;
    world->SaveGameWorld();
    EXPECT_TRUE(world->savePending);
    EXPECT_NE(DumpSave(world->document, L"Ann", 0, GlobalData::kGameCampaign), "<none>");
}

// The profiles change on disk through ProfileFile between the world's saves. The later write must
// keep those changes and also carry the world's newest save, with laps 5.
TEST_F(GameWorldSaveTest, TheDiskWriteKeepsWhatTheMenusWroteMeanwhile) {
    UseProfiles(kTwoProfiles, GlobalData::kGameCampaign, 0);
    auto world = Start(true);
    world->SaveGameWorld();
    // Meanwhile the front end: a new profile, Bob renamed, Ann's tips written.
    ProfileFile::Instance()->WriteNewProfile(L"Cleo", 4, 5, 0);
    ProfileFile::Instance()->RenameProfile(L"Bob", L"Robert");
    world->laps = 5;
    world->SaveGameWorld();
    world->WriteProfiles();
    engXml disk;
    ASSERT_TRUE(disk.Load(ProfileFile::GetPath()));
    EXPECT_TRUE(profiles::FindProfile(disk, L"Cleo").IsValid());
    EXPECT_TRUE(profiles::FindProfile(disk, L"Robert").IsValid());
    EXPECT_TRUE(profiles::FindProfile(disk, L"Bob").IsNull());
    int laps = 0;
    profiles::FindProfile(disk, L"Ann").FirstChildNamed("level0").FirstChildNamed("compaign")
        .FirstChildNamed("saves_data").GetInt("laps", laps);
    EXPECT_EQ(laps, 5);
}

// Each slot reports a saved game but cannot be loaded. Start(false) must then begin a new game
// (not justLoaded, three players, laps 0) and copy the old file to profiles.xml.bak.
TEST_F(GameWorldSaveTest, ADamagedSaveStartsANewGameAndKeepsACopy) {
    struct Case {
        const char* slot;
        bool copyKept;
    } cases[] = {
        {"<saves_data laps='3'/>", true},                                   // no players
        {"<saves_data laps='3'><players numPlayers='3'/></saves_data>", true},  // players cut off
    };
    for (const Case& c : cases) {
        std::string text = kTwoProfiles;
        text.replace(text.find("<compaign/>"), 11, std::string("<compaign>") + c.slot + "</compaign>");
        UseProfiles(text.c_str(), GlobalData::kGameCampaign, 0);
        // The copy from the previous case is deleted, so the exists check only sees this case's
        // copy.
        std::filesystem::remove(dir + "profiles.xml.bak");
        ASSERT_TRUE(ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCampaign, 0, L"Ann"));
        auto world = Start(false);
        EXPECT_FALSE(world->justLoaded);
        EXPECT_EQ(world->players.size(), 3u) << c.slot;
        EXPECT_EQ(world->laps, 0);
        EXPECT_EQ(std::filesystem::exists(dir + "profiles.xml.bak"), c.copyKept);
        if (c.copyKept) {
            EXPECT_NE(boardtest::ReadText(dir + "profiles.xml.bak").find("<saves_data laps='3'"), std::string::npos);
        }
    }
}

// The file is broken after the game has started. The next save writes at once, moves the broken
// text unchanged into the .bak file, and writes the profiles held in memory, so Bob is back as the
// second profile.
TEST_F(GameWorldSaveTest, AFileBrokenBeforeTheFirstSaveIsKeptAsideAndTheSaveWritesTheProfilesHeld) {
    UseProfiles(kTwoProfiles, GlobalData::kGameCampaign, 0);
    auto world = Start(true);
    EXPECT_EQ(world->players.size(), 3u);
    const std::string broken = "<profiles><profile name='Ann'><level0><compaign><saves_data";
    WriteProfiles(broken);
    world->laps = 4;
    world->SaveGameWorld();
    EXPECT_FALSE(world->savePending) << "written at once";
    EXPECT_EQ(boardtest::ReadText(dir + "profiles.xml.bak"), broken);
    // rfind from position 0 returning 0 means the dump starts with the given prefix.
    EXPECT_EQ(DumpProfileAt(1).rfind("profile[name=Bob,", 0), 0u) << DumpProfiles();
    EXPECT_TRUE(ProfileFile::Instance()->HasSavedGame(GlobalData::kGameCampaign, 0, L"Ann"));
}

// The game is killed at random moments while it saves every turn and writes
// the file every other turn: the file always loads and holds the last save
// that was completely written. Every tenth run also starts the game in the
// killed process (the restart writes the file too).
TEST_F(GameWorldSaveTest, KillingTheGameAtAnyMomentLeavesTheLastWrittenSave) {
    UseProfiles(kTwoProfiles, GlobalData::kGameCampaign, 0);
    // Each run starts again from this text, so a save left by the previous run cannot count.
    const std::string original = ProfilesText();
    // The world is started in the parent, and every forked child gets its own copy of it.
    auto prepared = Start(true);
    // A second seed drives the random kill delays below.
    Platform::rand_seed(2026);
    for (int run = 0; run < 50; ++run) {
        WriteProfiles(original);
        // Runs 0, 10, 20, 30 and 40 build a new world inside the child, so they can also be killed
        // during startup.
        const bool fromScratch = run % 10 == 0;
        int report[2];
        // The child reports through this pipe each turn whose file write has finished.
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            GameWorld* world = prepared.get();
            if (fromScratch) {
                GlobalData::Instance()->newGame = true;
                world = new GameWorld();
                world->Init();
                RunLoading(*world);
            }
            for (int turn = 1;; ++turn) {
                world->laps = turn;
                world->SaveGameWorld();
                // A long frame: the write is due every other turn.
                world->OnUpdate(200.0f);
                // savePending is false only after the file has been written this frame; the turn
                // number is sent only then, and a failed pipe write ends the child.
                if (!world->savePending && write(report[1], &turn, sizeof turn) != sizeof turn) _exit(1);
            }
        }
        close(report[1]);
        // From-scratch runs wait up to 0.6 seconds so the kill can land after the startup; the
        // others wait up to 0.1 seconds.
        usleep(static_cast<useconds_t>(Platform::rand_int() % (fromScratch ? 600000 : 100000)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        int last = 0, turn = 0;
        while (read(report[0], &turn, sizeof turn) == sizeof turn) last = turn;
        close(report[0]);

        engXml disk;
        ASSERT_TRUE(disk.Load(ProfileFile::GetPath())) << "run " << run;
        ASSERT_TRUE(profiles::FindProfile(disk, L"Bob").IsValid());
        int laps = 0;
        profiles::FindProfile(disk, L"Ann").FirstChildNamed("level0").FirstChildNamed("compaign")
            .FirstChildNamed("saves_data").GetInt("laps", laps);
        // The reported write is there; one more may have ended before the kill.
        EXPECT_TRUE(laps == last || laps == last + 2) << "run " << run << ": " << laps << " after " << last;
    }
}

}  // namespace
