// A player profile as read from profiles.xml: its options, tip state and its
// progress on each level of the level list.
#pragma once

#include <string>
#include <vector>

// One level of a profile. Only state is meaningful when state is neither 1
// (a campaign game under way) nor 2 (the campaign level was won).
struct ProfileLevel {
    int state = 0;
    int numComp = 0;
    int playTime = 0;     // whole minutes of play
    float property = 0;   // the player's share, in whole percent
    float required = 0;   // the level's winning share (a fraction)
    std::string stars;
    std::vector<std::wstring> competitorNames;
};

struct Profile {
    int face = 0;
    int color = 0;
    int isEmpty = 0;
    std::wstring name;
    int visitedFirstLevel = 0;
    int tutCustGameWasShowed = 0;
    int bShowTip = 1;
    int curTip = 0;
    std::vector<ProfileLevel> levels;

    // The level of that index, null when the profile has none.
    ProfileLevel* GetLevel(int index);
};
