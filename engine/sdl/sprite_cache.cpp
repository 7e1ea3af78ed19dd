#include "engine/sdl/sprite_cache.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/asset_paths.h"
#include "engine/log.h"
#include "engine/sprite_size.h"

namespace engine::sdl {
namespace {

// Rasterise a little above the asked size so a small scale tween does not redo it each frame.
int RoundUp(int px) {
    return std::max(1, (px + 31) / 32 * 32);
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, RenderCounters& counters)
    : renderer_(renderer), counters_(counters) {}

SpriteCache::~SpriteCache() {
    for (auto& [path, e] : cache_) {
        if (e.sprite.texture) SDL_DestroyTexture(e.sprite.texture);
    }
}

const SpriteTexture& SpriteCache::Get(const std::string& game_path, int pixel_w, int pixel_h) {
    auto [it, inserted] = cache_.try_emplace(game_path);
    Entry& e = it->second;
    if (e.missing) return e.sprite;
    if (inserted || (e.svg && (pixel_w > e.sprite.w || pixel_h > e.sprite.h)))
        Rasterise(game_path, e, pixel_w, pixel_h);
    return e.sprite;
}

void SpriteCache::Rasterise(const std::string& game_path, Entry& e, int pixel_w, int pixel_h) {
    auto file = ResolveAsset(game_path, {".svg", ".png"});
    if (!file) {
        engine::Debug::LogWarning("sprite not found: " + game_path);
        e.missing = true;
        return;
    }
    e.svg = file->extension() == ".svg";
    SDL_Surface* surface = nullptr;
    if (e.svg) {
        const auto native = ReadSpriteFileSize(*file);
        if (native) {
            e.sprite.native_w = native->w;
            e.sprite.native_h = native->h;
        }
        // Keep the drawing's shape: SDL_image fits it into the asked box.
        int w = RoundUp(std::max(pixel_w, e.sprite.w));
        int h = RoundUp(std::max(pixel_h, e.sprite.h));
        if (native && native->w > 0 && native->h > 0) {
            const float k = std::max(float(w) / native->w, float(h) / native->h);
            w = std::max(1, int(native->w * k + 0.5f));
            h = std::max(1, int(native->h * k + 0.5f));
        }
        if (SDL_RWops* rw = SDL_RWFromFile(file->string().c_str(), "rb")) {
            surface = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(file->string().c_str());
    }
    if (!surface) {
        engine::Debug::LogError("cannot load sprite " + file->string() + ": " + IMG_GetError());
        e.missing = true;
        return;
    }
    if (!e.svg) {
        e.sprite.native_w = float(surface->w);
        e.sprite.native_h = float(surface->h);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    const int tw = surface->w, th = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) {
        engine::Debug::LogError("sprite texture failed: " + std::string(SDL_GetError()));
        e.missing = true;
        return;
    }
    ++counters_.textures_created;
    ++counters_.sprite_rasterisations;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (e.sprite.texture) SDL_DestroyTexture(e.sprite.texture);
    e.sprite.texture = texture;
    e.sprite.w = tw;
    e.sprite.h = th;
}

}  // namespace engine::sdl
