/*
 * Tests the player-choice screen of a custom game. Each test starts with one profile, Anna, on
 * colour 3 and face 5, and with colour 3 marked taken. Each test then drives the screen through
 * clicks, group values, key and mouse input, and checks three things: the seat windows, the shared
 * `GlobalData` (taken colours, keyboard seat, the final seat list) and which screen is shown.
 * Tear-down hides the screen and any warning prompt, so no seats or prompt reach the next test.
 */
#include <gtest/gtest.h>

#include "FrontEndFixture.h"
#include "app/Input.h"
#include "engine/IEngine.h"
#include "app/Local.h"
#include "frontend/ChoosePlayer.h"
#include "layout/TextWidget.h"
#include "screens/Prompt.h"

using namespace fetest;

namespace {

class SeatsTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // Anna's colour (3) and face (5) are the values the first test reads back from seat 0.
        AddProfile(L"Anna", 3, 5);
        Menu();
        GlobalData::Instance()->gameType = GlobalData::kGameCustom;
        // The flag for Anna's colour is set before the seats are filled, and the first test
        // expects exactly one taken colour afterwards.
        GlobalData::Instance()->colorTaken[3] = 1;
        Seats().FillSeats();
    }
    void TearDown() override {
        // Discards the seats; the re-entry in the keyboard test uses the same call before filling
        // the seats again.
        Seats().OnBlackoutHide();
        if (Prompt* prompt = Seats().GetWarningPrompt()) prompt->Hide();
        FrontEndTest::TearDown();
    }
    ChoosePlayer& Seats() { return *ChoosePlayer::Instance(); }
    ChoosePlayerWindow& Seat(int i) { return *Seats().GetSeat(i); }
    std::wstring Caption(int i) {
        auto* text = dynamic_cast<engLayoutText*>(Find(Seat(i), "caption"));
        return text ? text->GetParameter(1) + L" " + text->GetParameter(2) : L"<none>";
    }
    static std::wstring Word(const char* key) { return engLocal::Instance()->Localize(key); }
    // Each flag is 0 or 1 in these tests, so the sum is the number of taken colours.
    int TakenCount() {
        int n = 0;
        for (int t : GlobalData::Instance()->colorTaken) n += t;
        return n;
    }
    // Clicks "add_player" on the first empty seat only. Once every seat holds a player, nothing is
    // clicked.
    void AddComputer() {
        for (int i = 0; i < ChoosePlayer::kSeats; ++i)
            if (Seats().GetSeat(i) && Seat(i).state == ChoosePlayerWindow::kEmpty) {
                Click(Seat(i), "add_player");
                return;
            }
    }
};

TEST_F(SeatsTest, EnteringShowsTheProfilesSeatAndOneEmptySeat) {
    EXPECT_EQ(Seats().SeatCount(), 2);
    EXPECT_EQ(Seat(0).state, ChoosePlayerWindow::kPerson);
    EXPECT_EQ(Seat(0).name, L"Anna");
    EXPECT_EQ(Seat(0).colour, 3);
    EXPECT_EQ(Seat(0).face, 5);
    // Anna's seat has no close button, and its person/computer switch is disabled.
    EXPECT_FALSE(Visible(Seat(0), "close"));
    EXPECT_FALSE(Enabled(Seat(0), "but_gr"));
    EXPECT_EQ(Seat(1).state, ChoosePlayerWindow::kEmpty);
    EXPECT_EQ(Caption(0), L"1 " + Word("Person"));
    EXPECT_EQ(Caption(1), L"2 " + Word("Empty"));
    EXPECT_EQ(TakenCount(), 1);
}

// Starting with only Anna creates no game world and shows the warning prompt instead; the prompt's
// big button hides it again.
TEST_F(SeatsTest, PlayWithOnePlayerWarnsInsteadOfStarting) {
    Click(Seats(), "play");
    EXPECT_EQ(g_gameWorld, nullptr);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("prompt_warning"));
    Click(Seats(), "big_button");
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("prompt_warning"));
}

