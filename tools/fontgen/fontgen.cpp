// Build-time font generator: renders the glyphs of a TrueType font into a
// picture (white, coverage in alpha) and writes the game's .fnt description
// beside it. Usage:
//   fontgen <font.ttf> <pixel size> <weight> <description> <charset> <out base>
// writes <out base>.png and <out base>.fnt. charset: "text" or "numbers".
#include <ft2build.h>
#include FT_FREETYPE_H

#include <tinyxml.h>

#include "PngPack.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Glyph {
    unsigned code = 0;
    int x = 0, y = 0, w = 0, h = 0;
    int dx = 0, dy = 0, advance = 0;
    std::vector<unsigned char> alpha; // w * h coverage
};

struct Kerning {
    unsigned c1, c2;
    int offset;
};

std::vector<unsigned> Charset(const std::string& name)
{
    std::vector<unsigned> codes;
    // Every font carries what a player can type into a name: ASCII, Latin-1
    // and Latin Extended-A, so a typed letter always has a glyph to land on.
    for (unsigned c = 33; c <= 126; ++c)
        codes.push_back(c);
    // 0xAD (soft hyphen) has no ink.
    for (unsigned c = 0xA1; c <= 0x17F; ++c)
        if (c != 0xAD)
            codes.push_back(c);
    // U+FFFD stands in for the bytes of a name that is not UTF-8 text.
    for (unsigned c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0x2122u, 0x2212u,
                       0xFFFDu})
        codes.push_back(c);
    // The numbers font is the same set; its name stays for the font list.
    (void)name;
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

int Round26(long v) { return static_cast<int>((v + (v >= 0 ? 32 : -32)) / 64); }

