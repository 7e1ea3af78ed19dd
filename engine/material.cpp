/*
 * Stores and looks up a material's floats and textures by name: setting a name again replaces its
 * value, and reading an unset one returns the fallback or an empty text without adding it.
 */
#include "engine/material.h"

namespace engine {

void Material::SetFloat(std::string_view name, float value) {
    // The lookup compares the string_view directly; a string is built from it only for a new
    // entry.
    auto it = floats_.find(name);
    if (it == floats_.end()) {
        floats_.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

bool Material::HasFloat(std::string_view name) const {
    return floats_.find(name) != floats_.end();
}

void Material::SetTexture(std::string_view name, std::string texture_path) {
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        textures_.emplace(std::string(name), std::move(texture_path));
    } else {
        it->second = std::move(texture_path);
    }
}

std::string Material::GetTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? std::string() : it->second;
}

}  // namespace engine
