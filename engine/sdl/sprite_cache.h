#pragma once
// Sprite textures by game path and drawn size. Each texture is made at exactly the output
// pixel size it is drawn at, so drawing is a plain copy (sharp, and the cheap path of the
// software renderer); SVGs are rasterised for that size, PNGs scaled from the loaded image.
//
// A sprite whose drawn size changes from frame to frame (a zoom or a pop-in) is not made
// again for every size: while it keeps changing it is drawn from copies on a ladder of sizes
// (about 9 % apart) scaled down from one large picture of it, which is rasterised again only
// when the sprite grows past it; once the size holds for a few frames the exact one is made.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/sdl/text_renderer.h"

namespace engine::sdl {

struct SpriteTexture {
    SDL_Texture* texture = nullptr;  // null when the sprite is missing or broken
    int w = 0, h = 0;                // texture pixels
    float native_w = 0, native_h = 0;
    bool opaque = false;  // no see-through pixel: may be copied without blending
};

// A sprite at a drawn size, for rasterising ahead.
struct SpriteWant {
    std::string game_path;
    int w = 0, h = 0;
};

// The SVG sprites a window drew, kept beside the save so the next start rasterises them ahead
// (`SpriteCache::Prefetch`) while the loading screen waits. Only names and sizes are kept, the
// pictures are always made from the current files, so changed assets need no invalidation; a
// file that does not read as such a list (or a line that does not) gives nothing.
bool SaveSpriteWants(const std::filesystem::path& file, const std::vector<SpriteWant>& wants);
std::vector<SpriteWant> ReadSpriteWants(const std::filesystem::path& file);

class SpriteCache {
  public:
    SpriteCache(SDL_Renderer* renderer, RenderCounters& counters);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The texture of `game_path` for drawing at `pixel_w` x `pixel_h` output pixels.
    const SpriteTexture& Get(const std::string& game_path, int pixel_w, int pixel_h);
    // The same with `tint` (colour and alpha) already multiplied into its pixels, so it is
    // drawn as a plain copy: SDL's software renderer blends colour- or alpha-modulated
    // textures on a path several times slower. Kept while some frame draws that tint.
    const SpriteTexture& Get(const std::string& game_path, int pixel_w, int pixel_h,
                             SDL_Color tint);
    // The sprite's own size, or 0 x 0 when it is missing.
    std::pair<float, float> NativeSize(const std::string& game_path);

    // Rasterises these SVG sprites on a thread of their own; a later Get at one of these sizes
    // takes the picture instead of rasterising it (or, when the thread has not got to it yet,
    // rasterises it itself and the thread skips it). Once per cache.
    void Prefetch(std::vector<SpriteWant> wants);
    // Waits until the thread has made all it was asked (for tests and tools).
    void FinishPrefetch() {
        if (prefetch_.joinable()) prefetch_.join();
    }
    // How many pictures made ahead wait to be asked for; let go 600 frames in.
    size_t prefetchedWaiting() {
        std::lock_guard lock(ready_mutex_);
        return ready_.size();
    }
    // The SVG sprites rasterised so far, in order, by path and size (a step of a changing
    // size is counted at the size it was made at).
    std::vector<SpriteWant> Drawn() const;

    // Sprites whose size settled after changing since the last call: where they are drawn the
    // exact picture now replaces the ladder's copy, so they are to be drawn again.
    bool TakeSettled(std::vector<std::string>& out);

    // Drops sizes no frame drew for a while (after a scale animation, say), and tints the
    // last frames did not draw (a fade asks for a new one every frame).
    void EndFrame();

  private:
    struct Source {
        bool loaded = false, missing = false, svg = false;
        std::string game_path, file;
        SDL_Surface* image = nullptr;  // PNG pixels (ARGB8888); SVGs are read per size
        float native_w = 0, native_h = 0;
        // The largest picture of an SVG made while its size was changing, to scale from.
        SDL_Surface* large = nullptr;
        uint64_t large_used = 0;
        // The last size asked for that was not there: since when, and when last.
        int miss_w = 0, miss_h = 0;
        uint64_t miss_since = 0, miss_last = 0;
        bool changing = false;  // the size changed on consecutive frames
    };
    struct Sized {
        SpriteTexture sprite;
        SDL_Surface* pixels = nullptr;  // kept to bake tints from
        uint64_t last_used = 0;
        uint64_t made = 0;  // the frame it was made in
    };
    // The entry of `key_` for `game_path` at that size, made when missing; null when the
    // sprite cannot be drawn.
    // The kept entry at that size (a ladder copy when `step`), with `key_` set to its key.
    Sized* Find(const std::string& game_path, int w, int h, bool step);
    Sized* SizedFor(const std::string& game_path, int pixel_w, int pixel_h);
    Source& SourceFor(const std::string& game_path);
    void Evict(std::unordered_map<std::string, Sized>& cache, uint64_t after);
    SDL_Surface* Rasterise(Source& src, int w, int h);
    SDL_Surface* TakePrefetched(const std::string& game_path, int w, int h);
    // Ends the thread and frees what it made that was not asked for.
    void DropPrefetched();
    static std::string HintKey(const std::string& game_path, int w, int h);
    // Whether the sprite's size keeps changing, given that `w` x `h` is not there this frame.
    bool Changing(Source& src, int w, int h);
    // A copy for a changing size: the nearest size of the ladder at or above `w` x `h`.
    Sized* StepFor(const std::string& game_path, Source& src, int w, int h);
    Sized* Keep(Source& src, SDL_Surface* surface, int w, int h);

    SDL_Renderer* renderer_;
    RenderCounters& counters_;
    std::unordered_map<std::string, Source> sources_;
    std::unordered_map<std::string, Sized> sized_;
    std::unordered_map<std::string, Sized> tinted_;
    SpriteTexture missing_;
    std::string key_;
    uint64_t frame_ = 0;
    std::vector<std::string> settled_;
    std::vector<SpriteWant> made_;
    uint64_t trimmed_after_ = 0;  // rasterisations when the heap was last given back

    std::thread prefetch_;
    std::atomic<bool> stop_{false};
    std::unordered_set<std::string> wanted_;  // asked ahead and not yet taken
    std::mutex ready_mutex_;
    std::unordered_map<std::string, SDL_Surface*> ready_;  // made ahead, by HintKey
    std::unordered_set<std::string> claimed_;              // made or being made by either side
};

}  // namespace engine::sdl
