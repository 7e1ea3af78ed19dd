/*
 * Turns a scene name into a viewer for one Mecha. ParseMechaPreviewScene reads the Mecha's number
 * and its unbuilt share from the name, and BuildMechaPreview makes the scene from them. The model
 * is loaded before any object is created, so a failed load leaves the world as it was. Each of the
 * 28 parts gets a material whose state comes from PreviewBuildState, then the size of the meshes
 * sets the camera's distance and the platform's radius. The platform, the Mecha and its Rotation
 * share one camera, so a zoom moves both models together.
 */
#include "screens/mecha_preview.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/part_material.h"
#include "engine/log.h"
#include "engine/model_view.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "framework/camera_effects.h"
#include "screens/rotation.h"

namespace gorvath_screens {
namespace {

constexpr std::string_view kPrefix = "MechaView/";
constexpr const char* kSystems[] = {"mecha", "armour", "weapon", "power"};

// The round platform the Mecha stands on, with a glowing rim.
std::shared_ptr<engine::Model> Platform(float radius) {
    auto model = std::make_shared<engine::Model>();
    model->palette = {{0.13f, 0.15f, 0.2f, 1}, {0.25f, 0.8f, 1.0f, 1}, {0.2f, 0.23f, 0.3f, 1}};
    engine::Mesh& m = model->root.mesh;
    m.Append(engine::CylinderMesh(radius, 0.25f, 24, 0, 0.96f),
             engine::Affine::Translation({0, -0.13f, 0}));
    m.Append(engine::CylinderMesh(radius * 1.01f, 0.05f, 24, 1, 1, false),
             engine::Affine::Translation({0, -0.2f, 0}));
    m.Append(engine::CylinderMesh(radius * 0.7f, 0.03f, 24, 2),
             engine::Affine::Translation({0, 0.005f, 0}));
    return model;
}

// Anchors on opposite corners with no extra size make the object cover its parent at any canvas
// size.
void StretchOverParent(engine::GameObject* o) {
    o->rectTransform.anchorMin = {0, 0};
    o->rectTransform.anchorMax = {1, 1};
    o->rectTransform.sizeDelta = {0, 0};
}

// A night hangar: dark at the top and bottom, a cool glow behind the Mecha.
void Backdrop(engine::World& world) {
    engine::GameObject* back = world.CreateObject("Backdrop");
    StretchOverParent(back);
    constexpr int kBands = 24;
    for (int i = 0; i < kBands; ++i) {
        const float t = float(i) / float(kBands - 1);
        // Brightest at t = 0.55 and dark about 0.45 away from it: t = 0 gives 1 - 1.21, cut to 0,
        // and t = 1 gives 0.01.
        const float glow = std::max(0.f, 1 - std::abs(t - 0.55f) * 2.2f);
        engine::GameObject* band = world.CreateObject("Band", back);
        band->rectTransform.anchorMin = {0, 1 - float(i + 1) / kBands};
        band->rectTransform.anchorMax = {1, 1 - float(i) / kBands};
        // One unit taller than its share of the height, so that neighbouring bands overlap and no
        // seam shows.
        band->rectTransform.sizeDelta = {0, 1};
        auto* image = band->AddComponent<engine::Image>();
        image->color = {0.03f + 0.08f * glow, 0.05f + 0.12f * glow, 0.1f + 0.2f * glow, 1};
        // The bands fill the screen, and Rotation ignores a drag that starts on something a
        // raycast hits; as targets they would stop the Mecha from being turned.
        image->raycastTarget = false;
    }
}

}  // namespace

std::optional<MechaPreviewScene> ParseMechaPreviewScene(std::string_view name) {
    if (!name.starts_with(kPrefix)) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    MechaPreviewScene scene;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), scene.mecha);
    if (ec != std::errc() || scene.mecha < 1 || scene.mecha > 5) return std::nullopt;
    // What follows the number must be nothing or a slash: "MechaView/3x" leaves "x" and is
    // refused.
    std::string_view rest(end, size_t(name.data() + name.size() - end));
    if (rest.empty()) return scene;
    if (rest.front() != '/') return std::nullopt;
    rest.remove_prefix(1);
    try {
        size_t used = 0;
        scene.unbuilt = std::stof(std::string(rest), &used);
        // The whole rest must be a number, so "0.5x" is refused. The negated range test also
        // refuses NaN, for which both comparisons are false.
        if (used != rest.size() || !(scene.unbuilt >= 0 && scene.unbuilt <= 1)) return std::nullopt;
    } catch (const std::exception&) {
        // std::stof throws when there is no number, as in "MechaView/3/", or when it does not fit
        // a float.
        return std::nullopt;
    }
    return scene;
}

