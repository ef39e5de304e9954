// The first city's tutorial as a new player meets it: a new campaign game on
// the first level, every step taken with the mouse on what the panel points
// at, from the first spin through the first sale, the standings and the
// first look at the cards to the tutorial's end. Each panel must come when
// its situation arises and leave when its action is done. Set
// VELMORA_JOURNEY_SHOTS to a directory to keep a picture of each panel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "PlayFixture.h"
#include "board/Gameplay.h"
#include "board/Level.h"
#include "board/Stop.h"
#include "engine/Text.h"
#include "layout/Layout.h"
#include "layout/TextWidget.h"
#include "screens/CardDialog.h"
#include "screens/DialogFrame.h"
#include "screens/DialogStop.h"
#include "screens/GridSelection.h"
#include "screens/NoteStartTurn.h"
#include "screens/StatisticDialog.h"
#include "screens/StopNotes.h"
#include "screens/TradeDialog.h"
#include "screens/Tutorial.h"
#include "screens/UserInterface.h"
#include "world/CameraView.h"
#include "world/GameScreen.h"

namespace {

using namespace playtest;

class TutorialWalkTest : public PlayFixture {
protected:
    void TearDown() override {
        g_fastMode = 0;
        g_pauseDelay = 4.5f;
        PlayFixture::TearDown();
    }

    static int Trigger(int index) { return GlobalData::Instance()->triggers.at(static_cast<size_t>(index)); }
    static Tutorial* Tut() { return Tutorial::Existing(); }

    // The panel of the item, as the player sees it.
    static bool PanelShown(int item) {
        Tutorial* tutorial = Tut();
        if (!tutorial || !tutorial->IsActive() || !ScreenManager::Instance()->IsShown("Tutoial")) return false;
        engLayoutObject* panel = tutorial->FindObject(tutorial->items[static_cast<size_t>(item)].c_str());
        return panel && panel->IsVisible();
    }
    static int ShownPanels() {
        int n = 0;
        for (int item = 0; item < Tutorial::kItems; ++item) n += PanelShown(item) ? 1 : 0;
        return n;
    }

    std::string Where() const {
        Tutorial* tutorial = Tut();
        std::string out = "item " + std::to_string(tutorial ? tutorial->curItem : -2) + " steps " +
                          std::to_string(Trigger(17)) + "; " + State();
        return out;
    }

    // Plays on until the item's panel is up, then keeps a picture of it.
    bool ReachItem(int item, int limit = 4000) {
        const bool reached = RunUntil([&] { return PanelShown(item) && Tut()->curItem == item; }, limit);
        if (reached) {
            Shot(item);
            ExpectPanelReadable(item);
        }
        return reached;
    }

    // The panel's words end above its button, and the turn's banner leaves the panel in view.
    void ExpectPanelReadable(int item) {
        RunFrames(1, kDt);
        const std::string name = Tut()->items[static_cast<size_t>(item)];
        engLayoutObject* panel = Tut()->FindObject(name.c_str());
        auto* text = dynamic_cast<engLayoutText*>(panel->FindChild(name + "_text"));
        engLayoutObject* button = panel->FindByVar("big_button");
        if (text && button) {
            float bottom = -1e9f;
            for (const engLayoutText::Run& run : text->GetRuns()) bottom = std::max(bottom, run.y + run.h);
            const float top = button->GetOBB().GetBounds()[1];
            EXPECT_LT(text->GetOBB().GetCenter().y + bottom + 4.0f, top) << name << "'s words touch its button";
        }
        engLayoutObject* banner = BannerOnBoard();
        engLayoutObject* frame = panel->FindChild(name + "_panel");
        if (banner && frame) {
            const float* a = banner->GetOBB().GetBounds();
            const float* b = frame->GetOBB().GetBounds();
            const bool overlap = a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
            EXPECT_FALSE(overlap) << name << " lies under the turn's banner";
        }
    }

    // The turn's banner while it is up over the board (not under a window), else null.
    engLayoutObject* BannerOnBoard() const {
        ScreenManager* screens = ScreenManager::Instance();
        auto* note = dynamic_cast<NoteStartTurn*>(screens->Find("NoteStartTurn"));
        const bool board = !OpenDialog() && !screens->IsShown("CardDialog");
        if (!board || !note || !screens->IsShown("NoteStartTurn") || note->IsHiding()) return nullptr;
        if (!note->GetLayout()->FindObject("base")->IsVisible()) return nullptr;
        engLayoutObject* banner = note->GetLayout()->FindObject("banner");
        return banner && banner->IsVisible() ? banner : nullptr;
    }

    // The skip button as drawn.
    bool SkipOnScreen() {
        RunFrames(1, kDt);
        engLayoutObject* skip = Tut()->FindObject("skip_button");
        return Tut()->IsActive() && ScreenManager::Instance()->IsShown("Tutoial") && skip && skip->IsVisible();
    }

    void Shot(int item) { ShotAs("tutorial-" + std::to_string(item)); }
    void ShotAs(const std::string& name) {
        const char* dir = std::getenv("VELMORA_JOURNEY_SHOTS");
        if (!dir) return;
        RunFrames(12, kDt);
        engine::test::LastFrame().SavePng(std::string(dir) + "/" + name + ".png");
    }

