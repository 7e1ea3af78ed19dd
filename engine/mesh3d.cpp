/*
 * Builds triangle meshes for simple solids and reads JSON model files into a tree of nodes that
 * carry them. LoadModel finds the file and hands its text to ParseModel, which lets ModelRead walk
 * the nodes from the root down. Each shape is built around the origin, placed by its own transform
 * and appended to its node's mesh, while the node's transform stays separate and is applied later,
 * as in MeshBounds. A bad value at any depth throws, and ParseModel turns that into one logged
 * error and no model.
 */
#include "engine/mesh3d.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/asset_paths.h"
#include "engine/json_numbers.h"
#include "engine/log.h"

namespace engine {

Affine Affine::Translation(Vec3 t) {
    Affine a;
    a.t = t;
    return a;
}

Affine Affine::Scale(Vec3 s) {
    Affine a;
    a.m = {s.x, 0, 0, 0, s.y, 0, 0, 0, s.z};
    return a;
}

Affine Affine::Rotation(Vec3 axis, float degrees) {
    // The formula below holds only for an axis of length 1. Matrices are stored row by row: 90
    // degrees about y gives the rows (0, 0, 1), (0, 1, 0), (-1, 0, 0), which turn +z into +x.
    const Vec3 n = Normalize(axis);
    const float r = degrees * std::numbers::pi_v<float> / 180;
    const float c = std::cos(r), s = std::sin(r), k = 1 - c;
    Affine a;
    a.m = {c + n.x * n.x * k,       n.x * n.y * k - n.z * s, n.x * n.z * k + n.y * s,
           n.y * n.x * k + n.z * s, c + n.y * n.y * k,       n.y * n.z * k - n.x * s,
           n.z * n.x * k - n.y * s, n.z * n.y * k + n.x * s, c + n.z * n.z * k};
    return a;
}

Affine Affine::Euler(Vec3 d) {
    // The rightmost factor acts first, so a point turns about z, then x, then y; another order
    // gives a different pose for the same angles.
    return Rotation({0, 1, 0}, d.y) * Rotation({1, 0, 0}, d.x) * Rotation({0, 0, 1}, d.z);
}

// Leaves the translation out, as directions need; Apply adds it for points.
Vec3 Affine::ApplyVector(Vec3 v) const {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

Vec3 Affine::Apply(Vec3 p) const {
    return ApplyVector(p) + t;
}

Affine operator*(const Affine& a, const Affine& b) {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float s = 0;
            for (int k = 0; k < 3; ++k) s += a.m[size_t(i * 3 + k)] * b.m[size_t(k * 3 + j)];
            r.m[size_t(i * 3 + j)] = s;
        }
    // The product applies b first, then a, so b's offset must itself pass through a. Moving by (1,
    // 0, 0) times scaling by 2 takes (1, 0, 0) to (3, 0, 0).
    r.t = a.Apply(b.t);
    return r;
}

// Each triangle gets three vertices of its own, even where neighbours touch. In edges, bit 0 marks
// a-b and bit 1 marks b-c as a real outline edge; a clear bit means the line is hidden.
void Mesh::AddTriangle(Vec3 a, Vec3 b, Vec3 c, uint8_t slot, uint8_t edges) {
    const auto first = uint32_t(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    triangles.push_back({{first, first + 1, first + 2}, slot, edges});
}

void Mesh::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, uint8_t slot) {
    // Edges a-b, b-c of the first and c-d, d-a of the second; a-c is the hidden diagonal.
    AddTriangle(a, b, c, slot, 0b011);
    AddTriangle(c, d, a, slot, 0b011);
}

// Copies the other mesh in, transformed. It must not be this same mesh, since the loops grow the
// vectors they would be reading.
void Mesh::Append(const Mesh& other, const Affine& where) {
    const auto base = uint32_t(vertices.size());
    // Taken before any triangle is added, so that new pieces are numbered after the existing ones.
    // If pieces 0 and 1 are here, the other mesh's piece 0 becomes 2.
    const auto first_piece = uint16_t(PieceCount());
    for (Vec3 v : other.vertices) vertices.push_back(where.Apply(v));
    for (Triangle t : other.triangles) {
        for (auto& i : t.v) i += base;
        t.piece = uint16_t(t.piece + first_piece);
        triangles.push_back(t);
    }
}

int Mesh::PieceCount() const {
    int n = 0;
    // Highest piece number plus one, so gaps count too and an empty mesh gives 0.
    for (const Triangle& t : triangles) n = std::max(n, t.piece + 1);
    return n;
}

// A box centred on the origin whose top face is scaled by top_scale: 1 gives straight walls, 0
// pulls the top into a point. Corners 0 to 3 run front left, front right, back right, back left,
// and each face lists its corners counter-clockwise as seen from outside. Keep that order, because
// it decides which way a face points.
Mesh BoxMesh(Vec3 size, uint8_t slot, float top_scale) {
    const Vec3 h = size * 0.5f;
    const float tx = h.x * top_scale, tz = h.z * top_scale;
    const Vec3 b0{-h.x, -h.y, h.z}, b1{h.x, -h.y, h.z}, b2{h.x, -h.y, -h.z}, b3{-h.x, -h.y, -h.z};
    const Vec3 t0{-tx, h.y, tz}, t1{tx, h.y, tz}, t2{tx, h.y, -tz}, t3{-tx, h.y, -tz};
    Mesh m;
    m.AddQuad(b0, b1, t1, t0, slot);  // front (+z)
    m.AddQuad(b1, b2, t2, t1, slot);  // right
    m.AddQuad(b2, b3, t3, t2, slot);  // back
    m.AddQuad(b3, b0, t0, t3, slot);  // left
    m.AddQuad(t0, t1, t2, t3, slot);  // top
    m.AddQuad(b3, b2, b1, b0, slot);  // bottom
    return m;
}

// A ramp that rises from the bottom front edge to the full height at the back, so it has no front
// face. Three quads and two triangles make 8 triangles, wound like those of BoxMesh.
Mesh WedgeMesh(Vec3 size, uint8_t slot) {
    const Vec3 h = size * 0.5f;
    const Vec3 b0{-h.x, -h.y, h.z}, b1{h.x, -h.y, h.z}, b2{h.x, -h.y, -h.z}, b3{-h.x, -h.y, -h.z};
    const Vec3 t2{h.x, h.y, -h.z}, t3{-h.x, h.y, -h.z};
    Mesh m;
    m.AddQuad(b0, b1, t2, t3, slot);  // the slope
    m.AddQuad(b2, b3, t3, t2, slot);  // back
    m.AddQuad(b3, b2, b1, b0, slot);  // bottom
    m.AddTriangle(b1, b2, t2, slot);  // right
    m.AddTriangle(b3, b0, t3, slot);  // left
    return m;
}

Mesh CylinderMesh(float radius, float height, int sides, uint8_t slot, float top_scale, bool caps) {
    Mesh m;
    sides = std::max(sides, 3);
    const float h = height / 2, rt = radius * top_scale;
    auto at = [&](int i, float r, float y) {
        const float a = 2 * std::numbers::pi_v<float> * float(i) / float(sides);
        // The minus sign makes the angle run from +x towards -z, which is what turns the side
        // quads outwards with the corner order used below.
        return Vec3{r * std::cos(a), y, -r * std::sin(a)};
    };
    const Vec3 top{0, h, 0}, bottom{0, -h, 0};
    for (int i = 0; i < sides; ++i) {
        const Vec3 b0 = at(i, radius, -h), b1 = at(i + 1, radius, -h);
        const Vec3 t0 = at(i, rt, h), t1 = at(i + 1, rt, h);
        m.AddQuad(b0, b1, t1, t0, slot);
        if (!caps) continue;
        // Only the rim is marked as an edge; the spokes to the centre stay hidden. The bottom cap
        // takes its rim points in reverse so that it faces down.
        m.AddTriangle(t0, t1, top, slot, 0b001);
        m.AddTriangle(b1, b0, bottom, slot, 0b001);
    }
    return m;
}

Mesh SphereMesh(float radius, int rings, int sides, uint8_t slot) {
    Mesh m;
    rings = std::max(rings, 2);
    sides = std::max(sides, 3);
    // Ring 0 is the top pole and ring number rings the bottom one; sides turn the same way as in
    // CylinderMesh.
    auto at = [&](int ring, int side) {
        const float pi = std::numbers::pi_v<float>;
        const float polar = pi * float(ring) / float(rings);
        const float a = 2 * pi * float(side) / float(sides);
        return Vec3{radius * std::sin(polar) * std::cos(a), radius * std::cos(polar),
                    -radius * std::sin(polar) * std::sin(a)};
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const Vec3 a = at(r + 1, s), b = at(r + 1, s + 1), c = at(r, s + 1), d = at(r, s);
            // At a pole two corners of the quad fall together, so one triangle is enough. Its
            // unmarked third side is drawn by the neighbouring side's triangle. In all this makes
            // 2 * sides * (rings - 1) triangles: 48 for 4 rings and 8 sides.
            if (r == 0) {
                m.AddTriangle(a, b, c, slot, 0b011);
            } else if (r == rings - 1) {
                m.AddTriangle(c, d, a, slot, 0b011);
            } else {
                m.AddQuad(a, b, c, d, slot);
            }
        }
    return m;
}

Affine ModelNode::Local() const {
    // Scale acts first, then rotation, then position, so the scale follows the node's own axes and
    // never stretches its position.
    return Affine::Translation(position) * rotation * Affine::Scale(scale);
}

// Follows child names separated by slashes, starting below this node; an empty path is the node
// itself.
ModelNode* ModelNode::Find(std::string_view path) {
    if (path.empty()) return this;
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (auto& child : children) {
        if (child->name != head) continue;
        // Siblings may share a name: when the rest of the path is not under this one, the search
        // goes on with the next.
        if (ModelNode* found = child->Find(rest)) return found;
    }
    return nullptr;
}

ModelNode* ModelNode::AddChild(std::string child_name) {
    children.push_back(std::make_unique<ModelNode>());
    children.back()->name = std::move(child_name);
    // The pointer stays valid when more children are added, because the vector moves only the
    // owning pointers and not the nodes.
    return children.back().get();
}

size_t ModelNode::TriangleCount() const {
    size_t n = mesh.triangles.size();
    for (const auto& child : children) n += child->TriangleCount();
    return n;
}

// Returns the nodes indexed by material slot, with null for unused numbers: slots 0 and 2 give
// three entries, the middle one null. When a slot is used twice the node visited last wins. The
// stack visits later siblings first, so that is the earlier sibling, or a child over its parent.
std::vector<ModelNode*> Model::SlotNodes() {
    std::vector<ModelNode*> out;
    std::vector<ModelNode*> stack{&root};
    while (!stack.empty()) {
        ModelNode* n = stack.back();
        stack.pop_back();
        if (n->material_slot >= 0) {
            if (out.size() <= size_t(n->material_slot)) out.resize(size_t(n->material_slot) + 1);
            out[size_t(n->material_slot)] = n;
        }
        for (auto& c : n->children) stack.push_back(c.get());
    }
    return out;
}

// The first scheme with this texture name wins, and an unknown texture falls back to the default
// palette. The reference points into the model.
const std::vector<Color>& Model::PaletteFor(std::string_view texture) const {
    for (const auto& [name, colors] : schemes)
        if (name == texture) return colors;
    return palette;
}

Bounds MeshBounds(const ModelNode& node, const Affine& where) {
    Bounds b;
    const Affine xf = where * node.Local();
    // Every vertex is transformed, rather than the corners of a finished box, so the bounds stay
    // tight under rotation.
    for (Vec3 v : node.mesh.vertices) {
        const Vec3 w = xf.Apply(v);
        b.min = {std::min(b.min.x, w.x), std::min(b.min.y, w.y), std::min(b.min.z, w.z)};
        b.max = {std::max(b.max.x, w.x), std::max(b.max.y, w.y), std::max(b.max.z, w.z)};
    }
    for (const auto& child : node.children) {
        const Bounds c = MeshBounds(*child, xf);
        if (c.empty()) continue;
        b.min = {std::min(b.min.x, c.min.x), std::min(b.min.y, c.min.y),
                 std::min(b.min.z, c.min.z)};
        b.max = {std::max(b.max.x, c.max.x), std::max(b.max.y, c.max.y),
                 std::max(b.max.z, c.max.z)};
    }
    return b;
}

namespace {

using nlohmann::json;

// Model files are edited by artists: every number is checked before use, and a mesh that would
// take seconds to build or grow without bound is refused, naming the place in the file.
constexpr int kMaxSides = 256;
constexpr int kMaxRings = 256;
// The largest value that fits the uint8_t slot of a triangle.
constexpr int kMaxPaletteIndex = 255;
// SlotNodes sizes its result by the highest slot, so this keeps it to 1024 entries.
constexpr int kMaxMaterialSlot = 1023;
// ModelRead::Node calls itself once per level, so this also bounds the stack it uses. The root is
// level 1.
constexpr int kMaxNodeDepth = 64;
// One sphere at the highest sides and rings has 2 * 256 * 255 = 130560 triangles and still fits; a
// second one does not.
constexpr size_t kMaxModelTriangles = 200000;

struct ModelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws with the place written as a path into the file, such as "/root/children/2/pos/1".
[[noreturn]] void Fail(const std::string& where, const std::string& message) {
    throw ModelError((where.empty() ? "/" : where) + ": " + message);
}

// Null when j is not an object or lacks the key. A key that holds a JSON null counts as present,
// so it does not bring in a fallback.
const json* Find(const json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

float FloatAt(const json& v, const std::string& where) {
    float f = 0;
    if (!FloatOf(v, f)) Fail(where, "expected a number within the range of a float");
    return f;
}

float ReadFloat(const json& j, const char* key, float fallback, const std::string& at) {
    const json* v = Find(j, key);
    return v ? FloatAt(*v, at + "/" + key) : fallback;
}

// Both limits are inclusive. The fallback is used only for a missing key and is not checked
// against them, while a present but wrong value fails.
int ReadInt(const json& j, const char* key, int fallback, int lo, int hi, const std::string& at) {
    const json* v = Find(j, key);
    if (!v) return fallback;
    int i = 0;
    if (!v->is_number() || !IntegerOf(*v, i) || i < lo || i > hi)
        Fail(at + "/" + key,
             "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return i;
}

Vec3 ReadVec3(const json& j, const char* key, Vec3 fallback, const std::string& at) {
    const json* v = Find(j, key);
    if (!v) return fallback;
    const std::string where = at + "/" + key;
    // A single number stands for all three axes, so "scale": 2 means (2, 2, 2).
    if (v->is_number()) {
        const float f = FloatAt(*v, where);
        return {f, f, f};
    }
    if (!v->is_array() || v->size() != 3) Fail(where, "expected a number or [x, y, z]");
    return {FloatAt((*v)[0], where + "/0"), FloatAt((*v)[1], where + "/1"),
            FloatAt((*v)[2], where + "/2")};
}

std::vector<Color> ReadColors(const json& j, const std::string& at) {
    if (!j.is_array()) Fail(at, "expected a list of colours");
    std::vector<Color> out;
    for (size_t i = 0; i < j.size(); ++i) {
        const json& c = j[i];
        const std::string where = at + "/" + std::to_string(i);
        if (!c.is_array() || c.size() < 3 || c.size() > 4)
            Fail(where, "expected [r, g, b] or [r, g, b, a]");
        out.push_back({FloatAt(c[0], where + "/0"), FloatAt(c[1], where + "/1"),
                       FloatAt(c[2], where + "/2"),
                       c.size() > 3 ? FloatAt(c[3], where + "/3") : 1.f});
    }
    return out;
}

Mesh ReadShape(const json& s, const std::string& at) {
    if (!s.is_object()) Fail(at, "expected a shape");
    // The range check comes before the cast, so no colour index is cut short.
    const auto slot = uint8_t(ReadInt(s, "color", 0, 0, kMaxPaletteIndex, at));
    const float taper = ReadFloat(s, "taper", 1.f, at);
    const int sides = ReadInt(s, "sides", 8, 3, kMaxSides, at);
    Mesh shape;
    // The first of box, wedge, cylinder and sphere that is present decides the shape, and the
    // others are ignored. The taper and sides above are checked even for shapes that do not use
    // them.
    if (Find(s, "box")) {
        shape = BoxMesh(ReadVec3(s, "box", {1, 1, 1}, at), slot, taper);
    } else if (Find(s, "wedge")) {
        shape = WedgeMesh(ReadVec3(s, "wedge", {1, 1, 1}, at), slot);
    } else if (const json* c = Find(s, "cylinder")) {
        if (!c->is_array() || c->size() != 2) Fail(at + "/cylinder", "expected [radius, height]");
        shape = CylinderMesh(FloatAt((*c)[0], at + "/cylinder/0"),
                             FloatAt((*c)[1], at + "/cylinder/1"), sides, slot, taper);
    } else if (const json* r = Find(s, "sphere")) {
        shape = SphereMesh(FloatAt(*r, at + "/sphere"), ReadInt(s, "rings", 4, 2, kMaxRings, at),
                           sides, slot);
    } else {
        Fail(at, "a shape is neither box, wedge, cylinder nor sphere");
    }
    Mesh placed;
    // The shape is still centred on the origin here, so it scales and turns about its own centre
    // before it moves. With scale 2 and pos [0, 2, 0], the vertex (1, 0, 0) ends at (2, 2, 0).
    placed.Append(shape, Affine::Translation(ReadVec3(s, "pos", {}, at)) *
                             Affine::Euler(ReadVec3(s, "rot", {}, at)) *
                             Affine::Scale(ReadVec3(s, "scale", {1, 1, 1}, at)));
    return placed;
}

struct ModelRead {
    // Running total over all nodes, so one ModelRead must serve exactly one model.
    size_t triangles = 0;

    void Node(const json& j, ModelNode& node, const std::string& at, int depth) {
        if (!j.is_object()) Fail(at, "expected a node");
        if (depth > kMaxNodeDepth)
            Fail(at, "nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
        if (const json* name = Find(j, "name")) {
            if (!name->is_string()) Fail(at + "/name", "expected a text");
            node.name = name->get<std::string>();
        }
        node.position = ReadVec3(j, "pos", {}, at);
        node.rotation = Affine::Euler(ReadVec3(j, "rot", {}, at));
        node.scale = ReadVec3(j, "scale", {1, 1, 1}, at);
        node.material_slot = ReadInt(j, "slot", -1, -1, kMaxMaterialSlot, at);
        if (const json* shapes = Find(j, "shapes")) {
            if (!shapes->is_array()) Fail(at + "/shapes", "expected a list of shapes");
            for (size_t i = 0; i < shapes->size(); ++i) {
                const std::string where = at + "/shapes/" + std::to_string(i);
                Mesh shape = ReadShape((*shapes)[i], where);
                // Counted after the shape is built but before it is stored; the limits on sides
                // and rings keep that one shape bounded.
                triangles += shape.triangles.size();
                if (triangles > kMaxModelTriangles)
                    Fail(where,
                         "the model passes " + std::to_string(kMaxModelTriangles) + " triangles");
                node.mesh.Append(shape, Affine{});
            }
        }
        if (const json* children = Find(j, "children")) {
            if (!children->is_array()) Fail(at + "/children", "expected a list of nodes");
            // The child is added to the tree first and filled in place; without a "name" it keeps
            // the empty one.
            for (size_t i = 0; i < children->size(); ++i)
                Node((*children)[i], *node.AddChild({}), at + "/children/" + std::to_string(i),
                     depth + 1);
        }
    }
};

}  // namespace

// Gives a whole model or none. The text in what names the model in the error log and is its name
// when the file gives none.
std::optional<Model> ParseModel(std::string_view json_text, std::string_view what) {
    try {
        const json j = json::parse(json_text);
        if (!j.is_object()) Fail("", "expected an object with \"root\"");
        Model model;
        model.name = std::string(what);
        if (const json* name = Find(j, "name")) {
            if (!name->is_string()) Fail("/name", "expected a text");
            model.name = name->get<std::string>();
        }
        if (const json* p = Find(j, "palette")) model.palette = ReadColors(*p, "/palette");
        if (const json* s = Find(j, "schemes")) {
            if (!s->is_object()) Fail("/schemes", "expected an object of colour lists");
            for (auto& [texture, colors] : s->items())
                model.schemes.emplace_back(texture, ReadColors(colors, "/schemes/" + texture));
        }
        const json* root = Find(j, "root");
        if (!root) Fail("/root", "missing");
        ModelRead().Node(*root, model.root, "/root", 1);
        // Reached only when every part was read; any exception above drops the half-built model.
        return model;
    } catch (const std::exception& e) {
        Debug::LogError("model " + std::string(what) + " is unreadable: " + e.what());
        return std::nullopt;
    }
}

std::optional<Model> LoadModel(std::string_view game_path) {
    auto file = ResolveAsset(game_path, {".json"});
    if (!file) {
        Debug::LogError("model not found: " + std::string(game_path));
        return std::nullopt;
    }
    // A file that cannot be opened leaves the text empty, which ParseModel then reports as
    // unreadable.
    std::ifstream in(*file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return ParseModel(text.str(), game_path);
}

}  // namespace engine
