#pragma once
// A stand-alone view of one Mecha on its platform, for the desktop window and screenshots:
// scene names "MechaView/3" (Mecha 3 fully built) and "MechaView/3/0.5" (half built, the
// frame first and the thrusters last).
#include <optional>
#include <string_view>

namespace gorvath_screens {

struct MechaPreviewScene {
    int mecha = 1;
    float unbuilt = 0;  // 0 = every part built, 1 = every part a hologram
};

// nullopt when `name` is not a Mecha view scene.
std::optional<MechaPreviewScene> ParseMechaPreviewScene(std::string_view name);

// Build state of part `index` (0-27) when `unbuilt` of the Mecha is still to build.
float PreviewBuildState(int index, float unbuilt);

// Fills the current world with the Mecha view: backdrop, camera, platform and the Mecha.
// False (logged) when the model cannot be loaded.
bool BuildMechaPreview(const MechaPreviewScene& scene);

}  // namespace gorvath_screens
