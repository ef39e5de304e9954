/*
 * Keeps one process-wide clock that reads either the real time or a fixed starting second plus the
 * frame time added since. Fix sets the start and zeroes the added time, Advance adds to it only
 * while fixed, and Release returns everything to the real clock. Seconds and LocalTime read
 * whichever mode is active, and Platform::time_seconds goes through Seconds too.
 */
#include "engine/Clock.h"

#include <cmath>
#include <ctime>

#include "engine/Platform.h"

namespace engine::clock {
namespace {

struct State {
    bool fixed = false;
    long long base = 0;
    double elapsed = 0.0;
};

// A function-local static, created on first use, so every call shares one State.
State& TheState() {
    static State state;
    return state;
}

}  // namespace

void Fix(long long seconds) {
    State& s = TheState();
    s.fixed = true;
    s.base = seconds;
    s.elapsed = 0.0;
}

void Release() { TheState() = State(); }

bool IsFixed() { return TheState().fixed; }

void Advance(double dt) {
    State& s = TheState();
    // Zero or negative frame times are dropped, and nothing builds up while the clock is real.
    if (s.fixed && dt > 0.0) s.elapsed += dt;
}

long long FixedAt() { return TheState().base; }

double Elapsed() { return TheState().elapsed; }

long long Seconds() {
    const State& s = TheState();
    // Whole seconds only: base 1000 with elapsed 2.7 reads 1002.
    if (s.fixed) return s.base + static_cast<long long>(std::floor(s.elapsed));
    return static_cast<long long>(std::time(nullptr));
}

void LocalTime(EngineDateTime* out) {
    if (!out) return;
    std::time_t now = static_cast<std::time_t>(Seconds());
    std::tm tm{};
    // A fixed clock is already the wall clock: no time zone is applied to it.
    if (IsFixed())
        gmtime_r(&now, &tm);
    else
        localtime_r(&now, &tm);
    int year = tm.tm_year + 1900;
    out->bytes[0] = static_cast<uint8_t>(tm.tm_sec);
    out->bytes[1] = static_cast<uint8_t>(tm.tm_min);
    out->bytes[2] = static_cast<uint8_t>(tm.tm_hour);
    // tm_mon counts from 0, so month is stored 1 to 12.
    out->bytes[3] = static_cast<uint8_t>(tm.tm_mon + 1);
    out->bytes[4] = static_cast<uint8_t>(tm.tm_mday);
    out->bytes[5] = static_cast<uint8_t>(tm.tm_wday);
    // The year is stored in two bytes, the low byte first.
    out->bytes[6] = static_cast<uint8_t>(year & 0xff);
    out->bytes[7] = static_cast<uint8_t>((year >> 8) & 0xff);
}

}  // namespace engine::clock

namespace Platform {

long long time_seconds() { return engine::clock::Seconds(); }

}  // namespace Platform
