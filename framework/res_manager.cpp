#include "framework/res_manager.h"

#include <string>

#include "engine/asset_paths.h"
#include "engine/log.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "framework/pool_manager.h"

namespace {

void LogMissing(std::string_view name) {
    engine::Debug::LogError("没有找到资源: " + std::string(name));
}

}  // namespace

ResManager::ResManager() {
    // Objects loaded through here may carry the pool's components.
    RegisterPoolComponents();
}

engine::GameObject* ResManager::LoadObject(std::string_view name) {
    try {
        return engine::World::Current().Instantiate(name);
    } catch (const engine::SceneFileError&) {
        // Already logged by the scene file reader.
        return nullptr;
    }
}

AudioClip* ResManager::Clip(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return &it->second;
    if (!engine::ResolveAsset(name, {".wav", ".ogg", ".mp3", ".flac"})) {
        LogMissing(name);
        return nullptr;
    }
    return &clips_.emplace(std::string(name), AudioClip{std::string(name)}).first->second;
}

void ResManager::LoadObjectAsync(std::string name,
                                 std::function<void(engine::GameObject*)> callback) {
    ++*pending_;
    engine::World::Current().InstantiateAsync(
        std::move(name), [alive = engine::OwnerRef(owner_), pending = pending_,
                          callback = std::move(callback)](engine::GameObject* made) {
            --*pending;
            if (!alive.expired() && callback) callback(made);
        });
}

void ResManager::LoadClipAsync(std::string name, std::function<void(AudioClip*)> callback) {
    ++*pending_;
    // The sound file itself is read by the audio backend; what waits a frame here is the
    // hand-over, so callers see the same timing as for objects.
    engine::World::Current().tasks().Invoke(
        owner_, 0, [this, name = std::move(name), callback = std::move(callback)] {
            --*pending_;
            AudioClip* clip = Clip(name);
            if (callback) callback(clip);
        });
}
