/*
 * Reads PNG files into 8-bit RGBA buffers and writes such buffers back, as a palette PNG when the
 * picture allows it. Read uses libpng transforms so that any input yields four bytes per pixel in
 * row-major order. Write first calls Index: a picture with at most 256 distinct RGBA colours gets
 * those colours as an exact palette, while a larger one is reduced only when reduce is set, using
 * MedianCut to pick the entries and an ordered dither to map the pixels. When Index returns false,
 * Write stores the buffer unchanged as RGBA.
 */
#include "PngPack.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace pngpack {

namespace {

// One distinct RGBA colour with the number of pixels that carry it, the weight used by every sum
// in MedianCut.
struct Colour {
    std::array<int, 4> c;  // r, g, b, a
    uint64_t count;
};

// Packs the four bytes at p into one key, red in the low byte: (1, 2, 3, 255) becomes 0xFF030201,
// and Unkey unpacks it back into the same four channels.
uint32_t Key(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

std::array<int, 4> Unkey(uint32_t k) { return {int(k & 255), int(k >> 8 & 255), int(k >> 16 & 255), int(k >> 24)}; }

// Splits the colours into at most 256 boxes, each time the box whose widest
// channel, weighted by how many pixels it holds, is largest, at its weighted
// median. Returns each box's pixel-weighted mean.
std::vector<std::array<int, 4>> MedianCut(std::vector<Colour> colours) {
    // Half-open range [begin, end) into colours; a box is only ever sorted within its own range,
    // so the boxes stay disjoint and together cover the whole vector.
    struct Box {
        size_t begin, end;
    };
    std::vector<Box> boxes{{0, colours.size()}};
    // Returns the largest max-minus-min spread over the four channels and writes that channel to
    // channel; because the comparison is strict, the first channel wins a tie.
    const auto widest = [&](const Box& b, int& channel) {
        int best = -1;
        for (int ch = 0; ch < 4; ++ch) {
            int lo = 255, hi = 0;
            for (size_t i = b.begin; i < b.end; ++i) lo = std::min(lo, colours[i].c[ch]), hi = std::max(hi, colours[i].c[ch]);
            if (hi - lo > best) best = hi - lo, channel = ch;
        }
        return best;
    };
    // Each pass splits one box in two, and the loop stops at 256 boxes or when no box has both a
    // nonzero spread and a positive score.
    while (boxes.size() < 256) {
        double bestScore = 0.0;
        size_t pick = boxes.size();
        int pickChannel = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            if (b.end - b.begin < 2) continue;
            int channel = 0;
            const int range = widest(b, channel);
            if (range == 0) continue;
            // The box whose pixels stray furthest from its mean, all told:
            // large smooth areas get the entries their gradients need.
            double n = 0, sum[4] = {0, 0, 0, 0}, squares = 0;
            for (size_t k = b.begin; k < b.end; ++k) {
                const double w = double(colours[k].count);
                n += w;
                for (int ch = 0; ch < 4; ++ch) {
                    sum[ch] += w * colours[k].c[ch];
                    squares += w * double(colours[k].c[ch]) * colours[k].c[ch];
                }
            }
            // Computes the weighted sum of squared distances from the box mean. With red values 0
            // and 10 at one pixel each: squares = 100 and red sum = 10, so score = 100 - 100/2 =
            // 50, which equals 5² + 5².
            double score = squares;
            for (int ch = 0; ch < 4; ++ch) score -= sum[ch] * sum[ch] / n;
            if (score > bestScore) bestScore = score, pick = i, pickChannel = channel;
        }
        if (pick == boxes.size()) break;
        Box b = boxes[pick];
        // The split runs along the chosen box's own widest channel, not along the channel that
        // drove its score.
        std::sort(colours.begin() + long(b.begin), colours.begin() + long(b.end),
                  [&](const Colour& x, const Colour& y) { return x.c[pickChannel] < y.c[pickChannel]; });
        uint64_t total = 0, run = 0;
        for (size_t k = b.begin; k < b.end; ++k) total += colours[k].count;
        // Cuts after the first colour at which the running count reaches half of the pixels, and
        // cut never goes past end - 1, so both halves are non-empty. For counts 1, 1, 5, the total
        // is 7, the running count reaches only 2, and the box splits into {1, 1} and {5}.
        size_t cut = b.begin + 1;
        for (size_t k = b.begin; k + 1 < b.end; ++k) {
            run += colours[k].count;
            cut = k + 1;
            if (run * 2 >= total) break;
        }
        boxes[pick] = {b.begin, cut};
        boxes.push_back({cut, b.end});
    }
    // Each box is non-empty and every count is at least 1, so n is positive; each mean is rounded
    // to the nearest level.
    std::vector<std::array<int, 4>> palette;
    for (const Box& b : boxes) {
        double sum[4] = {0, 0, 0, 0}, n = 0;
        for (size_t k = b.begin; k < b.end; ++k) {
            for (int ch = 0; ch < 4; ++ch) sum[ch] += double(colours[k].c[ch]) * double(colours[k].count);
            n += double(colours[k].count);
        }
        std::array<int, 4> mean{};
        for (int ch = 0; ch < 4; ++ch) mean[ch] = int(std::lround(sum[ch] / n));
        palette.push_back(mean);
    }
    return palette;
}

}  // namespace

