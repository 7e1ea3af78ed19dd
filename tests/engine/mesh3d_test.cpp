/*
 * Exercises 3D models from JSON text through to the canvas triangles a view draws. Most drawing
 * tests share one setup, a camera at z 10 facing the origin over a 200 by 200 view, so expected
 * pixels can be worked out by hand. Meshes are wrapped into one-node models, drawn, and judged by
 * the resulting vertices: their count, order, position and colour. The parsing tests capture the
 * log, because a refused model shows up as an empty result plus a logged error. The last test
 * loads the packaged models and compares them with the part table, so it depends on the asset
 * folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <variant>

#include "engine/asset_paths.h"
#include "engine/log.h"
#include "engine/model_view.h"
#include "engine/world.h"

namespace engine {
namespace {

// Square and starting at 0,0, so the middle of the view is at (100, 100) and the field of view
// spans the same distance both ways.
constexpr RectF kView{0, 0, 200, 200};

// At 90 degrees half the view covers as many units as the depth: at the origin, depth 10, that is
// 10 units over 100 pixels, or 10 pixels a unit. At depth 5 it is 20 pixels a unit, which sends
// (-5, -5, 5) to (0, 200).
CameraPose LookDownZ(float fov = 90) {
    CameraPose pose;
    pose.position = {0, 0, 10};
    pose.target = {0, 0, 0};
    pose.fieldOfView = fov;
    return pose;
}

TEST(Projection, PointsLandWhereThePinholeSaysAndBehindIsInvisible) {
    const Projector proj(LookDownZ(), kView);
    struct Case {
        Vec3 world;
        float x, y, depth;
        bool visible;
    } cases[] = {
        {{0, 0, 0}, 100, 100, 10, true},
        {{10, 0, 0}, 200, 100, 10, true},   // 90 degrees: the edge of the view at depth 10
        {{0, 5, 0}, 100, 50, 10, true},     // up in the world is up on the y-down canvas
        {{-5, -5, 5}, 0, 200, 5, true},     // nearer points spread further
        {{0, 0, 12}, 100, 100, -2, false},  // behind the camera
    };
    for (const Case& c : cases) {
        const ProjectedPoint p = proj.Project(c.world);
        EXPECT_EQ(p.visible, c.visible) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(p.depth, c.depth, 1e-4f);
        // Only visibility and depth are promised for a point behind the camera; the x and y listed
        // for it are never compared.
        if (!c.visible) continue;
        EXPECT_NEAR(p.x, c.x, 1e-3f);
        EXPECT_NEAR(p.y, c.y, 1e-3f);
    }
}

// The offset from the centre goes with 1 / tan(fov / 2). That gives about 27.5 pixels at 40
// degrees and 37.3 at 30, a ratio near 1.36, so the factor 1.3 leaves a little room.
TEST(Projection, NarrowerFieldOfViewMagnifies) {
    const float wide = Projector(LookDownZ(40), kView).Project({1, 0, 0}).x - 100;
    const float narrow = Projector(LookDownZ(30), kView).Project({1, 0, 0}).x - 100;
    EXPECT_GT(narrow, wide * 1.3f);
}

// A model of one node with `mesh`, drawn in `palette`, with an optional material.
Model OneNode(Mesh mesh, std::shared_ptr<Material> material = nullptr) {
    Model m;
    m.palette = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    m.root.mesh = std::move(mesh);
    // The slot must be chosen before the next line moves the pointer away; afterwards `material`
    // is null and the slot would come out as -1 every time.
    m.root.material_slot = material ? 0 : -1;
    m.root.material = std::move(material);
    return m;
}

// Draws with the identity placement into a fresh list, so vertices from one call never mix with
// those of another. The stats are assigned rather than added up, which lets a test reuse one
// struct across draws.
DrawTriangles Draw(const Model& model, ModelDrawStats* stats = nullptr,
                   CameraPose pose = LookDownZ()) {
    DrawTriangles out;
    const ModelDrawStats s =
        DrawModel(model, Affine{}, Projector(pose, kView), ShadeSettings{}, out);
    if (stats) *stats = s;
    return out;
}

// Winding decides which side is the front. Seen from the camera the first triangle runs
// counter-clockwise; the second has the same corners with two swapped, so it shows its back and is
// dropped.
TEST(ModelDraw, BackFacesAreCulled) {
    Mesh facing, away;
    facing.AddTriangle({-1, -1, 0}, {1, -1, 0}, {0, 1, 0}, 0);
    away.AddTriangle({-1, -1, 0}, {0, 1, 0}, {1, -1, 0}, 0);
    ModelDrawStats stats;
    EXPECT_EQ(Draw(OneNode(facing), &stats).vertices.size(), 3u);
    EXPECT_EQ(stats.culled, 0u);
    EXPECT_EQ(Draw(OneNode(away), &stats).vertices.size(), 0u);
    EXPECT_EQ(stats.culled, 1u);
    // A closed box shows at most three of its six faces from any point.
    EXPECT_LE(Draw(OneNode(BoxMesh({1, 1, 1}))).vertices.size(), 3u * 2 * 3);
}

// The near quad is added first on purpose, so drawing in model order would fail. The quads lie at
// depths 8 and 14 and overlap on the canvas. Each gives two triangles, so the first six vertices
// must be the red ones. Red is compared with green rather than with exact values, since shading
// changes the brightness.
TEST(ModelDraw, FarTrianglesComeFirstWhateverTheModelOrder) {
    Mesh m;
    m.AddQuad({-1, -1, 2}, {1, -1, 2}, {1, 1, 2}, {-1, 1, 2}, 1);      // near, green
    m.AddQuad({-3, -3, -4}, {3, -3, -4}, {3, 3, -4}, {-3, 3, -4}, 0);  // far, red
    const DrawTriangles out = Draw(OneNode(m));
    ASSERT_EQ(out.vertices.size(), 12u);
    for (size_t i = 0; i < 6; ++i) EXPECT_GT(out.vertices[i].color.r, out.vertices[i].color.g);
    for (size_t i = 6; i < 12; ++i) EXPECT_GT(out.vertices[i].color.g, out.vertices[i].color.r);
}

// What a drawn part looks like, counted in vertices and split by alpha. The two heights start at
// impossible extremes, so they mean something only when the matching count is above zero.
struct BuildLook {
    size_t opaque = 0, hologram = 0;
    float lowest_hologram_y = -1e9f;  // canvas y, down
    float highest_opaque_y = 1e9f;
};

// Draws a box 4 units high at the given build value, where 0 is finished and 1 is all hologram.
// Canvas y grows downwards, so the highest solid vertex is the minimum y and the lowest hologram
// vertex the maximum.
BuildLook LookAt(float build) {
    auto material = std::make_shared<Material>();
    material->SetFloat("Vector1_69171069", build);
    const DrawTriangles out = Draw(OneNode(BoxMesh({2, 4, 2}), material));
    BuildLook look;
    for (const TriangleVertex& v : out.vertices) {
        if (v.color.a >= 1) {
            ++look.opaque;
            look.highest_opaque_y = std::min(look.highest_opaque_y, v.y);
        } else {
            ++look.hologram;
            EXPECT_GT(v.color.b, v.color.r) << "hologram light is cyan";
            look.lowest_hologram_y = std::max(look.lowest_hologram_y, v.y);
        }
    }
    return look;
}

TEST(ModelDraw, BuildStateTurnsAHologramIntoASolidPartFromTheBottomUp) {
    const BuildLook built = LookAt(0), ghost = LookAt(1), half = LookAt(0.5f), over = LookAt(7);
    EXPECT_GT(built.opaque, 0u);
    EXPECT_EQ(built.hologram, 0u);
    EXPECT_EQ(ghost.opaque, 0u);
    EXPECT_GT(ghost.hologram, 0u);
    EXPECT_EQ(over.opaque, 0u) << "values past 1 count as not built";
    // These two must stop the test on failure: with no vertices of a kind, its height keeps the
    // starting extreme and the comparisons below would pass without checking anything.
    ASSERT_GT(half.opaque, 0u);
    ASSERT_GT(half.hologram, 0u);
    // The solid half is the lower one: no solid vertex above the middle of the box (y 100),
    // and the hologram reaches down to the seam but not much further.
    EXPECT_GE(half.highest_opaque_y, 100 - 0.5f);
    // The camera is level with the middle of the box, so a seam at world height 0 lands on y 100
    // at any depth, on near and far faces alike.
    EXPECT_LT(half.lowest_hologram_y, 100 + 3.f);
}

// The box is almost flat, so growing it hardly brings its front closer and perspective adds next
// to nothing. The width goes from about 10 pixels to about 20, and the middle must stay at x 100.
TEST(ModelDraw, ScaleParameterGrowsThePartAboutItsOrigin) {
    auto extent = [](float scale) {
        auto material = std::make_shared<Material>();
        material->SetFloat("Vector1_F4CAA219", scale);
        const DrawTriangles out = Draw(OneNode(BoxMesh({1, 1, 0.01f}), material));
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : out.vertices) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
        return std::pair{lo, hi};
    };
    const auto [lo1, hi1] = extent(1);
    const auto [lo2, hi2] = extent(2);
    EXPECT_NEAR(hi2 - lo2, 2 * (hi1 - lo1), 0.5f);
    EXPECT_NEAR((lo2 + hi2) / 2, 100, 0.01f);
}

TEST(Shading, SmoothnessSharpensAndMetalTintsTheHighlight) {
    const ShadeSettings shade;
    // Halfway between the directions to the light and to the eye, so the highlight is at its
    // strongest. The green channel is compared below because the paint has only 0.1 of it: a white
    // highlight lifts green a lot, a red-tinted one barely.
    const Vec3 n = Normalize(shade.toLight + Vec3{0, 0, 1});  // the mirror direction of the light
    const Vec3 eye{0, 0, 1};
    const Color red{0.8f, 0.1f, 0.1f, 1};
    const Color rough = ShadeFace(red, n, eye, 0, 0, shade);
    const Color glossy = ShadeFace(red, n, eye, 0, 1, shade);
    const Color metal = ShadeFace(red, n, eye, 1, 1, shade);
    EXPECT_GT(glossy.g, rough.g + 0.3f) << "a white highlight on smooth paint";
    EXPECT_LT(metal.g, glossy.g - 0.3f) << "metal reflects in its own colour";
    // Away from the highlight smoothness hardly matters.
    const Vec3 side = Normalize({-1, -0.2f, 0.3f});
    EXPECT_NEAR(ShadeFace(red, side, eye, 0, 0, shade).g, ShadeFace(red, side, eye, 0, 1, shade).g,
                0.05f);
}

TEST(ModelView, DrawsIntoItsRectThroughTheSceneCamera) {
    World world;
    GameObject* cam = world.CreateObject("Main Camera");
    auto* camera = cam->AddComponent<Camera3D>();
    camera->pose = LookDownZ();
    GameObject* o = world.CreateObject("Mecha");
    // Anchors at opposite corners with no extra size stretch the object over the whole canvas,
    // which puts the camera's centre at the canvas centre.
    o->rectTransform.anchorMin = {0, 0};
    o->rectTransform.anchorMax = {1, 1};
    o->rectTransform.sizeDelta = {0, 0};
    auto* view = o->AddComponent<ModelView>();
    view->model = std::make_shared<Model>(OneNode(BoxMesh({1, 1, 1})));
    view->camera = camera;
    world.Frame(0.02);
    const DrawList list = world.CollectDrawList();
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<PushClip>(list.commands[0]));
    const auto& tris = std::get<DrawTriangles>(list.commands[1]);
    EXPECT_FALSE(tris.vertices.empty());
    for (const auto& v : tris.vertices) {
        // Half the canvas height over 9 is the size of one unit at depth 9. The box reaches half a
        // unit from its centre and its front is at depth 9.5, so this bound is loose but still
        // catches a wrong centre or scale.
        EXPECT_NEAR(v.x, kCanvasWidth / 2, kCanvasHeight / 2 / 9 * 1.1f);
        EXPECT_NEAR(v.y, kCanvasHeight / 2, kCanvasHeight / 2 / 9 * 1.1f);
    }
    EXPECT_FALSE(world.IsPointerOverUI()) << "the 3D view does not swallow touches";
}

TEST(ModelFile, UnknownShapesAndBadJsonAreReportedNotThrown) {
    ScopedLogCapture log;
    EXPECT_FALSE(ParseModel(R"({"root":{"shapes":[{"cone":1}]}})", "Models/Bad"));
    EXPECT_FALSE(ParseModel("{", "Models/Broken"));
    EXPECT_FALSE(LoadModel("Models/Missing"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Models/Bad"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Models/Broken"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Models/Missing"));
    auto ok = ParseModel(
        R"({"palette":[[1,0,0]],"root":{"name":"a","children":[{"name":"b","slot":3,
            "shapes":[{"box":[1,2,3]},{"sphere":0.5,"rings":3,"sides":5}]}]}})",
        "Models/Ok");
    ASSERT_TRUE(ok);
    Model m = std::move(*ok);
    ASSERT_NE(m.root.Find("b"), nullptr);
    // The list is indexed by slot and runs up to the highest one used, so a single node in slot 3
    // makes it four long.
    EXPECT_EQ(m.SlotNodes().size(), 4u);
    EXPECT_EQ(m.SlotNodes()[3], m.root.Find("b"));
    // A box has 12 triangles. A sphere has two per side in each ring, except that the rings
    // touching the poles have one: 3 * 5 * 2 - 2 * 5 = 20, for 32 in all.
    EXPECT_EQ(m.root.TriangleCount(), 12u + 3u * 5u * 2u - 2u * 5u);
}

TEST(ModelFile, NumbersOutOfRangeAndHugeMeshesAreRefusedNamingTheField) {
    struct Case {
        const char* what;
        const char* text;
        const char* place;  // must appear in the logged error
    };
    // Places are paths into the JSON, with list positions counted from 0. Where rings and sides
    // are both too large, sides is the one named, so another row has rings alone. Slot 4294967296
    // is 2 to the 32nd, which would turn into 0 if cut to 32 bits. In the last row each sphere has
    // 256 * 256 * 2 - 2 * 256 = 130560 triangles; the first is accepted and the second takes the
    // total past the limit.
    const Case cases[] = {
        {"palette index", R"({"root":{"shapes":[{"box":1,"color":1e300}]}})",
         "/root/shapes/0/color"},
        {"negative colour", R"({"root":{"shapes":[{"box":1,"color":-1}]}})",
         "/root/shapes/0/color"},
        {"sides", R"({"root":{"shapes":[{"cylinder":[1,1],"sides":200000000}]}})",
         "/root/shapes/0/sides"},
        {"rings", R"({"root":{"shapes":[{"sphere":1,"rings":100000,"sides":100000}]}})",
         "/root/shapes/0/sides"},
        {"rings alone", R"({"root":{"shapes":[{"sphere":1,"rings":100000}]}})",
         "/root/shapes/0/rings"},
        {"material slot", R"({"root":{"children":[{"slot":4294967296}]}})",
         "/root/children/0/slot"},
        {"float range", R"({"root":{"shapes":[{"box":[1,1e300,1]}]}})", "/root/shapes/0/box/1"},
        {"wrong kind", R"({"root":{"shapes":[{"cylinder":"wide"}]}})", "/root/shapes/0/cylinder"},
        {"colour list", R"({"palette":[[1,0]],"root":{}})", "/palette/0"},
        {"many shapes",
         R"({"root":{"shapes":[{"sphere":1,"rings":256,"sides":256},{"sphere":1,"rings":256,"sides":256}]}})",
         "/root/shapes/1: the model passes"},
    };
    for (const Case& c : cases) {
        // A new capture for each row, so an error logged for an earlier row can't satisfy this
        // one.
        ScopedLogCapture log;
        EXPECT_FALSE(ParseModel(c.text, "Models/Odd")) << c.what;
        EXPECT_TRUE(log->Contains(LogLevel::Error, "Models/Odd")) << c.what;
        EXPECT_TRUE(log->Contains(LogLevel::Error, c.place)) << c.what;
    }
    // Deeply nested nodes are refused rather than recursed into.
    std::string deep = R"({"root":)";
    // The text stays valid JSON, with every opening matched by a closing, so the refusal has to
    // come from the depth check and not from a syntax error.
    for (int i = 0; i < 5000; ++i) deep += R"({"children":[)";
    deep += "{}";
    for (int i = 0; i < 5000; ++i) deep += "]}";
    deep += "}";
    ScopedLogCapture log;
    EXPECT_FALSE(ParseModel(deep, "Models/Deep"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "nested deeper"));
}

// The packaged Mechas against the part table: slot i is part i of the Mecha, in the group of its
// system and named after its attachment point.
TEST(ModelFile, EveryMechaHasItsTwentyEightPartsWhereTheTableSaysAndStaysLowPoly) {
    // Models are named relative to the assets root, so it has to be set before the first load.
    SetAssetsRoot(GORVATH_ASSETS_DIR);
    std::ifstream in(std::string(GORVATH_ASSETS_DIR) + "/Json/jsondata.json");
    const auto table = nlohmann::json::parse(in).at("ConsList");
    const char* groups[] = {"jijia", "kaijia", "wuqi", "tuijinqi"};
    size_t previous_triangles = 0;
    for (int mecha = 1; mecha <= 5; ++mecha) {
        SCOPED_TRACE(mecha);
        auto model = LoadModel("Models/Mecha" + std::to_string(mecha));
        ASSERT_TRUE(model);
        const auto slots = model->SlotNodes();
        ASSERT_EQ(slots.size(), 28u);
        for (int i = 0; i < 28; ++i) {
            // The table is one flat list with 28 rows per Mecha: part 5 of Mecha 3 is row 28 * 2 +
            // 5 = 61.
            const std::string where = table.at(size_t(28 * (mecha - 1) + i)).at("PPosition");
            ASSERT_NE(slots[size_t(i)], nullptr) << i;
            EXPECT_EQ(slots[size_t(i)]->name, where) << i;
            EXPECT_FALSE(slots[size_t(i)]->mesh.triangles.empty()) << i;
            // Parts come in four runs of seven, so parts 0 to 6 belong to the first group and part
            // 7 starts the second.
            ModelNode* group = model->root.Find(groups[i / 7]);
            ASSERT_NE(group, nullptr);
            bool inside = false;
            // Compares node identity among direct children only; a part nested deeper in the
            // group, or another node of the same name, does not count.
            for (auto& c : group->children) inside |= c.get() == slots[size_t(i)];
            EXPECT_TRUE(inside) << i << " not under " << groups[i / 7];
        }
        for (const char* p : {"HandL", "HandR", "ArmL", "ArmR", "LegL", "LegR", "FootL", "FootR"})
            EXPECT_NE(model->root.Find(std::string("MechaPos/") + p), nullptr) << p;
        const size_t triangles = model->root.TriangleCount();
        EXPECT_LT(triangles, 4000u);
        // Each Mecha needs more than half the triangles of the one before. For the first the bound
        // is 0, so it only has to be non-empty.
        EXPECT_GT(triangles, previous_triangles / 2);
        previous_triangles = triangles;
        const Bounds b = MeshBounds(model->root);
        EXPECT_NEAR(b.min.y, 0, 0.05f) << "stands on the ground";
    }
}

}  // namespace
}  // namespace engine
