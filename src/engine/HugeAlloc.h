/* SDL's allocator for large buffers: the game and the start-up benchmark's
   floors hand SDL the same one, so the floors pay what the game pays. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* velmora_huge_malloc(size_t n);
void* velmora_huge_calloc(size_t count, size_t each);

#ifdef __cplusplus
}
#endif
