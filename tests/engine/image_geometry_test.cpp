/*
 * Checks the triangle lists that images are drawn from, and the fitting of a sprite into a rect.
 * The fill tests ask which sample points the triangles cover and how much area they have, instead
 * of comparing vertices, so any correct way of cutting up the shape passes. Coordinates have y
 * pointing down throughout.
 */
#include "engine/image_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Whether point (px, py) lies inside any of the triangles.
bool Covered(const std::vector<ImageVertex>& tris, float px, float py) {
    // Each run of three vertices is one triangle; an empty list covers nothing.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const auto& a = tris[i];
        const auto& b = tris[i + 1];
        const auto& c = tris[i + 2];
        auto cross = [&](const ImageVertex& p, const ImageVertex& q) {
            // The sign tells on which side of the edge p to q the point lies.
            return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
        };
        const float d1 = cross(a, b), d2 = cross(b, c), d3 = cross(c, a);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        // Inside means that no two edges disagree on the side. Zero agrees with both signs, so a
        // point on an edge is covered, and the winding of the triangle does not matter. For (0,0),
        // (100,0), (0,100) and the point (25,25) the values are 2500, 5000 and 2500, so it is
        // inside.
        if (!(neg && pos)) return true;
    }
    return false;
}

// The absolute value stops triangles of opposite winding from cancelling out. Overlapping
// triangles count twice, which exposes an overlap that Covered cannot see.
float Area(const std::vector<ImageVertex>& tris) {
    float sum = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const auto& a = tris[i];
        const auto& b = tris[i + 1];
        const auto& c = tris[i + 2];
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
}

// The amount is passed on unclamped so that tests can go out of range. What the origin means
// depends on the method: horizontal 0 is left and 1 right, vertical 0 is bottom and 1 top, radial
// 0 to 3 are bottom, right, top and left.
DrawImage Filled(FillMethod method, float amount, int origin, bool clockwise = true) {
    DrawImage img;
    img.rect = {0, 0, 100, 100};
    img.fill = method;
    img.fill_amount = amount;
    img.fill_origin = origin;
    img.fill_clockwise = clockwise;
    return img;
}

// Sample points: centres of the four quadrants of the 100 x 100 rect (y down).
constexpr float kTopLeft[] = {25, 25}, kTopRight[] = {75, 25};
constexpr float kBottomLeft[] = {25, 75}, kBottomRight[] = {75, 75};

TEST(ImageTriangles, FillsCoverTheRightPart) {
    struct Case {
        const char* name;
        DrawImage image;
        bool tl, tr, bl, br;  // which quadrant centres are shown
        // The amount times the 10000 of the full rect. One eighth of a turn from the top is the
        // triangle (50,50), (50,0), (100,0), with area 50 * 50 / 2 = 1250.
        float area;
    };
    const Case cases[] = {
        {"horizontal from the left", Filled(FillMethod::Horizontal, 0.4f, 0), 1, 0, 1, 0, 4000},
        {"horizontal from the right", Filled(FillMethod::Horizontal, 0.4f, 1), 0, 1, 0, 1, 4000},
        {"vertical from the bottom", Filled(FillMethod::Vertical, 0.4f, 0), 0, 0, 1, 1, 4000},
        {"vertical from the top", Filled(FillMethod::Vertical, 0.4f, 1), 1, 1, 0, 0, 4000},
        {"radial from the top, clockwise", Filled(FillMethod::Radial360, 0.25f, 2), 0, 1, 0, 0,
         2500},
        {"radial from the top, anticlockwise", Filled(FillMethod::Radial360, 0.25f, 2, false), 1, 0,
         0, 0, 2500},
        {"radial from the bottom, clockwise", Filled(FillMethod::Radial360, 0.25f, 0), 0, 0, 1, 0,
         2500},
        {"radial from the right, clockwise", Filled(FillMethod::Radial360, 0.25f, 1), 0, 0, 0, 1,
         2500},
        {"radial from the left, clockwise", Filled(FillMethod::Radial360, 0.25f, 3), 1, 0, 0, 0,
         2500},
        {"radial three quarters", Filled(FillMethod::Radial360, 0.75f, 2), 0, 1, 1, 1, 7500},
        // (75, 25) sits on its diagonal edge, which counts as covered.
        {"radial one eighth ends on a corner", Filled(FillMethod::Radial360, 0.125f, 2), 0, 1, 0, 0,
         1250},
        {"radial full", Filled(FillMethod::Radial360, 1, 2), 1, 1, 1, 1, 10000},
        {"no fill ignores the amount", Filled(FillMethod::None, 0.3f, 0), 1, 1, 1, 1, 10000},
    };
    for (const auto& c : cases) {
        const auto tris = ImageTriangles(c.image, c.image.rect);
        EXPECT_EQ(Covered(tris, kTopLeft[0], kTopLeft[1]), c.tl) << c.name;
        EXPECT_EQ(Covered(tris, kTopRight[0], kTopRight[1]), c.tr) << c.name;
        EXPECT_EQ(Covered(tris, kBottomLeft[0], kBottomLeft[1]), c.bl) << c.name;
        EXPECT_EQ(Covered(tris, kBottomRight[0], kBottomRight[1]), c.br) << c.name;
        EXPECT_NEAR(Area(tris), c.area, 1) << c.name;
    }
}

