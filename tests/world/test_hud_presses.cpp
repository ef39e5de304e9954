// Presses over the heads-up display in a campaign city: they reach the map
// wherever the display shows nothing, the turn-card panel leaves nothing
// behind once slid out, and the display's tooltips stay readable beside the
// turn's banner and off the goal list. Set VELMORA_SHOTS to a directory to
// keep the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PlayFixture.h"
#include "board/CardList.h"
#include "board/Gameplay.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "screens/NoteStartTurn.h"
#include "screens/UserInterface.h"
#include "world/ScreenNames.h"

namespace {

using namespace playtest;

class HudPressTest : public PlayFixture {
protected:
    // The second city (the first opens with the tutorial), past the opening
    // flight, the wheel waiting for the person.
    void EnterCity() {
        ASSERT_NO_FATAL_FAILURE(ReadyToMove());
        hud = g_userInterface->GetLayout();
    }

    // A press as the window sends it; whether the map took it (it starts a drag).
    bool MapTakes(int x, int y) {
        engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, x, y});
        RunFrames(1, kDt);
        world->dragging = false;
        engine::test::PushEvent(EngineEvent{2, MOUSE_PRESS_1, x, y});
        RunFrames(1, kDt);
        const bool taken = world->dragging;
        engine::test::PushEvent(EngineEvent{2, MOUSE_RELEASE_1, x, y});
        RunFrames(1, kDt);
        return taken;
    }

    engLayoutObject* Hud(const char* var) const { return hud->FindObject(var); }

    // The pointer rests on the object until its tooltip is up; the bubble, or null.
    engLayoutObject* TooltipOf(const char* var) {
        const engPointF at = Hud(var)->GetOBB().GetCenter();
        engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, static_cast<int>(at.x), static_cast<int>(at.y)});
        engLayoutObject* bubble = Hud("Hint");
        RunFrames(1, kDt);  // the pointer comes
        for (int i = 0; i < 6 && !bubble->IsVisible(); ++i) RunFrames(1, kDt);
        return bubble->IsVisible() ? bubble : nullptr;
    }

    // Bounds are x, y, w, h.
    static bool Overlap(const float* a, const float* b) {
        return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
    }
    static bool OnScreen(const float* a) { return a[0] >= 0 && a[1] >= 0 && a[0] + a[2] <= 1024 && a[1] + a[3] <= 768; }

    void Keep(const char* file) {
        if (const char* dir = std::getenv("VELMORA_SHOTS"))
            engine::test::LastFrame().SavePng(std::string(dir) + "/" + file);
    }

    engLayout* hud = nullptr;
};

TEST_F(HudPressTest, TheTurnCardPanelLeavesNothingBehindAndEmptyPlacesLetPressesThroughToTheMap) {
    EnterCity();
    if (HasFatalFailure()) return;
    Counter* ann = world->players[0];
    ann->AddCard(CardList::Instance()->Find(CARD_TURNS, 1.0f), false);
    engLayoutObject* panel = Hud("turn_info");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsVisible()) << "no panel before the first move";

    // The spin moves the piece: the panel rises, and the move goes on without a card.
    ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
    ASSERT_TRUE(RunUntil([&] { return g_userInterface->flTurnCardsShowing && !hud->HasAnimation(panel); }, 600))
        << State();
    EXPECT_TRUE(panel->IsVisible());
    ASSERT_TRUE(ClickObject(g_userInterface, "skip_turncard"));
    ASSERT_TRUE(RunUntil([&] { return !hud->HasAnimation(panel); }, 100));
    EXPECT_FALSE(panel->IsVisible()) << "slid out, the panel is put away";

    // The visit's dialog is answered; while the rivals drive (the wheel down)
    // the bottom bar over the strip where the panel waits is the bar's, and
    // the strip right above it and the display's empty place in the middle
    // of the screen are the map's.
    LayoutWrapper* dialog = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (dialog = OpenDialog()) != nullptr; }, 600)) << State();
    RunFrames(40, kDt);
    ASSERT_TRUE(ClickObject(dialog, "but_close") || ClickObject(dialog, "but_pay") || ClickObject(dialog, "but_ok"))
        << dialog->GetName();
    ASSERT_TRUE(RunUntil([&] { return world->curPlayer != 0 && world->wheel->flIsDown && !OpenDialog(); }, 1500))
        << State();
    Keep("hud_presses_map.png");
    const float* bar = Hud("bottom_bar")->GetOBB().GetBounds();
    EXPECT_FALSE(MapTakes(512, static_cast<int>(bar[1]) + 15)) << "the bottom bar keeps its presses";
    const engPointF placeholder = Hud("ui_down")->GetOBB().GetCenter();
    EXPECT_TRUE(MapTakes(static_cast<int>(placeholder.x), static_cast<int>(placeholder.y)));
    EXPECT_TRUE(MapTakes(512, static_cast<int>(bar[1]) - 4));
    EXPECT_TRUE(MapTakes(300, 400));
    EXPECT_FALSE(MapTakes(24, 25)) << "the menu button is the display's";
}

TEST_F(HudPressTest, TooltipsStayClearOfTheTurnsBannerAndOffTheGoalList) {
    EnterCity();
    if (HasFatalFailure()) return;
    ScreenManager* screens = ScreenManager::Instance();
    ASSERT_TRUE(screens->IsShown(ScreenName::kNoteStartTurn)) << "the turn opens with its banner";
    engLayout* note = world->noteStartTurn->GetLayout();
    ASSERT_TRUE(RunUntil([&] { return !note->HasAnimation(nullptr); }, 100));
    const float* banner = note->FindObject("banner")->GetOBB().GetBounds();
    auto* words = dynamic_cast<engLayoutText*>(Hud("HintText"));
    ASSERT_NE(words, nullptr);

    // Under the top bar the buttons' tooltips fit their words beside the banner,
    // which is drawn over the display.
    for (const char* button : {"but_menu", "but_statistic", "cards", "goals", "regim"}) {
        engLayoutObject* bubble = TooltipOf(button);
        ASSERT_NE(bubble, nullptr) << button;
        const float* b = bubble->GetOBB().GetBounds();
        EXPECT_FALSE(Overlap(b, banner)) << button << " at " << b[0] << "," << b[1] << " " << b[2] << "x" << b[3];
        EXPECT_TRUE(OnScreen(b)) << button;
        EXPECT_LE(words->GetTextSize().x, b[2]) << button;
        EXPECT_LE(words->GetTextSize().y, b[3]) << button;
        if (std::string(button) == "but_statistic") Keep("hud_tooltip_statistics.png");
        if (std::string(button) == "regim") Keep("hud_tooltip_fast.png");
    }

    // The goal list hangs below the banner; its close button's tooltip opens
    // beside the list, not over the goals.
    ASSERT_TRUE(ClickObject(g_userInterface, "goals"));
    engLayoutObject* list = Hud("goal_list");
    ASSERT_TRUE(RunUntil([&] { return list->IsVisible() && !hud->HasAnimation(list); }, 100));
    const float* goals = list->GetOBB().GetBounds();
    EXPECT_FALSE(Overlap(goals, banner));
    engLayoutObject* bubble = TooltipOf("mis_button_close");
    ASSERT_NE(bubble, nullptr);
    const float* b = bubble->GetOBB().GetBounds();
    EXPECT_FALSE(Overlap(b, goals)) << b[0] << "," << b[1] << " " << b[2] << "x" << b[3];
    EXPECT_FALSE(Overlap(b, banner));
    EXPECT_TRUE(OnScreen(b));
    Keep("hud_tooltip_goal_close.png");
}

}  // namespace
