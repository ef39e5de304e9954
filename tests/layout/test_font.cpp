/*
 * Tests loading, checking, measuring, writing and drawing of engFont bitmap fonts, and the
 * engFontRef wrapper that scales, colours and rotates them. Fonts come from the build's generated
 * set or from small .fnt files written to a scratch folder, each beside a copy of a generated
 * picture. A font must be loaded and then acquired before it measures: unacquired or refused fonts
 * measure 0 and draw nothing. Drawing is checked in headless frames by mapping each glyph's
 * picture pixels to screen pixels, or by the columns that hold ink. Log captures check that every
 * refused value gives exactly one warning or error line.
 */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>

#include "ImageTestSupport.h"
#include "app/StringUtil.h"
#include "layout/Font.h"
#include "layout/ImageManager.h"

using imgtest::HeadlessTest;
using imgtest::LogCapture;

namespace {

// Fixture with two font sources: the generated set, and hand-written fonts in the scratch folder.
class FontTest : public HeadlessTest {
protected:
    // A font from the build's generated set, acquired.
    std::unique_ptr<engFont> Generated(const char* number)
    {
        // Returned fonts are already loaded and acquired. EXPECT rather than ASSERT lets the
        // caller go on with a font that may measure 0.
        auto font = std::make_unique<engFont>();
        font->LoadFileA(std::string("fonts/font_") + number + ".fnt");
        EXPECT_TRUE(font->IsLoaded()) << number;
        EXPECT_TRUE(font->Acquire()) << number;
        return font;
    }

