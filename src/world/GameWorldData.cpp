// The rule, goods, car and rival files, and the goods market at the start of
// a game.
#include <algorithm>
#include <map>

#include "app/GameApp.h"
#include "app/Local.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "board/GlobalData.h"
#include "board/Gameplay.h"
#include "board/Level.h"
#include "board/Stop.h"
#include "layout/ImageManager.h"
#include "world/GameWorld.h"

namespace {

// Returns the image manager held in GlobalData when it has one, otherwise the application's, and
// null when neither exists.
engImageManager* Images() {
    if (GlobalData::Instance()->imageManager) return GlobalData::Instance()->imageManager;
    return g_app ? g_app->GetImageManager() : nullptr;
}

// The path is the directory and file name joined as given; with no image manager no load is tried
// and the result is null.
engImage* LoadPicture(const std::string& directory, const std::string& file) {
    engImageManager* images = Images();
    return images ? images->LoadImageA(directory + file, nullptr) : nullptr;
}

void ReadString(engXmlElement e, const char* name, std::string& out) { e.GetString(name, out); }

// A linear search, which is enough for the handful of ids one stop holds.
bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

// Reads the rule file into g_gameplay, one child element per group; if the file does not load,
// every rule keeps its current value.
void GameWorld::LoadGameplay(const char* path) {
    engXml xml;
    if (!xml.Load(path)) return;
    engXmlElement root = xml.GetRoot();
    Gameplay& g = g_gameplay;

    engXmlElement e = root.FirstChildNamed("stops");
    e.GetFloat("oneStopUpgradePrice", g.stops.oneStopUpgradePrice);
    e.GetFloat("rentWithOneUpgr", g.stops.rentWithOneUpgr);
    e.GetFloat("sellcoef", g.stops.sellcoef);
    e.GetFloat("sellGoodCoef", g.stops.sellGoodCoef);
    e.GetFloat("coefPledge", g.stops.coefPledge);
    e.GetInt("minnumprod", g.stops.minnumprod);
    e.GetFloat("goodPriceCoef", g.stops.goodPriceCoef);

    e = root.FirstChildNamed("TimeMoneyAnimation");
    e.GetFloat("interactiveTime", g.TimeMoneyAnimation.interactiveTime);
    e.GetFloat("passiveTime", g.TimeMoneyAnimation.passiveTime);

    e = root.FirstChildNamed("wheel");
    e.GetInt("cardEventFrec", g.wheel.cardEventFrec);
    e.GetInt("cardCoef", g.wheel.cardCoef);
    e.GetInt("maxTurnsWithoutCard", g.wheel.maxTurnsWithoutCard);

    root.FirstChildNamed("moneyOperations").GetInt("startstopmoney", g.moneyOperations.startstopmoney);

    e = root.FirstChildNamed("investorStop");
    e.GetInt("startInv", g.investorStop.startInv);
    e.GetInt("endInv", g.investorStop.endInv);

    e = root.FirstChildNamed("HintDelay");
    // The stop hint delay is passed to the world link only when the file gave a value for it.
    if (e.GetFloat("stops", g.HintDelay.stops))
        GetWorldLink()->SetGameHintDelay(GlobalData::Instance()->stopHint, g.HintDelay.stops);
    e.GetFloat("goods", g.HintDelay.goods);

    e = root.FirstChildNamed("TaxesStop");
    e.GetInt("startTax", g.TaxesStop.startTax);
    e.GetInt("endTax", g.TaxesStop.endTax);

    e = root.FirstChildNamed("HospitalStop");
    e.GetInt("daysInHosp", g.HospitalStop.daysInHosp);
    e.GetInt("treatmentPice", g.HospitalStop.treatmentPice);

    e = root.FirstChildNamed("Effects");
    ReadString(e, "stopHiglight", g.Effects.stopHiglight);
    ReadString(e, "counterHiglight", g.Effects.counterHiglight);

    e = root.FirstChildNamed("HumanPlayer");
    e.GetInt("speed", g.HumanPlayer.speed);
    e.GetFloat("coefSpeedBeginer", g.HumanPlayer.coefSpeedBeginer);
    e.GetFloat("coefSpeedProfessional", g.HumanPlayer.coefSpeedProfessional);

    root.FirstChildNamed("ComputerPlayer").GetInt("speed", g.ComputerPlayer.speed);
    root.FirstChildNamed("ParkingStop").GetInt("daysInParking", g.ParkingStop.daysInParking);

    e = root.FirstChildNamed("DialogNoMoney");
    e.GetFloat("morgage", g.DialogNoMoney.morgage);
    e.GetFloat("sellUpgrade", g.DialogNoMoney.sellUpgrade);

    engXmlElement events = root.FirstChildNamed("Events");
    // Lottery and birthday settings sit one level deeper, under the Events element.
    e = events.FirstChildNamed("Lotery");
    e.GetInt("begin", g.Events.Lotery.begin);
    e.GetInt("end", g.Events.Lotery.end);
    events.FirstChildNamed("Birthday").GetInt("sum", g.Events.Birthday.sum);

    e = root.FirstChildNamed("Card");
    e.GetFloat("priceIncrease", g.Card.priceIncrease);
    e.GetInt("excessCardPrices", g.Card.excessCardPrices);
    e.GetInt("stepsForBuyNewCard", g.Card.stepsForBuyNewCard);

    root.FirstChildNamed("Tutorial").GetFloat("clickTime", g.Tutorial.clickTime);

    e = root.FirstChildNamed("Crisis");
    e.GetInt("numStepToNewCrisis", g.Crisis.numStepToNewCrisis);
    e.GetInt("numStepToEndCrisis", g.Crisis.numStepToEndCrisis);

    root.FirstChildNamed("Newspaper").GetInt("topLaps", g.Newspaper.topLaps);
}

// The coefficients come from the root's own attributes; each car element then adds one Vehicle, in
// file order, so a car's position is its row for GetVehicleRow.
void GameWorld::LoadVehicles(const char* path) {
    engXml xml;
    if (!xml.Load(path)) return;
    engXmlElement root = xml.GetRoot();
    root.GetFloat("relcoef", g_gameplay.vehicles.relcoef);
    root.GetFloat("repaircoef", g_gameplay.vehicles.repaircoef);
    root.GetInt("daytodeduct", g_gameplay.vehicles.daytodeduct);
    // The walk goes through every sibling after the first car element, not only siblings named
    // car.
    for (engXmlElement e = root.FirstChildNamed("car"); e.IsValid(); e = e.NextSibling()) {
        Vehicle car;
        e.GetString("name", car.name);
        // Each value read is copied into its second field as well, so one field can change in play
        // while the other keeps the file's value; a missing attribute leaves both as the Vehicle
        // defaults.
        if (e.GetInt("price", car.price)) car.priceF = static_cast<float>(car.price);
        if (e.GetInt("cargo", car.cargo)) car.cargoCapacity = car.cargo;
        if (e.GetInt("turns", car.turns)) car.baseTurns = car.turns;
        if (e.GetInt("rel", car.reliability)) car.fullReliability = car.reliability;
        std::string pic;
        e.GetString("pic", pic);
        car.image = LoadPicture("gfx\\vehicles\\", pic);
        vehicles.push_back(car);
    }
}

// Builds allProducts from every item and levelProducts from those the current level allows, so
// curLevel must be set before this runs.
void GameWorld::LoadProducts(const char* path) {
    engXml xml;
    if (!xml.Load(path)) return;
    int index = 0;
    for (engXmlElement e = xml.GetRoot().FirstChildNamed("item"); e.IsValid(); e = e.NextSibling(), ++index) {
        Product product;
        std::string key;
        if (e.GetString("name", key)) product.name = engLocal::Instance()->Localize(key);
        std::string file;
        e.GetString("fname", file);
        product.image = LoadPicture("gfx\\Products\\", file);
        // The id is the item's position in the file; it matches its index in allProducts, which
        // GetProduct relies on, only when the list starts empty.
        product.id = index;
        e.GetInt("min", product.min);
        e.GetInt("max", product.max);
        // A range the file gives stays in the money range, the lower bound first.
        if (e.GetAttributeText("min") && e.GetAttributeText("max")) {
            // For example min 500 and max -20 become 500 and 0 after clamping, then swap to min 0,
            // max 500.
            product.min = std::clamp(product.min, 0, kMoneyLimit);
            product.max = std::clamp(product.max, 0, kMoneyLimit);
            if (product.min > product.max) std::swap(product.min, product.max);
        }
        std::vector<std::string> range;
        // Only the first two parts are used; atoi turns a part that is not a number into 0.
        if (e.SplitAttribute("level", range) && range.size() >= 2) {
            product.levelFrom = atoi(range[0].c_str());
            product.levelTo = atoi(range[1].c_str());
        }
        // A product counts for the level when curLevel lies in levelFrom..levelTo, both ends
        // included.
        const bool available = product.levelFrom <= curLevel && curLevel <= product.levelTo;
        product.unavailable = available ? 0 : 1;
        allProducts.push_back(product);
        // levelProducts takes the first available products in file order, up to stops.minnumprod,
        // so the rule file is read first for that cap to hold. It keeps copies, whose prices
        // AssignGood advances.
        if (available && static_cast<int>(levelProducts.size()) < g_gameplay.stops.minnumprod)
            levelProducts.push_back(product);
    }
}

// One face per competitor element in file order; a face with no name attribute keeps an empty key
// and name.
void GameWorld::LoadCompetitors(const char* path) {
    engXml xml;
    if (!xml.Load(path)) return;
    for (engXmlElement e = xml.GetRoot().FirstChildNamed("competitor"); e.IsValid(); e = e.NextSibling()) {
        CompetitorFace face;
        std::string img;
        e.GetString("img", img);
        face.face = LoadPicture("gfx\\Players\\", img);
        if (e.GetString("name", face.key)) face.name = engLocal::Instance()->Localize(face.key);
        competitorFaces.push_back(face);
    }
}

// The returned pointer points into allProducts and is valid only until that vector next grows.
const Product* GameWorld::GetProduct(int goodsId) {
    if (goodsId < 0 || goodsId >= static_cast<int>(allProducts.size())) return nullptr;
    return &allProducts[goodsId];
}

const Vehicle* GameWorld::GetVehicleRow(int index) {
    if (index < 0 || index >= static_cast<int>(vehicles.size())) return nullptr;
    return &vehicles[index];
}

// An id out of range, or a null output pointer, leaves that output unchanged.
void GameWorld::GetGoodPriceRange(int goodsId, int* lowest, int* highest) const {
    if (goodsId < 0 || goodsId >= static_cast<int>(allProducts.size())) return;
    if (lowest) *lowest = allProducts[goodsId].lowestPrice;
    if (highest) *highest = allProducts[goodsId].highestPrice;
}

// Fills one offer slot with a level product that is not in stopIds and returns false, with goodsId
// -1 and price 0, when every level product is already there. units and extra are reset on both
// paths.
bool GameWorld::AssignGood(GoodsOffer& slot, const std::vector<int>& stopIds) {
    slot.units = kMarketUntouched;
    slot.extra = kMarketUntouched;
    const int count = static_cast<int>(levelProducts.size());
    // Middle indices come up more often. The draws are bounded; after them the
    // first product the stop does not sell is taken, so a level with just
    // enough products still fills every slot.
    int pick = -1;
    for (int draw = 0; draw < kMaxGoodDraws && count > 0; ++draw) {
        const int i = RandomBelowMean4(count);
        if (!Contains(stopIds, levelProducts[i].id)) {
            pick = i;
            break;
        }
    }
    // The condition stops the scan at the first match, so the lowest free index wins.
    for (int i = 0; pick < 0 && i < count; ++i)
        if (!Contains(stopIds, levelProducts[i].id)) pick = i;
    if (pick < 0) {
        slot.goodsId = -1;
        slot.price = 0;
        return false;
    }
    Product& product = levelProducts[pick];
    slot.goodsId = product.id;
    // The price comes from the level copy, but the range of prices seen is kept on the allProducts
    // entry so that GetGoodPriceRange and BalanceMarket see every assignment.
    slot.price = product.NextPrice();
    if (product.id >= 0 && product.id < static_cast<int>(allProducts.size())) {
        Product& seen = allProducts[product.id];
        seen.lowestPrice = std::min(seen.lowestPrice, slot.price);
        seen.highestPrice = std::max(seen.highestPrice, slot.price);
        // For example, lowest 40 and highest 80 give a middle of 60.
        seen.middlePrice = seen.lowestPrice + (seen.highestPrice - seen.lowestPrice) / 2;
    }
    return true;
}

// Gathers every trade stop that sells goods, in level order; with no level the list is empty and
// only the balancing step runs, finding nothing to change.
void GameWorld::SetupMarket() {
    std::vector<MarketStop> stops;
    if (level) {
        for (Stop* stop : level->stops) {
            auto* trade = dynamic_cast<TradeStop*>(stop);
            if (trade && trade->hasGoods) stops.push_back(MarketStop{trade->offers, TradeStop::OFFER_SLOTS});
        }
    }
    SetupMarket(stops);
}

// ids holds the goods already placed at the current stop, so no stop gets the same product twice;
// a slot that cannot be filled adds nothing and the warning is written at most once per call.
void GameWorld::SetupMarket(std::vector<MarketStop>& stops) {
    bool shortLogged = false;
    for (MarketStop& stop : stops) {
        std::vector<int> ids;
        for (int s = 0; s < stop.count; ++s) {
            if (!AssignGood(stop.slots[s], ids)) {
                if (!shortLogged) {
                    engLog::Instance()->Write(engLogRecord(
                        LOG_WARNING, "GameWorld::SetupMarket: the level has " + std::to_string(levelProducts.size()) +
                                         " products, too few for " + std::to_string(stop.count) +
                                         " different offers at a stop; the other slots stay empty."));
                    shortLogged = true;
                }
                continue;
            }
            ids.push_back(stop.slots[s].goodsId);
        }
    }
    BalanceMarket(stops);
}

// Repeats until a round changes no slot, or for at most kMaxBalanceRounds rounds. A product whose
// lowest and highest seen prices are equal is either moved away, when only one slot sells it, or
// given split prices.
void GameWorld::BalanceMarket(std::vector<MarketStop>& stops) {
    for (int round = 0; round < kMaxBalanceRounds; ++round) {
        // Level products that show one price wherever they are sold.
        std::vector<int> flat;
        for (const Product& p : levelProducts) {
            const Product* seen = GetProduct(p.id);
            if (seen && seen->lowestPrice == seen->highestPrice) flat.push_back(p.id);
        }
        std::map<int, std::vector<std::pair<int, int>>> noted;  // id -> (stop, slot), stops in level order
        for (int st = 0; st < static_cast<int>(stops.size()); ++st)
            for (int s = 0; s < stops[st].count; ++s)
                if (Contains(flat, stops[st].slots[s].goodsId)) noted[stops[st].slots[s].goodsId].push_back({st, s});

        bool changed = false;
        for (int id : flat) {
            auto found = noted.find(id);
            if (found == noted.end()) continue;
            const std::vector<std::pair<int, int>>& places = found->second;
            if (places.size() == 1) {
                // Sold at one place only: another product goes there.
                MarketStop& stop = stops[places[0].first];
                GoodsOffer& slot = stop.slots[places[0].second];
                std::vector<int> ids;
                for (int s = 0; s < stop.count; ++s)
                    if (stop.slots[s].goodsId >= 0) ids.push_back(stop.slots[s].goodsId);
                // AssignGood overwrites the slot even when it fails, so the old offer is kept to
                // put back.
                const GoodsOffer before = slot;
                if (AssignGood(slot, ids))
                    changed = true;
                else
                    slot = before;  // the stop already sells every level product
            } else {
                // Never null here, since flat only holds ids that GetProduct found.
                const Product* product = GetProduct(id);
                // For 5 places half is 2: the first two places in stop order get the product's max
                // and the other three its min. This does not set changed and does not touch the
                // seen range, so later rounds repeat the same prices.
                const int half = static_cast<int>(places.size()) / 2;
                for (int k = 0; k < static_cast<int>(places.size()); ++k)
                    stops[places[k].first].slots[places[k].second].price = k < half ? product->max : product->min;
            }
        }
        // Only moved slots start another round, since a move changes which products look flat.
        if (!changed) return;
    }
    engLog::Instance()->Write(engLogRecord(LOG_WARNING, "GameWorld::BalanceMarket: stopped after " +
                                                            std::to_string(kMaxBalanceRounds) +
                                                            " rounds; some goods keep one price everywhere."));
}
