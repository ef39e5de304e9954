// The standings board: ranking, the panels' figures, the stop lists five at
// a time with their scrolling, the drawers sliding one open at a time, and
// handing the screens back as they were.
#include <gtest/gtest.h>

#include "GameScreensFixture.h"
#include "layout/ImageWidget.h"
#include "screens/StatisticDialog.h"
#include "world/ScreenNames.h"

using namespace scrfix;

namespace {

class StandInBoard : public LayoutWrapper {
public:
    StandInBoard() { name = "Board"; }
};

class StatisticTest : public ScreensFixture {
protected:
    // Shows the dialog through the base LayoutWrapper::Show rather than the dialog's own Show, so
    // the layout exists without going through ShowStatistics; the world then owns the pointer.
    void SetUp() override {
        ScreensFixture::SetUp();
        dialog = new StatisticDialog();
        dialog->LayoutWrapper::Show();
        world->statisticDialog = dialog;  // the world deletes it
        ScreenManager::Instance()->Register(board.GetName(), &board);
        ScreenManager::Instance()->Show(board.GetName(), 1, 1, 1, 1, 1);
    }
    void TearDown() override {
        // The board is a fixture member and outlives this call, so it is taken off the manager's
        // stack first and the manager keeps no pointer to it once the fixture is gone.
        ScreenManager::Instance()->Unregister(board.GetName());
        ScreensFixture::TearDown();
    }

    // Stops named after the player and numbered, each priced `price`, owned by the player.
    void Give(Counter* c, int count, int price, const std::wstring& stem) {
        for (int i = 0; i < count; ++i) {
            const int index = static_cast<int>(stopsOwned.size());
            stopsOwned.push_back(std::make_unique<TradeStop>(stem + std::to_wstring(i), index, 0, 0, 0));
            stopsOwned.back()->SetPrice(price);
            // world->stops gets only the raw pointer; stopsOwned keeps each stop alive for the
            // whole test.
            world->stops.push_back(stopsOwned.back().get());
            c->AddOwnership(stopsOwned.back().get());
        }
    }
    Counter* Player(const wchar_t* name, int money) {
        Counter* c = AddPlayer(money, 5);
        c->name = name;
        return c;
    }
    // at() throws when the dialog built fewer rows than asked for, so a short list fails the test
    // instead of reading past the end.
    StatisticRow* Row(int i) { return dialog->Rows().at(static_cast<size_t>(i)); }
    // Clicks use the default REQUEST_EVENT type. The slider test passes REQUEST_VALUE so a float
    // reaches the layout as a value.
    static void Post(engLayout* layout, const char* var, const engVariant& value, int type = REQUEST_EVENT) {
        LayoutRequest r;
        r.type = type;
        r.name.Set(var);
        r.value = value;
        layout->PostRequest(r);
    }
    // Each frame advances 0.05 seconds, so Frames(20) covers one second of sliding.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) dialog->Update(0.05f);
    }
    // Turns the flags of the first stack entry with that name into a digit string, e.g. "00101". A
    // screen not on the stack gives "-".
    static std::string Flags(const std::string& screen) {
        const std::vector<ScreenEntry> stack = ScreenManager::Instance()->Entries();
        for (const ScreenEntry& e : stack) {
            if (e.screen->GetName() != screen) continue;
            std::string out;
            for (int f : e.flags) out += std::to_string(f);
            return out;
        }
        return "-";
    }

    StandInBoard board;
    StatisticDialog* dialog = nullptr;
};

