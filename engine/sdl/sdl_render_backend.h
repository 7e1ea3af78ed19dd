#pragma once
// Draws the frame's list with an SDL_Renderer into a 1080 x 1920 logical canvas, scaled and
// letterboxed to the window; texts and SVG sprites are rasterised at the real pixel size.
//
// Only what changed is drawn: the frame is kept in a texture of the canvas's output size, the
// list is compared with the previous frame's command by command, and the old and new boxes of
// the commands that differ are joined into a few areas. Each area is cleared and drawn again
// from the commands that meet it, clipped to it; then the texture is presented. A frame that
// changes most of the canvas (a panel opening, a new scene, a resized window) is drawn whole.
// With a software renderer a command's untextured triangles (the Mecha) are drawn by the CPU
// into a picture of their own and copied onto the frame at once (`TriangleLayer`); a model whose
// picture comes again unchanged at the same pixels (floating by less than a pixel) counts as
// unchanged.
#include <SDL.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/sdl/font_manager.h"
#include "engine/sdl/sprite_cache.h"
#include "engine/sdl/text_renderer.h"
#include "engine/sdl/triangle_layer.h"

namespace engine::sdl {

class SdlRenderBackend final : public RenderBackend {
  public:
    // `renderer` must outlive the backend.
    explicit SdlRenderBackend(SDL_Renderer* renderer);
    ~SdlRenderBackend() override;

    // Draws and presents. While a see-through fill of the whole canvas dims what lies under
    // it (a panel's backdrop), the models under it (untextured triangles) keep the shape they
    // had when it came: the Mecha stands still behind an open panel instead of being drawn
    // again every frame.
    void Render(const DrawList& list) override;
    // Writes the last frame (the canvas without letterbox bars) as PNG at output size.
    bool SaveScreenshot(const std::filesystem::path& png) override;
    // The last frame's canvas pixels (ARGB8888, alpha opaque), `w` x `h`; false with a logged
    // error when there is none.
    bool ReadFrame(std::vector<Uint32>& pixels, int& w, int& h);

    // Off: every frame is drawn whole (for comparing both ways).
    void SetPartialRedraw(bool on) { partial_ = on; }
    // On: untextured triangles are drawn by the CPU into one picture per command and copied
    // onto the frame at once (`TriangleLayer`); off: the renderer draws them one by one. On
    // by default with a software renderer, where it is much cheaper.
    void SetOwnTriangles(bool on) { own_triangles_ = on; }
    // Output pixels the last frame drew (its areas), and how many areas.
    int lastDrawnPixels() const { return drawn_pixels_; }
    int lastAreaCount() const { return int(areas_.size()); }

    const RenderCounters& counters() const { return counters_; }
    // Sprites to rasterise ahead, and those drawn lately (see `SpriteCache`).
    void PrefetchSprites(std::vector<SpriteWant> wants) { sprites_.Prefetch(std::move(wants)); }
    std::vector<SpriteWant> DrawnSprites() const { return sprites_.Drawn(); }
    void FinishPrefetch() { sprites_.FinishPrefetch(); }
    size_t PrefetchedWaiting() { return sprites_.prefetchedWaiting(); }
    // Output pixels per logical pixel in the last frame.
    float scale() const { return scale_; }

  private:
    // Where the text's block lands on the canvas, in logical pixels.
    struct TextPlace {
        SDL_Texture* texture = nullptr;
        RectF rect;
    };
    // Where an image lands in output pixels and the texture it is drawn from.
    struct ImagePlace {
        bool shown = false, plain = false, opaque = false;
        SDL_Color color{255, 255, 255, 255};
        RectF rect;
        SDL_FRect dst{0, 0, 0, 0};  // output pixels, for a plain copy
        int w = 0, h = 0;           // whole output pixels of `dst`
        SDL_Texture* texture = nullptr;
    };
    ImagePlace PlaceImage(const DrawImage& image);
    const DrawList& FreezeUnderDim(const DrawList& list);
    void KeepTextures(const DrawList& list);
    bool PrepareTarget(const DrawList& list);
    void ComputeBoxes(const DrawList& list);
    void ChooseAreas(const DrawList& list, bool whole);
    void DrawArea(const DrawList& list, const SDL_Rect& area);
    void Present(const DrawList& list);
    void DrawImageCommand(const DrawImage& image);
    TextPlace PlaceText(const DrawText& text);
    void DrawTextCommand(const DrawText& text);
    void DrawTrianglesCommand(const DrawTriangles& tris, size_t index);
    std::optional<TriangleLayer::Result> PrepareLayer(const DrawTriangles& tris, size_t index);
    void PushClipRect(const RectF& rect);
    void PopClipRect();
    SDL_Rect ClipPixels(const RectF& rect) const;

    SDL_Renderer* renderer_;
    RenderCounters counters_;
    FontManager fonts_;
    TextRenderer text_;
    SpriteCache sprites_;
    std::vector<SDL_Rect> clips_;  // output pixels of the target
    std::vector<SDL_Vertex> vertices_;
    DrawList last_;
    float scale_ = 1;
    bool warned_unbalanced_clip_ = false;

    SDL_Texture* target_ = nullptr;  // the kept frame, canvas_w x canvas_h output pixels
    int target_w_ = 0, target_h_ = 0;
    bool partial_ = true;
    bool have_frame_ = false;  // the target holds `last_` drawn at `scale_`
    // Per command of the current and the last frame: the output pixels it may touch, and the
    // clip it is drawn under.
    struct Box {
        SDL_Rect box{0, 0, 0, 0};
        SDL_Rect clip{0, 0, 0, 0};
        int layer = -1;  // triangles: their picture in `layers_`
    };
    std::vector<Box> boxes_, last_boxes_;
    std::vector<SDL_Rect> areas_;
    std::vector<SDL_Rect> dirty_clips_;
    std::vector<std::string> settled_;
    // The models' vertices under the dim since it came, and the list drawn with them.
    std::vector<std::vector<TriangleVertex>> frozen_;
    DrawList dimmed_;
    int drawn_pixels_ = 0;

    bool own_triangles_ = false;
    bool last_own_triangles_ = false;  // the last frame's pictures were drawn by the CPU
    // One picture per triangles command, in the list's order; whether it is ready this frame.
    std::vector<TriangleLayer> layers_;
    std::vector<bool> layer_ready_;
    // Per picture, the last canvas triangles it stood for (drawn from them, or found to be
    // its own moved) and the scale then: triangles that come again all moved alike from them
    // (a floating model) move the picture without being converted and compared corner by
    // corner.
    struct LayerSource {
        std::vector<TriangleVertex> vertices;
        float scale = 0;
    };
    std::vector<LayerSource> sources_;
};

}  // namespace engine::sdl
