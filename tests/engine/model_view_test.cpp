// Model views beyond the mesh basics: materials looked up by slot at draw time, where a named
// point of the model shows on the canvas, painter's order where big parts cross, and the
// triangles a view keeps from one draw to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include "engine/model_view.h"
#include "engine/world.h"

namespace engine {
namespace {

// The rect is square, so the pixels-per-unit scale worked out further down holds both across and
// down. Its x and y are different and non-zero, so a projection that drops or swaps the rect's
// offset misses the expected points.
constexpr RectF kRect{100, 200, 400, 400};

// The camera stands 10 units from the origin and looks straight down the z axis, so x and y
// offsets at z = 0 map directly to canvas offsets. The expected pixel values in the point tests
// rest on this depth and angle; changing either shifts them.
CameraPose Front() {
    CameraPose pose;
    pose.position = {0, 0, 10};
    pose.target = {0, 0, 0};
    pose.fieldOfView = 90;
    return pose;
}

// Counts vertices, not triangles: the comparison adds 0 or 1 for each one. Two parts of the same
// shape in mirrored places give equal counts, which lets a test tell one solid part from two.
size_t Opaque(const DrawTriangles& tris) {
    size_t n = 0;
    for (const TriangleVertex& v : tris.vertices) n += v.color.a >= 1;
    return n;
}

// Two slot nodes, each a box, the second with an attachment point below it.
std::shared_ptr<Model> TwoParts() {
    auto model = std::make_shared<Model>();
    model->palette = {{0.8f, 0.2f, 0.2f, 1}};
    for (int slot = 0; slot < 2; ++slot) {
        ModelNode* part = model->root.AddChild(slot == 0 ? "Chest" : "Arm");
        part->material_slot = slot;
        // The parts sit at x = -2 and x = 2, mirrored about the line of sight of Front(), so both
        // show the same faces to that camera.
        part->position = {slot == 0 ? -2.f : 2.f, 0, 0};
        part->mesh = BoxMesh({1, 1, 1});
        // Each part gets a Material object of its own, so a test can change one part and leave the
        // other as it was.
        auto own = std::make_shared<Material>();
        // At 1 the part draws with no opaque vertex and at 0 it has some; the materials test
        // counts on both.
        own->SetFloat("Vector1_69171069", 1);
        part->material = own;
    }
    ModelNode* hand = model->root.Find("Arm")->AddChild("Hand");
    // With the arm at x = 2, the hand ends at (2, -1, 0) in the model. The projection tests derive
    // their pixels from that point.
    hand->position = {0, -1, 0};
    return model;
}

TEST(ModelViewMaterials, SlotLookupOverridesTheNodesOwnAndIsReadAtEveryDraw) {
    ModelView view;
    view.model = TwoParts();
    view.ownPose = Front();
    auto shared = std::make_shared<Material>();
    shared->SetFloat("Vector1_69171069", 1);
    // Slot 1 is bound to the shared material; slot 0 gets null, which leaves the chest with its
    // own material. Returning a raw pointer means shared has to stay alive for as long as the view
    // draws.
    view.slotMaterial = [&](int slot) -> const Material* {
        return slot == 1 ? shared.get() : nullptr;
    };
    auto draw = [&] {
        DrawList list;
        view.AppendDraw(kRect, Color{}, list);
        // The view's triangles are the second command it appends. Both at() and std::get throw if
        // the list is shorter or holds another kind of command there, so a change in what
        // AppendDraw emits fails the test loudly.
        return Opaque(std::get<DrawTriangles>(list.commands.at(1)));
    };
    EXPECT_EQ(draw(), 0u) << "both parts start as holograms";
    shared->SetFloat("Vector1_69171069", 0);
    const size_t one_part = draw();
    EXPECT_GT(one_part, 0u) << "a change to the looked-up material shows on the next draw";
    view.model->root.Find("Chest")->material->SetFloat("Vector1_69171069", 0);
    EXPECT_EQ(draw(), 2 * one_part) << "a slot the lookup answers null for keeps its own";
    // If the arm's own material were read, this would turn it back into a hologram and the count
    // would fall from 2 * one_part to one_part.
    view.model->root.Find("Arm")->material->SetFloat("Vector1_69171069", 1);
    EXPECT_EQ(draw(), 2 * one_part) << "the node's own material is not read where bound";
}

TEST(ModelViewPoints, NamedPointsProjectThroughTheViewsPlacementAndCamera) {
    ModelView view;
    view.model = TwoParts();
    view.ownPose = Front();
    // 90 degrees over 400 pixels: one unit at depth 10 is 20 pixels.
    const float cx = kRect.x + kRect.w / 2, cy = kRect.y + kRect.h / 2;
    struct Case {
        const char* why;
        float turn, scale;
        Vec3 position;
        std::optional<Vec2> want;
    };
    // The hand starts at (2, -1, 0), so it shows at 2 * 20 = 40 right of the centre and 20 below,
    // as canvas y grows downwards. Scaled by 2 and then raised by 1 it is at (4, -2 + 1, 0), which
    // gives 80 right and still 20 below. Moved to z = 12 it is behind the camera at z = 10, so
    // there is no point to report.
    const Case cases[] = {
        {"as placed", 0, 1, {}, Vec2{cx + 40, cy + 20}},
        {"turned half round, the arm is on the other side", 180, 1, {}, Vec2{cx - 40, cy + 20}},
        {"scaled and moved with the view", 0, 2, {0, 1, 0}, Vec2{cx + 80, cy + 20}},
        {"behind the camera", 0, 1, {0, 0, 12}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        view.rotation = Affine::Rotation({0, 1, 0}, c.turn);
        view.scale = c.scale;
        view.position = c.position;
        const std::optional<Vec2> at = view.ProjectNode("Arm/Hand", kRect);
        // A mismatch ends the test here, so past this line either both optionals hold a point or
        // neither does.
        ASSERT_EQ(at.has_value(), c.want.has_value());
        if (!at) continue;
        EXPECT_NEAR(at->x, c.want->x, 1e-2f);
        EXPECT_NEAR(at->y, c.want->y, 1e-2f);
    }
    // The last case leaves the view behind the camera, where ProjectNode gives no point for a
    // valid path either. Without this reset the two checks for bad paths would pass for the wrong
    // reason, and the scale check after them would fail.
    view.rotation = {};
    view.scale = 1;
    view.position = {};
    EXPECT_FALSE(view.ProjectNode("Arm/Foot", kRect));
    EXPECT_FALSE(view.ProjectNode("Hand", kRect)) << "paths start at the model's top";

    // A part's scale parameter grows what hangs below it, as it grows the part itself.
    auto big = std::make_shared<Material>();
    // The arm doubles, so the hand hangs 2 units below it instead of 1, which is 40 pixels below
    // the centre rather than 20.
    big->SetFloat("Vector1_F4CAA219", 2);
    view.slotMaterial = [&](int slot) -> const Material* {
        return slot == 1 ? big.get() : nullptr;
    };
    const std::optional<Vec2> grown = view.ProjectNode("Arm/Hand", kRect);
    ASSERT_TRUE(grown);
    EXPECT_NEAR(grown->y, cy + 40, 1e-2f);
}

TEST(ModelViewPoints, TheObjectsOwnRectAndTheSceneCameraAreUsed) {
    World world;
    GameObject* cam = world.CreateObject("Main Camera");
    auto* camera = cam->AddComponent<Camera3D>();
    camera->pose = Front();
    GameObject* o = world.CreateObject("Mecha");
    // Anchors and pivot are all at the top left corner, so the canvas size does not enter into it.
    // Layout y grows upwards, hence -kRect.y, and the object's own rect comes out equal to kRect.
    o->rectTransform.anchorMin = o->rectTransform.anchorMax = {0, 1};
    o->rectTransform.pivot = {0, 1};
    o->rectTransform.anchoredPosition = {kRect.x, -kRect.y};
    o->rectTransform.sizeDelta = {kRect.w, kRect.h};
    auto* view = o->AddComponent<ModelView>();
    view->model = TwoParts();
    view->camera = camera;
    const auto at = view->ProjectNode("Arm/Hand");
    // The overload that takes a rect serves as the reference: both calls share the model and
    // camera, so a difference can only come from how the view finds its own rect.
    const auto want = view->ProjectNode("Arm/Hand", kRect);
    ASSERT_TRUE(at && want);
    EXPECT_NEAR(at->x, want->x, 1e-3f);
    EXPECT_NEAR(at->y, want->y, 1e-3f);
    camera->fieldOfView() = 60;  // a zoom of the shared camera moves the point
    // At 60 degrees the half height seen at depth 10 shrinks from 10 to about 5.8 units, so a unit
    // grows from 20 to about 34.6 pixels and the hand moves from x = 340 to about 369.
    EXPECT_GT(view->ProjectNode("Arm/Hand")->x, at->x + 1);
}

// The colour a painter's-order triangle list leaves at a canvas point: the last one over it.
std::optional<Color> ColourAt(const DrawTriangles& tris, Vec2 p) {
    std::optional<Color> seen;
    // Testing i + 2 against the size keeps an empty list from wrapping around, as size() - 2
    // would.
    for (size_t i = 0; i + 2 < tris.vertices.size(); i += 3) {
        const TriangleVertex *a = &tris.vertices[i], *b = a + 1, *c = a + 2;
        auto side = [&](const TriangleVertex* u, const TriangleVertex* v) {
            return (v->x - u->x) * (p.y - u->y) - (v->y - u->y) * (p.x - u->x);
        };
        const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
        // The point is inside when it lies on the same side of all three edges. For (0,0), (10,0),
        // (0,10) and the point (2,2) the sides are 20, 60 and 20; with the winding reversed they
        // are all negative, so both windings count, and so does a point on an edge. Later hits
        // overwrite earlier ones, as painting does. The first corner's colour stands for the whole
        // triangle.
        if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) seen = a->color;
    }
    return seen;
}

TEST(ModelViewDepth, ASmallPartInFrontOfTheFarEndOfALongOneStaysInFront) {
    // Long decks and beams under or behind small parts: the long part's faces have their
    // middle nearer the camera than the small part, though their far end is behind it.
    struct Case {
        const char* why;
        Vec3 long_size, small_at;
        CameraPose pose;
    };
    CameraPose above;
    above.position = {0, 3, 8};
    above.target = {0, 0, -2};
    above.fieldOfView = 50;
    CameraPose side;
    side.position = {7, 1.5f, 5};
    side.target = {0, 0.5f, -2};
    side.fieldOfView = 50;
    // In the first case the deck's top face has its middle about 8.5 units from the camera while
    // the block is about 11.3 away, so sorting faces by their middles alone would paint the deck
    // last, over the block. The wall's near side sets the same trap, at about 8.6 against 10.2.
    const Case cases[] = {
        {"a block on the far end of a deck, seen from above", {2, 0.2f, 8}, {0, 0.6f, -3}, above},
        {"a block before the far end of a wall, seen from the side",
         {0.3f, 3, 8},
         {0.7f, 0.5f, -3},
         side},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Model model;
        model.palette = {{1, 0, 0, 1}, {0, 1, 0, 1}};
        model.root.mesh = BoxMesh(c.long_size, 0);
        // Both boxes go into one mesh on one node, so ordering whole nodes cannot separate them;
        // the order has to come right between the faces. The last argument of BoxMesh picks the
        // palette entry, red for the long part and green for the block.
        model.root.mesh.Append(BoxMesh({1, 1, 1}, 1), Affine::Translation(c.small_at));
        const Projector projector(c.pose, kRect);
        DrawTriangles tris;
        DrawModel(model, Affine{}, projector, ShadeSettings{}, tris);
        // The middle of the small block's face towards the camera.
        const Vec3 to_eye = Normalize(c.pose.position - c.small_at);
        // Picks the block's x or z face, whichever axis points more towards the camera. In the
        // side view the offset to the eye is (6.3, 1, 8), so the z face is chosen there too.
        const Vec3 n = std::abs(to_eye.x) > std::abs(to_eye.z)
                           ? Vec3{to_eye.x > 0 ? 1.f : -1.f, 0, 0}
                           : Vec3{0, 0, to_eye.z > 0 ? 1.f : -1.f};
        // The block reaches 0.5 from its middle, so 0.49 samples a point just under the face, with
        // the face itself between it and the camera.
        const ProjectedPoint p = projector.Project(c.small_at + n * 0.49f);
        const std::optional<Color> shown = ColourAt(tris, {p.x, p.y});
        ASSERT_TRUE(shown);
        // Compares green with red instead of testing for an exact colour, since the draw is given
        // shading settings that may change the values.
        EXPECT_GT(shown->g, shown->r) << "the long part is painted over the block";
    }
}

TEST(ModelViewReuse, AViewDrawsWhatAFreshDrawOfItsInputsGivesAfterEveryChange) {
    struct Case {
        const char* change;
        // The rect is passed beside the view because it is an argument of AppendDraw, not part of
        // the view, yet a change to it must also cause new triangles.
        std::function<void(ModelView&, Material& shared, RectF& rect)> apply;
        bool made;  // the triangles are made anew rather than reused
    };
    const Case cases[] = {
        {"nothing", [](ModelView&, Material&, RectF&) {}, false},
        {"the view turns",
         [](ModelView& v, Material&, RectF&) {
             v.rotation = Affine::Rotation({0, 1, 0}, 30);
         },
         true},
        {"the view grows", [](ModelView& v, Material&, RectF&) { v.scale = 1.5f; }, true},
        {"the camera moves",
         [](ModelView& v, Material&, RectF&) {
             v.ownPose.position = {1, 2, 9};
         },
         true},
        {"the rect moves", [](ModelView&, Material&, RectF& rect) { rect.x += 50; }, true},
        {"a looked-up material half builds its part",
         [](ModelView&, Material& m, RectF&) { m.SetFloat("Vector1_69171069", 0.5f); }, true},
        {"a looked-up material grows its part",
         [](ModelView&, Material& m, RectF&) { m.SetFloat("Vector1_F4CAA219", 1.2f); }, true},
        {"a looked-up material turns shiny",
         [](ModelView&, Material& m, RectF&) { m.SetFloat("Vector1_EC9682B0", 0.9f); }, true},
        {"a looked-up material takes a colour scheme",
         [](ModelView&, Material& m, RectF&) { m.SetTexture("Texture2D_271B6A08", "Blue"); }, true},
        {"the lookup answers for the other slot",
         [](ModelView& v, Material& m, RectF&) {
             // This swaps both parts at once: the chest now takes the shared material and the arm,
             // answered with null, falls back to its own.
             v.slotMaterial = [&m](int slot) -> const Material* {
                 return slot == 0 ? &m : nullptr;
             };
         },
         true},
        {"a node's own material is built",
         [](ModelView& v, Material&, RectF&) {
             v.model->root.Find("Chest")->material->SetFloat("Vector1_69171069", 0);
         },
         true},
        {"the view takes another model",
         [](ModelView& v, Material&, RectF&) {
             v.model = TwoParts();
             // TwoParts() builds the same shapes in the same places, so without a new palette the
             // triangles would match the old ones and the check that the change shows would fail.
             v.model->palette = {{0.2f, 0.8f, 0.2f, 1}};
         },
         true},
        {"the light turns",
         [](ModelView& v, Material&, RectF&) {
             v.shade.toLight = Normalize({1, 1, 0});
         },
         true},
        {"the view moves far", [](ModelView& v, Material&, RectF&) { v.position.y += 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ModelView view;
        view.model = TwoParts();
        view.model->schemes = {{"Blue", {{0.1f, 0.2f, 0.9f, 1}}}};
        view.ownPose = Front();
        // View, model and shared material are built again for each case, so no change carries over
        // into the next one.
        Material shared;
        view.slotMaterial = [&](int slot) -> const Material* {
            return slot == 1 ? &shared : nullptr;
        };
        RectF rect = kRect;
        auto draw = [&] {
            DrawList list;
            view.AppendDraw(rect, Color{}, list);
            return std::get<DrawTriangles>(list.commands.at(1)).vertices;
        };
        const auto before = draw();
        // Read after the first draw, so the difference below counts just the draw that follows the
        // change.
        const uint64_t made = view.trianglesMade();
        c.apply(view, shared, rect);
        const auto after = draw();
        EXPECT_EQ(view.trianglesMade() - made, c.made ? 1u : 0u);
        DrawTriangles fresh;
        // Draws the same inputs directly, past whatever the view has kept. Comparing with this
        // catches stale triangles even when the counter looks right.
        DrawModel(*view.model, view.RootTransform(), Projector(view.ownPose, rect), view.shade,
                  fresh, view.slotMaterial);
        EXPECT_EQ(after, fresh.vertices);
        if (c.made) {
            EXPECT_NE(after, before) << "the change shows";
        }
    }
}

TEST(ModelViewReuse, ATurningViewThatStopsIsDrawnRightAndReusedOnceStill) {
    ModelView view;
    view.model = TwoParts();
    view.ownPose = Front();
    const float turns[] = {0, 10, 20, 30, 30, 30, 40, 40};
    // Reuse lags behind a run of changes: the fifth draw repeats 30 degrees and is still made
    // anew, and the sixth is the first to be reused. After the single jump to 40, which follows a
    // reused draw, the next equal draw is reused at once.
    const bool made[] = {true, true, true, true, true, false, true, false};
    for (size_t i = 0; i < std::size(turns); ++i) {
        SCOPED_TRACE(i);
        view.rotation = Affine::Rotation({0, 1, 0}, turns[i]);
        const uint64_t before = view.trianglesMade();
        DrawList list;
        view.AppendDraw(kRect, Color{}, list);
        EXPECT_EQ(view.trianglesMade() - before, made[i] ? 1u : 0u);
        DrawTriangles fresh;
        DrawModel(*view.model, view.RootTransform(), Projector(view.ownPose, kRect), view.shade,
                  fresh, view.slotMaterial);
        EXPECT_EQ(std::get<DrawTriangles>(list.commands.at(1)).vertices, fresh.vertices);
    }
}

TEST(ModelViewReuse, AViewMovedALittleDrawsItsTrianglesShiftedWithinAThirdOfAPixel) {
    ModelView view;
    view.model = TwoParts();
    view.ownPose = Front();
    auto draw = [&] {
        DrawList list;
        view.AppendDraw(kRect, Color{}, list);
        return std::get<DrawTriangles>(list.commands.at(1)).vertices;
    };
    draw();
    const uint64_t made = view.trianglesMade();
    // A slow float up, frame by frame: a few frames reuse the triangles, then they are made
    // again, and every frame stays close to a fresh draw.
    bool reused = false;
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        const uint64_t before = view.trianglesMade();
        // At depth 10 a step is 0.0004 * 20 = 0.008 pixels, and 40 steps add up to 0.32. That is
        // past the 0.3 allowed below, so a view that kept its first triangles throughout would
        // fail before the loop ends.
        view.position.y += 0.0004f;
        const auto shown = draw();
        reused = reused || view.trianglesMade() == before;
        DrawTriangles fresh;
        DrawModel(*view.model, view.RootTransform(), Projector(view.ownPose, kRect), view.shade,
                  fresh, view.slotMaterial);
        // Vertices are compared by index, so a difference in count has to stop the test before the
        // loop reads past the shorter list.
        ASSERT_EQ(shown.size(), fresh.vertices.size());
        float worst = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            worst = std::max({worst, std::abs(shown[i].x - fresh.vertices[i].x),
                              std::abs(shown[i].y - fresh.vertices[i].y)});
            // Colours may differ by at most one step of an 8-bit channel.
            EXPECT_NEAR(shown[i].color.r, fresh.vertices[i].color.r, 1 / 255.f);
            EXPECT_NEAR(shown[i].color.a, fresh.vertices[i].color.a, 1 / 255.f);
        }
        EXPECT_LE(worst, 0.3f);
    }
    // Both outcomes are required: at least one frame reused the triangles, and at least one after
    // the first draw made them again. Either alone could be met by a view that never reuses or
    // never refreshes.
    EXPECT_TRUE(reused);
    EXPECT_GT(view.trianglesMade(), made) << "the drift is caught before it shows";
}

}  // namespace
}  // namespace engine
