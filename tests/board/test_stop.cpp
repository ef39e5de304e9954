/*
 * Tests the stop objects: what the factory builds for each kind, how the plate and building images
 * of a layout fix a stop's anchor and rectangles, where the camera puts the layout, how owners,
 * levels and mortgages change the hint and marks, the sold effect timer, the daily trade tables,
 * and buying and selling at a trade point. The fixture writes one layout file per kind into a
 * scratch resource folder and points the engine at it before any stop is built. RecordingWorldLink
 * keeps each call a stop makes to the world, so tests count calls or read the last one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BoardRules.h"
#include "RecordingWorldLink.h"
#include "app/Local.h"
#include "board/Counter.h"
#include "board/Stop.h"
#include "layout/ImageWidget.h"
#include "support/EngineFixture.h"

namespace {

// A stop layout: the building "base" 100x60 around (0, -20), the plate
// "but_base" 40x20 around (10, 15), and the marks the stop drives.
const char* const kPlainStopLayout = R"(<root size="200|200">
  <obj class="object" name="root" var="root" center="0|0" size="200|200">
    <obj class="image" name="base" var="base" center="0|-20" size="100|60"/>
    <obj class="image" name="but_base" var="but_base" center="10|15" size="40|20"/>
    <obj class="image" name="player_color" var="player_color" center="0|0" size="10|10"/>
    <obj class="image" name="upgrades" var="upgrades" center="0|0" size="10|10"/>
    <obj class="image" name="morgage" var="morgage" center="0|0" size="10|10" visible="0"/>
    <obj class="image" name="sold_effect" var="sold_effect" center="0|0" size="10|10" visible="0"/>
    <obj class="image" name="ico" var="ico" center="0|0" size="10|10"/>
  </obj>
</root>)";

// A layout with neither "base" nor "but_base".
const char* const kBareLayout = R"(<root size="200|200">
  <obj class="object" name="root" var="root" center="0|0" size="200|200"/>
</root>)";

// The camera shift and scale are globals shared by every test, so SetUp saves them and TearDown
// puts them back.
class StopTest : public support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const std::string res = ScratchDir() + "res/";
        // Every kind gets a layout file because each stop loads its own on construction; parking
        // alone gets the bare layout so a stop with neither plate nor building can be tested.
        for (int kind = 0; kind < STOP_KIND_COUNT; ++kind)
            support::WriteFile(res + "Layouts/" + Stop::LayoutName(kind) + ".xml",
                               kind == STOP_PARKING ? kBareLayout : kPlainStopLayout);
        // Widening each byte to a wchar_t keeps an ASCII path intact.
        engine->SetString(ENG_STR_RESOURCE_DIR, std::wstring(res.begin(), res.end()).c_str());
        savedShift = g_cameraShift;
        savedScale = g_cameraScale;
        // The human and the rival differ in owner type, which decides between the own and rival
        // pop-ups, and in id; the colours are checked on the "player_color" mark.
        human.owner = Counter::OWNER_HUMAN;
        rival.owner = Counter::OWNER_COMPUTER;
        rival.id = 1;
        human.colour = TBaseColor<int>(255, 102, 107, 255);
        rival.colour = TBaseColor<int>(85, 170, 255, 255);
    }
    void TearDown() override {
        g_cameraShift = savedShift;
        g_cameraScale = savedScale;
        EngineFixture::TearDown();
    }

    engLayoutObject* Object(Stop& stop, const char* var) { return stop.GetLayout()->FindObject(var); }
    std::string Picture(Stop& stop, const char* var) {
        auto* image = dynamic_cast<engLayoutImage*>(Object(stop, var));
        return image ? image->GetImageName(0) : "<none>";
    }
    // A stop's hint listener can be replaced when its owner mark is refreshed, so this looks up
    // the current listener on every call.
    RecordingWorldLink::Hint* HintOf(Stop& stop) { return link.HintOf(stop.GetHintListener()); }

    BoardRules rules;
    RecordingWorldLink link;
    Counter human;
    Counter rival;
    engPointF savedShift, savedScale;
};

}  // namespace

// Kind 9 is not one of the named kinds and is expected to come back as a buyable trade stop with
// goods.
TEST_F(StopTest, EachKindGetsItsClassLayoutAndHint) {
    const struct {
        int kind;
        bool buyable, hasGoods;
        const char* caption;
    } cases[] = {
        {STOP_TRADE, true, true, ""},          {STOP_HOSPITAL, false, true, "Hospital"},
        {STOP_AUTOSHOP, false, false, "Autoshop"}, {STOP_INVESTORS, false, true, "Investors"},
        {STOP_START, false, true, "Start"},    {STOP_TAXES, false, true, "Taxes"},
        {STOP_PARKING, false, true, "Parking"}, {9, true, true, ""},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Stop> stop(Stop::Create(c.kind, L"Fish Market", 3, 0, 100, 200));
        const int kind = c.kind == 9 ? STOP_TRADE : c.kind;
        EXPECT_EQ(stop->kind, kind);
        EXPECT_EQ(stop->IsBuyable(), c.buyable) << c.kind;
        EXPECT_EQ(stop->hasGoods, c.hasGoods) << c.kind;
        // hasGoods must match whether the object really is a TradeStop, so the flag and the class
        // cannot disagree.
        EXPECT_EQ(dynamic_cast<TradeStop*>(stop.get()) != nullptr, c.hasGoods) << c.kind;
        EXPECT_EQ(stop->GetName(), L"Fish Market");
        EXPECT_EQ(stop->stationIndex, 3);
        EXPECT_EQ(stop->nextWaypoint, -1);
        ASSERT_TRUE(stop->layoutBuilt);
        EXPECT_EQ(stop->GetLayout()->GetListener(), stop->GetHintListener());
        RecordingWorldLink::Hint* hint = HintOf(*stop);
        ASSERT_NE(hint, nullptr) << c.kind;
        // Trade stops show their own name on the free-stop hint; every other kind shows its
        // localized caption instead.
        if (kind == STOP_TRADE) {
            EXPECT_EQ(stop->hintMode, HINT_FREE_STOP);
            EXPECT_EQ(hint->text1, L"Fish Market");
        } else {
            EXPECT_EQ(stop->hintMode, HINT_SPECIAL_STOP);
            EXPECT_EQ(hint->text1, engLocal::Instance()->Localize(c.caption)) << c.kind;
        }
    }
    // Each stop in the loop is destroyed at the end of its pass, so empty pop-ups show that
    // destruction takes the listener off again.
    EXPECT_TRUE(link.OnPopup(HINT_FREE_STOP).empty()) << "deleted stops leave their pop-ups";
    EXPECT_TRUE(link.OnPopup(HINT_SPECIAL_STOP).empty());
}

// Worked numbers for a stop at (100, 200): the plate centre (10, 15) gives anchor point (110,
// 215), and its 40x20 size gives hitRect x = 110 - 20 = 90, y = 215 - 10 = 205; the building
// centre (0, -20) and size 100x60 give baseRect x = 100 - 50 = 50, y = 200 - 20 - 30 = 150.
TEST_F(StopTest, ThePlateGivesTheAnchorAndClickAreaEdgesIncluded) {
    TradeStop stop(L"Mill", 0, 0, 100, 200);
    EXPECT_EQ(stop.anchor, (engPoint{10, 15}));
    EXPECT_FLOAT_EQ(stop.GetAnchorPoint().x, 110.0f);
    EXPECT_FLOAT_EQ(stop.GetAnchorPoint().y, 215.0f);
    EXPECT_EQ(stop.hitRect.x, 90);
    EXPECT_EQ(stop.hitRect.y, 205);
    EXPECT_EQ(stop.hitRect.w, 40);
    EXPECT_EQ(stop.hitRect.h, 20);
    EXPECT_EQ(stop.baseRect.x, 50);
    EXPECT_EQ(stop.baseRect.y, 150);
    EXPECT_EQ(stop.baseRect.w, 100);

    // With the shift rounded to (-1, 2), the hit rectangle covers x from 89 to 129 and y from 207
    // to 227; the cases check both ends of each range and one pixel past them, so the right and
    // bottom edges count as inside.
    g_cameraShift = engPointF{-0.6f, 2.4f};  // rounds to (-1, 2)
    const struct {
        int x, y;
        bool hit;
    } cases[] = {{89, 207, true}, {129, 227, true}, {88, 207, false}, {130, 207, false},
                 {100, 206, false}, {100, 228, false}, {110, 217, true}};
    for (const auto& c : cases) EXPECT_EQ(stop.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;

    // MoveBy shifts the position and both rectangles, while SetPosition rounds (7.5, 8.4) to (8,
    // 8) and leaves the rectangles where they were.
    stop.MoveBy(5, -5);
    EXPECT_EQ(stop.position, (engPoint{105, 195}));
    EXPECT_EQ(stop.hitRect.x, 95);
    EXPECT_EQ(stop.baseRect.y, 145);
    stop.SetPosition(7.5f, 8.4f);
    EXPECT_EQ(stop.position, (engPoint{8, 8}));
    EXPECT_EQ(stop.hitRect.x, 95) << "the rectangles stay";
}

// The layout centre is the stop's position plus the rounded shift, times the scale: x = (100 + 10)
// * 2 = 220, y = (200 - 21) * 0.5 = 89.5.
TEST_F(StopTest, TheLayoutStandsWhereTheCameraShowsTheStop) {
    TradeStop stop(L"Mill", 0, 0, 100, 200);
    g_cameraShift = engPointF{10.4f, -20.6f};  // rounds to (10, -21)
    g_cameraScale = engPointF{2.0f, 0.5f};
    stop.PlaceOnScreen();
    EXPECT_FLOAT_EQ(stop.GetLayout()->GetCenter().x, 220.0f);
    EXPECT_FLOAT_EQ(stop.GetLayout()->GetCenter().y, 89.5f);
    EXPECT_FLOAT_EQ(stop.GetLayout()->GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(stop.GetLayout()->GetScale().y, 0.5f);
}

// Without plate or building the anchor is zero and both rectangles shrink to the stop's point, so
// only that exact pixel hits.
TEST_F(StopTest, ALayoutWithoutPlateOrBuildingStandsAtTheStopsPoint) {
    ParkingStop stop(L"North Parking", 0, 0, 300, 400);
    EXPECT_EQ(stop.anchor, (engPoint{0, 0}));
    EXPECT_FLOAT_EQ(stop.GetAnchorPoint().x, 300.0f);
    EXPECT_FLOAT_EQ(stop.GetAnchorPoint().y, 400.0f);
    EXPECT_EQ(stop.hitRect.x, 300);
    EXPECT_EQ(stop.hitRect.y, 400);
    EXPECT_EQ(stop.hitRect.w, 0);
    EXPECT_EQ(stop.baseRect.x, 300);
    EXPECT_EQ(stop.baseRect.h, 0);
    EXPECT_TRUE(stop.HitTest(300, 400));
    EXPECT_FALSE(stop.HitTest(301, 400));
}

// A price of 40000 gives a rent of 4000, a tenth, at level 0 and 4400 at level 1; each owner
// change moves the stop's listener from one pop-up to another.
TEST_F(StopTest, OwnersMoveTheStopBetweenHintPopUps) {
    TradeStop stop(L"Mill", 0, 0, 0, 0);
    stop.SetPrice(40000);
    EXPECT_EQ(HintOf(stop)->price, 40000);

    stop.SetOwner(&human);
    EXPECT_EQ(stop.hintMode, HINT_OWN_STOP);
    EXPECT_TRUE(stop.everOwned);
    EXPECT_TRUE(link.OnPopup(HINT_FREE_STOP).empty());
    ASSERT_EQ(link.OnPopup(HINT_OWN_STOP).size(), 1u);
    EXPECT_EQ(HintOf(stop)->owner, &human);
    EXPECT_EQ(HintOf(stop)->rent, 4000);
    EXPECT_EQ(HintOf(stop)->text1, L"Mill");
    EXPECT_EQ(*Object(stop, "player_color")->GetColor(), human.colour);

    stop.SetLevel(1);
    EXPECT_EQ(HintOf(stop)->rent, 4400);

    stop.SetOwner(&rival);
    EXPECT_EQ(stop.hintMode, HINT_RIVAL_STOP);
    EXPECT_TRUE(link.OnPopup(HINT_OWN_STOP).empty());
    EXPECT_EQ(link.OnPopup(HINT_RIVAL_STOP).size(), 1u);

    stop.SetOwner(nullptr);
    EXPECT_EQ(stop.hintMode, HINT_FREE_STOP);
    EXPECT_EQ(stop.GetOwner(), nullptr);
    EXPECT_TRUE(link.OnPopup(HINT_RIVAL_STOP).empty());
    EXPECT_EQ(link.OnPopup(HINT_FREE_STOP).size(), 1u);
    EXPECT_EQ(HintOf(stop)->price, 40000);
    // everOwned stays set after the stop is freed, so it records past ownership, not the current
    // owner.
    EXPECT_TRUE(stop.everOwned);

    // Freeing a free stop again keeps one listener on the pop-up.
    stop.SetOwner(nullptr);
    EXPECT_EQ(link.OnPopup(HINT_FREE_STOP).size(), 1u);
}

// RefreshOwnerMark does nothing to the hint while the current player is a computer.
TEST_F(StopTest, RefreshingOwnerMarksTouchesNoHintOnComputerTurns) {
    PlayersCounter second;  // another human at the machine
    second.owner = Counter::OWNER_HUMAN;
    TradeStop theirs(L"Pier", 1, 0, 0, 0);
    TradeStop rivals(L"Dock", 2, 0, 0, 0);
    theirs.SetOwner(&second);
    rivals.SetOwner(&rival);
    engLayout::Listener* const before = theirs.GetHintListener();

    link.currentPlayer = &rival;
    theirs.RefreshOwnerMark();
    rivals.RefreshOwnerMark();
    EXPECT_EQ(theirs.GetHintListener(), before);
    // The four AddHintListener calls all come from setting up the two stops; the computer turn
    // added none.
    EXPECT_EQ(link.Count("AddHintListener"), 4);

    // A human turn renews the mark of another human's stop, still on one pop-up.
    link.currentPlayer = &human;
    theirs.RefreshOwnerMark();
    rivals.RefreshOwnerMark();
    EXPECT_NE(theirs.GetHintListener(), before);
    EXPECT_EQ(theirs.hintMode, HINT_OWN_STOP);
    EXPECT_EQ(HintOf(theirs)->owner, &second);
    EXPECT_EQ(link.OnPopup(HINT_OWN_STOP).size(), 1u);
    EXPECT_EQ(rivals.hintMode, HINT_RIVAL_STOP);
    // The human turn adds one more listener, only for the other human's stop; the rival's stop
    // keeps its own.
    EXPECT_EQ(link.Count("AddHintListener"), 5);
}

// With a price of 100000, the rent is 11000 at level 1 and 10000 at level 0; going down a level
// refunds 37500, and at level 0 Downgrade fails.
TEST_F(StopTest, LevelsShowTheirIconAndMortgageItsMark) {
    TradeStop stop(L"Mill", 0, 0, 0, 0);
    stop.SetPrice(100000);
    stop.SetOwner(&human);
    human.money = 1000000;

    ASSERT_TRUE(stop.Upgrade());
    EXPECT_EQ(Picture(stop, "upgrades"), "gfx\\Stops\\upgrade_lv1");
    EXPECT_EQ(HintOf(stop)->rent, 11000);
    stop.SetLevel(7);
    EXPECT_EQ(Picture(stop, "upgrades"), "gfx\\Stops\\upgrade_lv7");
    stop.SetLevel(1);
    const int before = human.money;
    ASSERT_TRUE(stop.Downgrade());
    EXPECT_EQ(human.money, before + 37500);
    EXPECT_EQ(Picture(stop, "upgrades"), "");
    EXPECT_EQ(HintOf(stop)->rent, 10000);
    EXPECT_FALSE(stop.Downgrade());

    // The second argument decides whether the world is told: 1 records NoteStopMortgaged with
    // owner and stop, and 0, as on restore, only shows the mark.
    stop.SetMortgaged(true, 1);
    EXPECT_TRUE(Object(stop, "morgage")->IsVisible());
    ASSERT_EQ(link.Count("NoteStopMortgaged"), 1);
    EXPECT_EQ(link.Last("NoteStopMortgaged")->a, &human);
    EXPECT_EQ(link.Last("NoteStopMortgaged")->b, &stop);
    stop.SetMortgaged(false, 1);
    EXPECT_FALSE(Object(stop, "morgage")->IsVisible());
    stop.SetMortgaged(true, 0);  // restored from a saved game
    EXPECT_TRUE(Object(stop, "morgage")->IsVisible());
    EXPECT_EQ(link.Count("NoteStopMortgaged"), 1);
}

// 10 s plus 5 s reaches exactly 15 s and the effect stays on; only time strictly past 15 s turns
// it off and hides the image.
TEST_F(StopTest, ASoldEffectGoesOffOnTheFirstUpdatePastFifteenSeconds) {
    TradeStop stop(L"Mill", 0, 0, 0, 0);
    stop.StartSoldEffect();
    EXPECT_TRUE(Object(stop, "sold_effect")->IsVisible());
    stop.Update(10.0f);
    stop.Update(5.0f);
    EXPECT_TRUE(stop.soldEffectOn) << "at exactly 15 s";
    stop.Update(0.01f);
    EXPECT_FALSE(stop.soldEffectOn);
    EXPECT_FALSE(Object(stop, "sold_effect")->IsVisible());
}

// NewDay copies today's table into yesterday, clears today to (-1, -1) and adds one day to each
// counter, so 0 becomes 1 and 3 becomes 4.
TEST_F(StopTest, ANewDaySwapsTheTablesAndAgesTheSlots) {
    TradeStop stop(L"Mill", 0, 0, 0, 0);
    stop.today[2] = {7, 8};
    stop.daysUntraded[4] = 3;
    stop.NewDay();
    EXPECT_EQ(stop.yesterday[2], (std::pair<int, int>(7, 8)));
    for (int i = 0; i < TradeStop::OFFER_SLOTS; ++i) EXPECT_EQ(stop.today[i], (std::pair<int, int>(-1, -1)));
    EXPECT_EQ(stop.daysUntraded[0], 1);
    EXPECT_EQ(stop.daysUntraded[4], 4);
    stop.ClearCounter(4);
    // ClearCounter is also called with 9; only the reset of slot 4 is checked.
    stop.ClearCounter(9);
    EXPECT_EQ(stop.daysUntraded[4], 0);
}

// MarkVisited sets the flag on the trade point and the autoshop but not on the start; SetHidden
// changes only the autoshop's invisible value.
TEST_F(StopTest, OnlyTradePointsAndTheAutoshopMarkVisitsAndHide) {
    TradeStop trade(L"Mill", 0, 0, 0, 0);
    StartStop start(L"Square", 1, 0, 0, 0);
    AutoshopStop shop(L"Cars", 2, 0, 0, 0);
    trade.MarkVisited();
    start.MarkVisited();
    shop.MarkVisited();
    EXPECT_TRUE(trade.visited);
    EXPECT_FALSE(start.visited);
    EXPECT_TRUE(shop.visited);
    trade.SetHidden(1);
    shop.SetHidden(1);
    EXPECT_EQ(trade.invisible, 0);
    EXPECT_EQ(shop.invisible, 1);
}

// The crisis icon and the normal icon are two different image names in the same folder.
TEST_F(StopTest, TheBankShowsACrisis) {
    BankStop bank(L"City Bank", 0, 0, 0, 0);
    bank.SetCrisisIcon(true);
    EXPECT_EQ(Picture(bank, "ico"), "gfx/Stops/ico_stopBank_crisis");
    bank.SetCrisisIcon(false);
    EXPECT_EQ(Picture(bank, "ico"), "gfx/Stops/ico_stopBank");
}

namespace {

// A trade point (station 4) offering goods 3 twice and goods 5 cheaply, and a
// player standing at it with room for three units.
class TradeTest : public StopTest {
protected:
    // Offer 0 sells goods 3 at 12500 with two units, offer 1 sells goods 5 at 800 with units to
    // spare, and offer 2 takes goods 3 at 20000 with no units. Every counter starts at 9 so that a
    // 0 shows which slot traded, and the player stands at station 4, the stop's own.
    void SetUp() override {
        StopTest::SetUp();
        stop = std::make_unique<TradeStop>(L"Mill", 4, 0, 0, 0);
        stop->offers[0] = GoodsOffer{3, 12500, 2, 0};
        stop->offers[1] = GoodsOffer{5, 800, 100000000, 0};
        stop->offers[2] = GoodsOffer{3, 20000, 0, 0};
        for (int& days : stop->daysUntraded) days = 9;
        human.cargo.assign(TradeStop::CARGO_SLOTS, CargoEntry{});
        human.stationId = 4;
        human.money = 100000;
        human.vehicle.cargoCapacity = 3;
    }

    std::unique_ptr<TradeStop> stop;
};

}  // namespace

// 12500 rounds down to 12000, leaving 88000; 800 rounds to 0 and is charged as 1000. At half
// discount goods 3 costs 6000 and goes into a new entry, slot 2, rather than joining entry 0.
TEST_F(TradeTest, BuyingTakesTheDiscountedPriceRoundedDownToAThousand) {
    int slot = -1;
    ASSERT_TRUE(stop->BuyGoods(&human, 0, &slot));
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(human.money, 88000);
    EXPECT_EQ(human.cargoCount, 1);
    EXPECT_EQ(human.cargo[0].goodsId, 3);
    EXPECT_EQ(human.cargo[0].count, 1);
    EXPECT_EQ(human.cargo[0].price, 12000);
    EXPECT_EQ(stop->offers[0].units, 1);
    EXPECT_EQ(stop->daysUntraded[0], 0);
    EXPECT_EQ(stop->daysUntraded[1], 9);

    ASSERT_TRUE(stop->BuyGoods(&human, 1, &slot));  // 800 rounds to 0: costs 1000
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(human.money, 87000);
    EXPECT_EQ(human.cargo[1].price, 1000);

    human.cardsDiscount = 0.5f;  // 6250 rounds to 6000
    ASSERT_TRUE(stop->BuyGoods(&human, 0, &slot));
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(human.money, 81000);
    EXPECT_EQ(human.cargo[2].price, 6000);
}

// Each refused case must leave money, the cargo count, the offer's units and the slot
// out-parameter (-7) unchanged; 11999 is one short of the rounded price 12000.
TEST_F(TradeTest, BuyingIsRefusedWithoutUnitsMoneyOrRoom) {
    const struct {
        const char* why;
        int offerSlot, money, cargoCount, fullEntries;
    } cases[] = {
        {"no units left", 2, 100000, 0, 0},
        {"money short of the price", 0, 11999, 0, 0},
        {"no empty cargo entry", 0, 100000, 0, TradeStop::CARGO_SLOTS},
        {"the car is full", 0, 100000, 3, 0},
        {"no such offer", -1, 100000, 0, 0},
        {"no such offer", TradeStop::OFFER_SLOTS, 100000, 0, 0},
    };
    for (const auto& c : cases) {
        human.money = c.money;
        human.cargoCount = c.cargoCount;
        human.cargo.assign(TradeStop::CARGO_SLOTS, CargoEntry{});
        for (int i = 0; i < c.fullEntries; ++i) human.cargo[i] = CargoEntry{7, 1, 1000};
        int slot = -7;
        EXPECT_FALSE(stop->BuyGoods(&human, c.offerSlot, &slot)) << c.why;
        EXPECT_EQ(slot, -7) << c.why;
        EXPECT_EQ(human.money, c.money) << c.why;
        EXPECT_EQ(human.cargoCount, c.cargoCount) << c.why;
        EXPECT_EQ(stop->offers[0].units, 2) << c.why;
    }
    // Exactly the price is enough, and a null slot pointer is accepted.
    human.money = 12000;  // exactly the price
    EXPECT_TRUE(stop->BuyGoods(&human, 0, nullptr));
    EXPECT_EQ(human.money, 0);
}

// Goods 3 appear in offers 0 and 2 and the sale goes to offer 2: 20000 less a quarter is 15000, so
// 100000 becomes 115000 and offer 2's units go from 0 to 1.
TEST_F(TradeTest, SellingGoesToTheLastOfferOfTheGoods) {
    human.cargo[0] = CargoEntry{3, 2, 9000};
    human.cargoCount = 2;
    human.cardsDiscount = 0.25f;  // the discount lowers the sale too: 15000

    ASSERT_TRUE(stop->SellCargo(&human, 0));
    EXPECT_EQ(human.money, 115000);
    EXPECT_EQ(human.cargoCount, 1);
    EXPECT_EQ(human.cargo[0].count, 1);
    EXPECT_EQ(human.cargo[0].goodsId, 3);
    EXPECT_EQ(stop->offers[2].units, 1);
    EXPECT_EQ(stop->offers[0].units, 2);
    EXPECT_EQ(stop->daysUntraded[2], 0);
    EXPECT_EQ(stop->daysUntraded[0], 9);
    ASSERT_EQ(link.Count("ShowPlayerMoney"), 1);
    EXPECT_EQ(link.Last("ShowPlayerMoney")->a, &human);

    // The second sale brings another 15000, empties the entry and frees it for new goods.
    ASSERT_TRUE(stop->SellCargo(&human, 0));
    EXPECT_EQ(human.cargo[0].count, 0);
    EXPECT_EQ(human.cargo[0].goodsId, -1) << "an emptied entry is free";
    EXPECT_EQ(human.cargoCount, 0);
    EXPECT_EQ(human.money, 130000);
}

TEST_F(TradeTest, SellingIsRefusedElsewhereOrWithoutGoodsTheStopTakes) {
    const struct {
        const char* why;
        int stationId, cargoSlot, cargoCount;
        CargoEntry entry;
    } cases[] = {
        {"standing at another stop", 5, 0, 1, {3, 1, 9000}},
        {"slot past the cargo", 4, 25, 1, {3, 1, 9000}},
        {"negative slot", 4, -1, 1, {3, 1, 9000}},
        {"empty entry", 4, 0, 1, {-1, 0, 0}},
        {"nothing carried", 4, 0, 0, {3, 1, 9000}},
        {"goods the stop does not offer", 4, 0, 1, {8, 1, 9000}},
    };
    for (const auto& c : cases) {
        human.stationId = c.stationId;
        human.cargoCount = c.cargoCount;
        human.cargo.assign(TradeStop::CARGO_SLOTS, CargoEntry{});
        // The entry also fills the last slot, so the out-of-range slot 25 is refused for its index
        // and not for finding an empty entry.
        human.cargo[0] = c.entry;
        human.cargo[TradeStop::CARGO_SLOTS - 1] = c.entry;
        EXPECT_FALSE(stop->SellCargo(&human, c.cargoSlot)) << c.why;
        EXPECT_EQ(human.money, 100000) << c.why;
        EXPECT_EQ(human.cargo[0].count, c.entry.count) << c.why;
        EXPECT_EQ(stop->offers[2].units, 0) << c.why;
    }
    // No refused sale updates the money display.
    EXPECT_EQ(link.Count("ShowPlayerMoney"), 0);
}
