// Rule values for board tests, set for one test and put back afterwards.
#pragma once

#include "board/Gameplay.h"

class BoardRules {
public:
    BoardRules() : saved(g_gameplay) {
        g_gameplay.stops.oneStopUpgradePrice = 0.5f;
        g_gameplay.stops.sellcoef = 0.5f;
        g_gameplay.stops.coefPledge = 0.6f;
        g_gameplay.DialogNoMoney.morgage = 0.5f;
    }
    ~BoardRules() { g_gameplay = saved; }
    BoardRules(const BoardRules&) = delete;
    BoardRules& operator=(const BoardRules&) = delete;

private:
    Gameplay saved;
};