TEST(ImageTriangles, EmptyFillDrawsNothingAndAmountsAreClamped) {
    // Nothing to show means an empty list, not triangles of zero area.
    EXPECT_TRUE(ImageTriangles(Filled(FillMethod::Radial360, 0, 2), {0, 0, 100, 100}).empty());
    EXPECT_TRUE(ImageTriangles(Filled(FillMethod::Horizontal, -1, 0), {0, 0, 100, 100}).empty());
    // An amount of 7 is treated as 1, so the area stays that of the full rect.
    EXPECT_NEAR(Area(ImageTriangles(Filled(FillMethod::Vertical, 7, 0), {0, 0, 100, 100})), 10000,
                1);
}

TEST(ImageTriangles, TextureCoordinatesFollowTheFill) {
    // A bar 60% full from the left shows the left 60% of its sprite, not a squeezed whole one.
    const auto tris = ImageTriangles(Filled(FillMethod::Horizontal, 0.6f, 0), {10, 20, 200, 50});
    float max_u = 0, max_x = 0;
    for (const auto& v : tris) {
        max_u = std::max(max_u, v.u);
        max_x = std::max(max_x, v.x);
        // Position and texture coordinate stay in step at every vertex: u = 0.6 belongs at x = 10
        // + 0.6 * 200 = 130.
        EXPECT_NEAR(v.x, 10 + v.u * 200, 1e-3);
        EXPECT_NEAR(v.y, 20 + v.v * 50, 1e-3);
    }
    EXPECT_NEAR(max_u, 0.6f, 1e-6);
    EXPECT_NEAR(max_x, 130, 1e-3);
}

TEST(ImageTriangles, RotationTurnsClockwiseAroundThePivot) {
    DrawImage img;
    // The far corner (120, 110) is (20, 10) from the pivot. A clockwise quarter turn makes that
    // (-10, 20), which puts it at (90, 120).
    img.rect = {100, 100, 20, 10};
    img.rotation_deg = 90;
    img.pivot_x = 100;
    img.pivot_y = 100;
    const auto tris = ImageTriangles(img, img.rect);
    // Turned clockwise on a y-down screen, the rect now hangs to the left of the pivot,
    // below it: x in [90, 100], y in [100, 120].
    for (const auto& v : tris) {
        EXPECT_GE(v.x, 90 - 1e-3);
        EXPECT_LE(v.x, 100 + 1e-3);
        EXPECT_GE(v.y, 100 - 1e-3);
        EXPECT_LE(v.y, 120 + 1e-3);
    }
    // Turning keeps the area at 20 * 10; the bounds above would also accept a shrunken shape.
    EXPECT_NEAR(Area(tris), 200, 1e-2);
    EXPECT_FALSE(IsPlainQuad(img));
}

TEST(FitAspect, KeepsTheSpriteShapeCentred) {
    struct Case {
        RectF rect;
        float w, h;
        RectF want;
    };
    // The smaller of the two scales wins and the spare room is halved. For the first row the
    // scales are 200/50 = 4 and 100/50 = 2, so the sprite becomes 100 x 100 and starts at x = (200
    // - 100) / 2 = 50.
    const Case cases[] = {
        {{0, 0, 200, 100}, 50, 50, {50, 0, 100, 100}},    // square sprite in a wide rect
        {{0, 0, 100, 200}, 100, 50, {0, 75, 100, 50}},    // wide sprite in a tall rect
        {{10, 10, 100, 100}, 30, 60, {35, 10, 50, 100}},  // tall sprite
        {{0, 0, 100, 100}, 0, 50, {0, 0, 100, 100}},      // unknown size: unchanged
    };
    for (const auto& c : cases) EXPECT_EQ(FitAspect(c.rect, c.w, c.h), c.want);
}

}  // namespace
}  // namespace engine
