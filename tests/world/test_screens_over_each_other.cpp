// Screens that take the input over each other, as a player brings them up
// with the mouse: a paper, a stop's dialog, the standings, the menu. Whichever
// of two closes first, once both are gone the game is the player's again: the
// banner asks for the spin, the wheel turns on a click, the piece goes and the
// turn passes round.
#include <gtest/gtest.h>

#include <string>

#include "PlayFixture.h"
#include "board/Counter.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "screens/NoteStartTurn.h"
#include "screens/Newspaper.h"

namespace {

using namespace playtest;

class ScreensOverEachOtherTest : public PlayFixture {
protected:
    ScreenManager* Screens() const { return ScreenManager::Instance(); }
    Newspaper* Paper() const { return world->newspaper; }

    // Waits for the screen to come in, then clicks the object. The paper's
    // spin is on its layout's root, which HasAnimation(nullptr) does not see,
    // and it ignores its button until the spin is over: the wait outlasts it.
    bool ClickWhenIn(const char* screenName, const char* var) {
        LayoutWrapper* screen = Screens()->Find(screenName);
        if (!screen || !RunUntil([&] { return Screens()->IsShown(screenName); }, 100)) return false;
        if (screen == Paper() && !RunUntil([&] { return Paper()->IsShown(); }, 100)) return false;
        RunFrames(45, kDt);
        return ClickObject(screen, var);
    }

    // A paper as the game posts one, read and put away by the mouse; it is
    // left spinning off.
    void PutAPaperAway(const wchar_t* news) {
        world->ShowFinanceNews(news);
        ASSERT_TRUE(ClickWhenIn("Newspaper", "but_hide")) << State();
        ASSERT_TRUE(Screens()->IsShown("Newspaper") && Paper()->GetState() == 1) << "the paper spins away for a while";
    }

    // Closes the stop's dialog without buying; some stops bring their news instead.
    bool AnswerTheStop(LayoutWrapper* dialog) {
        if (dialog == Paper()) return ClickWhenIn("Newspaper", "but_hide");
        return ClickObject(dialog, "but_close") || ClickObject(dialog, "but_pay") || ClickObject(dialog, "but_ok");
    }

    // Ann answers what her stop brings, without buying, until the turn passes.
    void EndAnnsTurn() {
        ASSERT_TRUE(RunUntil(
            [&] {
                if (LayoutWrapper* dialog = world->curPlayer == 0 ? OpenDialog() : nullptr) {
                    RunFrames(40, kDt);
                    AnswerTheStop(dialog);
                }
                return world->curPlayer != 0;
            },
            1500))
            << "the turn never passed: " << State();
    }

    std::wstring TurnNote() const {
        engLayout* layout = world->noteStartTurn ? world->noteStartTurn->GetLayout() : nullptr;
        auto* text = dynamic_cast<engLayoutText*>(layout ? layout->FindObject("text") : nullptr);
        return text ? text->GetParameter(1) : L"<none>";
    }

    // The banner asks Ann to spin; her click turns the wheel, the piece goes
    // to a stop, she closes its dialog and the others play round to her again.
    void TheTurnPlaysOn() {
        ASSERT_NO_FATAL_FAILURE(RoundToAnn(-1));
        RunFrames(30, kDt);
        Counter* ann = world->CurrentPlayer();
        EXPECT_EQ(TurnNote(), ann->GetName() + L", spin the wheel!");
        EXPECT_TRUE(Screens()->IsShown("NoteStartTurn")) << State();
        const Stop* from = ann->CurrentStop();
        engLayoutObject* image = world->wheel->GetLayout()->FindObject("img_wheel");
        const float before = image->GetAngle();
        ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
        RunFrames(10, kDt);
        EXPECT_NE(image->GetAngle(), before) << "the wheel stood still: " << State();
        LayoutWrapper* dialog = nullptr;
        ASSERT_TRUE(RunUntil([&] { return (dialog = OpenDialog()) != nullptr; }, 900)) << State();
        EXPECT_NE(ann->CurrentStop(), from) << "the piece did not move";
        const int day = world->days;
        ASSERT_NO_FATAL_FAILURE(EndAnnsTurn());
        ASSERT_NO_FATAL_FAILURE(RoundToAnn(day));
    }

