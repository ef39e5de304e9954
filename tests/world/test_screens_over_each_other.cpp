// Screens that take the input over each other, as a player brings them up
// with the mouse: a paper, a stop's dialog, the standings, the menu. Whichever
// of two closes first, once both are gone the game is the player's again: the
// banner asks for the spin, the wheel turns on a click, the piece goes and the
// turn passes round.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "board/Counter.h"
#include "board/Stop.h"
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

    // The pointer comes over the object and clicks in the next frame.
    void PressOn(LayoutWrapper* screen, const char* var) {
        engLayoutObject* object = screen->GetLayout()->FindObject(var);
        ASSERT_TRUE(object && object->IsVisible()) << var;
        const engPointF at = object->GetOBB().GetCenter();
        Press(static_cast<int>(at.x), static_cast<int>(at.y));
    }

    // Clicks on the objects `gap` frames apart.
    void QuickClicks(LayoutWrapper* screen, std::initializer_list<const char*> vars, int gap) {
        bool first = true;
        for (const char* var : vars) {
            if (!first) RunFrames(gap - 1, kDt);
            first = false;
            ASSERT_NO_FATAL_FAILURE(PressOn(screen, var));
        }
    }

    // Play goes on until the turn passes to the next player: the display's
    // panels start to slide. Ann spins; her stop's dialog is offered to
    // `onDialog` every frame it is up, with the frames it has been up, and
    // she answers it herself once it is in if that leaves it.
    using DialogHandler = std::function<bool(LayoutWrapper* dialog, int openFor)>;
    void PlayToATurnChange(const DialogHandler& onDialog = nullptr) {
        const int was = world->curPlayer;
        int openFor = 0;
        ASSERT_TRUE(PlayUntil(
            [&] {
                if (world->curPlayer != was || HasFatalFailure()) return true;
                LayoutWrapper* dialog = world->curPlayer == 0 ? OpenDialog() : nullptr;
                openFor = dialog ? openFor + 1 : 0;
                if (HumanWaitsForTheWheel()) {
                    ClickObject(world->wheel, "but_rotate_wheel");
                } else if (dialog && onDialog && onDialog(dialog, openFor)) {
                    openFor = 0;
                } else if (openFor > 40) {
                    AnswerTheStop(dialog);
                    openFor = 0;
                }
                return false;
            },
            3000))
            << State();
        ASSERT_FALSE(HasFatalFailure());
    }

    struct Opener {
        const char* button;
        const char* screen;
        const char* close;
    };

    // Three quick clicks on the display as its panels slide: the first
    // one's screen alone comes up, and the player closes it.
    void ClickTheDisplay(const Opener& first, const Opener& second, int gap) {
        SCOPED_TRACE(std::string(first.button) + ", " + second.button + ", " + first.button + " " +
                     std::to_string(gap) + " frames apart");
        ASSERT_TRUE(g_userInterface->GetLayout()->IsAnimating()) << "the panels slide";
        ASSERT_NO_FATAL_FAILURE(QuickClicks(g_userInterface, {first.button, second.button, first.button}, gap));
        RunFrames(40, kDt);
        EXPECT_TRUE(Screens()->IsShown(first.screen) && Holds(first.screen)) << State();
        EXPECT_FALSE(Screens()->IsShown(second.screen)) << State();
        ASSERT_TRUE(ClickWhenIn(first.screen, first.close)) << State();
        ASSERT_TRUE(RunUntil([&] { return !Screens()->IsShown(first.screen); }, 100)) << State();
        EXPECT_FALSE(Screens()->IsShown(second.screen)) << State();
        EXPECT_TRUE(Holds("UI")) << "the display hears the player again: " << State();
    }

    // Whether Ann can buy the stop whose dialog is up.
    bool CanBuyHere(LayoutWrapper* dialog) const {
        Counter* ann = world->CurrentPlayer();
        const Stop* stop = ann ? ann->CurrentStop() : nullptr;
        return dialog->GetName() == "DialogStop" && stop && !stop->GetOwner() && ann->money >= stop->GetBasePrice() &&
               !ann->buyOshipOrUpgrToday;
    }

    // Buy, then Trade `gap` frames later, as the stop's dialog comes in (its
    // layout holds the clicks while it fades in): the purchase alone comes
    // up; once Ann confirms it, the stop's dialog is hers again.
    void BuyThenTrade(LayoutWrapper* dialog, int gap) {
        SCOPED_TRACE("Buy, then Trade " + std::to_string(gap) + " frames later");
        Counter* ann = world->CurrentPlayer();
        const Stop* stop = ann->CurrentStop();
        ASSERT_NO_FATAL_FAILURE(QuickClicks(dialog, {"but_buy_place", "but_trade"}, gap));
        RunFrames(30, kDt);
        EXPECT_EQ(stop->GetOwner(), ann);
        EXPECT_TRUE(Holds("DialogBuyPlace")) << State();
        EXPECT_FALSE(Screens()->IsShown("TradeDialog")) << State();
        ASSERT_TRUE(ClickWhenIn("DialogBuyPlace", "but_buy")) << State();
        ASSERT_TRUE(RunUntil([&] { return !Screens()->IsShown("DialogBuyPlace"); }, 100)) << State();
        // A goal the purchase met is told first.
        if (Screens()->IsShown("MissionComplete")) {
            ASSERT_TRUE(ClickWhenIn("MissionComplete", "ok")) << State();
            ASSERT_TRUE(RunUntil([&] { return !Screens()->IsShown("MissionComplete"); }, 100)) << State();
        }
        EXPECT_TRUE(Holds("DialogStop")) << State();
    }

    // The display's fast button: the rivals' turns end sooner.
    void PlayFast() {
        ASSERT_TRUE(ClickObject(g_userInterface, "regim"));
        ASSERT_TRUE(g_fastMode);
    }

    bool Holds(const char* screenName) const {
        LayoutWrapper* screen = Screens()->Find(screenName);
        return screen && Screens()->HoldsMouse(screen);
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

// Quick clicks in one game, by mouse. At turn changes, on the display's menu
// and standings while its panels slide: the display holds the clicks and
// hands them on together, but only the first brings its screen up. At Ann's
// stops she can buy, Buy then Trade as the dialog comes in: only the
// purchase comes up. Whatever was clicked, a whole round then plays on.
TEST_F(ScreensOverEachOtherTest, QuickClicksBringUpOneScreenAtATime) {
    const Opener menu{"but_menu", "OptionsMenu", "resume"};
    const Opener standings{"but_statistic", "StatisticDialog", "continue"};
    struct DisplayCase {
        Opener first, second;
        int gap;
    };
    std::vector<DisplayCase> display;
    for (const int gap : {2, 6, 12, 24}) {
        display.push_back({menu, standings, gap});
        display.push_back({standings, menu, gap});
    }
    const std::vector<int> purchases = {2, 8, 15};
    size_t nextDisplay = 0;
    size_t nextPurchase = 0;
    const DialogHandler buyThenTrade = [&](LayoutWrapper* dialog, int openFor) {
        if (nextPurchase == purchases.size() || openFor != 2 || !CanBuyHere(dialog)) return false;
        BuyThenTrade(dialog, purchases[nextPurchase++]);
        return true;
    };
    ASSERT_NO_FATAL_FAILURE(ReadyToMove());
    ASSERT_NO_FATAL_FAILURE(PlayFast());
    for (int turn = 0; turn < 60 && (nextDisplay < display.size() || nextPurchase < purchases.size()); ++turn) {
        ASSERT_NO_FATAL_FAILURE(PlayToATurnChange(buyThenTrade));
        if (nextDisplay == display.size()) continue;
        const DisplayCase& c = display[nextDisplay++];
        ASSERT_NO_FATAL_FAILURE(ClickTheDisplay(c.first, c.second, c.gap));
    }
    ASSERT_EQ(nextDisplay, display.size());
    ASSERT_EQ(nextPurchase, purchases.size()) << "Ann stopped at too few stops she could buy";
    ASSERT_NO_FATAL_FAILURE(TheTurnPlaysOn());
}

// The wheel brings an event: its paper carries what the turn does next. A
// paper the game posts while that one spins away waits for it, so the event
// still happens and the turn goes on once the player has read both.
TEST_F(ScreensOverEachOtherTest, APaperPostedWhileAnEventsPaperSpinsAwayLeavesTheEventToHappen) {
    ASSERT_NO_FATAL_FAILURE(ReadyToMove());
    // No event comes on a first spin.
    ASSERT_NO_FATAL_FAILURE(TheTurnPlaysOn());
    g_gameplay.wheel.cardEventFrec = 101;
    g_gameplay.wheel.cardCoef = 0;
    ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
    ASSERT_TRUE(RunUntil([&] { return Paper()->IsUp(); }, 900)) << State();
    g_gameplay.wheel.cardEventFrec = 0;
    ASSERT_EQ(Paper()->GetCommand(), "after_event_showing");
    ASSERT_TRUE(ClickWhenIn("Newspaper", "but_hide")) << State();
    ASSERT_FALSE(Paper()->IsUp()) << "the event's paper spins away";
    world->ShowFinanceNews(L"Markets steady");
    ASSERT_TRUE(ClickWhenIn("Newspaper", "but_hide")) << State();
    ASSERT_TRUE(RunUntil([&] { return !Screens()->IsShown("Newspaper"); }, 300)) << State();
    ASSERT_TRUE(PlayUntil([&] { return world->curPlayer != 0; }, 1500)) << "the turn stood still: " << State();
    ASSERT_NO_FATAL_FAILURE(TheTurnPlaysOn());
}

}  // namespace
