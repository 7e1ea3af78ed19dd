#pragma once
// The UI canvas over the scene tree: what it draws, what a touch hits, and the pointer
// dispatcher that turns touches into presses, clicks, drags and wheel turns on controls.
#include <array>

#include "engine/draw_list.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace engine {

// Appends what the active tree shows in painter's order: a parent before its children, later
// siblings over earlier ones. Canvas groups multiply their alpha in; a subtree at alpha 0 is
// left out. A control's tint reaches graphics on its own object or below it. Every text is
// drawn up to `text_scale` times its size, as far as its box allows.
void CollectDrawList(const Scene& scene, DrawList& out, float text_scale = 1);

struct RaycastHit {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr;
    explicit operator bool() const { return graphic != nullptr; }
};

// The topmost raycast-target graphic under a canvas point (y down). Canvas groups that do not
// block raycasts, touch filters that say no and clipping masks hide whole subtrees.
RaycastHit Raycast(const Scene& scene, Vec2 point);

class PointerDispatcher {
  public:
    // Canvas pixels a pointer must move before a drag begins (and a pending click is dropped).
    float dragThreshold = 10;

    // Delivers this frame's pointer events, in order, to the controls under them.
    void Process(const Scene& scene, const InputState& input);
    // Whether the mouse (touch 0) is over a raycast-target graphic.
    bool IsPointerOverUI(const Scene& scene, const InputState& input) const;
    // The control a touch is pressing, if any.
    PointerTarget* pressed(int touch) const;

  private:
    struct Pointer {
        bool down = false;
        Handle<PointerTarget> press;
        Handle<PointerTarget> drag;
        Vec2 pressPosition;
        Vec2 last;
        bool dragging = false;
        bool eligibleForClick = false;
    };
    // Returns what the press hit.
    RaycastHit Down(const Scene& scene, int touch, Vec2 p);
    void Moved(int touch, Vec2 p);
    // `known`: what a raycast at `p` finds now, when the caller knows it.
    void Up(const Scene& scene, int touch, Vec2 p, const RaycastHit* known = nullptr);
    // Whether `next`, just after `press`, releases it where it went down on a plain button.
    bool QuietTap(const InputState::Event& press, const InputState::Event& next) const;
    void Wheel(const Scene& scene, Vec2 p, float notches);
    std::array<Pointer, InputState::kMaxTouches> pointers_{};
};

}  // namespace engine
