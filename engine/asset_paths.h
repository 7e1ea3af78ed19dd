#pragma once
// Packaged assets are addressed by their game path without extension: "Prefabs/Reminder" is
// assets/Prefabs/Reminder.json, "Sprites/UI525/diamond" is assets/Sprites/UI525/diamond.svg.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace engine {

// The folder that holds the packaged assets (set from --assets or the build's default).
void SetAssetsRoot(const std::filesystem::path& root);
const std::filesystem::path& AssetsRoot();

// The file of a game path with the first extension that exists, or nullopt. A path that
// leaves the assets folder ("..", absolute) resolves to nothing.
std::optional<std::filesystem::path> ResolveAsset(std::string_view game_path,
                                                  std::initializer_list<std::string_view> exts);

// The game path ("Scenes/Game") of a file under the assets root given by its path on disk
// ("assets/Scenes/Game.json", relative to the working folder or absolute), or nullopt when the
// file is not there or lies outside the root.
std::optional<std::string> GamePathOfFile(const std::filesystem::path& file);

}  // namespace engine
