// The heads-up display and the wheel drawn headless at 1024x768 in the middle
// of a game: the pictures are saved beside the test user data
// (hud_game.png, wheel_spin.png, wheel_stop.png) for a look, and the
// wheel's landed section is checked under its pointer.
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "board/BoardImage.h"
#include "board/Mission.h"
#include "layout/FontManager.h"
#include "screens/Wheel.h"
#include "world/GameWorld.h"

namespace {

class HudLookTest : public scrtest::ScreensFixture {
protected:
    void SetUp() override {
        scrtest::ScreensFixture::SetUp();
        // The texts draw in the game's fonts, the floating money in its main-text font.
        engFontManager::Instance()->Load();
        GlobalData::Instance()->CreateHints();
        GlobalData::Instance()->triggers.assign(GlobalData::kTriggerCount, 0);
    }
    void Run(LayoutWrapper& screen, float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i) screen.Update(1.0f / 60.0f);
    }
    static void Face(Counter& p, const char* picture) { p.SetFace(LoadBoardImage(std::string(picture))); }
};

TEST_F(HudLookTest, AGameInProgressReadsOnTheHud) {
    auto ann = Human(L"Ann", 150000);
    auto bob = Rival(L"Bob", 98000);
    auto cid = Rival(L"Cid", 120500);
    auto dot = Rival(L"Dot", 4000);
    ann->colour = TBaseColor<int>(230, 60, 60, 255);
    bob->colour = TBaseColor<int>(60, 140, 230, 255);
    cid->colour = TBaseColor<int>(70, 190, 90, 255);
    dot->colour = TBaseColor<int>(230, 190, 40, 255);
    dot->flIsBankrupt = true;
    cid->state = Counter::STATE_HOSPITAL;
    world.current = ann.get();
    Face(*ann, "gfx/Players/face03");
    Face(*bob, "gfx/Players/face07");
    Face(*cid, "gfx/Players/face11");
    Face(*dot, "gfx/Players/face05");

    UserInterface hud;
    hud.Show();
    hud.FillPlayerPanels({ann.get(), bob.get(), cid.get(), dot.get()});
    hud.HighlightPlayer(0, 0.001f);
    hud.SetWinPercent(0.65f);
    hud.SetCurrentPercent(0.18f);
    Mission buy;
    buy.type = MISSION_BUY_STOPS;
    buy.text = L"Buy three stops";
    buy.award = 20000;
    buy.value = 3.0f;
    buy.counter = 1;
    Mission cards;
    cards.type = MISSION_USE_TURNCARD;
    cards.text = L"Play a turn card";
    cards.award = -1;
    hud.FillGoals({&buy, &cards}, 1);
    hud.ShowGoalList();
    hud.AddHistoryMessage(L"Ann bought Harbour Market for $40,000", TBaseColor<int>(255, 255, 255, 255));
    Run(hud, 4.5f);  // the welcome line has scrolled in; the purchase follows it
    ann->money -= 40000;
    hud.AnimateMoneyChange(ann.get(), -40000, true);
    bob->money += 12000;
    hud.AnimateMoneyChange(bob.get(), 12000, true);
    ann->AddCard(Card(CARD_TURNS, -1.0f), false);
    ann->AddCard(Card(CARD_TURNS, 2.0f), false);
    ann->AddCard(Card(CARD_TURNS, 2.0f), false);
    hud.ShowTurnCards(ann.get(), 3);
    Run(hud, 0.9f);

    const engine::test::Frame frame = Render([&] { hud.Draw(); });
    frame.SavePng(UserDir() + "hud_game.png");
    // The panels stand in the top bar; the bankrupt player's panel is greyed.
    const EngineColor bar = frame.At(512, 80);
    EXPECT_GT(bar.r + bar.g + bar.b, 60);
    EXPECT_EQ(hud.historyQueue.size(), 1u);
    EXPECT_TRUE(hud.flTurnCardsShowing);
    EXPECT_TRUE(hud.GetLayout()->FindObject("goal_list")->IsVisible());
    EXPECT_EQ(hud.moneyAnimations.Texts().size(), 2u);
    // The floating texts stand fifty pixels tall, not fifty times the font.
    ASSERT_NE(GlobalData::Instance()->mainTextFont, nullptr);
    EXPECT_FLOAT_EQ(GlobalData::Instance()->mainTextFont->GetHeight(), 50.0f);
    EXPECT_LT(GlobalData::Instance()->mainTextFont->GetScale().y, 5.0f);
}

TEST_F(HudLookTest, TheWheelShowsWhereItStoppedUnderThePointer) {
    // The sections' colours as the art paints them, by section index.
    const EngineColor colours[8] = {{47, 127, 216, 255}, {232, 160, 32, 255}, {63, 170, 90, 255},
                                    {176, 74, 138, 255}, {216, 88, 63, 255},  {122, 74, 216, 255},
                                    {47, 176, 176, 255}, {200, 176, 47, 255}};
    auto ann = Human(L"Ann", 1000);
    ann->colour = TBaseColor<int>(230, 60, 60, 255);
    world.current = ann.get();
    Wheel wheel;
    wheel.Show();
    wheel.SetPlayerColor();
    wheel.SpinToSection(4);
    for (int i = 0; i < 30; ++i) wheel.Update(1.0f / 60.0f);
    Render([&] { wheel.Draw(); }).SavePng(UserDir() + "wheel_spin.png");
    for (int i = 0; i < 120; ++i) wheel.Update(1.0f / 60.0f);
    const engine::test::Frame stopped = Render([&] { wheel.Draw(); });
    stopped.SavePng(UserDir() + "wheel_stop.png");
    ASSERT_EQ(wheel.curSection, 3);
    // Between the section's number and the rim, right under the pointer.
    const EngineColor under = stopped.At(540, 650 - 118);
    EXPECT_NEAR(under.r, colours[3].r, 40);
    EXPECT_NEAR(under.g, colours[3].g, 40);
    EXPECT_NEAR(under.b, colours[3].b, 40);
}

}  // namespace
