// Map to screen through the camera's program-wide shift and scale (kept
// with the map objects): screen = (map + shift) x scale.
#pragma once

#include "board/GameObject.h"

inline engPointF MapToScreen(const engPointF& p) {
    return engPointF{(p.x + g_cameraShift.x) * g_cameraScale.x, (p.y + g_cameraShift.y) * g_cameraScale.y};
}
