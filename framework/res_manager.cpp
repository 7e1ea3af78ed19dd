#include "framework/res_manager.h"

#include <string>

#include "engine/asset_paths.h"
#include "engine/log.h"
#include "engine/scene_file.h"
#include "engine/tasks.h"
#include "engine/world.h"
#include "framework/mono_manager.h"
#include "framework/pool_manager.h"

namespace {

void LogMissing(std::string_view name) {
    engine::Debug::LogError("没有找到资源: " + std::string(name));
}

// Hands a clip over a frame after it was asked for, on the per-frame host. A coroutine takes
// what it needs as parameters: they live in its frame for as long as it waits.
engine::Task DeliverClip(engine::OwnerRef alive, std::shared_ptr<int> pending, std::string name,
                         std::function<void(AudioClip*)> callback) {
    co_await engine::NextFrame();
    --*pending;
    if (alive.expired()) co_return;
    AudioClip* clip = ResManager::GetInstance().load<AudioClip>(name);
    if (callback) callback(clip);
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
    MonoManager::GetInstance().StartCoroutine(
        DeliverClip(owner_, pending_, std::move(name), std::move(callback)));
}
