#pragma once
// Small sprite effects that run by themselves once shown: a burst of the object's child
// images flying outwards, and an object drifting, growing and fading. Each restarts every time
// its object is shown again, so pooled effects replay.
#include "engine/scene.h"

namespace engine {

// Spreads the object's children out from its pivot along evenly spaced directions, shrinking
// and fading them, and fading the object's own graphics, over `duration` game seconds.
class SpriteBurst : public Component {
  public:
    float duration = 0.5f;
    float distance = 120;   // canvas pixels a spark travels
    float startAngle = 90;  // degrees of the first child's direction
    float endScale = 0.3f;  // a spark's scale when it vanishes

    float elapsed() const { return elapsed_; }

  private:
    void on_enable() override;
    void on_update() override;
    void Place(float t);

    float elapsed_ = 0;
};

// Moves the object by `velocity` canvas pixels per game second, grows its scale by `growth`
// per second and, with `fade`, takes the alpha of its and its children's graphics from 1 to 0
// over `duration`.
class Drift : public Component {
  public:
    Vec2 velocity{0, 160};
    float growth = 0;
    float duration = 0.5f;
    bool fade = true;

    float elapsed() const { return elapsed_; }

  private:
    void on_enable() override;
    void on_update() override;

    float elapsed_ = 0;
    Vec2 base_scale_{1, 1};
    bool have_base_ = false;
};

}  // namespace engine
