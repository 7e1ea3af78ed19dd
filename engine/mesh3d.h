#pragma once
// Low-poly 3D models: small vector maths, meshes built from boxes, wedges, cylinders and
// spheres, and a named node tree with a material per node, loaded from model files
// ("Models/Mecha1" is assets/Models/Mecha1.json).
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "engine/material.h"

namespace engine {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
    friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

inline float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}
// The unit vector along `a`; zero stays zero.
inline Vec3 Normalize(Vec3 a) {
    const float l = Length(a);
    return l > 0 ? a * (1 / l) : Vec3{};
}

// Rotation and scale (3 x 3, row major) plus translation: p' = m p + t.
struct Affine {
    std::array<float, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
    Vec3 t;

    static Affine Translation(Vec3 t);
    static Affine Scale(Vec3 s);
    // Turns counter-clockwise about `axis` when looking from its tip.
    static Affine Rotation(Vec3 axis, float degrees);
    // Euler angles in degrees, applied z, then x, then y.
    static Affine Euler(Vec3 degrees);
    Vec3 Apply(Vec3 p) const;
    Vec3 ApplyVector(Vec3 v) const;
    friend Affine operator*(const Affine& a, const Affine& b);  // b first, then a
};

// A triangle soup with a colour slot per triangle and which of its edges are outline edges
// (bit i: the edge from corner i to corner i + 1); the diagonals of quads are not. Triangles
// belong to pieces, each a closed convex shape, numbered in order: a built shape is piece 0,
// and Append gives the appended mesh's pieces new numbers after this mesh's.
struct Mesh {
    struct Triangle {
        std::array<uint32_t, 3> v{};
        uint8_t slot = 0;
        uint8_t edges = 7;
        uint16_t piece = 0;
    };
    std::vector<Vec3> vertices;
    std::vector<Triangle> triangles;

    // Outward faces are counter-clockwise seen from outside.
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, uint8_t slot, uint8_t edges = 7);
    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, uint8_t slot);  // a b c d counter-clockwise
    void Append(const Mesh& other, const Affine& where);
    int PieceCount() const;
};

// Unit-sized shapes centred on the origin, y up.
Mesh BoxMesh(Vec3 size, uint8_t slot = 0, float top_scale = 1);  // top_scale < 1 tapers upwards
Mesh WedgeMesh(Vec3 size, uint8_t slot = 0);  // a ramp: full height at -z, nothing at +z
// `caps` = false leaves the ends open (a band).
Mesh CylinderMesh(float radius, float height, int sides, uint8_t slot = 0, float top_scale = 1,
                  bool caps = true);
Mesh SphereMesh(float radius, int rings, int sides, uint8_t slot = 0);

struct ModelNode {
    std::string name;
    Vec3 position;
    Affine rotation;  // rotation only
    Vec3 scale{1, 1, 1};
    Mesh mesh;
    // Index of the material slot a model view binds a material to; -1 = none (drawn solid).
    int material_slot = -1;
    std::shared_ptr<Material> material;
    std::vector<std::unique_ptr<ModelNode>> children;

    Affine Local() const;
    // A descendant by relative path ("kaijia/Chest"); the first match in order, or null.
    ModelNode* Find(std::string_view path);
    ModelNode* AddChild(std::string child_name);
    size_t TriangleCount() const;
};

struct Model {
    std::string name;
    // Colours of the mesh slots; `schemes` overrides them for a part whose material's colour
    // texture names a scheme.
    std::vector<Color> palette;
    std::vector<std::pair<std::string, std::vector<Color>>> schemes;
    ModelNode root;

    // Every node with a material slot, by slot index (missing slots are null).
    std::vector<ModelNode*> SlotNodes();
    const std::vector<Color>& PaletteFor(std::string_view texture) const;
};

struct Bounds {
    Vec3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
    bool empty() const { return min.x > max.x; }
    Vec3 centre() const { return (min + max) * 0.5f; }
};
// The box around every mesh vertex under `node`, placed by `where`.
Bounds MeshBounds(const ModelNode& node, const Affine& where = {});

// Reads a model file's JSON text; nullopt with a logged error when it is malformed.
std::optional<Model> ParseModel(std::string_view json_text, std::string_view what);
// Loads "Models/Mecha1"; nullopt with a logged error when missing or malformed.
std::optional<Model> LoadModel(std::string_view game_path);

}  // namespace engine
