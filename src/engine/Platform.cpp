#include "engine/Platform.h"

#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <locale.h>
#include <string>

namespace Platform {
namespace {

// One "C" locale for number parsing, whatever setlocale() says.
locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

template <typename Ch>
int Fold(Ch c) {
    int v = static_cast<int>(c);
    if (v >= 'A' && v <= 'Z') v += 'a' - 'A';
    return v;
}

template <typename Ch>
int Compare(const Ch* a, const Ch* b, bool ignoreCase) {
    static const Ch empty[1] = {0};
    if (!a) a = empty;
    if (!b) b = empty;
    for (;; ++a, ++b) {
        // Narrow text compares as unsigned bytes, like strcmp.
        long ca = sizeof(Ch) == 1 ? static_cast<unsigned char>(*a) : static_cast<long>(*a);
        long cb = sizeof(Ch) == 1 ? static_cast<unsigned char>(*b) : static_cast<long>(*b);
        if (ignoreCase) {
            ca = Fold(ca);
            cb = Fold(cb);
        }
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

template <typename Ch>
void Copy(Ch* dst, size_t size, const Ch* src) {
    if (!dst || size == 0) return;
    size_t i = 0;
    if (src) {
        for (; i + 1 < size && src[i]; ++i) dst[i] = src[i];
    }
    dst[i] = 0;
}

template <typename Ch>
Ch* Itoa(int value, Ch* buf, int radix) {
    if (!buf) return buf;
    if (radix < 2 || radix > 36) {
        buf[0] = 0;
        return buf;
    }
    char tmp[40];
    char* p = tmp;
    // Radix 10 is signed; other radixes write the bit pattern, as the classic itoa does.
    unsigned long long v;
    if (radix == 10 && value < 0) {
        *p++ = '-';
        v = static_cast<unsigned long long>(-static_cast<long long>(value));
    } else {
        v = radix == 10 ? static_cast<unsigned long long>(value) : static_cast<unsigned>(value);
    }
    auto r = std::to_chars(p, tmp + sizeof(tmp) - 1, v, radix);
    *r.ptr = 0;
    for (size_t i = 0;; ++i) {
        buf[i] = static_cast<Ch>(tmp[i]);
        if (!tmp[i]) break;
    }
    return buf;
}

template <typename Ch>
Ch* Ftoa(float value, Ch* buf) {
    if (!buf) return buf;
    // Plain decimals, never an exponent: texts like "1e-04" do not count as numbers
    // where the game tests text for a number. The shortest such text that reads back.
    char tmp[64];
    auto r = std::to_chars(tmp, tmp + sizeof(tmp) - 1, value, std::chars_format::fixed);
    *r.ptr = 0;
    for (size_t i = 0;; ++i) {
        buf[i] = static_cast<Ch>(tmp[i]);
        if (!tmp[i]) break;
    }
    return buf;
}

int ClampInt(long long v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// xorshift128+ state, seeded through splitmix64 so every seed gives a good stream.
struct Rng {
    unsigned long long s0 = 0, s1 = 0;
    void Seed(unsigned seed) {
        unsigned long long z = seed;
        auto next = [&z]() {
            z += 0x9E3779B97F4A7C15ull;
            unsigned long long x = z;
            x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
            x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
            return x ^ (x >> 31);
        };
        s0 = next();
        s1 = next();
    }
    unsigned long long Next() {
        unsigned long long x = s0;
        const unsigned long long y = s1;
        s0 = y;
        x ^= x << 23;
        s1 = x ^ y ^ (x >> 17) ^ (y >> 26);
        return s1 + y;
    }
};

Rng& TheRng() {
    static Rng rng = [] {
        Rng r;
        r.Seed(1);
        return r;
    }();
    return rng;
}

// What only shows on screen draws from a stream of its own, so the game's
// draws never depend on how many particles happened to be alive.
Rng& EffectRng() {
    static Rng rng = [] {
        Rng r;
        r.Seed(1);
        return r;
    }();
    return rng;
}

float ToUnit(unsigned long long bits) {
    // 24 random bits give every float in [0, 1) that is a multiple of 2^-24.
    return static_cast<float>(bits >> 40) * (1.0f / 16777216.0f);
}

}  // namespace

float string_atof(const char* s) {
    if (!s) return 0.0f;
    return static_cast<float>(strtod_l(s, nullptr, CLocale()));
}

float string_atof(const wchar_t* s) {
    if (!s) return 0.0f;
    return static_cast<float>(wcstod_l(s, nullptr, CLocale()));
}

int string_atoi(const char* s) {
    if (!s) return 0;
    return ClampInt(strtoll_l(s, nullptr, 10, CLocale()));
}

int string_atoi(const wchar_t* s) {
    if (!s) return 0;
    return ClampInt(wcstoll_l(s, nullptr, 10, CLocale()));
}

char* string_itoa(int value, char* buf, int radix) { return Itoa(value, buf, radix); }
wchar_t* string_itoa(int value, wchar_t* buf, int radix) { return Itoa(value, buf, radix); }
char* string_ftoa(float value, char* buf) { return Ftoa(value, buf); }
wchar_t* string_ftoa(float value, wchar_t* buf) { return Ftoa(value, buf); }

int string_compare(const char* a, const char* b, bool ignoreCase) { return Compare(a, b, ignoreCase); }
int string_compare(const wchar_t* a, const wchar_t* b, bool ignoreCase) { return Compare(a, b, ignoreCase); }

void string_copy(char* dst, size_t size, const char* src) { Copy(dst, size, src); }
void string_copy(wchar_t* dst, size_t size, const wchar_t* src) { Copy(dst, size, src); }

int string_format(char* buf, size_t size, const char* fmt, ...) {
    if (!buf || size == 0) return -1;
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, size, fmt ? fmt : "", ap);
    va_end(ap);
    return n;
}

int string_format(wchar_t* buf, size_t size, const wchar_t* fmt, ...) {
    if (!buf || size == 0) return -1;
    va_list ap;
    va_start(ap, fmt);
    int n = vswprintf(buf, size, fmt ? fmt : L"", ap);
    va_end(ap);
    // vswprintf leaves the buffer undefined when the text does not fit: keep it terminated.
    if (n < 0) buf[size - 1] = 0;
    return n;
}

void rand_seed(unsigned seed) {
    TheRng().Seed(seed);
    EffectRng().Seed(seed);
}

void rand_state(char (&out)[33]) {
    const Rng& rng = TheRng();
    std::snprintf(out, sizeof out, "%016llx%016llx", rng.s0, rng.s1);
}

bool rand_set_state(const char* text) {
    if (!text || std::strlen(text) != 32) return false;
    unsigned long long words[2] = {0, 0};
    for (int i = 0; i < 32; ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        words[i / 16] = words[i / 16] << 4 | static_cast<unsigned long long>(digit);
    }
    // An all-zero state would draw zeros for ever.
    if (words[0] == 0 && words[1] == 0) return false;
    TheRng().s0 = words[0];
    TheRng().s1 = words[1];
    return true;
}

int rand_int() { return static_cast<int>(TheRng().Next() >> 33); }

float rand_float() { return ToUnit(TheRng().Next()); }

int effect_rand_int() { return static_cast<int>(EffectRng().Next() >> 33); }

float effect_rand_float() { return ToUnit(EffectRng().Next()); }

}  // namespace Platform
