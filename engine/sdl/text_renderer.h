#pragma once
// Lays out and rasterises UI texts into textures at the output pixel size, and keeps them:
// a frame whose texts did not change renders no glyphs and creates no textures.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/draw_list.h"
#include "engine/sdl/font_manager.h"

namespace engine::sdl {

struct RenderCounters {
    uint64_t textures_created = 0;  // every SDL texture made (texts and sprites)
    uint64_t glyph_renders = 0;     // SDL_ttf rasterisations (one per run of one font)
    uint64_t text_cache_hits = 0;
    uint64_t sprite_rasterisations = 0;
    uint64_t sprites_prefetched = 0;       // ... of them rasterised ahead (SpriteCache::Prefetch)
    uint64_t full_redraws = 0;             // frames drawn whole
    uint64_t partial_redraws = 0;          // frames drawn only where they changed (maybe nowhere)
    uint64_t triangle_pictures_drawn = 0;  // triangle commands drawn into their picture
    uint64_t triangle_pictures_moved = 0;  // ... and only moved, their last picture reused
};

// A text block ready to draw: `w` x `h` output pixels; `texture` is null for empty text.
struct TextBlock {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
};

// The logical size a text's block takes when drawn at `scale` output pixels per logical pixel,
// after it grew as far as its box allows (DrawText::grow).
struct TextExtent {
    float w = 0, h = 0;
};
TextExtent MeasureText(FontManager& fonts, const DrawText& text, float scale);

// Where a block of `w` x `h` logical pixels lands in the text's rect by its alignment.
RectF PlaceTextBlock(const DrawText& text, float w, float h);

// Where one line of text without breaks (code points and their advances in pixels) is
// broken to fit `max_w`: index ranges [begin, end) per drawn line, spaces at the breaks left
// out. Lines break after spaces and between CJK characters, never before closing punctuation;
// a CJK text whose last line would hold only one or two characters has its lines evened out
// in the same number instead.
std::vector<std::pair<size_t, size_t>> WrapLine(const std::vector<char32_t>& cps,
                                                const std::vector<int>& advances, float max_w);

class TextRenderer {
  public:
    TextRenderer(SDL_Renderer* renderer, FontManager& fonts, RenderCounters& counters);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The block for `text` rasterised at `scale` output pixels per logical pixel. Only the
    // colour's alpha is left to the caller (texture alpha), so fades reuse the block.
    const TextBlock& Get(const DrawText& text, float scale);

    // Drops blocks that no frame used for a while.
    void EndFrame();
    size_t cached() const { return cache_.size(); }

  private:
    struct Entry {
        TextBlock block;
        uint64_t last_used = 0;
    };
    TextBlock Build(const DrawText& text, float scale);

    SDL_Renderer* renderer_;
    FontManager& fonts_;
    RenderCounters& counters_;
    std::unordered_map<std::string, Entry> cache_;
    uint64_t frame_ = 0;
};

}  // namespace engine::sdl
