/*
 * Both effects keep a running time that on_enable resets and on_update advances by the world
 * clock's delta. SpriteBurst works out its children's position, scale and alpha from that time
 * alone, so a replay needs no saved state. Drift adds steps to the object's current transform
 * instead, which is why it has to remember a starting scale.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/canvas.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {
namespace {

float FrameDelta() {
    World* world = World::CurrentOrNull();
    return world ? world->clock().deltaTime() : 0.f;
}

float Progress(float elapsed, float duration) {
    // A zero or negative duration counts as finished at once, which also avoids dividing by zero.
    return duration > 0 ? std::clamp(elapsed / duration, 0.f, 1.f) : 1.f;
}

void SetAlpha(GameObject& o, float alpha) {
    for (Graphic* g : o.GetComponentsInChildren<Graphic>(true)) g->color.a = alpha;
}

}  // namespace

void SpriteBurst::on_enable() {
    elapsed_ = 0;
    Place(0);
}

void SpriteBurst::on_update() {
    elapsed_ += FrameDelta();
    Place(Progress(elapsed_, duration));
}

void SpriteBurst::Place(float t) {
    GameObject& self = gameObject();
    for (Graphic* g : self.GetComponents<Graphic>()) g->color.a = 1 - t;
    const size_t n = self.childCount();
    // Halfway through, at t = 0.5, a spark has already covered 0.75 of the distance.
    const float eased = 1 - (1 - t) * (1 - t);  // fast out, settling
    const float scale = 1 + (endScale - 1) * t;
    for (size_t i = 0; i < n; ++i) {
        GameObject* spark = self.GetChild(i);
        const float angle = (startAngle + 360.f * static_cast<float>(i) / static_cast<float>(n)) *
                            std::numbers::pi_v<float> / 180.f;
        spark->rectTransform.anchoredPosition = {std::cos(angle) * distance * eased,
                                                 std::sin(angle) * distance * eased};
        spark->rectTransform.localScale = {scale, scale};
        SetAlpha(*spark, 1 - t);
    }
}

void Drift::on_enable() {
    elapsed_ = 0;
    // Captured on the first enable only, since a later one would read a scale that on_update has
    // already grown. anchoredPosition is not restored, so a replay starts from wherever the object
    // is.
    if (!have_base_) {
        base_scale_ = gameObject().rectTransform.localScale;
        have_base_ = true;
    }
    gameObject().rectTransform.localScale = base_scale_;
    if (fade) SetAlpha(gameObject(), 1);
}

void Drift::on_update() {
    const float dt = FrameDelta();
    elapsed_ += dt;
    RectTransform& rt = gameObject().rectTransform;
    rt.anchoredPosition.x += velocity.x * dt;
    rt.anchoredPosition.y += velocity.y * dt;
    rt.localScale.x += growth * dt;
    rt.localScale.y += growth * dt;
    if (fade) SetAlpha(gameObject(), 1 - Progress(elapsed_, duration));
}

}  // namespace engine
