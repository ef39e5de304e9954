// The special stops' dialog, the hospital stay and the car dealer.
#include "DialogTestUtil.h"
#include "app/Local.h"
#include "app/StringUtil.h"
#include "board/CardList.h"
#include "board/Level.h"
#include "screens/CardScreens.h"
#include "screens/DialogAutoshop.h"
#include "screens/DialogHospitalIn.h"
#include "screens/StandartDialog.h"

namespace {

using dlgtest::DialogTest;

// Looks up a localisation key in the engine's localiser; the tests compare dialog texts with this
// so that they hold in whatever language the test data loads.
std::wstring LocalText(const char* key) { return engLocal::Instance()->Localize(key); }

// Each special kind must show its own pair of localised type and description keys. The start stop
// fills in its bonus, and a stop kind the dialog does not handle falls through to an error text.
TEST_F(DialogTest, SpecialStopsNameTheirKindAndWhatTheyDo) {
    // The start stop's bonus, which the start text must show with thousands separators as
    // "200,000".
    g_gameplay.moneyOperations.startstopmoney = 200000;
    StandartDialog* dialog = world->standartDialog;
    ASSERT_NE(dialog, nullptr);
    AddPlayer(L"Ann", 1000);
    // One row per special kind: the stop constant and the localisation keys expected in
    // "stop_type" and "stop_text".
    struct Case {
        int kind;
        const char* type;
        const char* text;
    } cases[] = {{STOP_HOSPITAL, "StandartDialog6", "StandartDialog4"},
                 {STOP_INVESTORS, "StandartDialog7", "StandartDialog1"},
                 {STOP_TAXES, "StandartDialog10", "StandartDialog3"},
                 {STOP_PARKING, "StandartDialog8", "StandartDialog5"}};
    for (const Case& c : cases) {
        // The stops are made with price 0 and no infoText, so nothing below depends on a price or
        // a hint.
        Stop* stop = AddStop(c.kind, L"Special", 0);
        dialog->SetStop(stop);
        EXPECT_EQ(Text(dialog, "stop_type"), LocalText(c.type)) << c.kind;
        EXPECT_EQ(Text(dialog, "stop_text"), LocalText(c.text)) << c.kind;
        EXPECT_EQ(Text(dialog, "stop_name"), L"Special") << c.kind;
        // No information text: no "i" and no hint.
        EXPECT_FALSE(Visible(dialog, "ico_info")) << c.kind;
        // With no info text the attractions image stays disabled as well as hidden, so it carries
        // no empty hint.
        EXPECT_FALSE(Enabled(dialog, "img_attractions")) << c.kind;
    }
    Stop* start = AddStop(STOP_START, L"Start", 0);
    dialog->SetStop(start);
    std::wstring expected = LocalText("StandartDialog2");
    // FormatWith puts the bonus into the localised template; the find check below makes sure the
    // template really has a slot, so the equality is not met by an unchanged text.
    FormatWith(expected, L"200,000");
    EXPECT_EQ(Text(dialog, "stop_text"), expected);
    EXPECT_NE(expected.find(L"200,000"), std::wstring::npos);

    // The car dealer has its own dialog; given to this one, it falls into the unknown-type branch
    // and shows the fixed error strings.
    Stop* shop = AddStop(STOP_AUTOSHOP, L"Dealer", 0);
    dialog->SetStop(shop);
    EXPECT_EQ(Text(dialog, "stop_type"), L"ERROR!");
    EXPECT_EQ(Text(dialog, "stop_text"), L"[StandartDialog.SetStop]: Unknow stop's type!");
}

// An info text turns on the "i" icon and becomes the hint of the attractions image. Closing twice
// ends the turn only once and leaves the screen stack as it was.
TEST_F(DialogTest, SpecialStopDialogEndsTheTurnOnceAndAnInfoTextBecomesAHint) {
    StandartDialog* dialog = world->standartDialog;
    AddPlayer(L"Ann", 1000);
    Stop* bank = AddStop(STOP_INVESTORS, L"City Bank", 0);
    bank->infoText = L"Money grows here.";
    // Snapshot of the screen stack, so the dialog can be shown to remove itself completely once
    // closed.
    const std::vector<std::string> before = scrtest::Stack();
    dialog->Show(bank);
    EXPECT_TRUE(Visible(dialog, "ico_info"));
    EXPECT_TRUE(Enabled(dialog, "img_attractions"));
    EXPECT_EQ(std::wstring(Object(dialog, "img_attractions")->GetHint()), L"Money grows here.");
    Run(0.5f);
    Click(dialog, "but_close");
    // A second close click, which must not queue a second turn change.
    Click(dialog, "but_close");
    Run(1.0f);
    EXPECT_EQ(scrtest::Stack(), before);
    // The queue holds exactly one next_player (delay 1.0) followed by prepare_action, so the
    // double click produced no duplicate.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"next_player@1.0", "prepare_action@0.0"}));
}

// The visit moves the money first (with its newspaper); the dialog that
// follows tells what happened, and only for the visit of this turn.
TEST_F(DialogTest, TheInvestorsDialogSaysWhatTheyPaidOrTook) {
    // Both bounds are set to 10000, so the amount is fixed. Ann at 50000 gets 60000 in normal
    // times and 30000 in a crisis, a loss of twice the sum.
    g_gameplay.investorStop.startInv = g_gameplay.investorStop.endInv = 10000;
    StandartDialog* dialog = world->standartDialog;
    Counter* ann = AddPlayer(L"Ann", 50000);
    Stop* bank = AddStop(STOP_INVESTORS, L"City Bank", 0);
    // Station 0 is the bank just added, so the visit counts as Ann's own visit of this turn.
    ann->stationId = 0;
    struct Case {
        bool crisis;
        int money;
        const wchar_t* text;
    } cases[] = {{false, 60000, L"The investors paid you $10,000."},
                 {true, 30000, L"Crisis! The investors lost $20,000 of your money."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crisis);
        // Every case starts from the bare UI, so the IsShown check below sees the dialog this case
        // opened and not one left by the case before.
        ScreenManager::Instance()->HideAll();
        ScreenManager::Instance()->Show(ScreenName::kUI, 1, 1, 1, 1, 1);
        world->SetStateFlag(c.crisis ? 1 : 0, GameWorld::kStateCrisis);
        // Money is reset so each case's expected total is measured from 50000.
        ann->money = 50000;
        world->VisitStop(bank, ann);
        world->SetComand("visit_special_stop");  // the newspaper's hand-over
        EXPECT_EQ(ann->money, c.money);
        EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kStandartDialog));
        EXPECT_EQ(Text(dialog, "stop_text"), c.text);
    }
    // A later turn at the same stop (a card from the wheel) moved no money.
    world->SetComand("next_player");
    world->ShowCorrectDialog(bank);
    EXPECT_EQ(Text(dialog, "stop_text"), LocalText("StandartDialog1"));
}

