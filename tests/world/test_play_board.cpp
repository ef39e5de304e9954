// What a player sees of the board and the heads-up display while a campaign
// city is played by hand: the win bar after a purchase and a sale, the panel
// marks of a parking stay and a bankruptcy, a rival's doings over its piece,
// goods delivered counting for the goals, the goal list and the cards button
// around the dialogs, and a goal's glow ending with the day.
//
// The wheel decides how far a piece goes; once a spin has chosen its section
// the test stands the piece where that many steps end on the stop it needs.
// The move, the visit and everything after it are the game's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <deque>
#include <map>

#include "PlayFixture.h"
#include "app/Local.h"
#include "app/StringUtil.h"
#include "board/CardList.h"
#include "board/Competitor.h"
#include "board/Gameplay.h"
#include "board/Level.h"
#include "board/Mission.h"
#include "board/Share.h"
#include "board/Stop.h"
#include "layout/ImageWidget.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "screens/DialogMissionComplete.h"
#include "screens/GridSelection.h"
#include "screens/MessageDialog.h"
#include "screens/Prompt.h"
#include "screens/StatisticDialog.h"
#include "screens/TradeDialog.h"
#include "screens/UserInterface.h"
#include "world/CameraView.h"
#include "world/GameScreen.h"
#include "world/MyHint.h"
#include "world/ScreenNames.h"

namespace {

using namespace playtest;

// The share as the win bar writes it.
int Percent(double value, double total) { return SharePercent(StopsShare(value, total)); }

// What a text reads on screen: its string with the placeholders filled, as
// laid out for drawing.
std::wstring Shown(engLayout* layout, const char* var) {
    auto* text = dynamic_cast<engLayoutText*>(layout ? layout->FindObject(var) : nullptr);
    if (!text) return L"<none>";
    std::wstring shown;
    for (const engLayoutText::Run& run : text->GetRuns()) shown += run.text;
    return shown;
}

class BoardPlayTest : public PlayFixture {
protected:
    // The second city (the first opens with the tutorial), entered as the level
    // choice enters it, up to the person's first spin.
    void StartCity(int levelIndex = 1) {
        EnterCampaign(levelIndex);
        ReachTheFirstSpin();
    }

    // A custom game on the second city: the person against one rival.
    void StartCustomGame(const wchar_t* name = L"Ann") {
        GlobalData* data = GlobalData::Instance();
        PlayerSeat ann;
        ann.isHuman = true;
        ann.name = name;
        ann.colour = 0;
        PlayerSeat rival;
        rival.name = L"Rex";
        rival.colour = 1;
        rival.face = 1;
        rival.character = Competitor::NORMAL;
        data->seats = {ann, rival};
        EnterCampaign(1);
        data->gameType = GlobalData::kGameCustom;
        ReachTheFirstSpin();
    }

    void ReachTheFirstSpin() {
        ASSERT_TRUE(RunUntil([&] { return !world->loading; }, 100)) << "the level never loaded";
        Press(512, 300);
        ASSERT_TRUE(RunUntil([&] { return !world->touring; }, 1000)) << "the flight never ended";
        ASSERT_TRUE(CloseTipOfTheDay());
        // Every spin moves a piece: no card or event sections.
        g_gameplay.wheel.cardEventFrec = 0;
        ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 300)) << State();
        hud = g_userInterface ? g_userInterface->GetLayout() : nullptr;
        ASSERT_NE(hud, nullptr);
    }

    Counter* Ann() const { return world->players[0]; }
    Competitor* Rival(int seat) const { return dynamic_cast<Competitor*>(world->players[static_cast<size_t>(seat)]); }

    std::vector<Stop*> Stops() const {
        std::vector<Stop*> out;
        for (int i = 0, n = world->GetStopCount(); i < n; ++i)
            if (Stop* s = world->GetStop(i)) out.push_back(s);
        return out;
    }

    // A trade stop nobody owns.
    static bool FreeTrade(const Stop* s) { return s->kind == STOP_TRADE && s->IsBuyable() && !s->GetOwner(); }
    Stop* FreeTradeStop() const {
        for (Stop* s : Stops())
            if (FreeTrade(s)) return s;
        return nullptr;
    }

    // Once the wheel spins for `player`, stands its piece where the wheel's
    // section will take it to a stop the test wants, with no start stop on
    // the way (a lap pays the piece); that stop, or null.
    Stop* AimSpin(Counter* player, const std::function<bool(Stop*)>& wanted) {
        if (!RunUntil([&] { return world->CurrentPlayer() == player && world->wheel->flRotating; }, 4000)) {
            ADD_FAILURE() << "the wheel never spun: " << State();
            return nullptr;
        }
        Wheel* wheel = world->wheel;
        const int type = wheel->sectionTypes[static_cast<size_t>(wheel->curSection)];
        if (type > 5) {
            ADD_FAILURE() << "the wheel gave section type " << type;
            return nullptr;
        }
        const int steps = type + 1;
        for (int from = 0, n = world->GetStopCount(); from < n; ++from) {
            Stop* target = world->StopAhead(from, steps);
            if (!target || target == player->CurrentStop() || !wanted(target)) continue;
            bool lap = false;
            for (int k = 1; k <= steps; ++k) lap = lap || world->StopAhead(from, k)->kind == STOP_START;
            if (lap) continue;
            // Every piece stands anew so that none is left in two places.
            Counter::ClearPoints();
            for (Counter* c : world->players) c->PlaceAtStop(c == player ? from : c->stationId);
            return target;
        }
        ADD_FAILURE() << "no wanted stop lies " << steps << " steps ahead of another";
        return nullptr;
    }

    // The person clicks the wheel and the piece goes to a stop the test wants.
    Stop* SpinTo(const std::function<bool(Stop*)>& wanted) {
        if (!RunUntil([&] { return HumanWaitsForTheWheel(); }, 4000)) {
            ADD_FAILURE() << "the wheel never waited: " << State();
            return nullptr;
        }
        if (!ClickObject(world->wheel, "but_rotate_wheel")) {
            ADD_FAILURE() << "no wheel button";
            return nullptr;
        }
        return AimSpin(Ann(), wanted);
    }

    // The dialog of the visit, once it has faded in.
    LayoutWrapper* AwaitDialog(const char* screenName) {
        LayoutWrapper* dialog = nullptr;
        const bool came = RunUntil(
            [&] {
                dialog = OpenDialog();
                return dialog && dialog->GetName() == screenName && !dialog->GetLayout()->HasAnimation(nullptr);
            },
            1500);
        if (!came) return nullptr;
        // Clicks wait for the fade-in to end.
        RunFrames(12, kDt);
        return dialog;
    }

    // The first turn: the piece goes to a free trade stop, the person buys it
    // and confirms; the stop's dialog stays open.
    Stop* BuyOnTheFirstTurn() {
        Stop* target = SpinTo([&](Stop* s) { return FreeTrade(s) && s->GetBasePrice() < Ann()->money; });
        if (!target) return nullptr;
        LayoutWrapper* dialog = AwaitDialog(ScreenName::kDialogStop);
        if (!dialog) {
            ADD_FAILURE() << "no stop dialog: " << State();
            return nullptr;
        }
        EXPECT_TRUE(ClickObject(dialog, "but_buy_place"));
        EXPECT_TRUE(RunUntil([&] { return ScreenManager::Instance()->IsShown(ScreenName::kDialogBuyPlace); }, 50));
        EXPECT_TRUE(AnswerScreen(ScreenName::kDialogBuyPlace, "but_buy"));
        EXPECT_EQ(target->GetOwner(), Ann());
        return target;
    }

    // Closes the open stop dialog and lets the rivals play until the wheel waits for the person again.
    void CloseAndPlayTheRivals(const char* screenName, const char* button = "but_close") {
        LayoutWrapper* dialog = AwaitDialog(screenName);
        ASSERT_NE(dialog, nullptr) << State();
        ASSERT_TRUE(ClickObject(dialog, button));
        ASSERT_TRUE(RunUntil([&] { return world->curPlayer != 0; }, 400)) << State();
        ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 6000)) << State();
    }

    // Lets the HUD take its requests and end its slides.
    void Settle() { RunUntil([] { return false; }, 45); }

    // What a text shows in its placeholder.
    std::wstring Value(const std::string& var) const {
        auto* text = dynamic_cast<engLayoutText*>(hud->FindObject(var));
        return text ? text->GetParameter(1) : L"<none>";
    }
    bool Visible(const std::string& var) const {
        engLayoutObject* o = hud->FindObject(var);
        return o && o->IsVisible();
    }
    bool Enabled(const std::string& var) const {
        engLayoutObject* o = hud->FindObject(var);
        return o && o->IsEnabled();
    }
    // The shown goals' texts, by slot.
    std::vector<std::wstring> ShownGoals() const {
        std::vector<std::wstring> out;
        for (int j = 0; j < 3; ++j)
            if (Visible("mis" + std::to_string(j))) out.push_back(Value("mis_name" + std::to_string(j)));
        return out;
    }
    bool AnyGoalGlows() const {
        for (int j = 0; j < 3; ++j)
            if (Visible("goal_eff" + std::to_string(j))) return true;
        return false;
    }

    // VELMORA_SHOTS=<dir> keeps the frame for a look.
    static void Keep(const engine::test::Frame& frame, const char* file) {
        if (const char* dir = std::getenv("VELMORA_SHOTS")) frame.SavePng(std::string(dir) + "/" + file);
    }

    engLayout* hud = nullptr;
};

