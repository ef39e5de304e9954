#include <gtest/gtest.h>

#include <vector>

#include "engine/Platform.h"
#include "support/EngineFixture.h"

namespace {

using Clock = support::EngineFixture;

// 2026-03-14 09:05:59, read as the local wall clock.
constexpr long long kMorning = 1773479159;

TEST_F(Clock, AFixedClockMovesOnlyWithTheFramesTime) {
    engine::test::FixClock(kMorning);
    EngineDateTime t;
    engine->GetLocalTime(&t);
    EXPECT_EQ(t.Year(), 2026);
    EXPECT_EQ(t.Month(), 3);
    EXPECT_EQ(t.Day(), 14);
    EXPECT_EQ(t.Hour(), 9);
    EXPECT_EQ(t.Minute(), 5);
    EXPECT_EQ(t.Second(), 59);
    EXPECT_EQ(Platform::time_seconds(), kMorning);

    // Half a second of frames stays in the same second; the next frame crosses into 09:06:00.
    RunFrames(30, 1.0f / 60.0f);
    EXPECT_EQ(Platform::time_seconds(), kMorning);
    RunFrames(31, 1.0f / 60.0f);
    EXPECT_EQ(Platform::time_seconds(), kMorning + 1);
    engine->GetLocalTime(&t);
    EXPECT_EQ(t.Hour(), 9);
    EXPECT_EQ(t.Minute(), 6);
    EXPECT_EQ(t.Second(), 0);

    // Fixing again starts over; releasing gives the real clock back.
    engine::test::FixClock(0);
    engine->GetLocalTime(&t);
    EXPECT_EQ(t.Year(), 1970);
    EXPECT_EQ(t.Hour(), 0);
    engine::test::ReleaseClock();
    EXPECT_GT(Platform::time_seconds(), kMorning - 400LL * 86400);
}

TEST_F(Clock, SeedingAndResetReplayTheSameRandomNumbers) {
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 8; ++i) v.push_back(Platform::rand_int());
        return v;
    };
    engine::test::SeedRandom(42);
    std::vector<int> first = draw();
    engine::test::SeedRandom(42);
    EXPECT_EQ(draw(), first);

    // Every test starts from the same generator state.
    engine::test::Reset();
    std::vector<int> afterReset = draw();
    engine::test::SeedRandom(1);
    EXPECT_EQ(draw(), afterReset);
}

TEST_F(Clock, ResetReleasesAFixedClock) {
    engine::test::FixClock(0);
    engine::test::Reset();
    EXPECT_GT(Platform::time_seconds(), 1700000000LL);
}

}  // namespace
