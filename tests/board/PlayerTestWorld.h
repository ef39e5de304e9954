// A recording world for player tests: a ring of stops joined by waypoints,
// a car table and goods types, answering the players' hooks the way the game
// world does and recording what the players tell it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RecordingWorldLink.h"
#include "board/Counter.h"
#include "board/Product.h"
#include "board/Stop.h"
#include "board/Vehicle.h"

class PlayerTestWorld : public RecordingWorldLink {
public:
    // A point between two stops; next is a stop index when nextIsStop is true, otherwise a
    // waypoint index.
    struct WayPoint {
        engPointF pos;
        bool nextIsStop = false;
        int next = -1;
    };
    // One effect handed to a computer player.
    struct Effect {
        std::string emitter;
        std::wstring picture;
        std::string sound;
        float seconds = 0.0f;
        bool started = false;
        bool deleted = false;
        float left = 0.0f;  // seconds until it finishes once started
    };

    // A ring of stops of the given kinds, 200 map units apart; every second
    // leg runs over a waypoint halfway. Each stop is priced 10000 x (i + 1).
    void BuildRing(const std::vector<int>& kinds) {
        // Both lists start empty, so calling BuildRing again replaces the ring instead of
        // extending it.
        stops.clear();
        waypoints.clear();
        const int n = static_cast<int>(kinds.size());
        for (int i = 0; i < n; ++i) {
            // Names run Stop10, Stop11 and so on, and the stop's index in the ring is i.
            stops.emplace_back(Stop::Create(kinds[i], L"Stop" + std::to_wstring(10 + i), i, 0, 200 * i, 0));
            stops.back()->SetPrice(10000 * (i + 1));
        }
        for (int i = 0; i < n; ++i) {
            // The last stop wraps to stop 0: with four stops, stop 3 leads to stop 0.
            int next = (i + 1) % n;
            // Odd stops route through a waypoint; with four stops, stop 1 goes through waypoint 0
            // at (300, 50) to stop 2, and stop 3 goes through waypoint 1 at (700, 50) to stop 0.
            if (i % 2 == 1) {
                WayPoint w;
                w.pos = {200.0f * i + 100.0f, 50.0f};
                w.nextIsStop = true;
                w.next = next;
                waypoints.push_back(w);
                stops[i]->nextIsStop = false;
                // The waypoint index is its place in waypoints, which is not the stop index: stop
                // 3 gets waypoint 1.
                stops[i]->nextWaypoint = static_cast<int>(waypoints.size()) - 1;
            } else {
                stops[i]->nextIsStop = true;
                // For even stops nextWaypoint holds the index of the next stop itself, as
                // nextIsStop says.
                stops[i]->nextWaypoint = next;
            }
        }
    }

    // Cars 0..count-1, each dearer and roomier than the one before.
    void BuildCars(int count) {
        // The list is cleared first, so the car indices always run from 0.
        vehicles.clear();
        for (int i = 0; i < count; ++i) {
            Vehicle v;
            v.reliability = v.fullReliability = 100;
            v.turns = v.baseTurns = 0;
            // Load and capacity start equal: car 0 holds 3, car 2 holds 7 and costs 60000.
            v.cargo = v.cargoCapacity = 3 + 2 * i;
            v.price = 20000 * (i + 1);
            v.priceF = static_cast<float>(v.price);
            v.name = "car" + std::to_string(i);
            vehicles.push_back(v);
        }
    }

    // ---- the players' hooks ----
    Stop* GetStop(int index) override {
        // An index out of range gives null and no exception.
        return index >= 0 && index < static_cast<int>(stops.size()) ? stops[index].get() : nullptr;
    }
    int GetStopCount() override { return static_cast<int>(stops.size()); }
    // Walks n stops forward; waypoints on the way are passed but not counted. With four stops,
    // StopAhead(0, 2) goes to stop 1, then through waypoint 0, and returns stop 2.
    Stop* StopAhead(int index, int n) override {
        Stop* stop = GetStop(index);
        if (!stop) return nullptr;
        bool isStop = stop->nextIsStop;
        int next = stop->nextWaypoint;
        while (n > 0) {
            if (isStop) {
                // The stop the current leg leads to is the n-th one, so the walk stops here and
                // the return reads it from next.
                if (n == 1) break;
                Stop* s = GetStop(next);
                if (!s) return nullptr;
                isStop = s->nextIsStop;
                next = s->nextWaypoint;
                --n;
            } else {
                // A waypoint index out of range ends the walk with null.
                if (next < 0 || next >= static_cast<int>(waypoints.size())) return nullptr;
                isStop = waypoints[next].nextIsStop;
                next = waypoints[next].next;
            }
        }
        // Null when the walk ends on a waypoint leg instead of a stop.
        return isStop ? GetStop(next) : nullptr;
    }
    Stop* NextStopAfter(int index) override { return StopAhead(index, 1); }
    bool GetWaypoint(int index, engPointF* position, bool* nextIsStop, int* next) override {
        // On false the three outputs are left untouched.
        if (index < 0 || index >= static_cast<int>(waypoints.size())) return false;
        *position = waypoints[index].pos;
        *nextIsStop = waypoints[index].nextIsStop;
        *next = waypoints[index].next;
        return true;
    }
    const Vehicle* GetVehicleRow(int index) override {
        return index >= 0 && index < static_cast<int>(vehicles.size()) ? &vehicles[index] : nullptr;
    }
    int GetVehicleCount() override { return static_cast<int>(vehicles.size()); }
    const Product* GetProduct(int goodsId) override {
        // Goods ids index products directly, so products must be filled in id order.
        return goodsId >= 0 && goodsId < static_cast<int>(products.size()) ? &products[goodsId] : nullptr;
    }

