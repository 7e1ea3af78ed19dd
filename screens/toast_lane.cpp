#include "screens/toast_lane.h"

#include <algorithm>
#include <cmath>

#include "engine/ui.h"
#include "screens/guide_mask.h"

namespace {

bool FillsTheScreen(const engine::RectF& r) {
    return r.w >= engine::kCanvasWidth && r.h >= engine::kCanvasHeight;
}

bool Overlap(const engine::RectF& a, const engine::RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A shown panel whose own picture is a plain fill over the whole screen.
bool IsBackdropPanel(const engine::GameObject& o) {
    const auto* back = o.GetComponent<engine::Image>();
    return back && back->enabled() && back->sprite.empty() &&
           FillsTheScreen(o.placement().DrawRect());
}

// What a frame shows (its pictures and texts, the frame's drawing aside) where it is drawn at its
// full size, even while it pops in.
void AddFrame(engine::GameObject& frame, std::vector<engine::RectF>& out) {
    const engine::Vec2 scale = frame.rectTransform.localScale;
    frame.rectTransform.localScale = {1, 1};
    const engine::RectF whole = frame.placement().DrawRect();
    for (engine::Graphic* g : frame.GetComponentsInChildren<engine::Graphic>(false)) {
        const engine::RectF r = g->gameObject().placement().DrawRect();
        // The frame's own drawing, behind what it shows.
        if (r.w * r.h >= whole.w * whole.h / 2) continue;
        if (r.w > 0 && r.h > 0) out.push_back(r);
    }
    frame.rectTransform.localScale = scale;
}

void AddGuide(const HoleOverlay& guide, std::vector<engine::RectF>& out) {
    const engine::GameObject& o = guide.gameObject();
    for (engine::Graphic* g : o.GetComponentsInChildren<engine::Graphic>(false)) {
        const engine::RectF r = g->gameObject().placement().DrawRect();
        if (!FillsTheScreen(r) && r.w > 0 && r.h > 0) out.push_back(r);
    }
    const engine::RectF& hole = guide.mastRect;  // y up
    if (hole.w > 0 && hole.h > 0)
        out.push_back({hole.x, engine::kCanvasHeight - hole.y - hole.h, hole.w, hole.h});
}

void AddPanels(engine::GameObject& under, int depth, std::vector<engine::RectF>& out) {
    for (size_t i = 0; i < under.childCount(); ++i) {
        engine::GameObject* o = under.GetChild(i);
        if (!o->activeInHierarchy()) continue;
        if (const auto* guide = o->GetComponent<HoleOverlay>()) {
            AddGuide(*guide, out);
        } else if (IsBackdropPanel(*o)) {
            for (size_t k = 0; k < o->childCount(); ++k)
                if (o->GetChild(k)->activeSelf()) AddFrame(*o->GetChild(k), out);
        } else if (depth > 0) {
            // A group of dialogs (the Energy Box and its warning).
            AddPanels(*o, depth - 1, out);
        }
    }
}

}  // namespace

std::vector<engine::RectF> ToastKeepClear(const std::vector<engine::GameObject*>& layers) {
    std::vector<engine::RectF> out;
    for (engine::GameObject* layer : layers)
        if (layer && layer->activeInHierarchy()) AddPanels(*layer, 1, out);
    return out;
}

float FreeToastPlace(const engine::GameObject& toast, const std::vector<float>& toasts,
                     const std::vector<engine::RectF>& keep_clear) {
    constexpr float kTop = 330;   // the scene's welcome toast's place, y up from the middle
    constexpr float kStep = 120;  // a toast's height and a gap
    // Down from the welcome toast's place over the Mecha, then up to the top edge, then down
    // to the bottom edge.
    const float places[] = {kTop,
                            kTop - kStep,
                            kTop - 2 * kStep,
                            kTop - 3 * kStep,
                            kTop + kStep,
                            kTop + 2 * kStep,
                            kTop + 3 * kStep,
                            kTop + 4 * kStep,
                            engine::kCanvasHeight / 2 - 75,
                            kTop - 4 * kStep,
                            kTop - 5 * kStep,
                            kTop - 6 * kStep,
                            kTop - 7 * kStep,
                            kTop - 8 * kStep,
                            kTop - 9 * kStep,
                            -engine::kCanvasHeight / 2 + 75};
    const engine::Vec2 size = toast.rectTransform.sizeDelta;
    auto held = [&toasts](float y) {
        return std::any_of(toasts.begin(), toasts.end(),
                           [y](float at) { return std::abs(at - y) < 1; });
    };
    auto covers = [&](float y) {
        const engine::RectF box{(engine::kCanvasWidth - size.x) / 2,
                                engine::kCanvasHeight / 2 - y - size.y / 2, size.x, size.y};
        return std::any_of(keep_clear.begin(), keep_clear.end(),
                           [&box](const engine::RectF& r) { return Overlap(box, r); });
    };
    for (float y : places)
        if (!held(y) && !covers(y)) return y;
    for (float y : places)
        if (!held(y)) return y;
    return kTop;
}

void ToastLane::on_late_update() {
    if (!place || !keep_clear) return;
    const engine::RectF box = gameObject().placement().DrawRect();
    const std::vector<engine::RectF> clear = keep_clear();
    if (std::any_of(clear.begin(), clear.end(),
                    [&box](const engine::RectF& r) { return Overlap(box, r); }))
        gameObject().rectTransform.anchoredPosition.y = place(gameObject());
}
