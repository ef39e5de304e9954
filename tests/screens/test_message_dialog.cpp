// The yes/no question and the prompts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "DialogTestUtil.h"
#include "board/ProfileTestUtil.h"
#include "layout/Layout.h"
#include "screens/MessageDialog.h"
#include "screens/Prompt.h"
#include "world/ScreenManager.h"
#include "world/ScreenNames.h"
#include "world/ScreenTestUtil.h"

namespace {

// The fixture is the dialog's listener. Each answer is recorded as "name=answer", together with
// the screen stack and whether the name was still registered at that moment.
class MessageTest : public boardtest::UserDirFixture, public MessageListener {
protected:
    void SetUp() override {
        boardtest::UserDirFixture::SetUp();
        // A probe screen registered as "GameWorld" stands beneath the dialog and writes its
        // updates and draws into journal.
        below = std::make_unique<scrtest::Probe>("below", &journal);
        ScreenManager::Instance()->Register("GameWorld", below.get());
        ScreenManager::Instance()->Show("GameWorld", 1, 1, 1, 1, 1);
    }
    void TearDown() override {
        // All screens are hidden before the dialog and the probe are destroyed, so the manager is
        // no longer showing either when they go.
        ScreenManager::Instance()->HideAll();
        dialog.reset();
        below.reset();
        boardtest::UserDirFixture::TearDown();
    }

    void Ask(const char* layout, const char* screen) {
        dialog = std::make_unique<MessageDialog>(layout, screen);
        // The cast calls LayoutWrapper's Show, which puts the screen on the stack; the dialog's
        // own Show then takes the listener.
        static_cast<LayoutWrapper*>(dialog.get())->Show();
        dialog->Show(this);
    }

    void Run(float seconds) {
        // Drives the whole screen manager in 0.05 s steps, so fades and clicks are processed as in
        // the game.
        for (float t = 0.0f; t < seconds; t += 0.05f) ScreenManager::Instance()->Update(0.05f);
    }

    static void Click(LayoutWrapper* screen, const char* var) { dlgtest::Click(screen, var); }

    void OnMessageResult(std::string messageName, std::string answer) override {
        answers.push_back(messageName + "=" + answer);
        stackAtAnswer = scrtest::Stack();
        registeredAtAnswer = ScreenManager::Instance()->Find(messageName) != nullptr;
        // Lets a test destroy the dialog from inside its own callback.
        if (deleteOnAnswer) dialog.reset();
    }

    std::vector<std::string> journal;
    std::unique_ptr<scrtest::Probe> below;
    std::unique_ptr<MessageDialog> dialog;
    std::vector<std::string> answers;
    std::vector<std::string> stackAtAnswer;
    bool registeredAtAnswer = true;
    bool deleteOnAnswer = false;
};

// For both buttons, the answer arrives only once the stack is back to its earlier state and the
// dialog's screen name is no longer registered.
TEST_F(MessageTest, AnswersReachTheListenerAfterTheStackIsBackAndTheNameIsGone) {
    for (const char* button : {"yes", "no"}) {
        answers.clear();
        const std::vector<std::string> before = scrtest::Stack();
        Ask("message_restart", ScreenName::kRestartGW);
        // The dialog sits on top of GameWorld; the digit strings are the flags each screen was
        // pushed with.
        EXPECT_EQ(scrtest::Stack(), (std::vector<std::string>{"GameWorld 00101", "RestartGW 11111"}));
        Run(0.5f);
        Click(dialog.get(), button);
        Run(0.5f);
        EXPECT_EQ(answers, std::vector<std::string>{std::string("RestartGW=") + button});
        EXPECT_EQ(stackAtAnswer, before);
        EXPECT_FALSE(registeredAtAnswer);
    }
}

// A modal question freezes the screen beneath it: in one frame the probe is drawn once and updated
// zero times.
TEST_F(MessageTest, ScreensBeneathAreDrawnButStandStill) {
    Ask("message_exit_to_MM", ScreenName::kExitToMM);
    journal.clear();
    ScreenManager::Instance()->Update(0.05f);
    ScreenManager::Instance()->Draw();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "below:update"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "below:draw"), 1);
}

// The first click decides; a second click while the dialog fades out sends no further answer.
TEST_F(MessageTest, ASecondClickDuringTheFadeOutKeepsTheFirstAnswer) {
    Ask("message_losing", ScreenName::kGameOver);
    Run(0.5f);
    Click(dialog.get(), "yes");
    Click(dialog.get(), "no");
    Run(0.5f);
    EXPECT_EQ(answers, std::vector<std::string>{"GameOver=yes"});
}

