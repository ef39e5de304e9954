// The campaign's level files in order, from "levelcfg.xml". A level is
// addressed everywhere by its index in this list.
#pragma once

#include <string>
#include <vector>

// The "leveldata" element of a level file, shown on the level choice screen.
struct LevelSummary {
    std::wstring name;
    float winPercent = 0;
    int competitors = 0;
    int sum_of_the_crisis = 0;
    int num_stops_to_end_crisis = 0;
    int startmoney = 0;
};

class LevelList {
public:
    // Loaded on first use.
    static LevelList* Instance();

    void Load();
    // Empty when the index is outside the list.
    std::string GetLevelName(int index) const;
    // Fields whose attribute is absent keep their values. False (and the
    // summary untouched) when the index is outside the list or the file has
    // no "leveldata".
    bool LoadLevelData(int index, LevelSummary& summary) const;
    int GetCount() const { return static_cast<int>(names.size()); }

private:
    LevelList() = default;

    std::vector<std::string> names;
    bool loaded = false;
};