TEST_F(BoardPlayTest, TheWinBarShowsThePersonsShareAfterAPurchaseAndASale) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    EXPECT_EQ(Value("cur_procent"), L"0");
    Stop* bought = BuyOnTheFirstTurn();
    ASSERT_NE(bought, nullptr);
    const int share = Percent(Ann()->GetOwnershipsValue(), world->TotalStopsValue());
    ASSERT_GT(share, 0);
    EXPECT_EQ(Value("cur_procent"), std::to_wstring(share));
    ASSERT_NO_FATAL_FAILURE(CloseAndPlayTheRivals(ScreenName::kDialogStop));
    EXPECT_EQ(Value("cur_procent"), std::to_wstring(Percent(Ann()->GetOwnershipsValue(), world->TotalStopsValue())));

    // Short of money, the person lands on a rival's dear stop: the rent
    // leaves a debt that the mortgage does not cover, so the stop is sold.
    Stop* dear = SpinTo(FreeTrade);
    ASSERT_NE(dear, nullptr);
    Rival(1)->AddOwnership(dear);
    Ann()->money = 1000;
    for (int level = 1; level <= Ownership::MAX_LEVEL && dear->GetRent() <= Ann()->money + bought->GetMorgageValue(); ++level)
        dear->SetLevel(level);
    ASSERT_GT(dear->GetRent(), Ann()->money + bought->GetMorgageValue());
    LayoutWrapper* rent = AwaitDialog(ScreenName::kDialogPayRent);
    ASSERT_NE(rent, nullptr) << State();
    ASSERT_TRUE(ClickObject(rent, "but_pay"));
    LayoutWrapper* debt = AwaitDialog(ScreenName::kDialogNoMoney);
    ASSERT_NE(debt, nullptr) << State();
    ASSERT_TRUE(ClickObject(debt, "but_morgage"));  // mortgaged: still in debt
    ASSERT_TRUE(RunUntil([&] { return bought->IsMortgaged(); }, 60));
    EXPECT_EQ(Value("cur_procent"), std::to_wstring(share));
    RunFrames(12, kDt);
    ASSERT_TRUE(ClickObject(debt, "but_morgage"));  // now the button sells
    ASSERT_TRUE(RunUntil([&] { return !bought->GetOwner(); }, 60));
    EXPECT_EQ(Value("cur_procent"), L"0");
}

// The city's goal is 40 %, which single precision keeps a hair above 0.4.
// The person's purchase brings her to exactly 40 % of the city's value: the
// bar shows the goal reached, and she has won.
TEST_F(BoardPlayTest, APurchaseThatBringsThePersonExactlyToTheGoalWinsWithTheBarAtTheGoal) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    const std::wstring goal = Value("win_procent");
    ASSERT_EQ(goal, L"40") << "the city's goal";
    ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
    Stop* target = AimSpin(Ann(), [&](Stop* s) { return FreeTrade(s); });
    ASSERT_NE(target, nullptr);
    // While the piece drives: the stop is worth 40 of every 100 the city is
    // worth, one other stop makes up the rest, all others are cheap.
    std::vector<Stop*> others;
    for (Stop* s : Stops())
        if (s->IsBuyable() && s != target) others.push_back(s);
    ASSERT_FALSE(others.empty());
    const int unit = 1000 * static_cast<int>(others.size() + 1);
    target->SetPrice(40 * unit);
    for (Stop* s : others) s->SetPrice(1000);
    others.back()->SetPrice(60 * unit - 1000 * static_cast<int>(others.size() - 1));
    ASSERT_EQ(world->TotalStopsValue(), 100.0 * unit);
    Ann()->money = 40 * unit + 1000;

    LayoutWrapper* dialog = AwaitDialog(ScreenName::kDialogStop);
    ASSERT_NE(dialog, nullptr) << State();
    ASSERT_TRUE(ClickObject(dialog, "but_buy_place"));
    ASSERT_TRUE(RunUntil([&] { return ScreenManager::Instance()->IsShown(ScreenName::kDialogBuyPlace); }, 50));
    ASSERT_TRUE(AnswerScreen(ScreenName::kDialogBuyPlace, "but_buy"));
    ASSERT_EQ(target->GetOwner(), Ann());
    Settle();
    EXPECT_EQ(Value("cur_procent"), goal) << "the bar shows the share at the goal";
    EXPECT_EQ(Value("win_procent"), goal);
    EXPECT_EQ(world->winner, Ann()) << "shown at the goal, the person has not won";

    // The front page comes once the stop's dialog is closed, and names the same figure.
    ASSERT_TRUE(ClickObject(AwaitDialog(ScreenName::kDialogStop), "but_close"));
    ScreenManager* screens = ScreenManager::Instance();
    ASSERT_TRUE(RunUntil([&] { return screens->IsShown(ScreenName::kNewspaper); }, 300)) << State();
    auto* page = dynamic_cast<engLayoutText*>(screens->Find(ScreenName::kNewspaper)->GetLayout()->FindObject("txt_base_win"));
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->GetParameter(1).find(L"with " + goal + L"%"), std::wstring::npos)
        << std::string(page->GetParameter(1).begin(), page->GetParameter(1).end());
}

// The in-game menu still answers over a mission's award: a restart chosen
// there starts the city anew at once, and the award goes with the old game.
TEST_F(BoardPlayTest, ARestartChosenOverAMissionsAwardStartsAtOnceWithoutTheAward) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    const int startMoney = Ann()->money;
    Mission* buying = MissionManager::Instance()->FirstOpen(MISSION_BUY_STOPS);
    ASSERT_NE(buying, nullptr);
    buying->value = 2.0f;  // the second stop bought completes it
    buying->award = 25000;
    ScreenManager* screens = ScreenManager::Instance();
    ASSERT_NE(BuyOnTheFirstTurn(), nullptr);
    ASSERT_NO_FATAL_FAILURE(CloseAndPlayTheRivals(ScreenName::kDialogStop));
    ASSERT_NE(BuyOnTheFirstTurn(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return screens->IsShown(ScreenName::kMissionComplete); }, 100)) << State();
    LayoutWrapper* award = screens->Find(ScreenName::kMissionComplete);
    ASSERT_TRUE(RunUntil([&] { return !award->GetLayout()->HasAnimation(nullptr); }, 100));

    ASSERT_TRUE(ClickObject(g_userInterface, "but_menu"));
    OptionsMenu* menu = g_userInterface->optionsMenu;
    // The menu fades in over the award.
    ASSERT_TRUE(RunUntil([&] { return screens->IsShown(ScreenName::kOptionsMenu); }, 50)) << State();
    ASSERT_TRUE(RunUntil([&] { return !menu->GetLayout()->IsAnimating(); }, 100));
    ASSERT_TRUE(ClickObject(menu, "restart"));
    ASSERT_NE(menu->GetDialog(), nullptr) << State();
    ASSERT_TRUE(RunUntil([&] { return !menu->GetDialog()->GetLayout()->IsAnimating(); }, 100));
    ASSERT_TRUE(ClickObject(menu->GetDialog(), "yes"));
    ASSERT_TRUE(RunUntil([&] { return world->loading; }, 100)) << "the restart waits for the award: " << State();
    EXPECT_FALSE(screens->IsShown(ScreenName::kMissionComplete));
    ASSERT_NO_FATAL_FAILURE(ReachTheFirstSpin());
    EXPECT_FALSE(screens->IsShown(ScreenName::kMissionComplete));
    EXPECT_EQ(world->days, 0);
    EXPECT_EQ(Ann()->money, startMoney) << "the old game's award reached the new one";
    // Nothing of the old award waits to come up in the new game.
    EXPECT_FALSE(world->dialogMissionComplete->IsShown());
    EXPECT_TRUE(world->dialogMissionComplete->Queue().empty());
}