// Returns false, leaving palette and indices untouched, when the picture has more than 256 colours
// and reduce is off. The pixels are read four bytes at a time, any trailing partial pixel is
// ignored, and width is used only to place the dither pattern.
bool Index(const std::vector<unsigned char>& rgba, int width, bool reduce, std::vector<unsigned char>& palette,
           std::vector<unsigned char>& indices) {
    std::unordered_map<uint32_t, uint64_t> counts;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) ++counts[Key(&rgba[i])];
    if (counts.size() > 256 && !reduce) return false;
    std::vector<std::array<int, 4>> entries;
    if (counts.size() <= 256) {
        for (const auto& [key, n] : counts) entries.push_back(Unkey(key));
    } else {
        std::vector<Colour> colours;
        for (const auto& [key, n] : counts) colours.push_back({Unkey(key), n});
        // The same picture gives the same palette on every machine.
        std::sort(colours.begin(), colours.end(), [](const Colour& x, const Colour& y) { return x.c < y.c; });
        entries = MedianCut(std::move(colours));
    }
    // Translucent entries first, so the transparency chunk stays short; then
    // the order is fixed by the colours alone.
    std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) {
        return std::make_pair(x[3] == 255, x) < std::make_pair(y[3] == 255, y);
    });
    // Two boxes can round to the same mean; removing the duplicates after the sort keeps each
    // palette entry distinct, so the palette can end up with fewer than 256 entries.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    // Finds the entry with the least squared distance over all four channels, the first such entry
    // winning a tie; the palette never holds more than 256 entries, so the index fits in a byte.
    const auto nearest = [&](const std::array<double, 4>& c) {
        double best = -1;
        size_t at = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            double d = 0;
            for (int ch = 0; ch < 4; ++ch) d += (c[ch] - entries[i][ch]) * (c[ch] - entries[i][ch]);
            if (best < 0 || d < best) best = d, at = i;
        }
        return static_cast<unsigned char>(at);
    };
    const auto level = [](const std::array<int, 4>& c) { return std::array<double, 4>{double(c[0]), double(c[1]), double(c[2]), double(c[3])}; };
    palette.clear();
    for (const auto& e : entries)
        for (int ch = 0; ch < 4; ++ch) palette.push_back(static_cast<unsigned char>(e[ch]));
    indices.resize(rgba.size() / 4);
    // Without reduction, each distinct colour is matched once to its identical entry at distance
    // 0, and the pixels are then looked up through that table.
    if (counts.size() <= 256) {
        std::unordered_map<uint32_t, unsigned char> exact;
        for (const auto& [key, n] : counts) exact[key] = nearest(level(Unkey(key)));
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = exact[Key(&rgba[i * 4])];
        return true;
    }
    // A reduced picture is dithered in a fine, fixed pattern, so that a slow
    // gradient shows no steps.
    constexpr double kDither = 3.0;
    // A 4×4 ordered-dither matrix holding 0 to 15: (cell - 7.5) / 16 × 3 runs from -1.41 at cell 0
    // to +1.41 at cell 15.
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Caches each pair of colour and cell; the colour key is shifted left four bits with the cell
    // in the low bits, hence 64 bits, so each colour is matched at most 16 times.
    std::unordered_map<uint64_t, unsigned char> seen;
    for (size_t i = 0; i < indices.size(); ++i) {
        // Recovers the pixel's column and row from its row-major index, so width must be positive
        // here.
        const size_t x = i % size_t(width), y = i / size_t(width);
        const int cell = kBayer[y % 4][x % 4];
        const uint64_t key = uint64_t(Key(&rgba[i * 4])) << 4 | uint64_t(cell);
        auto it = seen.find(key);
        if (it == seen.end()) {
            std::array<double, 4> c = level(Unkey(uint32_t(key >> 4)));
            // Offsets of under two levels either way; transparency left alone.
            for (int ch = 0; ch < 3; ++ch) c[ch] += (cell - 7.5) / 16.0 * kDither;
            it = seen.emplace(key, nearest(c)).first;
        }
        indices[i] = it->second;
    }
    return true;
}

