// Map effects: trips along a path with pauses and waits, fixed effects
// switching on and off, broken paths, the storm's crossing and its saved form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RecordingWorldLink.h"
#include "app/Xml.h"
#include "board/EffectData.h"
#include "engine/Platform.h"
#include "media/ParticleEmitterRef.h"
#include "support/EngineFixture.h"

namespace {

// Counts OnArrived calls so a test can see when reaching the end of a path is reported, even on a
// broken path.
struct CountingEffect : EffectData {
    int arrivals = 0;
    void OnArrived() override { ++arrivals; }
};

class EffectDataTest : public support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fixed seed makes the random intervals and positions repeat on every run. The camera
        // globals are reset because Draw and the editor lookups read them and some tests change
        // them.
        Platform::rand_seed(7);
        g_cameraShift = {0.0f, 0.0f};
        g_cameraScale = {1.0f, 1.0f};
    }
    // Updates until done() or the time runs out; returns the seconds taken.
    static double RunUntil(EffectData& effect, float dt, double limit, const std::function<bool()>& done) {
        double t = 0.0;
        // done() is checked before each update, so a condition that is already true returns 0; the
        // returned time can pass limit by less than one dt.
        while (t < limit && !done()) {
            effect.Update(dt);
            t += dt;
        }
        return t;
    }
};

TEST_F(EffectDataTest, AMovingEffectTravelsHidesWaitsAndStartsAgain) {
    CountingEffect effect;
    // The step note implies a speed of 250 units per second (12.5 / 0.05) along this 100-unit
    // path.
    effect.path = {{0.0f, 0.0f}, {100.0f, 0.0f}};
    effect.Restart();
    ASSERT_TRUE(effect.moving);
    ASSERT_TRUE(effect.IsShown());

    const float dt = 0.05f;  // 12.5 units a step: the end is reached on the 8th
    for (int i = 0; i < 7; ++i) effect.Update(dt);
    // Seven steps give 7 × 12.5 = 87.5; the eighth would pass 100, so it counts as the arrival.
    EXPECT_FLOAT_EQ(effect.position.x, 87.5f);
    EXPECT_TRUE(effect.moving);
    effect.Update(dt);
    EXPECT_EQ(effect.arrivals, 1);
    // On arrival the effect stops, hides, waits and goes back to the path start; the wait it draws
    // lies between 20 and 40 inclusive.
    EXPECT_FALSE(effect.moving);
    EXPECT_TRUE(effect.waiting);
    EXPECT_FALSE(effect.IsShown());
    EXPECT_FLOAT_EQ(effect.position.x, 0.0f);
    ASSERT_GE(effect.interval, 20);
    ASSERT_LE(effect.interval, 40);

    const int interval = effect.interval;
    const double waited = RunUntil(effect, dt, 60.0, [&] { return effect.moving; });
    EXPECT_GE(waited, interval - 0.01);
    // The wait ends on the first update after interval seconds, so it can run up to one dt over;
    // 0.01 covers float drift in t.
    EXPECT_LE(waited, interval + dt + 0.01);
    EXPECT_TRUE(effect.IsShown());
    EXPECT_FALSE(effect.waiting);
    EXPECT_FLOAT_EQ(effect.position.x, 0.0f);
    // Starting again aims at path[1] and does not count as another arrival.
    EXPECT_EQ(effect.nextPoint, 1);
    EXPECT_EQ(effect.arrivals, 1);
}