    // The big button of the shown item, once it takes clicks.
    bool ClickBigButton() {
        Tutorial* tutorial = Tut();
        const int item = tutorial->curItem;
        if (item < 0) return false;
        engLayoutObject* panel = tutorial->FindObject(tutorial->items[static_cast<size_t>(item)].c_str());
        engLayoutObject* button = panel ? panel->FindByVar("big_button") : nullptr;
        if (!button) return false;
        RunUntil([&] { return tutorial->timer >= g_gameplay.Tutorial.clickTime; }, 200);
        const engPointF at = button->GetOBB().GetCenter();
        Press(static_cast<int>(at.x), static_cast<int>(at.y));
        RunFrames(2, kDt);
        return tutorial->curItem != item;
    }

    // A dialog's object, once the dialog has come in.
    bool ClickWhenIn(LayoutWrapper* dialog, const char* var) {
        if (!dialog) return false;
        RunUntil([&] { return !dialog->GetLayout()->HasAnimation(nullptr); }, 100);
        return ClickObject(dialog, var);
    }

    // The person's part of a turn the tutorial leaves free: the wheel when it
    // waits, the answer to whatever dialog comes up, the big button of a panel
    // that only wants reading. Frames until `done`, false after `limit` rounds.
    template <class F>
    bool PlayOn(F done, int limit) {
        ScreenManager* screens = ScreenManager::Instance();
        int sameDialog = 0;
        for (int round = 0; round < limit; ++round) {
            if (done()) return true;
            Tutorial* tutorial = Tut();
            const int item = tutorial ? tutorial->curItem : -1;
            if (item >= 0 && PanelShown(item)) {
                engLayoutObject* panel = tutorial->FindObject(tutorial->items[static_cast<size_t>(item)].c_str());
                if (panel->FindByVar("big_button")) {
                    ClickBigButton();
                    continue;
                }
            }
            if (screens->IsShown("Newspaper") && ClickWhenIn(screens->Find("Newspaper"), "but_hide")) continue;
            // A card offered: take the first; a card shown: close it; a turn card: use it.
            bool answered = false;
            for (const auto& [screen, answer] : {std::pair{"g_HumanCardDialog", "take1"}, std::pair{"Card", "close"},
                                                 std::pair{"UseCard", "but_use"}})
                if (!answered && screens->IsShown(screen)) answered = ClickWhenIn(screens->Find(screen), answer);
            if (answered) {
                RunFrames(30, kDt);
                continue;
            }
            if (LayoutWrapper* dialog = OpenDialog()) {
                RunUntil([&] { return !dialog->GetLayout()->HasAnimation(nullptr); }, 100);
                bool clicked = false;
                for (const char* answer : {"ok", "but_pay", "but_close", "continue"})
                    if (!clicked && Enabled(dialog, answer)) clicked = ClickObject(dialog, answer);
                if (!clicked || ++sameDialog > 20) {
                    std::string why = dialog->GetName() + " takes no answer:";
                    for (const char* answer : {"ok", "but_pay", "but_close", "continue", "but_trade"})
                        if (engLayoutObject* o = dialog->GetLayout()->FindObject(answer))
                            why += std::string(" ") + answer + " visible " + std::to_string(o->IsVisible()) +
                                   " enabled " + std::to_string(o->IsEnabled());
                    // Clicks wait while the dialog animates, and a closing dialog takes none.
                    engLayout* layout = dialog->GetLayout();
                    why += "; animations " + std::to_string(layout->AnimationCount()) + ", clicks waiting " +
                           std::to_string(layout->RequestCount());
                    if (auto* frame = dynamic_cast<FrameDialog*>(dialog))
                        why += ", open " + std::to_string(frame->shown) + ", closing " + std::to_string(frame->closing);
                    ADD_FAILURE() << why << "; " << Where();
                    return false;
                }
                RunFrames(10, kDt);
                continue;
            }
            sameDialog = 0;
            // The move waits on the turn cards in hand: once their panel has
            // slid in, drive on without one.
            if (g_userInterface->flTurnCardsShowing) {
                engLayout* hud = g_userInterface->GetLayout();
                RunUntil([&] { return !hud->HasAnimation(hud->FindObject("turn_info")); }, 100);
                if (ClickObject(g_userInterface, "skip_turncard")) {
                    RunFrames(30, kDt);
                    continue;
                }
            }
            if (HumanWaitsForTheWheel() && !world->wheel->flBlocking) {
                ClickObject(world->wheel, "but_rotate_wheel");
                continue;
            }
            RunUntil([] { return false; }, 20);
        }
        return done();
    }

    // The item's arrow points at the display's object and lies over none of
    // the display's panels or buttons (the players' faces and money stay in view).
    static void ExpectArrowPointsAtUncovered(const char* item, const char* var) {
        engLayoutObject* panel = Tut()->FindObject(item);
        engLayoutObject* arrow = panel ? panel->FindChild(std::string(item) + "_arrow0") : nullptr;
        ASSERT_NE(arrow, nullptr) << item;
        engLayout* hud = g_userInterface->GetLayout();
        const float* a = arrow->GetOBB().GetBounds();
        auto overlap = [](const float* p, const float* q) {
            return p[0] < q[0] + q[2] && q[0] < p[0] + p[2] && p[1] < q[1] + q[3] && q[1] < p[1] + p[3];
        };
        std::vector<std::string> shown = {"but_menu", "but_statistic", "cards", "goals", "regim"};
        for (int i = 0; i < 5; ++i) shown.push_back("player_base" + std::to_string(i));
        for (const std::string& name : shown) {
            engLayoutObject* o = hud->FindObject(name);
            if (!o || !o->IsVisible()) continue;
            EXPECT_FALSE(overlap(a, o->GetOBB().GetBounds())) << item << " covers " << name;
        }
        // Along the arrow, from its middle, the pointer's way leads into the object.
        const float turn = arrow->GetAngle() * 0.017453292f;
        const engPointF from = arrow->GetOBB().GetCenter();
        const float* target = hud->FindObject(var)->GetOBB().GetBounds();
        bool hits = false;
        for (float s = 0.0f; s < 400.0f && !hits; s += 2.0f) {
            const float x = from.x + std::cos(turn) * s, y = from.y - std::sin(turn) * s;
            hits = x >= target[0] && x <= target[0] + target[2] && y >= target[1] && y <= target[1] + target[3];
        }
        EXPECT_TRUE(hits) << item << " points past " << var;
    }

