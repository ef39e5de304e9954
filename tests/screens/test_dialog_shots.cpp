// Pictures of the dialogs filled as in a game, for looking at them:
// VELMORA_SHOTS=<dir> test_screens --gtest_filter=DialogShots.* writes one
// PNG per dialog. Without the variable there is nothing to do.
#include <cstdlib>
#include <functional>

#include "DialogTestUtil.h"
#include "board/CardList.h"
#include "engine/EngineTest.h"
#include "layout/FontManager.h"
#include "screens/DialogAutoshop.h"
#include "screens/DialogBuyPlace.h"
#include "screens/DialogHospitalIn.h"
#include "screens/DialogNoMoney.h"
#include "screens/DialogPayRent.h"
#include "screens/DialogRivalsStop.h"
#include "screens/DialogStop.h"
#include "screens/MessageDialog.h"
#include "screens/Newspaper.h"
#include "screens/StandartDialog.h"
#include "screens/TradeDialog.h"

namespace {

// Pictures are taken only when the shots directory is set.
class DialogShots : public dlgtest::DialogTest {
protected:
    void SetUp() override {
        out = ShotsDir();
        // The skip comes before the base SetUp. TearDown still runs after a skip, which is why it
        // checks the same directory.
        if (out.empty()) GTEST_SKIP() << "VELMORA_SHOTS is not set";
        DialogTest::SetUp();
        engFontManager::Instance()->Load();
        stop = AddStop(STOP_TRADE, L"Harbour Cafe", 120000);
        // Up to five offers from the first products, each priced 1000 per slot above its product's
        // min (slot 2: min + 2000). Slot 3 is then emptied so a gap shows.
        if (!world->allProducts.empty()) {
            auto* trade = dynamic_cast<TradeStop*>(stop);
            for (int k = 0; k < 5 && k < static_cast<int>(world->allProducts.size()); ++k)
                trade->offers[k] = GoodsOffer{k, world->allProducts[k].min + 1000 * k, 4, 0};
            trade->offers[3].goodsId = -1;
        }
        // Pictures and info text are set only when an image manager exists.
        if (GlobalData::Instance()->imageManager) {
            stop->picture = GlobalData::Instance()->imageManager->LoadImageA("gfx/Stops/pic_cafe", nullptr);
            stop->infoText = L"A cafe by the water.";
        }
        player = AddPlayer(L"Zo\u00EB \u00C5ngstr\u00F6m Maximili\u00E1n Barro\u0161ek", 250000);  // the longest name
        rival = AddPlayer(L"Rex", 400000, false);
        rival->colour = TBaseColor<int>(85, 170, 255, 255);
        if (engImageManager* images = GlobalData::Instance()->imageManager) {
            player->SetFace(images->LoadImageA("gfx/Players/face03", nullptr));
            rival->SetFace(images->LoadImageA("gfx/Players/face07", nullptr));
        }
    }

    void TearDown() override {
        if (!out.empty()) DialogTest::TearDown();
    }

    // The name and ".png" are appended to the directory string as given.
    void Shoot(const std::string& name) { DialogTest::Shoot(out + name + ".png"); }

