// The frame every stop dialog shares, seen through the stop dialog: taking
// and handing back the input, the shadow, the close and the hand-over.
#include "DialogTestUtil.h"
#include "screens/DialogStop.h"
#include "screens/ScreenShadow.h"

namespace {

using dlgtest::DialogTest;

// Stands in for the trade screen: a dialog that records how it was opened.
class TradeStub : public FrameDialog {
public:
    // The base gets the trade screen's name, so the stop dialog's trade button reaches this stub
    // in place of the real trade screen.
    TradeStub() : FrameDialog(ScreenName::kTradeDialog, "dialog_stop", false) {}
    // Records each stop it is opened for and lays nothing out; the trade test expects exactly one
    // entry.
    void Show(Stop* stop) override { shownFor.push_back(stop); }
    std::vector<Stop*> shownFor;
};

class DialogFrameTest : public DialogTest {
protected:
    // Each test starts with a trade stop priced 100000 and a player holding 500000. The dialog is
    // the one the world built, and an absent one stops SetUp here.
    void SetUp() override {
        DialogTest::SetUp();
        stop = AddStop(STOP_TRADE, L"Harbour Cafe", 100000);
        player = AddPlayer(L"Ann", 500000);
        dialog = world->dialogStop;
        ASSERT_NE(dialog, nullptr);
    }

    Stop* stop = nullptr;
    Counter* player = nullptr;
    DialogStop* dialog = nullptr;
};

TEST_F(DialogFrameTest, OpenAndCloseRestoreTheExactStackAndEndTheMoveOnce) {
    // Taken before anything opens, so the test can check that the close restores the stack entry
    // by entry, flags included.
    const std::vector<std::string> before = scrtest::Stack();
    dialog->Show(stop);
    // Opening queues no command. The move ends only when the dialog has closed.
    EXPECT_EQ(dlgtest::DialogTest::Commands().size(), 0u);
    // The first trigger is 1 while the dialog is open and is back at 0 once close is clicked.
    EXPECT_EQ(GlobalData::Instance()->triggers[0], 1);
    // Directly below the display: only the dialog and the display hear the mouse.
    EXPECT_EQ(scrtest::Stack(), (std::vector<std::string>{"GameWorld 00111", "Shadow 00111", "DialogStop 11111",
                                                           "UI 10111"}));
    // Half a second lets the dialog finish opening before the clicks.
    Run(0.5f);
    EXPECT_TRUE(dialog->IsOpen());

    // Close is clicked twice. The command list below must still hold a single pair, so the second
    // click adds nothing.
    Click(dialog, "but_close");
    Click(dialog, "but_close");
    EXPECT_EQ(GlobalData::Instance()->triggers[0], 0);
    Run(1.0f);
    EXPECT_EQ(scrtest::Stack(), before);
    // Exactly one pair of commands, and in this order.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"next_player@1.0", "prepare_action@0.0"}));
    // A stray fade end later changes nothing.
    Run(1.0f);
    EXPECT_EQ(Commands().size(), 2u);
}

TEST_F(DialogFrameTest, ClosingDuringTheFadeInStillEndsTheMoveOnce) {
    // A single 0.05 update leaves the dialog mid-fade when close is clicked.
    dialog->Show(stop);
    ScreenManager::Instance()->Update(0.05f);
    Click(dialog, "but_close");
    Run(1.0f);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"next_player@1.0", "prepare_action@0.0"}));
    // The dialog has left the screen manager, not merely faded out.
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kDialogStop));
}

// A hospital stop leaves Show with nothing changed: the stack is the same, the trigger stays 0 and
// the dialog is not open.
TEST_F(DialogFrameTest, AStopThatCannotBeOwnedOpensNothing) {
    Stop* hospital = AddStop(STOP_HOSPITAL, L"Hospital", 0);
    const std::vector<std::string> before = scrtest::Stack();
    dialog->Show(hospital);
    EXPECT_EQ(scrtest::Stack(), before);
    EXPECT_EQ(GlobalData::Instance()->triggers[0], 0);
    EXPECT_FALSE(dialog->IsOpen());
}

