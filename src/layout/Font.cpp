/*
 * Loads bitmap fonts from ".fnt" XML files and draws text with them. ReadFnt first tries a quick
 * path: ReadWholeFile and ScanPlainFont record where each tag starts, and ReadTextTag reads each
 * one again into a TextTag. When that fails, it loads an engXml document and wraps its elements in
 * DocumentTag. Both kinds of tag pass through the engFntTag interface into TakeMetrics, TakeGlyph,
 * TakeKerning and Finish, in that order. Finish checks the glyphs, indexes them and loads the
 * picture. Drawing needs Init and then Acquire, and Advance is the single pen step shared by
 * measuring, straight drawing and rotated layout. engFontRef acquires its font for its lifetime
 * and keeps height and scale in step with the font's line height.
 */
#include "layout/Font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "app/FileSystem.h"
#include "app/Input.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "app/Xml.h"

namespace {

// Shared by TakeMetrics and WriteFnt, so a written file is read back into the same slots of
// borders.
const char* const kBorderNames[4] = {"charBorderLeft", "charBorderRight", "charBorderUp", "charBorderDown"};

// Gives "CharFlag0" through "CharFlag15", the attribute names for charFlags when reading and
// writing.
std::string FlagName(int i) { return "CharFlag" + std::to_string(i); }

// Narrow text byte by byte, each byte a signed 8-bit value widened to 16 bits.
uint16_t CodeOf(char c) { return static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(c))); }
// Each wide unit keeps only its low 16 bits, so where wchar_t is 32 bits, codes above 0xFFFF wrap.
uint16_t CodeOf(wchar_t c) { return static_cast<uint16_t>(c); }

// Codes that move the pen without drawing a glyph.
bool IsSpecial(uint16_t c) { return c == 19 || c == 32 || c == 10 || c == 13 || c == 0xFEFF || c == 0x3000; }

// Offsets and spacings far beyond any glyph; sums of them cannot overflow.
constexpr int kMaxOffset = 4096;

// Every value refused while reading is reported through this call as a warning that names the font
// file.
void LogRefused(const std::wstring& path, const std::string& what)
{
    engLog::Instance()->Write(
        engLogRecord(LOG_WARNING, L"font '" + path + L"': " + engStringUtil::Instance()->ToWide(what.c_str())));
}

// A font-wide spacing outside the bounds is refused (set to 0).
void HoldOffset(int& value, const char* name, const std::wstring& path)
{
    // For example, charDx 5000 is logged and becomes 0, while -4096 and 4096 are kept.
    if (value >= -kMaxOffset && value <= kMaxOffset)
        return;
    LogRefused(path, std::string(name) + " " + std::to_string(value) + " refused");
    value = 0;
}

// The first field of a glyph whose value does not fit its storage, or null.
const char* BadGlyphField(const int v[9])
{
    // Only the first eight entries are checked; the ninth slot matches the nine-int array that
    // TakeGlyph builds.
    static const char* const names[9] = {"code", "x", "y", "w", "h", "dx", "dy", "advx", ""};
    // Each bound matches the storage in Glyph: code fits uint16_t, x and y fit int16_t, w, h and
    // advx fit uint8_t, and dx and dy share the font-wide ±4096 limit. For example, w 300 returns
    // "w".
    const int lo[8] = {0, -32768, -32768, 0, 0, -kMaxOffset, -kMaxOffset, 0};
    const int hi[8] = {65535, 32767, 32767, 255, 255, kMaxOffset, kMaxOffset, 255};
    // Fields are checked in order, so the log names the first one that fails.
    for (int i = 0; i < 8; ++i)
        if (v[i] < lo[i] || v[i] > hi[i])
            return names[i];
    return nullptr;
}

} // namespace

// Gives the reading steps a single view of a tag's attributes, whether it comes from a parsed
// document or is scanned straight from the text.
class engFntTag {
public:
    virtual ~engFntTag() = default;
    // Null when the tag has no such attribute.
    virtual const char* Attribute(const char* name) const = 0;
    // The attribute text, which is null when the attribute is absent, goes straight to
    // engXmlParseInt, and its result is returned.
    bool GetInt(const char* name, int& out) const { return engXmlParseInt(Attribute(name), out); }
    bool GetString(const char* name, std::string& out) const
    {
        const char* text = Attribute(name);
        if (!text)
            return false;
        out = text;
        return true;
    }
    // v starts at fallback, so the fallback is returned whenever GetInt does not write to v.
    int ReadInt(const char* name, int fallback) const
    {
        int v = fallback;
        GetInt(name, v);
        return v;
    }
};

