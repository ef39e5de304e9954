// The floor of the game's start-up: a program that opens the game's window
// (1024x768, the same flags and renderer) and its sound device, draws one
// frame and closes. Built twice: with SDL alone, and with the libraries the
// game links besides, so the time those take to load shows on its own.
// Both hand SDL the allocator the game hands it (engine/HugeAlloc.h): without it the
// window's pixels fault in a 4 KB page at a time and the floor pays what the
// game does not.
#define _GNU_SOURCE /* the madvise flags, as the game sees them */
#include <SDL.h>
#include <stdlib.h>
#include <string.h>

#include "engine/HugeAlloc.h"

static void Silence(void* userdata, Uint8* stream, int len) {
    (void)userdata;
    memset(stream, 0, (size_t)len);
}

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    SDL_SetMemoryFunctions(velmora_huge_malloc, velmora_huge_calloc, realloc, free);
    const char* driver = getenv("SDL_VIDEODRIVER");
    const int headless = driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0);
    if (headless) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* renderer = NULL;
    if (!headless) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    SDL_RenderSetLogicalSize(renderer, 1024, 768);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want, have;
        SDL_zero(want);
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = Silence;
        SDL_AudioDeviceID device = SDL_OpenAudioDevice(NULL, 0, &want, &have, 0);
        if (device) SDL_PauseAudioDevice(device, 0);
    }

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    // Closes as the game does: the process ends with the window and the device open.
    return 0;
}
