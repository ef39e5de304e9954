// The wall clock of the engine layer: everything the game reads of the time of
// day and of the calendar comes from here, so a test or a scripted run can fix
// it and replay a game exactly.
#pragma once

#include "engine/IEngine.h"

namespace engine::clock {

// From now on the clock stands at `seconds` since 1970 (read as the local
// wall clock, whatever the time zone) and moves only with the frames' time.
void Fix(long long seconds);
// Back to the real clock.
void Release();
bool IsFixed();
// Called once a frame with the frame time.
void Advance(double dt);
// A fixed clock's reading: the second it was fixed at and the frames' time
// since, so a scripted run can stand it there again (Fix, then Advance).
long long FixedAt();
double Elapsed();
// Seconds since 1970.
long long Seconds();
void LocalTime(EngineDateTime* out);

}  // namespace engine::clock
