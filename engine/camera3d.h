#pragma once
// A perspective camera for model views: where it stands, what it looks at, its vertical field
// of view; and the projection of points into a view's rect on the y-down canvas.
#include "engine/draw_list.h"
#include "engine/mesh3d.h"
#include "engine/scene.h"

namespace engine {

struct CameraPose {
    Vec3 position{0, 1, 6};
    Vec3 target{0, 1, 0};
    Vec3 up{0, 1, 0};
    float fieldOfView = 35;  // vertical, degrees
    float nearClip = 0.05f;
};

// The camera of a scene; model views that name it share its pose (a zoom changes them all).
class Camera3D : public Component {
  public:
    CameraPose pose;
    bool depthTexture = false;  // an effect wants the scene's depth
    float& fieldOfView() { return pose.fieldOfView; }
    float fieldOfView() const { return pose.fieldOfView; }
};

struct ProjectedPoint {
    float x = 0, y = 0;    // canvas, y down
    float depth = 0;       // distance along the view direction
    bool visible = false;  // in front of the near plane
};

class Projector {
  public:
    Projector(const CameraPose& pose, RectF viewport);
    ProjectedPoint Project(Vec3 world) const;
    // View-space depth only (cheaper than a full projection).
    float Depth(Vec3 world) const;
    const Vec3& eye() const { return pose_.position; }

  private:
    CameraPose pose_;
    RectF viewport_;
    Vec3 right_, up_, forward_;
    float focal_ = 1;  // canvas pixels per unit of view-space x/z at depth 1
};

}  // namespace engine
