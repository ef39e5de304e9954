// The world's side of the newspaper, the standings board, the tutorial and
// the in-game menu.
#include "screens/Newspaper.h"
#include "screens/StatisticDialog.h"
#include "world/GameWorld.h"
#include "world/TurnSupport.h"

using turn::Queue;

void GameWorld::ShowNews(NewsPage page, const std::wstring& text, const std::string& capture) {
    if (!newspaper || newsCloseAtOnce) {
        // Nobody reads it: the newspaper is closed at once.
        if (!capture.empty()) Queue(capture, 0.0f);
        return;
    }
    static const Newspaper::Page kPages[] = {Newspaper::PAGE_FINANCE, Newspaper::PAGE_BASE, Newspaper::PAGE_WIN,
                                             Newspaper::PAGE_LOSE, Newspaper::PAGE_STATISTIC};
    newspaper->Post(kPages[page], text, winner ? winner : CurrentPlayer(), capture);
}

void GameWorld::ShowFinanceNews(const std::wstring& text) { ShowNews(NEWS_FINANCE, text, std::string()); }

bool GameWorld::ShowStatistics() {
    if (!statisticDialog) return false;
    statisticDialog->BuildRows();
    statisticDialog->Show();
    return true;
}