TEST_F(MessageTest, TheListenerMayDeleteTheDialogWhileItAnswers) {
    deleteOnAnswer = true;
    Ask("message_del_product", ScreenName::kDeleteProduct);
    Run(0.5f);
    Click(dialog.get(), "yes");
    Run(0.5f);
    EXPECT_EQ(answers, std::vector<std::string>{"DeleteProduct=yes"});
    // The callback reset the unique_ptr; the following updates check that nothing touches the
    // freed dialog.
    EXPECT_EQ(dialog, nullptr);
    Run(0.2f);
}

// With an empty screen name the answer still arrives, as "=yes".
TEST_F(MessageTest, TheEndOfLevelNoticeAnswersUnderTheEmptyName) {
    Ask("message_end_level", "");
    Run(0.5f);
    Click(dialog.get(), "yes");
    Run(0.5f);
    EXPECT_EQ(answers, std::vector<std::string>{"=yes"});
}

// Every question layout has "base" and "yes"; only message_end_level and message_no_mode lack
// "no".
TEST_F(MessageTest, EveryQuestionLayoutHasItsButtons) {
    struct Case {
        const char* layout;
        bool hasNo;
    } cases[] = {{"message_exit_to_MM", true},     {"message_restart", true},      {"message_del_product", true},
                 {"message_new_game", true},       {"message_end_level", false},   {"message_no_mode", false},
                 {"message_delete_player", true},  {"message_skip_tutorial", true}, {"message_losing", true}};
    for (const Case& c : cases) {
        engLayout layout;
        ASSERT_TRUE(layout.Load(c.layout)) << c.layout;
        EXPECT_NE(layout.FindObject("base"), nullptr) << c.layout;
        EXPECT_NE(layout.FindObject("yes"), nullptr) << c.layout;
        EXPECT_EQ(layout.FindObject("no") != nullptr, c.hasNo) << c.layout;
    }
}

class PromptTest : public boardtest::UserDirFixture {
protected:
    void TearDown() override {
        ScreenManager::Instance()->HideAll();
        boardtest::UserDirFixture::TearDown();
    }
};

// With a 5 s limit in 0.5 s steps, nine updates (4.5 s) leave the prompt shown; the tenth reaches
// 5.0, hides it and clears autoHide.
TEST_F(PromptTest, HidesItselfInTheFrameItsTimeRunsOut) {
    Prompt prompt(ScreenName::kPromptWarning, "hint_warning");
    prompt.SetAutoHide(5.0f);
    prompt.Show();
    EXPECT_EQ(scrtest::Stack(), std::vector<std::string>{"prompt_warning 10111"});
    for (int i = 0; i < 9; ++i) prompt.OnUpdate(0.5f);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kPromptWarning));
    prompt.OnUpdate(0.5f);
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kPromptWarning));
    EXPECT_FALSE(prompt.autoHide);
}

// After SetAutoHide(2) and one second, a zero or negative time changes nothing: the flag, the
// elapsed 1.0 and the 2.0 limit all stay.
TEST_F(PromptTest, NoTimeOrANegativeOneLeavesTheAutoHideAlone) {
    Prompt prompt(ScreenName::kPromptHelp, "hint_help");
    prompt.SetAutoHide(2.0f);
    prompt.OnUpdate(1.0f);
    for (float seconds : {0.0f, -3.0f}) {
        prompt.SetAutoHide(seconds);
        EXPECT_TRUE(prompt.autoHide);
        EXPECT_FLOAT_EQ(prompt.elapsed, 1.0f);
        EXPECT_FLOAT_EQ(prompt.limit, 2.0f);
    }
}

// Of two prompts named "twin", Find returns the first one made, and returns the second once the
// first is destroyed.
TEST_F(PromptTest, FindAnswersTheFirstMadeUnderANameAndForgetsDeletedOnes) {
    auto first = std::make_unique<Prompt>("twin", "hint_help");
    Prompt second("twin", "hint_warning");
    EXPECT_EQ(Prompt::Find("twin"), first.get());
    EXPECT_EQ(Prompt::Find("nobody"), nullptr);
    first.reset();
    EXPECT_EQ(Prompt::Find("twin"), &second);
}