TEST_F(BoardPlayTest, AParkingStayShowsItsIconOnThePanelAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    Ann()->cards[CARD_PARKING].clear();
    EXPECT_FALSE(Visible("hospitalize0"));
    ASSERT_NE(SpinTo([](Stop* s) { return s->kind == STOP_PARKING; }), nullptr);
    ASSERT_NE(AwaitDialog(ScreenName::kStandartDialog), nullptr) << State();
    EXPECT_EQ(Ann()->state, Counter::STATE_PARKING);
    ASSERT_TRUE(Visible("hospitalize0"));
    auto* icon = dynamic_cast<engLayoutImageHolder*>(hud->FindObject("hospitalize0"));
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->GetImageName(0).find("ico_parking"), std::string::npos) << icon->GetImageName(0);
    EXPECT_FALSE(Visible("hospitalize1"));
    RunFrames(1, kDt);
    Keep(engine::test::LastFrame(), "parking_panel.png");
}

TEST_F(BoardPlayTest, TheParkingBadgeLeavesALongNameWhole) {
    const std::wstring name = L"Maximiliane Vandenbroucke";
    ASSERT_NO_FATAL_FAILURE(StartCustomGame(name.c_str()));
    Ann()->cards[CARD_PARKING].clear();
    ASSERT_NE(SpinTo([](Stop* s) { return s->kind == STOP_PARKING; }), nullptr);
    ASSERT_NE(AwaitDialog(ScreenName::kStandartDialog), nullptr) << State();
    ASSERT_TRUE(Visible("hospitalize0"));
    EXPECT_EQ(Value("name0"), name);
    // The name fills its box: the badge sits beside it, on no letter.
    const engOBB& badge = hud->FindObject("hospitalize0")->GetOBB();
    EXPECT_FALSE(badge.Intersects(hud->FindObject("name0")->GetOBB()));
    EXPECT_FALSE(badge.Intersects(hud->FindObject("money0")->GetOBB()));
    EXPECT_FALSE(badge.Intersects(hud->FindObject("dol0")->GetOBB()));
    RunFrames(1, kDt);
    Keep(engine::test::LastFrame(), "parking_badge_long_name.png");
}

// A stop beside the raised wheel: its label opens off the wheel, never over it.
TEST_F(BoardPlayTest, AStopsLabelStaysOffTheRaisedWheel) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 300)) << State();
    engLayoutObject* wheel = world->wheel->GetLayout()->FindObject("all_wheel");
    ASSERT_NE(wheel, nullptr);
    const float* w = wheel->GetOBB().GetBounds();
    // Left of the wheel and a little below its top: a label opened straight
    // above the stop would lie half over the wheel.
    const engPointF target{w[0] - 40.0f, w[1] + 60.0f};
    Stop* beside = nullptr;
    engPointF at{};
    for (int i = 0; i < world->GetStopCount() && !beside; ++i) {
        Stop* stop = world->GetStop(i);
        if (!FreeTrade(stop) || !stop->GetLayout()) continue;
        engLayoutObject* base = stop->GetLayout()->FindObject("but_base");
        const engPointF now = base->GetOBB().GetCenter();
        world->camera->MoveBy((now.x - target.x) / g_cameraScale.x, (now.y - target.y) / g_cameraScale.y);
        RunFrames(1, kDt);
        at = base->GetOBB().GetCenter();
        if (std::abs(at.x - target.x) < 4.0f && std::abs(at.y - target.y) < 4.0f) beside = stop;
    }
    ASSERT_NE(beside, nullptr) << "no free trade point could be brought beside the wheel";
    MyHint* label = GlobalData::Instance()->stopHint;
    ASSERT_NE(label, nullptr);
    engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, static_cast<int>(at.x), static_cast<int>(at.y)});
    ASSERT_TRUE(RunUntil([&] { return label->GetShownIndex() >= 0; }, 300)) << "no label over the stop";
    RunFrames(2, kDt);
    Keep(engine::test::LastFrame(), "stop_label_beside_wheel.png");
    engLayoutObject* bubble = label->GetListener(label->GetShownIndex())->GetHintLayout().GetRoot();
    ASSERT_NE(bubble, nullptr);
    EXPECT_FALSE(bubble->GetOBB().Intersects(wheel->GetOBB()));
    const float* b = bubble->GetOBB().GetBounds();
    EXPECT_GE(b[0], 0.0f);
    EXPECT_GE(b[1], 0.0f);
}

// The panel's dollar mark stands beside its money, a debt's too; the rent
// sinks off the panel as "$-" and the amount; the no-money dialog tells in
// dollars what a mortgage brings.
TEST_F(BoardPlayTest, ADebtReadsBesideThePanelsDollarMarkUntilItIsPaid) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    Stop* bought = BuyOnTheFirstTurn();
    ASSERT_NE(bought, nullptr);
    ASSERT_NO_FATAL_FAILURE(CloseAndPlayTheRivals(ScreenName::kDialogStop));
    RunFrames(1, kDt);
    // The mark sits just left of the figure, on its line.
    auto markBesideMoney = [&] {
        EXPECT_TRUE(Visible("dol0"));
        auto* money = dynamic_cast<engLayoutText*>(hud->FindObject("money0"));
        ASSERT_NE(money, nullptr);
        ASSERT_FALSE(money->GetRuns().empty());
        const float* mark = hud->FindObject("dol0")->GetOBB().GetBounds();  // x, y, w, h
        const float markRight = mark[0] + mark[2];
        const float textLeft = money->GetOBB().GetCenter().x + money->GetRuns().front().x;
        const float textMiddle = money->GetOBB().GetCenter().y;
        EXPECT_LE(markRight, textLeft + 1.0f) << "the mark runs into the figure";
        EXPECT_LT(textLeft - markRight, 8.0f) << "the mark stands apart from the figure";
        EXPECT_LT(mark[1], textMiddle);
        EXPECT_GT(mark[1] + mark[3], textMiddle);
    };
    EXPECT_EQ(Shown(hud, "money0"), FormatMoney(Ann()->money));
    markBesideMoney();

    // The rent of a rival's dear stop leaves the person in debt.
    Stop* dear = SpinTo(FreeTrade);
    ASSERT_NE(dear, nullptr);
    Rival(1)->AddOwnership(dear);
    Ann()->money = 1000;
    for (int level = 1; level <= Ownership::MAX_LEVEL && dear->GetRent() <= Ann()->money + 2000; ++level)
        dear->SetLevel(level);
    LayoutWrapper* rent = AwaitDialog(ScreenName::kDialogPayRent);
    ASSERT_NE(rent, nullptr) << State();
    const int rentDue = dear->GetRent();
    ASSERT_TRUE(ClickObject(rent, "but_pay"));
    RunFrames(1, kDt);
    const VarAnimation::TextAnimationItem* sinking = nullptr;
    for (const auto& t : g_userInterface->moneyAnimations.Texts())
        if (t->text == L"$-" + FormatMoney(rentDue)) sinking = t.get();
    ASSERT_NE(sinking, nullptr) << "no \"$-" << rentDue << "\" off the panel";
    EXPECT_TRUE(sinking->color.r == 255 && sinking->color.g == 0 && sinking->color.b == 0) << "a loss is red";
    EXPECT_GT(sinking->move.y, 0.0f) << "a loss sinks";
    RunFrames(10, kDt);
    Keep(engine::test::LastFrame(), "rent_floats_off_the_panel.png");

    LayoutWrapper* debt = AwaitDialog(ScreenName::kDialogNoMoney);
    ASSERT_NE(debt, nullptr) << State();
    ASSERT_LT(Ann()->money, 0);
    EXPECT_EQ(Shown(debt->GetLayout(), "morgage_price"), L"$" + std::to_wstring(bought->GetMorgageValue()));
    // Her only stop has no buildings to sell, and the dialog says so.
    EXPECT_FALSE(debt->GetLayout()->FindObject("buildings_price")->IsVisible());
    EXPECT_TRUE(debt->GetLayout()->FindObject("no_buildings")->IsVisible());
    ASSERT_TRUE(RunUntil([&] { return g_userInterface->moneyCounters.empty(); }, 200));
    RunFrames(1, kDt);
    EXPECT_EQ(Shown(hud, "money0"), FormatMoney(Ann()->money));
    EXPECT_EQ(Shown(hud, "money0").substr(0, 1), L"-");
    markBesideMoney();
    Keep(engine::test::LastFrame(), "debt_panel.png");

    // The mortgage, and when it is not enough the sale, pays the debt.
    ASSERT_TRUE(ClickObject(debt, "but_morgage"));
    ASSERT_TRUE(RunUntil([&] { return bought->IsMortgaged(); }, 60));
    RunFrames(12, kDt);
    if (Ann()->money < 0) ASSERT_TRUE(ClickObject(debt, "but_morgage"));
    ASSERT_TRUE(RunUntil([&] { return Ann()->money >= 0 && g_userInterface->moneyCounters.empty(); }, 200)) << State();
    RunFrames(1, kDt);
    EXPECT_EQ(Shown(hud, "money0"), FormatMoney(Ann()->money));
    markBesideMoney();
}

