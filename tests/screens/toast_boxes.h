#pragma once
// The toasts' boxes as one frame draws them, and a check that none lies over the boxes a player
// must still see.
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "engine/draw_list.h"
#include "engine/scene.h"
#include "engine/world.h"

inline std::vector<engine::RectF> DrawnToasts(engine::World& world) {
    std::vector<engine::RectF> out;
    for (const auto& command : world.CollectDrawList().commands)
        if (const auto* i = std::get_if<engine::DrawImage>(&command);
            i && i->sprite == "Sprites/UI/toast_bg")
            out.push_back(i->rect);
    return out;
}

inline bool Overlap(const engine::RectF& a, const engine::RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// At least `toasts` toasts are drawn, each inside the canvas and beside every object of `clear`,
// and no two on each other.
inline void ExpectToastsBeside(engine::World& world, size_t toasts,
                               const std::vector<const engine::GameObject*>& clear) {
    const std::vector<engine::RectF> drawn = DrawnToasts(world);
    ASSERT_GE(drawn.size(), toasts);
    for (size_t i = 0; i < drawn.size(); ++i) {
        const engine::RectF& t = drawn[i];
        EXPECT_TRUE(t.y >= 0 && t.y + t.h <= engine::kCanvasHeight) << t.y;
        for (const engine::GameObject* o : clear)
            EXPECT_FALSE(Overlap(t, o->placement().DrawRect()))
                << "toast at y " << t.y << " over " << o->path();
        for (size_t k = i + 1; k < drawn.size(); ++k)
            EXPECT_FALSE(Overlap(t, drawn[k])) << "two toasts at y " << t.y;
    }
}
