/*
 * Lets scene files create the components of the 3D Mecha area and fill in their fields.
 * RegisterMechaViewComponents ties each type name to a reader, and has to run before a scene that
 * uses those names is loaded. The ModelView reader takes its meshes from the SharedModel cache
 * and, if the scene asks for it, its materials through BindPartMaterials.
 */
#include "screens/mecha_view.h"

#include <map>
#include <string>
#include <vector>

#include "core/tables.h"
#include "engine/camera3d.h"
#include "engine/scene_file.h"
#include "framework/camera_effects.h"
#include "screens/rotation.h"
#include "screens/view_model.h"

namespace {

constexpr int kPartsPerMecha = 28;

bool ReadVec3(engine::ComponentFields& f, std::string_view key, engine::Vec3& out) {
    std::vector<float> v;
    // A field the scene leaves out keeps the value `out` already had.
    if (!f.Read(key, v)) return false;
    if (v.size() != 3) f.Fail(key, "wants [x, y, z]");
    out = {v[0], v[1], v[2]};
    return true;
}

void ReadCamera(engine::Camera3D& c, engine::ComponentFields& f) {
    ReadVec3(f, "position", c.pose.position);
    ReadVec3(f, "target", c.pose.target);
    f.Read("fieldOfView", c.pose.fieldOfView);
}

void ReadModelView(engine::ModelView& v, engine::ComponentFields& f) {
    std::string path;
    if (f.Read("model", path)) {
        // Views never change their model's meshes, only their own placement.
        auto shared = SharedModel(path);
        // The cast only suits the field's type. The model is still the cached one, so a write
        // through `v.model` would show in the other views of the same path.
        if (shared) v.model = std::const_pointer_cast<engine::Model>(shared);
    }
    f.ReadRef("camera", v.camera);
    ReadVec3(f, "position", v.position);
    float turn = 0;
    if (f.Read("turn", turn)) v.rotation = engine::Affine::Rotation({0, 1, 0}, turn);
    f.Read("scale", v.scale);
    bool shared_materials = false;
    // Only an explicit true binds the shared materials.
    if (f.Read("partMaterials", shared_materials) && shared_materials) BindPartMaterials(v);
}

}  // namespace

void BindPartMaterials(engine::ModelView& view) {
    view.slotMaterial = [](int slot) -> const engine::Material* {
        const auto& materials = GameDataMgr::GetInstance().Materials;
        // No material for a slot outside 0 to 27, nor for one beyond the end of a table that is
        // shorter or still empty.
        if (slot < 0 || slot >= kPartsPerMecha || size_t(slot) >= materials.size()) return nullptr;
        // The table keeps ownership; the view gets a plain pointer for the draw.
        return materials[size_t(slot)].get();
    };
}

std::shared_ptr<const engine::Model> SharedModel(std::string_view game_path) {
    // Kept for the whole run: five small models, and scenes are reloaded often.
    static std::map<std::string, std::shared_ptr<const engine::Model>, std::less<>> cache;
    // The map's std::less<> allows a search by string_view without building a string.
    if (auto it = cache.find(game_path); it != cache.end()) return it->second;
    auto loaded = engine::LoadModel(game_path);
    // A failure is not cached, so the next call tries to load again.
    if (!loaded) return nullptr;
    auto model = std::make_shared<const engine::Model>(std::move(*loaded));
    cache.emplace(std::string(game_path), model);
    return model;
}

void RegisterMechaViewComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Register<engine::Camera3D>("Camera3D", ReadCamera);
    registry.Register<engine::ModelView>("ModelView", ReadModelView);
    registry.Register<Rotation>("Rotation", [](Rotation& r, engine::ComponentFields& f) {
        f.ReadRef("MainCamera", r.MainCamera);
        f.Read("speed", r.speed);
    });
    registry.Register<MoveRandom>("MoveRandom", [](MoveRandom& m, engine::ComponentFields& f) {
        f.Read("speed", m.speed);
        f.Read("Stoppos", m.Stoppos);
    });
    registry.Register<MyDepthOfField>(
        "MyDepthOfField",
        [](MyDepthOfField& d, engine::ComponentFields& f) { f.Read("shader", d.shader); });
    // These two are registered without a reader, so no fields are set from the scene here.
    registry.Register<ViewModel>("ViewModel");
    registry.Register<FpsText>("FpsText");
}
