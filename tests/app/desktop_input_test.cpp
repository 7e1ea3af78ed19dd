// The developer keys from SDL to the game's input: F12 and the backquote key go down once per
// press, held-key repeats and other keys do not, and the press lasts one frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/sdl/desktop_window.h"

namespace {

SDL_Event KeyDown(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(DesktopInputTest, DeveloperKeysBecomeKeyInputOncePerPress) {
    using engine::Key;
    using engine::sdl::InputEvent;
    using engine::sdl::KeyInput;
    engine::sdl::DesktopInput in;
    EXPECT_EQ(in.Translate(KeyDown(SDLK_F12)), std::optional<InputEvent>(KeyInput{Key::F12}));
    EXPECT_EQ(in.Translate(KeyDown(SDLK_BACKQUOTE)),
              std::optional<InputEvent>(KeyInput{Key::Backquote}));
    EXPECT_EQ(in.Translate(KeyDown(SDLK_F12, true)), std::nullopt) << "a held key's repeat";
    EXPECT_EQ(in.Translate(KeyDown(SDLK_a)), std::nullopt);

    engine::InputState state;
    state.PressKey(Key::Backquote);
    EXPECT_TRUE(state.keyPressed(Key::Backquote));
    EXPECT_FALSE(state.keyPressed(Key::F12));
    state.EndFrame();
    EXPECT_FALSE(state.keyPressed(Key::Backquote));
}

}  // namespace
