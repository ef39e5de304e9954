/*
 * Converts numbers to and from text; compares, searches, splits and edits strings; fills numbered
 * placeholders; formats money; and draws random numbers. The number-to-text functions format into
 * two file-level buffers. Every placeholder filler goes through FillLowestPlaceholder, which tries
 * "%1" to "%8" with ReplaceAllImpl and stops at the first one present. Parsing, formatting,
 * comparison and random draws go through Platform.
 */
#include "app/StringUtil.h"

#include <climits>
#include <cmath>
#include <cwctype>

#include "engine/Platform.h"

namespace {

// Shared output buffers of the number conversions; each function copies the
// result out before returning, so nothing lives in them between calls.
char s_narrow[512];
wchar_t s_wide[512];

// Whole floats that fit an int are written as ints; the rest (fractions,
// infinities, NaN and values beyond the int range) go through string_ftoa.
bool WholeInt(float x, int* out) {
    // 2.5 fails here because its floor is 2 and its ceil is 3. NaN fails because NaN never equals
    // itself. Infinities pass here and fail the range test below.
    if (std::floor(x) != std::ceil(x)) return false;
    const double d = x;
    // The test is negated so that NaN, which fails every comparison, is also rejected.
    if (!(d >= static_cast<double>(INT_MIN) && d <= static_cast<double>(INT_MAX))) return false;
    *out = static_cast<int>(d);
    return true;
}

template <typename Str>
int ReplaceAllImpl(Str& s, const Str& what, const Str& with) {
    // An empty pattern would match at every position without advancing, so it is refused with 0.
    if (what.empty()) return 0;
    int count = 0;
    typename Str::size_type pos = 0;
    while ((pos = s.find(what, pos)) != Str::npos) {
        s.replace(pos, what.size(), with);
        // The search resumes after the inserted text, so replacing "a" with "aa" in "aa" gives
        // "aaaa" and a count of 2 and does not loop.
        pos += with.size();
        ++count;
    }
    return count;
}

template <typename Str>
Str& FillLowestPlaceholder(Str& s, const Str& text) {
    using Ch = typename Str::value_type;
    // "%2 of %1" filled with "x" gives "%2 of x", and then filling with "y" gives "y of x". With
    // no placeholder from %1 to %8, s is unchanged.
    for (int digit = 1; digit <= 8; ++digit) {
        const Ch placeholder[3] = {static_cast<Ch>('%'), static_cast<Ch>('0' + digit), 0};
        if (ReplaceAllImpl(s, Str(placeholder), text) > 0) break;
    }
    return s;
}

}  // namespace

std::string IntToString(int n) { return std::string(Platform::string_itoa(n, s_narrow, 10)); }

std::wstring IntToWideString(int n) { return std::wstring(Platform::string_itoa(n, s_wide, 10)); }

std::string FloatToString(float x) {
    int whole = 0;
    // 3.0 and -0.0 take the int path and give "3" and "0". 2.5 goes through string_ftoa.
    if (WholeInt(x, &whole)) return IntToString(whole);
    return std::string(Platform::string_ftoa(x, s_narrow));
}

std::wstring FloatToWideString(float x) {
    int whole = 0;
    if (WholeInt(x, &whole)) return IntToWideString(whole);
    return std::wstring(Platform::string_ftoa(x, s_wide));
}

// The pointer overloads return 0 for null.
int StringToInt(const char* s) { return s ? Platform::string_atoi(s) : 0; }
int StringToInt(const std::string& s) { return Platform::string_atoi(s.c_str()); }
int WideStringToInt(const wchar_t* s) { return s ? Platform::string_atoi(s) : 0; }
int WideStringToInt(const std::wstring& s) { return Platform::string_atoi(s.c_str()); }
float StringToFloat(const char* s) { return s ? Platform::string_atof(s) : 0.0f; }
float StringToFloat(const std::string& s) { return Platform::string_atof(s.c_str()); }

