#pragma once
// The base of every screen: its controls found once by the names of their objects, the shared
// pop-in and pop-out animation, and the language hook.
#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene.h"
#include "engine/tween.h"

// The backdrop of a shown panel with another shown panel's backdrop drawn over it gives up its
// dim while covered (it still takes the taps), so stacked panels darken the screen once.
class PanelBackdrop : public engine::Component {
  private:
    void on_enable() override;
    void on_disable() override;
    void on_late_update() override;
    // Whether another shown backdrop is drawn after this one.
    bool Covered() const;

    float alpha_ = -1;  // the backdrop's own dim while given up, else negative
};

class Basepanel : public engine::Component {
  public:
    static constexpr float kOpenSeconds = 0.2f;
    static constexpr float kCloseSeconds = 0.5f;

    // The panel's controls by the name of the object carrying them; several may share a name.
    std::map<std::string, std::vector<engine::Handle<engine::Component>>, std::less<>>
        componentsDic;

    // The first control of kind T filed under `componentName`, or null.
    template <typename T>
    T* GetChildrensComponents(std::string_view componentName) const {
        auto it = componentsDic.find(componentName);
        if (it == componentsDic.end()) return nullptr;
        for (const auto& h : it->second) {
            if (auto* t = dynamic_cast<T*>(h.get())) return t;
        }
        return nullptr;
    }

    // Files every control of kind T on the panel and its active descendants under its
    // object's name.
    template <typename T>
    void FindChildrensComponents() {
        for (T* c : gameObject().GetComponentsInChildren<T>(true)) {
            if (ShownWithPanel(c->gameObject()))
                componentsDic[c->gameObject().name()].emplace_back(c);
        }
    }

    // Pops the panel in from scale 0 to 1 (a panel with a backdrop: what lies on the backdrop,
    // which covers the screen at once); `callback` runs at once, not when the pop ends.
    void OpenAnimation(std::function<void()> callback = {});
    // Hides the panel at once (the shrink plays on while hidden), with the click sound;
    // `callback` runs at once.
    void CloseAnimation(std::function<void()> callback = {});

    // `info` is the language number (0 Chinese, 1 English).
    virtual void ChangeLan(const std::any& info) { (void)info; }

  protected:
    // Screens that need Awake themselves override this; the controls are filed before it runs.
    virtual void on_panel_awake() {}

  private:
    // Active itself, and so are all its ancestors up to the panel. While the panel wakes up its
    // descendants are not yet marked active in the hierarchy, so that flag cannot be used.
    bool ShownWithPanel(const engine::GameObject& o) const;
    void on_awake() final;
    // Whether the panel's own picture is a plain fill stretched over its whole parent (the
    // layer): the backdrop over the whole screen.
    bool HasBackdrop() const;
    void TweenScale(float from, float to, float seconds);

    engine::TweenHandle scale_tween_;
};
