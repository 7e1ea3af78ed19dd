#pragma once
// The material of a part on the 3D Mecha: named float and texture parameters that the Mecha view
// reads when it draws the part ("Vector1_69171069" is the build state: 0 built, 1 not built).
#include <map>
#include <memory>
#include <string>
#include <string_view>

class PartMaterial {
  public:
    explicit PartMaterial(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    // The parameter's value, or `fallback` when the material has no such parameter.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool HasFloat(std::string_view name) const { return floats_.count(std::string(name)) != 0; }
    void SetTexture(std::string_view name, std::string texture_path);
    // The texture's game path, or an empty text.
    std::string GetTexture(std::string_view name) const;
    const std::map<std::string, float>& floats() const { return floats_; }

  private:
    std::string path_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::string> textures_;
};

// Loads the packaged material at a game path ("Materials/Parts/mecha_1" is
// assets/Materials/Parts/mecha_1.json). A missing or unreadable file logs an error and gives a
// material without parameters, so the part still draws.
std::shared_ptr<PartMaterial> LoadPartMaterial(std::string_view game_path);
