#pragma once
// Small effects of the game scene: the depth-of-field look behind the Mecha, a slow floating
// motion, and a frame-rate text for development.
#include <memory>
#include <string>

#include "engine/material.h"
#include "engine/tween.h"
#include "engine/ui.h"

// Drawn behind the Mecha view on the main camera's object: the backdrop darkened towards the
// edges with soft out-of-focus lights, so the Mecha stands out sharp in front of it.
class MyDepthOfField : public engine::CustomGraphic {
  public:
    MyDepthOfField() { raycastTarget = false; }

    std::string shader;  // game path of the effect; empty means the effect is missing
    // Made from the shader when first shown and dropped when hidden.
    std::shared_ptr<engine::Material> m_Material;

    // Whether the renderer can draw screen effects; the desktop window says yes.
    static void SetScreenEffectsSupported(bool supported);
    static bool ScreenEffectsSupported();

    void AppendDraw(const engine::RectF& rect, const engine::Color& color,
                    engine::DrawList& out) const override;

  private:
    void on_enable() override;
    void on_start() override;
    void on_late_update() override;
    void on_disable() override;
};

// Floats the object down to `Stoppos` and back up again without end, one way taking `speed`
// seconds. Moves the 3D model of a ModelView, or else the object's rect.
class MoveRandom : public engine::Component {
  public:
    float speed = 10;
    float Startpos = 0;
    float Stoppos = -2;
    engine::TweenHandle Params;

  private:
    void on_start() override;
};

// Writes "Fps:" and the frames per second of the last frame into the Text beside it.
class FpsText : public engine::Component {
  public:
    engine::Handle<engine::Text> Text;
    float fps = 0;

  private:
    void on_awake() override;
    void on_update() override;
};