namespace {

// Wraps an element of a loaded engXml document for the fallback path of ReadFnt.
class DocumentTag final : public engFntTag {
public:
    explicit DocumentTag(const engXmlElement& e) : element(e) {}
    const char* Attribute(const char* name) const override { return element.GetAttributeText(name); }

private:
    engXmlElement element;
};

// A font file as the game writes it, read straight from its text: an optional
// declaration, then one <font> tag holding only <char/> and <kerning/> tags
// and blanks. That is several times quicker than building a document of its
// thousand tags first, and takes no memory beyond the text. Anything else
// (comments, entities, line breaks in a value, a repeated attribute, other
// tags, damage) is left to the document, which reads or refuses it as ever.
class TextTag final : public engFntTag {
public:
    // A tag with more attributes than this makes ReadTextTag refuse it, which sends the file to
    // the document path.
    static constexpr int kMaxAttributes = 48;

    // These views point into the file text. They are valid only while that text lives, as it does
    // for the whole of ReadFnt.
    std::string_view name;
    int count = 0;
    std::string_view names[kMaxAttributes];
    std::string_view values[kMaxAttributes];

    // Searches the names in order and copies the value into scratch to hand back a terminated
    // string. The pointer stays valid until the next Attribute call on the same tag.
    const char* Attribute(const char* wanted) const override
    {
        for (int i = 0; i < count; ++i)
            if (names[i] == wanted) {
                scratch.assign(values[i]);
                return scratch.c_str();
            }
        return nullptr;
    }

private:
    // Declared mutable because Attribute is const but must still fill this buffer.
    mutable std::string scratch;
};

// The four whitespace characters XML allows between tokens.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool NameStarts(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// A name may go on with letters, digits and '_', '-', '.' or ':'.
bool InName(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':'; }

// Reads the tag that starts at `at` ('<'); returns where it ends (after its
// '>'), or npos when it is not a plain tag. `closed`: it ends in "/>".
size_t ReadTextTag(std::string_view text, size_t at, TextTag& tag, bool& closed)
{
    const size_t n = text.size();
    // Needs '<' followed by a name-start character, so "</font", "<!--" and "<?" are never read as
    // plain tags.
    if (at >= n || text[at] != '<' || at + 1 >= n || !NameStarts(text[at + 1]))
        return std::string_view::npos;
    size_t p = at + 1;
    while (p < n && InName(text[p]))
        ++p;
    tag.name = text.substr(at + 1, p - at - 1);
    // The count is reset so that a reused TextTag drops the attributes of the previous tag.
    tag.count = 0;
    for (;;) {
        // Recording this position lets the check below require a blank before each attribute: in
        // `<char code="1"x="2"/>`, p equals before at 'x' and the tag is refused.
        const size_t before = p;
        while (p < n && IsBlank(text[p]))
            ++p;
        if (p >= n)
            return std::string_view::npos;
        // An open tag like this is accepted only for <font>; ScanPlainFont refuses any open child
        // tag.
        if (text[p] == '>') {
            closed = false;
            return p + 1;
        }
        if (text[p] == '/') {
            if (p + 1 >= n || text[p + 1] != '>')
                return std::string_view::npos;
            closed = true;
            return p + 2;
        }
        // Attributes stand apart from the name and from each other.
        if (p == before || !NameStarts(text[p]) || tag.count == TextTag::kMaxAttributes)
            return std::string_view::npos;
        const size_t nameAt = p;
        while (p < n && InName(text[p]))
            ++p;
        const std::string_view name = text.substr(nameAt, p - nameAt);
        while (p < n && IsBlank(text[p]))
            ++p;
        if (p >= n || text[p] != '=')
            return std::string_view::npos;
        ++p;
        while (p < n && IsBlank(text[p]))
            ++p;
        // Either quote may open a value, and the other kind may then appear inside it.
        if (p >= n || (text[p] != '"' && text[p] != '\''))
            return std::string_view::npos;
        const char quote = text[p++];
        const size_t valueAt = p;
        while (p < n && text[p] != quote) {
            const char c = text[p];
            // Entities, '<' and control characters such as tabs and line breaks send the whole
            // file to the document path, so a raw slice of the text never needs translating.
            if (c == '&' || c == '<' || static_cast<unsigned char>(c) < 0x20)
                return std::string_view::npos;
            ++p;
        }
        if (p >= n)
            return std::string_view::npos;
        // A repeated attribute name refuses the tag.
        for (int i = 0; i < tag.count; ++i)
            if (tag.names[i] == name)
                return std::string_view::npos;
        tag.names[tag.count] = name;
        tag.values[tag.count] = text.substr(valueAt, p - valueAt);
        ++tag.count;
        // Steps past the closing quote before looking for the next blank.
        ++p;
    }
}

// Where each <char/> and <kerning/> tag starts, when the whole text has the
// plain form; false otherwise.
bool ScanPlainFont(std::string_view text, TextTag& root, std::vector<size_t>& chars, std::vector<size_t>& kernings)
{
    size_t p = 0;
    // The declaration is skipped up to its "?>" without its contents being checked.
    if (text.substr(0, 5) == "<?xml") {
        p = text.find("?>");
        if (p == std::string_view::npos)
            return false;
        p += 2;
    }
    const auto skipBlanks = [&] {
        while (p < text.size() && IsBlank(text[p]))
            ++p;
    };
    skipBlanks();
    bool closed = false;
    p = ReadTextTag(text, p, root, closed);
    // The root must be an open <font> tag; a self-closing "<font/>" refuses the file.
    if (p == std::string_view::npos || closed || root.name != "font")
        return false;
    TextTag tag;
    for (;;) {
        skipBlanks();
        // The end tag may have blanks before its '>', and only blanks may follow it; any trailing
        // text refuses the file. Running out of text before "</font" makes ReadTextTag fail
        // instead.
        if (text.substr(p, 6) == "</font") {
            p += 6;
            skipBlanks();
            if (p >= text.size() || text[p] != '>')
                return false;
            ++p;
            skipBlanks();
            return p == text.size();
        }
        const size_t at = p;
        p = ReadTextTag(text, at, tag, closed);
        // Every child must be a self-closing <char/> or <kerning/>; anything else makes the caller
        // use the document instead.
        if (p == std::string_view::npos || !closed)
            return false;
        if (tag.name == "char")
            chars.push_back(at);
        else if (tag.name == "kerning")
            kernings.push_back(at);
        else
            return false;
    }
}

// The whole file, when it opens and has a size the document would read it at
// without a word.
bool ReadWholeFile(const std::wstring& path, std::string& text)
{
    engFile file;
    if (!file.Open(path, engFile::READ))
        return false;
    const int size = file.GetSize();
    // Files under 10 bytes or over engXml::kMaxFileSize skip the quick path, and the document path
    // then decides what happens with them.
    bool ok = size >= 10 && size <= engXml::kMaxFileSize;
    if (ok) {
        text.resize(static_cast<size_t>(size));
        int got = 0;
        // A short read counts as failure, so no partial text is scanned.
        ok = file.Read(text.data(), size, &got) && got == size;
    }
    file.Close();
    return ok;
}

} // namespace

