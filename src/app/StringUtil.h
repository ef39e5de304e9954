// String, number, money and random helpers used to build every text the game
// shows or writes.
//
// Texts carry numbered placeholders "%1" to "%8". Each filler replaces every
// occurrence of the lowest-numbered placeholder present, so a message is
// filled by calling the fillers in placeholder order, "%1" first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Numbers to text and back.
std::string IntToString(int n);
std::wstring IntToWideString(int n);
// Whole values are written as ints (3.0 gives "3", -0.0 gives "0").
std::string FloatToString(float x);
std::wstring FloatToWideString(float x);
int StringToInt(const char* s);
int StringToInt(const std::string& s);
int WideStringToInt(const wchar_t* s);
int WideStringToInt(const std::wstring& s);
float StringToFloat(const char* s);
float StringToFloat(const std::string& s);
// Not empty and only the characters 0-9 + - .
bool IsNumber(const std::wstring& s);

// Comparisons and search (exact, case matters).
bool StringEquals(const std::string& s, const char* text);
bool WideStringEquals(const std::wstring& s, const wchar_t* text);
int FindStringIndex(const std::vector<std::string>& list, const char* s);
// Start of the last occurrence of text in s, or -1; an empty text gives s's length.
int WStringFindLastOf(const std::wstring& s, const std::wstring& text);

// Replace every occurrence of what (not empty) left to right, resuming behind
// each inserted text; returns the number of replacements.
int StringReplaceAll(std::string& s, const std::string& what, const std::string& with);
int ReplaceAll(std::wstring& s, const std::wstring& what, const std::wstring& with);

// Put text in place of every occurrence of the lowest placeholder present.
std::string& StringArg(std::string& s, const std::string& text);
std::wstring& ReplacePlaceholder(std::wstring& s, const std::wstring& text);

// count 0 means to the end.
std::wstring WStringSubstr(const std::wstring& s, int start, int count);
void WStringToLower(std::wstring& s);
// Cut s before the last occurrence of text; false when text does not occur.
bool WStringCutAtLast(std::wstring& s, const std::wstring& text);
// Append the non-empty pieces between separators; returns how many were added.
int SplitString(const std::string& s, char separator, std::vector<std::string>& list, int reserve = 0);
// The same for wide text split at blanks.
int SplitWords(const std::wstring& s, std::vector<std::wstring>& list, int reserve = 0);

// Placeholder fillers: change s in place and return it.
std::wstring& FormatWith(std::wstring& s, const std::wstring& text);
std::wstring& FormatWith(std::wstring& s, const wchar_t* text);
std::wstring& FormatWith(std::wstring& s, int n);
std::wstring& FormatIntToString(std::wstring& s, const wchar_t* format, int n);
std::wstring& FormatByte(std::wstring& s, const wchar_t* format, uint8_t b);
std::string& StringArgInt(std::string& s, int n);
std::string& StringArgFloat(std::string& s, float x);

// Money with comma-separated groups of three digits, no currency sign:
// 1234567 -> "1,234,567", -42 -> "-42", INT_MIN -> "-2,147,483,648".
std::wstring FormatMoney(int n);
// A change of money as it floats off a screen, the dollar first and the
// sign after it: 1500 -> "$+1,500", 0 -> "$+0", -2500 -> "$-2,500".
std::wstring FormatMoneyChange(int n);

// Random numbers over the engine's generator.
// 0 when limit <= 0, else 0..limit-1.
int RandomBelow(int limit);
// Mean of four draws of RandomBelow(limit), rounded toward zero.
int RandomBelowMean4(int limit);
// A value from lowest to highest inclusive; note the order: HIGHEST FIRST.
// When highest < lowest the result is always lowest.
int RandomInRange(int highest, int lowest);
