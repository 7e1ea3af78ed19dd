#pragma once
// Sprite textures by game path. SVGs are rasterised at the largest output size asked for so
// far (never blurry when drawn smaller); PNGs are loaded once.
#include <SDL.h>

#include <string>
#include <unordered_map>

#include "engine/sdl/text_renderer.h"

namespace engine::sdl {

struct SpriteTexture {
    SDL_Texture* texture = nullptr;  // null when the sprite is missing or broken
    int w = 0, h = 0;                // texture pixels
    float native_w = 0, native_h = 0;
};

class SpriteCache {
  public:
    SpriteCache(SDL_Renderer* renderer, RenderCounters& counters);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The texture of `game_path` good for drawing at `pixel_w` x `pixel_h` output pixels.
    const SpriteTexture& Get(const std::string& game_path, int pixel_w, int pixel_h);

  private:
    struct Entry {
        SpriteTexture sprite;
        bool svg = false;
        bool missing = false;
    };
    void Rasterise(const std::string& game_path, Entry& e, int pixel_w, int pixel_h);

    SDL_Renderer* renderer_;
    RenderCounters& counters_;
    std::unordered_map<std::string, Entry> cache_;
};

}  // namespace engine::sdl
