// Campaign missions: buy stops, carry goods, upgrade, use cards, mortgage,
// reach a million... The catalogue keeps one row per mission type in file
// order and remembers which are completed.
#pragma once

#include <memory>
#include <string>
#include <vector>

class engImage;

// Mission type codes; the code is also the row.
enum MissionType {
    MISSION_BUY_STOPS = 0,
    MISSION_TRANS_GOODS = 1,
    MISSION_UPGRADE = 2,
    MISSION_BUY_VEHICLE = 3,
    MISSION_USE_DISCOUNT = 4,
    MISSION_USE_TURNCARD = 5,
    MISSION_RETURN_MORGAGE = 6,
    MISSION_MORGAGE_STOP = 7,
    MISSION_MILLION = 8,
    MISSION_BANKRUPT = 9,
    MISSION_PROCENT = 10,
    MISSION_TYPE_COUNT = 11
};

class Mission {
public:
    std::wstring GetText() const { return text; }

    int type = 0;
    engImage* image = nullptr;  // held by the image manager
    std::wstring text;
    int award = 0;
    float value = 0.0f;  // the target amount
    bool completed = false;
    int counter = 0;  // progress, kept by the game world
};

class MissionManager {
public:
    static constexpr const char* kPath = "data\\mission.xml";

    static MissionManager* Instance();

    // Replaces the catalogue. A mission of a type the game does not know is
    // logged and left out.
    void Load(const char* path = kPath);
    // The first mission of the row, in file order, not yet completed.
    Mission* FirstOpen(int code) const;
    // The first mission of the row whose value is exactly value.
    Mission* FindByValue(int code, float value) const;
    // Appends the completed missions, row by row, each row in file order.
    void CollectCompleted(std::vector<Mission*>& out) const;
    void ResetAll();
    int CountAll() const;
    int CountCompleted() const;

    const std::vector<std::unique_ptr<Mission>>* GetRow(int code) const;

private:
    MissionManager() = default;

    std::vector<std::vector<std::unique_ptr<Mission>>> rows;
};
