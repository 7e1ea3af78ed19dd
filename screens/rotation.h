#pragma once
// The Mecha viewer: one finger turns the Mecha, two fingers (or the wheel) zoom the camera
// between MinCamera and MaxCamera degrees of field of view, and the Mecha keeps turning slowly
// in the sense of the last drag. Sits on the object holding the Mecha's ModelView.
#include "engine/camera3d.h"
#include "engine/model_view.h"
#include "engine/scene.h"

class Rotation : public engine::Component {
  public:
    bool dir = false;  // the last drag went right
    float speed = 0.05f;
    int MaxCamera = 40;
    int MinCamera = 30;
    float smooth = 0.25f;  // degrees of field of view per pinch frame
    bool IsZoom = false;
    float old_distance = 0;
    float curren_distance = 0;
    bool isrotation = true;
    engine::Handle<engine::Camera3D> MainCamera;
    engine::Vec2 curren_0, curren_1;
    bool isHzz = false;  // named "HZZ": turns by itself about z instead of y

    // Turns the model about its own axis (degrees, counter-clockwise seen from the axis tip).
    void Turn(engine::Vec3 axis, float degrees);

  private:
    void on_awake() override;
    void on_start() override;
    void on_late_update() override;
    void Drag();
    void Pinch();

    bool drag_blocked_ = false;  // the finger came down on the UI
};
