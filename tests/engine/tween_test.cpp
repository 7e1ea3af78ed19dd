/*
 * Steps tweens by hand with chosen time deltas and checks the values they write and the callbacks
 * they fire. A tween reads its start through a getter, eases towards the end value and writes
 * through a setter, while a handle configures it, reports whether it is active and can kill it.
 * Step takes two deltas, or a clock when game time and real time have to differ. Callbacks write
 * into test locals by reference, and a tween is tied to an owner whose death ends it without
 * callbacks.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    // The cast relies on the enum's values running from 0 to kEaseCount - 1 without gaps.
    for (int i = 0; i < kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_EQ(EaseValue(ease, 0), 0.0f) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 1), 1.0f) << EaseName(ease);
        // Input outside 0 to 1 is clamped, so a step that overshoots the duration still lands
        // exactly on the end.
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f) << EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 2), 1.0f) << EaseName(ease);
    }
}

TEST(Ease, QuarterPointOfEachCurve) {
    struct Case {
        Ease ease;
        float at_quarter;
    };
    // A quarter tells the variants of a family apart: for Quad, In gives 0.25 squared = 0.0625,
    // Out gives 1 - 0.75 squared = 0.4375, and InOut gives 2 * 0.0625 = 0.125.
    const Case cases[] = {
        {Ease::Linear, 0.25f},
        {Ease::InSine, 0.0761205f},
        {Ease::OutSine, 0.3826834f},
        {Ease::InOutSine, 0.1464466f},
        {Ease::InQuad, 0.0625f},
        {Ease::OutQuad, 0.4375f},
        {Ease::InOutQuad, 0.125f},
        {Ease::InCubic, 0.015625f},
        {Ease::OutCubic, 0.578125f},
        {Ease::InOutCubic, 0.0625f},
        {Ease::InQuart, 0.00390625f},
        {Ease::OutQuart, 0.68359375f},
        {Ease::InOutQuart, 0.03125f},
        {Ease::InQuint, 0.0009765625f},
        {Ease::OutQuint, 0.7626953125f},
        {Ease::InOutQuint, 0.015625f},
        {Ease::InExpo, 0.0055242717f},
        {Ease::OutExpo, 0.8232233f},
        {Ease::InOutExpo, 0.015625f},
        {Ease::InCirc, 0.0317542f},
        {Ease::OutCirc, 0.6614378f},
        {Ease::InOutCirc, 0.0669873f},
        {Ease::InElastic, -0.0055242717f},
        {Ease::OutElastic, 0.9116117f},
        {Ease::InOutElastic, 0.0119694f},
        {Ease::InBack, -0.0641366f},
        {Ease::OutBack, 0.8174097f},
        {Ease::InOutBack, -0.0996818f},
        {Ease::InBounce, 0.02734375f},
        {Ease::OutBounce, 0.47265625f},
        {Ease::InOutBounce, 0.1171875f},
    };
    // Makes a newly added curve fail here until it has a row in the table.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(kEaseCount));
    for (const Case& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.at_quarter, 2e-6) << EaseName(c.ease);
    }
    // The symmetric curves pass through the middle.
    for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart,
                   Ease::InOutQuint, Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack,
                   Ease::InOutBounce, Ease::InOutElastic}) {
        EXPECT_NEAR(EaseValue(e, 0.5f), 0.5f, 1e-6) << EaseName(e);
    }
}

class TweenTest : public ::testing::Test {
  protected:
    // Animates the fixture's value through this, so two tweens made here write to the same float.
    TweenHandle Tween(float end, float duration) {
        return tweens.To(
            owner, [this] { return value; }, [this](float v) { value = v; }, end, duration);
    }

    TweenEngine tweens;
    std::shared_ptr<OwnerState> owner = MakeOwner("Canvas/Click");
    float value = 0;
};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndValueIsExact) {
    value = 0.1f;
    int completed = 0;
    auto h = Tween(0.7f, 1).OnComplete([&] { ++completed; });
    tweens.Step(0.5f, 0.5f);
    // OutQuad at half time is 1 - 0.5 squared = 0.75, so the value is 0.75 of the way from 0.1 to
    // 0.7, or 0.55.
    EXPECT_NEAR(value, 0.1f + 0.6f * 0.75f, 1e-6);
    tweens.Step(0.5f, 0.5f);
    // Compared exactly: the last step has to deliver the given end value, not a sum of start and
    // distance that may be off by rounding.
    EXPECT_EQ(value, 0.7f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsActive());
    // A further step must not complete the finished tween a second time.
    tweens.Step(0.5f, 0.5f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, LoopsRunLeftOverTimeIntoTheNextLoop) {
    struct Case {
        LoopType type;
        float after_1_25;  // one step of 1.25 s carries 0.25 s into the second loop
        float after_1_75;
        float final_value;
    };
    // A quarter into the second loop, Restart is back at 2.5, Yoyo has come down from 10 to 7.5,
    // and Incremental has gone on from 10 to 12.5. The last column is where the second loop ends.
    const Case cases[] = {
        {LoopType::Restart, 2.5f, 7.5f, 10},
        {LoopType::Yoyo, 7.5f, 2.5f, 0},
        {LoopType::Incremental, 12.5f, 17.5f, 20},
    };
    for (const Case& c : cases) {
        value = 0;
        std::vector<float> at_complete;
        Tween(10, 1).SetEase(Ease::Linear).SetLoops(2, c.type).OnComplete([&] {
            at_complete.push_back(value);
        });
        tweens.Step(1.25f, 1.25f);
        EXPECT_FLOAT_EQ(value, c.after_1_25) << static_cast<int>(c.type);
        tweens.Step(0.5f, 0.5f);
        EXPECT_FLOAT_EQ(value, c.after_1_75) << static_cast<int>(c.type);
        // Brings the total to 2.25 s, past both loops; the excess is dropped because no loop is
        // left.
        tweens.Step(0.5f, 0.5f);
        // Comparing the whole vector also checks that completion fired once, not once per loop,
        // and that the final value was already written by then.
        EXPECT_EQ(at_complete, std::vector<float>{c.final_value}) << static_cast<int>(c.type);
    }
}

TEST_F(TweenTest, YoyoPlaysTheEaseBackwardsOnTheWayBack) {
    // InQuad is lopsided, which makes the direction visible: 0.75 squared is 0.5625, while easing
    // the way back afresh would give 1 - 0.0625 = 0.9375.
    Tween(1, 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    tweens.Step(1.25f, 1.25f);
    // On the way back, a quarter in stands where the forward pass stood at three quarters.
    EXPECT_FLOAT_EQ(value, 0.5625f);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
    struct Case {
        bool complete;
        float value_after_kill;
        int completions;
    };
    // A plain kill leaves the value where it stands. Killing with completion jumps to the end
    // value, 1.5, and fires OnComplete even though the loops are endless. OnKill fires in both
    // cases.
    const Case cases[] = {{false, 0.5f, 0}, {true, 1.5f, 1}};
    for (const Case& c : cases) {
        value = 0.5f;
        int completed = 0, killed = 0;
        auto h = Tween(1.5f, 1)
                     .SetLoops(-1, LoopType::Yoyo)
                     .OnComplete([&] { ++completed; })
                     .OnKill([&] { ++killed; });
        for (int i = 0; i < 1000; ++i) tweens.Step(0.25f, 0.25f);  // 250 loops: at the start
        EXPECT_TRUE(h.IsActive());
        EXPECT_FLOAT_EQ(value, 0.5f);
        h.Kill(c.complete);
        EXPECT_FALSE(h.IsActive());
        EXPECT_FLOAT_EQ(value, c.value_after_kill);
        EXPECT_EQ(completed, c.completions);
        EXPECT_EQ(killed, 1);
        tweens.Step(0.25f, 0.25f);
        EXPECT_FLOAT_EQ(value, c.value_after_kill);
        EXPECT_EQ(tweens.Count(), 0u);
    }
}

TEST_F(TweenTest, CompletionCallbacksRunInCreationOrderAfterTheFinalValue) {
    float other = 0;
    std::vector<std::string> calls;
    // The callback refers to the handle being assigned here. That works because callbacks wait for
    // a step, and by then the assignment is done.
    TweenHandle first = Tween(1, 0.5f).OnComplete([&] {
        calls.push_back("first sees " + std::to_string(static_cast<int>(value)));
        EXPECT_FALSE(first.IsActive());
        // A follow-up on the same value: waits for the next step.
        Tween(3, 1).SetEase(Ease::Linear);
    });
    first.OnKill([&] { calls.push_back("first killed"); });
    // Half as long as the first tween, so by time it would finish earlier; its callback still
    // comes second because it was created second.
    tweens
        .To(
            owner, [&] { return other; }, [&](float v) { other = v; }, 2.0f, 0.25f)
        .OnComplete([&] { calls.push_back("second"); });
    tweens.Step(0.5f, 0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first sees 1", "first killed", "second"}));
    // Still 1, so the follow-up created in the callback took no part in the step that created it.
    EXPECT_EQ(value, 1);
    tweens.Step(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 2);  // the follow-up started from 1
}

TEST_F(TweenTest, GameTimeTweensStandStillWhilePausedRealTimeOnesDoNot) {
    float real = 0;
    Tween(1, 1).SetEase(Ease::Linear);
    tweens
        .To(
            owner, [&] { return real; }, [&](float v) { real = v; }, 1.0f, 1)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    Clock clock;
    clock.SetTimeScale(0);
    // At scale 0 this tick advances real time by 0.25 s and game time by nothing, and the clock
    // overload of Step hands each tween the delta it asked for.
    clock.Tick(0.25);
    tweens.Step(clock);
    EXPECT_EQ(value, 0);
    EXPECT_FLOAT_EQ(real, 0.25f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayIsOver) {
    value = 0;
    Tween(10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    tweens.Step(0.25f, 0.25f);
    EXPECT_EQ(value, 0);
    value = 4;                // moved by something else during the delay
    tweens.Step(0.5f, 0.5f);  // 0.25 s past the delay
    // A quarter of the way from 4 to 10 is 5.5. A start value read at creation would have given
    // 2.5.
    EXPECT_FLOAT_EQ(value, 5.5f);
}

TEST_F(TweenTest, DeadOwnerEndsTheTweenQuietly) {
    int completed = 0, killed = 0, sets = 0;
    auto doomed = MakeOwner("Prefabs/Price");
    auto h = tweens
                 .To(
                     doomed, [&] { return value; }, [&](float v) { value = v, ++sets; }, 5.0f, 1)
                 .OnComplete([&] { ++completed; })
                 .OnKill([&] { ++killed; });
    tweens.Step(0.25f, 0.25f);
    EXPECT_EQ(sets, 1);
    doomed.reset();
    // Long enough to finish the tween, had its owner still been there. Instead the setter isn't
    // called again and neither callback fires.
    tweens.Step(1, 1);
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(completed + killed, 0);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, InactiveOwnerKeepsItsTweensRunning) {
    Tween(1, 1).SetEase(Ease::Linear);
    // Unlike a task, which ends when its owner is deactivated, a tween goes on; only the owner's
    // destruction ends it.
    owner->active = false;
    tweens.Step(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, KillAllEndsOnlyThatOwnersTweens) {
    float other = 0;
    auto stranger = MakeOwner("Canvas/Other");
    Tween(1, 1).SetEase(Ease::Linear);
    Tween(1, 2).SetEase(Ease::Linear);
    tweens
        .To(
            stranger, [&] { return other; }, [&](float v) { other = v; }, 1.0f, 1)
        .SetEase(Ease::Linear);
    // Returns how many tweens it ended: both on the fixture's value, though they share a target,
    // and not the stranger's.
    EXPECT_EQ(tweens.KillAll(owner), 2);
    tweens.Step(0.5f, 0.5f);
    EXPECT_EQ(value, 0);
    EXPECT_FLOAT_EQ(other, 0.5f);
}

TEST_F(TweenTest, ThrowingSetterIsLoggedWithTheOwnerAndKillsOnlyThatTween) {
    ScopedLogCapture capture;
    float other = 0;
    // Created first, so the healthy tween below gets its turn only if the exception is contained
    // within this one.
    tweens.To(
        owner, [] { return 0.0f; }, [](float) { throw std::runtime_error("no sprite"); }, 1.0f, 1);
    tweens
        .To(
            owner, [&] { return other; }, [&](float v) { other = v; }, 1.0f, 1)
        .SetEase(Ease::Linear);
    tweens.Step(0.5f, 0.5f);
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "Canvas/Click"));
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "no sprite"));
    EXPECT_EQ(tweens.Count(), 1u);
    EXPECT_FLOAT_EQ(other, 0.5f);
}

// A value type tweens with just these three operators: a difference, a scaling and a sum are
// enough to interpolate.
struct Vec2 {
    float x = 0, y = 0;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float k) const { return {x * k, y * k}; }
};

TEST_F(TweenTest, VectorsAndColoursTweenPerComponent) {
    Vec2 pos{-540, 960};
    Color tint{1, 1, 1, 0};
    tweens
        .To(
            owner, [&] { return pos; }, [&](Vec2 v) { pos = v; }, Vec2{640, -1060}, 30)
        .SetEase(Ease::Linear);
    tweens
        .To(
            owner, [&] { return tint; }, [&](const Color& c) { tint = c; }, Color{0, 0.5f, 1, 1}, 1)
        .SetEase(Ease::Linear);
    tweens.Step(0.5f, 0.5f);
    // Half a second of 30 is 1/60 of the way, and the distances are 640 + 540 = 1180 and -1060 -
    // 960 = -2020.
    EXPECT_FLOAT_EQ(pos.x, -540 + 1180.0f / 60);
    EXPECT_FLOAT_EQ(pos.y, 960 - 2020.0f / 60);
    // Halfway values such as 0.5 and 0.75 are exact in binary, so the colours can be compared with
    // ==.
    EXPECT_EQ(tint, (Color{0.5f, 0.75f, 1, 0.5f}));
}

TEST(TweenHandle, OutlivingItsEngineIsHarmless) {
    // Declared outside the block so that it is still there once the engine and the owner are
    // destroyed.
    TweenHandle h;
    float v = 0;
    {
        TweenEngine tweens;
        auto owner = MakeOwner("x");
        h = tweens.To(
            owner, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1);
    }
    // On a live tween Kill(true) would write the end value 1. With the engine gone both calls do
    // nothing, so v stays 0.
    h.SetEase(Ease::Linear).Kill(true);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace engine
