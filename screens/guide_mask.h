#pragma once
// The hole of the tutorial and the feature guides: a full-screen dimmed overlay that catches
// every touch except those inside one rectangle placed over the control the player must use.
#include "engine/draw_list.h"
#include "engine/scene.h"
#include "engine/ui.h"

// Reference width of the game canvas's scaler. The canvas is the screen the pointer reports
// in, so the screen-to-reference factor of the mask is 1 at any window size: the window's
// scaling and letterbox apply to the drawing and to the pointer alike.
inline constexpr float kReferenceWidth = 1080;

// The hole over `target`: x min, y min (canvas pixels, y up from the bottom edge), width and
// height, from the screen position of the target's pivot, its size and its pivot.
engine::RectF OnMaskRectShow(const engine::GameObject& target);

// Whether a touch at `point` (canvas, y down) falls outside `hole`, so the overlay takes it.
// The zero rectangle is no hole.
bool IsRaycastLocationValid(const engine::RectF& hole, engine::Vec2 point);

// The overlay's look: `color` over the whole canvas except the hole, with a thin light frame
// around the hole so the player's eye goes there. Reads the hole every frame through `hole`.
class GuideMask : public engine::CustomGraphic {
  public:
    GuideMask() { no_frame_hooks_as(typeid(GuideMask)); }
    const engine::RectF* hole = nullptr;
    engine::Color frame{0.55f, 0.95f, 1.0f, 0.9f};
    void AppendDraw(const engine::RectF& rect, const engine::Color& color,
                    engine::DrawList& out) const override;
};

// Puts the overlay on `object`: a GuideMask graphic drawing `color` that catches every touch
// outside `*hole`, which must live as long as the object.
GuideMask* InstallMask(engine::GameObject& object, const engine::RectF* hole, engine::Color color);

// Moves `step` (a child of a full-canvas object) so that its rect covers `target`'s drawn
// rect exactly; the step's own children keep their places relative to its centre.
void CoverTarget(engine::GameObject& step, const engine::GameObject& target);

// Moves `o` (unscaled, unrotated parents) the least so that its drawn rect lies `margin` canvas
// pixels inside the canvas: an instruction next to a target at the edge stays readable.
void KeepOnCanvas(engine::GameObject& o, float margin = 16);

// The canvas point (y down) the finger of the pointing hand `hand` touches: the top left of
// its picture.
engine::Vec2 HandTip(const engine::GameObject& hand);

// Puts `hand` (a child of a full-canvas object) with its finger on the lower middle of
// `target`'s drawn rect, whole on the canvas.
void PointHandAt(engine::GameObject& hand, const engine::GameObject& target);

// A screen whose overlay has the hole: the tutorial and the feature guides. The overlay is the
// child "Mask"; a step shown over a target follows it every frame, and so does the hole.
class HoleOverlay : public engine::Component {
  public:
    // The hole (x min, y min, width, height on the canvas, y up); zero: no hole.
    engine::RectF mastRect{};

    // Puts the hole on `target`, or takes it away for null.
    void OnMaskRectShow(engine::GameObject* target);
    // What the player is asked to press now, or null.
    engine::GameObject* Target() const { return target_.get(); }

  protected:
    // Makes the child "Mask" (or the object itself) the overlay, drawn in `color`.
    void InstallOverlay(engine::Color color);
    GuideMask* mask() const;
    // Shows `shown` over `target` (kept there every frame) with the hole on it; a null target
    // leaves `shown` where it is, without a hole.
    void Cover(engine::GameObject* shown, engine::GameObject* target);
    void Uncover();
    void on_late_update() override;

  private:
    void KeepTextsOnCanvas(engine::GameObject& shown);
    engine::Handle<engine::GameObject> mask_object_;
    engine::Handle<engine::GameObject> target_;
    engine::Handle<engine::GameObject> covering_;
};
