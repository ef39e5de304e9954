// The end of the campaign: "WonGame" shows seven fireworks that burst again
// and again at random moments, each whistling 1.5 s before its bang, and one
// big button back to the main menu.
#pragma once

#include <vector>

#include "world/LayoutWrapper.h"

class engLayoutEffect;
class MySound;

class WonGame : public LayoutWrapper, public BlackoutInterface {
public:
    static constexpr int kFireworks = 7;
    // Whole seconds from arming to the burst: 5 + (random mod 14).
    static constexpr int kMinInterval = 5;
    static constexpr int kIntervalSpread = 14;
    // The whistle starts within this window before the burst.
    static constexpr float kWhistleFrom = 1.5f;
    static constexpr float kWhistleTo = 1.0f;

    struct Firework {
        engLayoutEffect* effect = nullptr;
        float timer = 0.0f;
        float interval = 0.0f;
        bool running = false;
        MySound* flySound = nullptr;
        MySound* burstSound = nullptr;
    };

    WonGame();
    ~WonGame() override;

    void Init() override;
    void OnEvent(LayoutRequest* request) override;
    void OnUpdate(float dt) override;
    void OnBlackoutHide() override {}
    void OnBlackoutShow() override;

    std::vector<Firework*>& GetFireworks() { return fireworks; }

private:
    void FindSounds();

    std::vector<Firework*> fireworks;
    bool soundsFound = false;
};
