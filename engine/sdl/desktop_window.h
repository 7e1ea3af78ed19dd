#pragma once
// The desktop front end: a portrait SDL window, the mouse as the first touch, the wheel as a
// pinch, and the frame loop that feeds the game and draws its list.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/draw_list.h"
#include "engine/input.h"
#include "engine/sdl/sdl_render_backend.h"

namespace engine::sdl {

struct PointerInput {
    enum class Phase { Down, Move, Up };
    Phase phase = Phase::Down;
    int touch = 0;
    float x = 0, y = 0;  // logical canvas coordinates
    friend bool operator==(const PointerInput&, const PointerInput&) = default;
};
// Wheel notches: positive spreads the fingers (zoom in).
struct PinchInput {
    float delta = 0;
    friend bool operator==(const PinchInput&, const PinchInput&) = default;
};
// The window lost or regained focus (the game treats it as pause and resume).
struct FocusInput {
    bool focused = true;
    friend bool operator==(const FocusInput&, const FocusInput&) = default;
};
// A key the game knows went down; `repeat` for a held Space's repeats (the other keys' repeats
// are dropped).
struct KeyInput {
    Key key = Key::F12;
    bool repeat = false;
    friend bool operator==(const KeyInput&, const KeyInput&) = default;
};
using InputEvent = std::variant<PointerInput, PinchInput, FocusInput, KeyInput>;

// Turns SDL events into game input; a mouse move counts only while the button is held.
class DesktopInput {
  public:
    std::optional<InputEvent> Translate(const SDL_Event& e);

  private:
    bool down_ = false;
};

// Hands a frame's input to the world's input state, in the order it came.
void FeedInput(InputState& in, const std::vector<InputEvent>& input);

struct DesktopOptions {
    int window_w = 540, window_h = 960;
    std::string title = "Gorvath";
    int frames = 0;                    // 0: until the window is closed
    std::filesystem::path screenshot;  // written after the last frame when set
    // When set, the sprites the window drew a few seconds in are listed there, and the next
    // window rasterises them ahead from the list while its first frames (a loading screen) run.
    std::filesystem::path sprite_sizes;
    // Without that list (a first start), the packaged one for this window's pixel size, the
    // asset "<first_sprite_sizes>-<W>x<H>" (".txt"), if there is one.
    std::string first_sprite_sizes;
};

// Advances the game by `dt` real seconds with this frame's input and fills `out`.
using FrameFn = std::function<void(double dt, const std::vector<InputEvent>& input, DrawList& out)>;

class DesktopWindow {
  public:
    // nullptr (logged) when no window can be made.
    static std::unique_ptr<DesktopWindow> Open(const DesktopOptions& options);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Runs until closed or the frame count is reached; returns the process exit code. On the
    // web the browser drives the frames and Run does not return.
    int Run(const FrameFn& frame);
    // One frame: this frame's events, the game's step and its drawing. False once the window
    // is closed.
    bool Step(const FrameFn& frame);
#ifdef __EMSCRIPTEN__
    // A frame at once with `event` first among its input (the page's hidden and shown tab).
    void StepWith(const InputEvent& event);
#endif
    SdlRenderBackend& backend() {
        return *backend_;
    }
    // F11: the whole screen, or back to the window.
    void ToggleFullscreen();
    bool fullscreen() const;
    // The SDL renderer drawing the window ("software", "opengl", ...).
    const std::string& rendererName() const {
        return renderer_name_;
    }

  private:
    DesktopWindow() = default;

    DesktopOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string renderer_name_;
    std::unique_ptr<SdlRenderBackend> backend_;
    DesktopInput input_;
    std::vector<InputEvent> input_events_;
    std::vector<InputEvent> pending_;  // input from outside SDL for the next frame
    DrawList list_;
    Uint64 last_ = 0;  // the performance counter at the last frame's start; 0 before the first
    FrameFn web_frame_;
};

}  // namespace engine::sdl