// The picture is released before it is deleted.
engFont::~engFont()
{
    // Frees only what the font owns; the texture goes with the picture.
    if (picture) {
        picture->Release();
        delete picture;
        picture = nullptr;
    }
}

// The loaded flag makes repeat calls cheap, and only Release clears it. ReadFnt reads filePath,
// which ReadHeader sets.
bool engFont::Init()
{
    if (!loaded) {
        lineDy = 0;
        charDx = 0;
        loaded = ReadFnt(filePath) ? 1 : 0;
    }
    return loaded != 0;
}

void engFont::Release()
{
    // Drops the picture's acquisition before the picture itself is deleted below.
    Unacquire();
    // The new revision tells holders of earlier layouts that their layouts are stale.
    ++revision;
    glyphs.clear();
    glyphSlot.clear();
    kerning.clear();
    kernFirst.clear();
    if (picture) {
        picture->Release();
        delete picture;
        picture = nullptr;
    }
    acquired = 0;
    // With loaded cleared, the next Init reads the file again.
    loaded = 0;
}

bool engFont::Acquire()
{
    // A loaded font always has a picture, because Finish returns true only after creating one that
    // loaded.
    if (!loaded)
        return false;
    if (acquired)
        return true;
    picture->Acquire();
    // The drawing and measuring calls all depend on this flag.
    acquired = picture->IsLoaded() ? 1 : 0;
    return acquired != 0;
}

// Leaves the acquired flag as it is; only Release clears it.
bool engFont::Unacquire()
{
    if (!picture)
        return false;
    return picture->Unacquire();
}

