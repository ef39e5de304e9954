/*
 * Converts between UTF-8 and wide text, one code point per wchar_t, through two helpers: DecodeOne
 * reads one UTF-8 sequence and EncodeOne writes one code point. The std::string forms grow their
 * output as needed, while the fixed-buffer forms stop at cap-1 units and always write a
 * terminator. Bad input never fails: malformed UTF-8, surrogates and values past U+10FFFF all
 * become U+FFFD.
 */
#include "engine/Text.h"

#include <cstring>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at s[i], advancing i; never reads past n.
char32_t DecodeOne(const unsigned char* s, size_t n, size_t& i) {
    unsigned char c = s[i++];
    if (c < 0x80) return c;
    int extra;
    char32_t cp;
    // Lead byte 110xxxxx takes one continuation byte, 1110xxxx two and 11110xxx three; a stray
    // continuation byte or a byte of 0xF8 or more gives U+FFFD at once.
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        // A missing or wrong continuation byte is left unconsumed, so the next call starts again
        // from it.
        if (i >= n || (s[i] & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (s[i++] & 0x3F);
    }
    static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms: C0 80 decodes to 0, below kMin[1] = 0x80, so it gives U+FFFD.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

int EncodeOne(char32_t cp, char out[4]) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    // U+20AC becomes E2 82 AC here.
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

}  // namespace

std::wstring Utf8ToWide(const std::string& s) {
    std::wstring out;
    out.reserve(s.size());
    auto p = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size();) out.push_back(static_cast<wchar_t>(DecodeOne(p, s.size(), i)));
    return out;
}

std::string WideToUtf8(const std::wstring& s) { return WideToUtf8(s.c_str()); }

std::string WideToUtf8(const wchar_t* s) {
    std::string out;
    if (!s) return out;
    char buf[4];
    for (; *s; ++s) out.append(buf, EncodeOne(static_cast<char32_t>(*s), buf));
    return out;
}

int Utf8ToWide(const char* src, wchar_t* dst, int cap) {
    if (!dst || cap <= 0) return 0;
    int n = 0;
    if (src) {
        size_t len = std::strlen(src);
        auto p = reinterpret_cast<const unsigned char*>(src);
        // n < cap-1 keeps room for the terminator.
        for (size_t i = 0; i < len && n < cap - 1;) dst[n++] = static_cast<wchar_t>(DecodeOne(p, len, i));
    }
    dst[n] = 0;
    return n;
}

int WideToUtf8(const wchar_t* src, char* dst, int cap) {
    if (!dst || cap <= 0) return 0;
    int n = 0;
    if (src) {
        char buf[4];
        for (; *src; ++src) {
            int k = EncodeOne(static_cast<char32_t>(*src), buf);
            // With cap 4 and "aé€", 'a' takes 1 byte and 'é' 2, then '€' needs 3 more (6 > 3), so
            // the result is "aé" and the call returns 3.
            if (n + k > cap - 1) break;  // never split a character
            std::memcpy(dst + n, buf, k);
            n += k;
        }
    }
    dst[n] = 0;
    return n;
}

}  // namespace engine