TEST_F(EffectDataTest, APauseHoldsTheEffectAtItsPoint) {
    EffectData effect;
    effect.path = {{0.0f, 0.0f}, {100.0f, 0.0f}, {200.0f, 0.0f}};
    // Pauses are given per point in seconds, so only point 1 holds the effect, for 2 s.
    effect.pauses = {0.0f, 2.0f, 0.0f};
    effect.Restart();
    const float dt = 0.05f;
    // 0.4 s × 250 units/s = 100, exactly point 1, where the pause begins.
    for (int i = 0; i < 8; ++i) effect.Update(dt);  // 0.4 s: at point 1
    ASSERT_FLOAT_EQ(effect.position.x, 100.0f);
    EXPECT_TRUE(effect.pausing);
    for (int i = 0; i < 38; ++i) effect.Update(dt);  // 1.9 s of the pause
    EXPECT_FLOAT_EQ(effect.position.x, 100.0f);
    // The 2 s pause ends within these steps, and the time left over carries the effect past x =
    // 100.
    for (int i = 0; i < 4; ++i) effect.Update(dt);  // 2.1 s: moving on
    EXPECT_GT(effect.position.x, 100.0f);
    EXPECT_FALSE(effect.pausing);
}

TEST_F(EffectDataTest, AFixedEffectSwitchesInTurnsUnlessItsBoundsAreEqual) {
    EffectData steady;
    // Setting PARAM_MOVING this way makes the effect fixed at its single point, so "moving" then
    // means switched on.
    steady.SetParam(0, EffectData::PARAM_MOVING);
    steady.path = {{5.0f, 6.0f}};
    // With equal bounds the effect must stay on for the whole 200 s and never switch off.
    steady.startInterval = steady.endInterval = 30;
    steady.Restart();
    RunUntil(steady, 0.5f, 200.0, [] { return false; });
    EXPECT_TRUE(steady.moving);
    EXPECT_TRUE(steady.IsShown());

    EffectData blinking;
    blinking.SetParam(0, EffectData::PARAM_MOVING);
    blinking.path = {{5.0f, 6.0f}};
    // With bounds 1 to 3, each on or off phase lasts a drawn interval in that range, and
    // visibility and waiting follow the phase.
    blinking.startInterval = 1;
    blinking.endInterval = 3;
    blinking.Restart();
    bool on = true;
    for (int turn = 0; turn < 6; ++turn) {
        SCOPED_TRACE(turn);
        const double lasted = RunUntil(blinking, 0.25f, 10.0, [&] { return blinking.moving != on; });
        on = !on;
        EXPECT_EQ(blinking.moving, on);
        EXPECT_EQ(blinking.IsShown(), on);
        EXPECT_EQ(blinking.waiting, !on);
        // The largest interval is 3 s, plus up to one 0.25 s step before the switch is seen.
        EXPECT_LE(lasted, 3.25);
        EXPECT_GE(blinking.interval, 1);
        EXPECT_LE(blinking.interval, 3);
    }
}

TEST_F(EffectDataTest, InitPositionPutsAMovingEffectOnItsPath) {
    EffectData effect;
    effect.path = {{0.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 50.0f}, {0.0f, 50.0f}};
    // The segment lengths are 100 + 50 + 100 = 250.
    EXPECT_FLOAT_EQ(effect.GetPathLength(), 250.0f);
    bool sawLastSegment = false;
    // For each seed InitPosition puts the effect at a random spot along the path; nextPoint is the
    // end of the segment it lands on, so 1 to 3 for four points.
    for (unsigned seed = 1; seed < 30; ++seed) {
        Platform::rand_seed(seed);
        effect.InitPosition();
        ASSERT_GE(effect.nextPoint, 1);
        ASSERT_LE(effect.nextPoint, 3);
        const engPointF a = effect.path[static_cast<size_t>(effect.nextPoint - 1)];
        const engPointF b = effect.path[static_cast<size_t>(effect.nextPoint)];
        // On the segment that ends at the next point.
        EXPECT_GE(effect.position.x, std::min(a.x, b.x));
        EXPECT_LE(effect.position.x, std::max(a.x, b.x));
        EXPECT_GE(effect.position.y, std::min(a.y, b.y));
        EXPECT_LE(effect.position.y, std::max(a.y, b.y));
        sawLastSegment = sawLastSegment || effect.nextPoint == 3;
    }
    // At least one seed must land on the last segment, which shows the random spot reaches the far
    // end of the path.
    EXPECT_TRUE(sawLastSegment);

    // A fixed effect is placed on its first point instead.
    effect.SetParam(0, EffectData::PARAM_MOVING);
    effect.InitPosition();
    EXPECT_FLOAT_EQ(effect.position.x, 0.0f);
    EXPECT_FLOAT_EQ(effect.position.y, 0.0f);
}

