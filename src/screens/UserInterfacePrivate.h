// Small helpers shared by the sources of the heads-up display.
#pragma once

#include <string>

class Counter;

namespace hud {

// A trigger flag of the program-wide data.
int& Trigger(int index);
// The player whose turn it is, or null.
Counter* CurrentPlayer();
// A per-player or per-slot object name: base followed by the number.
std::string Numbered(const char* base, int n);

}  // namespace hud
