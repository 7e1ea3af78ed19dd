#include "engine/sdl/triangle_layer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace engine::sdl {
namespace {

// How far the corners of a moved shape may stray from moving all alike (output pixels, as
// a model floating in perspective does), and its shades from the drawn ones, for the last
// picture to stand in for it. A see-through face stays see-through and a solid one solid.
constexpr float kMostDrift = 0.35f;
constexpr int kMostShade = 2;

// Corners in half pixels: whole output pixels (cut towards zero, as SDL does) times two, so
// pixel centres fall on odd numbers.
using Corner = TriangleLayer::Corner;

int WholePixel(float v) {
    return int(std::clamp(v, -1e6f, 1e6f));
}

long long Cross(const Corner& a, const Corner& b, long long cx, long long cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// Whether the edge a -> b is a top or a left one: pixel centres exactly on it are inside.
bool TopLeft(const Corner& a, const Corner& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

long long FloorDiv(long long a, long long b) {  // b > 0
    const long long q = a / b;
    return q * b > a ? q - 1 : q;
}

// Where an edge lets a row's pixels in: the pixels x (from the box's left, on row y from its
// top) with v + step_x x + step_y y >= 0. Kept row by row without dividing: the bound and
// its remainder move by the same whole part and fraction each row.
class Bound {
  public:
    Bound() = default;
    Bound(long long v, long long step_x, long long step_y) {
        if (step_x > 0) {  // from the first x with v + step_x x >= 0
            kind_ = kFrom;
            div_ = step_x;
            bound_ = FloorDiv(-v + div_ - 1, div_);
            rest_ = bound_ * div_ + v;  // in [0, div_)
            whole_ = FloorDiv(-step_y, div_);
            part_ = -step_y - whole_ * div_;
        } else if (step_x < 0) {  // up to the last such x
            kind_ = kTo;
            div_ = -step_x;
            bound_ = FloorDiv(v, div_);
            rest_ = v - bound_ * div_;  // in [0, div_)
            whole_ = FloorDiv(step_y, div_);
            part_ = step_y - whole_ * div_;
        } else {  // the whole row or none of it
            kind_ = kRow;
            rest_ = v;
            part_ = step_y;
        }
    }
    // Cuts the row's span [from, to] and moves on to the next row.
    void Clamp(long long& from, long long& to) {
        switch (kind_) {
            case kFrom:
                from = std::max(from, bound_);
                bound_ += whole_;
                rest_ -= part_;
                if (rest_ < 0) rest_ += div_, ++bound_;
                break;
            case kTo:
                to = std::min(to, bound_);
                bound_ += whole_;
                rest_ += part_;
                if (rest_ >= div_) rest_ -= div_, ++bound_;
                break;
            case kRow:
                if (rest_ < 0) to = from - 1;
                rest_ += part_;
                break;
        }
    }

    // The same for a bound known to be of one kind, without branching on the carry.
    void ClampFrom(long long& from) {
        from = std::max(from, bound_);
        rest_ -= part_;
        const long long carry = rest_ >> 63;  // -1 when the bound moves one further
        rest_ += div_ & carry;
        bound_ += whole_ - carry;
    }
    void ClampTo(long long& to) {
        to = std::min(to, bound_);
        rest_ += part_ - div_;
        const long long stay = rest_ >> 63;  // -1 when the bound does not move further
        rest_ += div_ & stay;
        bound_ += whole_ + 1 + stay;
    }
    // For a bound of neither kind: whether this row is out, moving on to the next.
    bool RowOut() {
        const bool out = rest_ < 0;
        rest_ += part_;
        return out;
    }

    enum Kind { kFrom, kTo, kRow };
    Kind kind() const { return kind_; }

  private:
    Kind kind_ = kRow;
    long long div_ = 1, bound_ = 0, rest_ = 0, whole_ = 0, part_ = 0;
};

Uint32 Pack(const SDL_Color& c) {
    return Uint32(c.a) << 24 | Uint32(c.r) << 16 | Uint32(c.g) << 8 | Uint32(c.b);
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

TriangleLayer::~TriangleLayer() {
    if (texture_) SDL_DestroyTexture(texture_);
}

TriangleLayer::TriangleLayer(TriangleLayer&& other) noexcept {
    *this = std::move(other);
}

TriangleLayer& TriangleLayer::operator=(TriangleLayer&& other) noexcept {
    if (this == &other) return *this;
    if (texture_) SDL_DestroyTexture(texture_);
    pixels_ = std::move(other.pixels_);
    mix_ = std::move(other.mix_);
    mixed_ = std::move(other.mixed_);
    mixed_list_ = std::move(other.mixed_list_);
    drawn_ = std::move(other.drawn_);
    drawn_place_ = other.drawn_place_;
    drawn_whole_ = other.drawn_whole_;
    place_ = other.place_;
    texture_ = std::exchange(other.texture_, nullptr);
    texture_renderer_ = other.texture_renderer_;
    texture_w_ = other.texture_w_;
    texture_h_ = other.texture_h_;
    uploaded_ = other.uploaded_;
    other.uploaded_ = false;
    other.drawn_.clear();
    return *this;
}

bool TriangleLayer::SameShapeMoved(const std::vector<SDL_Vertex>& vertices,
                                   SDL_Point& offset) const {
    if (vertices.size() != drawn_.size() || vertices.empty()) return false;
    const float dx = vertices[0].position.x - drawn_[0].position.x;
    const float dy = vertices[0].position.y - drawn_[0].position.y;
    auto near = [](Uint8 u, Uint8 v) { return std::abs(int(u) - int(v)) <= kMostShade; };
    // Whether triangle `now` is drawn triangle `was` moved.
    auto same = [&](size_t now, size_t was) {
        for (size_t k = 0; k < 3; ++k) {
            const SDL_Vertex& a = vertices[now * 3 + k];
            const SDL_Vertex& b = drawn_[was * 3 + k];
            if (std::abs(a.position.x - b.position.x - dx) > kMostDrift ||
                std::abs(a.position.y - b.position.y - dy) > kMostDrift)
                return false;
            if ((a.color.a == 255) != (b.color.a == 255) || (a.color.a == 0) != (b.color.a == 0))
                return false;
            if (!near(a.color.r, b.color.r) || !near(a.color.g, b.color.g) ||
                !near(a.color.b, b.color.b) || !near(a.color.a, b.color.a))
                return false;
        }
        return true;
    };
    // Faces at nearly the same depth (the two halves of a quad) may swap places as the model
    // moves: a swap with one of the next few still counts as the same shape.
    constexpr size_t kSwapReach = 3;
    const size_t count = vertices.size() / 3;
    unsigned swapped = 0;  // bit k: triangle t + k + 1 was matched by a swap
    for (size_t t = 0; t < count; ++t) {
        const bool done = swapped & 1;
        swapped >>= 1;
        if (done || same(t, t)) continue;
        bool found = false;
        for (size_t k = 1; k <= kSwapReach && t + k < count && !found; ++k) {
            if (swapped & (1u << (k - 1))) continue;
            if (same(t, t + k) && same(t + k, t)) {
                swapped |= 1u << (k - 1);
                found = true;
            }
        }
        if (!found) return false;
    }
    offset = SDL_Point{int(std::lround(dx)), int(std::lround(dy))};
    return true;
}

bool TriangleLayer::ShowMoved(SDL_Point offset, const SDL_Rect& clip) {
    // Where the picture was cut to its clip, the cut must stay out of sight.
    const SDL_Rect moved{drawn_place_.x + offset.x, drawn_place_.y + offset.y, drawn_place_.w,
                         drawn_place_.h};
    const SDL_Rect moved_whole{drawn_whole_.x + offset.x, drawn_whole_.y + offset.y, drawn_whole_.w,
                               drawn_whole_.h};
    SDL_Rect needed{0, 0, 0, 0}, shown{0, 0, 0, 0};
    SDL_IntersectRect(&moved_whole, &clip, &needed);
    SDL_UnionRect(&moved, &needed, &shown);
    if (shown.x != moved.x || shown.y != moved.y || shown.w != moved.w || shown.h != moved.h)
        return false;
    place_ = moved;
    return true;
}

bool TriangleLayer::PrepareShifted(SDL_FPoint first, const SDL_Rect& clip) {
    if (drawn_.empty()) return false;
    // The offset SameShapeMoved finds, from the first corner.
    const SDL_Point offset{int(std::lround(first.x - drawn_[0].position.x)),
                           int(std::lround(first.y - drawn_[0].position.y))};
    const SDL_Rect moved_whole{drawn_whole_.x + offset.x, drawn_whole_.y + offset.y, drawn_whole_.w,
                               drawn_whole_.h};
    SDL_Rect seen{0, 0, 0, 0};
    if (!SDL_IntersectRect(&moved_whole, &clip, &seen)) return false;  // Prepare says Empty
    return ShowMoved(offset, clip);
}

TriangleLayer::Result TriangleLayer::Prepare(const std::vector<SDL_Vertex>& vertices,
                                             const SDL_Rect& clip) {
    const size_t n = vertices.size() / 3 * 3;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (size_t i = 0; i < n; ++i) {
        const int x = WholePixel(vertices[i].position.x), y = WholePixel(vertices[i].position.y);
        if (i == 0) x0 = x1 = x, y0 = y1 = y;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    const SDL_Rect whole{x0, y0, x1 - x0, y1 - y0};
    SDL_Rect place{0, 0, 0, 0};
    if (n == 0 || !SDL_IntersectRect(&whole, &clip, &place)) {
        place_ = SDL_Rect{0, 0, 0, 0};
        return Result::Empty;
    }
    SDL_Point offset{0, 0};
    if (SameShapeMoved(vertices, offset) && ShowMoved(offset, clip)) return Result::Moved;
    drawn_.assign(vertices.begin(), vertices.begin() + std::ptrdiff_t(n));
    drawn_place_ = place_ = place;
    drawn_whole_ = whole;
    const size_t size = size_t(place.w) * size_t(place.h);
    pixels_.assign(size, 0);
    mixed_.assign(size, 0);
    if (mix_.size() < size) mix_.resize(size);
    mixed_list_.clear();
    Rasterise(drawn_);
    Resolve();
    uploaded_ = false;
    return Result::Drawn;
}

// A colour ready to blend: the parts of SDL's blend that depend on it alone.
struct TriangleLayer::Paint {
    explicit Paint(Uint32 c) : src(c), sa(c >> 24), keep(255 - sa), keep_t(float(keep) / 256) {
        for (int k = 0; k < 3; ++k) {
            own[k] = (((c >> (16 - 8 * k)) & 0xFF) * sa) >> 8;
            own_t[k] = float(own[k]) - 0.5f;
        }
    }
    Uint32 src, sa, keep;
    Uint32 own[3];  // the colour's share of the blend, as SDL rounds it
    float keep_t, own_t[3];
};

// Over an empty or an opaque pixel the picture holds what SDL's blit would make of the face
// alone, so the copy onto the frame gives the same as drawing it there. Where see-through
// faces pile up, the pixel is kept as the frame would be left by SDL's blending them one by
// one over a backdrop B: about `k + B * t`, its rounding down included.
inline void TriangleLayer::Blend(size_t i, const Paint& paint) {
    if (paint.sa == 0) return;
    Uint32& px = pixels_[i];
    if (paint.sa == 255) {
        px = paint.src;
        mixed_[i] = 0;
        return;
    }
    auto step = [&](Mix& m) {
        for (int c = 0; c < 3; ++c) m.k[c] = paint.own_t[c] + m.k[c] * paint.keep_t;
        m.t *= paint.keep_t;
    };
    if (mixed_[i]) {
        step(mix_[i]);
        return;
    }
    const Uint32 da = px >> 24;
    if (da == 0) {
        px = paint.src;
        return;
    }
    if (da == 255) {
        // Over a solid face: exactly SDL's blend.
        px = 0xFF000000u | (paint.own[0] + ((((px >> 16) & 0xFF) * paint.keep) >> 8)) << 16 |
             (paint.own[1] + ((((px >> 8) & 0xFF) * paint.keep) >> 8)) << 8 |
             (paint.own[2] + (((px & 0xFF) * paint.keep) >> 8));
        return;
    }
    // A second see-through face over a see-through one: from now on kept as a mix.
    Mix& m = mix_[i];
    for (int c = 0; c < 3; ++c) {
        const Uint32 d = (px >> (16 - 8 * c)) & 0xFF;
        m.k[c] = float((d * da) >> 8) - 0.5f;
    }
    m.t = float(255 - da) / 256;
    step(m);
    mixed_[i] = 1;
    mixed_list_.push_back(i);
}

// The mixes as colours SDL's blit turns back into them: alpha from `t`, colour from `k`
// (with the blit's own rounding down made up for).
void TriangleLayer::Resolve() {
    // 256 / a for every alpha a, as the division gives it.
    static const std::array<float, 256> kToColour = [] {
        std::array<float, 256> t{};
        for (size_t a = 1; a < t.size(); ++a) t[a] = 256.f / float(a);
        return t;
    }();
    for (size_t i : mixed_list_) {
        if (!mixed_[i]) continue;
        const Mix& m = mix_[i];
        const int a = std::clamp(int(255.5f - 256 * m.t), 1, 255);
        const float to_colour = kToColour[size_t(a)];
        Uint32 out = Uint32(a) << 24;
        for (int c = 0; c < 3; ++c) {
            const int v = std::clamp(int((m.k[c] + 1) * to_colour + 0.5f), 0, 255);
            out |= Uint32(v) << (16 - 8 * c);
        }
        pixels_[i] = out;
    }
}

// Fills the pixels whose centres lie inside the convex polygon `p` (2 to 4 corners in half
// pixels, all turning the way `clockwise` says), within the picture's pixels [cx0, cx1) x
// [cy0, cy1), with one colour. Each edge keeps the pixel centres on it when it is a top or left
// one, so two triangles sharing an edge cover the pixels their quad covers, each once.
void TriangleLayer::FillConvex(const Corner* p, int n, bool clockwise, int cx0, int cx1, int cy0,
                               int cy1, const Paint& paint) {
    const int W = place_.w;
    const long long sign = clockwise ? 1 : -1;
    const long long px = 2LL * (cx0 + place_.x) + 1, py = 2LL * (cy0 + place_.y) + 1;
    // The edges sorted by the side of the row they cut.
    Bound froms[4], tos[4], rows[4];
    int nf = 0, nt = 0, nr = 0;
    for (int k = 0; k < n; ++k) {
        const Corner& a = p[k];
        const Corner& b = p[(k + 1) % n];
        const long long bias = TopLeft(a, b, clockwise) ? 0 : -1;
        const Bound bound(sign * Cross(a, b, px, py) + bias, sign * -(b.y - a.y) * 2,
                          sign * (b.x - a.x) * 2);
        switch (bound.kind()) {
            case Bound::kFrom:
                froms[nf++] = bound;
                break;
            case Bound::kTo:
                tos[nt++] = bound;
                break;
            case Bound::kRow:
                rows[nr++] = bound;
                break;
        }
    }
    for (int y = cy0; y < cy1; ++y) {
        long long from = 0, to = cx1 - cx0 - 1;
        for (int k = 0; k < nf; ++k) froms[k].ClampFrom(from);
        for (int k = 0; k < nt; ++k) tos[k].ClampTo(to);
        bool out = false;
        for (int k = 0; k < nr; ++k) out |= rows[k].RowOut();
        if (out || from > to) continue;
        const size_t begin = size_t(y) * size_t(W) + size_t(cx0 + from);
        const size_t end = begin + size_t(to - from + 1);
        if (paint.sa == 255) {
            std::fill(pixels_.begin() + std::ptrdiff_t(begin),
                      pixels_.begin() + std::ptrdiff_t(end), paint.src);
            std::fill(mixed_.begin() + std::ptrdiff_t(begin), mixed_.begin() + std::ptrdiff_t(end),
                      0);
        } else {
            for (size_t i = begin; i < end; ++i) Blend(i, paint);
        }
    }
}

namespace {

// A triangle's corners snapped to whole pixels, in half pixels, and its pixel box.
struct Snapped {
    Corner p[3];
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    long long area = 0;  // twice the signed area, in half pixels squared
    SDL_Color c[3];
    bool uniform = false;
};

Snapped Snap(const SDL_Vertex* v) {
    Snapped s;
    for (int k = 0; k < 3; ++k) {
        const int x = WholePixel(v[k].position.x), y = WholePixel(v[k].position.y);
        s.p[k] = Corner{2LL * x, 2LL * y};
        if (k == 0) s.bx0 = s.bx1 = x, s.by0 = s.by1 = y;
        s.bx0 = std::min(s.bx0, x), s.by0 = std::min(s.by0, y);
        s.bx1 = std::max(s.bx1, x), s.by1 = std::max(s.by1, y);
        s.c[k] = v[k].color;
    }
    s.area = Cross(s.p[0], s.p[1], s.p[2].x, s.p[2].y);
    s.uniform = SameColor(s.c[0], s.c[1]) && SameColor(s.c[1], s.c[2]);
    return s;
}

bool SameCorner(const Corner& a, const Corner& b) {
    return a.x == b.x && a.y == b.y;
}

// Whether one-coloured triangles `a` and `b` (same colour) share an edge and together make
// a convex quad turning the way `a` does: then `quad` holds its corners in order. Their
// pixels are then exactly the quad's (a line's two halves, a four-cornered face's fan).
bool JoinQuad(const Snapped& a, const Snapped& b, Corner quad[4]) {
    if (a.area == 0 || b.area == 0) return false;
    for (int r = 0; r < 3; ++r) {
        // a as (p, q, s) with the edge s -> p shared with b.
        const Corner& p = a.p[r];
        const Corner& q = a.p[(r + 1) % 3];
        const Corner& s = a.p[(r + 2) % 3];
        int has_p = -1, has_s = -1;
        for (int k = 0; k < 3; ++k) {
            if (SameCorner(b.p[k], p)) has_p = k;
            if (SameCorner(b.p[k], s)) has_s = k;
        }
        if (has_p < 0 || has_s < 0 || has_p == has_s) continue;
        const Corner& d = b.p[3 - has_p - has_s];
        quad[0] = p, quad[1] = q, quad[2] = s, quad[3] = d;
        // Strictly convex, every corner turning as a does.
        for (int k = 0; k < 4; ++k) {
            const long long turn =
                Cross(quad[k], quad[(k + 1) % 4], quad[(k + 2) % 4].x, quad[(k + 2) % 4].y);
            if (turn == 0 || (turn > 0) != (a.area > 0)) return false;
        }
        return true;
    }
    return false;
}

}  // namespace

void TriangleLayer::Rasterise(const std::vector<SDL_Vertex>& vertices) {
    const int W = place_.w, H = place_.h;
    const size_t count = vertices.size() / 3;
    Snapped next;
    bool have_next = false;
    for (size_t t = 0; t < count; ++t) {
        const Snapped s = have_next ? next : Snap(&vertices[t * 3]);
        have_next = false;
        long long area = s.area;
        if (area == 0) continue;
        const bool clockwise = area > 0;
        area = std::llabs(area);
        const Corner* p = s.p;
        const SDL_Color* c = s.c;
        const bool uniform = s.uniform;
        if (uniform && c[0].a == 0) continue;
        int bx0 = s.bx0, by0 = s.by0, bx1 = s.bx1, by1 = s.by1;
        Corner quad[4];
        int corners = 3;
        if (uniform && t + 1 < count) {
            // A one-coloured quad drawn as two triangles: filled as one, row by row.
            next = Snap(&vertices[(t + 1) * 3]);
            have_next = true;
            if (next.uniform && SameColor(next.c[0], c[0]) && JoinQuad(s, next, quad)) {
                corners = 4;
                p = quad;
                bx0 = std::min(bx0, next.bx0), by0 = std::min(by0, next.by0);
                bx1 = std::max(bx1, next.bx1), by1 = std::max(by1, next.by1);
                have_next = false;
                ++t;
            }
        }
        // The pixels of the box inside the picture, relative to the picture.
        const int cx0 = std::max(bx0 - place_.x, 0), cx1 = std::min(bx1 - place_.x, W);
        const int cy0 = std::max(by0 - place_.y, 0), cy1 = std::min(by1 - place_.y, H);
        if (cx0 >= cx1 || cy0 >= cy1) continue;
        if (uniform) {
            FillConvex(p, corners, clockwise, cx0, cx1, cy0, cy1, Paint(Pack(c[0])));
            continue;
        }
        // Edge k is the one facing corner k; its value at a pixel centre grows by `step_x`
        // a pixel to the right and `step_y` a pixel down. A pixel is inside where all three
        // values plus their bias are >= 0.
        const long long sign = clockwise ? 1 : -1;
        long long at[3], step_x[3], step_y[3];
        Bound bounds[3];
        const long long px = 2LL * (cx0 + place_.x) + 1, py = 2LL * (cy0 + place_.y) + 1;
        for (int k = 0; k < 3; ++k) {
            const Corner& a = p[(k + 1) % 3];
            const Corner& b = p[(k + 2) % 3];
            at[k] = sign * Cross(a, b, px, py);
            step_x[k] = sign * -(b.y - a.y) * 2;
            step_y[k] = sign * (b.x - a.x) * 2;
            const long long bias = TopLeft(a, b, clockwise) ? 0 : -1;
            bounds[k] = Bound(at[k] + bias, step_x[k], step_y[k]);
        }
        for (int y = cy0; y < cy1; ++y) {
            // The row's span inside all three edges.
            long long from = 0, to = cx1 - cx0 - 1;
            for (Bound& bound : bounds) bound.Clamp(from, to);
            if (from > to) continue;
            const size_t begin = size_t(y) * size_t(W) + size_t(cx0 + from);
            for (long long x = from; x <= to; ++x) {
                long long w[3];
                for (int k = 0; k < 3; ++k) w[k] = at[k] + step_y[k] * (y - cy0) + step_x[k] * x;
                auto mix = [&](Uint8 SDL_Color::*channel) {
                    return Uint32(
                        (w[0] * (c[0].*channel) + w[1] * (c[1].*channel) + w[2] * (c[2].*channel)) /
                        area);
                };
                const SDL_Color m{Uint8(mix(&SDL_Color::r)), Uint8(mix(&SDL_Color::g)),
                                  Uint8(mix(&SDL_Color::b)), Uint8(mix(&SDL_Color::a))};
                Blend(begin + size_t(x - from), Paint(Pack(m)));
            }
        }
    }
}

void TriangleLayer::Draw(SDL_Renderer* renderer) {
    if (place_.w <= 0 || place_.h <= 0) return;
    const int w = drawn_place_.w, h = drawn_place_.h;
    if (!texture_ || texture_renderer_ != renderer || texture_w_ < w || texture_h_ < h) {
        if (texture_) SDL_DestroyTexture(texture_);
        // A little to spare, so a model turning does not make a new texture every frame.
        texture_w_ = std::max(texture_w_, (w + 63) / 64 * 64);
        texture_h_ = std::max(texture_h_, (h + 63) / 64 * 64);
        texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, texture_w_, texture_h_);
        texture_renderer_ = renderer;
        uploaded_ = false;
        if (!texture_) return;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    }
    const SDL_Rect src{0, 0, w, h};
    if (!uploaded_) {
        SDL_UpdateTexture(texture_, &src, pixels_.data(), w * 4);
        uploaded_ = true;
    }
    SDL_RenderCopy(renderer, texture_, &src, &place_);
}

}  // namespace engine::sdl
