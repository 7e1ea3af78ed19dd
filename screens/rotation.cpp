#include "screens/rotation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game_data_manager.h"
#include "engine/canvas.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {

bool TutorialPending() {
    return GameDataManager::GetInstance()._playerdata.Guide;
}

}  // namespace

void Rotation::Turn(engine::Vec3 axis, float degrees) {
    auto* view = GetComponent<engine::ModelView>();
    if (!view || degrees == 0) return;
    view->rotation = view->rotation * engine::Affine::Rotation(axis, degrees);
}

void Rotation::on_awake() {
    // The intro animation only plays during the tutorial; the engine has no animation
    // controllers yet, so there is nothing to remove here.
    (void)TutorialPending();
}

void Rotation::on_start() {
    isHzz = gameObject().name() == "HZZ";
    if (TutorialPending()) isrotation = false;
}

void Rotation::Drag() {
    const engine::InputState& in = engine::World::Current().input();
    int finger = -1;
    for (int i = 0; i < engine::InputState::kMaxTouches; ++i)
        if (in.touch(i).down || in.touch(i).releasedThisFrame) finger = i;
    if (finger < 0) return;
    const engine::InputState::Touch& t = in.touch(finger);
    if (t.pressedThisFrame) {
        drag_blocked_ = bool(engine::Raycast(gameObject().scene(), t.position));
    }
    if (t.delta.x == 0 && t.delta.y == 0) return;
    if (drag_blocked_ || engine::Raycast(gameObject().scene(), t.position)) {
        engine::Debug::Log("点在有ui上");
        return;
    }
    // Turns here are counter-clockwise seen from the axis tip, so a drag to the right that
    // takes "minus its movement" in the player's sense is plus it here: the front follows
    // the finger.
    Turn({0, 1, 0}, t.delta.x);
    dir = t.delta.x > 0;
}

void Rotation::Pinch() {
    const engine::InputState& in = engine::World::Current().input();
    curren_0 = in.touch(0).position;
    curren_1 = in.touch(1).position;
    const engine::Vec2 d = curren_0 - curren_1;
    curren_distance = std::sqrt(d.x * d.x + d.y * d.y);
    if (!IsZoom) {
        old_distance = curren_distance;
        IsZoom = true;
    }
    engine::Camera3D* camera = MainCamera.get();
    if (!camera) return;
    float fov = camera->fieldOfView();
    fov += curren_distance > old_distance ? -smooth : smooth;
    fov = std::clamp(fov, float(MinCamera), float(MaxCamera));
    camera->fieldOfView() = fov;
    engine::Debug::Log("Rotation: field of view " + std::to_string(fov) + " at finger distance " +
                       std::to_string(curren_distance) + " from " + std::to_string(old_distance));
}

void Rotation::on_late_update() {
    engine::World& world = engine::World::Current();
    const engine::InputState& in = world.input();
    const int touches = in.touchCount();
    auto moved = [&](int i) { return in.touch(i).delta.x != 0 || in.touch(i).delta.y != 0; };
    if (touches == 1) {
        Drag();
    } else if (touches > 1 && (moved(0) || moved(1))) {
        Pinch();
    }
    if (touches < 2) IsZoom = false;
    // The mouse wheel zooms like spreading two fingers, one degree per notch.
    if (touches < 2 && in.wheelDelta() != 0) {
        if (engine::Camera3D* camera = MainCamera.get()) {
            camera->fieldOfView() = std::clamp(camera->fieldOfView() - in.wheelDelta(),
                                               float(MinCamera), float(MaxCamera));
            engine::Debug::Log("Rotation: field of view " + std::to_string(camera->fieldOfView()));
        }
    }
    if (isrotation) {
        const float degrees = -speed * (dir ? -120.f : 120.f) * world.clock().deltaTime();
        Turn(isHzz ? engine::Vec3{0, 0, 1} : engine::Vec3{0, 1, 0}, degrees);
    }
}