    // The first city's third panel with the turn's banner grown on the board
    // and the skip button drawn. The city holds its first banner back: it is
    // shown as a turn's start shows it.
    void ShowTheBannerAtTheThirdPanel() {
        EnterCampaign(0);
        ASSERT_TRUE(RunUntil([&] { return !world->loading; }, 100)) << "the level never loaded";
        ASSERT_TRUE(ReachItem(0, 100)) << Where();
        ASSERT_TRUE(ClickBigButton()) << Where();
        ASSERT_TRUE(ReachItem(1)) << Where();
        ASSERT_TRUE(ClickBigButton()) << Where();
        ASSERT_TRUE(ReachItem(2)) << Where();
        world->noteStartTurn->Show();
        ASSERT_TRUE(RunUntil([&] { return BannerOnBoard() != nullptr; }, 120)) << Where();
        RunFrames(30, kDt);  // grown
        ASSERT_TRUE(SkipOnScreen());
    }

    // From the new game to the second stop: the first stop bought and its
    // bargain loaded, the rivals' first round, and the stop that pays well
    // for the load, where the panel points at Trade.
    void WalkToTheSecondStop() {
        EnterCampaign(0);
        ASSERT_TRUE(RunUntil([&] { return !world->loading; }, 100)) << "the level never loaded";
        ASSERT_EQ(Trigger(18), 1) << "the first city of the campaign runs the tutorial";

        // The way to the first profit is laid: a bargain four stops past the
        // start, by the product's own range, and its best price seven stops on.
        Stop* start = nullptr;
        for (int i = 0; i < world->GetStopCount() && !start; ++i)
            if (world->GetStop(i)->GetName() == world->level->GetStartStopName()) start = world->GetStop(i);
        ASSERT_NE(start, nullptr);
        auto* near = dynamic_cast<TradeStop*>(world->StopAhead(start->stationIndex, 4));
        auto* far = dynamic_cast<TradeStop*>(world->StopAhead(start->stationIndex, 7));
        ASSERT_TRUE(near && far);
        int planted = -1;
        for (const GoodsOffer& offer : near->offers) {
            const Product* product = world->GetProduct(offer.goodsId);
            if (product && product->IsGoodPrice(offer.price)) {
                EXPECT_EQ(planted, -1) << "one bargain only";
                planted = offer.goodsId;
            }
        }
        ASSERT_NE(planted, -1);
        bool sold = false;
        for (const GoodsOffer& offer : far->offers)
            sold = sold || (offer.goodsId == planted && offer.price == world->GetProduct(planted)->highestPrice);
        EXPECT_TRUE(sold);

        // The welcome holds the opening flight until it is read.
        ASSERT_TRUE(ReachItem(0, 100)) << Where();
        EXPECT_EQ(ShownPanels(), 1);
        ASSERT_TRUE(ClickBigButton()) << Where();
        EXPECT_FALSE(PanelShown(0));

        // The flight, then the players' panels slide in and are explained.
        ASSERT_TRUE(ReachItem(1)) << Where();
        ASSERT_TRUE(ClickBigButton()) << Where();

        // The wheel rises and asks for the first spin.
        ASSERT_TRUE(ReachItem(2)) << Where();
        EXPECT_TRUE(SkipOnScreen()) << "the way out of the tutorial is on the board";
        ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel")) << Where();
        EXPECT_FALSE(PanelShown(2));

        // The truck reaches a free stop: buy it.
        ASSERT_TRUE(ReachItem(3)) << Where();
        DialogStop* stopDialog = world->dialogStop;
        ASSERT_TRUE(ClickWhenIn(stopDialog, "but_buy_place")) << Where();
        EXPECT_FALSE(PanelShown(3));
        // The purchase is confirmed; its OK leads to the next step.
        ASSERT_TRUE(RunUntil([&] { return ScreenManager::Instance()->IsShown("DialogBuyPlace"); }, 100)) << Where();
        ShotAs("tutorial-3-bought");
        ASSERT_TRUE(ClickWhenIn(ScreenManager::Instance()->Find("DialogBuyPlace"), "but_buy")) << Where();
        ASSERT_TRUE(ReachItem(4, 300)) << Where();
        Counter* ann = world->players[0];
        EXPECT_EQ(ann->CurrentStop()->GetOwner(), ann);

        // Then trade: the pointer shows the trade button.
        EXPECT_TRUE(Tut()->FindObject("click_on_trade_button")->IsVisible());
        ASSERT_TRUE(ClickWhenIn(stopDialog, "but_trade")) << Where();
        TradeDialog* trade = world->tradeDialog;
        ASSERT_TRUE(ReachItem(5, 300)) << Where();
        EXPECT_FALSE(SkipOnScreen()) << "the skip button lies across the trade window";
        EXPECT_FALSE(Enabled(trade, "but_close"));
        EXPECT_FALSE(Enabled(trade, "but_back"));

        // The panel points at the bargain: its Buy, once for each place, until Cargo shows the truck full.
        int bargain = -1;
        const engPointF pointer = Tut()->FindObject("tut_6")->GetCenter();
        for (int i = 0; i < 5 && bargain < 0; ++i) {
            const engPointF at = trade->GetLayout()->FindObject("buy" + std::to_string(i))->GetOBB().GetCenter();
            if (at.x == pointer.x && at.y == pointer.y) bargain = i;
        }
        ASSERT_GE(bargain, 0) << "the panel points at no offer";
        const std::string buy = "buy" + std::to_string(bargain);
        auto* cargo = dynamic_cast<engLayoutText*>(trade->GetLayout()->FindObject("cargo"));
        ASSERT_NE(cargo, nullptr);
        // "loaded/places", as the dialog shows it.
        auto shown = [&] {
            std::wstring out;
            for (const engLayoutText::Run& run : cargo->GetRuns()) out += run.text;
            return engine::WideToUtf8(out);
        };
        auto loaded = [&] { return std::stoi(shown()); };
        auto places = [&] { return std::stoi(shown().substr(shown().find('/') + 1)); };
        ASSERT_NE(shown().find('/'), std::string::npos) << shown();
        ASSERT_EQ(loaded(), 0) << shown();
        for (int n = 0; n < 20 && loaded() < places(); ++n) {
            EXPECT_TRUE(PanelShown(5)) << "the panel left before the truck was full: " << Where();
            ASSERT_TRUE(ClickWhenIn(trade, buy.c_str())) << Where();
        }
        ASSERT_EQ(loaded(), places());
        ASSERT_TRUE(ReachItem(6, 100)) << Where();
        EXPECT_EQ(ann->cargoCount, ann->vehicle.cargoCapacity);

        // Read on: the way out of the trade is its Close, which ends the turn.
        ASSERT_TRUE(ClickBigButton()) << Where();
        ASSERT_TRUE(ReachItem(7, 100)) << Where();
        EXPECT_TRUE(Enabled(trade, "but_close"));
        EXPECT_FALSE(Enabled(trade, "but_back"));
        ASSERT_TRUE(ClickWhenIn(trade, "but_close")) << Where();
        EXPECT_FALSE(PanelShown(7)) << "the panel leaves with the trade";
        EXPECT_EQ(Trigger(4), 0) << "selling from the cargo is free again";
        EXPECT_FALSE(Tut()->Done(3)) << "set by Back only";
        ASSERT_TRUE(RunUntil([&] { return world->curPlayer != 0; }, 300)) << Where();

        // While the rivals drive: building explained once, then the goals at the day's end.
        ASSERT_TRUE(ReachItem(13)) << Where();
        // The rival's banner comes as its wheel rises, and leaves the panel in view.
        EXPECT_TRUE(RunUntil([&] { return BannerOnBoard() != nullptr; }, 120)) << Where();
        RunFrames(20, kDt);
        ShotAs("tutorial-13-banner");
        ExpectPanelReadable(13);
        EXPECT_NE(world->curPlayer, 0);
        EXPECT_EQ(ShownPanels(), 1);
        ASSERT_TRUE(ClickBigButton()) << Where();
        ASSERT_TRUE(PlayOn([&] { return PanelShown(8); }, 400)) << Where();
        Shot(8);
        ASSERT_TRUE(ClickBigButton()) << Where();

        // The second spin brings the truck to a stop that pays well for its load.
        ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel() || PanelShown(9); }, 4000)) << Where();
        ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel")) << Where();
        ASSERT_TRUE(ReachItem(9)) << Where();
    }

    // On to the standings: the load sold at the second stop, and the day's
    // end after a share of the city has made the news.
    void WalkToTheStandingsStep() {
        ASSERT_NO_FATAL_FAILURE(WalkToTheSecondStop());
        Counter* ann = world->players[0];
        TradeDialog* trade = world->tradeDialog;
        LayoutWrapper* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(ClickWhenIn(dialog, "but_trade")) << Where();
        ASSERT_TRUE(ReachItem(10, 300)) << Where();
        EXPECT_FALSE(PanelShown(9));

        // Sold from the cargo by a click on its box.
        const int moneyBefore = ann->money;
        const int cargoBefore = ann->cargoCount;
        GridSelection* grid = trade->GetGrid();
        ASSERT_NE(grid, nullptr);
        const engPointF box = grid->Cell(0).position;
        ASSERT_FALSE(grid->Cell(0).empty);
        Press(static_cast<int>(box.x), static_cast<int>(box.y));
        RunFrames(10, kDt);
        EXPECT_EQ(ann->cargoCount, cargoBefore - 1) << Where();
        EXPECT_GT(ann->money, moneyBefore);
        ShotAs("tutorial-10-sold");
        ASSERT_TRUE(ClickBigButton()) << Where();
        EXPECT_FALSE(PanelShown(10));
        ASSERT_TRUE(ClickWhenIn(trade, "but_close")) << Where();
        ASSERT_TRUE(RunUntil([&] { return world->curPlayer != 0; }, 300)) << Where();

        // Once a share of the city has made the news, the standings are shown at the day's end.
        ASSERT_TRUE(PlayOn([&] { return PanelShown(11); }, 400)) << Where();
        Shot(11);
        ExpectArrowPointsAtUncovered("tut_12", "but_statistic");
    }

    static bool Enabled(LayoutWrapper* screen, const char* var) {
        engLayoutObject* object = screen->GetLayout()->FindObject(var);
        return object && object->IsEnabled();
    }

    // The rival buys the stop, which the camera has brought to `want` on the
    // screen; the game announces it with its note, drawn once grown, and the
    // camera stays where it was.
    void RivalBuys(Counter* rival, Stop* stop, engPointF want) {
        rival->AddOwnership(stop);
        world->OnStopBought(rival, stop);
        ASSERT_TRUE(ScreenManager::Instance()->IsShown("NoteBuyStop"));
        NoteBuyStop* note = world->noteBuyStop;
        ASSERT_TRUE(RunUntil([&] { return !note->GetLayout()->IsAnimating(); }, 60));
        RunFrames(2, kDt);
        const engPointF seen = MapToScreen(stop->GetAnchorPoint());
        ASSERT_LT(std::abs(seen.y - want.y) + std::abs(seen.x - want.x), 16.0f) << "the camera moved on";
    }
};

