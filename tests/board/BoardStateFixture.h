// The program-wide board state that tests change: the rule values, the game
// type, the flag list and the players' numbering. Kept before a test and put
// back after it, so no test sees what another left.
#pragma once

#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "support/EngineFixture.h"

class BoardStateFixture : public support::EngineFixture {
protected:
    void SetUp() override {
        support::EngineFixture::SetUp();
        savedGameplay = g_gameplay;
        GlobalData* data = GlobalData::Instance();
        savedGameType = data->gameType;
        data->triggers.assign(GlobalData::kTriggerCount, 0);
        Counter::ResetIds();
        Counter::ClearPoints();
        Counter::SetStartName(L"");
    }

    void TearDown() override {
        g_gameplay = savedGameplay;
        GlobalData* data = GlobalData::Instance();
        data->gameType = savedGameType;
        data->triggers.assign(GlobalData::kTriggerCount, 0);
        Counter::ResetIds();
        Counter::ClearPoints();
        support::EngineFixture::TearDown();
    }

    Gameplay savedGameplay;
    int savedGameType = 0;
};
