#include "engine/model_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {
namespace {

struct SortedTri {
    std::array<TriangleVertex, 3> v;
    float depth = 0;
    int piece = 0;
    int layer = 0;  // 1: outline edges on the piece's side towards the camera, over its faces
};

struct Plane {
    Vec3 n;
    float d = 0;  // points p on the plane: Dot(n, p) = d; n points out of the piece
};

// One convex piece of the model as placed this frame: the corners and face planes of all its
// triangles (seen or not) in the shared arrays, and where its drawn triangles fall.
struct Piece {
    size_t verts_begin = 0, verts_end = 0, planes_begin = 0, planes_end = 0;
    float depth_sum = 0, near = 1e30f, far = -1e30f;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;  // canvas box of what it draws
    bool drawn = false;
    float depth() const { return depth_sum / float(std::max<size_t>(1, verts_end - verts_begin)); }
};

struct PieceSet {
    std::vector<Piece> pieces;
    std::vector<Vec3> verts;
    std::vector<Plane> planes;
};

constexpr float kPlaneSlack = 1e-3f;  // world units: parts that touch count as apart

// The buffers of one DrawModel, kept between frames so a turning Mecha allocates nothing:
// every field is cleared (not freed) before use.
struct Scratch {
    std::vector<SortedTri> tris;
    PieceSet pieces;
    std::vector<Vec3> world;
    std::vector<int> by_depth, waiting, order, rank, run_start, run_next;
    std::vector<std::pair<uint64_t, int>> by_paint;
    std::vector<std::vector<int>> later;
    std::vector<char> placed;
    std::vector<size_t> ready;

    void Clear() {
        tris.clear();
        pieces.pieces.clear();
        pieces.verts.clear();
        pieces.planes.clear();
        world.clear();
    }
};

// A depth as a number that sorts the farthest first (larger depths are farther); depths that
// compare equal (0 and -0) give the same number.
uint32_t FarFirst(float depth) {
    depth += 0.f;
    uint32_t u = 0;
    std::memcpy(&u, &depth, sizeof u);
    u ^= (u >> 31) ? 0xFFFFFFFFu : 0x80000000u;  // now ascending with the depth
    return ~u;
}

Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

// Whether a face plane of `p` has all of `q` on its outer side: then q sits in front of p if
// the eye is on that side too (+1: paint p first), else behind it (-1); 0 when no face
// separates them.
int FaceApart(const PieceSet& set, const Piece& p, const Piece& q, Vec3 eye) {
    for (size_t i = p.planes_begin; i < p.planes_end; ++i) {
        const Plane& pl = set.planes[i];
        bool apart = true;
        for (size_t j = q.verts_begin; j < q.verts_end && apart; ++j)
            apart = Dot(pl.n, set.verts[j]) - pl.d >= -kPlaneSlack;
        if (!apart) continue;
        const float eye_side = Dot(pl.n, eye) - pl.d;
        if (eye_side > kPlaneSlack) return 1;
        if (eye_side < -kPlaneSlack) return -1;
    }
    return 0;
}

// The order to paint the drawn pieces in. Far to near by their middles, except where a face
// of one piece separates it from another whose drawing overlaps: then the one on the eye's
// side comes later whatever the middles say. Parts that pass into each other, and circles of
// such rules, keep the middles' order.
const std::vector<int>& PaintOrder(const PieceSet& set, Vec3 eye, Scratch& scratch) {
    std::vector<int>& by_depth = scratch.by_depth;
    by_depth.clear();
    for (size_t i = 0; i < set.pieces.size(); ++i)
        if (set.pieces[i].drawn) by_depth.push_back(int(i));
    // Ties keep the model's order (a plain sort with the number as the last key: a stable
    // sort would take a fresh buffer every frame).
    std::sort(by_depth.begin(), by_depth.end(), [&](int a, int b) {
        const float da = set.pieces[size_t(a)].depth(), db = set.pieces[size_t(b)].depth();
        if (da != db) return da > db;
        return a < b;
    });
    const size_t n = by_depth.size();
    std::vector<std::vector<int>>& later = scratch.later;  // by position in by_depth
    if (later.size() < n) later.resize(n);
    for (size_t i = 0; i < n; ++i) later[i].clear();
    std::vector<int>& waiting = scratch.waiting;
    waiting.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Piece& a = set.pieces[size_t(by_depth[i])];
        for (size_t j = i + 1; j < n; ++j) {
            const Piece& b = set.pieces[size_t(by_depth[j])];
            if (a.x1 < b.x0 || b.x1 < a.x0 || a.y1 < b.y0 || b.y1 < a.y0) continue;
            int first = 0;  // -1: a first, +1: b first
            if (a.near >= b.far - kPlaneSlack) {
                first = -1;
            } else if (b.near >= a.far - kPlaneSlack) {
                first = 1;
            } else if (const int r = FaceApart(set, b, a, eye)) {
                first = r > 0 ? 1 : -1;
            } else if (const int r2 = FaceApart(set, a, b, eye)) {
                first = r2 > 0 ? -1 : 1;
            }
            if (first == 0) continue;
            const size_t from = first < 0 ? i : j, to = first < 0 ? j : i;
            later[from].push_back(int(to));
            ++waiting[to];
        }
    }
    // A smallest-first heap over the scratch buffer.
    std::vector<size_t>& heap = scratch.ready;
    heap.clear();
    auto push = [&](size_t i) {
        heap.push_back(i);
        std::push_heap(heap.begin(), heap.end(), std::greater<>());
    };
    auto pop = [&] {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        const size_t i = heap.back();
        heap.pop_back();
        return i;
    };
    for (size_t i = 0; i < n; ++i)
        if (waiting[i] == 0) push(i);
    std::vector<char>& placed = scratch.placed;
    placed.assign(n, 0);
    std::vector<int>& order = scratch.order;
    order.clear();
    size_t next_forced = 0;
    while (order.size() < n) {
        if (heap.empty()) {
            // A circle: the farthest piece still waiting goes next.
            while (placed[next_forced]) ++next_forced;
            waiting[next_forced] = 0;
            push(next_forced);
        }
        const size_t i = pop();
        if (placed[i]) continue;
        placed[i] = 1;
        order.push_back(by_depth[i]);
        for (int k : later[i])
            if (--waiting[size_t(k)] == 0 && !placed[size_t(k)]) push(size_t(k));
    }
    return order;
}

