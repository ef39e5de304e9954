// Writing pictures as the PNG the game decodes cheapest: eight-bit palette
// indices where the picture allows it (one table look-up a pixel when read),
// RGBA otherwise, and rows left unfiltered (undoing a filter costs more than
// the few extra bytes save on inflating).
#pragma once

#include <string>
#include <vector>

namespace pngpack {

// 8-bit RGBA with straight alpha, rows top to bottom.
bool Read(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba, std::string& error);

// A picture of at most 256 colours is written as a palette, exactly. With
// `reduce` a picture of more colours is reduced to 256 first (median cut, then
// a fine ordered dither so gradients show no steps); without it, it is written
// as RGBA.
bool Write(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba, bool reduce,
           std::string& error);

// The palette a picture is reduced to and each pixel's index in it, for
// Write and its tests. False when the picture has more than 256 colours and
// `reduce` is off.
bool Index(const std::vector<unsigned char>& rgba, int width, bool reduce, std::vector<unsigned char>& palette,
           std::vector<unsigned char>& indices);

}  // namespace pngpack
