#pragma once
// The material of a part on the 3D Mecha: named float and texture parameters that the Mecha view
// reads when it draws the part ("Vector1_69171069" is the build state: 0 built, 1 not built).
#include <memory>
#include <string>
#include <string_view>

#include "engine/material.h"

class PartMaterial : public engine::Material {
  public:
    using engine::Material::Material;
};

// Loads the packaged material at a game path ("Materials/Parts/mecha_1" is
// assets/Materials/Parts/mecha_1.json). A missing or unreadable file logs an error and gives a
// material without parameters, so the part still draws.
std::shared_ptr<PartMaterial> LoadPartMaterial(std::string_view game_path);
