#pragma once
// Tweens: a value driven from where it is towards an end value over a duration, through a
// getter and a setter, belonging to an owner.
//
//     tweens.To(owner, [&] { return img.alpha; }, [&](float a) { img.alpha = a; }, 0.5f, 0.2f)
//         .SetEase(Ease::InOutSine)
//         .SetLoops(-1, LoopType::Yoyo);
//
// Rules of the game's tweens:
// - The default ease is Ease::OutQuad.
// - The start value is read from the getter when the tween begins, after its delay, at its
//   first step; a tween created during a step first moves at the next step.
// - Game time by default (stands still at time scale 0); SetUpdate(true) follows unscaled time.
// - Loops: 1 plays once, n > 1 plays n times, -1 (or any value below 0) loops without end until
//   killed. Restart jumps back to the start, Yoyo plays back and forth, Incremental goes on from
//   where the last loop ended. Time left over at a loop's end runs into the next loop.
// - On completion the setter receives the exact final value, the tween becomes inactive, then
//   OnComplete and OnKill run (in that order). Tweens completing in one step call back in the
//   order they were created.
// - Kill(false) ends a tween where it is: OnKill runs, OnComplete does not. Kill(true) first
//   sets the final value and runs OnComplete.
// - An owner that is gone ends its tweens quietly at the next step: no setter call, no
//   OnComplete, no OnKill (the callbacks usually capture the object that died). An inactive
//   owner does not stop its tweens.
// - A setter or callback that throws is logged with the owner's name and its tween is killed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/draw_list.h"
#include "engine/ease.h"
#include "engine/owner.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

// Linear interpolation used by tweens; t is not clamped (overshooting eases, Incremental).
// Value types without + - and * float provide their own Lerp found by argument lookup.
template <class T>
T Lerp(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}

inline Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

namespace detail {

struct TweenTarget {
    virtual ~TweenTarget() = default;
    virtual void Capture() = 0;
    // p: 0 = start, 1 = end, beyond for Incremental loops and overshooting eases.
    virtual void Apply(float p) = 0;
};

template <class T, class Getter, class Setter>
struct TweenTargetOf final : TweenTarget {
    TweenTargetOf(Getter g, Setter s, T e) : get(std::move(g)), set(std::move(s)), end(e) {}
    void Capture() override { start = static_cast<T>(get()); }
    void Apply(float p) override {
        if (p == 0) {
            set(start);
        } else if (p == 1) {
            set(end);
        } else {
            set(Lerp(start, end, p));
        }
    }
    Getter get;
    Setter set;
    T start{};
    T end;
};

struct TweenCore;

}  // namespace detail

// Names one tween and sets it up (calls chain). Every call on a handle whose tween has ended,
// or whose engine is gone, does nothing.
class TweenHandle {
  public:
    TweenHandle() = default;

    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: unscaled time, going on while the game is paused.
    TweenHandle& SetUpdate(bool real_time);
    TweenHandle& OnComplete(std::function<void()> fn);
    TweenHandle& OnKill(std::function<void()> fn);

    void Kill(bool complete = false);
    // Still playing or waiting for its delay.
    bool IsActive() const;

    bool valid() const { return id_ != 0; }
    std::uint64_t id() const { return id_; }

  private:
    friend class TweenEngine;
    TweenHandle(std::weak_ptr<detail::TweenCore> core, std::uint64_t id)
        : core_(std::move(core)), id_(id) {}

    std::weak_ptr<detail::TweenCore> core_;
    std::uint64_t id_ = 0;
};

class TweenEngine {
  public:
    TweenEngine();
    ~TweenEngine();
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // Tweens the value behind getter/setter to `end` in `duration` seconds. T is the value type
    // (float, a vector type, Color); the getter's result converts to it and the setter takes it.
    template <class T, class Getter, class Setter>
    TweenHandle To(OwnerRef owner, Getter getter, Setter setter, T end, float duration) {
        return Add(std::move(owner),
                   std::make_unique<detail::TweenTargetOf<T, Getter, Setter>>(
                       std::move(getter), std::move(setter), std::move(end)),
                   duration);
    }

    // Advances every tween by the clock's last frame: deltaTime, or unscaledDeltaTime for
    // real-time tweens.
    void Step(const Clock& clock);
    void Step(float delta_time, float unscaled_delta_time);

    // Ends every tween of `owner` (complete: as Kill(true)). Returns how many were ended.
    int KillAll(const OwnerRef& owner, bool complete = false);
    // Tweens still active.
    std::size_t Count() const;

  private:
    TweenHandle Add(OwnerRef owner, std::unique_ptr<detail::TweenTarget> target, float duration);

    std::shared_ptr<detail::TweenCore> core_;
};

}  // namespace engine
