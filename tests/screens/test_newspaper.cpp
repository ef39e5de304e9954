// The newspaper: its pages, the league of the richest, holding the turn while
// it is up, the command it hands on, and a second paper waiting for the first.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameScreensFixture.h"
#include "engine/IEngine.h"
#include "layout/FontManager.h"
#include "screens/Newspaper.h"
#include "world/ScreenNames.h"

using namespace scrfix;

namespace {

// 2026-03-14 09:05:59.
constexpr long long kMorning = 1773479159;

// A screen standing for the board under the paper.
class Board : public LayoutWrapper {
public:
    // The name set here is the one BoardFlags looks for on the screen stack.
    Board() { name = "Board"; }
};

// Each test starts with the board on the stack, shown with all five flags set, and with the
// paper's layout up but no page shown as news yet. Any change a test sees in BoardFlags therefore
// comes from the paper.
class NewspaperTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // Freezing the clock makes every date field read "03/2026". TearDown releases it again.
        engine::test::FixClock(kMorning);
        engFontManager::Instance()->Load();  // the page's words are drawn
        paper = new Newspaper();
        // This calls the base class's Show and skips Newspaper's own Show. The tests call
        // Newspaper's Show themselves when a page should come up.
        paper->LayoutWrapper::Show();
        // The paper stays a raw pointer that the fixture never deletes, because the world owns it.
        world->newspaper = paper;  // the world deletes it
        // Registering and showing the board with flags 1,1,1,1,1 gives the "11111" baseline that a
        // put-away paper must restore.
        ScreenManager::Instance()->Register(board.GetName(), &board);
        ScreenManager::Instance()->Show(board.GetName(), 1, 1, 1, 1, 1);
    }
    void TearDown() override {
        // The board is a fixture member destroyed after the test, so the singleton manager must
        // not keep a pointer to it.
        ScreenManager::Instance()->Unregister(board.GetName());
        engine::test::ReleaseClock();
        ScreensFixture::TearDown();
    }

    engLayout* Page() { return paper->GetLayout(); }
    // The board's five screen flags, "-" when it is not shown.
    static std::string BoardFlags() {
        // The function works on a copy of the stack entries and joins the board's flags as digits.
        // For example, flags 0,1,1,0,1 give "01101".
        const std::vector<ScreenEntry> stack = ScreenManager::Instance()->Entries();
        for (const ScreenEntry& e : stack) {
            if (e.screen->GetName() != "Board") continue;
            std::string out;
            for (int f : e.flags) out += std::to_string(f);
            return out;
        }
        return "-";
    }
    // Through the spin in, the click and the spin away.
    void ReadAndPutAway() {
        // The first animation end finishes the spin in, since clicks before it are ignored. The
        // click starts the spin away and moves the state to 1. The second animation end completes
        // it.
        Send(paper, AnimEnd("page"));
        Send(paper, Click("but_hide"));
        Send(paper, AnimEnd("page"));
    }
    // A stop of this price owned by the player.
    void Own(Counter* c, int price) {
        // The stop's price counts toward the owner's place in the league and toward the total of
        // all stops that the shares are taken from.
        TradeStop* stop = AddStop({}, price);
        c->AddOwnership(stop);
    }

    Board board;
    Newspaper* paper = nullptr;
};