TEST_F(BoardPlayTest, APersonsBankruptcyShowsOnThePanelAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    // Nothing to sell and too little money for the rent of a rival's stop.
    EXPECT_FALSE(Visible("bankrupt0"));
    Stop* rivals = SpinTo(FreeTrade);
    ASSERT_NE(rivals, nullptr);
    Rival(1)->AddOwnership(rivals);
    Ann()->money = 10;
    ASSERT_GT(rivals->GetRent(), Ann()->money);
    LayoutWrapper* rent = AwaitDialog(ScreenName::kDialogPayRent);
    ASSERT_NE(rent, nullptr) << State();
    ASSERT_TRUE(ClickObject(rent, "but_pay"));
    ASSERT_TRUE(RunUntil([&] { return Ann()->flIsBankrupt; }, 200)) << State();
    EXPECT_TRUE(Visible("bankrupt0"));
    EXPECT_FALSE(Visible("bankrupt1"));
    RunFrames(1, kDt);
    Keep(engine::test::LastFrame(), "bankrupt_panel.png");
    EXPECT_TRUE(RunUntil([&] { return ScreenManager::Instance()->IsShown(ScreenName::kNewspaper); }, 100));
}

TEST_F(BoardPlayTest, ARivalsUpgradeSparklesOverItsPieceAndAMovingPiecePassesOverStandingOnes) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    Competitor* rex = Rival(1);

    ASSERT_NE(SpinTo(FreeTrade), nullptr);
    ASSERT_NO_FATAL_FAILURE(
        [&] {
            LayoutWrapper* dialog = AwaitDialog(ScreenName::kDialogStop);
            ASSERT_NE(dialog, nullptr) << State();
            ASSERT_TRUE(ClickObject(dialog, "but_close"));
        }());
    ASSERT_TRUE(RunUntil([&] { return world->curPlayer == 1; }, 400)) << State();
    Stop* own = AimSpin(rex, [&](Stop* s) { return FreeTrade(s) && s->GetUpgradeCost() < rex->money; });
    ASSERT_NE(own, nullptr);
    rex->AddOwnership(own);
    // Rivals build once a person holds a stop of the third level.
    Stop* built = FreeTradeStop();
    ASSERT_NE(built, nullptr);
    Ann()->AddOwnership(built);
    built->SetLevel(3);

    // On its way the rival's piece is drawn after the standing ones.
    ASSERT_TRUE(RunUntil([&] { return rex->flInMoving; }, 400)) << State();
    RunFrames(3, kDt);
    std::vector<engine::test::DrawRecord> draws;
    engine::test::RecordDraws(&draws);
    RunFrames(1, kDt);
    engine::test::RecordDraws(nullptr);
    // A piece is its truck drawn in the player's colour where the piece stands.
    std::vector<size_t> order;
    for (const auto& r : draws) {
        if (!r.texture) continue;
        const bool quad = r.kind == engine::test::DrawRecord::GEOMETRY;
        const SDL_Color c = quad ? r.verts[0].color : r.color;
        const float cx = quad ? (r.verts[0].position.x + r.verts[2].position.x) / 2 : r.dst.x + r.dst.w / 2;
        const float cy = quad ? (r.verts[0].position.y + r.verts[2].position.y) / 2 : r.dst.y + r.dst.h / 2;
        for (size_t i = 0; i < world->players.size(); ++i) {
            const Counter* p = world->players[i];
            const engPointF at = MapToScreen(p->pos);
            const TBaseColor<int> colour = p->GetColor();
            if (c.r == colour.r && c.g == colour.g && c.b == colour.b && std::fabs(cx - at.x) < 2.0f &&
                std::fabs(cy - at.y) < 2.0f)
                order.push_back(i);
        }
    }
    // Pieces off the screen are never drawn at all.
    size_t inView = 0;
    for (const Counter* p : world->players) {
        const engPointF at = MapToScreen(p->pos);
        inView += at.x > -40.0f && at.x < 1064.0f && at.y > -40.0f && at.y < 808.0f;
    }
    ASSERT_GE(order.size(), 2u);
    ASSERT_EQ(order.size(), inView);
    EXPECT_EQ(order.back(), 1u) << "the moving piece is drawn under a standing one";

    // It builds on its own stop: the sparkle plays over its piece.
    ASSERT_TRUE(RunUntil([&] { return !rex->effects.empty(); }, 600)) << State();
    EXPECT_EQ(own->GetLevel(), 1);
    RunFrames(12, kDt);
    ASSERT_FALSE(rex->effects.empty());
    RunFrames(1, 0.0f);
    const engine::test::Frame with = engine::test::LastFrame();
    Keep(with, "rival_upgrade.png");
    // The same instant without the rival's effects, for comparison.
    std::deque<ActionEffect*> aside;
    aside.swap(rex->effects);
    RunFrames(1, 0.0f);
    const engine::test::Frame without = engine::test::LastFrame();
    aside.swap(rex->effects);
    const engPointF at = MapToScreen(rex->pos);
    int near = 0, far = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const EngineColor a = with.At(x, y), b = without.At(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            (std::hypot(x - at.x, y - at.y) < 200.0 ? near : far)++;
        }
    EXPECT_GT(near, 100) << "the sparkle is not in the frame around (" << at.x << ", " << at.y << ")";
    EXPECT_LT(far, near / 4);
}

TEST_F(BoardPlayTest, AProfitableSaleInTheGoodsGridCountsForTheDeliveryGoals) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    const int deliveriesBefore = GlobalData::Instance()->Trigger(30);
    Mission* transport = MissionManager::Instance()->FirstOpen(MISSION_TRANS_GOODS);
    Mission* vehicle = MissionManager::Instance()->FirstOpen(MISSION_BUY_VEHICLE);
    ASSERT_NE(transport, nullptr);
    ASSERT_NE(vehicle, nullptr);
    // The person carries one unit bought cheaply of goods a stop buys.
    int goods = -1;
    Stop* market = SpinTo([&](Stop* s) {
        goods = -1;
        auto* trade = dynamic_cast<TradeStop*>(s);
        if (!FreeTrade(s) || !s->hasGoods || !trade) return false;
        for (const GoodsOffer& offer : trade->offers)
            if (offer.goodsId >= 0 && offer.price > 2000) goods = offer.goodsId;
        return goods >= 0;
    });
    ASSERT_NE(market, nullptr);
    ASSERT_GT(Ann()->GetVehicleCopy().cargoCapacity, 0);
    Ann()->cargo[0] = CargoEntry{goods, 1, 1};
    Ann()->cargoCount = 1;
    LayoutWrapper* dialog = AwaitDialog(ScreenName::kDialogStop);
    ASSERT_NE(dialog, nullptr) << State();
    ASSERT_TRUE(ClickObject(dialog, "but_trade"));
    TradeDialog* trade = world->tradeDialog;
    ASSERT_NE(trade, nullptr);
    ASSERT_TRUE(RunUntil(
        [&] { return ScreenManager::Instance()->IsShown(ScreenName::kTradeDialog) && !trade->GetLayout()->HasAnimation(nullptr); },
        200));
    const engPointF box = trade->GetGrid()->CellPosition(0);
    Press(static_cast<int>(box.x), static_cast<int>(box.y));
    RunFrames(2, kDt);
    EXPECT_EQ(Ann()->cargoCount, 0) << "the box was not sold";

    EXPECT_EQ(GlobalData::Instance()->Trigger(30), deliveriesBefore + 1);
    Settle();
    const std::vector<std::wstring> goals = ShownGoals();
    auto slot = std::find(goals.begin(), goals.end(), transport->GetText());
    ASSERT_NE(slot, goals.end()) << "the delivery goal is not on the list of " << goals.size() << ", queue "
                                 << world->goalQueue.size();
    const std::string ratio = "ratio" + std::to_string(slot - goals.begin());
    EXPECT_TRUE(Visible(ratio));
    EXPECT_NE(std::find(goals.begin(), goals.end(), vehicle->GetText()), goals.end()) << "the car goal is not revealed";
}

