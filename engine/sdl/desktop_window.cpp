#include "engine/sdl/desktop_window.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/asset_paths.h"
#include "engine/log.h"

namespace engine::sdl {
namespace {

// OpenGL drawn by the CPU (Mesa's llvmpipe and friends): no better than SDL's own software
// renderer, and it adds a texture upload and a GL draw of the whole window per frame.
bool SoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    const std::string_view name = info.name;
    if (name.substr(0, 6) != "opengl") return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto* text = reinterpret_cast<const char*>(get_string(kGlRenderer));
    if (!text) return false;
    const std::string_view gl = text;
    for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (gl.find(soft) != std::string_view::npos) return true;
    }
    return false;
}

// Whether this machine may have a GPU to draw with. On Linux a GPU driver shows as a device
// under /dev/dri; without one (a container, a server, Xvfb) any OpenGL would be Mesa drawing
// on the CPU, and merely trying it loads some 50 MB of libraries that stay loaded and costs a
// quarter of a second at start. Elsewhere the OpenGL renderer is tried and judged by its name.
bool MayHaveGpu() {
#ifdef __linux__
    const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (soft && *soft && std::string_view(soft) != "0") return false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("card") || name.starts_with("renderD")) return true;
    }
    return false;
#else
    return true;
#endif
}

// A real GPU's renderer when there is one. Otherwise SDL's software renderer, presenting
// straight into the window's pixels (SDL would otherwise show them through an OpenGL texture,
// which on a CPU-drawn GL costs more than drawing the frame). A renderer asked for through
// SDL_RENDER_DRIVER is taken as it is.
SDL_Renderer* ChooseRenderer(SDL_Window* window, bool vsync) {
    const Uint32 flags = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software_asked = asked && std::string_view(asked) == "software";
    if (asked ? !software_asked : MayHaveGpu()) {
        SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_ACCELERATED);
        if (r && (asked || !SoftwareGl(r))) return r;
        if (r) SDL_DestroyRenderer(r);
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

std::optional<Key> KeyOf(const SDL_Keysym& k) {
    switch (k.sym) {
        case SDLK_F12:
            return Key::F12;
        case SDLK_BACKQUOTE:
            return Key::Backquote;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_1:
        case SDLK_KP_1:
            return Key::Digit1;
        case SDLK_2:
        case SDLK_KP_2:
            return Key::Digit2;
        case SDLK_3:
        case SDLK_KP_3:
            return Key::Digit3;
        case SDLK_4:
        case SDLK_KP_4:
            return Key::Digit4;
        case SDLK_5:
        case SDLK_KP_5:
            return Key::Digit5;
        case SDLK_F11:
            return Key::F11;
        case SDLK_m:
            return Key::M;
        case SDLK_F1:
            return Key::F1;
        case SDLK_QUESTION:
            return Key::Question;
        // "?" is Shift and the slash key on most layouts.
        case SDLK_SLASH:
            return (k.mod & KMOD_SHIFT) ? std::optional(Key::Question) : std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace

void FeedInput(InputState& in, const std::vector<InputEvent>& input) {
    for (const auto& event : input) {
        if (const auto* p = std::get_if<PointerInput>(&event)) {
            using Phase = PointerInput::Phase;
            if (p->phase == Phase::Down) in.Press(p->x, p->y, p->touch);
            if (p->phase == Phase::Move) in.Move(p->x, p->y, p->touch);
            if (p->phase == Phase::Up) in.Release(p->x, p->y, p->touch);
        } else if (const auto* w = std::get_if<PinchInput>(&event)) {
            in.Wheel(w->delta);
        } else if (const auto* k = std::get_if<KeyInput>(&event)) {
            in.PressKey(k->key, k->repeat);
        }
    }
}

std::optional<InputEvent> DesktopInput::Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            down_ = true;
            return PointerInput{PointerInput::Phase::Down, 0, float(e.button.x), float(e.button.y)};
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !down_) return std::nullopt;
            down_ = false;
            return PointerInput{PointerInput::Phase::Up, 0, float(e.button.x), float(e.button.y)};
        case SDL_MOUSEMOTION:
            if (!down_) return std::nullopt;
            return PointerInput{PointerInput::Phase::Move, 0, float(e.motion.x), float(e.motion.y)};
        case SDL_MOUSEWHEEL: {
            float d = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) d = -d;
            if (d == 0) return std::nullopt;
            return PinchInput{d};
        }
        case SDL_KEYDOWN: {
            const std::optional<Key> key = KeyOf(e.key.keysym);
            if (!key) return std::nullopt;
            // A held Space goes on tapping (the game holds it to a finger's pace); a held
            // Escape must not close one dialog after another.
            if (e.key.repeat && *key != Key::Space) return std::nullopt;
            return KeyInput{*key, e.key.repeat != 0};
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return FocusInput{false};
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) return FocusInput{true};
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const DesktopOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::Debug::LogError(std::string("cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    w->options_ = options;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.window_w, options.window_h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        engine::Debug::LogError(std::string("cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    w->renderer_ = ChooseRenderer(w->window_, options.frames == 0);
    if (!w->renderer_) {
        engine::Debug::LogError(std::string("cannot make a renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(w->renderer_, &info) == 0) w->renderer_name_ = info.name;
    engine::Debug::Log("renderer: " + w->renderer_name_);
    SDL_RenderSetLogicalSize(w->renderer_, 1080, 1920);
    w->backend_ = std::make_unique<SdlRenderBackend>(w->renderer_);
    if (!options.sprite_sizes.empty()) {
        std::vector<SpriteWant> wants = ReadSpriteWants(options.sprite_sizes);
        int out_w = 0, out_h = 0;
        if (wants.empty() && !options.first_sprite_sizes.empty() &&
            SDL_GetRendererOutputSize(w->renderer_, &out_w, &out_h) == 0) {
            const std::string packaged = options.first_sprite_sizes + "-" + std::to_string(out_w) +
                                         "x" + std::to_string(out_h);
            if (auto file = ResolveAsset(packaged, {".txt"})) wants = ReadSpriteWants(*file);
        }
        w->backend_->PrefetchSprites(std::move(wants));
    }
    return w;
}

DesktopWindow::~DesktopWindow() {
    // The backend's textures belong to the renderer: drop them first.
    backend_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // Video stays initialised until the process ends: quitting it unloads the X libraries,
    // which the leak checker then reports as leaks of unknown modules.
}

bool DesktopWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void DesktopWindow::ToggleFullscreen() {
    // The desktop's own resolution: no mode change, the canvas letterboxes as in a window.
    if (SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        engine::Debug::LogWarning(std::string("cannot change full screen: ") + SDL_GetError());
}

bool DesktopWindow::Step(const FrameFn& frame) {
    input_events_.swap(pending_);
    pending_.clear();
    SDL_Event e;
    bool quit = false;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit = true;
        auto in = input_.Translate(e);
        if (!in) continue;
        // Full screen belongs to the window; the key goes on to the game all the same.
        if (const auto* k = std::get_if<KeyInput>(&*in); k && k->key == Key::F11)
            ToggleFullscreen();
        input_events_.push_back(*in);
    }
    if (quit) return false;
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt =
        last_ == 0 ? 1.0 / 60.0 : double(now - last_) / double(SDL_GetPerformanceFrequency());
    last_ = now;
    list_.commands.clear();
    frame(dt, input_events_, list_);
    backend_->Render(list_);
    return true;
}

#ifdef __EMSCRIPTEN__
namespace {
DesktopWindow* web_window = nullptr;
}  // namespace

// The page calls these when its tab is hidden or closed and when it shows again. A hidden tab
// gets no more frames, so the focus change runs its frame at once: the game pauses and saves
// before the browser stops it.
extern "C" EMSCRIPTEN_KEEPALIVE void gorvath_web_hidden() {
    if (web_window) web_window->StepWith(FocusInput{false});
}
extern "C" EMSCRIPTEN_KEEPALIVE void gorvath_web_shown() {
    if (web_window) web_window->StepWith(FocusInput{true});
}

void DesktopWindow::StepWith(const InputEvent& event) {
    pending_.push_back(event);
    Step(web_frame_);
}

// The browser owns the loop and calls one frame per display refresh: Run hands the frame step
// over and never returns to its caller, whose locals stay alive (the stack is left as it is)
// while the page lives. The page saves the game when it is hidden or closed.
int DesktopWindow::Run(const FrameFn& frame) {
    web_frame_ = frame;
    web_window = this;
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* w = static_cast<DesktopWindow*>(self);
            w->Step(w->web_frame_);
        },
        this, 0, 1);
    return 0;
}
#else
int DesktopWindow::Run(const FrameFn& frame) {
    const double freq = double(SDL_GetPerformanceFrequency());
    constexpr int kListSpritesAtFrame = 300;
    for (int n = 0; options_.frames == 0 || n < options_.frames; ++n) {
        const Uint64 start = SDL_GetPerformanceCounter();
        if (!Step(frame)) break;
        // Five seconds in, the game is up on its first screen (past any loading screen).
        if (n == kListSpritesAtFrame && !options_.sprite_sizes.empty() &&
            !SaveSpriteWants(options_.sprite_sizes, backend_->DrawnSprites()))
            engine::Debug::LogWarning("cannot write " + options_.sprite_sizes.string());
        if (options_.frames == 0) {
            // Without vsync (some drivers) keep to about 60 frames a second.
            const double spent = double(SDL_GetPerformanceCounter() - start) / freq;
            if (spent < 1.0 / 60.0) SDL_Delay(Uint32((1.0 / 60.0 - spent) * 1000.0));
        }
    }
    if (!options_.screenshot.empty()) {
        if (!backend_->SaveScreenshot(options_.screenshot)) return 1;
        engine::Debug::Log("screenshot written to " + options_.screenshot.string());
    }
    return 0;
}
#endif

}  // namespace engine::sdl
