#include "engine/sdl/sdl_render_backend.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/image_geometry.h"
#include "engine/log.h"

namespace engine::sdl {
namespace {

Uint8 Channel(float v) {
    return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

SDL_Color ToSdl(const Color& c) {
    return SDL_Color{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// A logical rect moved onto whole output pixels: `dst` covers exactly `w` x `h` of them, so a
// texture of that size is copied one to one (sharp, and the fast path of every renderer).
struct PixelRect {
    SDL_FRect dst;
    int w, h;
};

PixelRect Snap(const RectF& r, float scale) {
    const long x0 = std::lround(r.x * scale), y0 = std::lround(r.y * scale);
    const int w = int(std::lround((r.x + r.w) * scale) - x0);
    const int h = int(std::lround((r.y + r.h) * scale) - y0);
    // A hair over the pixel edge: renderers truncate the scaled rect to whole pixels.
    constexpr float kHair = 0.01f;
    return {SDL_FRect{(float(x0) + kHair) / scale, (float(y0) + kHair) / scale,
                      (float(w) + kHair) / scale, (float(h) + kHair) / scale},
            w, h};
}

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer)
    : renderer_(renderer), text_(renderer, fonts_, counters_), sprites_(renderer, counters_) {}

SdlRenderBackend::~SdlRenderBackend() = default;

void SdlRenderBackend::Render(const DrawList& list) {
    Draw(list);
    SDL_RenderPresent(renderer_);
    last_ = list;
    text_.EndFrame();
    sprites_.EndFrame();
}

void SdlRenderBackend::Draw(const DrawList& list) {
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
    const int cw = int(std::lround(list.canvas_w)), ch = int(std::lround(list.canvas_h));
    if (lw != cw || lh != ch) SDL_RenderSetLogicalSize(renderer_, cw, ch);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    scale_ = std::min(sx, sy);

    SDL_RenderSetClipRect(renderer_, nullptr);
    // The letterbox bars take the canvas's clear colour too: one pass over the output.
    const SDL_Color clear = ToSdl(list.clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer_);

    clips_.clear();
    for (const DrawCommand& cmd : list.commands) {
        if (const auto* image = std::get_if<DrawImage>(&cmd)) {
            DrawImageCommand(*image);
        } else if (const auto* text = std::get_if<DrawText>(&cmd)) {
            DrawTextCommand(*text);
        } else if (const auto* clip = std::get_if<PushClip>(&cmd)) {
            PushClipRect(clip->rect);
        } else if (const auto* tris = std::get_if<DrawTriangles>(&cmd)) {
            DrawTrianglesCommand(*tris);
        } else {
            PopClipRect();
        }
    }
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderBackend::DrawImageCommand(const DrawImage& image) {
    const SDL_Color color = ToSdl(image.color);
    if (color.a == 0 || image.rect.w <= 0 || image.rect.h <= 0) return;
    RectF rect = image.rect;
    if (!image.sprite.empty() && image.preserve_aspect) {
        const auto [nw, nh] = sprites_.NativeSize(image.sprite);
        rect = FitAspect(rect, nw, nh);
    }
    const bool plain = IsPlainQuad(image);
    PixelRect px = Snap(rect, scale_);
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    if (!image.sprite.empty()) {
        const int pw = plain ? px.w : int(std::ceil(rect.w * scale_));
        const int ph = plain ? px.h : int(std::ceil(rect.h * scale_));
        const SpriteTexture& sprite = sprites_.Get(image.sprite, pw, ph);
        texture = sprite.texture;
        opaque = sprite.opaque && color.a == 255;
    }
    if (plain) {
        if (px.w <= 0 || px.h <= 0) return;
        if (texture) {
            // An opaque picture (a backdrop) is a plain copy: far cheaper in software.
            SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(texture, color.a);
            SDL_RenderCopyF(renderer_, texture, nullptr, &px.dst);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(renderer_, &px.dst);
        }
        return;
    }
    const std::vector<ImageVertex> tris = ImageTriangles(image, rect);
    if (tris.empty()) return;
    vertices_.clear();
    for (const ImageVertex& v : tris)
        vertices_.push_back(SDL_Vertex{SDL_FPoint{v.x, v.y}, color, SDL_FPoint{v.u, v.v}});
    if (texture) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), int(vertices_.size()), nullptr, 0);
}

void SdlRenderBackend::DrawTrianglesCommand(const DrawTriangles& tris) {
    const size_t n = tris.vertices.size() / 3 * 3;
    if (n == 0) return;
    SDL_Texture* texture = nullptr;
    if (!tris.texture.empty()) {
        texture = sprites_.Get(tris.texture, 256, 256).texture;
        if (texture) {
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
        }
    }
    vertices_.clear();
    vertices_.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const TriangleVertex& v = tris.vertices[i];
        vertices_.push_back(SDL_Vertex{SDL_FPoint{v.x, v.y}, ToSdl(v.color), SDL_FPoint{v.u, v.v}});
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), int(n), nullptr, 0);
}

void SdlRenderBackend::DrawTextCommand(const DrawText& t) {
    const Uint8 alpha = Channel(t.color.a);
    if (alpha == 0 || t.text.empty()) return;
    const TextBlock& block = text_.Get(t, scale_);
    if (!block.texture) return;
    const float w = float(block.w) / scale_, h = float(block.h) / scale_;
    const int slot_x = static_cast<int>(t.align) % 3, slot_y = static_cast<int>(t.align) / 3;
    float x = t.rect.x + (slot_x == 0 ? 0 : slot_x == 1 ? (t.rect.w - w) / 2 : t.rect.w - w);
    float y = t.rect.y + (slot_y == 0 ? 0 : slot_y == 1 ? (t.rect.h - h) / 2 : t.rect.h - h);
    // On whole output pixels, so the glyphs are copied one to one and stay sharp.
    const SDL_FRect dst = Snap(RectF{x, y, w, h}, scale_).dst;
    SDL_SetTextureAlphaMod(block.texture, alpha);
    if (t.rotation_deg == 0) {
        SDL_RenderCopyF(renderer_, block.texture, nullptr, &dst);
    } else {
        const SDL_FPoint center{t.pivot_x - x, t.pivot_y - y};
        SDL_RenderCopyExF(renderer_, block.texture, nullptr, &dst, t.rotation_deg, &center,
                          SDL_FLIP_NONE);
    }
}

void SdlRenderBackend::PushClipRect(const RectF& r) {
    const int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
    const int x1 = int(std::ceil(r.x + r.w)), y1 = int(std::ceil(r.y + r.h));
    SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (!clips_.empty()) {
        SDL_Rect both{0, 0, 0, 0};
        if (!SDL_IntersectRect(&clips_.back(), &rect, &both)) both = SDL_Rect{0, 0, 0, 0};
        rect = both;
    }
    clips_.push_back(rect);
    SDL_RenderSetClipRect(renderer_, &clips_.back());
}

void SdlRenderBackend::PopClipRect() {
    if (clips_.empty()) {
        if (!warned_unbalanced_clip_) engine::Debug::LogWarning("PopClip without PushClip");
        warned_unbalanced_clip_ = true;
        return;
    }
    clips_.pop_back();
    SDL_RenderSetClipRect(renderer_, clips_.empty() ? nullptr : &clips_.back());
}

bool SdlRenderBackend::SaveScreenshot(const std::filesystem::path& png) {
    Draw(last_);
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) {
        engine::Debug::LogError(std::string("screenshot: no output: ") + SDL_GetError());
        return false;
    }
    // The canvas part of the output, without the letterbox bars.
    const int vw = std::min(ow, int(std::lround(last_.canvas_w * scale_)));
    const int vh = std::min(oh, int(std::lround(last_.canvas_h * scale_)));
    std::vector<Uint32> pixels(size_t(ow) * size_t(oh));
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), ow * 4) !=
        0) {
        engine::Debug::LogError(std::string("screenshot: cannot read pixels: ") + SDL_GetError());
        return false;
    }
    for (Uint32& p : pixels) p |= 0xFF000000u;  // some targets leave alpha undefined
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), vw, vh, 32, ow * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, png.string().c_str()) == 0;
    if (!ok)
        engine::Debug::LogError("screenshot: cannot write " + png.string() + ": " + IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine::sdl