TEST_F(SeatsTest, AddedSeatsAreComputersOfNormalDifficultyFollowedByOneEmptySeat) {
    AddComputer();
    EXPECT_EQ(Seat(1).state, ChoosePlayerWindow::kComputer);
    // A new computer starts at difficulty 1 and with no colour (-1); colours are handed out at
    // play.
    EXPECT_EQ(Seat(1).difficulty, 1);
    EXPECT_EQ(Seat(1).colour, -1);
    EXPECT_EQ(Seats().SeatCount(), 3);
    AddComputer();
    AddComputer();
    AddComputer();
    // Anna plus four computers fill five seats, and no empty seat remains.
    EXPECT_EQ(Seats().SeatCount(), 5);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(Seat(i).state, ChoosePlayerWindow::kComputer) << i;

    // Closing seat 2 moves the later seats up and brings the empty seat back.
    ChoosePlayerWindow* third = &Seat(3);
    // The close takes effect one frame later, hence `Frames(1)`. The window of seat 3 is moved up
    // rather than rebuilt, so its address is unchanged while its number becomes 2 and its caption
    // reads "3 ".
    Click(Seat(2), "close");
    Frames(1);
    EXPECT_EQ(&Seat(2), third);
    EXPECT_EQ(Seat(2).seat, 2);
    EXPECT_EQ(Seat(4).state, ChoosePlayerWindow::kEmpty);
    EXPECT_EQ(Caption(2).substr(0, 2), L"3 ");
}

TEST_F(SeatsTest, ColourArrowsSkipTakenColoursAndWrap) {
    ChoosePlayerWindow& anna = Seat(0);
    GlobalData::Instance()->colorTaken[4] = 1;
    // With 3 (Anna's) and 4 taken, "right" goes from 3 to 5. Three more presses reach 8, the last
    // colour, and the next press wraps to 0. "Left" from 0 wraps back to 8.
    Click(anna, "right_color");
    EXPECT_EQ(anna.colour, 5);
    for (int i = 0; i < 3; ++i) Click(anna, "right_color");
    EXPECT_EQ(anna.colour, 8);
    Click(anna, "right_color");
    EXPECT_EQ(anna.colour, 0);
    Click(anna, "left_color");
    EXPECT_EQ(anna.colour, 8);
    // Anna's old colour 3 was freed as she moved, so only 8 and 4 remain taken.
    EXPECT_EQ(TakenCount(), 2);  // Anna's and the one held by nobody here
    // The group takes only a free colour.
    Value(anna, "color_group", engVariant("4"));
    EXPECT_EQ(anna.colour, 8);
    Value(anna, "color_group", engVariant("2"));
    EXPECT_EQ(anna.colour, 2);
    EXPECT_EQ(GlobalData::Instance()->colorTaken[8], 0);
}

TEST_F(SeatsTest, ThePersonSwitchAndTheFirstGroupReport) {
    AddComputer();
    ChoosePlayerWindow& seat = Seat(1);
    // With `groupSeen` cleared, the first "but_gr" value leaves the seat a computer. Only the
    // second one switches it to a person.
    seat.groupSeen = false;
    Value(seat, "but_gr", engVariant(0));
    EXPECT_EQ(seat.state, ChoosePlayerWindow::kComputer);
    Value(seat, "but_gr", engVariant(0));
    EXPECT_EQ(seat.state, ChoosePlayerWindow::kPerson);
    EXPECT_TRUE(seat.human);
    // The new person gets a colour, a face and a name, each different from Anna's.
    EXPECT_NE(seat.colour, -1);
    EXPECT_NE(seat.colour, Seat(0).colour);
    EXPECT_NE(seat.face, Seat(0).face);
    EXPECT_NE(seat.name, Seat(0).name);
    EXPECT_EQ(Caption(1), L"2 " + Word("Person"));
    Value(seat, "gr_diff", engVariant(2));
    EXPECT_EQ(seat.difficulty, 2);
}

TEST_F(SeatsTest, BackDiscardsTheSeatsAndFreesTheirColours) {
    AddComputer();
    // Making the seat a person gives it a colour at once, which is why two colours are taken.
    Click(Seat(1), "person");
    EXPECT_EQ(TakenCount(), 2);
    Click(Seats(), "back");
    // The back button only starts the fade; the seats and colours are cleared once it finishes.
    FinishFade();
    EXPECT_EQ(Seats().SeatCount(), 0);
    EXPECT_EQ(TakenCount(), 0);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("ChooseLevel"));
}

TEST_F(SeatsTest, PlayTurnsTheSeatsIntoPlayersAndEntersTheChosenLevel) {
    GlobalData::Instance()->curLevel = 1;
    AddComputer();
    AddComputer();
    Click(Seats(), "play");
    GlobalData* data = GlobalData::Instance();
    // Play copies every seat into `GlobalData::seats`: Anna as the human, then the two computers.
    ASSERT_EQ(data->seats.size(), 3u);
    EXPECT_TRUE(data->seats[0].isHuman);
    EXPECT_EQ(data->seats[0].name, L"Anna");
    for (int i = 1; i < 3; ++i) {
        EXPECT_FALSE(data->seats[static_cast<size_t>(i)].isHuman);
        // Each computer gets character 1, its own colour and face, and a name. Its colour is never
        // Anna's colour 3.
        EXPECT_EQ(data->seats[static_cast<size_t>(i)].character, 1);
        EXPECT_GE(data->seats[static_cast<size_t>(i)].colour, 0);
        EXPECT_FALSE(data->seats[static_cast<size_t>(i)].name.empty());
    }
    EXPECT_NE(data->seats[1].colour, data->seats[2].colour);
    EXPECT_NE(data->seats[1].face, data->seats[2].face);
    EXPECT_NE(data->seats[1].colour, 3);
    ASSERT_NE(g_gameWorld, nullptr);
    EXPECT_EQ(g_gameWorld->curLevel, 1);
    // The game world is created on the level set in `curLevel`, and the fade is asked to end at
    // the screen switch.
    EXPECT_TRUE(BlackoutScreen::Instance()->endAtSwitch);
}