Color Scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Color Add(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a};
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color Clamped(Color c) {
    return {std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f),
            std::clamp(c.a, 0.f, 1.f)};
}

// Splits a convex polygon by the plane y = cut into the part at or below and the part above.
struct Split {
    std::array<Vec3, 4> below{}, above{};
    int nb = 0, na = 0;
};

Split SplitAtHeight(const std::array<Vec3, 3>& p, float cut) {
    Split s;
    for (int i = 0; i < 3; ++i) {
        const Vec3 a = p[size_t(i)], b = p[size_t((i + 1) % 3)];
        const bool a_below = a.y <= cut, b_below = b.y <= cut;
        if (a_below) {
            s.below[size_t(s.nb++)] = a;
        } else {
            s.above[size_t(s.na++)] = a;
        }
        if (a_below != b_below) {
            const float t = (cut - a.y) / (b.y - a.y);
            const Vec3 x = a + (b - a) * t;
            s.below[size_t(s.nb++)] = x;
            s.above[size_t(s.na++)] = x;
        }
    }
    return s;
}

using SlotMaterial = std::function<const Material*(int slot)>;

const Material* NodeMaterial(const ModelNode& node, const Material* inherited,
                             const SlotMaterial& slot_material) {
    if (node.material_slot >= 0 && slot_material) {
        if (const Material* bound = slot_material(node.material_slot)) return bound;
    }
    return node.material ? node.material.get() : inherited;
}

// The node's placement under its parent's, grown by the part scale its material asks for.
Affine NodeTransform(const ModelNode& node, const Affine& parent, const Material* mat,
                     const ShadeSettings& shade) {
    Affine xf = parent * node.Local();
    if (node.material_slot >= 0 && mat) {
        const float s = mat->GetFloat(shade.scaleKey, 1);
        xf = xf * Affine::Scale({s, s, s});
    }
    return xf;
}

