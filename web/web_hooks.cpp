// What the page and its browser test may ask the running game: where the tutorial wants the
// next tap and where a shown control is drawn (canvas coordinates, 1080 x 1920, y down), a
// saved record's text and the energy held now. The test taps those places through the
// browser's own input.
#include <emscripten.h>

#include <string>
#include <string_view>

#include "core/game_data_manager.h"
#include "engine/kv_store.h"
#include "engine/world.h"
#include "sim/tutorial_play.h"

namespace {

std::string answer;  // the text the last call returned, kept until the next call

}  // namespace

// "x y" of the tutorial's next tap; "" once no tutorial runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gorvath_web_tutorial_point() {
    answer.clear();
    if (engine::World* world = engine::World::CurrentOrNull()) {
        if (const auto at = TutorialTapPoint(*world))
            answer = std::to_string(at->x) + " " + std::to_string(at->y);
    }
    return answer.c_str();
}

// "x y w h" of the first shown object of that name under the canvas; "" when none is shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gorvath_web_shown_rect(const char* name) {
    answer.clear();
    engine::World* world = engine::World::CurrentOrNull();
    engine::GameObject* canvas = world ? world->Find("Canvas") : nullptr;
    if (engine::GameObject* o = canvas ? canvas->FindShown(name) : nullptr) {
        const engine::RectF r = o->placement().DrawRect();
        answer = std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
                 std::to_string(r.h);
    }
    return answer.c_str();
}

// The energy the game holds now (what the top panel shows), as its decimal text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gorvath_web_energy() {
    answer = GameDataManager::GetInstance()._playerdata.energy;
    return answer.c_str();
}

// The saved text of a key ("PlayerData", "Level", ...) as the game holds it now.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gorvath_web_saved(const char* key) {
    answer = engine::Prefs().GetString(key);
    return answer.c_str();
}