// Twenty updates of 0.05 make one second of fade-in. The highest alpha seen must be exactly 178,
// and by then the fade has stopped running.
TEST_F(DialogFrameTest, ShadowFadesToAtMost178AndLeavesWhenFadedOut) {
    ScreenShadow* shadow = world->screenShadow;
    ASSERT_NE(shadow, nullptr);
    shadow->Show(std::string());
    int highest = 0;
    for (int i = 0; i < 20; ++i) {
        shadow->OnUpdate(0.05f);
        highest = std::max(highest, shadow->colour.a);
    }
    EXPECT_EQ(highest, 178);
    EXPECT_FALSE(shadow->running);

    // A dialog opened over a shown shadow does not restart its fade.
    dialog->Show(stop);
    // The alpha is still 178 and nothing is running, so Show left the shadow's fade alone.
    EXPECT_EQ(shadow->colour.a, 178);
    EXPECT_FALSE(shadow->running);

    shadow->FadeOut();
    shadow->OnUpdate(0.15f);
    // After 0.15 of fade-out the alpha is 89, half of 178, and the shadow is still shown.
    EXPECT_EQ(shadow->colour.a, 89);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kShadow));
    // Another 0.2 brings the alpha to 0, and the shadow then leaves the screen manager.
    shadow->OnUpdate(0.2f);
    EXPECT_EQ(shadow->colour.a, 0);
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kShadow));
}

TEST_F(DialogFrameTest, ShadowGoesAboveTheStopNotesWhenTheyAreUp) {
    // A probe registered under the buy-stop note's name stands in for the note.
    scrtest::Probe note("note", nullptr);
    ScreenManager::Instance()->Register(ScreenName::kNoteBuyStop, &note);
    ScreenManager::Instance()->Show(ScreenName::kNoteBuyStop, 0, 0, 1, 1, 1);
    world->screenShadow->Show(std::string());
    // The shadow is expected last in the stack, above the note that was shown before it.
    EXPECT_EQ(scrtest::Stack(), (std::vector<std::string>{"GameWorld 11111", "UI 11111", "NoteBuyStop 00111",
                                                           "Shadow 11111"}));
}

TEST_F(DialogFrameTest, TradingTakesOverTheSavedInputAndTheMoveWaitsForIt) {
    TradeStub trade;
    // The cast reaches the base's Show without arguments, which the stub's Show(Stop*) hides.
    static_cast<LayoutWrapper&>(trade).Show();
    player->stationId = 0;
    dialog->Show(stop);
    Run(0.5f);
    Click(dialog, "but_trade");
    ASSERT_EQ(trade.shownFor.size(), 1u);
    EXPECT_EQ(trade.shownFor[0], stop);
    // The trade screen is told to return to the stop dialog.
    EXPECT_EQ(trade.returnDialog, static_cast<Dialog*>(dialog));
    // The saved input states pass over one by one, in the same screen order.
    ASSERT_EQ(trade.savedState.size(), dialog->savedState.size());
    for (size_t i = 0; i < trade.savedState.size(); ++i)
        EXPECT_EQ(trade.savedState[i].screen, dialog->savedState[i].screen);
    Run(1.0f);
    // The stop dialog only stepped aside: no move end, the shadow stays.
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kDialogStop));
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kShadow));
}

TEST_F(DialogFrameTest, TradingWithoutATradeScreenClosesSoTheTurnGoesOn) {
    // With no trade screen registered, the trade button closes the dialog instead, so the move
    // ends and the stack comes back as it was.
    ScreenManager::Instance()->Unregister(ScreenName::kTradeDialog);
    const std::vector<std::string> before = scrtest::Stack();
    dialog->Show(stop);
    Run(0.5f);
    Click(dialog, "but_trade");
    Run(1.0f);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"next_player@1.0", "prepare_action@0.0"}));
    EXPECT_EQ(scrtest::Stack(), before);
}

}  // namespace