TEST_F(NewspaperTest, ThePaperHoldsTheTurnUntilPutAwayThenSendsItsCommandOnce) {
    paper->ShowFinanceNews(L"Crisis!");
    // The capture names the command that is issued once the paper is fully gone.
    paper->SetCapture("asynchronous_newspaper");
    paper->Show();
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kNewspaper));
    EXPECT_EQ(BoardFlags(), "01101") << "the board is drawn but neither hears the mouse nor updates";
    EXPECT_TRUE(ComandManager::Instance()->paused);
    EXPECT_EQ(Param(Page(), "news_capture"), L"Crisis!");
    EXPECT_TRUE(ShownOnScreen(Page(), "fin_news"));
    EXPECT_FALSE(ShownOnScreen(Page(), "base_news"));

    Send(paper, Click("but_hide"));
    // The click arrives before the spin-in animation ends, so the state stays 0.
    EXPECT_EQ(paper->GetState(), 0) << "a click while it spins in is ignored";
    Send(paper, AnimEnd("page"));
    Send(paper, Click("but_hide"));
    EXPECT_EQ(paper->GetState(), 1);
    EXPECT_TRUE(world->issued.empty()) << "the command waits for the paper to be gone";
    Send(paper, AnimEnd("page"));
    EXPECT_FALSE(ScreenManager::Instance()->IsShown(ScreenName::kNewspaper));
    // Once the second animation end arrives, the board's flags, the pause and the command are all
    // handled together.
    EXPECT_EQ(BoardFlags(), "11111");
    EXPECT_FALSE(ComandManager::Instance()->paused);
    EXPECT_EQ(world->issued, std::vector<std::string>{"asynchronous_newspaper"});

    // A stray animation end, and a later paper with no command of its own, send nothing more.
    Send(paper, AnimEnd("page"));
    paper->ShowBaseNews(L"Calm day");
    paper->Show();
    ReadAndPutAway();
    // The list is unchanged, so the command was used up when it was sent and is not kept for the
    // next page.
    EXPECT_EQ(world->issued, std::vector<std::string>{"asynchronous_newspaper"});
}

TEST_F(NewspaperTest, ASecondPaperWaitsForTheFirstAndTheGameGetsItsScreensBack) {
    // The first Post shows its page at once. The second, posted while a page is up, is queued,
    // which is why WaitingCount is 1.
    paper->Post(Newspaper::PAGE_FINANCE, L"first", nullptr, "visit_special_stop");
    paper->Post(Newspaper::PAGE_BASE, L"second", nullptr, "after_event_showing");
    EXPECT_EQ(paper->WaitingCount(), 1u);
    EXPECT_EQ(Param(Page(), "news_capture"), L"first") << "the page on view is left alone";
    EXPECT_TRUE(ShownOnScreen(Page(), "fin_news"));

    // A plain show while one is up changes nothing either.
    paper->Show();
    // State 0 means the page is still spinning in and no put-away has begun.
    EXPECT_EQ(paper->GetState(), 0);

    ReadAndPutAway();
    EXPECT_EQ(world->issued, std::vector<std::string>{"visit_special_stop"});
    // Only the first page's command has gone out. The queued page appears without the board being
    // restored in between, so the flags stay "01101".
    EXPECT_EQ(paper->GetState(), 0) << "the waiting paper follows at once";
    EXPECT_TRUE(ShownOnScreen(Page(), "base_news"));
    EXPECT_EQ(Param(Page(), "txt_base_news"), L"second");
    EXPECT_EQ(BoardFlags(), "01101");

    ReadAndPutAway();
    EXPECT_EQ(world->issued, (std::vector<std::string>{"visit_special_stop", "after_event_showing"}));
    EXPECT_EQ(BoardFlags(), "11111") << "the state saved before the first paper comes back";
    EXPECT_FALSE(ComandManager::Instance()->paused);
    EXPECT_EQ(paper->WaitingCount(), 0u);
}

