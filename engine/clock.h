#pragma once
// Game time and real time of the one frame loop. Nothing here reads the OS clock unless a real
// time source is set: headless runs and tests drive the clock by hand with Tick(real_dt).
#include <cstdint>
#include <functional>

namespace engine {

// Monotonic seconds from an arbitrary origin.
using RealTimeSource = std::function<double()>;

// The desktop's source: std::chrono::steady_clock.
RealTimeSource SteadyRealTime();

class Clock {
  public:
    static constexpr int kDefaultTargetFrameRate = 30;
    static constexpr float kDefaultMaximumDeltaTime = 1.0f / 3.0f;

    // Long-frame policy: a frame counts for at most maximumDeltaTime of game time; the excess of a
    // longer frame (a stall, a window drag, a debugger stop) is dropped, never caught up later.
    // Real time (realtimeSinceStartup, and so real-time waits) still counts the whole frame.
    void Tick(double real_dt);
    // Measures the frame from the real time source; the first call counts as a zero-length frame.
    // Without a source this is Tick(0).
    void Tick();

    void SetRealTimeSource(RealTimeSource source);
    bool HasRealTimeSource() const { return static_cast<bool>(source_); }

    // Game seconds of the last frame: min(real, maximumDeltaTime) x timeScale.
    float deltaTime() const { return delta_; }
    // The last frame capped to maximumDeltaTime, ignoring timeScale.
    float unscaledDeltaTime() const { return unscaled_delta_; }
    // Game seconds since start; stands still while timeScale is 0.
    double time() const { return time_; }
    // Sum of unscaledDeltaTime since start.
    double unscaledTime() const { return unscaled_time_; }
    // Real seconds since start, every frame counted in full.
    double realtimeSinceStartup() const { return real_time_; }
    // Frames ticked so far; the first Tick makes it 1.
    std::int64_t frameCount() const { return frames_; }

    float timeScale() const { return time_scale_; }
    // 0 pauses game time; negative values count as 0.
    void SetTimeScale(float scale);

    float maximumDeltaTime() const { return max_delta_; }
    void SetMaximumDeltaTime(float seconds);

    int targetFrameRate() const { return target_frame_rate_; }
    void SetTargetFrameRate(int fps);
    // Seconds one frame should last at the target rate (what the desktop loop sleeps towards).
    double TargetFrameSeconds() const;

  private:
    RealTimeSource source_;
    double last_source_time_ = 0;
    bool have_last_source_time_ = false;

    float delta_ = 0;
    float unscaled_delta_ = 0;
    double time_ = 0;
    double unscaled_time_ = 0;
    double real_time_ = 0;
    std::int64_t frames_ = 0;
    float time_scale_ = 1;
    float max_delta_ = kDefaultMaximumDeltaTime;
    int target_frame_rate_ = kDefaultTargetFrameRate;
};

}  // namespace engine
