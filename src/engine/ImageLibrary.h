// SDL_image, opened the first time the game needs it: to decode a picture
// that is no PNG, or to write one. The game's own pictures are PNGs the
// engine decodes itself, so a game that writes none never loads SDL_image
// and the picture libraries behind it (JPEG, TIFF, WebP), which took longer
// to load at start-up than everything else the game links besides SDL.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <string>

namespace engine::image {

// The picture in `bytes` (any format SDL_image reads), or null with the
// reason in `error`.
SDL_Surface* Load(const void* bytes, size_t size, std::string& error);

// Writes the surface as a PNG file; false with the reason in `error`.
bool SavePng(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace engine::image