TEST_F(BoardPlayTest, TheGoalListGivesWayToTheNextDialogAndTheCardsComeBackWithTheVisit) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    EXPECT_TRUE(Enabled("cards"));
    ASSERT_NE(BuyOnTheFirstTurn(), nullptr);
    // The first purchase opens a goal: the list slides in.
    Settle();
    EXPECT_TRUE(Visible("goal_list"));
    ASSERT_NO_FATAL_FAILURE(CloseAndPlayTheRivals(ScreenName::kDialogStop));
    EXPECT_TRUE(Visible("goal_list"));
    EXPECT_TRUE(Enabled("cards"));

    // The spin takes the cards away; the visit gives them back, and the
    // dialog of the visit is not covered by the goal list.
    Stop* rivals = SpinTo(FreeTrade);
    ASSERT_NE(rivals, nullptr);
    Rival(1)->AddOwnership(rivals);
    EXPECT_FALSE(Enabled("cards"));
    ASSERT_NE(AwaitDialog(ScreenName::kDialogPayRent), nullptr) << State();
    EXPECT_TRUE(Enabled("cards"));
    Settle();
    EXPECT_FALSE(Visible("goal_list"));
}

TEST_F(BoardPlayTest, InACustomGameTheCardsRestFromTheEndOfAVisitToThePersonsNextTurn) {
    ASSERT_NO_FATAL_FAILURE(StartCustomGame());
    ASSERT_EQ(world->players.size(), 2u);
    EXPECT_TRUE(Enabled("cards"));
    ASSERT_NE(SpinTo(FreeTrade), nullptr);
    LayoutWrapper* dialog = AwaitDialog(ScreenName::kDialogStop);
    ASSERT_NE(dialog, nullptr) << State();
    EXPECT_TRUE(Enabled("cards"));
    ASSERT_TRUE(ClickObject(dialog, "but_close"));
    ASSERT_TRUE(RunUntil([&] { return !ScreenManager::Instance()->IsShown(ScreenName::kDialogStop); }, 60));
    EXPECT_FALSE(Enabled("cards"));
    ASSERT_TRUE(RunUntil([&] { return world->curPlayer == 1; }, 400)) << State();
    EXPECT_FALSE(Enabled("cards"));
    ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 6000)) << State();
    EXPECT_TRUE(Enabled("cards"));

    // A card won on the wheel gives them back as a visit does.
    g_gameplay.wheel.cardEventFrec = 100;
    g_gameplay.wheel.cardCoef = 100;
    ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
    EXPECT_FALSE(Enabled("cards"));
    ScreenManager* screens = ScreenManager::Instance();
    ASSERT_TRUE(RunUntil([&] { return screens->IsShown(ScreenName::kHumanCardDialog); }, 600)) << State();
    RunFrames(30, kDt);  // the cards slide in
    ASSERT_TRUE(ClickObject(screens->Find(ScreenName::kHumanCardDialog), "take1"));
    ASSERT_TRUE(RunUntil([&] { return !screens->IsShown(ScreenName::kHumanCardDialog); }, 300)) << State();
    EXPECT_TRUE(Enabled("cards"));
    EXPECT_NE(AwaitDialog(ScreenName::kDialogStop), nullptr) << State();
}

TEST_F(BoardPlayTest, AGoalsGlowEndsWithTheDay) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    EXPECT_FALSE(AnyGoalGlows());
    ASSERT_NE(BuyOnTheFirstTurn(), nullptr);
    EXPECT_TRUE(AnyGoalGlows()) << "a new goal glows";
    ASSERT_NO_FATAL_FAILURE(CloseAndPlayTheRivals(ScreenName::kDialogStop));
    EXPECT_EQ(world->days, 1);
    EXPECT_FALSE(AnyGoalGlows());
    EXPECT_FALSE(ShownGoals().empty());
}

// The number in a text as the player reads it, -1 when it has none.
int NumberIn(const std::wstring& text) {
    const size_t at = text.find_first_of(L"0123456789");
    return at == std::wstring::npos ? -1 : std::stoi(text.substr(at));
}

TEST_F(BoardPlayTest, BuildingAPlaceUpToTheLevelTheGoalNamesCompletesItAndTheAwardListsTheCardsTheHandGets) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    Mission* upgrade = MissionManager::Instance()->FirstOpen(MISSION_UPGRADE);
    ASSERT_NE(upgrade, nullptr);
    upgrade->award = -3;  // four turn cards
    Stop* own = BuyOnTheFirstTurn();
    ASSERT_NE(own, nullptr);
    ASSERT_NO_FATAL_FAILURE(CloseAndPlayTheRivals(ScreenName::kDialogStop));
    ScreenManager* screens = ScreenManager::Instance();
    auto* award = dynamic_cast<LayoutWrapper*>(screens->Find(ScreenName::kMissionComplete));
    ASSERT_NE(award, nullptr);

    // Day by day the person drives to the own place and builds on it, until
    // the stop dialog shows the level the goal names.
    int named = -1;
    for (int visit = 0; visit < 6; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        Ann()->money = 400000;
        // The piece starts elsewhere, so that the spin can bring it to its place.
        if (Ann()->CurrentStop() == own) {
            Counter::ClearPoints();
            for (Counter* c : world->players) c->PlaceAtStop(c == Ann() ? 0 : c->stationId);
        }
        ASSERT_EQ(SpinTo([&](Stop* s) { return s == own; }), own);
        LayoutWrapper* dialog = AwaitDialog(ScreenName::kDialogStop);
        ASSERT_NE(dialog, nullptr) << State();
        ASSERT_TRUE(ClickObject(dialog, "but_buy_place"));
        Settle();
        auto* levelText = dynamic_cast<engLayoutText*>(dialog->GetLayout()->FindObject("level"));
        ASSERT_NE(levelText, nullptr);
        const int shownLevel = std::stoi(levelText->GetParameter(1));
        const bool completed = screens->IsShown(ScreenName::kMissionComplete);
        if (named < 0) {
            // The first building reveals the goal.
            EXPECT_FALSE(completed);
            const std::vector<std::wstring> goals = ShownGoals();
            auto goal = std::find(goals.begin(), goals.end(), upgrade->GetText());
            ASSERT_NE(goal, goals.end()) << "no building goal on the list";
            named = NumberIn(*goal);
            ASSERT_GT(named, shownLevel) << "the goal names a level the place already has";
        } else {
            EXPECT_EQ(completed, shownLevel >= named) << "the place shows level " << shownLevel
                                                      << ", the goal names level " << named;
        }
        if (!completed) {
            ASSERT_NO_FATAL_FAILURE(CloseAndPlayTheRivals(ScreenName::kDialogStop));
            continue;
        }

        // The award lists four turn cards; "OK" puts those very cards in the hand.
        ASSERT_TRUE(RunUntil([&] { return !award->GetLayout()->HasAnimation(nullptr); }, 100));
        std::map<std::wstring, int> listed;
        int count = 0;
        for (int i = 0; i < 4; ++i) {
            const std::string slot = std::to_string(i);
            engLayoutObject* card = award->GetLayout()->FindObject("award_card" + slot);
            if (!card || !card->IsVisible()) continue;
            auto* name = dynamic_cast<engLayoutText*>(award->GetLayout()->FindObject("award_name" + slot));
            auto* num = dynamic_cast<engLayoutText*>(award->GetLayout()->FindObject("award_num" + slot));
            ASSERT_TRUE(name && num);
            listed[name->GetParameter(1)] += std::stoi(num->GetParameter(1));
            count += std::stoi(num->GetParameter(1));
        }
        EXPECT_EQ(count, 4);
        RunFrames(1, kDt);
        Keep(engine::test::LastFrame(), "award-cards.png");
        std::map<std::wstring, int> before;
        for (const CardDef* c : Ann()->cards[CARD_TURNS]) ++before[c->name];
        ASSERT_TRUE(AnswerScreen(ScreenName::kMissionComplete, "ok"));
        std::map<std::wstring, int> gained;
        for (const CardDef* c : Ann()->cards[CARD_TURNS]) ++gained[c->name];
        for (const auto& [card, n] : before) gained[card] -= n;
        std::erase_if(gained, [](const auto& entry) { return entry.second == 0; });
        EXPECT_EQ(gained, listed) << "the hand got other cards than the award listed";
        return;
    }
    ADD_FAILURE() << "the goal naming level " << named << " never completed";
}

}  // namespace