TEST_F(TutorialWalkTest, ANewPlayerIsLedFromTheFirstSpinThroughTheFirstSaleAndTheCardsToTheEndByMouseAlone) {
    ASSERT_NO_FATAL_FAILURE(WalkToTheStandingsStep());
    ASSERT_TRUE(ClickObject(g_userInterface, "but_statistic")) << Where();
    ASSERT_TRUE(ReachItem(12, 300)) << Where();
    EXPECT_FALSE(PanelShown(11));
    ASSERT_TRUE(ClickBigButton()) << Where();
    ASSERT_TRUE(ClickWhenIn(world->statisticDialog, "continue")) << Where();
    // The rivals are slow to watch: the speed switch makes every truck faster.
    ASSERT_TRUE(ClickObject(g_userInterface, "regim")) << Where();
    EXPECT_EQ(g_fastMode, 1);

    EXPECT_EQ(ShownPanels(), 0);
    EXPECT_TRUE(Tut()->IsActive()) << "the cards are still to come";

    // The first card in hand: at the day's end the cards are explained, and
    // only their button leads on.
    ASSERT_TRUE(PlayOn([&] { return PanelShown(14); }, 3000)) << Where();
    Shot(14);
    EXPECT_EQ(ShownPanels(), 1);
    // The turn's banner keeps away meanwhile: the wheel is not what comes next.
    RunFrames(60, kDt);
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("NoteStartTurn")) << Where();
    EXPECT_FALSE(Tut()->FindObject("tut_15")->FindByVar("big_button")) << "left by the cards button alone";
    EXPECT_TRUE(Enabled(g_userInterface, "cards"));
    for (const char* held : {"goals", "but_statistic", "regim"}) EXPECT_FALSE(Enabled(g_userInterface, held)) << held;
    ASSERT_TRUE(ClickObject(g_userInterface, "cards")) << Where();

    // The cards come with their own panel, which holds the dialog until read.
    ASSERT_TRUE(ReachItem(15, 300)) << Where();
    EXPECT_FALSE(SkipOnScreen()) << "the skip button lies across the cards";
    EXPECT_FALSE(PanelShown(14));
    EXPECT_EQ(ShownPanels(), 1);
    LayoutWrapper* cards = ScreenManager::Instance()->Find("CardDialog");
    ASSERT_TRUE(cards && ScreenManager::Instance()->IsShown("CardDialog")) << Where();
    for (const char* freed : {"goals", "but_statistic", "regim", "cards"})
        EXPECT_TRUE(Enabled(g_userInterface, freed)) << freed;
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("NoteStartTurn")) << "the turn is handed back";
    // Until it is read, the panel keeps the dialog's buttons from the mouse.
    ASSERT_TRUE(ClickWhenIn(cards, "close")) << Where();
    RunFrames(30, kDt);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown("CardDialog"));
    EXPECT_TRUE(PanelShown(15));
    ASSERT_TRUE(ClickBigButton()) << Where();
    EXPECT_EQ(ShownPanels(), 0);
    ASSERT_TRUE(ClickWhenIn(cards, "close")) << Where();

    // Once the cards close, the speed switch is explained, and that ends the tutorial.
    ASSERT_TRUE(ReachItem(22, 300)) << Where();
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("CardDialog"));
    ASSERT_TRUE(ClickBigButton()) << Where();
    EXPECT_EQ(ShownPanels(), 0);
    EXPECT_FALSE(Tut()->IsActive()) << Where();
    EXPECT_EQ(Trigger(18), 0) << "the tutorial is over";
    for (const char* freed : {"goals", "but_statistic", "regim", "cards"})
        EXPECT_TRUE(Enabled(g_userInterface, freed)) << freed;

    // The game plays on free of it into the next day.
    const int day = world->days;
    ASSERT_TRUE(PlayOn([&] { return world->days > day; }, 3000)) << Where();
    EXPECT_EQ(ShownPanels(), 0);
}

