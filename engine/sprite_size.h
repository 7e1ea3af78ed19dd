#pragma once
// The native size of a packaged sprite, read from the file itself so headless runs and the
// desktop agree (Image.SetNativeSize).
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The largest side a sprite file may claim; a larger, infinite or NaN size is not believed.
inline constexpr float kMaxSpriteSide = 16384;

struct SpriteDims {
    float w = 0, h = 0;
    friend bool operator==(const SpriteDims&, const SpriteDims&) = default;
};

// Size in pixels of a PNG, or of an SVG's width/height (viewBox when those are absent or
// relative); nullopt for anything else or a damaged file.
std::optional<SpriteDims> ReadSpriteFileSize(const std::filesystem::path& file);

// The native size of the sprite at a game path ("Sprites/UI525/diamond").
std::optional<SpriteDims> SpriteSize(std::string_view game_path);

}  // namespace engine
