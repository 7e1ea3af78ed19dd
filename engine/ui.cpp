/*
 * Turns pointer events and code-side setters into control state, moves the rects that show it, and
 * then tells listeners through signals. Pointer handlers of the buttons, toggles and scrollbar act
 * only when IsInteractable agrees, while the setters called from code skip that test. A scroll
 * view and its scrollbars drive each other: moving the content updates the bars, and a bar's
 * listener moves the content, with syncing_ breaking the circle. Offsets in a scroll view are
 * measured afresh from the current placements on each use, so nothing cached can go stale.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace engine {

Color operator*(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

namespace {
// The one query shared by all images. As a function-local static it is constructed on first use,
// so it can be installed at any point of start-up.
Image::SpriteSizeQuery& SpriteQuery() {
    static Image::SpriteSizeQuery query;
    return query;
}
float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
}  // namespace

void Image::SetSpriteSizeQuery(SpriteSizeQuery query) {
    SpriteQuery() = std::move(query);
}

void Image::SetNativeSize() {
    if (sprite.empty() || !SpriteQuery()) return;
    const std::optional<Vec2> size = SpriteQuery()(sprite);
    if (!size) return;
    RectTransform& rt = gameObject().rectTransform;
    // With stretched anchors the parent's share is added to sizeDelta; keep the sprite's size.
    const Placement parent =
        gameObject().parent() ? gameObject().parent()->placement() : Placement::Canvas();
    // A rect's size is its anchor span times the parent's size plus sizeDelta, so the span is
    // subtracted here. A sprite 100 wide with anchors 0 to 1 in a parent 640 wide gets sizeDelta.x
    // = -540.
    rt.sizeDelta = {size->x - (rt.anchorMax.x - rt.anchorMin.x) * parent.size.x,
                    size->y - (rt.anchorMax.y - rt.anchorMin.y) * parent.size.y};
}

// ---- selectables -----------------------------------------------------------------------

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the control's own object. A disabled group counts for nothing, not even
    // its ignoreParentGroups.
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        bool stop = false;
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            if (!g->interactable) return false;
            stop = stop || g->ignoreParentGroups;
        }
        // Tested only after the object's whole list of groups, so a group that ignores its parents
        // does not hide a blocking one beside it.
        if (stop) break;
    }
    return true;
}

Color Selectable::CurrentTint() const {
    if (!IsInteractable()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEvent&) {
    // A press that lands while the control is off never counts as held, even if the control is
    // switched on before the release.
    pressed_ = IsInteractable();
}
void Selectable::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
}

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) onClick.Invoke();
}

void RepeatButton::OnPointerDown(const PointerEvent& e) {
    Button::OnPointerDown(e);
    // The repeat state is reset at the press and not at the release, because OnPointerClick still
    // has to read repeated_ to drop the click that ends a long hold.
    held_ = 0;
    next_ = repeatDelay;
    repeated_ = false;
}

void RepeatButton::OnPointerClick(const PointerEvent& e) {
    if (!repeated_) Button::OnPointerClick(e);
}

void RepeatButton::on_update() {
    if (!pressed()) return;
    World* world = World::CurrentOrNull();
    if (!world) return;
    held_ += world->clock().unscaledDeltaTime();
    // At most one click a frame: a long frame does not pour out the steps it spanned.
    if (held_ < next_ || !IsInteractable()) return;
    // A finger slid off the button holds it pressed but repeats nothing until it is back.
    const Placement place = gameObject().placement();
    // Any finger that is down over the button keeps it repeating, not just the one that pressed
    // it. Touch positions are y down, hence the flip before Contains.
    bool under = false;
    for (int i = 0; i < InputState::kMaxTouches; ++i) {
        const InputState::Touch& t = world->input().touch(i);
        under = under || (t.down && place.Contains({t.position.x, kCanvasHeight - t.position.y}));
    }
    if (!under) return;
    // The floor keeps next_ moving forward when repeatInterval is zero or negative.
    const double interval = std::max(repeatInterval, 0.01f);
    next_ += interval;
    // Repeats keep their even grid unless a frame overshoots it. With next_ 0.4 and interval 0.1,
    // held_ 0.45 gives 0.5; held_ 0.75 would leave 0.5 already past, so the next repeat is set to
    // 0.85.
    if (next_ <= held_) next_ = held_ + interval;
    repeated_ = true;
    onClick.Invoke();
}

// ---- toggles ---------------------------------------------------------------------------

void Toggle::SetIsOnWithoutNotify(bool on) {
    is_on_ = on;
}

// Stores the new state before touching the peers, then switches them off through this same method.
// Their calls pass false and so never reach the group search again. Listeners of the peers hear of
// the change before this toggle's own. Peers are found by searching from the topmost ancestor of
// the group's object, so toggles under another root are not switched off.
void Toggle::set_isOn(bool on) {
    if (on == is_on_) return;
    is_on_ = on;
    if (on) {
        if (ToggleGroup* g = group.get()) {
            GameObject* root = &g->gameObject();
            while (root->parent()) root = root->parent();
            for (Toggle* peer : root->GetComponentsInChildren<Toggle>(true)) {
                if (peer != this && peer->group.get() == g) peer->set_isOn(false);
            }
        }
    }
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    ToggleGroup* g = group.get();
    // Only clicks are held to allowSwitchOff; set_isOn(false) from code can still leave the group
    // with none on.
    if (is_on_ && g && !g->allowSwitchOff) return;
    set_isOn(!is_on_);
}

// ---- scrollbar -------------------------------------------------------------------------

bool Scrollbar::vertical() const {
    return direction == Direction::BottomToTop || direction == Direction::TopToBottom;
}

bool Scrollbar::reversed() const {
    return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
}

void Scrollbar::SetValueWithoutNotify(float value) {
    value_ = Clamp01(value);
    PlaceHandle();
}

void Scrollbar::set_value(float value) {
    // Compared after clamping, so pushing a bar at 1 to 1.5 notifies nobody.
    const float before = value_;
    SetValueWithoutNotify(value);
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Scrollbar::set_size(float size) {
    size_ = Clamp01(size);
    PlaceHandle();
}

void Scrollbar::PlaceHandle() {
    GameObject* handle = handleRect.get();
    if (!handle) return;
    // The handle covers size_ of the bar and value_ slides it over the rest: value 0.5 and size
    // 0.2 give 0.4 to 0.6, value 1 gives 0.8 to 1.
    float lo = value_ * (1 - size_);
    float hi = lo + size_;
    if (reversed()) {
        // Mirrors the span, so 0 to 0.2 becomes 0.8 to 1. Both new ends need the old ones, hence
        // the temporary.
        const float flipped_lo = 1 - hi;
        hi = 1 - lo;
        lo = flipped_lo;
    }
    RectTransform& rt = handle->rectTransform;
    if (vertical()) {
        rt.anchorMin.y = lo;
        rt.anchorMax.y = hi;
    } else {
        rt.anchorMin.x = lo;
        rt.anchorMax.x = hi;
    }
}

void Scrollbar::FollowPointer(Vec2 position) {
    // A handle that fills the bar has no room to travel, and the last division below would be by
    // zero.
    if (!IsInteractable() || size_ >= 1) return;
    const Placement p = gameObject().placement();
    Vec2 local;
    if (!p.ToLocal(FlipY(position), local)) return;
    const bool v = vertical();
    const float length = v ? p.size.y : p.size.x;
    if (length <= 0) return;
    // Local positions count from the pivot, so this is the bar's left or bottom edge: width 200
    // and pivot 0.5 give -100, and a local x of -50 then yields t = 0.25.
    const float start = v ? -p.pivot.y * p.size.y : -p.pivot.x * p.size.x;
    float t = ((v ? local.y : local.x) - start) / length;
    if (reversed()) t = 1 - t;
    // Inverse of PlaceHandle that centres the handle on the pointer. With size 0.2, t = 0.5 gives
    // 0.4 / 0.8 = 0.5; a t within half a handle of either end falls outside 0 to 1 and is clamped
    // by the setter.
    set_value((t - size_ / 2) / (1 - size_));
}

void Scrollbar::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    FollowPointer(e.position);
}

void Scrollbar::OnDrag(const PointerEvent& e) {
    FollowPointer(e.position);
}

// ---- scroll rect -----------------------------------------------------------------------

GameObject* ScrollRect::viewportObject() const {
    if (GameObject* v = viewport.get()) return v;
    return &gameObject();
}

bool ScrollRect::Measure(bool vertical_axis, Extent& out) const {
    GameObject* c = content.get();
    if (!c) return false;
    const RectF view = viewportObject()->placement().DrawRect();
    const RectF body = c->placement().DrawRect();
    if (vertical_axis) {
        out.offset = view.y - body.y;  // how far the content's top is above the view's top
        out.view = view.h;
        out.length = body.h;
    } else {
        out.offset = view.x - body.x;
        out.view = view.w;
        out.length = body.w;
    }
    // How far the content can scroll: 1000 long in a view of 300 gives 700, and content that fits
    // gives 0.
    out.range = std::max(0.f, out.length - out.view);
    return true;
}

void ScrollRect::SetOffset(bool vertical_axis, float offset) {
    Extent e;
    GameObject* c = content.get();
    if (!c || !Measure(vertical_axis, e)) return;
    offset = std::clamp(offset, 0.f, e.range);
    const float moved = offset - e.offset;
    if (moved == 0) return;
    const Placement parent = c->parent() ? c->parent()->placement() : Placement::Canvas();
    if (vertical_axis) {
        // Offsets are canvas pixels but anchoredPosition is in the parent's units, so the move is
        // divided by the length of the parent's axis: 10 pixels under a scale of 2 are 5 units.
        // The signs differ because a larger offset means content further up (y up) but further
        // left.
        const float scale = std::hypot(parent.c, parent.d);
        if (scale > 0) c->rectTransform.anchoredPosition.y += moved / scale;
    } else {
        const float scale = std::hypot(parent.a, parent.b);
        if (scale > 0) c->rectTransform.anchoredPosition.x -= moved / scale;
    }
    // The bars are brought up to date first, so listeners see them agree with the content.
    SyncScrollbars();
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

float ScrollRect::verticalNormalizedPosition() const {
    Extent e;
    // Content that fits has no range to divide by and reads as being at the top.
    if (!Measure(true, e) || e.range <= 0) return 1;
    return Clamp01(1 - e.offset / e.range);
}

void ScrollRect::set_verticalNormalizedPosition(float v) {
    Extent e;
    if (!Measure(true, e)) return;
    // Offsets count down from the top while the position counts up from the bottom: with a range
    // of 700, 0.25 becomes 525.
    SetOffset(true, (1 - Clamp01(v)) * e.range);
}

float ScrollRect::horizontalNormalizedPosition() const {
    Extent e;
    if (!Measure(false, e) || e.range <= 0) return 0;
    return Clamp01(e.offset / e.range);
}

void ScrollRect::set_horizontalNormalizedPosition(float v) {
    Extent e;
    if (!Measure(false, e)) return;
    SetOffset(false, Clamp01(v) * e.range);
}

void ScrollRect::SyncScrollbars() {
    if (syncing_) return;
    // The bars' own listeners hear of every move of the content (a drag, the wheel, a new
    // content); this view's listener on them is kept quiet meanwhile.
    syncing_ = true;
    Extent e;
    if (Scrollbar* bar = verticalScrollbar.get(); bar && Measure(true, e)) {
        bar->set_size(e.length > 0 ? Clamp01(e.view / e.length) : 1);
        bar->set_value(verticalNormalizedPosition());
    }
    if (Scrollbar* bar = horizontalScrollbar.get(); bar && Measure(false, e)) {
        bar->set_size(e.length > 0 ? Clamp01(e.view / e.length) : 1);
        bar->set_value(horizontalNormalizedPosition());
    }
    syncing_ = false;
}

void ScrollRect::Unlink() {
    // Goes by the linked handles, since the public fields may already name other bars.
    if (Scrollbar* bar = linked_v_.get()) bar->onValueChanged.RemoveListener(v_listener_);
    if (Scrollbar* bar = linked_h_.get()) bar->onValueChanged.RemoveListener(h_listener_);
    linked_v_ = linked_h_ = {};
}

void ScrollRect::LinkScrollbars() {
    // Dropping the old listeners first lets this be called repeatedly without a bar driving the
    // view twice.
    Unlink();
    // The listeners capture this component; Unlink removes them when it goes.
    if (Scrollbar* bar = verticalScrollbar.get()) {
        linked_v_ = bar;
        v_listener_ = bar->onValueChanged.AddListener([this](float v) {
            if (!syncing_) set_verticalNormalizedPosition(v);
        });
    }
    if (Scrollbar* bar = horizontalScrollbar.get()) {
        linked_h_ = bar;
        h_listener_ = bar->onValueChanged.AddListener([this](float v) {
            if (!syncing_) set_horizontalNormalizedPosition(v);
        });
    }
    // The bars take their value from the content here, not the content from the bars.
    SyncScrollbars();
}

void ScrollRect::on_destroy() {
    Unlink();
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    Extent x;
    // The content follows the finger: dragging down by 10 lowers the offset by 10, showing what
    // lies above.
    if (vertical && Measure(true, x)) SetOffset(true, x.offset - e.delta.y);
    if (horizontal && Measure(false, x)) SetOffset(false, x.offset - e.delta.x);
}

void ScrollRect::OnScroll(float wheel_notches) {
    Extent x;
    const float pixels = wheel_notches * 60 * scrollSensitivity;
    if (vertical && Measure(true, x)) {
        SetOffset(true, x.offset - pixels);
    } else if (horizontal && Measure(false, x)) {
        // The wheel scrolls sideways only in a view that does not scroll vertically.
        SetOffset(false, x.offset - pixels);
    }
}

}  // namespace engine