// Bob's two stops and Cid's one are worth 20000 each, and Bob was added first, so he ranks above
// Cid. Ann's 10000 comes next. Eve and Dan both hold nothing, but bankrupt Dan goes after Eve even
// though he was added before her.
TEST_F(StatisticTest, PanelsRankByStopValueKeepingTheWorldsOrderOnTiesButBankruptsLast) {
    Counter* ann = Player(L"Ann", 1000);
    Counter* bob = Player(L"Bob", 2000);
    Counter* cid = Player(L"Cid", 3000);
    Counter* dan = Player(L"Dan", 4000);
    Give(ann, 1, 10000, L"A");
    Give(bob, 2, 10000, L"B");
    Give(cid, 1, 20000, L"C");  // equal to Bob
    dan->flIsBankrupt = true;   // no stops, like Ann's rival below
    Counter* eve = Player(L"Eve", 5000);
    (void)eve;
    dialog->BuildRows();
    ASSERT_EQ(dialog->Rows().size(), 5u);
    const wchar_t* order[] = {L"Bob", L"Cid", L"Ann", L"Eve", L"Dan"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Param(Row(i)->button, "name"), order[i]) << i;
        // The "id" parameter is the 1-based rank, not the order the players were added.
        EXPECT_EQ(Param(Row(i)->button, "id"), std::to_wstring(i + 1));
    }
    // Bob: 2 of 5 stops, 20000 of 50000.
    EXPECT_EQ(Param(Row(0)->button, "money"), L"2,000");
    EXPECT_EQ(Param(Row(0)->button, "holdings"), L"2");
    EXPECT_EQ(Param(Row(0)->button, "holdings_price"), L"20,000");
    // 20000 of the 50000 that all stops are worth: 20000 * 100 / 50000 = 40.
    EXPECT_EQ(Param(Row(0)->button, "procent"), L"40");
    // A bankrupt player shows nothing but zeros.
    for (const char* var : {"money", "holdings", "holdings_price", "procent"})
        EXPECT_EQ(Param(Row(4)->button, var), L"0") << var;
    // Every row's sums read in dollars, the bankrupt's zeros too.
    struct Sum {
        // Param reads the raw parameter, "2,000". Shown reads the displayed text, where the test
        // expects a dollar sign in front.
        int row;
        const char* var;
        const wchar_t* shown;
    } sums[] = {{0, "money", L"$2,000"}, {0, "holdings_price", L"$20,000"},
                {4, "money", L"$0"}, {4, "holdings_price", L"$0"}};
    for (const Sum& s : sums) EXPECT_EQ(Shown(Row(s.row)->button, s.var), s.shown) << s.row << " " << s.var;
    // The top panel is open, every other closed.
    EXPECT_EQ(Row(0)->state, StatisticRow::OPEN);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(Row(i)->state, StatisticRow::CLOSED) << i;
}

// A list of five or fewer stops needs no slider and cannot scroll. With seven stops, scrolling
// tops out at first entry 7 - 5 = 2.
TEST_F(StatisticTest, TheStopListShowsFiveAtATimeAndScrollsWithinItsEnds) {
    struct Case {
        int stops;
        bool slider;
        int lastFirst;  // the highest first entry scrolling reaches
    } cases[] = {{0, false, 0}, {5, false, 0}, {7, true, 2}};
    for (const Case& c : cases) {
        // Each pass starts with one new player. The stops of earlier passes stay in world->stops,
        // so the stem carries the case's count to keep names apart.
        world->players.clear();
        Counter* ann = Player(L"Ann", 1000);
        Give(ann, c.stops, 10000, L"S" + std::to_wstring(c.stops) + L"_");
        dialog->BuildRows();
        StatisticRow* row = Row(0);
        engLayout* info = row->info;
        EXPECT_EQ(Visible(info, "slider_group"), c.slider) << c.stops;
        // The test expects the header's "procent" object to be enabled exactly when the slider
        // shows.
        EXPECT_EQ(row->button->FindObject("procent")->IsEnabled(), c.slider) << c.stops;
        for (int s = 0; s < 5; ++s) EXPECT_EQ(Visible(info, "row" + std::to_string(s)), s < c.stops) << c.stops << "/" << s;

        // Scrolling up from the top leaves the first entry at 0.
        Post(info, "up", engVariant("click"));
        Frames(1);
        EXPECT_EQ(row->first, 0) << c.stops;
        // Four clicks down would reach 4 on a seven-stop list, but the test expects the first
        // entry to stop at 2 and go no further.
        for (int k = 0; k < 4; ++k) Post(info, "down", engVariant("click"));
        Frames(1);
        EXPECT_EQ(row->first, c.lastFirst) << c.stops;
        if (c.stops == 7) {
            // With the first entry at 2, slot 0 shows the third stop (id "3"), and slot 4 shows
            // the last one, "S7_6".
            EXPECT_EQ(Param(info, "id0"), L"3");
            EXPECT_EQ(Param(info, "name4"), L"S7_6");
            // The slider's value maps onto the scroll range 0..2 and is truncated: 2 x 0.5 = 1.
            Post(info, "slider", engVariant(0.5f), REQUEST_VALUE);
            Frames(1);
            EXPECT_EQ(row->first, 1) << "trunc(2 x 0.5)";
        }
        // The pass's player is deleted by hand here, and the next pass clears the list it sat in.
        world->players.front()->ownerships.clear();
        delete world->players.front();
    }
    // Drops the pointer to the player deleted in the last pass before the fixture tears down.
    world->players.clear();
}

