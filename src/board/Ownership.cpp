/*
 * Implements the money rules of an ownable stop. The price compounds by the upgrade coefficient at
 * each level, and each cost, refund and mortgage sum is that price or the base price times
 * g_gameplay coefficients, bounded by BoundedMoney. The actions pay through the owner Counter's
 * ChangeMoney before they change level, owner or mortgage state.
 */
#include "board/Ownership.h"

#include <algorithm>
#include <cmath>

#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Mission.h"
#include "board/WorldLink.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"

namespace {

// A money amount times coefficients, truncated once toward zero.
int Scale(int amount, float coefficient) {
    return BoundedMoney(static_cast<double>(static_cast<float>(amount) * coefficient));
}

int LevelInRange(int level) { return std::clamp(level, 0, Ownership::MAX_LEVEL); }

}  // namespace

int BoundedMoney(double amount) {
    // NaN becomes 0, and larger sums are clamped to the limit before the cast truncates toward
    // zero: 1500.9 gives 1500 and -2.5 gives -2.
    if (std::isnan(amount)) return 0;
    return static_cast<int>(std::clamp(amount, -static_cast<double>(kMoneyLimit), static_cast<double>(kMoneyLimit)));
}

Ownership::Ownership() { upgradeSound = MySoundManager::Instance()->Find("upgrade"); }

void Ownership::SetName(const std::wstring& n) { name = n; }
void Ownership::SetOwner(Counter* counter) { owner = counter; }
void Ownership::SetColors(const TBaseColor<int>& color) { ownerColor = color; }
void Ownership::SetPrice(int price) { basePrice = std::clamp(price, 0, kMoneyLimit); }
void Ownership::SetMortgaged(bool m, int) { mortgaged = m; }
void Ownership::SetLevel(int n) { level = LevelInRange(n); }

int Ownership::GetPrice() const {
    const float f = g_gameplay.stops.oneStopUpgradePrice;
    int p = basePrice;
    // Each level multiplies by 1 + f and truncates on its own: a base of 1000 with f 0.5 gives
    // 1500 at level 1 and 2250 at level 2.
    for (int i = 1; i <= LevelInRange(level); ++i)
        p = BoundedMoney(static_cast<double>(static_cast<float>(p) * f + static_cast<float>(p)));
    return p;
}

int Ownership::GetRent() const {
    const int n = LevelInRange(level);
    // Rent uses the base price, not the upgraded one: level 2 gives (8 + 10) / 100, so 180 on a
    // base of 1000.
    const float share = static_cast<float>(n * n * n + 10) / 100.0f;
    return BoundedMoney(static_cast<double>(share * static_cast<float>(basePrice)));
}

int Ownership::GetUpgradeCost() const { return Scale(GetPrice(), g_gameplay.stops.oneStopUpgradePrice); }

int Ownership::GetDowngradeRefund() const {
    // Both coefficients apply to the current price before one truncation: a price of 1500 with f
    // 0.5 and sellcoef 0.5 gives 375.
    return BoundedMoney(static_cast<double>(static_cast<float>(GetPrice()) * g_gameplay.stops.oneStopUpgradePrice *
                                            g_gameplay.stops.sellcoef));
}

int Ownership::GetSellRefund() const { return Scale(GetPrice(), g_gameplay.stops.sellcoef); }
int Ownership::GetMorgageValue() const { return Scale(GetPrice(), g_gameplay.DialogNoMoney.morgage); }
int Ownership::GetRedeemCost() const { return Scale(basePrice, g_gameplay.stops.coefPledge); }

bool Ownership::Upgrade() {
    if (!owner || level >= MAX_LEVEL) return false;
    const int cost = GetUpgradeCost();
    if (owner->money < cost) return false;
    owner->ChangeMoney(-cost, true);
    ++level;
    if (upgradeSound) upgradeSound->Play();
    return true;
}

bool Ownership::Downgrade() {
    if (level <= 0 || !owner) return false;
    // The refund is taken before the level drops, so it is priced on the higher level.
    owner->ChangeMoney(GetDowngradeRefund(), true);
    --level;
    return true;
}

bool Ownership::Sell() {
    if (level != 0 || !owner) return false;
    Counter* seller = owner;
    const int refund = GetSellRefund();
    seller->ChangeMoney(refund, true);
    seller->RemoveOwnership(this);
    if (seller->owner == Counter::OWNER_COMPUTER) GlobalData::Instance()->pendingSales.push_back(refund);
    NoteSaleForMissions(seller);
    // The stop is reset to free only after the seller has been paid and noted, and a sold stop
    // loses its mortgage.
    SetColors(TBaseColor<int>(255, 255, 255, 255));
    SetOwner(nullptr);
    SetMortgaged(false, 1);
    return true;
}

bool Ownership::Morgage() {
    if (!owner || mortgaged) return false;
    owner->ChangeMoney(GetMorgageValue(), true);
    SetMortgaged(true, 1);
    return true;
}

void Ownership::NoteSaleForMissions(Counter* seller) {
    // Clearing nsas means that only a counter's first sale adds the goal. No goal is added once
    // every bankrupt mission is completed.
    if (GlobalData::Instance()->gameType != GlobalData::kGameCampaign || seller->id == 0 || !seller->nsas) return;
    seller->nsas = false;
    if (Mission* mission = MissionManager::Instance()->FirstOpen(MISSION_BANKRUPT)) GetWorldLink()->AddGoal(mission);
}