// The world placement of the node at `path` below `node`, searched as ModelNode::Find does.
std::optional<Affine> PathTransform(const ModelNode& node, std::string_view path,
                                    const Affine& parent, const Material* inherited,
                                    const SlotMaterial& slot_material, const ShadeSettings& shade) {
    const Material* mat = NodeMaterial(node, inherited, slot_material);
    const Affine xf = NodeTransform(node, parent, mat, shade);
    if (path.empty()) return xf;
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (const auto& child : node.children) {
        if (child->name != head) continue;
        if (auto found = PathTransform(*child, rest, xf, mat, slot_material, shade)) return found;
    }
    return std::nullopt;
}

// What a mesh's material makes of its look: how far it is built and how it is lit.
struct MeshLook {
    float build = 0, metallic = 0.3f, smooth = 0.4f;
    const std::vector<Color>* palette = nullptr;
};

MeshLook LookOf(const Model& model, const Material* mat, const ShadeSettings& shade) {
    MeshLook look;
    std::string_view texture;
    if (mat) {
        look.build = std::clamp(mat->GetFloat(shade.buildKey, 0), 0.f, 1.f);
        look.metallic = mat->GetFloat(shade.metallicKey, look.metallic);
        look.smooth = mat->GetFloat(shade.smoothnessKey, look.smooth);
        const auto& textures = mat->textures();
        if (auto it = textures.find(shade.colorTextureKey); it != textures.end())
            texture = it->second;
    }
    look.palette = &model.PaletteFor(texture);
    return look;
}

// Appends the raw bytes of `v` to `out`.
template <typename T>
void AppendBytes(std::vector<unsigned char>& out, const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &v, sizeof(T));
}

// Everything a mesh's triangles depend on besides the camera, node by node in drawing order:
// its placement in the world and its look. Equal bytes draw equal triangles.
// With `bounds`, also grows it by every mesh corner as placed.
void AppendMeshInputs(const Model& model, const ModelNode& node, const Affine& parent,
                      const Material* inherited, const SlotMaterial& slot_material,
                      const ShadeSettings& shade, std::vector<unsigned char>& out, Bounds* bounds) {
    const Material* mat = NodeMaterial(node, inherited, slot_material);
    const Affine xf = NodeTransform(node, parent, mat, shade);
    if (!node.mesh.triangles.empty()) {
        if (bounds) {
            for (Vec3 v : node.mesh.vertices) {
                const Vec3 w = xf.Apply(v);
                bounds->min = {std::min(bounds->min.x, w.x), std::min(bounds->min.y, w.y),
                               std::min(bounds->min.z, w.z)};
                bounds->max = {std::max(bounds->max.x, w.x), std::max(bounds->max.y, w.y),
                               std::max(bounds->max.z, w.z)};
            }
        }
        AppendBytes(out, &node);
        AppendBytes(out, xf);
        const MeshLook look = LookOf(model, mat, shade);
        for (float f : {look.build, look.metallic, look.smooth}) AppendBytes(out, f);
        AppendBytes(out, look.palette);
    }
    for (const auto& child : node.children)
        AppendMeshInputs(model, *child, xf, mat, slot_material, shade, out, bounds);
}

// How far the drawing of a model may drift from its picture made elsewhere (canvas pixels),
// and how far the eye's direction to it may turn (radians: a face's highlight, the quickest
// changing part of its shade, moves by less than one level of 255 within it).
constexpr float kMostShiftError = 0.3f;
constexpr float kMostEyeTurn = 0.0014f;

// Whether a model whose corners at `made` span `box` (relative to its position) draws, once
// moved to `now`, as its old drawing shifted by one offset within kMostShiftError; the offset
// goes to `shift`. Corners and the middle stand for the whole model.
bool ShiftedDrawing(const Bounds& box, Vec3 made, Vec3 now, const Projector& projector,
                    Vec2& shift) {
    if (box.empty()) return false;
    const Vec3 moved = now - made;
    std::array<Vec3, 9> points;
    for (size_t i = 0; i < 8; ++i) {
        points[i] = {i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                     i & 4 ? box.max.z : box.min.z};
    }
    points[8] = box.centre();
    float lo_x = 1e30f, hi_x = -1e30f, lo_y = 1e30f, hi_y = -1e30f;
    for (const Vec3& corner : points) {
        const Vec3 at = corner + made;
        if (Length(moved) > kMostEyeTurn * Length(at - projector.eye())) return false;
        const ProjectedPoint a = projector.Project(at), b = projector.Project(at + moved);
        if (!a.visible || !b.visible) return false;
        lo_x = std::min(lo_x, b.x - a.x), hi_x = std::max(hi_x, b.x - a.x);
        lo_y = std::min(lo_y, b.y - a.y), hi_y = std::max(hi_y, b.y - a.y);
    }
    if (hi_x - lo_x > kMostShiftError || hi_y - lo_y > kMostShiftError) return false;
    shift = {(lo_x + hi_x) / 2, (lo_y + hi_y) / 2};
    return true;
}

