#pragma once
// Where a toast goes: the highest free place of its lane that covers neither another shown
// toast, nor what an open panel or dialog shows on its backdrop, nor the bubble, the pointing
// hand or the hole of the tutorial and the feature guides.
#include <functional>
#include <vector>

#include "engine/draw_list.h"
#include "engine/scene.h"

// The boxes (canvas, y down) a toast must leave visible on `layers`: each picture and text on
// the frame of a shown panel with a backdrop (where it is drawn once the frame has popped in)
// and, of a guide's overlay, each shown picture or text smaller than the screen, and its hole.
std::vector<engine::RectF> ToastKeepClear(const std::vector<engine::GameObject*>& layers);

// The place (y up from the middle of its layer) for `toast`, which is `height` tall: the first
// of the lane's places, from the welcome toast's place downwards and then above it to the top
// of the screen, that no shown toast of `toasts` holds and that overlaps no box of `keep_clear`.
// With none left, the first place no toast holds.
float FreeToastPlace(const engine::GameObject& toast, const std::vector<float>& toasts,
                     const std::vector<engine::RectF>& keep_clear);

// On a shown toast: once a frame, a toast that has come to lie over what `keep_clear` names
// (a tutorial bubble or a dialog shown after it) moves to the place `place` gives it.
class ToastLane : public engine::Component {
  public:
    std::function<float(const engine::GameObject&)> place;
    std::function<std::vector<engine::RectF>()> keep_clear;

  private:
    void on_late_update() override;
};
