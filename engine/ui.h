#pragma once
// UI controls as components: graphics the draw list shows, and the controls that take touches.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/draw_list.h"
#include "engine/scene.h"
#include "engine/signal.h"

namespace engine {

Color operator*(const Color& a, const Color& b);

// Bits of Component::kinds() for the engine's controls.
namespace kind {
inline constexpr uint32_t kGraphic = 1u << 0;
inline constexpr uint32_t kImage = 1u << 1;
inline constexpr uint32_t kText = 1u << 2;
inline constexpr uint32_t kCanvasGroup = 1u << 3;
inline constexpr uint32_t kClip = 1u << 4;
inline constexpr uint32_t kPointerTarget = 1u << 5;
inline constexpr uint32_t kSelectable = 1u << 6;
inline constexpr uint32_t kToggle = 1u << 7;
}  // namespace kind

// Something drawn: an image or a text. `raycastTarget` graphics are what touches hit.
class Graphic : public Component {
  public:
    Graphic() { add_kinds(kind::kGraphic); }
    Color color;
    bool raycastTarget = true;
};
template <>
inline constexpr uint32_t kKindOf<Graphic> = kind::kGraphic;

// A graphic that writes its own draw commands for its rect (3D views, effects).
class CustomGraphic : public Graphic {
  public:
    // `rect` is the object's rect on the y-down canvas; `color` carries the canvas groups' alpha.
    virtual void AppendDraw(const RectF& rect, const Color& color, DrawList& out) const = 0;
};

class Image : public Graphic {
  public:
    Image() {
        add_kinds(kind::kImage);
        no_frame_hooks_as(typeid(Image));
    }
    std::string sprite;  // game path ("Sprites/UI525/diamond"); empty draws plain colour
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Sizes the rect to the sprite's pixel size; does nothing when the size is unknown.
    void SetNativeSize();

    // How big a sprite is; installed by the renderer or the asset loader.
    using SpriteSizeQuery = std::function<std::optional<Vec2>(std::string_view sprite)>;
    static void SetSpriteSizeQuery(SpriteSizeQuery query);
};
template <>
inline constexpr uint32_t kKindOf<Image> = kind::kImage;

class Text : public Graphic {
  public:
    Text() {
        add_kinds(kind::kText);
        no_frame_hooks_as(typeid(Text));
    }
    std::string text;  // UTF-8; "\r\n" and "\n" break lines
    std::string font = "Arial";
    int fontSize = 14;
    TextAlign alignment = TextAlign::UpperLeft;
    bool supportRichText = true;  // <color=..> and <size=..> tags
    bool wrap = true;
    float lineSpacing = 1;
};
template <>
inline constexpr uint32_t kKindOf<Text> = kind::kText;

// Multiplies its alpha into everything below it and can switch off input for the subtree.
class CanvasGroup : public Component {
  public:
    CanvasGroup() {
        add_kinds(kind::kCanvasGroup);
        no_frame_hooks_as(typeid(CanvasGroup));
    }
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};
template <>
inline constexpr uint32_t kKindOf<CanvasGroup> = kind::kCanvasGroup;

// Clips what its subtree draws, and where it can be touched, to its rect.
class RectMask2D : public Component {
  public:
    RectMask2D() {
        add_kinds(kind::kClip);
        no_frame_hooks_as(typeid(RectMask2D));
    }
};

// One pointer (a touch or the mouse) as the controls see it. Positions: canvas, y down.
struct PointerEvent {
    int touch = 0;
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;  // movement since the last event of this pointer
};

// A component that takes presses, drags or wheel turns. The pointer dispatcher calls these on
// the nearest one above the touched graphic.
class PointerTarget : public Component {
  public:
    PointerTarget() { add_kinds(kind::kPointerTarget); }
    virtual bool WantsPress() const { return false; }
    virtual bool WantsDrag() const { return false; }
    virtual bool WantsScroll() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // Press and release over the same target, without a drag in between.
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual void OnScroll(float wheel_notches) { (void)wheel_notches; }
};
template <>
inline constexpr uint32_t kKindOf<PointerTarget> = kind::kPointerTarget;

// A control with an interactable flag and a colour tint on its target graphic.
class Selectable : public PointerTarget {
  public:
    Selectable() { add_kinds(kind::kSelectable); }
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    Handle<Graphic> targetGraphic;  // empty: the first graphic on the same object

