// Bitmap fonts: a picture holding the glyphs plus a ".fnt" XML description
// (glyph cells, advances, kerning pairs, a few font-wide metrics). engFontRef
// is a light drawer bound to one font with a colour, scale, angle and an
// optional drop shadow.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/ObjectBase.h"
#include "app/Types.h"
#include "layout/Image.h"
#include "layout/Resource.h"

// One tag of a font file, read from a document or straight from the text.
class engFntTag;

class engFont : public engFileResource {
public:
    static constexpr int kResourceType = 512;

    struct Glyph {
        uint16_t code = 0;
        int16_t x = 0, y = 0;
        uint8_t w = 0, h = 0;
        uint8_t advance = 0; // taken as 0..255
        int32_t dx = 0, dy = 0;
    };
    struct Kerning {
        uint16_t c1 = 0, c2 = 0;
        int32_t offset = 0;
    };
    // One glyph of laid-out text: the top-left of its cell on screen and the cell.
    struct PlacedGlyph {
        engPointF at;
        engRect cell;
    };

    engFont() : engFileResource(kResourceType) {}
    engFont(const engFont&) = delete;
    engFont& operator=(const engFont&) = delete;
    ~engFont() override;

    bool Init() override;
    void Release() override;
    bool Acquire() override;
    bool Unacquire() override;

    virtual bool DrawRotated(const engPointF& p, const std::wstring& text, float angle, const engPointF& scale);
    virtual bool DrawRotatedA(const engPointF& p, const std::string& text, float angle, const engPointF& scale);
    virtual bool Draw(const engPoint& p, const std::wstring& text);
    virtual bool DrawA(const engPoint& p, const std::string& text);
    virtual int GetTextWidth(const std::wstring& text) const;
    virtual int GetTextWidthA(const std::string& text) const;
    virtual engPoint GetTextSize(const std::wstring& text) const;
    virtual engPoint GetTextSizeA(const std::string& text) const;
    // The height of the first glyph: every cell is one line high.
    virtual int GetLineHeight() const;
    virtual int GetLineDy() const { return lineDy; }
    virtual const std::string& GetDescription() const { return description; }
    virtual bool HasGlyph(uint16_t code) const { return FindGlyph(code) != nullptr; }
    virtual bool ReadFnt(const std::wstring& path);
    // Names the font from its file's first tag only: the glyphs and the
    // picture are read by Init when the font is first used. False when the
    // tag cannot be read that way; the whole file must be read then.
    bool ReadHeader(const std::wstring& path);
    virtual bool WriteFnt(const std::wstring& path);

    const std::string& GetFontName() const { return fontName; }
    int GetSpaceWidth() const { return spaceWidth; }
    int GetCharDx() const { return charDx; }
    const std::vector<Glyph>& GetGlyphs() const { return glyphs; }
    const std::vector<Kerning>& GetKerningList() const { return kerning; }
    const Glyph* FindGlyph(uint16_t code) const
    {
        const int i = code < glyphSlot.size() ? glyphSlot[code] : -1;
        return i < 0 ? nullptr : &glyphs[static_cast<size_t>(i)];
    }
    // Offset for c1 followed by c2, found by bisection of the list as stored.
    int GetKerning(uint16_t c1, uint16_t c2) const;
    engImage* GetPicture() const { return picture; }
    // Changes whenever the glyphs are read again: layouts made before are stale.
    unsigned GetRevision() const { return revision; }

    // Narrow text byte by byte, each byte a signed 8-bit value widened to 16 bits.
    static std::vector<uint16_t> CodesOf(const std::string& text);
    static std::vector<uint16_t> CodesOf(const std::wstring& text);