// Dan owns the most but is bankrupt, so the order is Bob and Cid at 1500, then Ann at 999. Bob's
// 1500 is shown as "1K", while Ann's 999 is shown as it is.
TEST_F(NewspaperTest, TheLeagueRanksTheThreeRichestAndShortensLargeSums) {
    Counter* ann = AddPlayer(1000, 5);
    Counter* bob = AddPlayer(1000, 5);
    Counter* cid = AddPlayer(1000, 5);
    Counter* dan = AddPlayer(1000, 5);
    ann->name = L"Ann";
    bob->name = L"Bob";
    cid->name = L"Cid";
    dan->name = L"Dan";
    Own(ann, 999);
    Own(bob, 1500);
    Own(cid, 1500);  // ties with Bob: the world's order holds
    Own(dan, 3000);
    // Bankruptcy takes Dan out of the ranking, but his 3000 still counts in the 6999 total.
    dan->flIsBankrupt = true;
    paper->ShowStatistic();
    EXPECT_TRUE(ShownOnScreen(Page(), "statistic"));
    EXPECT_FALSE(ShownOnScreen(Page(), "fin_news"));
    // The date comes from the fixed clock as month and year.
    EXPECT_EQ(Param(Page(), "date_statistic"), L"03/2026");
    EXPECT_EQ(Param(Page(), "name1"), L"Bob");
    EXPECT_EQ(Param(Page(), "name2"), L"Cid");
    EXPECT_EQ(Param(Page(), "name3"), L"Ann");
    EXPECT_EQ(Param(Page(), "sum1"), L"1K");
    EXPECT_EQ(Param(Page(), "sum3"), L"999");
    // Stops of 6999 in all (the bankrupt's stop still counts): 1500 is 21.4%.
    EXPECT_EQ(Param(Page(), "procent1"), L"21");
    // Ann's 999 out of 6999 is 14.27%, shown as 14.
    EXPECT_EQ(Param(Page(), "procent3"), L"14");

    // Two players left: place 3 is hidden altogether.
    cid->flIsBankrupt = true;
    // After Cid goes bankrupt, Ann moves up to place 2. All four fields of place 3 are then
    // hidden.
    paper->ShowStatistic();
    for (const char* var : {"name3", "procent3", "face3", "sum3"}) EXPECT_FALSE(Visible(Page(), var)) << var;
    for (const char* var : {"name2", "procent2", "face2", "sum2"}) EXPECT_TRUE(Visible(Page(), var)) << var;
    EXPECT_EQ(Param(Page(), "name2"), L"Ann");
}

// Ann owns 10000 of the 30000 in stops, so her share is 10000/30000 = 33.3%, shown as 33. Her
// money is shown with thousands separators and a "$" in front.
TEST_F(NewspaperTest, SharesAreTruncatedAndZeroWhenTheStopsAreWorthNothing) {
    Counter* ann = AddPlayer(250000, 5);
    Own(ann, 10000);
    // A stop with no owner still counts in the total the share is divided by.
    AddStop({}, 20000);  // unowned
    paper->ShowWinNews(L"Ann wins", ann);
    EXPECT_EQ(Param(Page(), "winer_percent"), L"33") << "a third, truncated";
    EXPECT_EQ(Param(Page(), "winer_money"), L"250,000");
    EXPECT_EQ(Shown(Page(), "winer_money"), L"$250,000");
    EXPECT_EQ(Param(Page(), "winer_date"), L"03/2026");
    EXPECT_TRUE(paper->IsAward());

    // A city whose stops are all worth nothing gives nobody a share.
    for (Stop* stop : world->stops) stop->SetPrice(0);
    // With every price at zero the total is zero. The test expects the share to read "0" on both
    // the winner's page and the league page.
    paper->ShowWinNews(L"Ann wins", ann);
    EXPECT_EQ(Param(Page(), "winer_percent"), L"0");
    paper->ShowStatistic();
    EXPECT_EQ(Param(Page(), "procent1"), L"0");
    EXPECT_FALSE(paper->IsAward()) << "the league is no award";
}

TEST_F(NewspaperTest, TheWinnersPageWithoutAWinnerHasOnlyItsTextAndDate) {
    // With no winner, the money field stays empty, but the text and date are still filled in.
    paper->ShowWinNews(L"A winner", nullptr);
    EXPECT_TRUE(ShownOnScreen(Page(), "base_win"));
    EXPECT_TRUE(Visible(Page(), "papper"));
    EXPECT_EQ(Param(Page(), "txt_base_win"), L"A winner");
    EXPECT_EQ(Param(Page(), "winer_date"), L"03/2026");
    EXPECT_EQ(Param(Page(), "winer_money"), L"");
    paper->SetCapture("player_win_game");
    paper->Show();
    ReadAndPutAway();
    EXPECT_FALSE(paper->IsAward());
    EXPECT_EQ(world->issued, std::vector<std::string>{"player_win_game"});

    std::wstring year = L"in %1";
    // The year replaces %1, padded to four digits: 7 becomes "0007".
    EXPECT_EQ(Newspaper::FormatYear(year, 7), L"in 0007");
}

