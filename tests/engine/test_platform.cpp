/*
 * Tests the platform helpers for parsing, comparing, copying, number-to-text conversion and
 * formatting, along with the seeded random generator and the engine interface's UTF-8/wide text
 * conversion. Most string helpers run from one case table in both narrow and wide form; the wide
 * text is widened byte by byte. Each case checks the return value, and for copying and formatting
 * it also checks where the output is cut and that it ends with a terminator.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/IEngine.h"
#include "engine/Platform.h"

namespace {

TEST(Platform, NumbersReadInTheCLocaleWhateverTheProcessLocale) {
    // A locale with a decimal comma must not change how saved numbers read back.
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string keep = old ? old : "C";
    bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");

    struct Case {
        const char* text;
        float f;
        int i;
    };
    // `string_atoi` stops at the first character that is not a digit: "2.5" gives 2 and "1e3"
    // gives 1, while `string_atof` reads "1e3" as 1000. Leading blanks and tabs are skipped, and
    // text that is not a number gives 0. Out-of-range integers clamp to the int limits.
    const std::vector<Case> cases = {
        {"2.5", 2.5f, 2},     {"  -3.75xyz", -3.75f, -3}, {"+7", 7.0f, 7},    {"", 0.0f, 0},
        {"abc", 0.0f, 0},     {"1e3", 1000.0f, 1},        {"0.125", 0.125f, 0}, {"\t42 7", 42.0f, 42},
        {"99999999999", 1e11f, 2147483647},               {"-99999999999", -1e11f, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Platform::string_atof(c.text), c.f) << c.text;
        EXPECT_EQ(Platform::string_atoi(c.text), c.i) << c.text;
        // Widening byte by byte gives the same characters here because every parse case is plain
        // ASCII.
        std::wstring w(c.text, c.text + std::strlen(c.text));
        EXPECT_FLOAT_EQ(Platform::string_atof(w.c_str()), c.f) << c.text;
        EXPECT_EQ(Platform::string_atoi(w.c_str()), c.i) << c.text;
    }
    EXPECT_EQ(Platform::string_atoi(static_cast<const char*>(nullptr)), 0);
    // The process locale is restored so that later tests run as they did before.
    std::setlocale(LC_ALL, keep.c_str());
    if (!comma) GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in the current one";
}

TEST(Platform, CompareWithAndWithoutCase) {
    struct Case {
        const char* a;
        const char* b;
        bool ignoreCase;
        int sign;
    };
    // Without ignoring case, "abc" sorts after "ABC", and "abcd" sorts after its prefix "abc".
    // Ignoring case, "Z" sorts after "a". The case with byte 0xc3 sorts above 'e', so bytes
    // compare as unsigned.
    const std::vector<Case> cases = {
        {"abc", "abc", false, 0},  {"abc", "ABC", false, 1},    {"abc", "ABC", true, 0},
        {"abc", "abd", true, -1},  {"abcd", "abc", false, 1},   {"", "a", true, -1},
        {"-debug", "-DEBUG", true, 0}, {"Z", "a", true, 1},     {"\xc3\xa9", "e", false, 1},
    };
    // Only the sign of the result is checked; its size is left to the implementation.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(Platform::string_compare(c.a, c.b, c.ignoreCase)), c.sign) << c.a << " / " << c.b;
        std::wstring wa(c.a, c.a + std::strlen(c.a)), wb(c.b, c.b + std::strlen(c.b));
        // Widening byte by byte would turn the multi-byte case into different characters, so that
        // case is checked in narrow form only.
        if (std::strchr(c.a, '\xc3') == nullptr) {
            EXPECT_EQ(sign(Platform::string_compare(wa.c_str(), wb.c_str(), c.ignoreCase)), c.sign) << c.a;
        }
    }
    EXPECT_EQ(Platform::string_compare(static_cast<const char*>(nullptr), "", false), 0);
}

TEST(Platform, CopyCutsAndAlwaysTerminates) {
    char small[4];
    std::memset(small, 'x', sizeof(small));
    // A 4-byte buffer keeps 3 characters and the terminator.
    Platform::string_copy(small, sizeof(small), "hello");
    EXPECT_STREQ(small, "hel");
    Platform::string_copy(small, sizeof(small), "");
    EXPECT_STREQ(small, "");
    // A size of 1 leaves room only for the terminator.
    Platform::string_copy(small, 1, "abc");
    EXPECT_STREQ(small, "");

    wchar_t wide[3];
    Platform::string_copy(wide, 3, L"wide text");
    EXPECT_EQ(std::wstring(wide), L"wi");
    // A null source gives an empty string.
    Platform::string_copy(wide, 3, static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(std::wstring(wide), L"");
}

TEST(Platform, ItoaAndFtoaRoundTrip) {
    struct Case {
        int value;
        int radix;
        const char* text;
    };
    // In base 16, -1 prints as ffffffff, the bits of the 32-bit value, with no sign. The lowest
    // int prints in full in base 10, and base 36 uses letters up to z.
    const std::vector<Case> cases = {
        {0, 10, "0"},       {42, 10, "42"},  {-17, 10, "-17"},          {255, 16, "ff"},
        {5, 2, "101"},      {35, 36, "z"},   {-1, 16, "ffffffff"},      {-2147483647 - 1, 10, "-2147483648"},
        {2147483647, 10, "2147483647"},
    };
    for (const auto& c : cases) {
        char buf[40];
        wchar_t wbuf[40];
        EXPECT_STREQ(Platform::string_itoa(c.value, buf, c.radix), c.text);
        std::wstring expect(c.text, c.text + std::strlen(c.text));
        EXPECT_EQ(std::wstring(Platform::string_itoa(c.value, wbuf, c.radix)), expect);
        if (c.radix == 10) {
            EXPECT_EQ(Platform::string_atoi(buf), c.value);
        }
    }
    char buf[40];
    // Base 1 is refused and gives an empty string.
    EXPECT_STREQ(Platform::string_itoa(5, buf, 1), "");

    // This case is an exact round trip, with text holding no comma and no exponent. The extreme
    // values include the most negative float, about 39 digits long, and the smallest denormal, so
    // the 64-character buffers must hold a long fixed-point form.
    for (float f : {0.0f, 2.5f, -0.1f, 0.25f, 3.14159274f, 1e-7f, 0.0001f, 123456.789f, 1e30f, -7.0f,
                    -3.40282347e38f, 1.4e-45f}) {
        char text[64];
        wchar_t wtext[64];
        Platform::string_ftoa(f, text);
        Platform::string_ftoa(f, wtext);
        EXPECT_EQ(Platform::string_atof(text), f) << text;
        EXPECT_EQ(Platform::string_atof(wtext), f) << text;
        EXPECT_EQ(std::strchr(text, ','), nullptr) << text;
        EXPECT_EQ(std::strchr(text, 'e'), nullptr) << text;
    }
    Platform::string_ftoa(2.5f, buf);
    // 2.5 is written in its shortest form, with no trailing zeros.
    EXPECT_STREQ(buf, "2.5");
}

TEST(Platform, FormatCutsToTheBuffer) {
    char buf[8];
    // The return value counts the characters written, without the terminator.
    EXPECT_EQ(Platform::string_format(buf, sizeof(buf), "%03d", 7), 3);
    EXPECT_STREQ(buf, "007");
    Platform::string_format(buf, sizeof(buf), "%s", "far too long");
    // An 8-byte buffer keeps the first 7 characters.
    EXPECT_STREQ(buf, "far too");

    wchar_t wbuf[8];
    Platform::string_format(wbuf, 8, L"%.2f", 2.5);
    EXPECT_EQ(std::wstring(wbuf), L"2.50");
    Platform::string_format(wbuf, 4, L"%d", 123456);
    // With 4 wide characters of room, the text is cut and index 3 holds the terminator.
    EXPECT_EQ(wbuf[3], L'\0');
}

TEST(Platform, RandomIsDeterministicPerSeedAndInRange) {
    Platform::rand_seed(1234);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(Platform::rand_int());
    // Reseeding with the same value must repeat the whole sequence.
    Platform::rand_seed(1234);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Platform::rand_int(), first[i]);

    Platform::rand_seed(1235);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += Platform::rand_int() == first[i];
    // A neighbouring seed must give a different sequence; fewer than 3 of its 100 values may match
    // by chance.
    EXPECT_LT(same, 3);

    Platform::rand_seed(7);
    int buckets[6] = {};
    double sum = 0;
    for (int i = 0; i < 6000; ++i) {
        int r = Platform::rand_int();
        ASSERT_GE(r, 0);
        ++buckets[r % 6];
        float f = Platform::rand_float();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        sum += f;
    }
    // Each of the 6 buckets expects about 6000/6 = 1000 draws, and a spread of 150 allows for
    // chance.
    for (int b : buckets) EXPECT_NEAR(b, 1000, 150);
    EXPECT_NEAR(sum / 6000, 0.5, 0.03);
}

TEST(EngineInterface, OnlyVersion5701IsServed) {
    EXPECT_NE(getEngineInterface(5701), nullptr);
    // Every call returns the same interface object.
    EXPECT_EQ(getEngineInterface(5701), getEngineInterface(5701));
    EXPECT_EQ(getEngineInterface(5700), nullptr);
    EXPECT_EQ(getEngineInterface(0), nullptr);
}

TEST(EngineInterface, TextConversionCutsAtWholeCharacters) {
    IEngine* e = getEngineInterface(5701);
    wchar_t wide[5];
    // "Grüße!" is 6 characters; a buffer of 5 keeps 4.
    EXPECT_EQ(e->NarrowToWide("Gr\xc3\xbc\xc3\x9f" "e!", wide, 5), 4);
    EXPECT_EQ(std::wstring(wide), L"Gr\u00fc\u00df");

    char narrow[5];
    // Four bytes fit; the two-byte 'ü' at bytes 3-4 must not be split.
    EXPECT_EQ(e->WideToNarrow(L"Gr\u00fc\u00df", narrow, 4), 2);
    EXPECT_STREQ(narrow, "Gr");
    // Five bytes leave room for "Gr", the two-byte character and the terminator, so 4 bytes are
    // written.
    EXPECT_EQ(e->WideToNarrow(L"Gr\u00fc", narrow, 5), 4);
    EXPECT_STREQ(narrow, "Gr\xc3\xbc");

    char big[64];
    wchar_t back[64];
    // Characters of three bytes in UTF-8 survive the round trip unchanged.
    e->WideToNarrow(L"\u20ac 5 \u4e2d", big, 64);
    e->NarrowToWide(big, back, 64);
    EXPECT_EQ(std::wstring(back), L"\u20ac 5 \u4e2d");

    // Broken UTF-8 becomes a replacement character, not garbage or a crash.
    EXPECT_EQ(e->NarrowToWide("a\xff" "b", back, 64), 3);
    EXPECT_EQ(back[1], 0xFFFD);
    // A null source gives 0 and an empty, terminated buffer.
    EXPECT_EQ(e->NarrowToWide(nullptr, back, 64), 0);
    EXPECT_EQ(back[0], 0);
    // A buffer of size 0 converts nothing and returns 0.
    EXPECT_EQ(e->NarrowToWide("x", back, 0), 0);
}

}  // namespace