// The tax office takes its share first (with its newspaper); the dialog that
// follows tells how much, or that a tax card spared the visitor.
TEST_F(DialogTest, TheTaxOfficeDialogSaysWhatWasPaid) {
    // A rate of 10 with equal bounds takes 10% of Ann's 50000, which is 5000, leaving 45000.
    g_gameplay.TaxesStop.startTax = g_gameplay.TaxesStop.endTax = 10;
    StandartDialog* dialog = world->standartDialog;
    Counter* ann = AddPlayer(L"Ann", 50000);
    Stop* office = AddStop(STOP_TAXES, L"Tax Office", 0);
    ann->stationId = 0;
    world->VisitStop(office, ann);
    world->SetComand("visit_special_stop");  // the newspaper's hand-over
    EXPECT_EQ(ann->money, 45000);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kStandartDialog));
    EXPECT_EQ(Text(dialog, "stop_text"), L"The tax office took $5,000 of your money.");

    // A later turn at the same stop paid nothing there.
    world->SetComand("next_player");
    // Same stop after next_player: only the generic tax description, no amount.
    world->ShowCorrectDialog(office);
    EXPECT_EQ(Text(dialog, "stop_text"), LocalText("StandartDialog3"));

    // With a tax card the person is offered it; used, nothing is paid and the dialog says so.
    ScreenManager::Instance()->HideAll();
    ScreenManager::Instance()->Show(ScreenName::kUI, 1, 1, 1, 1, 1);
    // The card lives on the stack for the whole test, so the pointer stored in Ann's cards stays
    // valid until the test ends.
    CardDef card;
    card.type = CARD_TAXES;
    card.value = 0.0f;
    ann->cards[CARD_TAXES].push_back(&card);
    world->VisitStop(office, ann);
    // ASSERT because the click below goes to the use-card dialog, which must be the one shown.
    ASSERT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kUseCard));
    Run(0.5f);
    Click(world->useCardDialog, "but_use");
    // Using the card queues an unnamed one-second command and then show_standart_dialog, rather
    // than opening the dialog at once.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"@1.0", "show_standart_dialog@0.0"}));
    // Runs the queued command directly, since nothing here pumps the command queue.
    world->SetComand("show_standart_dialog");
    // Still 45000 from the first visit: the second visit took nothing, and the card is spent.
    EXPECT_EQ(ann->money, 45000);
    EXPECT_TRUE(ann->cards[CARD_TAXES].empty());
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kStandartDialog));
    EXPECT_EQ(Text(dialog, "stop_text"), L"Your tax card spared you the taxes this time.");
}

