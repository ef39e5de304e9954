// Small portable helpers in narrow (UTF-8) and wide forms. Numbers are read and
// written in the "C" locale whatever the process locale is.
#pragma once

#include <cstddef>

namespace Platform {

float string_atof(const char* s);
float string_atof(const wchar_t* s);
int string_atoi(const char* s);
int string_atoi(const wchar_t* s);
// Writes value in the given radix (2..36) into buf; returns buf.
char* string_itoa(int value, char* buf, int radix);
wchar_t* string_itoa(int value, wchar_t* buf, int radix);
// Shortest plain decimal (no exponent) that reads back to the same float;
// buf holds at least 64 units.
char* string_ftoa(float value, char* buf);
wchar_t* string_ftoa(float value, wchar_t* buf);
// 0 when equal, else the sign of the first difference; ignoreCase folds ASCII letters.
int string_compare(const char* a, const char* b, bool ignoreCase);
int string_compare(const wchar_t* a, const wchar_t* b, bool ignoreCase);
// Copies at most size-1 units and always terminates (size > 0).
void string_copy(char* dst, size_t size, const char* src);
void string_copy(wchar_t* dst, size_t size, const wchar_t* src);
int string_format(char* buf, size_t size, const char* fmt, ...);
int string_format(wchar_t* buf, size_t size, const wchar_t* fmt, ...);

// Seconds since 1970 by the engine's wall clock (tests can fix it): the
// seed for the game's reseeds.
long long time_seconds();

void rand_seed(unsigned seed);
// The game generator's whole state as 32 hex digits, so a saved game can go on
// drawing the same numbers; rand_set_state takes it back (false, and the state
// unchanged, when the text is not such a state).
void rand_state(char (&out)[33]);
bool rand_set_state(const char* text);
// 0 .. 2^31-1, deterministic per seed.
int rand_int();
// [0, 1)
float rand_float();
// The same for what only shows (particles, where a sound starts): a stream of
// its own, seeded with the game's, so drawing never changes the game's draws.
int effect_rand_int();
float effect_rand_float();

}  // namespace Platform
