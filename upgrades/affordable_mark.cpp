#include "upgrades/affordable_mark.h"

#include <string>

#include "engine/scene.h"
#include "engine/ui.h"

namespace {

constexpr float kLine = 6;        // the outline's width in canvas pixels
constexpr float kCheckSize = 40;  // the check mark's side
const engine::Color kMarkColour{1.0f, 0.86f, 0.35f, 1};

engine::GameObject* Piece(engine::GameObject& parent, const char* name, engine::Vec2 anchor_min,
                          engine::Vec2 anchor_max, engine::Vec2 pivot, engine::Vec2 size) {
    engine::GameObject* o = parent.scene().CreateObject(name, &parent);
    o->rectTransform.anchorMin = anchor_min;
    o->rectTransform.anchorMax = anchor_max;
    o->rectTransform.pivot = pivot;
    o->rectTransform.sizeDelta = size;
    o->rectTransform.anchoredPosition = {};
    return o;
}

engine::Image* Fill(engine::GameObject& o, const char* sprite, engine::Color colour) {
    auto* image = o.AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = colour;
    // The button under it takes the touch.
    image->raycastTarget = false;
    return image;
}

engine::GameObject* MakeMark(engine::GameObject& button) {
    engine::GameObject* mark =
        Piece(button, std::string(kAffordableMark).c_str(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    // Plain bars stay crisp and as wide on every side whatever the button's shape.
    struct Bar {
        const char* name;
        engine::Vec2 min, max, pivot, size;
    };
    const Bar bars[] = {{"Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, kLine}},
                        {"Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, kLine}},
                        {"Left", {0, 0}, {0, 1}, {0, 0.5f}, {kLine, 0}},
                        {"Right", {1, 0}, {1, 1}, {1, 0.5f}, {kLine, 0}}};
    for (const Bar& b : bars)
        Fill(*Piece(*mark, b.name, b.min, b.max, b.pivot, b.size), "", kMarkColour);
    // Centred near the corner, mostly on the frame, so that it keeps clear of the caption.
    engine::GameObject* check =
        Piece(*mark, "Check", {1, 1}, {1, 1}, {0.5f, 0.5f}, {kCheckSize, kCheckSize});
    check->rectTransform.anchoredPosition = {-8, -8};
    Fill(*check, "Sprites/UI/icon_check", {1, 1, 1, 1});
    return mark;
}

}  // namespace

void ShowAffordable(engine::GameObject* button, bool affordable) {
    if (!button) return;
    engine::GameObject* mark = button->Find(kAffordableMark);
    if (!mark) {
        if (!affordable) return;
        mark = MakeMark(*button);
    }
    mark->SetActive(affordable);
}
