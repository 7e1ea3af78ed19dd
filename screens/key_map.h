#pragma once
// The desktop keyboard as the player's finger. Space taps the crystal, Escape the close button
// of what is on top, 1 to 5 the part tabs: each key becomes a tap (down and up) at the middle of
// where its control is drawn, so the tutorial's hole and the dialogs over the game decide as for
// a finger. M turns the sound off and back to the saved volumes, F1 or "?" shows the keys' help.
// F11 (full screen) belongs to the window, which handles it before the game hears it.
#include <span>

#include "engine/scene.h"

namespace engine {
class World;
}

class KeyMap {
  public:
    // A quick finger's pace: a held Space (its key repeats) taps no faster.
    static constexpr double kSpaceTapsPerSecond = 8;
    // The help's prefab, shown on the system layer.
    static constexpr const char* kHelpPrefab = "UI/KeyHelp";

    // Turns this frame's keys into taps and actions; call before the world runs the frame.
    void Apply(engine::World& world);
    // Both volumes at 0 in the audio now (M, or the settings).
    static bool muted();
    // The help panel once made (shown or not); null before the first F1.
    engine::GameObject* help() const { return help_.get(); }

  private:
    void ToggleMute();
    void ToggleHelp(engine::World& world);

    double last_space_ = -1;  // real time of the last Space tap; negative before the first
    engine::Handle<engine::GameObject> help_;
};

// The lines of the keys' help in a language (0 Chinese, 1 English): the key, then what it does.
struct KeyHelpLine {
    const char* key;
    const char* what;
};
std::span<const KeyHelpLine> KeyHelpLines(int language);
