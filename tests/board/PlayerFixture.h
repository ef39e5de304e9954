// A headless engine, a ring of stops behind the recording world, rule values
// of our own and a card catalogue fixture; shared state of the players and the
// global data is reset around every test.
#pragma once

#include <string>
#include <vector>

#include "BoardStateFixture.h"
#include "PlayerTestWorld.h"
#include "board/CardList.h"
#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "engine/Platform.h"

class PlayerFixture : public BoardStateFixture {
protected:
    // The base SetUp runs first and saves g_gameplay, so every rule written below is put back by
    // BoardStateFixture::TearDown after the test.
    void SetUp() override {
        BoardStateFixture::SetUp();
        // The same four price coefficients that BoardRules sets, so tests using either see equal
        // stop, sale, pledge and mortgage figures.
        g_gameplay.stops.oneStopUpgradePrice = 0.5f;
        g_gameplay.stops.sellcoef = 0.5f;
        g_gameplay.stops.coefPledge = 0.6f;
        g_gameplay.DialogNoMoney.morgage = 0.5f;
        g_gameplay.HospitalStop.daysInHosp = 2;
        g_gameplay.HumanPlayer.coefSpeedBeginer = 1.0f;
        g_gameplay.HumanPlayer.coefSpeedProfessional = 2.0f;
        g_gameplay.TaxesStop.endTax = 15;
        g_gameplay.Card.priceIncrease = 0.1f;
        g_gameplay.Card.stepsForBuyNewCard = 5;
        g_gameplay.vehicles.repaircoef = 0.5f;

        GlobalData* data = GlobalData::Instance();
        // The base fixture saved the previous game type and restores it on TearDown.
        data->gameType = GlobalData::kGameCustom;
        data->pendingSales.clear();
        // Each test reloads the shared CardList singleton from kCards, so cards loaded by an
        // earlier test are replaced.
        LoadCards(kCards);
        // A fixed seed makes every random draw in a test repeat from run to run.
        Platform::rand_seed(1234);
    }

    void TearDown() override {
        // The stops belong to the world and are dropped here, before the base fixture resets the
        // counters and the rules; pending sales are program-wide, so they are cleared so that the
        // next test starts with none.
        world.stops.clear();
        GlobalData::Instance()->pendingSales.clear();
        BoardStateFixture::TearDown();
    }

    void LoadCards(const char* text) {
        const std::string path = ScratchDir() + "cards.xml";
        support::WriteFile(path, text);
        CardList::Instance()->Load(path.c_str());
    }

    // Returns null when no loaded card has this type and value.
    CardDef* Card(int type, float value) { return CardList::Instance()->Find(type, value); }

    // Runs frames until the piece has ended its move; false when it never does.
    bool DriveUntilArrived(Counter& c, int maxFrames = 5000) {
        // At 1/30 s a frame, the default 5000 frames allow about 167 seconds of game time.
        for (int i = 0; i < maxFrames; ++i) {
            c.Update(1.0f / 30.0f);
            // Arrival needs all three at once: no step in progress, no turns left and no move to a
            // set position.
            if (!c.flInMoving && c.turns <= 0 && !c.flMovingToPos) return true;
        }
        return false;
    }

    // Eight cards, each with weight 5, for a total weight of 40 if weights add up as the card list
    // tests show; four of them are turns cards, with values -2, -1, 1 and 2.
    static constexpr const char* kCards =
        "<cards>"
        "<card type=\"discount\" value=\"0.25\" coef=\"5\" price=\"15000\"/>"
        "<card type=\"discount\" value=\"0.5\" coef=\"5\" price=\"25000\"/>"
        "<card type=\"turns\" value=\"-2\" coef=\"5\" price=\"8000\"/>"
        "<card type=\"turns\" value=\"-1\" coef=\"5\" price=\"6000\"/>"
        "<card type=\"turns\" value=\"1\" coef=\"5\" price=\"6000\"/>"
        "<card type=\"turns\" value=\"2\" coef=\"5\" price=\"8000\"/>"
        "<card type=\"medical\" value=\"0\" coef=\"5\" price=\"10000\"/>"
        "<card type=\"parking\" value=\"0\" coef=\"5\" price=\"10000\"/>"
        "</cards>";

    PlayerTestWorld world;
};