    // The others play, their news read as it comes, until the wheel waits for Ann on a later day.
    void RoundToAnn(int day) {
        ASSERT_TRUE(PlayUntil([&] { return world->days > day && HumanWaitsForTheWheel(); }, 6000)) << State();
    }
};

// The game posts a paper while the last one spins away: once both are read
// the player's spin plays the turn.
TEST_F(ScreensOverEachOtherTest, APaperPostedWhileAnotherSpinsAwayLeavesTheWheelToThePlayer) {
    ASSERT_NO_FATAL_FAILURE(ReadyToMove());
    ASSERT_NO_FATAL_FAILURE(PutAPaperAway(L"Markets steady"));
    world->ShowFinanceNews(L"Markets still steady");
    ASSERT_TRUE(ClickWhenIn("Newspaper", "but_hide")) << State();
    ASSERT_TRUE(RunUntil([&] { return !Screens()->IsShown("Newspaper"); }, 300)) << State();
    EXPECT_FALSE(ComandManager::Instance()->paused);
    ASSERT_NO_FATAL_FAILURE(TheTurnPlaysOn());
}

// Two screens up together, by the player's hand where the player brings them:
// a screen that holds the game closes before the one under it, a paper lets
// the one under it go first.
TEST_F(ScreensOverEachOtherTest, TwoScreensOverEachOtherLeaveTheGamePlayableOnceThePlayerClosesThem) {
    enum Under { PAPER_UP, PAPER_LEAVING, DIALOG };
    struct Case {
        const char* what;
        Under under;
        const char* button;  // on the display, opens the screen over it; none: a paper the game posts
        const char* over;
        const char* close;
    };
    const Case cases[] = {
        // The screen comes while the paper spins away: the paper's spin waits
        // under it and ends once the player has closed it.
        {"the standings over a leaving paper", PAPER_LEAVING, "but_statistic", "StatisticDialog", "continue"},
        {"the menu over a leaving paper", PAPER_LEAVING, "but_menu", "OptionsMenu", "resume"},
        // A paper does not hold the one under it: that one goes first.
        {"a paper over a leaving paper", PAPER_LEAVING, nullptr, "Newspaper", "but_hide"},
        // The screen on top goes first.
        {"the standings over a paper", PAPER_UP, "but_statistic", "StatisticDialog", "continue"},
        {"the standings over a stop's dialog", DIALOG, "but_statistic", "StatisticDialog", "continue"},
        {"the menu over a stop's dialog", DIALOG, "but_menu", "OptionsMenu", "resume"},
    };
    ASSERT_NO_FATAL_FAILURE(ReadyToMove());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(RoundToAnn(-1));
        RunFrames(30, kDt);
        LayoutWrapper* dialog = nullptr;
        switch (c.under) {
            case PAPER_UP:
                world->ShowFinanceNews(L"Markets steady");
                ASSERT_TRUE(RunUntil([&] { return Paper()->IsShown(); }, 100)) << State();
                RunFrames(10, kDt);
                break;
            case PAPER_LEAVING: ASSERT_NO_FATAL_FAILURE(PutAPaperAway(L"Markets steady")); break;
            case DIALOG:
                ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
                ASSERT_TRUE(RunUntil([&] { return (dialog = OpenDialog()) != nullptr; }, 900)) << State();
                RunFrames(40, kDt);
                break;
        }
        if (c.button)
            ASSERT_TRUE(ClickObject(g_userInterface, c.button)) << State();
        else
            world->ShowFinanceNews(L"Markets still steady");
        if (c.under == PAPER_LEAVING) {
            RunFrames(60, kDt);
            ASSERT_TRUE(Screens()->IsShown(c.over) && Screens()->IsShown("Newspaper")) << State();
        }
        ASSERT_TRUE(ClickWhenIn(c.over, c.close)) << State();
        ASSERT_TRUE(RunUntil([&] { return !Screens()->IsShown(c.over); }, 300)) << State();
        switch (c.under) {
            case PAPER_UP: ASSERT_TRUE(ClickWhenIn("Newspaper", "but_hide")) << State(); [[fallthrough]];
            case PAPER_LEAVING:
                ASSERT_TRUE(RunUntil([&] { return !Screens()->IsShown("Newspaper"); }, 300)) << State();
                break;
            case DIALOG:
                ASSERT_TRUE(Screens()->IsShown(dialog->GetName())) << "the dialog waits for its answer";
                ASSERT_NO_FATAL_FAILURE(EndAnnsTurn());
                break;
        }
        ASSERT_NO_FATAL_FAILURE(TheTurnPlaysOn());
    }
}

}  // namespace
