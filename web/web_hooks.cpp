// What the page and its browser test may ask the running game: where the tutorial wants the
// next tap and where a shown control is drawn (canvas coordinates, 1080 x 1920, y down), a
// saved record's text and the energy held now. The test taps those places through the
// browser's own input. And the page's clipboard (web/web_clipboard.h).
#include <emscripten.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/game_data_manager.h"
#include "engine/kv_store.h"
#include "engine/world.h"
#include "sim/tutorial_play.h"
#include "web/web_clipboard.h"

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

// The clipboard through navigator.clipboard, which wants a secure page (https or 127.0.0.1) and
// a recent tap: the game hears a tap in the frame after it, well inside the browser's allowance.
// Where it is refused the line is shown, or asked for, in the browser's own prompt.
EM_JS(void, gorvath_clipboard_write, (const char* text), {
    const line = UTF8ToString(text);
    const byHand = function() {
        window.prompt("Copy this line to keep your save:", line);
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(line).catch(byHand);
    } else {
        byHand();
    }
});

EM_JS(void, gorvath_clipboard_request, (), {
    Module.gorvathClipboard = undefined;
    const give = function(text) {
        Module.gorvathClipboard = typeof text == "string" ? text : "";
    };
    const byHand = function() {
        give(window.prompt("Paste the exported save line here:", ""));
    };
    if (navigator.clipboard && navigator.clipboard.readText) {
        navigator.clipboard.readText().then(give, byHand);
    } else {
        byHand();
    }
});

// Bytes of the text that came, without the terminating zero; -1 while none has.
EM_JS(int, gorvath_clipboard_length, (), {
    return typeof Module.gorvathClipboard == "string" ? lengthBytesUTF8(Module.gorvathClipboard)
                                                      : -1;
});

EM_JS(void, gorvath_clipboard_take, (char* out, int size), {
    stringToUTF8(Module.gorvathClipboard, out, size);
    Module.gorvathClipboard = undefined;
});

void WebCopyToClipboard(std::string_view text) {
    gorvath_clipboard_write(std::string(text).c_str());
}

void WebRequestClipboard() {
    gorvath_clipboard_request();
}

std::optional<std::string> WebTakeClipboard() {
    const int length = gorvath_clipboard_length();
    if (length < 0) return std::nullopt;
    std::vector<char> bytes(static_cast<size_t>(length) + 1);
    gorvath_clipboard_take(bytes.data(), static_cast<int>(bytes.size()));
    return std::string(bytes.data(), static_cast<size_t>(length));
}
