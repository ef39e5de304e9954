// A player's share of the value of all the stops, figured one way for every
// screen that shows it: the win bar, the newspaper, the statistics, the
// level's record. Two screens that figure it apart can differ by a point.
#pragma once

// The share as a fraction of 1; nothing is owned of a city whose stops are
// worth nothing.
inline float StopsShare(double value, double total) {
    return total > 0.0 ? static_cast<float>(value / total) : 0.0f;
}

// The share in whole per cent, truncated.
inline int SharePercent(float share) { return static_cast<int>(static_cast<double>(share) * 100.0); }