class Walk {
  public:
    Walk(const Model& model, const Projector& projector, const ShadeSettings& shade,
         const SlotMaterial& slot_material, Scratch& scratch)
        : tris(scratch.tris),
          pieces(scratch.pieces),
          model_(model),
          proj_(projector),
          shade_(shade),
          slot_material_(slot_material),
          world_(scratch.world) {}

    void Node(const ModelNode& node, const Affine& parent, const Material* inherited) {
        const Material* mat = NodeMaterial(node, inherited, slot_material_);
        const Affine xf = NodeTransform(node, parent, mat, shade_);
        if (!node.mesh.triangles.empty()) DrawMesh(node.mesh, xf, mat);
        for (const auto& child : node.children) Node(*child, xf, mat);
    }

    std::vector<SortedTri>& tris;
    PieceSet& pieces;
    ModelDrawStats stats;

  private:
    void Emit(const std::array<ProjectedPoint, 3>& p, Color c, float depth) {
        SortedTri t;
        Piece& piece = pieces.pieces[size_t(piece_)];
        for (size_t i = 0; i < 3; ++i) {
            t.v[i] = TriangleVertex{p[i].x, p[i].y, c, 0, 0};
            piece.x0 = std::min(piece.x0, p[i].x), piece.x1 = std::max(piece.x1, p[i].x);
            piece.y0 = std::min(piece.y0, p[i].y), piece.y1 = std::max(piece.y1, p[i].y);
        }
        piece.drawn = true;
        t.depth = depth;
        t.piece = piece_;
        t.layer = layer_;
        tris.push_back(t);
    }

    // Records the pieces of a placed mesh (its corners are in world_); returns the first
    // one's number. A piece's corners and planes must be one run, as a mesh's pieces are.
    int AddPieces(const Mesh& mesh) {
        const int first = int(pieces.pieces.size());
        for (const Mesh::Triangle& t : mesh.triangles) {
            const int k = first + t.piece;
            while (int(pieces.pieces.size()) <= k) {
                Piece p;
                p.verts_begin = p.verts_end = pieces.verts.size();
                p.planes_begin = p.planes_end = pieces.planes.size();
                pieces.pieces.push_back(p);
            }
            Piece& p = pieces.pieces[size_t(k)];
            const Vec3 a = world_[t.v[0]], b = world_[t.v[1]], c = world_[t.v[2]];
            for (Vec3 v : {a, b, c}) {
                pieces.verts.push_back(v);
                const float d = proj_.Depth(v);
                p.depth_sum += d;
                p.near = std::min(p.near, d);
                p.far = std::max(p.far, d);
            }
            p.verts_end = pieces.verts.size();
            const Vec3 n = Normalize(Cross(b - a, c - a));
            if (Length(n) == 0) continue;
            const Plane pl{n, Dot(n, a)};
            if (p.planes_end > p.planes_begin) {
                const Plane& prev = pieces.planes.back();
                if (Dot(prev.n, n) > 0.9999f && std::abs(prev.d - pl.d) < kPlaneSlack) continue;
            }
            pieces.planes.push_back(pl);
            p.planes_end = pieces.planes.size();
        }
        return first;
    }

    // A polygon of up to four points as a fan of triangles; false when behind the camera.
    bool EmitPolygon(const Vec3* pts, int n, Color c) {
        if (n < 3) return true;
        std::array<ProjectedPoint, 4> p{};
        float depth = 0;
        for (int i = 0; i < n; ++i) {
            p[size_t(i)] = proj_.Project(pts[i]);
            if (!p[size_t(i)].visible) return false;
            depth += p[size_t(i)].depth;
        }
        depth /= float(n);
        for (int i = 1; i + 1 < n; ++i) Emit({p[0], p[size_t(i)], p[size_t(i + 1)]}, c, depth);
        return true;
    }