TEST_F(StatisticTest, EntriesCutLongNamesAndShowLevelsAndMortgages) {
    Counter* ann = Player(L"Ann", 1000);
    // Cut to its first 29 characters plus "...". A name of exactly 29 characters is shown whole.
    const std::wstring longName = L"The Very Long Harbour Warehouse";  // 31 characters
    stopsOwned.push_back(std::make_unique<TradeStop>(longName, 0, 0, 0, 0));
    stopsOwned.back()->SetPrice(20000);
    world->stops.push_back(stopsOwned.back().get());
    ann->AddOwnership(stopsOwned.back().get());
    // The second entry is "Zed0", priced 10000, raised to level 3 and mortgaged.
    Give(ann, 1, 10000, L"Zed");
    stopsOwned.back()->SetLevel(3);
    stopsOwned.back()->SetMortgaged(true, 0);
    dialog->BuildRows();
    engLayout* info = Row(0)->info;
    EXPECT_EQ(Param(info, "name0"), longName.substr(0, 29) + L"...");
    EXPECT_EQ(StatisticRow::CutName(std::wstring(29, L'x')), std::wstring(29, L'x'));
    // The shown level is one above the stored level: level 0 reads "1", and level 3 reads "4".
    EXPECT_EQ(Param(info, "level0"), L"1");
    EXPECT_EQ(Param(info, "price0"), L"20,000");
    EXPECT_EQ(Param(info, "rent0"), L"2,000");
    EXPECT_FALSE(Visible(info, "mor0"));
    EXPECT_EQ(Param(info, "level1"), L"4");
    EXPECT_EQ(Param(info, "price1"), L"10,000") << "the base price, not raised by upgrades";
    // The rent of the level-3 stop grows with its level, while its price stays at the base 10000.
    EXPECT_EQ(Param(info, "rent1"), L"3,700");
    EXPECT_TRUE(Visible(info, "mor1"));
    auto* ico0 = dynamic_cast<engLayoutImageHolder*>(info->FindObject("ico0"));
    auto* ico1 = dynamic_cast<engLayoutImageHolder*>(info->FindObject("ico1"));
    ASSERT_TRUE(ico0 && ico1);
    // A stop at level 0 has no upgrade icon. At level 3 the icon is named after its level.
    EXPECT_EQ(ico0->GetImageName(0), "");
    EXPECT_EQ(ico1->GetImageName(0), "gfx/Stops/upgrade_lv3");
}

