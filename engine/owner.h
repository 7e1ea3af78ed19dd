#pragma once
// Tasks, tweens and subscriptions belong to an owner (a scene object or a component) and end
// quietly when it is gone. The owner keeps a shared OwnerState; everything else holds an
// OwnerRef (weak) and checks it before each step.
#include <memory>
#include <string>

namespace engine {

struct OwnerState {
    // False while the owner (or an ancestor) is inactive or the component disabled. What that
    // means for a task or tween is decided (and documented) in tasks.h and tween.h.
    bool active = true;
    // Name used in error logs ("Canvas/Panel/Kuang").
    std::string name;
};

using OwnerRef = std::weak_ptr<OwnerState>;

// For plain objects that own tasks without being in the scene (tests, managers).
inline std::shared_ptr<OwnerState> MakeOwner(std::string name) {
    auto s = std::make_shared<OwnerState>();
    s->name = std::move(name);
    return s;
}

}  // namespace engine