    std::string out;
    Stop* stop = nullptr;
    Counter* player = nullptr;
    Counter* rival = nullptr;
};

// In order: the free stop, the purchase confirmation, the stop as the player's own after buying,
// and the warning the build button brings up.
TEST_F(DialogShots, StopDialogs) {
    world->dialogStop->Show(stop);
    Shoot("dialog_stop_free");
    Click(world->dialogStop, "but_buy_place");
    Shoot("dialog_buy_place");
    Click(world->dialogBuyPlace, "but_buy");
    Shoot("dialog_stop_own");
    Click(world->dialogStop, "but_build");
    Shoot("dialog_stop_warning");
}

TEST_F(DialogShots, MortgagedStopRedeemedWithExactlyTheRedemption) {
    Own(player, stop, 1, true);
    // Money equal to the redemption exactly, the least that pays the mortgage off.
    player->money = stop->GetRedeemCost();
    world->dialogStop->Show(stop);
    Shoot("dialog_stop_mortgaged");
    Click(world->dialogStop, "but_buy_place");
    Shoot("dialog_stop_redeemed");
}

TEST_F(DialogShots, RentAndNoMoney) {
    Own(rival, stop, 2);
    player->stationId = 0;
    world->dialogPayRent->Show(stop);
    Shoot("dialog_pay_rent");
    world->dialogRivalsStop->Show(stop);
    Shoot("dialog_rivals_stop");
    Click(world->dialogRivalsStop, "but_close");
    // The rival's dialog is closed and given time to finish before the no-money dialog opens.
    Run(1.0f);
    Stop* mill = AddStop(STOP_TRADE, L"Old Mill", 80000);
    Own(player, mill, 2);
    // The Mill at level 2 with money at -25000 shows the dialog with a building price.
    player->money = -25000;
    world->dialogNoMoney->Show(mill);
    Shoot("dialog_nomoney");
    // A second stop with no buildings, for the picture after changing place.
    Own(player, AddStop(STOP_TRADE, L"Depot", 30000));
    Click(world->dialogNoMoney, "but_change_place");
    Shoot("dialog_nomoney_no_buildings");
}

TEST_F(DialogShots, TradeWithADiscountInForce) {
    player->stationId = 0;
    // A card with a 0.25 discount that the player holds. The first picture shows it held and the
    // second after the 25 button uses it.
    CardDef* card = CardList::Instance()->Find(CARD_DISCOUNT, 0.25f);
    ASSERT_NE(card, nullptr);
    player->AddCard(card, false);
    world->tradeDialog->Show(stop);
    Shoot("dialog_trade_discount_held");
    Click(world->tradeDialog, "but_25");
    Shoot("dialog_trade_discount_used");
}

TEST_F(DialogShots, TaxesOfNothing) {
    Stop* office = AddStop(STOP_TAXES, L"Tax Office", 0);
    // Puts the player on the office, the last stop added. The 5 in hand is what the taxes are
    // taken from.
    player->stationId = static_cast<int>(world->stops.size()) - 1;
    player->money = 5;
    world->VisitStop(office, player);
    Run(0.5f);  // the finance news spins in
    Shoot("news_taxes_nothing");
    Run(1.0f);
    Click(world->newspaper, "but_hide");
    Run(2.0f);
    Shoot("dialog_taxes_nothing");
}

TEST_F(DialogShots, SpecialStops) {
    // Nonzero gameplay sums so the special stop texts have numbers to show.
    g_gameplay.moneyOperations.startstopmoney = 200000;
    g_gameplay.HospitalStop.daysInHosp = 3;
    g_gameplay.HospitalStop.treatmentPice = 10000;
    Stop* start = AddStop(STOP_START, L"Central Station", 0);
    if (GlobalData::Instance()->imageManager)
        start->picture = GlobalData::Instance()->imageManager->LoadImageA("gfx/Stops/pic_start", nullptr);
    world->standartDialog->Show(start);
    Shoot("dialog_hospital");
    Click(world->standartDialog, "but_close");
    Run(1.0f);

    // The investors, after the visit moved the money.
    g_gameplay.investorStop.startInv = g_gameplay.investorStop.endInv = 30000;
    Stop* bank = AddStop(STOP_INVESTORS, L"Harbour Bank", 0);
    if (GlobalData::Instance()->imageManager)
        bank->picture = GlobalData::Instance()->imageManager->LoadImageA("gfx/Stops/pic_bank", nullptr);
    // The player stands on the bank, the last stop added, for the visit. The station is set back
    // to 0 afterwards.
    player->stationId = static_cast<int>(world->stops.size()) - 1;
    world->VisitStop(bank, player);
    Run(1.5f);  // the finance news spins in; reading it on brings the dialog
    Click(world->newspaper, "but_hide");
    Run(2.0f);
    Shoot("dialog_investors");
    Click(world->standartDialog, "but_close");
    Run(1.0f);
    player->stationId = 0;

    Stop* hospital = AddStop(STOP_HOSPITAL, L"St. Mary Hospital", 0);
    if (GlobalData::Instance()->imageManager)
        hospital->picture = GlobalData::Instance()->imageManager->LoadImageA("gfx/Stops/pic_hospital", nullptr);
    // Day 1 of the 3 hospital days set above.
    player->state = Counter::STATE_HOSPITAL;
    player->dayInHospital = 1;
    world->dialogHospitalIn->Show(hospital);
    Shoot("dialog_hospital_in");
    Click(world->dialogHospitalIn, "but_close");
    Run(1.0f);

    // The autoshop is pictured only when the world has at least two vehicles.
    if (world->vehicles.size() >= 2) {
        Stop* dealer = AddStop(STOP_AUTOSHOP, L"Car Dealer", 0);
        world->dialogAutoshop->Show(dealer);
        Shoot("dialog_autoshop");
    }
}

TEST_F(DialogShots, Questions) {
    for (const char* layout : {"message_restart", "message_end_level"}) {
        // Each dialog is built on the spot from its layout name, put up through the base's Show
        // and then filled with no stop.
        MessageDialog dialog(layout, layout);
        static_cast<LayoutWrapper&>(dialog).Show();
        dialog.Show(nullptr);
        Shoot(layout);
    }
}

}  // namespace
