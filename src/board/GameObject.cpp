/*
 * Holds the camera's shift and scale, with no shift and unit scale until the camera first writes
 * them.
 */
#include "board/GameObject.h"

engPointF g_cameraShift = {0.0f, 0.0f};
engPointF g_cameraScale = {1.0f, 1.0f};
