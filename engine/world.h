#pragma once
// The running game: the scene, its input, clock, tasks, tweens and background loads, stepped
// one frame at a time by the desktop loop, the headless runner or a test.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/canvas.h"
#include "engine/clock.h"
#include "engine/draw_list.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/tasks.h"
#include "engine/tween.h"

namespace engine {

class World {
  public:
    // Headless and test frames last this long.
    static constexpr double kStepSeconds = 1.0 / 30;

    // The newest world becomes Current() until it is destroyed.
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game code reaches from anywhere; there is one at a time.
    static World& Current();
    static World* CurrentOrNull();

    // One frame: clock, finished background loads, pointer events to the controls, Start and
    // Update, tasks, tweens, LateUpdate, end-of-frame tasks, then the destroys and the scene
    // change asked for during the frame.
    void Frame(double real_dt);
    // Frames of kStepSeconds until `seconds` have passed (the last one may be shorter).
    void Advance(double seconds);
    bool inFrame() const { return in_frame_ > 0; }
    // Frames run so far.
    uint64_t frameCount() const { return frames_; }

    // Replaces the scene's objects, except those kept by DontDestroyOnLoad, with the scene file
    // "Scenes/<name>". Asked for during a frame it happens when the frame ends. A bad file is
    // logged and leaves the scene without its objects.
    void LoadScene(std::string_view game_path);
    // Why the last scene load failed (the file and the place), or "" when it succeeded.
    const std::string& sceneLoadError() const { return scene_load_error_; }
    // A copy of a prefab ("Prefabs/Reminder") under `parent`, named as the prefab's root; the
    // parsed file is kept for the next copy. Throws SceneFileError.
    GameObject* Instantiate(std::string_view game_path, GameObject* parent = nullptr);
    // Reads the prefab on a worker; builds it and calls `done` on the main thread in a later
    // frame. `done` gets null when the file is missing or broken (the error is logged).
    void InstantiateAsync(std::string game_path, std::function<void(GameObject*)> done);
    void LoadTextAsync(std::string game_path, std::vector<std::string> exts,
                       std::function<void(std::optional<std::string>)> done);
    // Waits until every background read is finished; the callbacks still run in a frame.
    void WaitForBackgroundLoads() { loads_.WaitIdle(); }

    // Fills `out` from the active tree; the previous commands are dropped.
    void CollectDrawList(DrawList& out) const;
    // How much larger than their own size texts are drawn, as far as their boxes allow (the
    // player's text size: 1, 1.25, 1.5).
    float textScale() const { return text_scale_; }
    void setTextScale(float scale) { text_scale_ = scale > 0 ? scale : 1; }
    DrawList CollectDrawList() const;
    bool IsPointerOverUI() const;

    Scene& scene() { return *scene_; }
    const Scene& scene() const { return *scene_; }
    InputState& input() { return input_; }
    Clock& clock() { return clock_; }
    TaskScheduler& tasks() { return tasks_; }
    TweenEngine& tweens() { return tweens_; }
    PointerDispatcher& pointer() { return pointer_; }

    GameObject* Find(std::string_view path) const { return scene_->Find(path); }
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr) {
        return scene_->CreateObject(std::move(name), parent);
    }
    void Destroy(GameObject* object) { scene_->Destroy(object); }
    void DontDestroyOnLoad(GameObject* object) { scene_->DontDestroyOnLoad(object); }

  private:
    void ApplySceneLoad();
    const nlohmann::json* Prefab(std::string_view game_path);

    Clock clock_;
    TaskScheduler tasks_{clock_};
    TweenEngine tweens_;
    InputState input_;
    PointerDispatcher pointer_;
    BackgroundLoads loads_;
    std::unordered_map<std::string, nlohmann::json> prefabs_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pending_scene_;
    std::string scene_load_error_;
    uint64_t frames_ = 0;
    float text_scale_ = 1;
    int in_frame_ = 0;
    World* previous_ = nullptr;
};

}  // namespace engine