    // Its own flag, its enabled state and every canvas group above it.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }
    Color CurrentTint() const;
    Graphic* target() const;

    bool WantsPress() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;

  private:
    bool pressed_ = false;
};
template <>
inline constexpr uint32_t kKindOf<Selectable> = kind::kSelectable;

class Button : public Selectable {
  public:
    Button() { no_frame_hooks_as(typeid(Button)); }
    Signal<> onClick;
    void OnPointerClick(const PointerEvent&) override;
};

// A button that goes on clicking while held down: a tap clicks once as any button does; held,
// it clicks after repeatDelay and then every repeatInterval (unscaled game seconds, so a paused
// game repeats too) while a finger is on it, and letting go after that does not click once more.
class RepeatButton : public Button {
  public:
    RepeatButton() = default;
    float repeatDelay = 0.4f;
    float repeatInterval = 0.1f;
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;

  private:
    void on_update() override;

    double held_ = 0;  // seconds the press has lasted
    double next_ = 0;  // the held time of the next repeat
    bool repeated_ = false;
};

class ToggleGroup;

class Toggle : public Selectable {
  public:
    Toggle() {
        add_kinds(kind::kToggle);
        no_frame_hooks_as(typeid(Toggle));
    }
    Signal<bool> onValueChanged;
    Handle<Graphic> graphic;  // shown only while on (the check mark)
    Handle<ToggleGroup> group;

    bool isOn() const { return is_on_; }
    void set_isOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(const PointerEvent&) override;

  private:
    bool is_on_ = true;
};
template <>
inline constexpr uint32_t kKindOf<Toggle> = kind::kToggle;

// At most one of its toggles is on; with allowSwitchOff false, exactly one once any is on.
class ToggleGroup : public Component {
  public:
    ToggleGroup() { no_frame_hooks_as(typeid(ToggleGroup)); }
    bool allowSwitchOff = false;
};

class Scrollbar : public Selectable {
  public:
    Scrollbar() { no_frame_hooks_as(typeid(Scrollbar)); }
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    Signal<float> onValueChanged;
    Handle<GameObject> handleRect;  // placed along the bar from value and size

    float value() const { return value_; }
    // Clamped to 0..1; listeners hear of a change.
    void set_value(float value);
    void SetValueWithoutNotify(float value);
    float size() const { return size_; }
    void set_size(float size);

    bool WantsDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

  private:
    void on_awake() override { PlaceHandle(); }
    void PlaceHandle();
    void FollowPointer(Vec2 position);
    bool vertical() const;
    bool reversed() const;
    float value_ = 0;
    float size_ = 0.2f;
};

// Moves `content` inside the viewport by drag and wheel, clamped to the content's edges, and
// clips the subtree to the viewport.
class ScrollRect : public PointerTarget {
  public:
    ScrollRect() {
        add_kinds(kind::kClip);
        no_frame_hooks_as(typeid(ScrollRect));
    }
    Handle<GameObject> content;
    Handle<GameObject> viewport;  // empty: its own object
    bool horizontal = true;
    bool vertical = true;
    float scrollSensitivity = 1;  // wheel: 60 canvas pixels per notch at 1
    Handle<Scrollbar> horizontalScrollbar;
    Handle<Scrollbar> verticalScrollbar;
    Signal<Vec2> onValueChanged;

    // 0 = bottom, 1 = top.
    float verticalNormalizedPosition() const;
    void set_verticalNormalizedPosition(float v);
    // 0 = left, 1 = right.
    float horizontalNormalizedPosition() const;
    void set_horizontalNormalizedPosition(float v);
    GameObject* viewportObject() const;
    // Connects the scrollbars set in the fields (done on Awake; call again after changing them).
    void LinkScrollbars();

    bool WantsDrag() const override { return true; }
    bool WantsScroll() const override { return true; }
    void OnDrag(const PointerEvent& e) override;
    void OnScroll(float wheel_notches) override;

  private:
    void on_awake() override { LinkScrollbars(); }
    void on_destroy() override;
    void Unlink();
    struct Extent {
        float offset = 0, range = 0, view = 0, length = 0;
    };
    bool Measure(bool vertical_axis, Extent& out) const;
    void SetOffset(bool vertical_axis, float offset);
    void SyncScrollbars();
    Handle<Scrollbar> linked_h_, linked_v_;
    uint64_t h_listener_ = 0, v_listener_ = 0;
    bool syncing_ = false;
};

}  // namespace engine