float PreviewBuildState(int index, float unbuilt) {
    // The build front runs from part 0 to part 27, a few parts at a time.
    const float front = (1 - unbuilt) * 28;
    // A part's state falls from 1 to 0 as the front passes, over a stretch four parts wide. With
    // half unbuilt the front is at 14: parts up to 11 give 0, parts 12 to 15 give 0.125, 0.375,
    // 0.625 and 0.875, and parts from 16 on give 1.
    return std::clamp((float(index) + 0.5f - front) / 4 + 0.5f, 0.f, 1.f);
}

bool BuildMechaPreview(const MechaPreviewScene& scene) {
    auto loaded = engine::LoadModel("Models/Mecha" + std::to_string(scene.mecha));
    if (!loaded) return false;
    auto model = std::make_shared<engine::Model>(std::move(*loaded));
    const std::string texture = "Sprites/RoboMap/R" + std::to_string(scene.mecha);
    // Taken after the move into `model`, so the pointers lead to the nodes that will be drawn.
    std::vector<engine::ModelNode*> slots = model->SlotNodes();
    for (int i = 0; i < 28; ++i) {
        // Seven parts to a system: part 16 is in system 16 / 7 = 2 with number 16 % 7 + 1 = 3,
        // which gives "Materials/Parts/weapon_3".
        auto material = LoadPartMaterial(std::string("Materials/Parts/") + kSystems[i / 7] + "_" +
                                         std::to_string(i % 7 + 1));
        material->SetFloat("Vector1_69171069", PreviewBuildState(i, scene.unbuilt));
        material->SetTexture("Texture2D_271B6A08", texture);
        // A model with fewer slots, or with an empty one, is still shown; the material is just not
        // used.
        if (size_t(i) < slots.size() && slots[size_t(i)]) slots[size_t(i)]->material = material;
    }

    const engine::Bounds bounds = engine::MeshBounds(model->root);
    const float height = bounds.max.y - bounds.min.y;
    // The larger horizontal extent, because the Mecha turns about its vertical axis and shows its
    // side as well as its front.
    const float width = std::max(bounds.max.x - bounds.min.x, bounds.max.z - bounds.min.z);

    engine::World& world = engine::World::Current();
    Backdrop(world);
    engine::GameObject* cam = world.CreateObject("Main Camera");
    StretchOverParent(cam);
    auto* camera = cam->AddComponent<engine::Camera3D>();
    cam->AddComponent<MyDepthOfField>()->shader = "Shaders/DepthOfField";
    // In degrees. `half_fov` below is half of this in radians (17.5 degrees is 0.3054), so change
    // the two together.
    camera->pose.fieldOfView = 35;
    // Framed with some air around it on the portrait canvas, whichever way is tighter.
    const float half_fov = 0.3054f, aspect = engine::kCanvasWidth / engine::kCanvasHeight;
    // The larger distance fits both height and width; the last term makes up for the depth in
    // front of the centre. With height 2, width 1 and aspect 0.5 the height needs 3.55 and the
    // width 3.43, so the camera stands at 3.85.
    const float distance = std::max(height * 1.12f / 2 / std::tan(half_fov),
                                    width * 1.08f / 2 / (std::tan(half_fov) * aspect)) +
                           width * 0.3f;
    camera->pose.target = {0, height * 0.46f, 0};
    camera->pose.position = {0, height * 0.6f, distance};

    engine::GameObject* floor = world.CreateObject("Platform");
    StretchOverParent(floor);
    // A view of its own: Rotation turns the ModelView on its own object, so the platform stays
    // still under the Mecha.
    auto* platform = floor->AddComponent<engine::ModelView>();
    platform->model = Platform(width * 0.75f);
    platform->camera = camera;

    engine::GameObject* mecha = world.CreateObject("Mecha");
    StretchOverParent(mecha);
    auto* view = mecha->AddComponent<engine::ModelView>();
    view->model = std::move(model);
    view->camera = camera;
    // The starting turn, in degrees; Rotation multiplies later turns onto it.
    view->rotation = engine::Affine::Rotation({0, 1, 0}, 28);
    mecha->AddComponent<Rotation>()->MainCamera = camera;
    return true;
}

}  // namespace gorvath_screens
