/*
 * Decodes an image file once into a row-packed copy of 32-bit pixels, from which a caller can
 * sample one pixel, count those close to a colour in a rectangle, or count the different values.
 * The constructor does all the file and SDL work, so the queries read only the copy. A failed load
 * or conversion leaves zero size and no pixels, which ok() reports: check it before calling At,
 * while the counting methods then return 0.
 */
#pragma once
// Reads a PNG back for the window tests and answers questions about regions of it.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/draw_list.h"

namespace gorvath_test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class PngProbe {
  public:
    explicit PngProbe(const std::filesystem::path& file) {
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (!loaded) return;
        // One fixed format lets At shift the channels out whatever the file was stored as.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (!s) return;
        w_ = s->w;
        h_ = s->h;
        px_.resize(size_t(w_) * size_t(h_));
        for (int y = 0; y < h_; ++y) {
            // Rows are stepped by pitch, in bytes, since a surface row may be longer than w * 4;
            // the copy drops the padding.
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w_; ++x) px_[size_t(y) * size_t(w_) + size_t(x)] = row[x];
        }
        SDL_FreeSurface(s);
    }
    bool ok() const { return w_ > 0; }
    int w() const { return w_; }
    int h() const { return h_; }
    // There is no range check here: x and y must lie inside the image. CountNear clamps before it
    // calls this.
    Rgb At(int x, int y) const {
        const uint32_t p = px_[size_t(y) * size_t(w_) + size_t(x)];
        return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    }
    // Pixels of the region (in PNG pixels) within `tolerance` of `want` on every channel.
    int CountNear(int x0, int y0, int x1, int y1, Rgb want, int tolerance = 40) const {
        int n = 0;
        // The far edges are left out, so x0 = 50 with x1 = 51 looks at one column.
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) {
                const Rgb c = At(x, y);
                if (std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
                    std::abs(c.b - want.b) <= tolerance)
                    ++n;
            }
        }
        return n;
    }
    // The same for a logical canvas rect, given output pixels per logical pixel.
    int CountNear(const engine::RectF& r, float scale, Rgb want, int tolerance = 40) const {
        return CountNear(int(r.x * scale), int(r.y * scale), int((r.x + r.w) * scale),
                         int((r.y + r.h) * scale), want, tolerance);
    }
    size_t DistinctColours() const { return std::set<uint32_t>(px_.begin(), px_.end()).size(); }

  private:
    int w_ = 0, h_ = 0;
    std::vector<uint32_t> px_;
};

// Rounds to the nearest level: 0.5 gives 127.5 and so 128.
inline Rgb ToRgb(const engine::Color& c) {
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}

}  // namespace gorvath_test
