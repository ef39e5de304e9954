/*
 * Prices repairing a car's lost reliability from its price, less the gameplay repair share.
 */
#include "board/Vehicle.h"

#include <algorithm>

#include "board/Gameplay.h"

int Vehicle::ComputeDeduction() const {
    if (reliability == fullReliability) return 0;
    // One percent of the price per point, at least 1; price 250 gives 2.
    const int perPoint = std::max(1, static_cast<int>(static_cast<float>(price) * 0.01f));
    const int cost = (fullReliability - reliability) * perPoint;
    const float left = static_cast<float>(cost) - static_cast<float>(cost) * g_gameplay.vehicles.repaircoef;
    return left <= 0.0f ? 0 : static_cast<int>(left);
}
