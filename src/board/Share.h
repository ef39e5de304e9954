// A player's share of the value of all the stops, figured one way for every
// screen that shows it and for the win itself: the win bar and its goal, the
// newspaper, the statistics, the level's record and its tile. Two that figure
// it apart can differ by a point, and a player shown at the goal must have won.
#pragma once

#include <cmath>

// The share as a fraction of 1; nothing is owned of a city whose stops are
// worth nothing.
inline float StopsShare(double value, double total) {
    return total > 0.0 ? static_cast<float>(value / total) : 0.0f;
}

// The share in whole per cent, truncated. Single precision keeps most whole
// per cents a hair below themselves (0.35 is 0.3499999): the slack, far
// above that error and far below a money unit of any city, lets them count
// as what they are.
inline int SharePercent(float share) {
    // Bounded: a goal or a record read back from a file may hold anything.
    if (!(share > 0.0f)) return 0;
    if (share >= 1.0f) return 100;
    constexpr double kSlack = 1e-4;
    return static_cast<int>(std::floor(static_cast<double>(share) * 100.0 + kSlack));
}

// Whether a share reaches a goal, both fractions of 1. Compared as the
// screens show them, so that "Owned 40%" against "Goal 40%" is a win.
inline bool ShareReachesGoal(float share, float goal) { return SharePercent(share) >= SharePercent(goal); }
