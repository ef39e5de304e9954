// Map to screen through the camera's program-wide shift and scale (kept
// with the map objects): screen = (map + shift) x scale.
#pragma once

#include "board/GameObject.h"

inline engPointF MapToScreen(const engPointF& p) {
    return engPointF{(p.x + g_cameraShift.x) * g_cameraScale.x, (p.y + g_cameraShift.y) * g_cameraScale.y};
}

// Where the map is seen whole from the top: the bottom of the heads-up
// display's top bar while it is up, else 0. Bubbles over the map stay below.
float VisibleMapTop();
// Where it is seen whole from the bottom: the top of the display's lowest
// panels while they are up, else the screen's height.
float VisibleMapBottom();
