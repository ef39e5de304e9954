/*
 * Tests the text helpers: placeholder filling, number to text and back, grouped money amounts,
 * comparison, search, replacement and splitting, and the random-number helpers. The placeholder
 * tests fix one rule: each filler call replaces every copy of the lowest-numbered placeholder
 * present, whatever its position in the text. Text put in by a call is not scanned again by that
 * same call. The random tests seed Platform::rand_seed first, so each run draws the same sequence.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "app/StringUtil.h"
#include "engine/Platform.h"

// --- Placeholders -----------------------------------------------------------

TEST(Placeholders, FillersTakeTheLowestPlaceholderInCallOrder) {
    // The first fill takes %1, the lowest present, even though %2 comes first in the text; the
    // second fill then takes %2.
    std::wstring s = L"%2 owes %1";
    FormatWith(s, L"Anna");
    EXPECT_EQ(s, L"%2 owes Anna");
    FormatWith(s, 500);
    EXPECT_EQ(s, L"500 owes Anna");

    // Gaps in the numbering: the lowest present wins.
    std::wstring gap = L"%5 then %3";
    FormatWith(gap, std::wstring(L"x"));
    EXPECT_EQ(gap, L"%5 then x");

    // Calls in the order int, text, float fill %1, %2 and %3 in turn, wherever they sit in the
    // string.
    std::string narrow = "%3/%1/%2";
    StringArgInt(narrow, 7);
    StringArg(narrow, "b");
    StringArgFloat(narrow, 2.5f);
    EXPECT_EQ(narrow, "2.5/7/b");
}

TEST(Placeholders, RepeatedPlaceholderGetsTheSameValueEverywhere) {
    std::wstring s = L"%1 and %1 and %2, %1";
    FormatWith(s, L"A");
    EXPECT_EQ(s, L"A and A and %2, A");
    FormatWith(s, L"B");
    EXPECT_EQ(s, L"A and A and B, A");
}

TEST(Placeholders, FilledTextIsNotRescannedWithinOneCall) {
    // A value holding "%1" is not replaced again by the same call...
    std::wstring s = L"[%1][%1]";
    FormatWith(s, L"%1");
    EXPECT_EQ(s, L"[%1][%1]");
    // ...but a value holding a higher placeholder is filled by the next call,
    // since each call takes the lowest placeholder present.
    std::wstring t = L"%1 %2";
    // The first call writes "%2" in place of %1; the second call then finds two copies of %2 and
    // fills both.
    FormatWith(t, L"%2");
    EXPECT_EQ(t, L"%2 %2");
    FormatWith(t, L"z");
    EXPECT_EQ(t, L"z z");
}

TEST(Placeholders, TextWithoutPlaceholderIsUnchangedByEveryFiller) {
    // Neither a bare '%' nor "%9" or "%0" is filled by any of the fillers below, so the text comes
    // out unchanged.
    const std::wstring wideText = L"100% sure, %9 and %0 are not placeholders";
    std::wstring w = wideText;
    FormatWith(w, L"x");
    FormatWith(w, std::wstring(L"x"));
    FormatWith(w, 3);
    FormatIntToString(w, L"%03d", 4);
    FormatByte(w, L"%02d", 5);
    ReplacePlaceholder(w, L"y");
    EXPECT_EQ(w, wideText);

    const std::string narrowText = "plain % text %";
    std::string n = narrowText;
    StringArg(n, "x");
    StringArgInt(n, 1);
    StringArgFloat(n, 1.5f);
    EXPECT_EQ(n, narrowText);
}

TEST(Placeholders, FormattedFillers) {
    std::wstring s = L"%1:%2";
    // The format string is applied to the number before it replaces the placeholder: 7 with "%03d"
    // gives "007".
    FormatIntToString(s, L"%03d", 7);
    // 255 with "%02d" gives "255", because the width is only a minimum.
    FormatByte(s, L"%02d", 255);
    EXPECT_EQ(s, L"007:255");
    // Returned by reference so fills chain.
    std::wstring chain = L"%1-%2";
    EXPECT_EQ(FormatWith(FormatWith(chain, 1), 2), L"1-2");
}

// --- Numbers ----------------------------------------------------------------

TEST(Numbers, IntAndFloatToText) {
    EXPECT_EQ(IntToString(-123), "-123");
    // INT_MIN is written out in full.
    EXPECT_EQ(IntToWideString(INT_MIN), L"-2147483648");
    EXPECT_EQ(FloatToString(2.0f), "2");
    // Negative zero is written without its sign.
    EXPECT_EQ(FloatToString(-0.0f), "0");
    EXPECT_EQ(FloatToWideString(-7.0f), L"-7");
    EXPECT_EQ(FloatToString(2.5f), "2.5");
    EXPECT_EQ(FloatToWideString(0.25f), L"0.25");
    // The text written for 0.1f reads back to the same float.
    EXPECT_FLOAT_EQ(StringToFloat(FloatToString(0.1f)), 0.1f);
}

TEST(Numbers, WholeFloatsBeyondIntRangeAreNotCastToInt) {
    // Casting these to int would be undefined; they go through the float writer.
    for (float x : {1e20f, -1e20f, std::numeric_limits<float>::infinity()}) {
        const std::string text = FloatToString(x);
        EXPECT_FALSE(text.empty());
        // A result equal to the INT_MIN or INT_MAX text would show that the value had been cast or
        // clamped to int.
        EXPECT_NE(text, IntToString(INT_MIN));
        EXPECT_NE(text, IntToString(INT_MAX));
    }
    EXPECT_FLOAT_EQ(StringToFloat(FloatToString(1e20f)), 1e20f);
}

TEST(Numbers, TextToNumbers) {
    EXPECT_EQ(StringToInt("42"), 42);
    EXPECT_EQ(StringToInt(std::string("-17")), -17);
    EXPECT_EQ(WideStringToInt(L"305"), 305);
    // A null pointer reads as 0.
    EXPECT_EQ(StringToInt(static_cast<const char*>(nullptr)), 0);
    EXPECT_FLOAT_EQ(StringToFloat("1.25"), 1.25f);
}

TEST(Numbers, IsNumber) {
    struct Case {
        const wchar_t* text;
        bool number;
    } cases[] = {
        {L"123", true}, {L"-1.5", true}, {L"+", true}, {L"1.2.3", true},
        {L"", false},   {L"12a", false}, {L" 1", false}, {L"1e5", false},
        {L"\x0661", false},  // Arabic-Indic digit: whole characters are compared
    };
    // The cases show that a sign alone and several dots still count as a number, while an empty
    // text, a leading blank, a letter or an exponent do not; the first character is streamed to
    // name a failing case.
    for (const Case& c : cases) EXPECT_EQ(IsNumber(c.text), c.number) << static_cast<int>(c.text[0]);
}

// --- Money ------------------------------------------------------------------

// A sum in groups of three with no currency sign, and the same sum floating
// off a screen as a change, the dollar first.
TEST(Money, GroupsOfThreeAndChangesWithTheDollarFirst) {
    // Positive money has no sign, while every change starts with the dollar sign and then '+' or
    // '-', zero included.
    struct Case {
        int n;
        const wchar_t* money;
        const wchar_t* change;
    } cases[] = {
        {0, L"0", L"$+0"},
        {7, L"7", L"$+7"},
        {999, L"999", L"$+999"},
        {1000, L"1,000", L"$+1,000"},
        {1005, L"1,005", L"$+1,005"},
        {12050, L"12,050", L"$+12,050"},
        {999999, L"999,999", L"$+999,999"},
        {1000000, L"1,000,000", L"$+1,000,000"},
        {1234567, L"1,234,567", L"$+1,234,567"},
        {1000000000, L"1,000,000,000", L"$+1,000,000,000"},
        {-42, L"-42", L"$-42"},
        {-999, L"-999", L"$-999"},
        {-1005, L"-1,005", L"$-1,005"},
        {-1000000, L"-1,000,000", L"$-1,000,000"},
        {-1000000000, L"-1,000,000,000", L"$-1,000,000,000"},
        {INT_MAX, L"2,147,483,647", L"$+2,147,483,647"},
        {INT_MIN, L"-2,147,483,648", L"$-2,147,483,648"},
    };
    // The INT_MIN row checks the one value whose magnitude does not fit in an int.
    for (const Case& c : cases) {
        EXPECT_EQ(FormatMoney(c.n), c.money) << c.n;
        EXPECT_EQ(FormatMoneyChange(c.n), c.change) << c.n;
    }
}

// --- Comparison, search and editing -----------------------------------------

TEST(Strings, EqualsAndFind) {
    EXPECT_TRUE(StringEquals("Stop", "Stop"));
    // Comparison is case sensitive for both the narrow and the wide form.
    EXPECT_FALSE(StringEquals("Stop", "stop"));
    EXPECT_TRUE(WideStringEquals(L"Ab", L"Ab"));
    EXPECT_FALSE(WideStringEquals(L"Ab", L"AB"));

    const std::vector<std::string> list{"a", "B", "b", "b"};
    // The index of the first match is returned, or -1 for none; "B" does not match "b".
    EXPECT_EQ(FindStringIndex(list, "b"), 2);
    EXPECT_EQ(FindStringIndex(list, "c"), -1);

    // Returns the start of the last occurrence: ".png" sits at 1 and 5, giving 5.
    EXPECT_EQ(WStringFindLastOf(L"a.png.png", L".png"), 5);
    EXPECT_EQ(WStringFindLastOf(L"abc", L"x"), -1);
    // An empty pattern matches at the end, giving the length 3.
    EXPECT_EQ(WStringFindLastOf(L"abc", L""), 3);
}

TEST(Strings, ReplaceAllResumesBehindInsertedText) {
    std::wstring w = L"a-a-a";
    // After each replacement the search resumes past the inserted "aa", so the new "a"s are not
    // replaced again and the count is 3.
    EXPECT_EQ(ReplaceAll(w, L"a", L"aa"), 3);
    EXPECT_EQ(w, L"aa-aa-aa");
    std::string s = "xxxx";
    // "xxxx" holds two non-overlapping "xx", giving two replacements.
    EXPECT_EQ(StringReplaceAll(s, "xx", "y"), 2);
    EXPECT_EQ(s, "yy");
    EXPECT_EQ(StringReplaceAll(s, "q", "z"), 0);
    EXPECT_EQ(s, "yy");
}

TEST(Strings, SubstrLowerAndCut) {
    // A length of 0 means to the end of the string, and a length running past the end stops there.
    EXPECT_EQ(WStringSubstr(L"abcdef", 2, 0), L"cdef");
    EXPECT_EQ(WStringSubstr(L"abcdef", 2, 3), L"cde");
    EXPECT_EQ(WStringSubstr(L"abcdef", 4, 10), L"ef");
    EXPECT_EQ(WStringSubstr(L"abc", 3, 0), L"");
    EXPECT_EQ(WStringSubstr(L"abc", 9, 1), L"");  // past the end: empty, no throw

    std::wstring lower = L"MiXeD 1";
    WStringToLower(lower);
    EXPECT_EQ(lower, L"mixed 1");

    std::wstring path = L"a.png.png";
    // The text is cut at the start of the last ".png", which drops it and everything after; with
    // no match the text stays as it was and false is returned.
    EXPECT_TRUE(WStringCutAtLast(path, L".png"));
    EXPECT_EQ(path, L"a.png");
    EXPECT_FALSE(WStringCutAtLast(path, L".jpg"));
    EXPECT_EQ(path, L"a.png");
}

TEST(Strings, SplitDropsEmptyPiecesAndAppends) {
    std::vector<std::string> list{"keep"};
    // The empty pieces around and between the commas are dropped, and the two left are appended
    // after "keep"; the returned count is the number appended, not the list size.
    EXPECT_EQ(SplitString(",a,,b,", ',', list, 4), 2);
    EXPECT_EQ(list, (std::vector<std::string>{"keep", "a", "b"}));

    std::vector<std::string> other;
    // Empty text and text made only of separators give no pieces, and the list is not cleared
    // between calls.
    EXPECT_EQ(SplitString("", '|', other), 0);
    EXPECT_EQ(SplitString("|||", '|', other), 0);
    EXPECT_EQ(SplitString("1|2.5", '|', other), 2);
    EXPECT_EQ(SplitString("whole", '|', other), 1);
    EXPECT_EQ(other, (std::vector<std::string>{"1", "2.5", "whole"}));

    std::vector<std::wstring> words;
    // Runs of blanks, and blanks at either end, produce no empty words.
    EXPECT_EQ(SplitWords(L"  the  quick fox ", words), 3);
    EXPECT_EQ(words, (std::vector<std::wstring>{L"the", L"quick", L"fox"}));
}

// --- Random -----------------------------------------------------------------

TEST(Random, RangesAndDegenerateArguments) {
    // Seeding first makes every run repeat the same draws.
    Platform::rand_seed(1234);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(RandomInRange(5, 5), 5);
        // Arguments come highest first, so with highest 3 below lowest 7 the result is the lowest.
        EXPECT_EQ(RandomInRange(3, 7), 7);  // highest below lowest gives lowest
        // A bound of 0 or less gives 0, as does 1, whose only value below it is 0.
        EXPECT_EQ(RandomBelow(0), 0);
        EXPECT_EQ(RandomBelow(-3), 0);
        EXPECT_EQ(RandomBelow(1), 0);
        EXPECT_EQ(RandomBelowMean4(0), 0);
        EXPECT_EQ(RandomBelowMean4(-1), 0);
    }
}

TEST(Random, ValuesCoverTheWholeInclusiveRange) {
    Platform::rand_seed(99);
    bool seen[6] = {};
    for (int i = 0; i < 2000; ++i) {
        // The seen array is indexed by v + 1, so -1 maps to slot 0 and 4 to slot 5; each of the
        // six values must appear in 2000 draws.
        const int v = RandomInRange(4, -1);  // highest 4, lowest -1
        ASSERT_GE(v, -1);
        ASSERT_LE(v, 4);
        seen[v + 1] = true;
        const int b = RandomBelow(3);
        ASSERT_GE(b, 0);
        ASSERT_LT(b, 3);
        // RandomBelowMean4 stays within 0..9, just as RandomBelow does.
        const int m = RandomBelowMean4(10);
        ASSERT_GE(m, 0);
        ASSERT_LT(m, 10);
    }
    for (bool s : seen) EXPECT_TRUE(s);
}

TEST(Random, ExtremeArgumentsDoNotOverflow) {
    Platform::rand_seed(7);
    for (int i = 0; i < 100; ++i) {
        // The span from INT_MIN to INT_MAX does not fit in an int, so this call exercises the
        // range arithmetic at its limit.
        const int wide = RandomInRange(INT_MAX, INT_MIN);
        (void)wide;  // any int is in range; the sanitizer checks the arithmetic
        EXPECT_GE(RandomInRange(INT_MAX, -1), -1);
        EXPECT_GE(RandomBelowMean4(INT_MAX), 0);
    }
    // Highest INT_MIN below lowest INT_MAX falls back to the lowest, as with 3 and 7 above.
    EXPECT_EQ(RandomInRange(INT_MIN, INT_MAX), INT_MAX);
}
