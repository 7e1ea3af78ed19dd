#pragma once
// What the pointer and touches did this frame. The front end (SDL events, or a test calling
// Press/Move/Release) fills it between frames; the world reads it during the next frame and
// clears the per-frame part when the frame ends. Positions are canvas coordinates, y down.
#include <array>
#include <vector>

#include "engine/scene.h"

namespace engine {

// Canvas pixels of pinch per wheel notch, so a mouse wheel zooms like two fingers.
inline constexpr float kPinchPerWheelNotch = 60;

// The keys the game listens to on a desktop keyboard: the developer keys, and the player's
// (the crystal, closing what is on top, the part tabs, full screen, sound, the keys' help).
enum class Key {
    Backquote,
    F12,
    Space,
    Escape,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    F11,
    M,
    F1,
    Question,
};

class InputState {
  public:
    static constexpr int kMaxTouches = 2;

    struct Touch {
        bool down = false;
        bool pressedThisFrame = false;
        bool releasedThisFrame = false;
        Vec2 position;
        Vec2 delta;  // movement this frame
    };

    struct Event {
        enum class Kind { Press, Move, Release, Wheel };
        Kind kind;
        int touch = 0;
        Vec2 position;
        float wheel = 0;
    };

    // Touch 0 is the mouse on the desktop. Touch numbers outside 0..1 are ignored.
    void Press(float x, float y, int touch = 0);
    void Move(float x, float y, int touch = 0);
    void Release(float x, float y, int touch = 0);
    // Positive = away from the user (scrolls up, zooms in).
    void Wheel(float notches);
    // A key went down this frame; `repeat` for the repeats of a held key, which are not presses.
    void PressKey(Key key, bool repeat = false);
    bool keyPressed(Key key) const { return (keys_ >> static_cast<unsigned>(key)) & 1u; }
    // A held key repeated this frame.
    bool keyRepeated(Key key) const { return (repeats_ >> static_cast<unsigned>(key)) & 1u; }
    // Any key went down or repeated this frame.
    bool anyKey() const { return (keys_ | repeats_) != 0; }

    bool pointerPressed() const { return touches_[0].pressedThisFrame; }
    bool pointerHeld() const { return touches_[0].down; }
    bool pointerReleased() const { return touches_[0].releasedThisFrame; }
    Vec2 pointerPosition() const { return touches_[0].position; }
    // Touches down now or lifted this frame.
    int touchCount() const;
    const Touch& touch(int i) const { return touches_[static_cast<size_t>(i)]; }
    float wheelDelta() const { return wheel_; }
    // Change of the distance between two held touches this frame, plus the wheel's share.
    float pinchDelta() const;

    // This frame's events in the order they came.
    const std::vector<Event>& events() const { return events_; }
    // Forgets the per-frame part; the world calls it at the end of each frame.
    void EndFrame();

  private:
    bool Valid(int touch) const { return touch >= 0 && touch < kMaxTouches; }
    std::array<Touch, kMaxTouches> touches_{};
    std::array<Vec2, kMaxTouches> frame_start_{};
    std::array<bool, kMaxTouches> down_at_start_{};
    std::vector<Event> events_;
    float wheel_ = 0;
    unsigned keys_ = 0;     // one bit per Key pressed this frame
    unsigned repeats_ = 0;  // and per Key repeated
};

}  // namespace engine
