// UTF-8 <-> wide text for the engine layer. Wide text holds one code point per
// wchar_t; malformed UTF-8 becomes U+FFFD.
#pragma once

#include <string>

namespace engine {

std::wstring Utf8ToWide(const std::string& s);
std::string WideToUtf8(const std::wstring& s);
std::string WideToUtf8(const wchar_t* s);

// Fixed-buffer forms: at most cap-1 units, never a split character, always
// terminated when cap > 0. Return the number of units written.
int Utf8ToWide(const char* src, wchar_t* dst, int cap);
int WideToUtf8(const wchar_t* src, char* dst, int cap);

}  // namespace engine
