// The common base of everything that stands on the city map: stops, players'
// pieces and map effects. It carries no behaviour of its own.
#pragma once

#include "app/Types.h"

// Kind codes of the stops, as the level files write them.
enum StopKind {
    STOP_TRADE = 0,
    STOP_HOSPITAL = 1,
    STOP_AUTOSHOP = 2,
    STOP_INVESTORS = 3,
    STOP_START = 4,
    STOP_TAXES = 5,
    STOP_PARKING = 6,
    STOP_KIND_COUNT = 7
};

class GameObject {
protected:
    GameObject() = default;
    ~GameObject() = default;
};

// Where the camera shows the map: screen = (map + shift) x scale. The camera
// rewrites both on every change; map objects read them to place themselves.
extern engPointF g_cameraShift;
extern engPointF g_cameraScale;
