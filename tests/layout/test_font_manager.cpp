/*
 * Checks engFontManager against what it loads: Load reads the generated font list and the style
 * table, LoadFonts reads a list file of numbers one per line, and LoadStyles reads a colour XML
 * whose elements become named styles. Lookups then go through FindFont, FindStyle and the font-ref
 * factories, each test on a manager of its own, with scratch files written before the load that
 * reads them.
 */
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "layout/FontManager.h"

using imgtest::HeadlessTest;
using imgtest::LogCapture;

namespace {
class FontManagerTest : public HeadlessTest {};

// The tests expect these keys to match style names without regard to case and on their first seven
// letters only: RED finds red, and caption_z finds Caption_b.
engHashKey<8> Key(const char* tag) { return engHashKey<8>(tag); }
} // namespace

TEST_F(FontManagerTest, LoadsTheGeneratedFontsAndTheStyles)
{
    LogCapture log;
    engFontManager fonts;
    fonts.Load();
    ASSERT_EQ(fonts.GetFontCount(), 5u);
    EXPECT_EQ(log.Count(L"loaded 5 fonts", LOG_DEBUG), 1);
    ASSERT_NE(fonts.GetDefaultFont(), nullptr);
    EXPECT_EQ(fonts.GetDefaultFont()->GetDescription(), "system");

    for (const char* name : {"system", "VL.MainText", "title", "SMALL", "numbers"}) {
        engFont* font = fonts.FindFont(name);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_TRUE(font->IsLoaded()) << name;
        EXPECT_TRUE(font->IsAcquired()) << name;
        EXPECT_GT(font->GetTextWidth(L"42"), 0) << name;
    }
    // An unknown name returns the default font rather than null.
    EXPECT_EQ(fonts.FindFont("no such font"), fonts.GetDefaultFont());

    std::unique_ptr<engFontRef> main(fonts.NewMainTextFontRef());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetFont()->GetDescription(), "VL.MainText");
    std::unique_ptr<engFontRef> def(fonts.NewDefaultFontRef());
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->GetFont(), fonts.GetDefaultFont());

    const int red = fonts.FindStyle(Key("RED"));
    ASSERT_GE(red, 0);
    const engTextStyle& style = fonts.GetStyle(red);
    EXPECT_EQ(style.name, L"red");
    EXPECT_EQ(style.flags, engTextStyle::HAS_COLOR);
    EXPECT_EQ(style.color, TBaseColor3<int>(255, 80, 80));
    const engTextStyle& big = fonts.GetStyle(fonts.FindStyle(Key("big")));
    EXPECT_EQ(big.flags, engTextStyle::HAS_SCALE) << "no colour given";
    EXPECT_FLOAT_EQ(big.scale, 1.3f);
    EXPECT_EQ(fonts.FindStyle(Key("purple")), -1);
}

// Fonts listed after a blank line were never loaded.
TEST_F(FontManagerTest, FontListSkipsBlankLines)
{
    // The list is 3, 1 and 5 with an empty line and a line of spaces between them; three fonts are
    // expected, so both kinds of blank line are passed over.
    Write("_fonts.txt", "3\n1\n\n  \n5");
    engFontManager fonts;
    fonts.LoadFonts(Scratch("_fonts.txt"));
    ASSERT_EQ(fonts.GetFontCount(), 3u);
    EXPECT_EQ(fonts.GetFontAt(0)->GetDescription(), "title");
    EXPECT_EQ(fonts.GetFontAt(1)->GetDescription(), "system");
    EXPECT_TRUE(fonts.GetFontAt(2)->IsLoaded());
    // The default is the font described as system, here the second entry, not the first one
    // listed.
    EXPECT_EQ(fonts.GetDefaultFont(), fonts.GetFontAt(1));
}

TEST_F(FontManagerTest, MissingListAndUnknownFontsLeaveNoFont)
{
    Write("_fonts.txt", "3\n77\n");
    engFontManager fonts;
    fonts.LoadFonts(Scratch("_fonts.txt"));
    ASSERT_EQ(fonts.GetFontCount(), 2u) << "a font that fails to load stays listed";
    EXPECT_FALSE(fonts.GetFontAt(1)->IsLoaded());
    EXPECT_EQ(fonts.GetDefaultFont(), nullptr) << "no \"system\" until Load picks the first";

    engFontManager empty;
    // A missing list file leaves no fonts, so lookups and both ref factories return null.
    empty.LoadFonts(Scratch("none.txt"));
    EXPECT_EQ(empty.GetFontCount(), 0u);
    EXPECT_EQ(empty.FindFont("system"), nullptr);
    EXPECT_EQ(empty.NewDefaultFontRef(), nullptr);
    EXPECT_EQ(empty.NewMainTextFontRef(), nullptr);
}

TEST_F(FontManagerTest, StylesSharingSevenLettersAreOne)
{
    // caption_a and Caption_b share a key, so the later element replaces the earlier in slot 0
    // with a warning: its colour keeps the first three of four parts and its effect falls back to
    // 0, while plain, with no attributes, gets no flags and scale 1.
    Write("colors.xml", "<colors><caption_a color=\"1|2|3\" effect=\"40\"/><plain/>"
                        "<Caption_b color=\"10|20|30|99\" scale=\"2.5\"/></colors>");
    LogCapture log;
    engFontManager fonts;
    fonts.LoadStyles(Scratch("colors.xml"));
    EXPECT_EQ(fonts.GetStyleCount(), 2u);
    EXPECT_EQ(log.Count(L"duplicated tag name 'Caption_b' in data/colors.xml", LOG_WARNING), 1);
    EXPECT_EQ(log.Count(L"loaded 2 tags", LOG_DEBUG), 1);
    const int caption = fonts.FindStyle(Key("caption_z"));
    ASSERT_EQ(caption, 0);
    const engTextStyle& style = fonts.GetStyle(caption);
    EXPECT_EQ(style.name, L"Caption_b");
    EXPECT_EQ(style.flags, engTextStyle::HAS_COLOR | engTextStyle::HAS_SCALE);
    EXPECT_EQ(style.color, TBaseColor3<int>(10, 20, 30));
    EXPECT_EQ(style.effect, 0);
    EXPECT_FLOAT_EQ(style.scale, 2.5f);
    const engTextStyle& plain = fonts.GetStyle(fonts.FindStyle(Key("plain")));
    EXPECT_EQ(plain.flags, 0);
    EXPECT_FLOAT_EQ(plain.scale, 1.0f);
}