namespace {

using namespace playtest;

// What the screens say agrees with what happened: one share on every screen,
// a card bought while trading, a hospital stay's badge, tooltips beside their
// objects, and the build sparkle.
class ShownPlayTest : public BoardPlayTest {
protected:
    // A screen has come in: shown, its layout done animating.
    bool Settled(const char* screen, LayoutWrapper* w) {
        ScreenManager* screens = ScreenManager::Instance();
        return RunUntil([&] { return screens->IsShown(screen) && !w->GetLayout()->HasAnimation(nullptr); }, 200);
    }

    // Ann spins to a free market with goods and opens its trade from the
    // stop's dialog; the trade is in once this returns.
    void TradeAtAFreeMarket(TradeStop*& market) {
        market = dynamic_cast<TradeStop*>(SpinTo([](Stop* s) { return FreeTrade(s) && s->hasGoods; }));
        ASSERT_NE(market, nullptr);
        LayoutWrapper* dialog = AwaitDialog(ScreenName::kDialogStop);
        ASSERT_NE(dialog, nullptr) << State();
        ASSERT_TRUE(ClickObject(dialog, "but_trade"));
        ASSERT_TRUE(Settled(ScreenName::kTradeDialog, world->tradeDialog));
        RunFrames(12, kDt);
    }
};

// Drawn: the object and every parent visible.
bool ShownOnScreen(engLayout* layout, const std::string& var) {
    engLayoutObject* object = layout ? layout->FindObject(var) : nullptr;
    for (engLayoutObject* o = object; o; o = o->GetParent())
        if (!o->IsVisible()) return false;
    return object != nullptr;
}

TEST_F(ShownPlayTest, ADiscountCardBoughtWhileTradingShowsInTheTradeDialogAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    Ann()->cards[CARD_DISCOUNT].clear();
    TradeStop* market = nullptr;
    ASSERT_NO_FATAL_FAILURE(TradeAtAFreeMarket(market));
    TradeDialog* trade = world->tradeDialog;
    ScreenManager* screens = ScreenManager::Instance();
    EXPECT_FALSE(ShownOnScreen(trade->GetLayout(), "but_25")) << "no card yet";

    // The cards button of the heads-up display opens the shop over the trade.
    ASSERT_TRUE(ClickObject(g_userInterface, "cards"));
    LayoutWrapper* shop = screens->Find(ScreenName::kCardDialog);
    ASSERT_TRUE(Settled(ScreenName::kCardDialog, shop));
    RunFrames(12, kDt);
    ASSERT_TRUE(ClickObject(shop, "but_buy0"));  // the quarter-off card comes first
    ASSERT_NE(Ann()->FindCardByValue(CARD_DISCOUNT, 0.25f), nullptr);
    ASSERT_TRUE(ClickObject(shop, "close"));
    ASSERT_TRUE(RunUntil([&] { return !screens->IsShown(ScreenName::kCardDialog); }, 200));
    RunFrames(12, kDt);
    Keep(engine::test::LastFrame(), "trade_card.png");

    // The card is there, and a click on it takes a quarter off the prices.
    ASSERT_TRUE(ShownOnScreen(trade->GetLayout(), "but_25"));
    ASSERT_TRUE(ClickObject(trade, "but_25"));
    EXPECT_FLOAT_EQ(Ann()->cardsDiscount, 0.25f);
    EXPECT_EQ(Ann()->FindCardByValue(CARD_DISCOUNT, 0.25f), nullptr);
}

// The number before the first per cent sign of a text, or -1.
int FigureBeforePercent(const std::wstring& text) {
    const size_t sign = text.find(L'%');
    if (sign == std::wstring::npos) return -1;
    size_t from = sign;
    while (from > 0 && iswdigit(text[from - 1])) --from;
    return from == sign ? -1 : std::stoi(text.substr(from, sign - from));
}

TEST_F(ShownPlayTest, TheShareNewsTheWinBarAndTheStatisticsAgreeOnTheSameDay) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    // Ann holds just under a tenth of the city; any purchase by hand takes her past it.
    const double total = world->TotalStopsValue();
    std::vector<Stop*> cheapest = Stops();
    std::sort(cheapest.begin(), cheapest.end(), [](Stop* a, Stop* b) { return a->GetBasePrice() < b->GetBasePrice(); });
    for (Stop* s : cheapest)
        if (FreeTrade(s) && Ann()->GetOwnershipsValue() + s->GetBasePrice() < total * 0.1) Ann()->AddOwnership(s);
    Ann()->money = 1000000;
    ASSERT_NE(BuyOnTheFirstTurn(), nullptr);
    const int bar = std::stoi(Value("cur_procent"));
    ASSERT_GT(bar, 10);
    ASSERT_LT(bar, 25);
    ASSERT_NO_FATAL_FAILURE(CloseAndPlayTheRivals(ScreenName::kDialogStop));

    // The next spin brings the news of the share passed.
    ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
    ScreenManager* screens = ScreenManager::Instance();
    ASSERT_TRUE(RunUntil([&] { return screens->IsShown(ScreenName::kNewspaper); }, 600)) << State();
    LayoutWrapper* paper = screens->Find(ScreenName::kNewspaper);
    RunFrames(60, kDt);  // the paper spins in
    Keep(engine::test::LastFrame(), "share_news.png");
    auto* capture = dynamic_cast<engLayoutText*>(paper->GetLayout()->FindObject("news_capture"));
    ASSERT_NE(capture, nullptr);
    const std::wstring news = capture->GetParameter(1);
    const int named = FigureBeforePercent(news);
    EXPECT_EQ(Value("cur_procent"), std::to_wstring(bar)) << "the bar moved without a purchase";
    // The paper names the step the share has passed, never more than the bar shows.
    EXPECT_EQ(named, 10) << std::string(news.begin(), news.end());
    EXPECT_LE(named, bar);
    ASSERT_TRUE(ClickObject(paper, "but_hide"));
    ASSERT_TRUE(RunUntil([&] { return !screens->IsShown(ScreenName::kNewspaper); }, 200));

    // The statistics show the same figure as the bar.
    LayoutWrapper* visit = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (visit = OpenDialog()) != nullptr; }, 1500)) << State();
    ASSERT_TRUE(ClickObject(g_userInterface, "but_statistic"));
    StatisticDialog* statistics = world->statisticDialog;
    ASSERT_TRUE(RunUntil([&] { return screens->IsShown(ScreenName::kStatisticDialog) && !statistics->GetLayout()->HasAnimation(nullptr); }, 200));
    bool found = false;
    for (StatisticRow* row : statistics->Rows()) {
        auto* name = dynamic_cast<engLayoutText*>(row->button ? row->button->FindObject("name") : nullptr);
        auto* percent = dynamic_cast<engLayoutText*>(row->button ? row->button->FindObject("procent") : nullptr);
        if (!name || !percent || name->GetParameter(1) != Ann()->GetName()) continue;
        found = true;
        EXPECT_EQ(percent->GetParameter(1), std::to_wstring(bar));
    }
    EXPECT_TRUE(found) << "no row for Ann";
}

