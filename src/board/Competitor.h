// A computer rival: a player whose choices at a stop, in the goods market, at
// the autoshop and with cards follow fixed rules set by its character (0, 1
// or 2). What it does shows as short effects over its piece, one at a time.
#pragma once

#include <deque>
#include <string>

#include "board/Counter.h"

class ActionEffect;
class TradeStop;

class Competitor : public Counter {
public:
    // Rival characters.
    enum Character { EASY = 0, NORMAL = 1, HARD = 2 };

    Competitor() = default;
    ~Competitor() override;

    void Init(const std::wstring& name, int money, int vehicleIndex, int startStop, float speed) override;
    void DrawEffects() override;
    void Update(float dt) override;
    // Also decides whether to play a turn card on the move just begun.
    void MoveSteps(int n) override;
    void NewDay() override;
    void DecideAtStop(float unused) override;
    void Save(engXmlElement element) override;
    void Load(engXmlElement element) override;
    void OnPassStart() override { tradesThisLap = 0; }

    // Takes the effect and plays it after those already waiting.
    void QueueEffect(ActionEffect* effect);

    // The rules, each a step of DecideAtStop (public so tests can run one).
    void RaiseMoney();
    void TradeGoods(TradeStop* stop);
    void BuyCar(Stop* stop);
    void BuyCard();
    void UseCards();
    void SellUpgrades();
    void SellDearestStop();
    Ownership* FindHighestLevelStop() const;
    Ownership* FindCheapestUpgradedStop() const;

    // Settings that come with the character.
    static float UpgradeShare(int character);
    static int CashKeptForCar(int character);

    int character = NORMAL;
    std::deque<ActionEffect*> effects;
    int daysSinceCardPurchase = 0;
    int tradesThisLap = 0;

private:
    void BuyOrImprove(Stop* stop);
    void TradeByRuleA(TradeStop* stop);
    void TradeByRuleB(TradeStop* stop);
    void QueueEmitter(const char* emitter);
    void QueuePicture(const std::wstring& picture, float duration, const std::string& sound);
    void MortgageStops();
    void SellStopsInOrder();
};
