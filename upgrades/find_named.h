#pragma once
// Screens of the upgrade menu find their controls by object name anywhere below them.
#include <string_view>

#include "engine/scene.h"

// The first object named `name` below `root` (depth first, inactive ones too), or null.
inline engine::GameObject* FindNamedBelow(engine::GameObject& root, std::string_view name) {
    for (size_t i = 0; i < root.childCount(); ++i) {
        engine::GameObject* c = root.GetChild(i);
        if (c->name() == name) return c;
        if (auto* found = FindNamedBelow(*c, name)) return found;
    }
    return nullptr;
}