class TutorialStandingsTest : public TutorialWalkTest, public testing::WithParamInterface<bool> {};

// The standings' step is the tutorial's last for a player who met the panels
// of the special stops on the way. Its Continue and the standings' Continue,
// both in view, are clicked in either order; then the turn held for the
// standings is the player's: the banner asks for the spin, SPIN moves the piece.
TEST_P(TutorialStandingsTest, TheLastStepClosedInEitherOrderHandsTheTurnToThePlayer) {
    const bool tutorialFirst = GetParam();
    ASSERT_NO_FATAL_FAILURE(WalkToTheStandingsStep());
    ASSERT_TRUE(ClickObject(g_userInterface, "but_statistic")) << Where();
    ASSERT_TRUE(ReachItem(12, 300)) << Where();
    // The hospital's, the parking's and a taxi's panels were read on the way.
    GlobalData::Instance()->triggers.at(17) = 17;
    ScreenManager* screens = ScreenManager::Instance();
    if (tutorialFirst) {
        ASSERT_TRUE(ClickBigButton()) << Where();
        EXPECT_FALSE(Tut()->IsActive()) << "the last step ends the tutorial";
        EXPECT_TRUE(screens->IsShown("StatisticDialog"));
        ASSERT_TRUE(ClickWhenIn(world->statisticDialog, "continue")) << Where();
    } else {
        ASSERT_TRUE(ClickWhenIn(world->statisticDialog, "continue")) << Where();
        EXPECT_TRUE(PanelShown(12));
        ASSERT_TRUE(ClickBigButton()) << Where();
    }
    ASSERT_TRUE(RunUntil([&] { return !screens->IsShown("StatisticDialog"); }, 100)) << Where();
    EXPECT_FALSE(Tut()->IsActive());
    EXPECT_EQ(ShownPanels(), 0);

    ASSERT_EQ(world->curPlayer, 0) << "the day ended: Ann's turn comes";
    EXPECT_TRUE(RunUntil([&] { return BannerOnBoard() != nullptr; }, 200)) << "no banner: " << Where();
    ShotAs(tutorialFirst ? "tutorial-12-closed-tutorial-first" : "tutorial-12-closed-standings-first");
    ASSERT_TRUE(RunUntil([&] { return HumanWaitsForTheWheel(); }, 300)) << Where();
    Counter* ann = world->players[0];
    const Stop* from = ann->CurrentStop();
    ASSERT_TRUE(ClickObject(world->wheel, "but_rotate_wheel")) << Where();
    EXPECT_TRUE(RunUntil([&] { return ann->CurrentStop() != from; }, 900)) << "the piece stood still: " << Where();
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, TutorialStandingsTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "TutorialFirst" : "StandingsFirst";
                         });

