#pragma once
// Packaged assets by game path, at once or in the background. Objects ("Prefabs/Reminder",
// "UI/TopPanel") come back as new copies in the current world's scene; sounds and music as
// clips the audio backend plays by path.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/owner.h"
#include "engine/scene.h"
#include "framework/base.h"

// A packaged sound or music ("Music/Sound/reward"); the backend reads the file itself.
struct AudioClip {
    std::string path;
};

class ResManager : public BASE<ResManager> {
  public:
    ResManager();

    // A new copy of the prefab at `name` (a new scene root), or the clip at `name`; null,
    // with the error logged, when no packaged asset has that path.
    template <typename T>
    T* load(std::string_view name) {
        if constexpr (std::is_same_v<T, AudioClip>) {
            return Clip(name);
        } else if constexpr (std::is_same_v<T, engine::GameObject>) {
            return LoadObject(name);
        } else {
            static_assert(std::is_base_of_v<engine::Component, T>);
            engine::GameObject* made = LoadObject(name);
            return made ? made->GetComponent<T>() : nullptr;
        }
    }

    // Loads `name` in the background and hands it to `callback` on the main thread in a later
    // frame, never inside this call. A component type gets that component of the new copy;
    // the callback receives null when the asset is missing or not of that kind.
    template <typename T>
    void LoadAsync(std::string name, std::function<void(T*)> callback) {
        if constexpr (std::is_same_v<T, AudioClip>) {
            LoadClipAsync(std::move(name), std::move(callback));
        } else if constexpr (std::is_same_v<T, engine::GameObject>) {
            LoadObjectAsync(std::move(name), std::move(callback));
        } else {
            static_assert(std::is_base_of_v<engine::Component, T>);
            LoadObjectAsync(std::move(name),
                            [callback = std::move(callback)](engine::GameObject* o) {
                                if (callback) callback(o ? o->GetComponent<T>() : nullptr);
                            });
        }
    }

    // Background loads asked for and not yet handed over.
    int pending() const { return *pending_; }

  private:
    engine::GameObject* LoadObject(std::string_view name);
    AudioClip* Clip(std::string_view name);
    void LoadObjectAsync(std::string name, std::function<void(engine::GameObject*)> callback);
    void LoadClipAsync(std::string name, std::function<void(AudioClip*)> callback);

    std::map<std::string, AudioClip, std::less<>> clips_;
    // A load finishing after the manager is gone (tests reset it) sees this expired and drops
    // its callback.
    std::shared_ptr<engine::OwnerState> owner_ = engine::MakeOwner("ResManager");
    std::shared_ptr<int> pending_ = std::make_shared<int>(0);
};
