/*
 * Bounds-checked lookup of a profile's level; null outside the list.
 */
#include "board/Profile.h"

ProfileLevel* Profile::GetLevel(int index) {
    if (index < 0 || index >= static_cast<int>(levels.size())) return nullptr;
    return &levels[static_cast<size_t>(index)];
}
