#pragma once
// What says "this can be bought now" on a purchase button besides its brightness, so that a
// player who cannot tell the tints apart still sees it: a yellow outline along the button's
// edges and a check mark in its upper right corner.
#include <string_view>

namespace engine {
class GameObject;
}

// The name of the mark's object under the button.
inline constexpr std::string_view kAffordableMark = "Affordable";

// Shows or hides the mark on `button`, making it the first time it is shown. Null does nothing.
void ShowAffordable(engine::GameObject* button, bool affordable);