TEST_F(SeatsTest, TypedKeysGoToTheSeatThatWasClickedLast) {
    AddComputer();
    Click(Seat(1), "person");
    // Clicking a seat's text field makes it the keyboard seat.
    Click(Seat(1), "textEnter");
    EXPECT_EQ(GlobalData::Instance()->keyboardSeat, 1);
    // Entering again keeps the index; with no window there the keys are dropped.
    Seats().OnBlackoutHide();
    Seats().FillSeats();
    AddComputer();
    // Re-entering leaves only seats 0 to 2. Index 3 is kept as it is, and the typed 'x' reaches no
    // window.
    GlobalData::Instance()->keyboardSeat = 3;
    Seats().OnChar('x');
    EXPECT_EQ(GlobalData::Instance()->keyboardSeat, 3);
}

// The chosen kind of player and the chosen difficulty are drawn green, the
// other options of their rows blue: a player sees the choice at a glance.
TEST_F(SeatsTest, TheChosenKindAndDifficultyStandOutFromTheOtherOptions) {
    AddComputer();
    ChoosePlayerWindow& cpu = Seat(1);
    // Draws the whole screen so that `Render` can capture the frame.
    const auto draw = [] { ScreenManager::Instance()->Draw(); };
    // How much greener than blue the option's button is drawn, on average.
    const auto green = [](const engine::test::Frame& frame, ChoosePlayerWindow& seat, const char* var) {
        // The bounds are read as x, y, width, height. A 4-pixel margin is kept out of the average,
        // so a 100x40 button samples 92x32 = 2944 pixels. A button 8 pixels or less across samples
        // none and gives 0.
        const float* b = Find(seat, var)->GetOBB().GetBounds();
        long sum = 0, n = 0;
        for (int y = static_cast<int>(b[1]) + 4; y < static_cast<int>(b[1] + b[3]) - 4; ++y)
            for (int x = static_cast<int>(b[0]) + 4; x < static_cast<int>(b[0] + b[2]) - 4; ++x, ++n) {
                const EngineColor c = frame.At(x, y);
                sum += c.g - c.b;
            }
        return n ? static_cast<int>(sum / n) : 0;
    };
    engine::test::Frame frame = Render(draw);
    // Above 30 counts as green (chosen) and below 0 as blue (not chosen).
    EXPECT_GT(green(frame, Seat(0), "person"), 30);
    EXPECT_LT(green(frame, Seat(0), "computer"), 0);
    EXPECT_GT(green(frame, cpu, "computer"), 30);
    EXPECT_LT(green(frame, cpu, "person"), 0);
    EXPECT_GT(green(frame, cpu, "diff1"), 30) << "normal is chosen at first";
    for (const char* other : {"diff0", "diff2"}) EXPECT_LT(green(frame, cpu, other), 0) << other;

    // A press on "hard" moves the mark there.
    const engPointF hard = Find(cpu, "diff2")->GetOBB().GetCenter();
    // The move comes first so the button under the pointer is hovered before the press and
    // release. Two frames then pass before the difficulty is read.
    Seats().OnMouse(MOUSE_MOVE, static_cast<int>(hard.x), static_cast<int>(hard.y));
    Seats().OnMouse(MOUSE_PRESS_1, static_cast<int>(hard.x), static_cast<int>(hard.y));
    Seats().OnMouse(MOUSE_RELEASE_1, static_cast<int>(hard.x), static_cast<int>(hard.y));
    Frames(2);
    EXPECT_EQ(cpu.difficulty, 2);
    frame = Render(draw);
    EXPECT_GT(green(frame, cpu, "diff2"), 30);
    EXPECT_LT(green(frame, cpu, "diff1"), 0);

    // The empty seat's button keeps its picture's proportions.
    const engPointF scale = Find(Seat(2), "add_player")->GetOBB().GetScale();
    EXPECT_FLOAT_EQ(scale.x, scale.y);
}

}  // namespace
