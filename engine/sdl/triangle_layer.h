#pragma once
// A list of untextured triangles (a 3D model's faces) drawn by the CPU, in order, into one
// picture of their pixel box, which is then blended onto the frame in a single copy.
//
// SDL's software renderer blends every see-through triangle through a temporary surface of
// its own; here the picture is filled straight away. It covers the same pixels as SDL does
// (corners cut to whole pixels, pixel centres sampled, the top and left edges kept): opaque
// faces are written, see-through ones blended over what the picture already holds, so the
// copy onto the frame gives what drawing them one by one gives: the same where a face lies
// over nothing or over a solid face, within a few levels where see-through faces pile up.
//
// A one-coloured quad sent as two triangles (a model's outline, a four-cornered face) is filled
// as one, row by row: the same pixels, set up once.
//
// When the same triangles come again only moved (a model floating up and down: its corners
// all move by nearly the same amount, its shades change by a level or two), the last picture
// is reused at the nearest whole pixel instead of being drawn again.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine::sdl {

class TriangleLayer {
  public:
    TriangleLayer() = default;
    ~TriangleLayer();
    TriangleLayer(const TriangleLayer&) = delete;
    TriangleLayer& operator=(const TriangleLayer&) = delete;
    TriangleLayer(TriangleLayer&& other) noexcept;
    TriangleLayer& operator=(TriangleLayer&& other) noexcept;

    enum class Result {
        Empty,  // nothing to show
        Drawn,  // the triangles were drawn into the picture
        Moved,  // the last picture is shown at a new place
    };
    // Makes the picture of `vertices` (three per triangle, output pixels), cut to `clip`.
    Result Prepare(const std::vector<SDL_Vertex>& vertices, const SDL_Rect& clip);
    // The same for triangles known to be the picture's own all moved alike, shades unchanged,
    // with their first corner now at `first`: true when the picture is shown moved, false
    // when that cannot be told without the triangles (Prepare then decides).
    bool PrepareShifted(SDL_FPoint first, const SDL_Rect& clip);
    // Blends the picture onto the renderer's target at its place (under the renderer's clip).
    void Draw(SDL_Renderer* renderer);

    // The picture: `place.w` x `place.h` ARGB8888 pixels, not premultiplied, transparent
    // where no triangle covers; `place` is where it lands on the target.
    const std::vector<Uint32>& pixels() const { return pixels_; }
    const SDL_Rect& place() const { return place_; }

    // A triangle's corner cut to whole output pixels, in half pixels (pixel centres odd).
    struct Corner {
        long long x, y;
    };

  private:
    bool SameShapeMoved(const std::vector<SDL_Vertex>& vertices, SDL_Point& offset) const;
    // Shows the picture moved by `offset` when its clipped edge stays out of sight.
    bool ShowMoved(SDL_Point offset, const SDL_Rect& clip);
    void Rasterise(const std::vector<SDL_Vertex>& vertices);
    struct Paint;
    void Blend(size_t i, const Paint& paint);
    void FillConvex(const Corner* p, int n, bool clockwise, int cx0, int cx1, int cy0, int cy1,
                    const Paint& paint);
    void Resolve();

    std::vector<Uint32> pixels_;
    // Pixels under more than one see-through face, kept finer until the picture is done.
    struct Mix {
        float k[3];
        float t;
    };
    std::vector<Mix> mix_;
    std::vector<Uint8> mixed_;
    std::vector<size_t> mixed_list_;
    std::vector<SDL_Vertex> drawn_;     // the vertices the picture was drawn from
    SDL_Rect drawn_place_{0, 0, 0, 0};  // where the picture was drawn for
    SDL_Rect drawn_whole_{0, 0, 0, 0};  // ... and all of the triangles' box, uncut
    SDL_Rect place_{0, 0, 0, 0};

    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* texture_renderer_ = nullptr;
    int texture_w_ = 0, texture_h_ = 0;
    bool uploaded_ = false;  // the texture holds `pixels_`
};

}  // namespace engine::sdl
