/* SDL's allocator for large buffers. The game and the start-up benchmark's
   floors (C programs) hand SDL the same one, so the floors pay what the game
   pays; it lives in this header because the floors link no library of ours.
   A C file that includes it defines _GNU_SOURCE first, for the madvise flags. */
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

/* SDL's large buffers (the window's pixels, full-screen pictures) go in huge
   pages where the system offers them: touching 3 MB for the first time a
   4 KB page at a time is what the first frame waits for longest, on virtual
   machines above all. Everything stays freeable by the C library's free. */
#define VELMORA_HUGE_PAGE ((size_t)2 << 20)

static inline void* velmora_huge_malloc(size_t n) {
    if (n < VELMORA_HUGE_PAGE) return malloc(n);
    const size_t size = (n + VELMORA_HUGE_PAGE - 1) / VELMORA_HUGE_PAGE * VELMORA_HUGE_PAGE;
    void* p = NULL;
    if (posix_memalign(&p, VELMORA_HUGE_PAGE, size) != 0) return NULL;
#ifdef MADV_HUGEPAGE
    madvise(p, size, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    /* Without huge pages, one call maps it all instead of a fault a page. */
    madvise(p, size, MADV_POPULATE_WRITE);
#endif
    return p;
}

static inline void* velmora_huge_calloc(size_t count, size_t each) {
    if (each != 0 && count > SIZE_MAX / each) return NULL;
    if (count * each < VELMORA_HUGE_PAGE) return calloc(count, each);
    void* p = velmora_huge_malloc(count * each);
    if (p) memset(p, 0, count * each);
    return p;
}
