#pragma once
// Draws the frame's list with an SDL_Renderer into a 1080 x 1920 logical canvas, scaled and
// letterboxed to the window; texts and SVG sprites are rasterised at the real pixel size.
#include <SDL.h>

#include <filesystem>
#include <vector>

#include "engine/draw_list.h"
#include "engine/sdl/font_manager.h"
#include "engine/sdl/sprite_cache.h"
#include "engine/sdl/text_renderer.h"

namespace engine::sdl {

class SdlRenderBackend final : public RenderBackend {
  public:
    // `renderer` must outlive the backend.
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend() override;

    // Draws and presents.
    void Render(const DrawList& list) override;
    // Draws the last frame again without presenting and writes it as PNG at output size.
    bool SaveScreenshot(const std::filesystem::path& png) override;

    const RenderCounters& counters() const { return counters_; }
    // Output pixels per logical pixel in the last frame.
    float scale() const { return scale_; }

  private:
    void Draw(const DrawList& list);
    void DrawImageCommand(const DrawImage& image);
    void DrawTextCommand(const DrawText& text);
    void DrawTrianglesCommand(const DrawTriangles& tris);
    void PushClipRect(const RectF& rect);
    void PopClipRect();

    SDL_Renderer* renderer_;
    RenderCounters counters_;
    FontManager fonts_;
    TextRenderer text_;
    SpriteCache sprites_;
    std::vector<SDL_Rect> clips_;
    std::vector<SDL_Vertex> vertices_;
    DrawList last_;
    float scale_ = 1;
    bool warned_unbalanced_clip_ = false;
};

}  // namespace engine::sdl
