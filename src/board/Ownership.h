// The ownable side of a stop: who owns it, what it cost, how far it is
// built up and whether it is mortgaged, with the money rules of buying up,
// selling back, renting and mortgaging.
//
// All money is int. A price times a coefficient is computed in float and
// truncated toward zero once, after every multiplication of the rule.
#pragma once

#include <string>

#include "app/Types.h"

class Counter;
class MySound;

// No sum of money in a game goes beyond this either way: what a file says is
// bounded to it, and money arithmetic saturates at it, so no rule overflows.
constexpr int kMoneyLimit = 1000000000;
// A money amount bounded to kMoneyLimit.
int BoundedMoney(double amount);

class Ownership {
public:
    static constexpr int MAX_LEVEL = 7;

    Ownership();
    virtual ~Ownership() = default;
    Ownership(const Ownership&) = delete;
    Ownership& operator=(const Ownership&) = delete;

    virtual void SetName(const std::wstring& name);
    // Null frees the stop.
    virtual void SetOwner(Counter* counter);
    virtual void SetColors(const TBaseColor<int>& color);
    virtual void SetPrice(int price);
    // Sells one upgrade level back; false at level 0 or without an owner.
    virtual bool Downgrade();
    // Sells the stop back to the bank; only an owned stop at level 0 sells.
    virtual bool Sell();
    // The second argument matters to stops only (a note on mortgaging).
    virtual void SetMortgaged(bool mortgaged, int notify);
    // Buys one upgrade level; false at the top level, without an owner or
    // when the owner cannot pay.
    virtual bool Upgrade();
    virtual void SetLevel(int level);

    // The price after the upgrades, each level truncated on its own.
    int GetPrice() const;
    // Rent by level, as a share of the base price: 10% at level 0 up to 353% at 7.
    int GetRent() const;
    std::wstring GetName() const { return name; }

    // What an upgrade from the current level costs.
    int GetUpgradeCost() const;
    // What a downgrade from the current level pays back.
    int GetDowngradeRefund() const;
    // What selling the stop pays back (at level 0: a share of the base price).
    int GetSellRefund() const;
    // What mortgaging the stop pays its owner.
    int GetMorgageValue() const;
    // What redeeming the mortgage costs: a share of the base price.
    int GetRedeemCost() const;
    // The owner takes the mortgage money; false when already mortgaged or free.
    bool Morgage();

    int GetBasePrice() const { return basePrice; }
    bool IsBuyable() const { return buyable; }
    bool IsMortgaged() const { return mortgaged; }
    Counter* GetOwner() const { return owner; }
    int GetLevel() const { return level; }
    const TBaseColor<int>& GetOwnerColor() const { return ownerColor; }

protected:
    // Campaign: the first sale or downgrade by a rival shows the "bankrupt" goal.
    void NoteSaleForMissions(Counter* seller);

    int basePrice = 0;
    bool buyable = false;
    bool mortgaged = false;
    std::wstring name;
    Counter* owner = nullptr;
    int level = 0;
    TBaseColor<int> ownerColor{255, 255, 255, 255};
    MySound* upgradeSound = nullptr;
};
