/*
 * Feeds the frame clock known durations, or a fake time source, to pin down how a real frame
 * becomes game time. A step is limited to between zero and a maximum before it counts as a delta,
 * and the time scale then affects game time alone. Real time since startup adds up the uncapped
 * steps.
 */
#include "engine/clock.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Clock, LongFrameCountsForAtMostTheMaximumAndIsNotCaughtUp) {
    struct Case {
        double real_dt;
        float expected_delta;
    };
    const Case cases[] = {
        {0.25, 0.25f},             // an ordinary slow frame
        {1.0 / 3.0, 1.0f / 3.0f},  // exactly at the cap
        {5.0, 1.0f / 3.0f},        // a five second stall
        {-1.0, 0.0f},              // a clock that went backwards
    };
    for (const Case& c : cases) {
        Clock clock;
        clock.Tick(c.real_dt);
        EXPECT_FLOAT_EQ(clock.deltaTime(), c.expected_delta) << c.real_dt;
        EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), c.expected_delta) << c.real_dt;
        // The next ordinary frame carries nothing of the stall over.
        clock.Tick(0.1);
        EXPECT_FLOAT_EQ(clock.deltaTime(), 0.1f);
        // After the five second stall, game time is 1/3 + 0.1, about 0.433, while real time is
        // 5.1. The wider tolerance here allows for expected_delta being a float.
        EXPECT_NEAR(clock.time(), c.expected_delta + 0.1, 1e-6);
        EXPECT_NEAR(clock.realtimeSinceStartup(), std::max(c.real_dt, 0.0) + 0.1, 1e-9);
    }
}

TEST(Clock, TimeScaleScalesGameTimeOnly) {
    Clock clock;
    clock.SetTimeScale(0);
    clock.Tick(0.25);
    EXPECT_EQ(clock.deltaTime(), 0);
    EXPECT_EQ(clock.time(), 0);
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), 0.25f);
    EXPECT_DOUBLE_EQ(clock.realtimeSinceStartup(), 0.25);

    clock.SetTimeScale(2);
    clock.Tick(0.25);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0.5f);
    EXPECT_DOUBLE_EQ(clock.time(), 0.5);
    // Two frames of 0.25 at any scale; it matches time() only because 0 + 0.5 gives the same sum.
    EXPECT_DOUBLE_EQ(clock.unscaledTime(), 0.5);
    EXPECT_EQ(clock.frameCount(), 2);

    clock.SetTimeScale(-3);  // not a rewind
    EXPECT_EQ(clock.timeScale(), 0);
}

TEST(Clock, RealTimeSourceMeasuresFramesAndStartsAtZero) {
    double now = 100.0;
    Clock clock;
    clock.SetRealTimeSource([&] { return now; });
    // The first Tick has no earlier reading, so it takes 100 as its starting point instead of
    // reporting a 100 second frame.
    clock.Tick();
    EXPECT_EQ(clock.deltaTime(), 0);
    now += 0.125;
    clock.Tick();
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0.125f);
    now += 2.0;
    clock.Tick();
    EXPECT_FLOAT_EQ(clock.deltaTime(), clock.maximumDeltaTime());
    // 0.125 + 2.0: the stall counts in full here although its delta was capped.
    EXPECT_DOUBLE_EQ(clock.realtimeSinceStartup(), 2.125);
}

TEST(Clock, TargetsThirtyFramesPerSecond) {
    Clock clock;
    EXPECT_EQ(clock.targetFrameRate(), 30);
    EXPECT_DOUBLE_EQ(clock.TargetFrameSeconds(), 1.0 / 30);
}

}  // namespace
}  // namespace engine