    // A line as a thin quad facing the screen, drawn just in front of its face.
    void EmitLine(Vec3 a, Vec3 b, Color c, float width) {
        const ProjectedPoint pa = proj_.Project(a), pb = proj_.Project(b);
        if (!pa.visible || !pb.visible) return;
        float dx = pb.x - pa.x, dy = pb.y - pa.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len < 1e-3f) return;
        dx = dx / len * width / 2;
        dy = dy / len * width / 2;
        const float depth = (pa.depth + pb.depth) / 2 - 0.01f;
        ProjectedPoint q0 = pa, q1 = pb, q2 = pb, q3 = pa;
        q0.x += dy, q0.y -= dx;
        q1.x += dy, q1.y -= dx;
        q2.x -= dy, q2.y += dx;
        q3.x -= dy, q3.y += dx;
        Emit({q0, q1, q2}, c, depth);
        Emit({q2, q3, q0}, c, depth);
        ++stats.edges;
    }

    void DrawMesh(const Mesh& mesh, const Affine& xf, const Material* mat) {
        const MeshLook look = LookOf(model_, mat, shade_);
        const float build = look.build, metallic = look.metallic, smooth = look.smooth;
        const std::vector<Color>& palette = *look.palette;

        world_.clear();
        float ymin = std::numeric_limits<float>::max(), ymax = -ymin;
        for (Vec3 v : mesh.vertices) {
            world_.push_back(xf.Apply(v));
            ymin = std::min(ymin, world_.back().y);
            ymax = std::max(ymax, world_.back().y);
        }
        // Everything at or below the cut is built.
        const float inf = std::numeric_limits<float>::infinity();
        const float cut = build <= 0 ? inf : build >= 1 ? -inf : ymin + (1 - build) * (ymax - ymin);

        const int first_piece = AddPieces(mesh);
        const Vec3 eye = proj_.eye();
        for (const Mesh::Triangle& t : mesh.triangles) {
            piece_ = first_piece + t.piece;
            layer_ = 0;
            const std::array<Vec3, 3> p{world_[t.v[0]], world_[t.v[1]], world_[t.v[2]]};
            const Vec3 n = Normalize(Cross(p[1] - p[0], p[2] - p[0]));
            if (Length(n) == 0) continue;
            const Vec3 centre = (p[0] + p[1] + p[2]) * (1.f / 3);
            const Vec3 to_eye = Normalize(eye - centre);
            const bool front = Dot(n, to_eye) > 0;
            const Split split = SplitAtHeight(p, cut);

            if (split.nb > 0 && front) {
                Color base = palette.empty() ? Color{0.7f, 0.7f, 0.72f}
                                             : palette[size_t(t.slot) % palette.size()];
                const Color lit = ShadeFace(base, n, to_eye, metallic, smooth, shade_);
                if (EmitPolygon(split.below.data(), split.nb, lit)) ++stats.solid;
            } else if (split.nb > 0) {
                ++stats.culled;
            }
            if (split.na == 0) continue;

            ++stats.hologram;
            const float facing = std::abs(Dot(n, to_eye));
            if (front) {
                Color fill = shade_.hologram;
                fill.a = shade_.hologramFill + 0.18f * (1 - facing) * (1 - facing);
                EmitPolygon(split.above.data(), split.na, fill);
            }
            Color edge = shade_.hologram;
            edge.a = shade_.hologramEdge * (front ? 1.f : 0.3f);
            layer_ = front ? 1 : 0;
            for (int i = 0; i < 3; ++i) {
                if (!(t.edges & (1 << i))) continue;
                Vec3 a = p[size_t(i)], b = p[size_t((i + 1) % 3)];
                if (a.y < cut && b.y < cut) continue;
                if (a.y < cut) a = a + (b - a) * ((cut - a.y) / (b.y - a.y));
                if (b.y < cut) b = b + (a - b) * ((cut - b.y) / (a.y - b.y));
                EmitLine(a, b, edge, shade_.edgeWidth);
            }
            // The glowing seam where the part is being built.
            if (front && split.nb > 0) {
                Vec3 seam[2];
                int k = 0;
                for (int i = 0; i < 3 && k < 2; ++i) {
                    const Vec3 a = p[size_t(i)], b = p[size_t((i + 1) % 3)];
                    if ((a.y <= cut) != (b.y <= cut))
                        seam[k++] = a + (b - a) * ((cut - a.y) / (b.y - a.y));
                }
                if (k == 2) {
                    Color glow = Mix(shade_.hologram, Color{1, 1, 1, 1}, 0.5f);
                    glow.a = 0.9f;
                    EmitLine(seam[0], seam[1], glow, shade_.edgeWidth * 1.6f);
                }
            }
        }
    }

    const Model& model_;
    const Projector& proj_;
    const ShadeSettings& shade_;
    const SlotMaterial& slot_material_;
    std::vector<Vec3>& world_;
    int piece_ = 0, layer_ = 0;
};

}  // namespace

