// A campaign city played by mouse: the stop light goes to where the move
// will end, as the wheel sets it and as a turn card under the pointer or a
// rival's played card changes it; and a stop's information text is the tooltip of the visit
// dialog's picture. Set VELMORA_SHOTS to a directory to keep the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "app/StringUtil.h"
#include "board/CardList.h"
#include "board/Competitor.h"
#include "board/Stop.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "media/ParticleEmitterRef.h"
#include "screens/UserInterface.h"
#include "screens/Wheel.h"

namespace {

using namespace playtest;

class MoveTargetTest : public PlayFixture {
protected:
    void PointAt(LayoutWrapper* screen, const char* var) {
        engLayoutObject* object = screen->GetLayout()->FindObject(var);
        ASSERT_NE(object, nullptr) << var;
        const engPointF at = object->GetOBB().GetCenter();
        PointAt(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    void PointAt(int x, int y) {
        engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, x, y});
        RunFrames(2, kDt);
    }

    // The texts drawn in one frame: "layout/var: text".
    std::vector<std::string> DrawnTexts() {
        std::vector<std::string> seen;
        engLayoutText::SetDrawWatcher([&seen](const engLayoutText& t) {
            std::wstring shown;
            for (const engLayoutText::Run& r : t.GetRuns()) shown += r.text;
            const std::string layout = t.GetLayout() ? t.GetLayout()->GetName() : std::string();
            seen.push_back(layout + "/" + t.GetVar() + ": " + engStringUtil::Instance()->ToNarrow(shown));
        });
        RunFrames(1, kDt);
        engLayoutText::SetDrawWatcher(nullptr);
        return seen;
    }