std::string Num(long v) { return std::to_string(v); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: fontgen <font.ttf> <pixel size> <weight> <description> <charset> <out base>\n");
        return 2;
    }
    const std::string ttf = argv[1];
    const int pixelSize = std::atoi(argv[2]);
    const int weight = std::atoi(argv[3]);
    const std::string description = argv[4];
    const std::string charset = argv[5];
    const std::string outBase = argv[6];
    if (pixelSize < 4 || pixelSize > 120) {
        std::fprintf(stderr, "fontgen: pixel size %d out of range\n", pixelSize);
        return 2;
    }

    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, ttf.c_str(), 0, &face) || FT_Set_Pixel_Sizes(face, 0, pixelSize)) {
        std::fprintf(stderr, "fontgen: cannot open %s\n", ttf.c_str());
        if (face)
            FT_Done_Face(face);
        if (lib)
            FT_Done_FreeType(lib);
        return 1;
    }
    const FT_Int32 loadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;

    // Every cell is one full line high with the baseline at the ascender, so
    // the first glyph's height (what the game takes as the line height) holds
    // for all of them and dy stays 0.
    const int ascender = Round26(face->size->metrics.ascender);
    const int descender = -Round26(face->size->metrics.descender);
    const int lineHeight = ascender + descender;
    const int lineStep = std::max(lineHeight, Round26(face->size->metrics.height));

    int spaceWidth = pixelSize / 3;
    if (!FT_Load_Char(face, ' ', loadFlags))
        spaceWidth = Round26(face->glyph->advance.x);

    std::vector<Glyph> glyphs;
    for (unsigned code : Charset(charset)) {
        FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0 || FT_Load_Glyph(face, index, loadFlags))
            continue;
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        Glyph g;
        g.code = code;
        g.advance = Round26(slot->advance.x);
        // The cell spans from the leftmost of pen and ink to the ink's right
        // edge: drawn dx left of the pen, and w - dx ends a text at its ink.
        const int left = slot->bitmap_left;
        const int x0 = std::min(0, left);
        const int x1 = std::max(left + static_cast<int>(bm.width), 1);
        g.dx = -x0;
        g.w = x1 - x0;
        g.h = lineHeight;
        // The game reads w, h and the advance as 8-bit values from 0 to 255.
        if (g.w > 255 || g.h > 255 || g.advance > 255 || g.advance < 0) {
            std::fprintf(stderr, "fontgen: glyph %u too large for the format\n", code);
            continue;
        }
        g.alpha.assign(static_cast<size_t>(g.w) * g.h, 0);
        const int top = ascender - slot->bitmap_top;
        for (unsigned r = 0; r < bm.rows; ++r) {
            const int y = top + static_cast<int>(r);
            if (y < 0 || y >= g.h)
                continue;
            const unsigned char* src = bm.buffer + static_cast<long>(r) * bm.pitch;
            for (unsigned c = 0; c < bm.width; ++c) {
                const int x = left - x0 + static_cast<int>(c);
                g.alpha[static_cast<size_t>(y) * g.w + x] = src[c];
            }
        }
        glyphs.push_back(std::move(g));
    }
    if (glyphs.empty()) {
        std::fprintf(stderr, "fontgen: no glyphs rendered from %s\n", ttf.c_str());
        FT_Done_Face(face);
        FT_Done_FreeType(lib);
        return 1;
    }

    // Kerning between every pair of characters we carry, the blank included.
    std::vector<unsigned> kernCodes{32};
    for (const Glyph& g : glyphs)
        kernCodes.push_back(g.code);
    std::vector<Kerning> kerning;
    if (FT_HAS_KERNING(face)) {
        for (unsigned c1 : kernCodes) {
            const FT_UInt i1 = FT_Get_Char_Index(face, c1);
            for (unsigned c2 : kernCodes) {
                const FT_UInt i2 = FT_Get_Char_Index(face, c2);
                FT_Vector k{};
                if (FT_Get_Kerning(face, i1, i2, FT_KERNING_DEFAULT, &k))
                    continue;
                const int offset = Round26(k.x);
                if (offset != 0)
                    kerning.push_back({c1, c2, offset});
            }
        }
    }
    // The game looks pairs up by bisection over (c1, c2).
    std::sort(kerning.begin(), kerning.end(),
              [](const Kerning& a, const Kerning& b) { return a.c1 != b.c1 ? a.c1 < b.c1 : a.c2 < b.c2; });

    // Shelf packing with one pixel of clear border around each cell.
    int atlasW = 128;
    long area = 0;
    for (const Glyph& g : glyphs)
        area += static_cast<long>(g.w + 1) * (g.h + 1);
    while (static_cast<long>(atlasW) * atlasW < area * 2 && atlasW < 2048)
        atlasW *= 2;
    int penX = 1, penY = 1;
    for (Glyph& g : glyphs) {
        if (penX + g.w + 1 > atlasW) {
            penX = 1;
            penY += lineHeight + 1;
        }
        g.x = penX;
        g.y = penY;
        penX += g.w + 1;
    }
    int atlasH = 16;
    while (atlasH < penY + lineHeight + 1)
        atlasH *= 2;
    // Cell positions are signed 16-bit numbers in the game.
    if (atlasH > 32767 || atlasW > 32767) {
        std::fprintf(stderr, "fontgen: atlas too large\n");
        return 1;
    }

    std::vector<unsigned char> rgba(static_cast<size_t>(atlasW) * atlasH * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (const Glyph& g : glyphs)
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                rgba[(static_cast<size_t>(g.y + y) * atlasW + g.x + x) * 4 + 3] = g.alpha[static_cast<size_t>(y) * g.w + x];

    const std::string familyName = face->family_name ? face->family_name : "";
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    // Most atlases have at most 256 colours and go out as a palette, exactly:
    // the text of the start-up screen waits for its atlas.
    std::string error;
    if (!pngpack::Write(outBase + ".png", atlasW, atlasH, rgba, false, error)) {
        std::fprintf(stderr, "fontgen: %s\n", error.c_str());
        return 1;
    }

    // The attribute order is the one the game's own writer uses.
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    auto* root = new TiXmlElement("font");
    doc.LinkEndChild(root);
    root->SetAttribute("FontName", familyName);
    root->SetAttribute("Description", description);
    for (int i = 0; i < 16; ++i)
        root->SetAttribute("CharFlag" + Num(i), "0");
    for (const char* border : {"charBorderLeft", "charBorderRight", "charBorderUp", "charBorderDown"})
        root->SetAttribute(border, "0");
    root->SetAttribute("fontHeight", Num(pixelSize));
    root->SetAttribute("fontWidth", "0");
    root->SetAttribute("fontWeight", Num(weight));
    root->SetAttribute("charDx", "0");
    root->SetAttribute("lineDy", Num(lineStep));
    root->SetAttribute("imgWidth", Num(atlasW));
    root->SetAttribute("imgHeight", Num(atlasH));
    root->SetAttribute("spaceWidth", Num(spaceWidth));
    for (const Glyph& g : glyphs) {
        auto* e = new TiXmlElement("char");
        if (g.code >= 32 && g.code <= 122)
            e->SetAttribute("c", Num(g.code));
        e->SetAttribute("code", Num(g.code));
        e->SetAttribute("x", Num(g.x));
        e->SetAttribute("y", Num(g.y));
        e->SetAttribute("w", Num(g.w));
        e->SetAttribute("h", Num(g.h));
        e->SetAttribute("dx", Num(g.dx));
        e->SetAttribute("dy", Num(g.dy));
        e->SetAttribute("advx", Num(g.advance));
        root->LinkEndChild(e);
    }
    for (const Kerning& k : kerning) {
        auto* e = new TiXmlElement("kerning");
        e->SetAttribute("c1", Num(k.c1));
        e->SetAttribute("c2", Num(k.c2));
        e->SetAttribute("offset", Num(k.offset));
        root->LinkEndChild(e);
    }
    if (!doc.SaveFile(outBase + ".fnt")) {
        std::fprintf(stderr, "fontgen: cannot write %s.fnt\n", outBase.c_str());
        return 1;
    }
    return 0;
}