// A rival's note over a stop just below the turn's banner or the skip button,
// or on the display's lower panels, stands clear of them, to be read whole.
TEST_F(TutorialWalkTest, ARivalsNoteNearTheBannerTheSkipButtonOrTheLowerPanelsIsReadWhole) {
    ASSERT_NO_FATAL_FAILURE(ShowTheBannerAtTheThirdPanel());
    engLayoutObject* banner = BannerOnBoard();
    ASSERT_NE(banner, nullptr);
    engLayoutObject* skip = Tut()->FindObject("skip_button");

    Counter* rival = world->players[1];
    NoteBuyStop* note = world->noteBuyStop;
    ASSERT_NE(note, nullptr);
    engLayoutObject* bubble = note->GetLayout()->FindObject("bubble");
    ASSERT_NE(bubble, nullptr);
    auto overlap = [](const float* p, const float* q) {
        return p[0] < q[0] + q[2] && q[0] < p[0] + p[2] && p[1] < q[1] + q[3] && q[1] < p[1] + p[3];
    };
    engLayoutObject* sharePlate = g_userInterface->GetLayout()->FindObject("win_plate");
    ASSERT_NE(sharePlate, nullptr);
    for (const auto& [cover, shot] : {std::pair{banner, "rival-note-banner"}, std::pair{skip, "rival-note-skip"},
                                      std::pair{sharePlate, "rival-note-share"}}) {
        const float* c = cover->GetOBB().GetBounds();
        // The camera brings a stop just below the cover's middle: a bubble
        // over it rises into the cover (below the lower panels, the window's
        // edge holds it up on them).
        const engPointF want{c[0] + c[2] / 2.0f, c[1] + c[3] + 40.0f};
        Stop* below = nullptr;
        for (int i = 0; i < world->GetStopCount() && !below; ++i) {
            Stop* s = world->GetStop(i);
            if (s->kind != STOP_TRADE || s->GetOwner()) continue;
            const engPointF at = s->GetAnchorPoint();
            world->camera->SetShift(want.x / g_cameraScale.x - at.x, want.y / g_cameraScale.y - at.y);
            const engPointF seen = MapToScreen(at);
            if (std::abs(seen.x - want.x) < 8.0f && std::abs(seen.y - want.y) < 8.0f) below = s;
        }
        ASSERT_NE(below, nullptr) << shot << ": no stop can be brought below the cover";
        // Bought by the rival, announced over the stop as the game announces it.
        ASSERT_NO_FATAL_FAILURE(RivalBuys(rival, below, want)) << shot;
        EXPECT_FALSE(overlap(bubble->GetOBB().GetBounds(), c)) << shot << ": the note lies under the cover";
        ShotAs(shot);
    }
}