// The close button stays as far from the top right corner as laid out.
TEST_F(PromptTest, TheBubbleGrowsAndShrinksWithItsTextAndTheCloseButtonKeepsItsCorner) {
    Prompt prompt(ScreenName::kPromptWarning, "hint_warning");
    ASSERT_NE(prompt.root, nullptr);
    ASSERT_NE(prompt.clickObject, nullptr);
    ASSERT_NE(prompt.closeObject, nullptr);
    const engPointF root0 = prompt.root->GetSize();
    const engPointF text0 = prompt.textObject->GetSize();
    const engPointF close0 = prompt.closeObject->GetCenter();
    // The close button's offset from the top right corner, with y measured from the negative half
    // height.
    const engPointF fromCorner0{root0.x / 2.0f - close0.x, -root0.y / 2.0f - close0.y};
    // The text reports the size its lines take.
    for (engPointF lines : {engPointF{250.0f, 92.0f}, engPointF{180.0f, 40.0f}}) {
        // A widget request named "text" carrying a size is how the text reports its lines; the
        // prompt resizes on it.
        LayoutRequest report;
        report.type = REQUEST_WIDGET;
        report.name = engHashKey<128>("text");
        report.value = engVariant(lines);
        prompt.OnEvent(&report);
        // The bubble grows by exactly the text's change, e.g. width root0.x + 250 − text0.x for
        // 250-wide lines.
        const engPointF expected{root0.x + lines.x - text0.x, root0.y + lines.y - text0.y};
        EXPECT_FLOAT_EQ(prompt.root->GetSize().x, expected.x);
        EXPECT_FLOAT_EQ(prompt.root->GetSize().y, expected.y);
        EXPECT_FLOAT_EQ(prompt.clickObject->GetSize().x, expected.x);
        EXPECT_FLOAT_EQ(prompt.clickObject->GetSize().y, expected.y);
        const engPointF close = prompt.closeObject->GetCenter();
        EXPECT_FLOAT_EQ(expected.x / 2.0f - close.x, fromCorner0.x);
        EXPECT_FLOAT_EQ(-expected.y / 2.0f - close.y, fromCorner0.y);
    }
}

TEST_F(PromptTest, PointAtPutsTheTailOnTheTarget) {
    Prompt prompt(ScreenName::kPromptHelp, "hint_help");
    engLayout layout;
    ASSERT_TRUE(layout.Load("hint_warning"));
    layout.Update(0.0f);
    engLayoutObject* target = layout.FindObject("Target");
    ASSERT_NE(target, nullptr);
    target->SetCenterXY(300.0f, 200.0f);
    layout.Update(0.0f);
    // PointAt moves the prompt so that its tail ends on the target, and shows it.
    prompt.PointAt(target);
    prompt.GetLayout()->Update(0.0f);
    // The bubble's tail point goes on the target's reference corner.
    const engPointF tip = prompt.targetObject->GetOBB().GetCenter();
    // Edge 0 of the target's box is the corner the tail aims at.
    const float* aim = target->GetOBB().GetEdge(0);
    EXPECT_NEAR(tip.x, aim[0], 0.5f);
    EXPECT_NEAR(tip.y, aim[1], 0.5f);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kPromptHelp));
}

// The player setup points the warning at its play button; the game found
// after it shows the warning where the layout puts it.
TEST_F(PromptTest, FoundForANewGameTheBubbleIsHiddenWhereItsLayoutPutsIt) {
    // FindOrCreate gives the same prompt back. It restores the position from the layout and leaves
    // the prompt hidden, undoing an earlier PointAt.
    Prompt* warning = Prompt::FindOrCreate(ScreenName::kPromptWarning, "hint_warning");
    ASSERT_NE(warning->root, nullptr);
    const engPointF laidOut = warning->root->GetCenter();
    engLayout layout;
    ASSERT_TRUE(layout.Load("hint_help"));
    layout.Update(0.0f);
    engLayoutObject* target = layout.FindObject("Target");
    ASSERT_NE(target, nullptr);
    target->SetCenterXY(100.0f, 600.0f);
    layout.Update(0.0f);
    warning->PointAt(target);
    // Makes sure PointAt really moved the bubble, so the reset checked below is observable.
    ASSERT_NE(warning->root->GetCenter().x, laidOut.x);

    EXPECT_EQ(Prompt::FindOrCreate(ScreenName::kPromptWarning, "hint_warning"), warning);
    EXPECT_FLOAT_EQ(warning->root->GetCenter().x, laidOut.x);
    EXPECT_FLOAT_EQ(warning->root->GetCenter().y, laidOut.y);
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kPromptWarning));
}

}  // namespace
