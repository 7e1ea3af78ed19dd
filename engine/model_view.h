#pragma once
// Draws a 3D model into a rect of the canvas: transformed on the CPU, lit by a directional
// light, ambient light and a rim, back faces culled, triangles sorted far to near and emitted
// as one DrawTriangles command. Materials steer the look through named parameters.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/camera3d.h"
#include "engine/mesh3d.h"
#include "engine/ui.h"

namespace engine {

// Names of the material parameters the view reads, and how the model is lit.
struct ShadeSettings {
    // 0 = the part is built and solid, 1 = only its hologram outline; between them it fills
    // in from the bottom up.
    std::string buildKey = "Vector1_69171069";
    std::string scaleKey = "Vector1_F4CAA219";
    std::string metallicKey = "Vector1_AC79697C";
    std::string smoothnessKey = "Vector1_EC9682B0";
    // The colour texture names the palette scheme a part is drawn in.
    std::string colorTextureKey = "Texture2D_271B6A08";

    Vec3 toLight = Normalize(Vec3{-0.45f, 0.8f, 0.55f});
    Color light{1.0f, 0.96f, 0.9f};
    float ambient = 0.32f;
    Color rim{0.45f, 0.75f, 1.0f};
    float rimStrength = 0.45f;
    Color hologram{0.35f, 0.95f, 1.0f};
    float hologramFill = 0.07f;  // alpha of hologram faces
    float hologramEdge = 0.55f;  // alpha of hologram outline edges seen from the front
    float edgeWidth = 1.6f;      // canvas pixels

    friend bool operator==(const ShadeSettings&, const ShadeSettings&) = default;
};

// One frame's worth of sorted triangles for a model. Reusable to keep its buffers.
struct ModelDrawStats {
    size_t solid = 0, hologram = 0, edges = 0, culled = 0;
};

// Appends the triangles of `model` under `root` (its placement in the world) to `out`.
// `slot_material`, when set, overrides the material of slot nodes as ModelView::slotMaterial.
ModelDrawStats DrawModel(const Model& model, const Affine& root, const Projector& projector,
                         const ShadeSettings& shade, DrawTriangles& out,
                         const std::function<const Material*(int slot)>& slot_material = {});

// The colour a solid face of base colour `base` with unit normal `n` gets, seen along `to_eye`.
Color ShadeFace(Color base, Vec3 n, Vec3 to_eye, float metallic, float smoothness,
                const ShadeSettings& shade);

// A component drawing `model` into its object's rect with a scene camera (or its own pose).
class ModelView : public CustomGraphic {
  public:
    ModelView() { raycastTarget = false; }

    std::shared_ptr<Model> model;
    // The model's placement: turning components rotate this.
    Vec3 position;
    Affine rotation;
    float scale = 1;
    Handle<Camera3D> camera;
    CameraPose ownPose;  // used while `camera` is unset
    ShadeSettings shade;
    // Looked up for every slot node at every draw, so a parameter change made elsewhere shows
    // on the next frame; a slot it answers null for keeps the node's own material.
    std::function<const Material*(int slot)> slotMaterial;

    Affine RootTransform() const;
    // Where the origin of the node at `path` ("MechaPos/HandL") shows on the y-down canvas
    // when the view draws into `rect`; nullopt when there is no such node or it is behind the
    // camera.
    std::optional<Vec2> ProjectNode(std::string_view path, const RectF& rect) const;
    // The same for the rect of the view's own object.
    std::optional<Vec2> ProjectNode(std::string_view path) const;
    void AppendDraw(const RectF& rect, const Color& color, DrawList& out) const override;
    // How many times AppendDraw made the triangles anew rather than reusing the last ones
    // (as they were, or shifted on the canvas for a model moved so little that its drawing
    // stays within 0.3 canvas pixels of theirs).
    uint64_t trianglesMade() const { return last_.made; }

  private:
    // The last triangles made (before the draw's colour) and the bytes of what they were made
    // from: the placement of every mesh apart from the view's position, the materials' looks,
    // camera and rect; and the position and the box of the model's corners around it. A
    // model's meshes are taken as fixed once it is the view's.
    struct LastDraw {
        bool valid = false;
        // Held, so that another model made where a dropped one was is not taken for it.
        std::shared_ptr<Model> model;
        std::vector<unsigned char> inputs, scratch;
        ShadeSettings shade;
        Vec3 position;
        Bounds box;         // worked out when first needed
        bool kept = false;  // `vertices` holds the triangles
        int changes = 0;    // frames in a row whose inputs changed
        std::vector<TriangleVertex> vertices;
        uint64_t made = 0;
    };
    mutable LastDraw last_;
};

}  // namespace engine
