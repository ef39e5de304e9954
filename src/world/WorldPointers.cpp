// The game world sets the first while it exists; screens copy it into the second.
#include "world/CameraView.h"
#include "world/LayoutWrapper.h"

GameWorld* g_gameWorld = nullptr;
GameWorld* g_world = nullptr;
engPointF g_cameraShift{0.0f, 0.0f};
engPointF g_cameraScale{1.0f, 1.0f};