TEST_F(StatisticTest, ClickingAClosedHeaderSlidesTheOpenDrawerShutAndIgnoresClicksMeanwhile) {
    // Three players give three panels. Frames(2) lets the shown dialog lay out before positions
    // are read.
    for (const wchar_t* n : {L"Ann", L"Bob", L"Cid"}) Player(n, 1000);
    dialog->BuildRows();
    dialog->Show();
    Frames(2);
    // Rows 1 and 2 are both closed, so their gap is the closed spacing. Row 0 is open above row 1,
    // so that gap is wider by the drawer's slide distance.
    const float closedGap = Row(2)->button->GetCenter().y - Row(1)->button->GetCenter().y;
    const float openGap = Row(1)->button->GetCenter().y - Row(0)->button->GetCenter().y;
    EXPECT_NEAR(openGap - closedGap, StatisticRow::kSlide, 1.0f);

    // The open panel lies above: it closes, the third opens.
    Post(Row(2)->button, "push_button", engVariant("click"));
    Frames(1);
    EXPECT_TRUE(StatisticRow::sliding);
    Post(Row(1)->button, "push_button", engVariant("click"));  // ignored while sliding
    // Twenty frames of 0.05 s give the slide one second to finish.
    Frames(20);
    EXPECT_FALSE(StatisticRow::sliding);
    EXPECT_EQ(Row(0)->state, StatisticRow::CLOSED);
    EXPECT_EQ(Row(1)->state, StatisticRow::CLOSED);
    EXPECT_EQ(Row(2)->state, StatisticRow::OPEN);
    // Row 1 is still closed, so the spacing between headers 1 and 2 stays the closed gap even with
    // row 2 open.
    EXPECT_NEAR(Row(2)->button->GetCenter().y - Row(1)->button->GetCenter().y, closedGap, 1.0f);
    // Row 0 is now closed, so its drawer sits at the closed offset. Row 2's open drawer sits
    // kSlide further below its own header.
    EXPECT_NEAR(Row(2)->info->GetRoot()->GetOBB().GetCenter().y - Row(2)->button->GetCenter().y,
                Row(0)->info->GetRoot()->GetOBB().GetCenter().y - Row(0)->button->GetCenter().y + StatisticRow::kSlide,
                1.0f)
        << "the third drawer sits open under its header";

    // The open panel lies below: the first opens, the third closes.
    Post(Row(2)->button, "push_button", engVariant("click"));  // the open one: nothing
    // This click comes with no frames between it and the click before. Because the earlier click
    // on the open row started nothing, no slide is running and this one is taken.
    Post(Row(0)->button, "push_button", engVariant("click"));
    Frames(20);
    EXPECT_EQ(Row(0)->state, StatisticRow::OPEN);
    EXPECT_EQ(Row(1)->state, StatisticRow::CLOSED);
    EXPECT_EQ(Row(2)->state, StatisticRow::CLOSED);
    // With row 0 open again, the gap between headers 0 and 1 is back to its first width.
    EXPECT_NEAR(Row(1)->button->GetCenter().y - Row(0)->button->GetCenter().y, openGap, 1.0f);
}

TEST_F(StatisticTest, ClosingGivesTheScreensBackTheFlagsTheyHad) {
    Player(L"Ann", 1000);
    StandInBoard note;
    // A screen that was not taking the mouse before stays that way.
    ScreenManager::Instance()->Register(ScreenName::kNoteStartTurn, &note);
    // The note is shown with its first two flags off, to check they stay off after the dialog
    // closes.
    ScreenManager::Instance()->Show(ScreenName::kNoteStartTurn, 0, 0, 1, 1, 1);
    ASSERT_TRUE(world->ShowStatistics());
    // Showing the standings clears the board's first, second and fourth flags. It also clears the
    // note's third flag, gives the dialog every flag, and sets trigger 9.
    EXPECT_EQ(Flags("Board"), "00101");
    EXPECT_EQ(Flags(ScreenName::kNoteStartTurn), "00001");
    EXPECT_EQ(Flags(ScreenName::kStatisticDialog), "11111");
    EXPECT_EQ(GlobalData::Instance()->triggers[9], 1);
    Frames(2);
    // Closing through "continue" restores each screen to its own flags: all five for the board,
    // "00111" for the note.
    Send(dialog, Click("continue"));
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kStatisticDialog));
    EXPECT_EQ(Flags("Board"), "11111");
    EXPECT_EQ(Flags(ScreenName::kNoteStartTurn), "00111");
    // Closing empties both the dialog's rows and the shared static registry of rows.
    EXPECT_TRUE(dialog->Rows().empty());
    EXPECT_TRUE(StatisticRow::registry.empty());
    // The note is a local, so it comes off the stack before it goes out of scope.
    ScreenManager::Instance()->Unregister(ScreenName::kNoteStartTurn);
}

// Two stops priced 0 make all stops worth 0 in total. The share is then expected to be 0, both as
// shown and as stored.
TEST_F(StatisticTest, SharesAreZeroWhenTheStopsAreWorthNothing) {
    Counter* ann = Player(L"Ann", 1000);
    Give(ann, 2, 0, L"Free");
    dialog->BuildRows();
    EXPECT_EQ(Param(Row(0)->button, "procent"), L"0");
    EXPECT_EQ(Row(0)->percent, 0);
}

}  // namespace