// A rival's note tells which stop it is about wherever it has to stand:
// in the open, below the turn's banner or the skip button, on the display's
// lower panels, at the window's edges. The stop under the tip of its tail is
// the note's stop, whose building the bubble leaves in view, and the bubble
// lies clear of the banner and the button.
TEST_F(TutorialWalkTest, ARivalsNotePointsAtItsOwnStopWhereverItStands) {
    ASSERT_NO_FATAL_FAILURE(ShowTheBannerAtTheThirdPanel());
    const float* banner = BannerOnBoard()->GetOBB().GetBounds();
    const float* skip = Tut()->FindObject("skip_button")->GetOBB().GetBounds();
    const float* plate = g_userInterface->GetLayout()->FindObject("win_plate")->GetOBB().GetBounds();

    Counter* rival = world->players[1];
    NoteBuyStop* note = world->noteBuyStop;
    engLayoutObject* bubble = note->GetLayout()->FindObject("bubble");
    engLayoutObject* tail = note->GetLayout()->FindObject("tail");
    ASSERT_TRUE(bubble && tail);
    auto overlap = [](const float* p, const float* q) {
        return p[0] < q[0] + q[2] && q[0] < p[0] + p[2] && p[1] < q[1] + q[3] && q[1] < p[1] + p[3];
    };
    // Where the stop is brought on the screen (its base button's middle), and how near.
    const struct {
        const char* shot;
        engPointF at;
        float near;
    } places[] = {
        {"rival-note-open", {560.0f, 420.0f}, 150.0f},
        {"rival-note-banner", {banner[0] + banner[2] / 2.0f, banner[1] + banner[3] + 40.0f}, 16.0f},
        {"rival-note-banner-further", {banner[0] + banner[2] / 2.0f, banner[1] + banner[3] + 100.0f}, 16.0f},
        {"rival-note-skip", {skip[0] + skip[2] / 2.0f, skip[1] + skip[3] + 40.0f}, 16.0f},
        {"rival-note-share", {plate[0] + plate[2] / 2.0f, plate[1] + plate[3] + 40.0f}, 16.0f},
        {"rival-note-left", {40.0f, 450.0f}, 150.0f},
        {"rival-note-right", {990.0f, 450.0f}, 150.0f},
    };
    // The stops drawn under a point of the screen: their building or their click area holds it.
    auto stopsAt = [&](engPointF p) {
        std::vector<Stop*> out;
        for (int i = 0; i < world->GetStopCount(); ++i) {
            Stop* s = world->GetStop(i);
            for (const char* part : {"base", "but_base"}) {
                engLayoutObject* o = s->GetLayout() ? s->GetLayout()->FindObject(part) : nullptr;
                const float* b = o ? o->GetOBB().GetBounds() : nullptr;
                if (b && p.x >= b[0] && p.x <= b[0] + b[2] && p.y >= b[1] && p.y <= b[1] + b[3]) {
                    out.push_back(s);
                    break;
                }
            }
        }
        return out;
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.shot);
        // The map's edge holds the camera back: the free stop it brings nearest the place.
        Stop* stop = nullptr;
        engPointF want = place.at;
        float nearest = 1e9f;
        for (int i = 0; i < world->GetStopCount(); ++i) {
            Stop* s = world->GetStop(i);
            if (s->kind != STOP_TRADE || s->GetOwner()) continue;
            const engPointF at = s->GetAnchorPoint();
            world->camera->SetShift(place.at.x / g_cameraScale.x - at.x, place.at.y / g_cameraScale.y - at.y);
            const engPointF seen = MapToScreen(at);
            const float off = std::abs(seen.x - place.at.x) + std::abs(seen.y - place.at.y);
            if (off < nearest) {
                nearest = off;
                stop = s;
            }
        }
        if (stop && nearest > place.near) stop = nullptr;
        if (stop) {
            const engPointF at = stop->GetAnchorPoint();
            world->camera->SetShift(place.at.x / g_cameraScale.x - at.x, place.at.y / g_cameraScale.y - at.y);
            want = MapToScreen(at);
        }
        ASSERT_NE(stop, nullptr) << "no stop can be brought there";
        ASSERT_NO_FATAL_FAILURE(RivalBuys(rival, stop, want));

        ASSERT_TRUE(tail->IsVisible()) << "the note shows no tail";
        // The tip: the tail's lower end, or its upper end where it points up.
        const float* t = tail->GetOBB().GetBounds();
        const bool up = std::abs(std::remainder(tail->GetAngle(), 360.0f)) > 90.0f;
        const engPointF tip{t[0] + t[2] / 2.0f, up ? t[1] + 4.0f : t[1] + t[3] - 4.0f};
        EXPECT_EQ(stopsAt(tip), std::vector<Stop*>{stop}) << "tip at " << tip.x << ", " << tip.y;
        // The tail leaves the bubble's edge towards the stop.
        const float* b = bubble->GetOBB().GetBounds();
        EXPECT_TRUE(tip.x > b[0] && tip.x < b[0] + b[2]);
        EXPECT_TRUE(up ? t[1] + t[3] >= b[1] && t[1] < b[1] : t[1] <= b[1] + b[3] && t[1] + t[3] > b[1] + b[3]);
        const float* building = stop->GetLayout()->FindObject("base")->GetOBB().GetBounds();
        EXPECT_FALSE(overlap(b, building)) << "the note hides the stop it is about";
        EXPECT_FALSE(overlap(b, banner)) << "the note lies under the banner";
        EXPECT_FALSE(overlap(b, skip)) << "the note lies under the skip button";
        ShotAs(std::string(place.shot) + "-tail");
    }
}

