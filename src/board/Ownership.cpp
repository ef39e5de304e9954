#include "board/Ownership.h"

#include "board/Counter.h"
#include "board/Gameplay.h"
#include "board/GlobalData.h"
#include "board/Mission.h"
#include "board/WorldLink.h"
#include "media/MySound.h"
#include "media/MySoundManager.h"

namespace {

// A money amount times coefficients, truncated once toward zero.
int Scale(int amount, float coefficient) { return static_cast<int>(static_cast<float>(amount) * coefficient); }

}  // namespace

Ownership::Ownership() { upgradeSound = MySoundManager::Instance()->Find("upgrade"); }

void Ownership::SetName(const std::wstring& n) { name = n; }
void Ownership::SetOwner(Counter* counter) { owner = counter; }
void Ownership::SetColors(const TBaseColor<int>& color) { ownerColor = color; }
void Ownership::SetPrice(int price) { basePrice = price; }
void Ownership::SetMortgaged(bool m, int) { mortgaged = m; }
void Ownership::SetLevel(int n) { level = n; }

int Ownership::GetPrice() const {
    const float f = g_gameplay.stops.oneStopUpgradePrice;
    int p = basePrice;
    for (int i = 1; i <= level; ++i) p = static_cast<int>(static_cast<float>(p) * f + static_cast<float>(p));
    return p;
}

int Ownership::GetRent() const {
    const float share = static_cast<float>(level * level * level + 10) / 100.0f;
    return static_cast<int>(share * static_cast<float>(basePrice));
}

int Ownership::GetUpgradeCost() const { return Scale(GetPrice(), g_gameplay.stops.oneStopUpgradePrice); }

int Ownership::GetDowngradeRefund() const {
    return static_cast<int>(static_cast<float>(GetPrice()) * g_gameplay.stops.oneStopUpgradePrice * g_gameplay.stops.sellcoef);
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
    if (GlobalData::Instance()->gameType != GlobalData::kGameCampaign || seller->id == 0 || !seller->nsas) return;
    seller->nsas = false;
    if (Mission* mission = MissionManager::Instance()->FirstOpen(MISSION_BANKRUPT)) GetWorldLink()->AddGoal(mission);
}
