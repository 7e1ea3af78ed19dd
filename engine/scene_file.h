#pragma once
// Scene and prefab files: JSON trees of objects with their rects, controls and components.
//
//   object    = { "name": "Panel", "active": true, "dontDestroyOnLoad": false,
//                 "rect": { "anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y],
//                           "sizeDelta": [w, h], "anchoredPosition": [x, y],
//                           "localScale": [x, y], "rotation": degrees },
//                 "components": [ { "type": "Image", "enabled": true, "fields": { ... } } ],
//                 "children": [ child, ... ] }
//   child     = object, or { "include": "UI/RobotPanel" (, "active": false) }: the object file
//               assets/UI/RobotPanel.json built in its place (its references are paths inside
//               that file, from its own top object)
//   scene     = { "objects": [ object, ... ] }      (assets/Scenes/<name>.json)
//   prefab    = object                             (assets/Prefabs/<name>.json, assets/UI/...)
//
// A field that refers to another object of the same file holds its path from a top-level
// object of the file ("Canvas/Panel/Kuang"), or null. Colours are [r, g, b(, a)] in 0..1 or
// "#RRGGBB(AA)". Objects are built inactive and shown once the whole file is read, so Awake
// sees every scene-set field and every reference.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json_numbers.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace engine {

// A scene or prefab file that cannot be used. The message names the file and the place: a
// JSON pointer ("/objects/0/children/1/components/0/fields/color") or the parser's line.
class SceneFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// How deep objects may nest in a scene or prefab file, included files counted where they are
// included. Real screens are a dozen levels deep; the limit keeps a malformed file from running
// the loader out of stack.
inline constexpr int kMaxObjectDepth = 256;

namespace detail {
struct FileLoad;
}

// The scene-set fields of one component. Reading a key marks it known; keys nobody read are
// reported as warnings once the component's factory is done.
class ComponentFields {
  public:
    ComponentFields(const nlohmann::json& fields, std::string pointer, detail::FileLoad& load);

    bool Has(std::string_view key) const;
    // The raw value, or null when absent.
    const nlohmann::json* Get(std::string_view key);

    // Reads `key` into `out` when present; a value of the wrong kind fails naming the place.
    template <typename T>
    bool Read(std::string_view key, T& out) {
        const nlohmann::json* v = Get(key);
        if (!v) return false;
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            if (!v->is_number()) Fail(key, "expected a number");
            if (!IntegerOf(*v, out)) Fail(key, "expected a number within the range of its type");
            return true;
        }
        try {
            out = v->get<T>();
        } catch (const nlohmann::json::exception& e) {
            Fail(key, e.what());
        }
        return true;
    }
    bool Read(std::string_view key, float& out);
    bool Read(std::string_view key, Vec2& out);
    bool Read(std::string_view key, Color& out);
    bool Read(std::string_view key, TextAlign& out);
    bool Read(std::string_view key, FillMethod& out);
    bool Read(std::string_view key, Scrollbar::Direction& out);

    // An object of the same file by path; `assign` runs once the whole file is built and
    // returns false when the object found is not of the kind wanted.
    void ReadRef(std::string_view key, std::string_view wanted,
                 std::function<bool(GameObject*)> assign);
    void ReadRef(std::string_view key, Handle<GameObject>& out) {
        ReadRef(key, "object", [&out](GameObject* o) {
            out = o;
            return true;
        });
    }
    // A component of type T on the object at the path.
    template <typename T>
    void ReadRef(std::string_view key, Handle<T>& out) {
        ReadRef(key, "component", [&out](GameObject* o) {
            out = o ? o->GetComponent<T>() : nullptr;
            return !o || out.get() != nullptr;
        });
    }

    [[noreturn]] void Fail(std::string_view key, std::string_view message) const;
    std::string Where(std::string_view key) const;
    // Warns about every key no reader asked for.
    void WarnUnused(std::string_view type) const;

  private:
    const nlohmann::json& fields_;
    std::string pointer_;
    detail::FileLoad& load_;
    std::vector<std::string> used_;
};

// Makes a component of a registered type on `object` and reads its fields.
using ComponentFactory = std::function<Component*(GameObject& object, ComponentFields& fields)>;

// Component types scene files may name. The engine's controls are registered from the start:
// Image, Text, Button, Toggle, ToggleGroup, Scrollbar, ScrollRect, CanvasGroup, RectMask2D.
class ComponentRegistry {
  public:
    static ComponentRegistry& Instance();

    void Register(std::string type, ComponentFactory factory);
    template <typename T>
    void Register(std::string type, std::function<void(T&, ComponentFields&)> read = {}) {
        Register(std::move(type), [read](GameObject& o, ComponentFields& f) -> Component* {
            T* c = o.AddComponent<T>();
            if (read) read(*c, f);
            return c;
        });
    }
    const ComponentFactory* Find(std::string_view type) const;

  private:
    ComponentRegistry();
    std::map<std::string, ComponentFactory, std::less<>> factories_;
};

// Adds the file's objects to `scene` as new roots and returns them. Throws SceneFileError
// (after logging it); nothing of the file stays in the scene then.
std::vector<GameObject*> LoadSceneFile(Scene& scene, std::string_view game_path);
// A new copy of the prefab under `parent` (nullptr: a new root). Throws like LoadSceneFile.
GameObject* InstantiatePrefab(Scene& scene, std::string_view game_path,
                              GameObject* parent = nullptr);

// The same from text already read; `file` names it in messages.
std::vector<GameObject*> BuildScene(Scene& scene, std::string_view text, std::string_view file);
std::vector<GameObject*> BuildSceneJson(Scene& scene, const nlohmann::json& doc,
                                        std::string_view file);
GameObject* BuildPrefab(Scene& scene, std::string_view text, std::string_view file,
                        GameObject* parent = nullptr);
GameObject* BuildPrefabJson(Scene& scene, const nlohmann::json& prefab, std::string_view file,
                            GameObject* parent = nullptr);
// The parsed file "<game_path>.json"; a missing or unreadable file throws (and logs).
nlohmann::json ReadFileJson(std::string_view game_path);
SceneFileError MissingAssetError(std::string_view game_path);
// Parses file text; a syntax error becomes a SceneFileError naming the file and the line.
nlohmann::json ParseFileText(std::string_view text, std::string_view file);

}  // namespace engine
