#pragma once
// What one frame shows: a flat list of draw commands in painter's order, produced from the
// scene tree and consumed by a render backend (SDL on the desktop, nothing headless).
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// Logical canvas coordinates: origin top-left, y down, 1080 wide.
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const RectF&, const RectF&) = default;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// Where the fill starts: Horizontal 0 = left, 1 = right; Vertical 0 = bottom, 1 = top;
// Radial360 0 = bottom, 1 = right, 2 = top, 3 = left (clockwise when `fill_clockwise`).
struct DrawImage {
    RectF rect;
    float rotation_deg = 0;  // clockwise, around (pivot_x, pivot_y)
    float pivot_x = 0, pivot_y = 0;
    std::string sprite;  // game path ("Sprites/UI525/diamond"); empty = plain colour
    Color color;         // alpha already multiplied by canvas groups
    FillMethod fill = FillMethod::None;
    float fill_amount = 1;
    int fill_origin = 0;
    bool fill_clockwise = true;
    bool preserve_aspect = false;
};

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct DrawText {
    RectF rect;
    float rotation_deg = 0;
    float pivot_x = 0, pivot_y = 0;
    std::string text;  // UTF-8, may hold <color=..> and <size=..> tags when `rich`
    std::string font;  // "Arial", "DroidSansChinese", ...
    int size = 14;     // logical pixels
    Color color;
    TextAlign align = TextAlign::UpperLeft;
    bool rich = true;
    bool wrap = true;  // wrap at rect width; otherwise overflow
    float line_spacing = 1;
    // The player's text size: drawn up to `size` x `grow`, and at the largest size between
    // `size` and that which still fits the rect (wrapped, when `wrap`); never below `size`.
    float grow = 1;
};

// Everything until the matching PopClip is clipped to `rect` (scroll areas, masks).
struct PushClip {
    RectF rect;
};
struct PopClip {};

struct TriangleVertex {
    float x = 0, y = 0;  // canvas, y down
    Color color;
    float u = 0, v = 0;
    friend bool operator==(const TriangleVertex&, const TriangleVertex&) = default;
};

// Triangles drawn in order with alpha blending, three vertices each (3D views, effects).
struct DrawTriangles {
    std::vector<TriangleVertex> vertices;
    std::string texture;  // game path of a sprite sampled at (u, v); empty = vertex colours only
};

using DrawCommand = std::variant<DrawImage, DrawText, PushClip, PopClip, DrawTriangles>;

struct DrawList {
    float canvas_w = 1080, canvas_h = 1920;
    Color clear{0.02f, 0.03f, 0.07f, 1};
    std::vector<DrawCommand> commands;
};

// Draws a frame's list. The SDL one lives in engine/sdl; headless runs use NullRenderBackend.
class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual void Render(const DrawList& list) = 0;
    // Writes the last rendered frame as PNG; false (with a logged error) on failure.
    virtual bool SaveScreenshot(const std::filesystem::path& png) = 0;
};

class NullRenderBackend final : public RenderBackend {
  public:
    void Render(const DrawList& list) override { last_ = list; }
    bool SaveScreenshot(const std::filesystem::path&) override { return false; }
    const DrawList& last() const { return last_; }

  private:
    DrawList last_;
};

}  // namespace engine