TEST_F(ShownPlayTest, ACardsTooltipStandsBesideItsCardAndGoesWithAClick) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    Ann()->money = 1000000;
    ASSERT_TRUE(ClickObject(g_userInterface, "cards"));
    ScreenManager* screens = ScreenManager::Instance();
    LayoutWrapper* shop = screens->Find(ScreenName::kCardDialog);
    ASSERT_TRUE(RunUntil([&] { return screens->IsShown(ScreenName::kCardDialog) && !shop->GetLayout()->HasAnimation(nullptr); }, 200));
    engLayout* layout = shop->GetLayout();
    engLayoutObject* bubble = layout->FindObject("Hint");
    ASSERT_NE(bubble, nullptr);
    auto overlap = [](const float* a, const float* b) {
        return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
    };
    auto pointAt = [&](engPointF at) {
        engine::test::PushEvent(EngineEvent{2, MOUSE_MOVE, static_cast<int>(at.x), static_cast<int>(at.y)});
        RunFrames(30, kDt);  // past the tooltip's delay
    };
    // Every card of the shop and of the hand, the one-back card among them.
    for (const char* var : {"b_card0", "b_card3", "b_card5", "card0"}) {
        engLayoutObject* card = layout->FindObject(var);
        if (!card || !ShownOnScreen(layout, var)) continue;
        pointAt(card->GetOBB().GetCenter());
        ASSERT_TRUE(bubble->IsVisible()) << var << " shows no tooltip";
        const float* b = bubble->GetOBB().GetBounds();
        EXPECT_FALSE(overlap(b, card->GetOBB().GetBounds())) << var << ": the tooltip lies over its card";
        EXPECT_TRUE(b[0] >= 0 && b[1] >= 0 && b[0] + b[2] <= 1024 && b[1] + b[3] <= 768) << var;
        if (std::string(var) == "b_card3") Keep(engine::test::LastFrame(), "card_tooltip.png");
    }

    // A click on the card's buy button sends the tooltip away while the pointer stays.
    engLayoutObject* buy = layout->FindObject("but_buy3");
    ASSERT_NE(buy, nullptr);
    pointAt(buy->GetOBB().GetCenter());
    ASSERT_TRUE(bubble->IsVisible());
    const size_t held = Ann()->cards[CARD_TURNS].size();
    ASSERT_TRUE(ClickObject(shop, "but_buy3"));
    EXPECT_EQ(Ann()->cards[CARD_TURNS].size(), held + 1) << "the card was not bought";
    RunFrames(30, kDt);
    EXPECT_FALSE(bubble->IsVisible()) << "the tooltip came back after the click";
    RunFrames(1, kDt);
    Keep(engine::test::LastFrame(), "card_tooltip_clicked.png");
}

TEST_F(ShownPlayTest, TheBuildSparkleLeavesTheLevelAndRentReadable) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    Ann()->money = 1000000;
    Stop* own = SpinTo(FreeTrade);
    ASSERT_NE(own, nullptr);
    Ann()->AddOwnership(own);  // hers before the piece arrives
    LayoutWrapper* dialog = AwaitDialog(ScreenName::kDialogStop);
    ASSERT_NE(dialog, nullptr) << State();
    ASSERT_TRUE(ClickObject(dialog, "but_build"));
    ASSERT_EQ(own->GetLevel(), 1);
    RunFrames(9, kDt);
    Keep(engine::test::LastFrame(), "build_sparkle.png");
    // A second after the click the labels read as they do once all is still.
    RunFrames(21, kDt);
    const engine::test::Frame soon = engine::test::LastFrame();
    RunFrames(150, kDt);
    const engine::test::Frame still = engine::test::LastFrame();
    int changed = 0, total = 0;
    for (const char* var : {"level", "rent_label", "rent_price"}) {
        engLayoutObject* label = dialog->GetLayout()->FindObject(var);
        ASSERT_NE(label, nullptr) << var;
        const float* b = label->GetOBB().GetBounds();
        for (int y = static_cast<int>(b[1]); y < static_cast<int>(b[1] + b[3]); ++y)
            for (int x = static_cast<int>(b[0]); x < static_cast<int>(b[0] + b[2]); ++x) {
                const EngineColor a = soon.At(x, y), c = still.At(x, y);
                ++total;
                if (std::abs(a.r - c.r) + std::abs(a.g - c.g) + std::abs(a.b - c.b) > 24) ++changed;
            }
    }
    EXPECT_LT(changed, total / 100) << "the sparkle still lies over the labels";
}

TEST_F(ShownPlayTest, AHospitalStayShowsItsBadgeOnThePanel) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    ASSERT_NO_FATAL_FAILURE(PlayHumanTurnAndRound());  // no event on the first day
    // The wheel's next spin is an event, and the only event is a stay in hospital.
    const std::string events = dir + "events.xml";
    support::WriteFile(events, "<events><event type='hospitalized' value='0' coef='1' text='ev_test'/></events>");
    EventList::Instance()->Load(events.c_str());
    g_gameplay.wheel.cardEventFrec = 100;
    g_gameplay.wheel.cardCoef = 0;
    ScreenManager* screens = ScreenManager::Instance();
    LayoutWrapper* paper = screens->Find(ScreenName::kNewspaper);
    auto badge = [&] {
        auto* icon = dynamic_cast<engLayoutImageHolder*>(hud->FindObject("hospitalize0"));
        return Visible("hospitalize0") && icon && icon->GetImageName(0).find("ico_treatment") != std::string::npos;
    };
    EXPECT_FALSE(Visible("hospitalize0"));
    ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel"));
    ASSERT_TRUE(RunUntil([&] { return screens->IsShown(ScreenName::kNewspaper); }, 600)) << State();
    RunFrames(60, kDt);  // the paper spins in
    ASSERT_TRUE(ClickObject(paper, "but_hide"));
    ASSERT_TRUE(RunUntil([&] { return Ann()->state == Counter::STATE_HOSPITAL; }, 600)) << State();
    RunFrames(5, kDt);
    EXPECT_TRUE(badge()) << "on the way to the hospital";

    // Through the rivals' turns (their own news read as it comes) to the stay's dialog.
    g_gameplay.wheel.cardEventFrec = 0;
    ASSERT_TRUE(PlayUntil(
        [&] { return world->curPlayer == 0 && screens->IsShown(ScreenName::kDialogHospitalIn); }, 6000))
        << State();
    RunFrames(30, kDt);
    EXPECT_TRUE(badge()) << "during the stay";
    Keep(engine::test::LastFrame(), "hospital_panel.png");
}

std::wstring Localized(const char* key) { return engLocal::Instance()->Localize(key); }

// What a text of a screen shows in its placeholder.
std::wstring Said(LayoutWrapper* screen, const char* var) {
    auto* text = dynamic_cast<engLayoutText*>(screen->GetLayout()->FindObject(var));
    return text ? text->GetParameter(1) : L"<none>";
}

