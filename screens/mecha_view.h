#pragma once
// The 3D Mecha area of the game scene: the camera, the five Mecha models drawn with the shared
// part materials, the viewer, the floating motion and the backdrop, as scene files name them.
#include <memory>
#include <string_view>

#include "engine/mesh3d.h"
#include "engine/model_view.h"

// Scene types "Camera3D", "ModelView", "Rotation", "MoveRandom", "MyDepthOfField", "ViewModel"
// and "FpsText".
void RegisterMechaViewComponents();

// Binds slot j of `view` to part material j of the configuration tables, looked up at every
// draw: the part panel and the Mecha panel change those materials in place.
void BindPartMaterials(engine::ModelView& view);

// The model at a game path ("Models/Mecha1"), read once and shared by every view showing it;
// null (logged) when it cannot be loaded.
std::shared_ptr<const engine::Model> SharedModel(std::string_view game_path);