Color ShadeFace(Color base, Vec3 n, Vec3 to_eye, float metallic, float smoothness,
                const ShadeSettings& shade) {
    metallic = std::clamp(metallic, 0.f, 1.f);
    smoothness = std::clamp(smoothness, 0.f, 1.f);
    const float diffuse = std::max(0.f, Dot(n, shade.toLight));
    const Vec3 half = Normalize(shade.toLight + to_eye);
    const float highlight =
        std::pow(std::max(0.f, Dot(n, half)), 4 + 90 * smoothness * smoothness) *
        (0.06f + 0.9f * smoothness);
    const float rim = std::pow(1 - std::clamp(Dot(n, to_eye), 0.f, 1.f), 3) * shade.rimStrength;
    // Metal keeps less diffuse light and tints its highlight with its own colour; it also
    // picks up some sky from above.
    const float sky = metallic * 0.22f * (0.5f + 0.5f * n.y);
    Color c = Scaled(base, shade.ambient + sky + diffuse * (1 - 0.55f * metallic));
    c = Add(c, Scaled(shade.light * Mix(Color{1, 1, 1, 1}, base, metallic), highlight));
    c = Add(c, Scaled(shade.rim, rim));
    c.a = base.a;
    return Clamped(c);
}

ModelDrawStats DrawModel(const Model& model, const Affine& root, const Projector& projector,
                         const ShadeSettings& shade, DrawTriangles& out,
                         const SlotMaterial& slot_material) {
    Scratch& scratch = ThreadScratch();
    scratch.Clear();
    Walk walk(model, projector, shade, slot_material, scratch);
    walk.Node(model.root, root, nullptr);
    // Painter's order: piece by piece, and within a piece its faces far first, then the
    // outlines on its near side; equal depths keep the model's order.
    const std::vector<int>& order = PaintOrder(walk.pieces, projector.eye(), scratch);
    std::vector<int>& rank = scratch.rank;
    rank.assign(walk.pieces.pieces.size(), 0);
    for (size_t i = 0; i < order.size(); ++i) rank[size_t(order[i])] = int(i);
    // Sorted as numbers: the triangles themselves are too big to move around. First into one
    // run per piece by its rank (counting, in the model's order), then each run on its own:
    // the same order a sort of the whole list by (rank, layer, depth, number) gives.
    // Each triangle's place within its run as one number, (layer, depth far first), with its
    // own number after it: sorting these compact pairs keeps the triangles themselves still.
    std::vector<std::pair<uint64_t, int>>& by_paint = scratch.by_paint;
    std::vector<int>& run_start = scratch.run_start;
    run_start.assign(std::max<size_t>(order.size(), 1) + 1, 0);
    for (const SortedTri& t : walk.tris) ++run_start[size_t(rank[size_t(t.piece)]) + 1];
    for (size_t r = 1; r < run_start.size(); ++r) run_start[r] += run_start[r - 1];
    by_paint.resize(walk.tris.size());
    std::vector<int>& next = scratch.run_next;
    next.assign(run_start.begin(), run_start.end() - 1);
    for (size_t i = 0; i < walk.tris.size(); ++i) {
        const SortedTri& t = walk.tris[i];
        by_paint[size_t(next[size_t(rank[size_t(t.piece)])]++)] = {
            uint64_t(t.layer) << 32 | FarFirst(t.depth), int(i)};
    }
    for (size_t r = 0; r + 1 < run_start.size(); ++r)
        std::sort(by_paint.begin() + run_start[r], by_paint.begin() + run_start[r + 1]);
    out.vertices.reserve(out.vertices.size() + walk.tris.size() * 3);
    for (const auto& [key, i] : by_paint) {
        const SortedTri& t = walk.tris[size_t(i)];
        out.vertices.insert(out.vertices.end(), t.v.begin(), t.v.end());
    }
    return walk.stats;
}