// A hospital of 3 days at 10000 a day, with Ann on day 1 of her stay and holding 100000.
class HospitalTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        g_gameplay.HospitalStop.daysInHosp = 3;
        g_gameplay.HospitalStop.treatmentPice = 10000;
        hospital = AddStop(STOP_HOSPITAL, L"St. Mary", 0);
        player = AddPlayer(L"Ann", 100000);
        player->state = Counter::STATE_HOSPITAL;
        player->dayInHospital = 1;
        dialog = world->dialogHospitalIn;
        ASSERT_NE(dialog, nullptr);
    }

    Stop* hospital = nullptr;
    Counter* player = nullptr;
    DialogHospitalIn* dialog = nullptr;
};

// On day 1 of 3 the dialog shows 3 days and 3 × 10000 = 30,000. Treatment is enabled only with
// strictly more money, so 30001 enables it and exactly 30000 does not.
TEST_F(HospitalTest, ThePriceCoversTheDaysLeftAndNeedsMoreMoneyThanThat) {
    struct Case {
        int money;
        bool enabled;
    } cases[] = {{30001, true}, {30000, false}};
    for (const Case& c : cases) {
        player->money = c.money;
        dialog->Fill(hospital);
        EXPECT_EQ(Text(dialog, "day_left"), L"3");
        EXPECT_EQ(Text(dialog, "treatment"), L"30,000");
        EXPECT_TRUE(Visible(dialog, "treatment"));
        EXPECT_FALSE(Visible(dialog, "txt_procherk"));
        EXPECT_EQ(Enabled(dialog, "but_treatment"), c.enabled) << c.money;
    }
    // The last day: only the dash.
    player->dayInHospital = 3;
    dialog->Fill(hospital);
    EXPECT_TRUE(Visible(dialog, "txt_procherk"));
    EXPECT_FALSE(Visible(dialog, "treatment"));
    EXPECT_FALSE(Visible(dialog, "txt_insuarance"));
    EXPECT_FALSE(Enabled(dialog, "but_treatment"));
}

// The card is spent in place of money even though 100000 covers the 30000. The stay ends, the paid
// flag is set and the turn passes.
TEST_F(HospitalTest, AMedicalCardIsUsedEvenWhenThePlayerCouldPay) {
    CardDef card;
    card.type = CARD_MEDICAL;
    card.value = 0.0f;
    player->cards[CARD_MEDICAL].push_back(&card);
    dialog->Show(hospital);
    // The insurance line appears when a medical card is held, and it keeps the button enabled.
    EXPECT_TRUE(Visible(dialog, "txt_insuarance"));
    EXPECT_TRUE(Enabled(dialog, "but_treatment"));
    Run(0.5f);
    Click(dialog, "but_treatment");
    EXPECT_TRUE(player->cards[CARD_MEDICAL].empty());
    EXPECT_EQ(player->money, 100000);
    EXPECT_TRUE(player->flTreatmentWasPaid);
    EXPECT_EQ(player->state, Counter::STATE_FREE);
    Run(1.0f);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"next_player@1.0", "prepare_action@0.0"}));
}

// Paying 30000 takes 100000 down to 70000 and frees Ann. With 20000 the click only raises the
// warning, Ann stays in hospital, and the turn still passes.
TEST_F(HospitalTest, PayingEndsTheStayAndTooLittleMoneyOnlyWarns) {
    dialog->Show(hospital);
    Run(0.5f);
    Click(dialog, "but_treatment");
    EXPECT_EQ(player->money, 70000);
    EXPECT_EQ(player->state, Counter::STATE_FREE);
    Run(1.0f);

    // Drops the commands from the first payment, so the final check sees only those queued by the
    // second visit.
    ComandManager::Instance()->Clear();
    // Puts Ann back into a fresh, unpaid stay so the second Show starts as a new visit.
    player->state = Counter::STATE_HOSPITAL;
    player->flTreatmentWasPaid = false;
    player->money = 20000;
    dialog->Show(hospital);
    Run(0.5f);
    Click(dialog, "but_treatment");
    EXPECT_EQ(player->money, 20000);
    EXPECT_EQ(player->state, Counter::STATE_HOSPITAL);
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kPromptWarning));
    Run(1.0f);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"next_player@1.0", "prepare_action@0.0"}));
}