bool engFont::ReadHeader(const std::wstring& path)
{
    Release();
    filePath = path;
    engFile file;
    if (!file.Open(path, engFile::READ))
        return false;
    std::string head(4096, '\0');
    int got = 0;
    // The read's result is ignored; a negative count becomes 0 below, which leaves an empty head
    // that fails the checks.
    file.Read(head.data(), static_cast<int>(head.size()), &got);
    file.Close();
    head.resize(static_cast<size_t>(std::max(got, 0)));
    // Only the declaration may come before the font's tag.
    size_t at = 0;
    if (head.compare(0, 5, "<?xml") == 0) {
        at = head.find("?>");
        if (at == std::string::npos)
            return false;
        at += 2;
    }
    at = head.find_first_not_of(" \t\r\n", at);
    // "<font" must be followed by whitespace, so a tag with no attributes, such as "<font>", is
    // refused here.
    if (at == std::string::npos || head.compare(at, 5, "<font") != 0 || at + 5 >= head.size() ||
        !std::isspace(static_cast<unsigned char>(head[at + 5])))
        return false;
    // The tag ends at the first '>' outside a quoted value.
    char quote = 0;
    // For example, in `<font Description="a>b">` the first '>' sits inside quotes and is skipped.
    size_t end = at + 5;
    for (; end < head.size(); ++end) {
        const char c = head[end];
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            break;
    }
    // Refuses a tag whose '>' does not appear within the first 4096 bytes, and a self-closing tag.
    if (end >= head.size() || head[end - 1] == '/')
        return false;
    TiXmlDocument tag;
    // Appending the end tag lets TinyXML parse the lone start tag as a complete document, which
    // decodes any entities in Description.
    tag.Parse((head.substr(at, end - at + 1) + "</font>").c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = tag.RootElement();
    if (tag.Error() || !root)
        return false;
    const char* name = root->Attribute("Description");
    // A missing Description still counts as success and leaves the name empty.
    description = name ? name : "";
    return true;
}

bool engFont::ReadFnt(const std::wstring& path)
{
    std::string text;
    TextTag plain;
    std::vector<size_t> chars, kernings;
    // The quick path needs both the whole file and the plain form; failing either falls through to
    // the document below.
    if (ReadWholeFile(path, text) && ScanPlainFont(text, plain, chars, kernings)) {
        TakeMetrics(plain, path);
        TextTag tag;
        bool closed = false;
        for (size_t at : chars) {
            // The result can be ignored because ScanPlainFont already read the tag at this same
            // offset successfully.
            ReadTextTag(text, at, tag, closed);
            TakeGlyph(tag, path);
        }
        // In both paths all glyphs are taken before all kerning pairs, each kind in the order the
        // file lists it.
        for (size_t at : kernings) {
            ReadTextTag(text, at, tag, closed);
            TakeKerning(tag, path);
        }
        return Finish(plain, path);
    }

    engXml xml;
    if (!xml.Load(path))
        return false;
    engXmlElement root = xml.GetRoot();
    if (!root.IsValid())
        return false;
    const DocumentTag font(root);
    TakeMetrics(font, path);
    for (engXmlElement e = root.FirstChildNamed("char"); e.IsValid(); e = e.NextSiblingNamed("char"))
        TakeGlyph(DocumentTag(e), path);
    for (engXmlElement e = root.FirstChildNamed("kerning"); e.IsValid(); e = e.NextSiblingNamed("kerning"))
        TakeKerning(DocumentTag(e), path);
    return Finish(font, path);
}

void engFont::TakeMetrics(const engFntTag& root, const std::wstring& path)
{
    root.GetString("FontName", fontName);
    root.GetString("Description", description);
    for (int i = 0; i < 16; ++i)
        root.GetInt(FlagName(i).c_str(), charFlags[i]);
    for (int i = 0; i < 4; ++i) {
        // Borders are reset to 0 so that a missing border attribute leaves 0 rather than a value
        // from an earlier read.
        borders[i] = 0;
        root.GetInt(kBorderNames[i], borders[i]);
    }
    root.GetInt("fontHeight", fontHeight);
    root.GetInt("fontWidth", fontWidth);
    root.GetInt("fontWeight", fontWeight);
    root.GetInt("charDx", charDx);
    root.GetInt("lineDy", lineDy);
    HoldOffset(charDx, "charDx", path);
    HoldOffset(lineDy, "lineDy", path);
    root.GetInt("imgWidth", imgWidth);
    root.GetInt("imgHeight", imgHeight);

    // Starting a read discards the glyphs and kerning of any earlier read, so reading again does
    // not append to them.
    ++revision;
    glyphs.clear();
    glyphSlot.clear();
    kerning.clear();
    kernFirst.clear();
}

void engFont::TakeGlyph(const engFntTag& e, const std::wstring& path)
{
    // A missing attribute reads as 0; the ninth entry only pads the array to the size
    // BadGlyphField takes.
    const int v[9] = {e.ReadInt("code", 0), e.ReadInt("x", 0),  e.ReadInt("y", 0),
                      e.ReadInt("w", 0),    e.ReadInt("h", 0),  e.ReadInt("dx", 0),
                      e.ReadInt("dy", 0),   e.ReadInt("advx", 0), 0};
    // A value that does not fit would wrap into another glyph or overflow
    // the pen: the glyph is left out.
    if (const char* bad = BadGlyphField(v)) {
        // For example, code 70000 logs "glyph 70000 refused: code out of range" and adds nothing.
        LogRefused(path, "glyph " + std::to_string(v[0]) + " refused: " + bad + " out of range");
        return;
    }
    Glyph g;
    g.code = static_cast<uint16_t>(v[0]);
    g.x = static_cast<int16_t>(v[1]);
    g.y = static_cast<int16_t>(v[2]);
    g.w = static_cast<uint8_t>(v[3]);
    g.h = static_cast<uint8_t>(v[4]);
    g.dx = v[5];
    g.dy = v[6];
    g.advance = static_cast<uint8_t>(v[7]);
    // Glyphs with the same code are all kept here; IndexGlyphs makes the last one win.
    glyphs.push_back(g);
}

void engFont::TakeKerning(const engFntTag& e, const std::wstring& path)
{
    Kerning k;
    k.c1 = static_cast<uint16_t>(e.ReadInt("c1", 0));
    k.c2 = static_cast<uint16_t>(e.ReadInt("c2", 0));
    k.offset = e.ReadInt("offset", 0);
    // An offset out of bounds becomes 0, but the pair is still kept.
    HoldOffset(k.offset, "kerning offset", path);
    kerning.push_back(k);
}

bool engFont::Finish(const engFntTag& root, const std::wstring& path)
{
    // Read at the end so that both paths take the space width after the glyphs.
    root.GetInt("spaceWidth", spaceWidth);
    HoldOffset(spaceWidth, "spaceWidth", path);

    // The line height is the first glyph's height and scaling divides by it:
    // a file without glyphs or with a zero height cannot be used.
    if (glyphs.empty() || glyphs.front().h == 0) {
        engLog::Instance()->Write(engLogRecord(
            LOG_ERROR, L"font '" + path + (glyphs.empty() ? L"' has no glyphs" : L"' has a line height of 0")));
        // glyphSlot and kernFirst were already cleared by TakeMetrics, so a failed font holds no
        // glyph data at all.
        glyphs.clear();
        kerning.clear();
        return false;
    }
    // Indexing comes before the picture, so a font whose picture fails to load can still find its
    // glyphs.
    IndexGlyphs();

    if (picture) {
        picture->Release();
        delete picture;
    }
    picture = new engImage();
    std::wstring pictureName = path;
    WStringCutAtLast(pictureName, L".fnt");
    picture->LoadFile(pictureName);
    // The font counts as loaded only when the picture loaded too.
    return picture->IsLoaded();
}

bool engFont::WriteFnt(const std::wstring& path)
{
    engXml xml;
    engXmlElement root = xml.SetRoot("font");
    root.SetString("FontName", fontName);
    root.SetString("Description", description);
    for (int i = 0; i < 16; ++i)
        root.SetInt(FlagName(i).c_str(), charFlags[i]);
    for (int i = 0; i < 4; ++i)
        root.SetInt(kBorderNames[i], borders[i]);
    root.SetInt("fontHeight", fontHeight);
    root.SetInt("fontWidth", fontWidth);
    root.SetInt("fontWeight", fontWeight);
    root.SetInt("charDx", charDx);
    root.SetInt("lineDy", lineDy);
    root.SetInt("imgWidth", imgWidth);
    root.SetInt("imgHeight", imgHeight);
    root.SetInt("spaceWidth", spaceWidth);
    for (const Glyph& g : glyphs) {
        engXmlElement e = root.AddChild("char");
        // Reading ignores "c"; only "code" sets the glyph's code.
        if (g.code >= 32 && g.code <= 122)
            e.SetInt("c", g.code);
        e.SetInt("code", g.code);
        e.SetInt("x", g.x);
        e.SetInt("y", g.y);
        e.SetInt("w", g.w);
        e.SetInt("h", g.h);
        e.SetInt("dx", g.dx);
        e.SetInt("dy", g.dy);
        e.SetInt("advx", g.advance);
    }
    for (const Kerning& k : kerning) {
        engXmlElement e = root.AddChild("kerning");
        e.SetInt("c1", k.c1);
        e.SetInt("c2", k.c2);
        e.SetInt("offset", k.offset);
    }
    return xml.Save(path);
}

void engFont::IndexGlyphs()
{
    // The slot table is sized to the highest code plus one. For example, codes 32, 65 and 0x3042
    // give 0x3043 slots, and codes without a glyph stay -1.
    uint16_t top = 0;
    for (const Glyph& g : glyphs)
        top = std::max(top, g.code);
    glyphSlot.assign(static_cast<size_t>(top) + 1, -1);
    for (size_t i = 0; i < glyphs.size(); ++i)
        glyphSlot[glyphs[i].code] = static_cast<int32_t>(i);
    // Always 65536 entries, one for every possible uint16_t code, so any c1 can be looked up.
    kernFirst.assign(65536, false);
    for (const Kerning& k : kerning)
        kernFirst[k.c1] = true;
}

int engFont::GetKerning(uint16_t c1, uint16_t c2) const
{
    // The search can only answer a pair whose first code is in the list.
    if (c1 >= kernFirst.size() || !kernFirst[c1])
        return 0;
    // The search orders pairs by c1, then c2, so it finds a pair only when the stored list already
    // follows that order.
    int lo = 0, hi = static_cast<int>(kerning.size()) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const Kerning& k = kerning[static_cast<size_t>(mid)];
        if (k.c1 == c1 && k.c2 == c2)
            return k.offset;
        if (k.c1 < c1 || (k.c1 == c1 && k.c2 < c2))
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return 0;
}

// Returns 0 when the font has no glyphs, as happens after Release.
int engFont::GetLineHeight() const { return glyphs.empty() ? 0 : glyphs.front().h; }

std::vector<uint16_t> engFont::CodesOf(const std::string& text)
{
    std::vector<uint16_t> codes;
    codes.reserve(text.size());
    for (char c : text)
        codes.push_back(static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(c))));
    return codes;
}