// A rival's note whose stop lies out of sight, beyond the window's edges or
// under the top bar, shows no tail: stretched toward the stop it would end on
// another house or on the bar. The bubble is still read whole in the window.
TEST_F(TutorialWalkTest, ARivalsNoteForAStopOutOfSightPointsAtNothingElse) {
    ASSERT_NO_FATAL_FAILURE(ShowTheBannerAtTheThirdPanel());
    Counter* rival = world->players[1];
    NoteBuyStop* note = world->noteBuyStop;
    engLayoutObject* bubble = note->GetLayout()->FindObject("bubble");
    engLayoutObject* tail = note->GetLayout()->FindObject("tail");
    ASSERT_TRUE(bubble && tail);
    const engPoint window = engScreenSize::Instance()->GetSize();
    const float w = static_cast<float>(window.x), h = static_cast<float>(window.y);
    const float barBottom = VisibleMapTop();
    // Where the stop's base button is brought.
    const struct {
        const char* shot;
        engPointF at;
    } places[] = {
        {"rival-note-above-the-window", {560.0f, -120.0f}},
        {"rival-note-under-the-top-bar", {560.0f, 0.0f}},
        {"rival-note-left-of-the-window", {-120.0f, 420.0f}},
        {"rival-note-right-of-the-window", {w + 120.0f, 420.0f}},
        {"rival-note-below-the-window", {560.0f, h + 160.0f}},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.shot);
        Stop* stop = nullptr;
        for (int i = 0; i < world->GetStopCount() && !stop; ++i) {
            Stop* s = world->GetStop(i);
            if (s->kind != STOP_TRADE || s->GetOwner()) continue;
            const engPointF at = s->GetAnchorPoint();
            world->camera->SetShift(place.at.x / g_cameraScale.x - at.x, place.at.y / g_cameraScale.y - at.y);
            const engPointF seen = MapToScreen(at);
            if (std::abs(seen.x - place.at.x) + std::abs(seen.y - place.at.y) < 16.0f) stop = s;
        }
        ASSERT_NE(stop, nullptr) << "no stop can be brought there";
        ASSERT_NO_FATAL_FAILURE(RivalBuys(rival, stop, place.at));

        EXPECT_FALSE(tail->IsVisible()) << "the tail points at something else";
        const float* b = bubble->GetOBB().GetBounds();
        EXPECT_GE(b[0], 0.0f);
        EXPECT_LE(b[0] + b[2], w);
        EXPECT_GE(b[1], barBottom);
        EXPECT_LE(b[1] + b[3], h);
        ShotAs(place.shot);
    }
}

// A panel's Continue is the panel's alone: where it lies over a window's
// button, a click on it must not press that button as well. Back at the
// second stop with the money for it, the player looks at the cards; the
// panel that follows them lies over the stop's price, which buys.
TEST_F(TutorialWalkTest, ContinueOnAPanelOverTheStopDialogBuysNothing) {
    ASSERT_NO_FATAL_FAILURE(WalkToTheSecondStop());
    Counter* ann = world->players[0];
    Stop* here = ann->CurrentStop();
    ASSERT_EQ(here->GetOwner(), nullptr);
    LayoutWrapper* dialog = OpenDialog();
    ASSERT_EQ(dialog, world->dialogStop);

    // The load sold until the stop can be paid, then back to the stop.
    ASSERT_TRUE(ClickWhenIn(dialog, "but_trade")) << Where();
    ASSERT_TRUE(ReachItem(10, 300)) << Where();
    TradeDialog* trade = world->tradeDialog;
    GridSelection* grid = trade->GetGrid();
    for (int n = 0; n < 20 && ann->money < here->GetBasePrice() && !grid->Cell(0).empty; ++n) {
        Press(static_cast<int>(grid->Cell(0).position.x), static_cast<int>(grid->Cell(0).position.y));
        RunFrames(10, kDt);
    }
    ASSERT_GE(ann->money, here->GetBasePrice());
    ASSERT_TRUE(ClickBigButton()) << Where();
    ASSERT_TRUE(ClickWhenIn(trade, "but_back")) << Where();
    ASSERT_TRUE(RunUntil([&] { return OpenDialog() == dialog && !dialog->GetLayout()->HasAnimation(nullptr); }, 200))
        << Where();
    ASSERT_TRUE(Enabled(dialog, "but_buy_place1"));

    // The cards, their panel read, closed: the next panel's Continue lies on the price.
    ASSERT_TRUE(ClickObject(g_userInterface, "cards")) << Where();
    ASSERT_TRUE(ReachItem(15, 300)) << Where();
    ASSERT_TRUE(ClickBigButton()) << Where();
    ASSERT_TRUE(ClickWhenIn(ScreenManager::Instance()->Find("CardDialog"), "close")) << Where();
    ASSERT_TRUE(ReachItem(22, 300)) << Where();
    const engPointF continueAt = Tut()->FindObject("tut_game_speed")->FindByVar("big_button")->GetOBB().GetCenter();
    const float at[2] = {continueAt.x, continueAt.y};
    ASSERT_TRUE(dialog->GetLayout()->FindObject("but_buy_place1")->GetOBB().Contains(at));

    // Continue, then Trade: nothing is bought, and the trade opens.
    const int money = ann->money;
    ASSERT_TRUE(ClickBigButton()) << Where();
    EXPECT_FALSE(PanelShown(22));
    ClickWhenIn(dialog, "but_trade");
    RunFrames(30, kDt);
    EXPECT_FALSE(ScreenManager::Instance()->IsShown("DialogBuyPlace")) << Where();
    EXPECT_EQ(here->GetOwner(), nullptr);
    EXPECT_EQ(ann->money, money);
    EXPECT_EQ(OpenDialog(), trade) << Where();
}

}  // namespace