// The tax office's dialog says what the visit came to: nothing owed on a few
// dollars, or the taxes a card spared. An office named as its kind is named
// once, by the title.
TEST_F(ShownPlayTest, TheTaxOfficeTellsWhetherTooLittleMoneyOrACardSparedTheTaxes) {
    ASSERT_NO_FATAL_FAILURE(StartCity(2));  // two offices, away from the start
    ScreenManager* screens = ScreenManager::Instance();
    const std::wstring kind = Localized("StandartDialog10");
    struct Case {
        bool card;
        bool namedAsItsKind;
        const char* told;
        const char* shot;
    } cases[] = {{false, true, "StandartDialog15", "taxes_too_little.png"},
                 {true, false, "StandartDialog14", "taxes_card.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        Ann()->money = 5;
        Ann()->cards[CARD_TAXES].clear();
        if (c.card) Ann()->AddCard(CardList::Instance()->Find(CARD_TAXES, 0.0f), false);
        Stop* office = SpinTo([](Stop* s) { return s->kind == STOP_TAXES; });
        ASSERT_NE(office, nullptr);
        const std::wstring name = c.namedAsItsKind ? kind : office->GetName();
        if (!c.namedAsItsKind) ASSERT_NE(name, kind);
        office->SetName(name);
        if (c.card) {
            ASSERT_TRUE(RunUntil([&] { return screens->IsShown(ScreenName::kUseCard); }, 600)) << State();
            ASSERT_TRUE(AnswerScreen(ScreenName::kUseCard, "but_use")) << State();
        } else {
            ASSERT_TRUE(RunUntil([&] { return screens->IsShown(ScreenName::kNewspaper); }, 600)) << State();
            RunFrames(60, kDt);  // the paper spins in
            ASSERT_TRUE(ClickObject(screens->Find(ScreenName::kNewspaper), "but_hide"));
        }
        LayoutWrapper* dialog = AwaitDialog(ScreenName::kStandartDialog);
        ASSERT_NE(dialog, nullptr) << State();
        EXPECT_EQ(Ann()->money, 5);
        EXPECT_EQ(Said(dialog, "stop_text"), Localized(c.told));
        EXPECT_EQ(Said(dialog, "stop_type"), kind);
        EXPECT_EQ(Said(dialog, "stop_name"), c.namedAsItsKind ? L"" : name);
        RunFrames(1, kDt);
        Keep(engine::test::LastFrame(), c.shot);
        // The rivals play on, their news read as it comes.
        ASSERT_TRUE(ClickObject(dialog, "but_close"));
        ASSERT_TRUE(RunUntil([&] { return world->curPlayer != 0; }, 400)) << State();
        ASSERT_TRUE(PlayUntil([&] { return world->curPlayer == 0 && HumanWaitsForTheWheel(); }, 6000)) << State();
    }
}

// Paying a mortgage off leaves the stop's dialog showing the stop as it now
// is: what the next level costs and why it cannot be built today, which the
// greyed button's click repeats.
TEST_F(ShownPlayTest, APaidOffStopShowsItsNextLevelAndWhyItWaits) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    Ann()->money = 1000000;
    Stop* own = SpinTo(FreeTrade);
    ASSERT_NE(own, nullptr);
    Ann()->AddOwnership(own);  // hers, mortgaged, before the piece arrives
    own->SetMortgaged(true, 0);
    LayoutWrapper* dialog = AwaitDialog(ScreenName::kDialogStop);
    ASSERT_NE(dialog, nullptr) << State();
    ASSERT_EQ(Said(dialog, "txt_buy_place"), Localized("DialogStop3"));
    ASSERT_TRUE(ClickObject(dialog, "but_buy_place"));
    ASSERT_FALSE(own->IsMortgaged());
    RunFrames(30, kDt);
    Keep(engine::test::LastFrame(), "stop_paid_off.png");
    EXPECT_EQ(Said(dialog, "txt_buy_place"), Localized("DialogStop6"));
    EXPECT_EQ(Said(dialog, "price_note"), Localized("DialogStop12"));
    EXPECT_EQ(Said(dialog, "build_price"), FormatMoney(own->GetUpgradeCost()));
    EXPECT_EQ(Shown(dialog->GetLayout(), "build_price"), L"$" + FormatMoney(own->GetUpgradeCost()));
    EXPECT_FALSE(dialog->GetLayout()->FindObject("but_buy_place")->IsEnabled());
    EXPECT_EQ(Said(dialog, "info"), Localized("DialogStop1"));

    Prompt* warning = Prompt::Find(ScreenName::kPromptWarning);
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(ClickObject(dialog, "but_build"));
    EXPECT_EQ(own->GetLevel(), 0);
    ASSERT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kPromptWarning));
    auto* words = dynamic_cast<engLayoutText*>(warning->textObject);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->GetParameter(1), Localized("DialogStop1"));
    RunFrames(30, kDt);
    Keep(engine::test::LastFrame(), "stop_paid_off_warning.png");
    // Two lines long, the warning still leaves the dialog and the display's lower plates clear.
    const float* bubble = warning->GetLayout()->FindObject("click")->GetOBB().GetBounds();
    auto clear = [&](engLayoutObject* o) {
        const float* q = o->GetOBB().GetBounds();
        return !(bubble[0] < q[0] + q[2] && q[0] < bubble[0] + bubble[2] && bubble[1] < q[1] + q[3] &&
                 q[1] < bubble[1] + bubble[3]);
    };
    EXPECT_TRUE(clear(dialog->GetLayout()->FindObject("base")));
    for (const char* plate : {"win_plate", "zoom_plate", "bottom_bar"})
        EXPECT_TRUE(clear(hud->FindObject(plate))) << plate;
}

// A purchase sinks off its buy button as "$-" and the price. With too little
// money left, the warning says so where it covers neither the dialog's title
// nor a player's panel, with its close button on its own corner.
TEST_F(ShownPlayTest, APurchaseSinksOffInDollarsAndTheWarningKeepsClearOfTheTitleAndThePanels) {
    ASSERT_NO_FATAL_FAILURE(StartCity());
    TradeStop* market = nullptr;
    ASSERT_NO_FATAL_FAILURE(TradeAtAFreeMarket(market));
    TradeDialog* trade = world->tradeDialog;
    ScreenManager* screens = ScreenManager::Instance();
    int offer = -1;
    for (int i = 0; i < 5 && offer < 0; ++i)
        if (market->offers[i].goodsId >= 0 && market->offers[i].units > 0) offer = i;
    ASSERT_GE(offer, 0) << "nothing to buy";
    const std::string buy = "buy" + std::to_string(offer);

    const int before = Ann()->money;
    ASSERT_TRUE(ClickObject(trade, buy.c_str()));
    const int paid = before - Ann()->money;
    ASSERT_GT(paid, 0) << "nothing bought";
    ASSERT_FALSE(trade->TextAnimations().Texts().empty());
    EXPECT_EQ(trade->TextAnimations().Texts().back()->text, L"$-" + FormatMoney(paid));
    RunFrames(10, kDt);
    Keep(engine::test::LastFrame(), "trade_purchase.png");

    Ann()->money = 0;
    ASSERT_TRUE(ClickObject(trade, buy.c_str()));
    Prompt* warning = Prompt::Find(ScreenName::kPromptWarning);
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(screens->IsShown(ScreenName::kPromptWarning));
    RunFrames(12, kDt);
    Keep(engine::test::LastFrame(), "trade_not_enough_money.png");
    engLayout* bubbleLayout = warning->GetLayout();
    EXPECT_EQ(Shown(bubbleLayout, "text"), Localized("DialogTrade4"));
    auto overlap = [](const float* p, const float* q) {
        return p[0] < q[0] + q[2] && q[0] < p[0] + p[2] && p[1] < q[1] + q[3] && q[1] < p[1] + p[3];
    };
    const float* bubble = bubbleLayout->FindObject("click")->GetOBB().GetBounds();  // x, y, w, h
    const float* close = bubbleLayout->FindObject("but_click")->GetOBB().GetBounds();
    for (const char* part : {"stop_name", "but_back", "but_close"})
        EXPECT_FALSE(overlap(bubble, trade->GetLayout()->FindObject(part)->GetOBB().GetBounds()))
            << "the warning covers " << part;
    for (int n = 0; n < 5; ++n) {
        const std::string panel = "player_base" + std::to_string(n);
        if (!Visible(panel)) continue;
        const float* p = hud->FindObject(panel)->GetOBB().GetBounds();
        EXPECT_FALSE(overlap(bubble, p)) << "the warning covers " << panel;
        EXPECT_FALSE(overlap(close, p)) << "the close button lies on " << panel;
    }
    // The close button sits inside the bubble by its right edge, off the words.
    EXPECT_GE(close[0], bubble[0] + bubble[2] - 40.0f);
    EXPECT_LE(close[0] + close[2], bubble[0] + bubble[2]);
    EXPECT_GE(close[1], bubble[1]);
    EXPECT_LE(close[1] + close[3], bubble[1] + bubble[3]);
    auto* words = dynamic_cast<engLayoutText*>(bubbleLayout->FindObject("text"));
    ASSERT_NE(words, nullptr);
    ASSERT_FALSE(words->GetRuns().empty());
    const engLayoutText::Run& run = words->GetRuns().front();
    const engPointF at = words->GetOBB().GetCenter();
    const float ink[] = {at.x + run.x, at.y + run.y, run.w, run.h};
    EXPECT_FALSE(overlap(close, ink)) << "the close button lies on the words";

    // The card shop opened over the trade warns alike, clear of its title and its way out.
    ASSERT_TRUE(ClickObject(g_userInterface, "cards"));
    LayoutWrapper* shop = screens->Find(ScreenName::kCardDialog);
    ASSERT_TRUE(RunUntil(
        [&] { return screens->IsShown(ScreenName::kCardDialog) && !shop->GetLayout()->HasAnimation(nullptr); }, 200));
    RunFrames(12, kDt);
    warning->Hide();
    ASSERT_TRUE(ClickObject(shop, "but_buy0"));
    ASSERT_TRUE(screens->IsShown(ScreenName::kPromptWarning));
    RunFrames(12, kDt);
    Keep(engine::test::LastFrame(), "shop_not_enough_money.png");
    bubble = bubbleLayout->FindObject("click")->GetOBB().GetBounds();
    for (const char* part : {"held_title", "close"})
        EXPECT_FALSE(overlap(bubble, shop->GetLayout()->FindObject(part)->GetOBB().GetBounds()))
            << "the warning covers " << part;
}

}  // namespace
