// Where the city map is on the screen: a map point p is drawn at
// (p + shift) x scale. The world camera keeps these up to date; the main menu
// sets shift (0, 0) and scale (1, 1).
#pragma once

#include "app/Types.h"

extern engPointF g_cameraShift;
extern engPointF g_cameraScale;

inline engPointF MapToScreen(const engPointF& p) {
    return engPointF{(p.x + g_cameraShift.x) * g_cameraScale.x, (p.y + g_cameraShift.y) * g_cameraScale.y};
}
