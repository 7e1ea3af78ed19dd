#pragma once
// The triangles of one drawn image: its rect after keeping the sprite's aspect, cut down by
// the fill (bars, countdown rings) and turned around the pivot. Backends only map `u, v` into
// their texture and draw.
#include <optional>
#include <vector>

#include "engine/draw_list.h"

namespace engine {

struct ImageVertex {
    float x, y;  // canvas coordinates
    float u, v;  // 0..1 across the sprite, v down
};

// The rect a sprite of `native_w` x `native_h` occupies when its aspect is kept: the largest
// centred rect of that shape inside `rect`.
RectF FitAspect(const RectF& rect, float native_w, float native_h);

// Triangles (three vertices each) covering the visible part of `image` drawn in `rect`.
// Empty when the fill hides it all.
std::vector<ImageVertex> ImageTriangles(const DrawImage& image, const RectF& rect);

// True when the image is an unrotated, unfilled rect a backend can copy directly.
bool IsPlainQuad(const DrawImage& image);

}  // namespace engine
