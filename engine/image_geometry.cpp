#include "engine/image_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// A point of the unit square (u, v in 0..1, v down) on the ray from its centre at `deg`
// degrees clockwise from straight up. The square, not the rect, is measured, so the corners
// are always at 45 degrees whatever the image's shape.
std::array<float, 2> SquareEdgePoint(float deg) {
    const float dx = std::sin(deg * kDegToRad);
    const float dy = -std::cos(deg * kDegToRad);
    const float m = std::max(std::abs(dx), std::abs(dy));
    return {0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m};
}

void Quad(std::vector<std::array<float, 2>>& poly, float u0, float v0, float u1, float v1) {
    poly = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
}

}  // namespace

RectF FitAspect(const RectF& rect, float native_w, float native_h) {
    if (native_w <= 0 || native_h <= 0 || rect.w <= 0 || rect.h <= 0) return rect;
    const float k = std::min(rect.w / native_w, rect.h / native_h);
    const float w = native_w * k, h = native_h * k;
    return RectF{rect.x + (rect.w - w) / 2, rect.y + (rect.h - h) / 2, w, h};
}

bool IsPlainQuad(const DrawImage& image) {
    return image.rotation_deg == 0 && (image.fill == FillMethod::None || image.fill_amount >= 1);
}

std::vector<ImageVertex> ImageTriangles(const DrawImage& image, const RectF& rect) {
    const float amount = std::clamp(image.fill_amount, 0.f, 1.f);
    std::vector<ImageVertex> out;
    if (image.fill != FillMethod::None && amount <= 0) return out;

    // The visible part as a polygon in unit-square coordinates, fanned from its first point.
    std::vector<std::array<float, 2>> poly;
    switch (image.fill == FillMethod::None || amount >= 1 ? FillMethod::None : image.fill) {
        case FillMethod::None:
            Quad(poly, 0, 0, 1, 1);
            break;
        case FillMethod::Horizontal:
            if (image.fill_origin == 1) {
                Quad(poly, 1 - amount, 0, 1, 1);
            } else {
                Quad(poly, 0, 0, amount, 1);
            }
            break;
        case FillMethod::Vertical:
            if (image.fill_origin == 1) {
                Quad(poly, 0, 0, 1, amount);
            } else {
                Quad(poly, 0, 1 - amount, 1, 1);
            }
            break;
        case FillMethod::Radial360: {
            // Origins: 0 bottom, 1 right, 2 top, 3 left.
            static constexpr float kStart[] = {180, 90, 0, 270};
            const float start = kStart[std::clamp(image.fill_origin, 0, 3)];
            const float sweep = amount * 360.f * (image.fill_clockwise ? 1.f : -1.f);
            poly.push_back({0.5f, 0.5f});
            poly.push_back(SquareEdgePoint(start));
            // Corners passed on the way (they sit at 45 + 90k degrees).
            const float dir = sweep >= 0 ? 1.f : -1.f;
            const float first = dir > 0 ? std::floor((start - 45.f) / 90.f + 1) * 90.f + 45.f
                                        : std::ceil((start - 45.f) / 90.f - 1) * 90.f + 45.f;
            for (float c = first; dir * (c - (start + sweep)) < 0; c += 90.f * dir)
                poly.push_back(SquareEdgePoint(c));
            poly.push_back(SquareEdgePoint(start + sweep));
            break;
        }
    }

    const float cs = std::cos(image.rotation_deg * kDegToRad);
    const float sn = std::sin(image.rotation_deg * kDegToRad);
    auto vertex = [&](const std::array<float, 2>& p) {
        float x = rect.x + p[0] * rect.w, y = rect.y + p[1] * rect.h;
        if (image.rotation_deg != 0) {
            const float dx = x - image.pivot_x, dy = y - image.pivot_y;
            x = image.pivot_x + dx * cs - dy * sn;
            y = image.pivot_y + dx * sn + dy * cs;
        }
        return ImageVertex{x, y, p[0], p[1]};
    };
    // Both shapes are fans: the quad around its first corner, the radial fill around the centre.
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        out.push_back(vertex(poly[0]));
        out.push_back(vertex(poly[i]));
        out.push_back(vertex(poly[i + 1]));
    }
    return out;
}

}  // namespace engine