// Any libpng error jumps back to the setjmp test, which frees the structures, closes the file and
// reports failure.
bool Read(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgba, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "can't open '" + path + "'";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        std::fclose(f);
        error = "can't read '" + path + "' as a PNG";
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    // These transforms turn palette and low-bit-depth input into full channels, cut 16-bit samples
    // to 8 bits, turn grey into RGB and add opaque alpha where it is missing. Together with
    // interlace handling, every row becomes width × 4 bytes once png_read_update_info has applied
    // them.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    width = int(png_get_image_width(png, info));
    height = int(png_get_image_height(png, info));
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    rows.resize(size_t(height));
    // Points every row into the one contiguous buffer, so rgba ends up row-major with no padding
    // between rows.
    for (int y = 0; y < height; ++y) rows[size_t(y)] = &rgba[size_t(y) * size_t(width) * 4];
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

bool Write(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba, bool reduce,
           std::string& error) {
    std::vector<unsigned char> palette, indices;
    // The palette is built before the file is opened, and an unindexed picture is written from
    // rgba as it is.
    const bool indexed = Index(rgba, width, reduce, palette, indices);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "can't write '" + path + "'";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(f);
        error = "can't write '" + path + "'";
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    const size_t colours = palette.size() / 4;
    std::vector<png_color> plte(colours);
    std::vector<png_byte> alphas;
    if (indexed) {
        for (size_t i = 0; i < colours; ++i) {
            plte[i] = {palette[i * 4], palette[i * 4 + 1], palette[i * 4 + 2]};
            // The alpha list grows only up to the last translucent entry, padding any gaps with
            // 255; since translucent entries come first, its length equals the number of
            // translucent entries.
            if (palette[i * 4 + 3] != 255) alphas.resize(i + 1, 255), alphas[i] = palette[i * 4 + 3];
        }
        png_set_PLTE(png, info, plte.data(), int(colours));
        if (!alphas.empty()) png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // An indexed row is width bytes of palette indices, while an RGBA row is width × 4 bytes.
        const unsigned char* row = indexed ? &indices[size_t(y) * size_t(width)] : &rgba[size_t(y) * size_t(width) * 4];
        png_write_row(png, const_cast<png_bytep>(row));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A failing fclose can mean buffered data never reached the disk, so it counts as a write
    // error.
    if (std::fclose(f) != 0) {
        error = "can't write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace pngpack
