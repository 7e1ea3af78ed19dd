#pragma once
// A surface's look as named parameters: floats ("Vector1_...") and textures (game paths). Model
// views read them every frame, so a change shows on the next frame.
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Material {
  public:
    explicit Material(std::string path = {}) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }
    void SetFloat(std::string_view name, float value);
    // The parameter's value, or `fallback` when the material has no such parameter.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool HasFloat(std::string_view name) const;
    void SetTexture(std::string_view name, std::string texture_path);
    // The texture's game path, or an empty text.
    std::string GetTexture(std::string_view name) const;
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, std::string, std::less<>>& textures() const { return textures_; }

  private:
    std::string path_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::string, std::less<>> textures_;
};

}  // namespace engine
