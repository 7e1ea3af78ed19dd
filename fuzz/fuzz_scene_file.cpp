// Scene and prefab files: any text either builds objects or fails with a SceneFileError,
// leaving the scene as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"
#include "engine/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ScopedLogCapture quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Scene scene;
    scene.CreateObject("Existing");
    try {
        engine::BuildScene(scene, text, "Scenes/Fuzz.json");
    } catch (const engine::SceneFileError&) {
        if (scene.rootCount() != 1) std::abort();
    }
    try {
        engine::BuildPrefab(scene, text, "Prefabs/Fuzz.json");
    } catch (const engine::SceneFileError&) {
    }
    return 0;
}