// The winner's confetti celebrates around the page, never over its words:
// every text of the page is drawn the same with the confetti and without.
TEST_F(NewspaperTest, TheWinnersConfettiLeavesEveryTextOfThePageReadable) {
    Counter* ann = AddPlayer(250000, 5);
    ann->name = L"Ann";
    Own(ann, 100000);
    // Setting the world's winner lets ShowNews fill the winner's page with Ann's money and share.
    world->winner = ann;
    world->ShowNews(GameWorld::NEWS_WIN, L"Ann wins with 62% of Seattle!", "player_win_game");
    ASSERT_TRUE(ShownOnScreen(Page(), "papper"));
    // Eighty frames of 0.05 s each run 4 seconds of game time.
    for (int i = 0; i < 80; ++i) ScreenManager::Instance()->Update(0.05f);  // the spin, then confetti

    const auto draw = [] { ScreenManager::Instance()->Draw(); };
    const engine::test::Frame with = Render(draw);
    // The same frame is drawn again with "papper" hidden. The pixels that differ between the two
    // renders are what that object draws.
    Page()->ShowObject("papper", false);
    const engine::test::Frame without = Render(draw);

    // The lambda counts pixels in the half-open box from x0,y0 to x1,y1, clipped to the frame,
    // whose red, green or blue values differ. Alpha is not compared.
    auto differ = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, with.height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, with.width); ++x) {
                const EngineColor a = with.At(x, y), b = without.At(x, y);
                n += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        return n;
    };
    // The whole screen must differ somewhere. Otherwise the zero checks below would pass even with
    // no confetti drawn.
    EXPECT_GT(differ(0, 0, with.width, with.height), 0) << "no confetti on the screen";
    int ink = 0;  // the winner's line is drawn in dark letters
    // The bounds are read as x, y, width and height. The count of pixels with red below 100 proves
    // the line was really drawn, so an empty box cannot pass trivially.
    const float* line = Page()->FindObject("txt_base_win")->GetOBB().GetBounds();
    for (int y = static_cast<int>(line[1]); y < static_cast<int>(line[1] + line[3]); ++y)
        for (int x = static_cast<int>(line[0]); x < static_cast<int>(line[0] + line[2]); ++x) ink += without.At(x, y).r < 100;
    EXPECT_GT(ink, 50);
    for (const char* text : {"masthead", "motto", "win_head", "txt_base_win", "win_money_label", "winer_money",
                             "win_share_label", "winer_percent", "winer_date", "hide_caption"}) {
        const float* b = Page()->FindObject(text)->GetOBB().GetBounds();
        const int x = static_cast<int>(b[0]), y = static_cast<int>(b[1]);
        // One pixel is added to the width and height so the right and bottom edges survive the
        // truncation to int.
        EXPECT_EQ(differ(x, y, x + static_cast<int>(b[2]) + 1, y + static_cast<int>(b[3]) + 1), 0) << "confetti over " << text;
    }
}

TEST_F(NewspaperTest, TheWorldShowsItsPagesOrReadsThemAtOnceWhenAskedTo) {
    Counter* ann = AddPlayer(5000, 5);
    ann->name = L"Ann";
    world->ShowNews(GameWorld::NEWS_LOSE, L"Lost", "game_over");
    EXPECT_TRUE(ShownOnScreen(Page(), "base_lose"));
    EXPECT_EQ(Param(Page(), "txt_base_lose"), L"Lost");
    EXPECT_EQ(paper->GetCommand(), "game_over");
    ReadAndPutAway();
    EXPECT_EQ(world->issued, std::vector<std::string>{"game_over"});

    world->ShowFinanceNews(L"Ann owns 20%");
    EXPECT_EQ(Param(Page(), "news_capture"), L"Ann owns 20%");
    EXPECT_EQ(paper->GetCommand(), "") << "the wheel's news carries no command";
    ReadAndPutAway();

    // With close-at-once set, the paper goes straight to state 1. Its command is queued rather
    // than issued.
    world->newsCloseAtOnce = true;
    world->ShowNews(GameWorld::NEWS_FINANCE, L"Crisis", "asynchronous_newspaper");
    EXPECT_EQ(paper->GetState(), 1);
    EXPECT_EQ(QueuedCommands(), std::vector<std::string>{"asynchronous_newspaper@0.0"});
}

}  // namespace