std::vector<uint16_t> engFont::CodesOf(const std::wstring& text)
{
    std::vector<uint16_t> codes;
    codes.reserve(text.size());
    for (wchar_t c : text)
        codes.push_back(static_cast<uint16_t>(c));
    return codes;
}

int engFont::Advance(uint16_t c, uint16_t next) const
{
    // For code 19, a spaceWidth of 9 gives 4. A space adds the kerning pair it forms with the next
    // code, and 0x3000 always advances 30.
    switch (c) {
    case 19:
        return spaceWidth / 2;
    case 32:
        return spaceWidth + (next ? GetKerning(32, next) : 0);
    case 10:
    case 13:
    case 0xFEFF:
        return 0;
    case 0x3000:
        return 30;
    default:
        break;
    }
    const Glyph* g = FindGlyph(c);
    // A code without a glyph does not move the pen.
    if (!g)
        return 0;
    // Between glyphs the pen moves by the kerning, the advance and charDx. For the last code it
    // moves by w - dx, so w 12 and dx 1 end the text 11 past that pen position. A next code of 0
    // counts as the end of the text.
    if (next)
        return GetKerning(c, next) + g->advance + charDx;
    return g->w - g->dx;
}

template <typename Text>
int engFont::WidthOf(const Text& text) const
{
    // Measures 0 until the font is acquired.
    if (!acquired)
        return 0;
    int width = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i)
        width += Advance(CodeOf(text[i]), i + 1 < n ? CodeOf(text[i + 1]) : 0);
    return width;
}

