#pragma once
// A developer option: one of the shared dialogs opened over the running game with sample
// contents, for looking at it (and for screenshots).
#include <string_view>

// Opens "reward", "gems", "confirm", "mecha", "energybox" or "warning"; false for another name
// or while the game scene is not up.
bool PreviewDialog(std::string_view name);
