#pragma once
// Screens of the upgrade menu find their controls by object name anywhere below them, and
// change them only where they differ.
#include <string>
#include <string_view>

#include "engine/scene.h"
#include "engine/ui.h"

// The first object named `name` below `root` (depth first, inactive ones too), or null.
inline engine::GameObject* FindNamedBelow(engine::GameObject& root, std::string_view name) {
    for (size_t i = 0; i < root.childCount(); ++i) {
        engine::GameObject* c = root.GetChild(i);
        if (c->name() == name) return c;
        if (auto* found = FindNamedBelow(*c, name)) return found;
    }
    return nullptr;
}

// The once-a-second redraws write only what changed.
inline void SetText(engine::Text* t, std::string_view value) {
    if (t && t->text != value) t->text = std::string(value);
}

inline void SetActive(engine::GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}