int engFont::GetTextWidth(const std::wstring& text) const { return WidthOf(text); }
int engFont::GetTextWidthA(const std::string& text) const { return WidthOf(text); }
engPoint engFont::GetTextSize(const std::wstring& text) const { return {GetTextWidth(text), GetLineHeight()}; }
engPoint engFont::GetTextSizeA(const std::string& text) const { return {GetTextWidthA(text), GetLineHeight()}; }

template <typename Text>
bool engFont::DrawCodes(const engPoint& p, const Text& text)
{
    if (!acquired || !picture)
        return false;
    int penX = p.x;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const uint16_t c = CodeOf(text[i]);
        const uint16_t next = i + 1 < n ? CodeOf(text[i + 1]) : 0;
        if (!IsSpecial(c)) {
            if (const Glyph* g = FindGlyph(c))
                picture->DrawPartAtInt(engPoint{penX - g->dx, p.y + g->dy}, engRect{g->x, g->y, g->w, g->h}, 0);
        }
        penX += Advance(c, next);
    }
    return true;
}

bool engFont::Draw(const engPoint& p, const std::wstring& text) { return DrawCodes(p, text); }
bool engFont::DrawA(const engPoint& p, const std::string& text) { return DrawCodes(p, text); }

template <typename Text>
bool engFont::LayOutCodes(const engPointF& p, const Text& text, float angle, const engPointF& scale,
                          std::vector<PlacedGlyph>& out) const
{
    out.clear();
    if (!acquired || !picture)
        return false;
    // The angle is in degrees and is turned the other way. At angle 0, b is 360 and d is (1, 0);
    // at angle 90, b is 270 and d is (0, -1).
    const float b = 360.0f - angle;
    const float rad = b * 0.017453292f;
    const engPointF d = NormalizeVector(std::cos(rad), std::sin(rad));
    engPointF pen = p;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const uint16_t c = CodeOf(text[i]);
        const uint16_t next = i + 1 < n ? CodeOf(text[i + 1]) : 0;
        const Glyph* g = IsSpecial(c) ? nullptr : FindGlyph(c);
        if (!g) {
            // Special codes and codes without a glyph move the pen without output. The 30 for
            // 0x3000 is not scaled.
            const float step = c == 0x3000 ? 30.0f : static_cast<float>(Advance(c, next)) * scale.x;
            pen.x += step * d.x;
            pen.y += step * d.y;
            continue;
        }
        // The glyph's offset from the pen turns with the line.
        const float ox = static_cast<float>(-g->dx);
        const float oy = static_cast<float>(g->dy);
        // The offset is turned by d before scaling, so at angle 0 and scale 1 this gives (pen.x -
        // dx, pen.y + dy), as DrawCodes does.
        out.push_back(PlacedGlyph{
            engPointF{pen.x + (ox * d.x - oy * d.y) * scale.x, pen.y + (ox * d.y + oy * d.x) * scale.y},
            engRect{g->x, g->y, g->w, g->h}});
        // The pen moves along d by the advance scaled on x only.
        const float step = static_cast<float>(Advance(c, next)) * scale.x;
        pen.x += step * d.x;
        pen.y += step * d.y;
    }
    return true;
}