bool IsNumber(const std::wstring& s) {
    if (s.empty()) return false;
    for (wchar_t c : s) {
        // Only characters are checked, not their order, so "1-2" and "." both pass.
        const bool ok = (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
        if (!ok) return false;
    }
    return true;
}

bool StringEquals(const std::string& s, const char* text) {
    // A null text compares as empty.
    return Platform::string_compare(s.c_str(), text ? text : "", false) == 0;
}

bool WideStringEquals(const std::wstring& s, const wchar_t* text) {
    return Platform::string_compare(s.c_str(), text ? text : L"", false) == 0;
}

int FindStringIndex(const std::vector<std::string>& list, const char* s) {
    for (size_t i = 0; i < list.size(); ++i) {
        // Returns the first match, so later duplicates are never found.
        if (StringEquals(list[i], s)) return static_cast<int>(i);
    }
    return -1;
}

int WStringFindLastOf(const std::wstring& s, const std::wstring& text) {
    const std::wstring::size_type pos = s.rfind(text);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int StringReplaceAll(std::string& s, const std::string& what, const std::string& with) {
    return ReplaceAllImpl(s, what, with);
}

int ReplaceAll(std::wstring& s, const std::wstring& what, const std::wstring& with) {
    return ReplaceAllImpl(s, what, with);
}

std::string& StringArg(std::string& s, const std::string& text) { return FillLowestPlaceholder(s, text); }

std::wstring& ReplacePlaceholder(std::wstring& s, const std::wstring& text) { return FillLowestPlaceholder(s, text); }

std::wstring WStringSubstr(const std::wstring& s, int start, int count) {
    if (start < 0) start = 0;
    // A negative start counts as 0, and a start at or past the end gives empty. substr cuts a
    // count that runs past the end.
    if (static_cast<size_t>(start) >= s.size()) return std::wstring();
    if (count <= 0) return s.substr(static_cast<size_t>(start));
    return s.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

void WStringToLower(std::wstring& s) {
    // Uses towlower under the current C locale.
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

bool WStringCutAtLast(std::wstring& s, const std::wstring& text) {
    const std::wstring::size_type pos = s.rfind(text);
    if (pos == std::wstring::npos) return false;
    // Removes from the match to the end, so cutting "a/b/c" at "/" gives "a/b".
    s.erase(pos);
    return true;
}

int SplitString(const std::string& s, char separator, std::vector<std::string>& list, int reserve) {
    if (reserve > 0) list.reserve(list.size() + static_cast<size_t>(reserve));
    int added = 0;
    size_t begin = 0;
    // The <= lets the piece after the last separator be taken. "a,,b," adds "a" and "b" and
    // returns 2. An empty s adds nothing.
    while (begin <= s.size()) {
        size_t end = s.find(separator, begin);
        if (end == std::string::npos) end = s.size();
        if (end > begin) {
            list.push_back(s.substr(begin, end - begin));
            ++added;
        }
        // When no separator is left, end is the size, so begin moves past it and the loop ends.
        begin = end + 1;
    }
    return added;
}

int SplitWords(const std::wstring& s, std::vector<std::wstring>& list, int reserve) {
    if (reserve > 0) list.reserve(list.size() + static_cast<size_t>(reserve));
    int added = 0;
    size_t begin = 0;
    while (begin <= s.size()) {
        // Only the blank splits. Tabs and other spaces stay inside the words.
        size_t end = s.find(L' ', begin);
        if (end == std::wstring::npos) end = s.size();
        if (end > begin) {
            list.push_back(s.substr(begin, end - begin));
            ++added;
        }
        begin = end + 1;
    }
    return added;
}

std::wstring& FormatWith(std::wstring& s, const std::wstring& text) { return ReplacePlaceholder(s, text); }

std::wstring& FormatWith(std::wstring& s, const wchar_t* text) {
    return ReplacePlaceholder(s, std::wstring(text ? text : L""));
}

std::wstring& FormatWith(std::wstring& s, int n) { return ReplacePlaceholder(s, IntToWideString(n)); }

std::wstring& FormatIntToString(std::wstring& s, const wchar_t* format, int n) {
    // The formatted value is cut to 511 wide characters.
    Platform::string_format(s_wide, 512, format, n);
    return ReplacePlaceholder(s, std::wstring(s_wide));
}

std::wstring& FormatByte(std::wstring& s, const wchar_t* format, uint8_t b) {
    Platform::string_format(s_wide, 512, format, static_cast<unsigned>(b));
    return ReplacePlaceholder(s, std::wstring(s_wide));
}

std::string& StringArgInt(std::string& s, int n) { return StringArg(s, IntToString(n)); }

std::string& StringArgFloat(std::string& s, float x) { return StringArg(s, FloatToString(x)); }

std::wstring FormatMoney(int n) {
    // The magnitude in 64 bits: |INT_MIN| does not fit an int.
    const bool negative = n < 0;
    // INT_MIN gives a magnitude of 2147483648, which fits only in 64 bits.
    int64_t magnitude = negative ? -static_cast<int64_t>(n) : static_cast<int64_t>(n);

    // Lowest group first; every group but the leading one gets three digits.
    // Amounts of a billion and more keep grouping ("2,147,483,647").
    std::vector<int> groups;
    // The do-while gives 0 one group, so it prints as "0".
    do {
        groups.push_back(static_cast<int>(magnitude % 1000));
        magnitude /= 1000;
    } while (magnitude > 0);

    std::wstring text = IntToWideString(groups.back());
    // The loop runs from the second-highest group down to the lowest. 1234567 gives groups 567,
    // 234 and 1, then "1" + ",234" + ",567". %03d keeps inner zeros: 1005 gives "1,005".
    for (size_t i = groups.size() - 1; i-- > 0;) {
        std::wstring group = L",%1";
        FormatIntToString(group, L"%03d", groups[i]);
        text += group;
    }
    if (negative) text.insert(0, L"-");
    return text;
}

std::wstring FormatMoneyChange(int n) {
    // A loss keeps FormatMoney's own sign: negating INT_MIN would overflow.
    return n < 0 ? L"$" + FormatMoney(n) : L"$+" + FormatMoney(n);
}

int RandomBelow(int limit) {
    if (limit <= 0) return 0;
    // A limit of zero or below returns 0 with no draw, so there is never a modulo by zero.
    return Platform::rand_int() % limit;
}

int RandomBelowMean4(int limit) {
    if (limit <= 0) return 0;
    // Four draws near INT_MAX would overflow an int sum.
    int64_t sum = 0;
    // With limit 10 and draws of 1, 2, 3 and 9, the sum is 15 and the result is 3.
    for (int i = 0; i < 4; ++i) sum += Platform::rand_int() % limit;
    return static_cast<int>(sum / 4);
}

int RandomInRange(int highest, int lowest) {
    // In 64 bits so that wide ranges do not overflow.
    const int64_t span = static_cast<int64_t>(highest) - lowest + 1;
    // The span is zero or below only when highest < lowest. RandomInRange(6, 1) has span 6 and
    // returns 1 plus a draw modulo 6. INT_MAX and INT_MIN give a span of 4294967296, which fits
    // the 64-bit type.
    if (span <= 0) return lowest;
    return static_cast<int>(lowest + Platform::rand_int() % span);
}