    // Where DrawRotated would put each glyph of `text` from p; text drawn
    // every frame is laid out once and drawn with DrawPlaced. False (and
    // nothing laid out) when the font cannot draw.
    bool LayOutRotated(const engPointF& p, const std::wstring& text, float angle, const engPointF& scale,
                       std::vector<PlacedGlyph>& out) const;
    bool DrawPlaced(const std::vector<PlacedGlyph>& placed, float angle, const engPointF& scale);

private:
    int Advance(uint16_t c, uint16_t next) const;
    template <typename Text>
    int WidthOf(const Text& text) const;
    template <typename Text>
    bool DrawCodes(const engPoint& p, const Text& text);
    template <typename Text>
    bool LayOutCodes(const engPointF& p, const Text& text, float angle, const engPointF& scale,
                     std::vector<PlacedGlyph>& out) const;
    template <typename Text>
    bool DrawCodesRotated(const engPointF& p, const Text& text, float angle, const engPointF& scale);
    void IndexGlyphs();
    // The steps of ReadFnt, whichever way the file was read.
    void TakeMetrics(const engFntTag& root, const std::wstring& path);
    void TakeGlyph(const engFntTag& tag, const std::wstring& path);
    void TakeKerning(const engFntTag& tag, const std::wstring& path);
    bool Finish(const engFntTag& root, const std::wstring& path);

    std::string description;
    std::string fontName;
    engImage* picture = nullptr;
    int charFlags[16] = {};
    int fontHeight = 0, fontWidth = 0, fontWeight = 0;
    int borders[4] = {}; // left, right, up, down
    std::vector<Glyph> glyphs;
    // Index into glyphs by code (-1: none), the last glyph of a code winning.
    std::vector<int32_t> glyphSlot;
    std::vector<Kerning> kerning;
    // Codes that start some kerning pair: the others need no search.
    std::vector<bool> kernFirst;
    // Reused by DrawRotated so that drawing allocates nothing.
    std::vector<PlacedGlyph> scratch;
    unsigned revision = 0;
    int imgWidth = 0, imgHeight = 0;
    int lineDy = 0;
    int charDx = 0;
    int spaceWidth = 0;
};

class engFontRef : public engObject, public engColoredItem {
public:
    explicit engFontRef(engFont* font);
    engFontRef(const engFontRef&) = delete;
    engFontRef& operator=(const engFontRef&) = delete;
    ~engFontRef() override;

    bool IsLoaded() const override;
    // shadow exactly 1 draws a black copy 2 px down and right first.
    virtual bool DrawAt(const engPointF& p, const std::wstring& text, int shadow);
    virtual bool DrawAtA(const engPointF& p, const std::string& text, int shadow);
    virtual bool DrawAtInt(const engPoint& p, const std::wstring& text, int shadow);
    virtual bool DrawAtIntA(const engPoint& p, const std::string& text, int shadow);
    virtual bool Draw(float x, float y, const std::wstring& text, int shadow);
    virtual bool DrawA(float x, float y, const std::string& text, int shadow);
    virtual bool DrawInt(int x, int y, const std::wstring& text, int shadow);
    virtual bool DrawIntA(int x, int y, const std::string& text, int shadow);
    virtual float GetTextWidth(const std::wstring& text) const;
    virtual float GetTextWidthA(const std::string& text) const;
    virtual engPointF GetTextSize(const std::wstring& text) const;
    virtual engPointF GetTextSizeA(const std::string& text) const;
    virtual engFont* GetFont() const { return font; }
    virtual void SetHeight(float h);
    virtual float GetHeight() const { return height; }
    virtual void SetScale(float s);
    virtual engPointF GetScale() const { return scale; }
    virtual void SetAngle(float a) { angle = a; }
    virtual float GetAngle() const { return angle; }
    virtual void FitScaleToHeight();
    virtual void FitHeightToScale();

private:
    template <typename Text>
    bool DrawText(float x, float y, const Text& text, int shadow);

    engFont* font = nullptr;
    float height = 0.0f;
    engPointF scale{1.0f, 1.0f};
    float angle = 0.0f;
};