    static void Keep(const char* file) {
        if (const char* dir = std::getenv("VELMORA_SHOTS"))
            engine::test::LastFrame().SavePng(std::string(dir) + "/" + file);
    }
};

TEST_F(MoveTargetTest, TheStopLightGoesWhereTheSpinAndTheHoveredTurnCardEndTheMove) {
    ASSERT_NO_FATAL_FAILURE(ReadyToMove());
    Counter* ann = world->players[0];
    ann->AddCard(CardList::Instance()->Find(CARD_TURNS, 1.0f), false);
    const int from = ann->stationId;
    ASSERT_EQ(world->lightStop, world->GetStop(from)) << "the turn lights the player's own stop";

    // The spin's result lights the stop the move reaches.
    ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
    ASSERT_TRUE(RunUntil([&] { return !world->wheel->flRotating; }, 600)) << State();
    const int steps = world->wheel->CurrentSectionType() + 1;
    ASSERT_GE(steps, 1);
    ASSERT_LE(steps, 6);
    Stop* reached = world->StopAhead(from, steps);
    ASSERT_NE(reached, nullptr);
    EXPECT_EQ(world->lightStop, reached);

    // The turn cards come up and the move waits for the player's choice.
    engLayout* hud = g_userInterface->GetLayout();
    engLayoutObject* panel = hud->FindObject("turn_info");
    ASSERT_TRUE(RunUntil([&] { return g_userInterface->flTurnCardsShowing && !hud->HasAnimation(panel); }, 600))
        << State();
    RunFrames(20, kDt);  // the light has moved on the map
    const engPoint at = reached->position;
    const engPointF onScreen = world->ToScreen({static_cast<float>(at.x), static_cast<float>(at.y)});
    EXPECT_NEAR(world->stopHighlight->GetPosition().x, onScreen.x, 0.5f);
    EXPECT_NEAR(world->stopHighlight->GetPosition().y, onScreen.y, 0.5f);

    // The +1 card under the pointer lights the stop one further; away from
    // the cards the light goes back to the spin's stop.
    Stop* further = world->StopAhead(from, steps + 1);
    ASSERT_NE(further, reached);
    ASSERT_NO_FATAL_FAILURE(PointAt(g_userInterface, "but_+1"));
    EXPECT_EQ(world->lightStop, further);
    ASSERT_NO_FATAL_FAILURE(PointAt(512, 300));
    EXPECT_EQ(world->lightStop, reached);

    // Played, the card keeps the light on the stop one further.
    ASSERT_TRUE(ClickObject(g_userInterface, "but_+1"));
    ASSERT_TRUE(RunUntil([&] { return !g_userInterface->flTurnCardsShowing; }, 100)) << State();
    EXPECT_EQ(world->lightStop, further);
    ASSERT_TRUE(RunUntil([&] { return OpenDialog() != nullptr; }, 600)) << State();
    EXPECT_EQ(ann->CurrentStop(), further);
}

TEST_F(MoveTargetTest, ARivalsTurnCardMovesTheStopLightToItsStopInAQuarterSecond) {
    ASSERT_NO_FATAL_FAILURE(ReadyToMove());
    Counter* ann = world->players[0];

    // A rival's wheel turns and its result is known. Where its move would
    // end on the person's stop (or at the tax office) and a stop a card away
    // can be made its own, it gets that card: it will play it. Otherwise
    // the game goes on to the next spin.
    Competitor* rival = nullptr;
    Stop* own = nullptr;
    for (int spins = 0; spins < 8 && !own; ++spins) {
        auto rivalSpins = [&] { return world->wheel->flRotating && world->CurrentPlayer()->owner != Counter::OWNER_HUMAN; };
        ASSERT_TRUE(RunUntil([&] { return rivalSpins() || HumanWaitsForTheWheel(); }, 3000)) << State();
        if (HumanWaitsForTheWheel()) {
            ASSERT_NO_FATAL_FAILURE(PlayHumanTurn());
            continue;
        }
        rival = dynamic_cast<Competitor*>(world->CurrentPlayer());
        ASSERT_NE(rival, nullptr);
        const int steps = world->wheel->CurrentSectionType() + 1;
        Stop* end = world->StopAhead(rival->stationId, steps);
        const bool danger = end && (end->IsBuyable() || end->kind == STOP_TAXES);
        for (float value : {1.0f, 2.0f, -1.0f}) {
            Stop* to = world->StopAhead(rival->stationId, steps + static_cast<int>(value));
            if (!danger || own || steps + value <= 0 || !to || to == end || !to->IsBuyable()) continue;
            for (Stop* stop : {end, to})
                if (Counter* holder = stop->GetOwner()) holder->RemoveOwnership(stop);
            if (end->IsBuyable()) ann->AddOwnership(end);
            rival->AddOwnership(to);
            rival->character = Competitor::HARD;
            rival->cards[CARD_TURNS].clear();
            rival->AddCard(CardList::Instance()->Find(CARD_TURNS, value), false);
            own = to;
        }
        if (!own) ASSERT_TRUE(RunUntil([&] { return !rivalSpins(); }, 600)) << State();
    }
    ASSERT_NE(own, nullptr) << "no rival's spin could be steered";

    ASSERT_TRUE(RunUntil([&] { return rival->cards[CARD_TURNS].empty(); }, 600)) << State();
    EXPECT_EQ(rival->endStop, own->stationIndex);
    EXPECT_EQ(world->lightStop, own);

    // The light fades from where it stood and comes up on the rival's stop
    // a quarter of a second later.
    const engPointF from = world->stopHighlight->GetPosition();
    int frames = 0;
    while (frames < 60 && world->stopHighlight->GetPosition().x == from.x &&
           world->stopHighlight->GetPosition().y == from.y) {
        app->OnUpdate(kDt);
        ++frames;
    }
    EXPECT_EQ(frames, static_cast<int>(std::ceil(0.25f / kDt))) << "frames the light took to move";
    const engPoint at = own->position;
    const engPointF onScreen = world->ToScreen({static_cast<float>(at.x), static_cast<float>(at.y)});
    EXPECT_NEAR(world->stopHighlight->GetPosition().x, onScreen.x, 1.0f);
    EXPECT_NEAR(world->stopHighlight->GetPosition().y, onScreen.y, 1.0f);
}

TEST_F(MoveTargetTest, TheStopsInformationIsTheTooltipOfTheVisitDialogsPicture) {
    ASSERT_NO_FATAL_FAILURE(ReadyToMove());
    const std::wstring info = L"Fresh fish every morning.";
    for (int i = 0; i < world->GetStopCount(); ++i) world->GetStop(i)->infoText = info;

    ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
    ASSERT_TRUE(RunUntil([&] { return g_userInterface->flTurnCardsShowing || OpenDialog() != nullptr; }, 600))
        << State();
    if (g_userInterface->flTurnCardsShowing) {
        ASSERT_TRUE(ClickObject(g_userInterface, "skip_turncard"));
    }
    LayoutWrapper* dialog = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (dialog = OpenDialog()) != nullptr; }, 600)) << State();
    ASSERT_TRUE(RunUntil([&] { return !dialog->GetLayout()->IsAnimating(); }, 100)) << State();
    ASSERT_TRUE(dialog->GetLayout()->FindObject("ico_info")->IsVisible()) << dialog->GetName();

    // The bubble's texts: the information text and nothing else.
    auto bubble = [&] {
        std::vector<std::string> out;
        for (const std::string& t : DrawnTexts())
            if (t.rfind("hint_place_info/", 0) == 0) out.push_back(t);
        return out;
    };
    EXPECT_TRUE(bubble().empty()) << "no tooltip before the pointer comes";
    ASSERT_NO_FATAL_FAILURE(PointAt(dialog, "img_attractions"));
    RunFrames(2, kDt);
    EXPECT_EQ(bubble(), std::vector<std::string>{"hint_place_info/Text: " + engStringUtil::Instance()->ToNarrow(info)})
        << dialog->GetName();
    Keep("stop_info_tooltip.png");
}

}  // namespace
