#pragma once
// The game scene's screens put together: their components for the scene files, and what the
// game clock asks of them (toasts, floating tap numbers, tap particles, the shop).
#include <string_view>

#include "engine/scene.h"

// Registers the screen components and the game clock with the scene files.
void RegisterGameScreens();

// Fills the game clock's links the screens serve; links served by others are left as they are.
void InstallScreenLinks();

// A pooled toast on UI layer `layer` ("system", "SecondConmend", ...) showing `text`.
void ShowReminder(std::string_view layer, std::string_view text);

// A pooled `prefab` on the top layer at `at` (UI-local: y up from the centre) whose "Text"
// child, if any, shows `text`; returns the object or null when the prefab is missing.
engine::GameObject* ShowPooled(std::string_view prefab, engine::Vec2 at, std::string_view text);