bool engFont::LayOutRotated(const engPointF& p, const std::wstring& text, float angle, const engPointF& scale,
                            std::vector<PlacedGlyph>& out) const
{
    return LayOutCodes(p, text, angle, scale, out);
}

bool engFont::DrawPlaced(const std::vector<PlacedGlyph>& placed, float angle, const engPointF& scale)
{
    if (!acquired || !picture)
        return false;
    // The same turned angle as LayOutCodes is used, with half the cell's size passed for each
    // cell.
    const float b = 360.0f - angle;
    for (const PlacedGlyph& g : placed)
        picture->DrawPartExAt(g.at, b, scale, engPointF{g.cell.w / 2.0f, g.cell.h / 2.0f}, g.cell, 0);
    return true;
}

template <typename Text>
bool engFont::DrawCodesRotated(const engPointF& p, const Text& text, float angle, const engPointF& scale)
{
    // Uses the member scratch so repeated calls reuse its capacity; a layout returned earlier by
    // LayOutRotated into the caller's vector is not touched.
    return LayOutCodes(p, text, angle, scale, scratch) && DrawPlaced(scratch, angle, scale);
}

bool engFont::DrawRotated(const engPointF& p, const std::wstring& text, float angle, const engPointF& scale)
{
    return DrawCodesRotated(p, text, angle, scale);
}

bool engFont::DrawRotatedA(const engPointF& p, const std::string& text, float angle, const engPointF& scale)
{
    return DrawCodesRotated(p, text, angle, scale);
}

// ---------------------------------------------------------------------------