    // Each hook leaves a Call record with its name, up to two pointers and one int, which Count
    // and Last search by name.
    void AnimateMoneyChange(Counter* c, int amount, bool) override { calls.push_back({"AnimateMoneyChange", c, nullptr, amount}); }
    void HideStatusIcon(Counter* c) override { calls.push_back({"HideStatusIcon", c}); }
    // The text is kept in history and the colour is dropped.
    void AddHistoryMessage(const std::wstring& text, const TBaseColor<int>&) override {
        history.push_back(text);
        calls.push_back({"AddHistoryMessage"});
    }
    bool IsFastMode() override { return fastMode; }
    // Answers slot 0 only for the type set in activeGoalType and -1 for any other type.
    int FindActiveGoal(int type) override { return type == activeGoalType ? 0 : -1; }
    void CompleteGoal(int slot) override { calls.push_back({"CompleteGoal", nullptr, nullptr, slot}); }
    int FindPendingGoal(int type) override { return type == pendingGoalType ? 0 : -1; }
    void RemoveQueuedGoal(int index) override { calls.push_back({"RemoveQueuedGoal", nullptr, nullptr, index}); }
    void TutorialSetItem(int item) override { calls.push_back({"TutorialSetItem", nullptr, nullptr, item}); }
    void FollowCounter(Counter* c) override { calls.push_back({"FollowCounter", c}); }
    void CountLap(Counter* c, int stopIndex) override { calls.push_back({"CountLap", c, nullptr, stopIndex}); }
    // Records the stop's stationIndex as the value; the stop pointer must not be null.
    void VisitStop(Stop* stop, Counter* c) override { calls.push_back({"VisitStop", c, stop, stop->stationIndex}); }
    void NoteStopSold(Counter* c, Stop* stop) override { calls.push_back({"NoteStopSold", c, stop}); }
    void NextPlayer() override { calls.push_back({"NextPlayer"}); }

    void OnStopBought(Counter* c, Stop* stop) override { calls.push_back({"OnStopBought", c, stop}); }
    void OnStopUpgraded(Counter* c, Stop* stop) override { calls.push_back({"OnStopUpgraded", c, stop}); }
    void NoteStopRedeemed(Counter* c, Stop* stop) override { calls.push_back({"NoteStopRedeemed", c, stop}); }
    void NoteUpgradeSold(Counter* c, int levels, int amount) override {
        // The number of levels goes in the call's value and the amount into upgradeSaleAmounts, so
        // a test can check both.
        calls.push_back({"NoteUpgradeSold", c, nullptr, levels});
        upgradeSaleAmounts.push_back(amount);
    }
    void OnVehicleBought(Counter* c) override { calls.push_back({"OnVehicleBought", c}); }
    // Returns soldShare, which a test sets directly; it starts at 0.
    float SoldStopsShare() override { return soldShare; }
    void ShowBuyStopNote(const std::wstring& text, Stop* stop) override {
        history.push_back(text);
        calls.push_back({"ShowBuyStopNote", nullptr, stop});
    }
    bool IsCrisis() override { return crisis; }
    void SetFollowTarget(Stop* stop, float) override { calls.push_back({"SetFollowTarget", stop}); }

    // The Effect record stays owned by effects; the pointer handed out is that record seen as an
    // ActionEffect, and Of turns it back.
    ActionEffect* CreateEmitterEffect(const std::string& emitter, engPointF, float seconds) override {
        effects.push_back(std::make_unique<Effect>());
        effects.back()->emitter = emitter;
        // left counts down in UpdateEffect and the effect is finished once it reaches 0 or less: 1
        // second takes about 30 updates of 1/30 s.
        effects.back()->seconds = effects.back()->left = seconds;
        return reinterpret_cast<ActionEffect*>(effects.back().get());
    }
    ActionEffect* CreateImageEffect(const std::wstring& picture, engPointF, float seconds,
                                    const std::string& sound) override {
        effects.push_back(std::make_unique<Effect>());
        effects.back()->picture = picture;
        effects.back()->sound = sound;
        effects.back()->seconds = effects.back()->left = seconds;
        return reinterpret_cast<ActionEffect*>(effects.back().get());
    }
    // These four hooks only accept pointers made by the two Create hooks, since Of reinterprets
    // them as Effect.
    void StartEffect(ActionEffect* e) override { Of(e)->started = true; }
    bool IsEffectFinished(ActionEffect* e) override { return Of(e)->left <= 0.0f; }
    void UpdateEffect(ActionEffect* e, float dt) override { Of(e)->left -= dt; }
    // Deleting only marks the record, which stays in effects, so a test can still read it
    // afterwards.
    void DeleteEffect(ActionEffect* e) override { Of(e)->deleted = true; }

    static Effect* Of(ActionEffect* e) { return reinterpret_cast<Effect*>(e); }

    // The ring built by BuildRing; PlayerFixture::TearDown clears it after each test.
    std::vector<std::unique_ptr<Stop>> stops;
    std::vector<WayPoint> waypoints;
    std::vector<Vehicle> vehicles;
    std::vector<Product> products;
    std::vector<std::unique_ptr<Effect>> effects;
    std::vector<std::wstring> history;
    std::vector<int> upgradeSaleAmounts;
    bool fastMode = false;
    bool crisis = false;
    float soldShare = 0.0f;
    int activeGoalType = -1;
    int pendingGoalType = -1;
};