// Opened at a trade stop, neither dialog shows or touches trigger 0; each one only lets the turn
// move on.
TEST_F(DialogTest, HospitalAndDealerOpenedAtTheWrongStopLetTheTurnGoOn) {
    AddPlayer(L"Ann", 1000);
    Stop* trade = AddStop(STOP_TRADE, L"Cafe", 1000);
    const std::vector<std::string> before = scrtest::Stack();
    // The casts give the initializer list one element type, so both dialogs run through the same
    // loop.
    for (Dialog* dialog : {static_cast<Dialog*>(world->dialogHospitalIn), static_cast<Dialog*>(world->dialogAutoshop)}) {
        // Clears the queue per dialog so each one must queue its own next_player.
        ComandManager::Instance()->Clear();
        dialog->Show(trade);
        EXPECT_EQ(GlobalData::Instance()->triggers[0], 0);
        EXPECT_EQ(scrtest::Stack(), before);
        EXPECT_EQ(Commands(), (std::vector<std::string>{"next_player@1.0", "prepare_action@0.0"}));
    }
}

// Three cars priced 100000, 150000 and 400000 with cargo 3, 6 and 12, a level named Paris, and a
// player with 1,000,000 driving car 0.
class AutoshopTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        world->vehicles.assign(3, Vehicle());
        const int prices[] = {100000, 150000, 400000};
        const int cargo[] = {3, 6, 12};
        for (int i = 0; i < 3; ++i) {
            world->vehicles[i].price = prices[i];
            world->vehicles[i].cargoCapacity = cargo[i];
            world->vehicles[i].name = "Car" + std::to_string(i);
        }
        ASSERT_NE(world->level, nullptr);
        world->level->name = "Paris";
        shop = AddStop(STOP_AUTOSHOP, L"Dealer", 0);
        player = AddPlayer(L"Ann", 1000000);
        dialog = world->dialogAutoshop;
        ASSERT_NE(dialog, nullptr);
    }
    Stop* shop = nullptr;
    Counter* player = nullptr;
    DialogAutoshop* dialog = nullptr;
};

TEST_F(AutoshopTest, TheExchangePriceCountsTheOldCarAndTheCity) {
    dialog->Show(shop);
    // From car 0 in Paris the offer is car 1 at an exchange price of 120,000.
    EXPECT_EQ(Text(dialog, "price"), L"120,000");
    EXPECT_EQ(Text(dialog, "name1"), L"Car0");
    EXPECT_EQ(Text(dialog, "name2"), L"Car1");
    EXPECT_EQ(Text(dialog, "cargo2"), L"6");
    EXPECT_TRUE(Enabled(dialog, "but_trade"));
    EXPECT_FALSE(Visible(dialog, "veh_expecting"));
    // Cheaper than 90% of the old one: free.
    EXPECT_EQ(dialog->ExchangePrice(100000, 80000), 0);
    // A city of another name keeps the factor.
    dialog->SetCityFactor("Atlantis");
    // After an unknown city name the factor reads 2.0.
    EXPECT_FLOAT_EQ(dialog->cityFactor, 2.0f);
}

TEST_F(AutoshopTest, OnePurchasePerVisitAndTheLastCarShowsADash) {
    // Campaign mode, so the purchase can set trigger 29.
    GlobalData::Instance()->gameType = GlobalData::kGameCampaign;
    dialog->Show(shop);
    Run(0.5f);
    Click(dialog, "but_trade");
    EXPECT_EQ(player->vehId, 1);
    // 1,000,000 − 120,000 = 880,000 for the move from car 0 to car 1.
    EXPECT_EQ(player->money, 880000);
    EXPECT_FALSE(Enabled(dialog, "but_trade"));
    // One purchase per visit: the offer is replaced by the dash and the button stays off, although
    // car 2 is named as the next one.
    EXPECT_EQ(Text(dialog, "price"), L"--");
    EXPECT_EQ(Text(dialog, "name2"), L"Car2");
    EXPECT_EQ(GlobalData::Instance()->triggers[29], 1);
    Click(dialog, "but_close");
    Run(1.0f);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"next_player@1.0", "prepare_action@0.0"}));

    // Car 2 is the last, so there is nothing to offer: both names show it, the price is a dash and
    // the waiting notice appears.
    player->SetVehicle(2);
    dialog->Show(shop);
    EXPECT_EQ(Text(dialog, "price"), L"--");
    EXPECT_EQ(Text(dialog, "name1"), L"Car2");
    EXPECT_EQ(Text(dialog, "name2"), L"Car2");
    EXPECT_FALSE(Enabled(dialog, "but_trade"));
    EXPECT_TRUE(Visible(dialog, "veh_expecting"));
}

TEST_F(AutoshopTest, TooLittleMoneyDisablesTheSaleAndWarns) {
    // One short of the 120000 exchange price.
    player->money = 119999;
    dialog->Show(shop);
    EXPECT_FALSE(Enabled(dialog, "but_trade"));
    EXPECT_TRUE(ScreenManager::Instance()->IsShown(ScreenName::kPromptWarning));
    // Calling BuyVehicle directly still buys nothing, so the money check is not only in the
    // button's enabled state.
    dialog->BuyVehicle();
    EXPECT_EQ(player->vehId, 0);
}

}  // namespace
