// The frame update: the load stages one per frame with the loading bar, the
// computer player's sale notes paid out one by one or all at once on a
// click, and the counter highlight's five seconds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldGameFixture.h"
#include "app/Input.h"
#include "app/Task.h"
#include "world/GameScreen.h"
#include "world/LoadingScreen.h"

namespace {

using worldtest::WorldGame;

class UpdateTest : public WorldGame {};

// A stage that does nothing but take its frame.
struct Stage : engTask {
    bool OnUpdate(float) override { return false; }
};

// A sale note that has played after two frames.
struct SaleNote : LayoutWrapper {
    void Update(float) override {
        if (++frames >= 2) Deactivate();
    }
    int frames = 0;
};

TEST_F(UpdateTest, TheStagesRunOnePerDrawnFrameWithTheLoadingBar) {
    world->OnBlackoutShow();
    world->loadFramesDrawn = 1;  // the world has started: its stages are queued
    for (int i = 0; i < 5; ++i) world->tasks.Push(new Stage());
    auto* bar = static_cast<LoadingScreen*>(world->loadingScreen);
    std::vector<float> seen;
    for (int frame = 0; frame < 10 && world->loading; ++frame) {
        world->OnUpdate(0.1f);  // nothing happens before a loading frame is drawn
        Render([&] { world->Draw(); });
        world->OnUpdate(0.1f);
        seen.push_back(bar->GetProgress());
    }
    EXPECT_EQ(seen, (std::vector<float>{0.2f, 0.45f, 0.8f, 0.95f, 1.0f}));
    EXPECT_FALSE(world->loading);
    EXPECT_FALSE(world->notReady);
}

// Entered through the fade, the world sets itself up a part a drawn loading
// frame (all at once it held the loading bar still for longer than three
// frames), and queues its stages only after the last part.
TEST_F(UpdateTest, TheWorldSetsUpAPartALoadingFrameBeforeItsStages) {
    world->OnBlackoutShow();  // the first part, in the frame of the switch
    std::vector<int> next;
    while (world->loading && world->tasks.IsEmpty() && next.size() < 10) {
        world->OnUpdate(0.1f);  // nothing happens before a loading frame is drawn
        Render([&] { world->Draw(); });
        world->OnUpdate(0.1f);
        next.push_back(world->setUpPart);
    }
    EXPECT_EQ(next, (std::vector<int>{2, 3, 4, 5, 5}));
    EXPECT_TRUE(world->SetUpDone());
    EXPECT_TRUE(world->loading);
    EXPECT_EQ(world->tasks.Count(), 5);
}

class SaleNotesTest : public WorldGame {
protected:
    void SetUp() override {
        WorldGame::SetUp();
        LoadRing({STOP_START, STOP_TRADE, STOP_TRADE});
        AddPlayer(true, 1000);
        rival = AddPlayer(false, 100);
        world->curPlayer = 1;
        world->loading = false;
        world->notReady = false;
        world->touring = false;
        world->camera->Setup();
        for (int i = 0; i < 3; ++i) world->saleNotes.push_back(new SaleNote());
        GlobalData::Instance()->pendingSales = {1000, 2000, 4000};
        world->waitingSoldStops = true;
    }
    Counter* rival = nullptr;
};

TEST_F(SaleNotesTest, EachAmountIsPaidWhenItsNoteHasPlayedAndTheTurnGoesOn) {
    std::vector<int> money;
    for (int frame = 0; frame < 6; ++frame) {
        world->OnUpdate(0.01f);
        money.push_back(rival->money);
    }
    EXPECT_EQ(money, (std::vector<int>{100, 1100, 1100, 3100, 3100, 7100}));
    EXPECT_FALSE(world->waitingSoldStops);
    EXPECT_TRUE(GlobalData::Instance()->pendingSales.empty());
    EXPECT_EQ(QueuedCommands(), (std::vector<std::string>{"next_player", "prepare_action"}));
}

TEST_F(SaleNotesTest, AClickPaysTheRestAtOnce) {
    world->OnUpdate(0.01f);
    world->OnUpdate(0.01f);
    ASSERT_EQ(rival->money, 1100);
    world->OnMouse(MOUSE_PRESS_1, 300, 300);
    EXPECT_EQ(rival->money, 7100);
    EXPECT_TRUE(world->saleNotes.empty());
    EXPECT_FALSE(world->waitingSoldStops);
    EXPECT_EQ(QueuedCommands(), (std::vector<std::string>{"next_player", "prepare_action"}));
}

TEST_F(SaleNotesTest, TheCounterHighlightGoesAfterFiveSeconds) {
    for (LayoutWrapper* note : world->saleNotes) delete note;
    world->saleNotes.clear();
    world->waitingSoldStops = false;
    world->FocusOnCounter(rival);
    EXPECT_EQ(world->highlightedCounter, rival);
    for (int i = 0; i < 49; ++i) world->OnUpdate(0.1f);
    EXPECT_EQ(world->highlightedCounter, rival);
    world->OnUpdate(0.11f);
    EXPECT_EQ(world->highlightedCounter, nullptr);
}

}  // namespace