engFontRef::engFontRef(engFont* f) : font(f)
{
    if (font) {
        // The result is ignored, and a font that is not loaded simply stays unacquired.
        font->Acquire();
        // scale starts at 1, so a new ref's height equals the font's line height, which is 0 for a
        // font with no glyphs.
        height = static_cast<float>(font->GetLineHeight()) * scale.y;
    }
}

engFontRef::~engFontRef()
{
    // Balances the Acquire in the constructor, so each ref holds exactly one acquisition.
    if (font)
        font->Unacquire();
}

bool engFontRef::IsLoaded() const { return font && font->IsLoaded(); }

void engFontRef::SetHeight(float h)
{
    // While the font is not loaded only the height is stored. For example, with a line height of
    // 20, SetHeight(30) sets the scale to 1.5 on both axes.
    if (h == height)
        return;
    height = h;
    if (IsLoaded())
        FitScaleToHeight();
}

void engFontRef::SetScale(float s)
{
    // Only scale.x is compared, and both axes are then set to s.
    if (s == scale.x)
        return;
    scale.x = scale.y = s;
    if (IsLoaded())
        FitHeightToScale();
}

void engFontRef::FitScaleToHeight()
{
    // A loaded font always has a line height above 0.
    const int line = font->GetLineHeight();
    // The check still guards the division if the font was released after IsLoaded.
    if (line > 0)
        scale.x = scale.y = height / static_cast<float>(line);
}

// For example, a line height of 20 at scale 0.5 gives a height of 10.
void engFontRef::FitHeightToScale() { height = static_cast<float>(font->GetLineHeight()) * scale.y; }

float engFontRef::GetTextWidth(const std::wstring& text) const
{
    // Returns 0 when the font is not acquired, because the font's own width is 0 then.
    return IsLoaded() ? static_cast<float>(font->GetTextWidth(text)) * scale.x : 0.0f;
}

float engFontRef::GetTextWidthA(const std::string& text) const
{
    return IsLoaded() ? static_cast<float>(font->GetTextWidthA(text)) * scale.x : 0.0f;
}

// Uses the stored height; it is not worked out again from the font.
engPointF engFontRef::GetTextSize(const std::wstring& text) const { return {GetTextWidth(text), height}; }
engPointF engFontRef::GetTextSizeA(const std::string& text) const { return {GetTextWidthA(text), height}; }

template <typename Text>
bool engFontRef::DrawText(float x, float y, const Text& text, int shadow)
{
    if (!IsLoaded())
        return false;
    auto draw = [&](float px, float py) {
        // The choice is made at compile time, so each text type calls its own rotated draw.
        if constexpr (std::is_same_v<Text, std::wstring>)
            return font->DrawRotated(engPointF{px, py}, text, angle, scale);
        else
            return font->DrawRotatedA(engPointF{px, py}, text, angle, scale);
    };
    // The shadow is drawn first so the text covers it. Its 2-pixel offset is neither scaled nor
    // turned with the angle.
    if (shadow == 1) {
        SetDrawColor(0, 0, 0, 255);
        draw(x + 2.0f, y + 2.0f);
    }
    // Restores the ref's own colour after the black shadow; only the result of this main draw is
    // returned.
    SetDrawColor(color);
    return draw(x, y);
}

bool engFontRef::Draw(float x, float y, const std::wstring& text, int shadow) { return DrawText(x, y, text, shadow); }
bool engFontRef::DrawA(float x, float y, const std::string& text, int shadow) { return DrawText(x, y, text, shadow); }

bool engFontRef::DrawInt(int x, int y, const std::wstring& text, int shadow)
{
    // Integer positions are only converted to float; all drawing goes through the same rotated
    // path.
    return Draw(static_cast<float>(x), static_cast<float>(y), text, shadow);
}

bool engFontRef::DrawIntA(int x, int y, const std::string& text, int shadow)
{
    return DrawA(static_cast<float>(x), static_cast<float>(y), text, shadow);
}

bool engFontRef::DrawAt(const engPointF& p, const std::wstring& text, int shadow) { return Draw(p.x, p.y, text, shadow); }
bool engFontRef::DrawAtA(const engPointF& p, const std::string& text, int shadow) { return DrawA(p.x, p.y, text, shadow); }
bool engFontRef::DrawAtInt(const engPoint& p, const std::wstring& text, int shadow) { return DrawInt(p.x, p.y, text, shadow); }
bool engFontRef::DrawAtIntA(const engPoint& p, const std::string& text, int shadow)
{
    return DrawIntA(p.x, p.y, text, shadow);
}