Affine ModelView::RootTransform() const {
    return Affine::Translation(position) * rotation * Affine::Scale({scale, scale, scale});
}

std::optional<Vec2> ModelView::ProjectNode(std::string_view path, const RectF& rect) const {
    if (!model || rect.w <= 0 || rect.h <= 0) return std::nullopt;
    const auto xf = PathTransform(model->root, path, RootTransform(), nullptr, slotMaterial, shade);
    if (!xf) return std::nullopt;
    const Camera3D* cam = camera.get();
    const ProjectedPoint p = Projector(cam ? cam->pose : ownPose, rect).Project(xf->t);
    if (!p.visible) return std::nullopt;
    return Vec2{p.x, p.y};
}

std::optional<Vec2> ModelView::ProjectNode(std::string_view path) const {
    return ProjectNode(path, gameObject().placement().DrawRect());
}

void ModelView::AppendDraw(const RectF& rect, const Color& color, DrawList& out) const {
    if (!model || rect.w <= 0 || rect.h <= 0) return;
    const Camera3D* cam = camera.get();
    const CameraPose& pose = cam ? cam->pose : ownPose;
    const Projector projector(pose, rect);
    // A model standing still (or shown again unchanged) reuses its last triangles, and one
    // only moved a little draws them shifted; what its triangles depend on is kept apart
    // from its position for that.
    std::vector<unsigned char>& inputs = last_.scratch;
    inputs.clear();
    AppendBytes(inputs, pose);
    AppendBytes(inputs, rect);
    const Affine placed = rotation * Affine::Scale({scale, scale, scale});
    AppendMeshInputs(*model, model->root, placed, nullptr, slotMaterial, shade, inputs, nullptr);
    const bool same =
        last_.valid && model == last_.model && inputs == last_.inputs && shade == last_.shade;
    Vec2 shift{0, 0};
    bool reuse = same && last_.kept && position == last_.position;
    if (same && last_.kept && !reuse) {
        if (last_.box.empty()) {
            std::vector<unsigned char> unused;
            AppendMeshInputs(*model, model->root, placed, nullptr, slotMaterial, shade, unused,
                             &last_.box);
        }
        reuse = ShiftedDrawing(last_.box, last_.position, position, projector, shift);
    }
    DrawTriangles tris;
    if (reuse) {
        tris.vertices = last_.vertices;
        if (shift.x != 0 || shift.y != 0) {
            for (TriangleVertex& v : tris.vertices) v.x += shift.x, v.y += shift.y;
        }
    } else {
        DrawModel(*model, RootTransform(), projector, shade, tris, slotMaterial);
        ++last_.made;
        if (!same) {
            last_.inputs.swap(inputs);
            last_.model = model;
            last_.shade = shade;
        }
        last_.valid = true;
        last_.position = position;
        last_.box = Bounds{};
        // A model changing frame after frame (turning) hands its triangles on instead of
        // keeping a copy; the first frame it stands still keeps them again.
        last_.changes = same ? 0 : last_.changes + 1;
        last_.kept = last_.changes < 2;
        if (last_.kept) {
            last_.vertices = tris.vertices;
        } else {
            last_.vertices.clear();
        }
    }
    if (tris.vertices.empty()) return;
    if (color != Color{}) {
        for (TriangleVertex& v : tris.vertices) v.color = v.color * color;
    }
    out.commands.emplace_back(PushClip{rect});
    out.commands.emplace_back(std::move(tris));
    out.commands.emplace_back(PopClip{});
}

}  // namespace engine