    // A small hand-written font in the scratch folder, its picture borrowed.
    std::wstring WriteFont(const std::string& name, const std::string& body)
    {
        // The picture is copied under the font's own name so it sits next to the .fnt. The fixed
        // header values charDx 1, lineDy 14 and spaceWidth 4 are what the tests' width arithmetic
        // relies on.
        CopyRes("fonts/font_004.png", name + ".png");
        Write(name + ".fnt", "<font FontName=\"t\" Description=\"" + name +
                                 "\" charDx=\"1\" lineDy=\"14\" spaceWidth=\"4\">" + body + "</font>");
        return ScratchW(name + ".fnt");
    }
};

bool IsBackground(const EngineColor& c, const EngineColor& bg)
{
    // Each channel may differ by up to 7. For example, (66, 70, 90) still counts as the background
    // (60, 70, 90).
    return std::abs(c.r - bg.r) < 8 && std::abs(c.g - bg.g) < 8 && std::abs(c.b - bg.b) < 8;
}

// Columns of the frame, within rows [top, bottom), holding anything but bg.
std::pair<int, int> InkColumns(const engine::test::Frame& f, int top, int bottom, const EngineColor& bg)
{
    // Columns are scanned left to right; the inner loop stops at the first ink pixel in a column.
    // first keeps the leftmost ink column and last the rightmost. Both stay -1 when nothing but
    // background was found.
    int first = -1, last = -1;
    for (int x = 0; x < f.width; ++x)
        for (int y = top; y < bottom; ++y)
            if (!IsBackground(f.At(x, y), bg)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

void FillBackground(const EngineColor& bg)
{
    g_engine->SetColor(bg.r, bg.g, bg.b, 255);
    // The quad covers the whole 1024x768 frame.
    const float xs[4] = {0, 1024, 1024, 0};
    const float ys[4] = {0, 0, 768, 768};
    g_engine->DrawQuad(xs, ys);
}

} // namespace

TEST_F(FontTest, GeneratedFontHasOneLineHeightAndTheGlyphsTheTextsUse)
{
    for (const char* number : {"001", "002", "003", "004", "005"}) {
        SCOPED_TRACE(number);
        auto font = Generated(number);
        const int line = font->GetLineHeight();
        EXPECT_GT(line, 8);
        EXPECT_GE(font->GetLineDy(), line);
        EXPECT_EQ(font->GetFontName(), "DejaVu Sans");
        for (const engFont::Glyph& g : font->GetGlyphs()) {
            // Every generated glyph is a cell of full line height with no vertical offset. Drawing
            // code elsewhere in this file relies on dy being 0.
            EXPECT_EQ(g.h, line) << g.code;
            EXPECT_EQ(g.dy, 0) << g.code;
        }
        for (wchar_t c : std::wstring(L"0123456789$%,.\u20AC\u00A3"))
            EXPECT_TRUE(font->HasGlyph(static_cast<uint16_t>(c))) << static_cast<int>(c);
        // Every letter a player may type into a name: Latin-1 and Latin Extended-A.
        int missing = 0;
        // The range 0xC0..0x17F holds 192 codes. The two skipped are the multiplication and
        // division signs, leaving 190 that must all be present.
        for (unsigned c = 0xC0; c <= 0x17F; ++c)
            if (c != 0xD7 && c != 0xF7 && !font->HasGlyph(static_cast<uint16_t>(c))) ++missing;
        EXPECT_EQ(missing, 0);
        EXPECT_TRUE(font->HasGlyph('a') && font->HasGlyph(0x0141) && font->HasGlyph(0x00DF));
    }
    auto body = Generated("001");
    EXPECT_EQ(body->GetDescription(), "system");
    for (wchar_t c : std::wstring(L"AZaz!?\u00E9\u00DC\u2026\u2014"))
        EXPECT_TRUE(body->HasGlyph(static_cast<uint16_t>(c))) << static_cast<int>(c);
    // U+4E00 is a CJK ideograph, which the body font does not carry.
    EXPECT_FALSE(body->HasGlyph(0x4E00));
    // Sizes grow with the font.
    EXPECT_LT(Generated("004")->GetLineHeight(), body->GetLineHeight());
    EXPECT_LT(body->GetLineHeight(), Generated("003")->GetLineHeight());
}

TEST_F(FontTest, WidthsFollowAdvancesKerningAndTheLastGlyphsInk)
{
    auto font = Generated("001");
    const engFont::Glyph* a = font->FindGlyph('A');
    const engFont::Glyph* v = font->FindGlyph('V');
    ASSERT_TRUE(a && v);
    const int kernAV = font->GetKerning('A', 'V');
    EXPECT_LT(kernAV, 0) << "DejaVu pulls A and V together";
    const int space = font->GetSpaceWidth();
    EXPECT_GT(space, 0);

    struct Case {
        const wchar_t* text;
        int width;
    };
    // Each expected width is the advance plus charDx plus kerning for every glyph but the last,
    // then the last glyph's ink, w - dx. A space counts its full space width even when it is last,
    // and a newline adds only its kerning. U+3000 measures a fixed 30, 0x13 measures half a space,
    // and a missing glyph or empty text measures 0.
    const Case cases[] = {
        {L"A", a->w - a->dx},
        {L"AV", a->advance + font->GetCharDx() + kernAV + v->w - v->dx},
        {L" A", space + font->GetKerning(32, 'A') + a->w - a->dx},
        {L"A ", a->advance + font->GetCharDx() + font->GetKerning('A', 32) + space},
        {L"A\n", a->advance + font->GetCharDx() + font->GetKerning('A', 10)},
        {L"\u3000", 30},
        {L"\x13", space / 2},
        {L"\u4E00", 0},
        {L"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(font->GetTextWidth(c.text), c.width) << static_cast<int>(c.text[0]);

    EXPECT_EQ(font->GetTextWidthA("AV"), font->GetTextWidth(L"AV"));
    // Narrow bytes above 127 become codes 0xFF80.. that no font carries.
    EXPECT_EQ(font->GetTextWidthA("A\xC3\xA9"), a->advance + font->GetCharDx());
    EXPECT_EQ(font->GetTextSize(L"AV").y, font->GetLineHeight());

    engFont unacquired;
    unacquired.LoadFileA("fonts/font_001.fnt");
    ASSERT_TRUE(unacquired.IsLoaded());
    // Loading alone is not enough: an unacquired font measures 0.
    EXPECT_EQ(unacquired.GetTextWidth(L"AV"), 0) << "measuring needs the font acquired";
}

TEST_F(FontTest, KerningPairsAreFoundOnlyInASortedList)
{
    const std::string glyphs = "<char code=\"65\" x=\"0\" y=\"0\" w=\"8\" h=\"14\" dx=\"0\" dy=\"0\" advx=\"8\"/>"
                               "<char code=\"66\" x=\"8\" y=\"0\" w=\"8\" h=\"14\" dx=\"0\" dy=\"0\" advx=\"8\"/>";
    engFont sorted, unsorted;
    // Both files hold the same three pairs. Only the first lists them sorted by first code, then
    // second code.
    sorted.LoadFile(WriteFont("sorted", glyphs + "<kerning c1=\"65\" c2=\"66\" offset=\"-2\"/>"
                                                 "<kerning c1=\"66\" c2=\"65\" offset=\"-3\"/>"
                                                 "<kerning c1=\"67\" c2=\"65\" offset=\"-1\"/>"));
    unsorted.LoadFile(WriteFont("unsorted", glyphs + "<kerning c1=\"66\" c2=\"65\" offset=\"-3\"/>"
                                                     "<kerning c1=\"65\" c2=\"66\" offset=\"-2\"/>"
                                                     "<kerning c1=\"67\" c2=\"65\" offset=\"-1\"/>"));
    ASSERT_TRUE(sorted.IsLoaded());
    ASSERT_TRUE(unsorted.IsLoaded());
    EXPECT_EQ(sorted.GetKerning('A', 'B'), -2);
    EXPECT_EQ(sorted.GetKerning('B', 'A'), -3);
    EXPECT_EQ(sorted.GetKerning('C', 'A'), -1);
    // A pair that is not listed has kerning 0.
    EXPECT_EQ(sorted.GetKerning('A', 'A'), 0);
    // The lookup bisects the list, so an out-of-order pair can be missed.
    EXPECT_EQ(unsorted.GetKerning('B', 'A'), 0) << "out of order, the bisection misses it";
    ASSERT_TRUE(sorted.Acquire());
    // 8 + charDx 1 - 2, then B's ink 8.
    EXPECT_EQ(sorted.GetTextWidth(L"AB"), 15);
}

TEST_F(FontTest, FontsWithoutGlyphsOrLineHeightAreRefused)
{
    struct Case {
        const char* name;
        std::string body;
        const wchar_t* log;
    };
    // Each case leaves the font unloadable in a different way, and each is named in its own error
    // line.
    const Case cases[] = {
        {"empty", "<kerning c1=\"65\" c2=\"66\" offset=\"-2\"/>", L"' has no glyphs"},
        {"flat", "<char code=\"65\" x=\"0\" y=\"0\" w=\"8\" h=\"0\" dx=\"0\" dy=\"0\" advx=\"8\"/>"
                 "<char code=\"66\" x=\"8\" y=\"0\" w=\"8\" h=\"14\" dx=\"0\" dy=\"0\" advx=\"8\"/>",
         L"' has a line height of 0"},
        // 256 would wrap to 0 in the 8-bit height field: the glyph is refused.
        {"wrapped", "<char code=\"65\" x=\"0\" y=\"0\" w=\"8\" h=\"256\" dx=\"0\" dy=\"0\" advx=\"8\"/>",
         L"' has no glyphs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const std::wstring path = WriteFont(c.name, c.body);
        engFont font;
        EXPECT_FALSE(font.LoadFile(path));
        EXPECT_FALSE(font.IsLoaded());
        EXPECT_FALSE(font.Acquire());
        EXPECT_EQ(font.GetLineHeight(), 0);
        EXPECT_EQ(log.Count(L"font '" + path + c.log, LOG_ERROR), 1);

        // A ref over a refused font keeps scale 1 through SetHeight, measures 0 and refuses to
        // draw.
        engFontRef ref(&font);
        EXPECT_FALSE(ref.IsLoaded());
        ref.SetHeight(20.0f);
        EXPECT_FLOAT_EQ(ref.GetScale().x, 1.0f);
        EXPECT_EQ(ref.GetTextWidth(L"AB"), 0.0f);
        EXPECT_FALSE(ref.Draw(10, 10, L"AB", 1));
    }
    engFont missing;
    // A missing file loads as false.
    EXPECT_FALSE(missing.LoadFileA("fonts/font_999.fnt"));
}

// The font list names each font from its file's first tag and reads the rest
// when the font is first used; a first tag this cannot read alone (none, an
// empty font, anything but a declaration before it) leaves the whole file to
// be read at once.
TEST_F(FontTest, AFontIsNamedFromItsFirstTagAndReadWhenFirstUsed)
{
    struct Case {
        const char* name;
        std::string text;
        bool byTag;
        const char* description;
    };
    // A plain 8-wide glyph with dx 0, so a loaded font measures "A" as 8.
    const std::string glyph = "<char code=\"65\" x=\"0\" y=\"0\" w=\"8\" h=\"14\" dx=\"0\" dy=\"0\" advx=\"8\"/>";
    const Case cases[] = {
        {"declared", "<?xml version=\"1.0\"?>\r\n<font Description=\"a > b\" lineDy=\"14\">" + glyph + "</font>", true,
         "a > b"},
        {"plain", "<font Description='plain'>\n" + glyph + "</font>", true, "plain"},
        {"empty", "<font Description=\"empty\"/>", false, ""},
        {"commented", "<!-- made by hand --><font Description=\"commented\">" + glyph + "</font>", false, ""},
        {"other", "<fontset Description=\"other\">" + glyph + "</fontset>", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyRes("fonts/font_004.png", std::string(c.name) + ".png");
        Write(std::string(c.name) + ".fnt", c.text);
        engFont font;
        // ReadHeader returns whether the first tag alone could be read. When it cannot, the case
        // stops here.
        ASSERT_EQ(font.ReadHeader(ScratchW(std::string(c.name) + ".fnt")), c.byTag);
        if (!c.byTag)
            continue;
        EXPECT_EQ(font.GetDescription(), c.description);
        // After the header alone, the description is known but the font does not count as loaded.
        // Init reads the rest, and Acquire then makes it measurable.
        EXPECT_FALSE(font.IsLoaded());
        EXPECT_TRUE(font.Init());
        EXPECT_TRUE(font.Acquire());
        EXPECT_EQ(font.GetDescription(), c.description);
        EXPECT_EQ(font.GetTextWidth(L"A"), 8);
    }
}

// Values that overflowed the pen or wrapped into their fields are refused
// with a log line; the rest of the font loads.
TEST_F(FontTest, OutOfRangeValuesAreRefused)
{
    // A valid glyph B that is present in every case. Its width of 8 shows that the rest of the
    // font survives the refused glyph.
    const std::string good = "<char code=\"66\" x=\"8\" y=\"0\" w=\"8\" h=\"14\" dx=\"0\" dy=\"0\" advx=\"8\"/>";
    struct Case {
        const char* name;
        std::string glyph;
        std::wstring log;
    } cases[] = {
        {"bigcode", "<char code=\"65601\" x=\"0\" y=\"0\" w=\"8\" h=\"14\" dx=\"0\" dy=\"0\" advx=\"8\"/>",
         L"glyph 65601 refused: code out of range"},
        {"wide", "<char code=\"65\" x=\"0\" y=\"0\" w=\"300\" h=\"14\" dx=\"0\" dy=\"0\" advx=\"8\"/>",
         L"glyph 65 refused: w out of range"},
        {"mindx", "<char code=\"65\" x=\"0\" y=\"0\" w=\"8\" h=\"14\" dx=\"-2147483648\" dy=\"0\" advx=\"8\"/>",
         L"glyph 65 refused: dx out of range"},
        {"advance", "<char code=\"65\" x=\"0\" y=\"0\" w=\"8\" h=\"14\" dx=\"0\" dy=\"0\" advx=\"-1\"/>",
         L"glyph 65 refused: advx out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const std::wstring path = WriteFont(c.name, good + c.glyph);
        engFont font;
        ASSERT_TRUE(font.LoadFile(path));
        ASSERT_TRUE(font.Acquire());
        EXPECT_EQ(log.Count(L"font '" + path + L"': " + c.log, LOG_WARNING), 1);
        EXPECT_EQ(font.GetTextWidth(L"A"), 0) << "the refused glyph is not there";
        EXPECT_EQ(font.GetTextWidth(L"B"), 8);
    }

    // A spacing of INT_MAX is refused as a whole: the text measures as without it.
    CopyRes("fonts/font_004.png", "spacing.png");
    // With charDx at INT_MAX and spaceWidth at INT_MIN, "BB" measures B's advance 8 plus B's ink
    // 8, and "B B" adds nothing for the space. Both values act as 0, but only the charDx line is
    // checked.
    Write("spacing.fnt", "<font FontName=\"t\" Description=\"spacing\" charDx=\"2147483647\" spaceWidth=\"-2147483648\">" +
                             good + "</font>");
    LogCapture log;
    engFont font;
    ASSERT_TRUE(font.LoadFile(ScratchW("spacing.fnt")));
    ASSERT_TRUE(font.Acquire());
    EXPECT_EQ(font.GetTextWidth(L"BB"), 8 + 8);
    EXPECT_EQ(font.GetTextWidth(L"B B"), 8 + 8);
    EXPECT_EQ(log.Count(L"font '" + ScratchW("spacing.fnt") + L"': charDx 2147483647 refused", LOG_WARNING), 1);
}

// A font file reads the same whatever form its text takes: the plain form the
// generator writes is read straight from the text, every other form (comments,
// entities, tags written open and closed, damage) as a document, with the same
// result, log lines included.
TEST_F(FontTest, EveryFormOfAFontFileReadsAlike)
{
    // Glyph a carries an extra attribute and a space before its closing slash, and has non-zero dx
    // and dy and an advance of 9. Glyph b uses single quotes.
    const std::string a = "<char c=\"65\" code=\"65\" x=\"0\" y=\"0\" w=\"8\" h=\"14\" dx=\"1\" dy=\"-2\" advx=\"9\" />";
    const std::string b = "<char code='66' x='8' y='0' w='7' h='14' dx='0' dy='0' advx='8'/>";
    // The 300-wide glyph and the kerning offset 99999 are refused with one warning each, in every
    // form.
    const std::string bad = "<char code=\"67\" x=\"0\" y=\"0\" w=\"300\" h=\"14\" dx=\"0\" dy=\"0\" advx=\"8\"/>";
    const std::string kern = "<kerning c1=\"65\" c2=\"66\" offset=\"-3\"/>";
    const std::string kern2 = "<kerning c1=\"66\" c2=\"65\" offset=\"99999\"/>";
    const std::string head = "<font FontName=\"DejaVu Sans\" Description=\"d\" CharFlag3=\"7\" charBorderUp=\"2\" "
                             "fontHeight=\"14\" lineDy=\"15\" charDx=\"1\" imgWidth=\"512\" imgHeight=\"128\" "
                             "spaceWidth=\"4\">";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"plain", "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n" + head + "\n    " + a + "\n    " + b + "\n    " +
                      bad + "\n    " + kern + "\n    " + kern2 + "\n</font>\n"},
        {"crlf", head + "\r\n" + a + "\r\n\t" + b + bad + kern + kern2 + "</font >"},
        {"interleaved", head + kern + a + b + kern2 + bad + "</font>"},
        {"comment", head + a + "<!-- kerning below -->" + b + bad + kern + kern2 + "</font>"},
        {"entity", "<font FontName=\"DejaVu&#32;Sans\"" + head.substr(28) + a + b + bad + kern + kern2 + "</font>"},
        {"open", head + a.substr(0, a.size() - 3) + "></char>" + b + bad + kern + kern2 + "</font>"},
        {"other", head + a + "<note/>" + b + bad + kern + kern2 + "</font>"},
        {"trailing", head + a + b + bad + kern + kern2 + "</font><!-- end -->"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyRes("fonts/font_004.png", std::string(c.name) + ".png");
        Write(std::string(c.name) + ".fnt", c.text);
        const std::wstring path = ScratchW(std::string(c.name) + ".fnt");
        LogCapture log;
        engFont font;
        ASSERT_TRUE(font.LoadFile(path));
        EXPECT_EQ(font.GetFontName(), "DejaVu Sans");
        EXPECT_EQ(font.GetDescription(), "d");
        EXPECT_EQ(font.GetLineDy(), 15);
        EXPECT_EQ(font.GetCharDx(), 1);
        EXPECT_EQ(font.GetSpaceWidth(), 4);
        // Two glyphs, because the 300-wide one was refused.
        ASSERT_EQ(font.GetGlyphs().size(), 2u);
        const engFont::Glyph& g = font.GetGlyphs()[0];
        EXPECT_TRUE(g.code == 65 && g.x == 0 && g.w == 8 && g.h == 14 && g.dx == 1 && g.dy == -2 && g.advance == 9);
        EXPECT_EQ(font.GetGlyphs()[1].code, 66);
        EXPECT_EQ(font.GetGlyphs()[1].w, 7);
        ASSERT_EQ(font.GetKerningList().size(), 2u);
        EXPECT_EQ(font.GetKerning(65, 66), -3);
        // Kerning for 66 then 65 is 0 because its offset was refused; the list still holds 2
        // entries.
        EXPECT_EQ(font.GetKerning(66, 65), 0);
        EXPECT_EQ(log.Count(L"font '" + path + L"': glyph 67 refused: w out of range", LOG_WARNING), 1);
        EXPECT_EQ(log.Count(L"font '" + path + L"': kerning offset 99999 refused", LOG_WARNING), 1);
        // Exactly two log lines: the two refusals and nothing else.
        EXPECT_EQ(log.lines.size(), 2u);
    }

    // Damage is refused as the document reader refuses it.
    const Case damaged[] = {
        {"twice", head.substr(0, head.size() - 1) + " lineDy=\"3\">" + a + "</font>"},
        {"unclosed", head + a + b},
    };
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.name);
        Write(std::string(c.name) + ".fnt", c.text);
        const std::wstring path = ScratchW(std::string(c.name) + ".fnt");
        LogCapture log;
        engFont font;
        EXPECT_FALSE(font.LoadFile(path));
        EXPECT_EQ(log.Count(L"engXml::Load() Error parse file '" + path + L"'", LOG_ERROR), 1);
    }
}

TEST_F(FontTest, WrittenFontReadsBackInTheGeneratorsFormat)
{
    auto font = Generated("004");
    const std::wstring copy = ScratchW("font_copy.fnt");
    ASSERT_TRUE(font->WriteFnt(copy));
    // The copy gets its own picture beside it, as hand-written fonts do.
    CopyRes("fonts/font_004.png", "font_copy.png");

    engFont again;
    ASSERT_TRUE(again.LoadFile(copy));
    EXPECT_EQ(again.GetDescription(), "small");
    EXPECT_EQ(again.GetSpaceWidth(), font->GetSpaceWidth());
    EXPECT_EQ(again.GetLineDy(), font->GetLineDy());
    ASSERT_EQ(again.GetGlyphs().size(), font->GetGlyphs().size());
    for (size_t i = 0; i < again.GetGlyphs().size(); ++i) {
        const engFont::Glyph& x = again.GetGlyphs()[i];
        const engFont::Glyph& y = font->GetGlyphs()[i];
        EXPECT_TRUE(x.code == y.code && x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h && x.dx == y.dx &&
                    x.advance == y.advance)
            << i;
    }
    ASSERT_EQ(again.GetKerningList().size(), font->GetKerningList().size());
    EXPECT_FALSE(again.GetKerningList().empty());

    // The generator and the game's writer put the same attributes in the same order.
    TiXmlDocument generated((imgtest::ResDir() + "fonts/font_004.fnt").c_str());
    TiXmlDocument written(Scratch("font_copy.fnt").c_str());
    ASSERT_TRUE(generated.LoadFile());
    ASSERT_TRUE(written.LoadFile());
    auto attributes = [](const TiXmlElement* e) {
        std::vector<std::string> names;
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next())
            names.push_back(std::string(a->Name()) + "=" + a->Value());
        return names;
    };
    EXPECT_EQ(attributes(generated.RootElement()), attributes(written.RootElement()));
    EXPECT_EQ(attributes(generated.RootElement()->FirstChildElement("char")),
              attributes(written.RootElement()->FirstChildElement("char")));
    EXPECT_EQ(attributes(generated.RootElement()->FirstChildElement("kerning")),
              attributes(written.RootElement()->FirstChildElement("kerning")));
}

TEST_F(FontTest, FontRefScalesByHeightAndBack)
{
    auto font = Generated("001");
    const float line = static_cast<float>(font->GetLineHeight());
    engFontRef ref(font.get());
    // A new ref starts at the font's own line height with white, opaque colour.
    EXPECT_FLOAT_EQ(ref.GetHeight(), line);
    EXPECT_EQ(*ref.GetColor(), TBaseColor<int>(255, 255, 255, 255));
    const float width = ref.GetTextWidth(L"Velmora");
    // Doubling the height sets the scale to 2 on both axes, which doubles widths and text height.
    // SetScale(1) brings the height back.
    ref.SetHeight(2 * line);
    EXPECT_FLOAT_EQ(ref.GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(ref.GetScale().y, 2.0f);
    EXPECT_FLOAT_EQ(ref.GetTextWidth(L"Velmora"), 2 * width);
    EXPECT_FLOAT_EQ(ref.GetTextSizeA("Velmora").y, 2 * line);
    ref.SetScale(1.0f);
    EXPECT_FLOAT_EQ(ref.GetHeight(), line);

    // A ref with no font counts as not loaded and measures 0.
    engFontRef none(nullptr);
    EXPECT_FALSE(none.IsLoaded());
    EXPECT_EQ(none.GetTextWidth(L"x"), 0.0f);
}

TEST_F(FontTest, TextInTwoStylesLandsWhereItsGlyphsAre)
{
    auto body = Generated("001");
    auto title = Generated("003");
    engFontRef plain(body.get());
    engFontRef heading(title.get());
    heading.SetColorRGBA(255, 80, 80, 255);
    engFontRef noShadow(title.get());
    noShadow.SetColorRGBA(255, 80, 80, 255);
    const EngineColor bg{60, 70, 90, 255};

    const engine::test::Frame frame = engine::test::RenderOnce([&] {
        FillBackground(bg);
        plain.DrawInt(100, 100, L"Hi", 0);
        heading.DrawInt(100, 200, L"Hi", 1);
        noShadow.DrawInt(400, 200, L"Hi", 2); // only 1 means a shadow
    });

    // Screen pixels of H where its picture is solid, and where it is clear.
    auto check = [&](engFont& font, int x, int y, EngineColor ink, bool shadow) {
        const engFont::Glyph* h = font.FindGlyph('H');
        ASSERT_NE(h, nullptr);
        engImage* picture = font.GetPicture();
        int solid = 0, clear = 0, shadowed = 0;
        for (int j = 0; j < h->h; ++j)
            for (int i = 0; i < h->w; ++i) {
                const int sx = x - h->dx + i, sy = y + h->dy + j;
                const int a = picture->GetPixel(h->x + i, h->y + j).a;
                const EngineColor got = frame.At(sx, sy);
                if (a == 255) {
                    ++solid;
                    EXPECT_NEAR(got.r, ink.r, 3) << sx << "," << sy;
                    EXPECT_NEAR(got.g, ink.g, 3) << sx << "," << sy;
                    EXPECT_NEAR(got.b, ink.b, 3) << sx << "," << sy;
                } else if (a == 0 && i >= 2 && j >= 2 && picture->GetPixel(h->x + i - 2, h->y + j - 2).a == 255) {
                    // Clear here, solid 2 px up-left: the shadow's place.
                    ++shadowed;
                    if (shadow)
                        EXPECT_LT(got.r + got.g + got.b, 10) << sx << "," << sy;
                    else
                        EXPECT_TRUE(IsBackground(got, bg)) << sx << "," << sy;
                } else if (a == 0 && (i < 2 || j < 2)) {
                    ++clear;
                    EXPECT_TRUE(IsBackground(got, bg)) << sx << "," << sy;
                }
            }
        // The minimum counts make sure each kind of pixel was actually checked.
        EXPECT_GT(solid, 10);
        EXPECT_GT(clear, 10);
        EXPECT_GT(shadowed, 3);
    };
    check(*body, 100, 100, EngineColor{255, 255, 255, 255}, false);
    check(*title, 100, 200, EngineColor{255, 80, 80, 255}, true);
    check(*title, 400, 200, EngineColor{255, 80, 80, 255}, false);
    // Nothing above the lines.
    EXPECT_TRUE(IsBackground(frame.At(105, 95), bg));
    EXPECT_TRUE(IsBackground(frame.At(105, 195), bg));
    frame.SavePng(Scratch("two_styles.png"));
}

TEST_F(FontTest, MeasuredWidthMatchesTheDrawnInkWhenWrapping)
{
    auto font = Generated("001");
    engFontRef ref(font.get());
    // Texts are filled before they are measured.
    std::wstring text = L"%1 bought %2 for $%3. The harbour district pays rent to its owner every day, "
                        L"and the bank lends money at fair terms.";
    // FormatWith fills %1, %2 and %3 in turn. FormatMoney(1250) gives "1,250", as the check below
    // confirms.
    FormatWith(text, L"Anna");
    FormatWith(text, L"Kelvarn Docks");
    FormatWith(text, FormatMoney(1250));
    ASSERT_NE(text.find(L"Anna bought Kelvarn Docks for $1,250."), std::wstring::npos);

    // Greedy wrap to 220 pixels by the font's own measure.
    const float wrap = 220.0f;
    std::vector<std::wstring> words;
    SplitWords(text, words);
    std::vector<std::wstring> lines{L""};
    // Greedy wrap: a word starts a new line when adding it would pass 220 px. A word on an empty
    // line is always taken, even if it is wider.
    for (const std::wstring& w : words) {
        const std::wstring longer = lines.back().empty() ? w : lines.back() + L" " + w;
        if (!lines.back().empty() && ref.GetTextWidth(longer) > wrap)
            lines.push_back(w);
        else
            lines.back() = longer;
    }
    ASSERT_GE(lines.size(), 4u);

    const EngineColor bg{0, 0, 0, 255};
    // Lines are stepped by lineDy and searched for ink over the line height.
    const int x = 50, top = 100, step = font->GetLineDy();
    const engine::test::Frame frame = engine::test::RenderOnce([&] {
        for (size_t i = 0; i < lines.size(); ++i)
            ref.DrawInt(x, top + static_cast<int>(i) * step, lines[i], 0);
    });
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const int y = top + static_cast<int>(i) * step;
        const auto [first, last] = InkColumns(frame, y, y + font->GetLineHeight(), bg);
        const int width = static_cast<int>(ref.GetTextWidth(lines[i]));
        EXPECT_LE(width, wrap);
        // Ink starts within x - 1 .. x + 2. It ends in the last pixel or the one before the
        // measured width: with x 50 and width 200, the last ink column is 248 or 249.
        EXPECT_GE(first, x - 1);
        EXPECT_LE(first, x + 2);
        // The measure ends at the last glyph's ink.
        EXPECT_LE(last, x + width - 1);
        EXPECT_GE(last, x + width - 2);
    }
    frame.SavePng(Scratch("wrapped.png"));
}

TEST_F(FontTest, RotatedAndScaledTextFollowsItsLine)
{
    auto font = Generated("005");
    engFontRef ref(font.get());
    const std::wstring text = L"1,250$";
    const int width = static_cast<int>(ref.GetTextWidth(text));
    const EngineColor bg{0, 0, 0, 255};

    // Angle 0, scale 1: the same pixels as the straight path.
    const engine::test::Frame straight = engine::test::RenderOnce([&] { font->Draw(engPoint{100, 100}, text); });
    const engine::test::Frame rotated0 =
        engine::test::RenderOnce([&] { font->DrawRotated(engPointF{100, 100}, text, 0.0f, engPointF{1, 1}); });
    const auto a = InkColumns(straight, 100, 100 + font->GetLineHeight(), bg);
    const auto b = InkColumns(rotated0, 100, 100 + font->GetLineHeight(), bg);
    EXPECT_NEAR(a.first, b.first, 1);
    EXPECT_NEAR(a.second, b.second, 1);

    // Scale 2 doubles the run; 90 degrees runs it upwards from the pen.
    ref.SetScale(2.0f);
    const engine::test::Frame twice = engine::test::RenderOnce([&] { ref.Draw(100, 100, text, 0); });
    const auto c = InkColumns(twice, 100, 100 + 2 * font->GetLineHeight(), bg);
    // At scale 2 the right ink edge lies near 100 + 2 * width, within 3 px.
    EXPECT_NEAR(c.second - 100, 2 * width, 3);

    ref.SetScale(1.0f);
    ref.SetAngle(90.0f);
    const engine::test::Frame up = engine::test::RenderOnce([&] { ref.Draw(500, 500, text, 0); });
    int highest = 768;
    // Once a row is found, the inner condition stops the scan, so highest keeps the topmost ink
    // row between x 480 and 559.
    for (int y = 0; y < 768; ++y)
        for (int x = 480; x < 560 && highest == 768; ++x)
            if (!IsBackground(up.At(x, y), bg))
                highest = y;
    // At 90 degrees the text runs upward from y 500. Its top must be higher than half the width
    // above the pen, but not beyond the full width plus a line height.
    EXPECT_LT(highest, 500 - width / 2);
    EXPECT_GT(highest, 500 - width - font->GetLineHeight());
    EXPECT_TRUE(IsBackground(up.At(500 + width / 2, 510), bg)) << "nothing along the unrotated line";
}

TEST_F(FontTest, CaptionDrawnOverARasterisedButton)
{
    engImageManager images;
    engImage* button = images.LoadImage(L"gfx/UI/common/btn", nullptr);
    auto font = Generated("003");
    engFontRef caption(font.get());
    const std::wstring text = L"Buy";
    const engPointF size = caption.GetTextSize(text);
    // The caption is centred on the button at (512, 384) using its measured size.
    const float x = 512 - size.x / 2, y = 384 - size.y / 2;

    const engine::test::Frame frame = engine::test::RenderOnce([&] {
        g_engine->SetColor(255, 255, 255, 255);
        ASSERT_TRUE(button->DrawRotated(512, 384, 0, 0));
        caption.Draw(x, y, text, 0);
    });
    frame.SavePng(Scratch("button.png"));

    // Solid pixels of the B are white; the face around the word stays blue.
    const engFont::Glyph* b = font->FindGlyph('B');
    ASSERT_NE(b, nullptr);
    int white = 0;
    for (int j = 0; j < b->h; ++j)
        for (int i = 0; i < b->w; ++i)
            if (font->GetPicture()->GetPixel(b->x + i, b->y + j).a == 255) {
                // B is the first letter, so its pen x is x. dy is left out because generated
                // glyphs have dy 0.
                const EngineColor c = frame.At(static_cast<int>(x) - b->dx + i, static_cast<int>(y) + j);
                // A sum above 740 means every channel is close to 255.
                EXPECT_GT(c.r + c.g + c.b, 740);
                ++white;
            }
    EXPECT_GT(white, 20);
    // A point 60 px left of the centre, on the button face: its blue must exceed 100 and be at
    // least 40 above its red.
    const EngineColor face = frame.At(512 - 60, 384);
    EXPECT_GT(face.b, 100);
    EXPECT_GT(face.b, face.r + 40);
}