TEST_F(EffectDataTest, BrokenPathsAreNeverReadOutside) {
    struct Case {
        const char* what;
        std::vector<engPointF> path;
        std::vector<float> pauses;
        int nextPoint;
    };
    // Each case gives zero or one point, a segment of zero length or under one unit, too few
    // pauses, or a nextPoint past the end. Forty seconds of updates must keep the position finite.
    const std::vector<Case> cases = {
        {"no path", {}, {}, 0},
        {"one point", {{3.0f, 4.0f}}, {}, 0},
        {"shorter than a unit", {{0.0f, 0.0f}, {0.5f, 0.0f}}, {}, 1},
        {"fewer pauses than points", {{0.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.0f}}, {1.0f}, 1},
        {"next point past the end", {{0.0f, 0.0f}, {10.0f, 0.0f}}, {}, 9},
        {"two equal points", {{2.0f, 2.0f}, {2.0f, 2.0f}}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingEffect effect;
        effect.path = c.path;
        effect.pauses = c.pauses;
        effect.InitPosition();
        effect.Restart();
        // nextPoint is set after Restart so the bad index goes straight into Update.
        effect.nextPoint = c.nextPoint;
        for (int i = 0; i < 400; ++i) effect.Update(0.1f);
        EXPECT_TRUE(std::isfinite(effect.position.x));
        EXPECT_TRUE(std::isfinite(effect.position.y));
        // An empty path has nothing to reach, so arrivals are only checked when there is at least
        // one point.
        if (!c.path.empty()) {
            EXPECT_GE(effect.arrivals, 1);
        }
    }
}

TEST_F(EffectDataTest, TheEditorFindsPointsAndSegmentsUnderTheMouse) {
    EffectData effect;
    effect.path = {{100.0f, 100.0f}, {200.0f, 100.0f}, {200.0f, 300.0f}};
    g_cameraShift = {-50.0f, 20.0f};  // a screen point minus the shift is a map point
    // FindPointAt subtracts g_cameraShift from the screen point. Map (205, 105) lies 5 units from
    // point 1, while map (150, 80) is near no point.
    EXPECT_EQ(effect.FindPointAt(155.0f, 125.0f), 1);   // map (205, 105)
    EXPECT_EQ(effect.FindPointAt(57.0f, 119.0f), 0);    // map (107, 99)
    EXPECT_EQ(effect.FindPointAt(100.0f, 100.0f), -1);  // map (150, 80)
    engPointF nearest;
    // The segment is named by the index of its end point, and nearest gets the closest spot on it:
    // map (150, 108) drops straight onto (150, 100).
    EXPECT_EQ(effect.FindSegmentAt(100.0f, 128.0f, &nearest), 1);  // map (150, 108)
    EXPECT_FLOAT_EQ(nearest.x, 150.0f);
    EXPECT_FLOAT_EQ(nearest.y, 100.0f);
    // Map (192, 200) drops onto the upright segment from path[1] to path[2] at x = 200.
    EXPECT_EQ(effect.FindSegmentAt(142.0f, 220.0f, &nearest), 2);  // map (192, 200)
    EXPECT_FLOAT_EQ(nearest.x, 200.0f);
    // Map (150, 160) is 60 units from the first segment and 50 from the second, too far from
    // either to count.
    EXPECT_EQ(effect.FindSegmentAt(100.0f, 180.0f, &nearest), -1);
}

TEST_F(EffectDataTest, TheEmitterFollowsTheCameraAndAMissingOneIsHarmless) {
    EffectData effect;
    effect.SetEmitter("smoke");
    ASSERT_NE(effect.GetEmitter(), nullptr);
    effect.path = {{100.0f, 50.0f}, {300.0f, 50.0f}};
    effect.Play();
    EXPECT_TRUE(effect.GetEmitter()->IsPlaying());
    g_cameraShift = {10.0f, -20.0f};
    g_cameraScale = {2.0f, 2.0f};
    Render([&] { effect.Draw(); });
    // After Play the effect is at path[0]; Draw shifts it and then scales it: (100 + 10) × 2 = 220
    // and (50 − 20) × 2 = 60.
    EXPECT_FLOAT_EQ(effect.GetEmitter()->GetPosition().x, 220.0f);
    EXPECT_FLOAT_EQ(effect.GetEmitter()->GetPosition().y, 60.0f);
    EXPECT_FLOAT_EQ(effect.GetEmitter()->GetEmitScale().x, 2.0f);

    // An effect that cannot be loaded keeps its name (the level file keeps it) and does nothing.
    effect.SetEmitter("no_such_effect");
    EXPECT_EQ(effect.GetEmitter(), nullptr);
    EXPECT_EQ(effect.GetName(), "no_such_effect");
    effect.moving = false;
    effect.Play();
    // With no emitter, Play leaves moving false, and Draw must still run.
    EXPECT_FALSE(effect.moving);
    Render([&] { effect.Draw(); });
}

class StormTest : public EffectDataTest {
protected:
    void SetUp() override {
        EffectDataTest::SetUp();
        // The storm reads the map size through this link, which also records the commands the
        // storm sends.
        link.mapSize = {2000.0f, 1500.0f};
    }
    RecordingWorldLink link;
};

TEST_F(StormTest, AStormCrossesTheMapInTwoMinutesAndEndsOnce) {
    // The storm's start and end points are random, so several seeds are tried.
    for (unsigned seed : {1u, 2u, 3u, 1234u}) {
        SCOPED_TRACE(seed);
        link.comands.clear();
        Platform::rand_seed(seed);
        Storm storm;
        storm.Play();
        ASSERT_EQ(storm.path.size(), 2u);
        const engPointF start = storm.path[0], end = storm.path[1];
        // The start is drawn beyond the map's top-left corner (x −300 to −200, y −500 to 200) and
        // the end beyond its bottom-right corner (up to 300 past mapSize on each axis).
        EXPECT_GE(start.x, -300.0f);
        EXPECT_LE(start.x, -200.0f);
        EXPECT_GE(start.y, -500.0f);
        EXPECT_LE(start.y, 200.0f);
        EXPECT_GE(end.x, 2000.0f);
        EXPECT_LE(end.x, 2300.0f);
        EXPECT_GE(end.y, 1500.0f);
        EXPECT_LE(end.y, 1800.0f);
        EXPECT_FLOAT_EQ(storm.position.x, start.x);
        EXPECT_TRUE(storm.IsActive());
        EXPECT_TRUE(storm.moving);
        // The speed is chosen so the straight trip takes 120 s, whatever the two end points are.
        EXPECT_NEAR(storm.speed * 120.0f, std::hypot(end.x - start.x, end.y - start.y), 0.01f);

        const double took = RunUntil(storm, 0.1f, 200.0, [&] { return !link.comands.empty(); });
        // The run stops at the first recorded command; with 0.1 s steps it comes within 0.2 s of
        // 120.
        EXPECT_NEAR(took, 120.0, 0.2);
        EXPECT_EQ(link.comands, std::vector<std::string>{"storm_ended"});
        EXPECT_FALSE(storm.IsActive());
        EXPECT_FALSE(storm.moving);
        EXPECT_FALSE(storm.IsShown());
        // It stays over: no second "storm_ended" however long the world runs.
        RunUntil(storm, 0.1f, 300.0, [] { return false; });
        EXPECT_EQ(link.comands.size(), 1u);
        EXPECT_FALSE(storm.IsActive());
    }
}

TEST_F(StormTest, ASavedStormContinuesWhereItWas) {
    Storm storm;
    storm.Play();
    // Thirty seconds in, 90 s of the crossing are left.
    RunUntil(storm, 0.1f, 30.0, [] { return false; });

    engXml xml;
    engXmlElement root = xml.SetRoot("saves_data");
    storm.Save(root);
    engXmlElement saved = root.FirstChildNamed("Storm");
    ASSERT_TRUE(saved.IsValid());
    // Save writes attributes as text: flNeedToDraw is "1" while the storm is active, and only way0
    // and way1 exist for a two-point path.
    EXPECT_STREQ(saved.GetAttributeText("flNeedToDraw"), "1");
    EXPECT_NE(saved.GetAttributeText("way1"), nullptr);
    EXPECT_EQ(saved.GetAttributeText("way2"), nullptr);

    Storm loaded;
    // Load looks for the Storm child of the element it is given, just as Save wrote it.
    loaded.Load(root);
    EXPECT_TRUE(loaded.IsActive());
    EXPECT_TRUE(loaded.moving);
    EXPECT_EQ(loaded.position.x, storm.position.x);
    EXPECT_EQ(loaded.position.y, storm.position.y);
    EXPECT_EQ(loaded.nextPoint, storm.nextPoint);
    EXPECT_EQ(loaded.path[1].x, storm.path[1].x);
    EXPECT_FLOAT_EQ(loaded.speed, storm.speed);
    for (int i = 0; i < EffectData::PARAM_COUNT; ++i) EXPECT_EQ(loaded.GetParam(i), storm.GetParam(i));

    // Both end on the same update.
    int frames = 0;
    // Both storms are updated in step and the loop stops at the first command, so both must send
    // storm_ended on the same update, 120 − 30 = 90 s after the save.
    while (link.comands.empty() && frames < 2000) {
        storm.Update(0.1f);
        loaded.Update(0.1f);
        ++frames;
    }
    EXPECT_EQ(link.comands, (std::vector<std::string>{"storm_ended", "storm_ended"}));
    EXPECT_NEAR(frames * 0.1, 90.0, 0.2);
}

TEST_F(StormTest, LoadingIgnoresAMissingStormAndKeepsIndexesOnItsPath) {
    Storm storm;
    engXml none;
    ASSERT_TRUE(none.Parse("<saves_data/>"));
    // A parent with no Storm child leaves the storm inactive and with no path.
    storm.Load(none.GetRoot());
    EXPECT_FALSE(storm.IsActive());
    EXPECT_TRUE(storm.path.empty());

    engXml xml;
    // This save holds a nextWayPointId of 7 on a two-point path and a negative curPointPause; Load
    // pulls them back to 1 and 0.
    ASSERT_TRUE(xml.Parse("<saves_data><Storm flNeedToDraw=\"1\" pos=\"0|0\" flPlaying=\"1\" "
                          "nextWayPointId=\"7\" curPointPause=\"-3\" flPauseOnPoint=\"1\" "
                          "flag0=\"1\" flag2=\"1\" way0=\"0|0\" way1=\"1200|0\"/></saves_data>"));
    storm.Load(xml.GetRoot());
    EXPECT_EQ(storm.nextPoint, 1);
    EXPECT_EQ(storm.pauseIndex, 0);
    // The file holds no speed, so it comes from the path: 1200 units / 120 s = 10.
    EXPECT_FLOAT_EQ(storm.speed, 10.0f);
    // At 10 units/s the end at x = 1200 is reached in 120 s, within the 200 s limit.
    RunUntil(storm, 0.5f, 200.0, [&] { return !link.comands.empty(); });
    EXPECT_EQ(link.comands, std::vector<std::string>{"storm_ended"});
}

}  // namespace
