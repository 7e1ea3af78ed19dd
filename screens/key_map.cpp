#include "screens/key_map.h"

#include <array>
#include <string>

#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "core/tools.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "framework/audio_manager.h"
#include "framework/basepanel.h"
#include "screens/ui_manager.h"

namespace {

using engine::Key;

// The close buttons of the game's panels and dialogs (the confirm dialog's is its Cancel).
bool IsCloser(const engine::GameObject& o) {
    return (o.name() == "Close" || o.name() == "Cancel_Button") &&
           o.GetComponent<engine::Button>() != nullptr;
}

// The shown close button drawn last, that is on top of every other: children are drawn after
// their parent and later siblings over earlier ones.
engine::GameObject* TopCloser(engine::GameObject& o) {
    if (!o.activeSelf()) return nullptr;
    for (size_t i = o.childCount(); i-- > 0;) {
        if (engine::GameObject* found = TopCloser(*o.GetChild(i))) return found;
    }
    return IsCloser(o) ? &o : nullptr;
}

// A finger down and up on the middle of where `target` is drawn. Not while the mouse holds
// the first touch: its press would be taken over.
void TapAt(engine::World& world, const engine::GameObject* target) {
    if (!target || !target->activeInHierarchy()) return;
    engine::InputState& in = world.input();
    if (in.pointerHeld()) return;
    const engine::RectF r = target->placement().DrawRect();
    in.Press(r.x + r.w / 2, r.y + r.h / 2);
    in.Release(r.x + r.w / 2, r.y + r.h / 2);
}

constexpr std::array<Key, 5> kTabKeys = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4,
                                         Key::Digit5};

constexpr KeyHelpLine kEnglish[] = {
    {"Space", "Tap the crystal"}, {"Esc", "Close the window on top"}, {"1 - 5", "The part tabs"},
    {"F11", "Full screen"},       {"M", "Sound off and on"},          {"F1  ?", "These keys"},
};
constexpr KeyHelpLine kChinese[] = {
    {"空格", "点击能量水晶"}, {"Esc", "关闭最上面的窗口"}, {"1 - 5", "部件分页"},
    {"F11", "全屏"},          {"M", "关闭或打开声音"},     {"F1  ?", "按键说明"},
};

}  // namespace

std::span<const KeyHelpLine> KeyHelpLines(int language) {
    static_assert(std::size(kChinese) == std::size(kEnglish));
    if (language == 0) return kChinese;
    return kEnglish;
}

bool KeyMap::muted() {
    const AudioManager& audio = AudioManager::GetInstance();
    return audio.Bkvalue() == 0 && audio.SoundValue() == 0;
}

void KeyMap::Apply(engine::World& world) {
    const engine::InputState& in = world.input();
    if (!in.anyKey()) return;
    engine::GameObject* canvas = world.Find("Canvas");
    if (!canvas) return;
    if (in.keyPressed(Key::M)) ToggleMute();
    if (in.keyPressed(Key::F1) || in.keyPressed(Key::Question)) ToggleHelp(world);
    // One tap a frame at most: the first key of these that went down.
    if (in.keyPressed(Key::Escape)) {
        TapAt(world, TopCloser(*canvas));
        return;
    }
    for (size_t i = 0; i < kTabKeys.size(); ++i) {
        if (!in.keyPressed(kTabKeys[i])) continue;
        TapAt(world, canvas->FindShown("Tab" + std::to_string(i + 1)));
        return;
    }
    if (in.keyPressed(Key::Space) || in.keyRepeated(Key::Space)) {
        // The time of this frame's start; a key held across frames taps on the frames that
        // are a pace apart.
        const double now = world.clock().realtimeSinceStartup();
        if (last_space_ >= 0 && now - last_space_ < 1.0 / kSpaceTapsPerSecond - 1e-9) return;
        engine::GameObject* crystal = canvas->Find("Bot/MainScreen/TopPanel/Click");
        // Only a tap that is made starts the next pace.
        if (!crystal || !crystal->activeInHierarchy() || in.pointerHeld()) return;
        last_space_ = now;
        TapAt(world, crystal);
    }
}

void KeyMap::ToggleMute() {
    AudioManager& audio = AudioManager::GetInstance();
    // Off is what the audio plays now, so the settings dialog's own changes count too.
    const bool mute = audio.Bkvalue() > 0 || audio.SoundValue() > 0;
    if (mute) {
        audio.ChangeBkValue(0);
        audio.ChangeSoundValue(0);
    } else {
        const Player& player = GameDataManager::GetInstance()._playerdata;
        audio.ChangeBkValue(static_cast<float>(player.Bkvolume) / 100.0f);
        audio.ChangeSoundValue(static_cast<float>(player.Soundvolume) / 100.0f);
    }
    const bool cn = PlayerLanguage() == 0;
    GameManager::events.toast.Invoke(
        "system", mute ? (cn ? "声音已关闭" : "Sound off") : (cn ? "声音已打开" : "Sound on"));
}

void KeyMap::ToggleHelp(engine::World& world) {
    engine::GameObject* help = help_.get();
    if (help && help->activeSelf()) {
        help->SetActive(false);
        return;
    }
    if (!help) {
        UIManager& ui = UIManager::GetInstance();
        if (!ui.Canvas) ui.FindLayers();
        engine::GameObject* layer = ui.system.get();
        if (!layer) return;
        help = world.Instantiate(kHelpPrefab, layer);
        if (!help) {
            engine::Debug::LogError(std::string("no prefab ") + kHelpPrefab);
            return;
        }
        help_ = help;
        // Over an open panel it dims the screen no further than the panel did.
        if (!help->GetComponent<PanelBackdrop>()) help->AddComponent<PanelBackdrop>();
        engine::GameObject* close = help->Find("Kuang/Close");
        if (auto* button = close ? close->GetComponent<engine::Button>() : nullptr) {
            button->onClick.AddListener([h = help_] {
                if (engine::GameObject* o = h.get()) o->SetActive(false);
            });
        }
    }
    // The words in the player's language each time it opens.
    const bool cn = PlayerLanguage() == 0;
    const std::string font(cn ? Tools::Chinse : Tools::English);
    auto say = [&](const std::string& path, const std::string& text) {
        engine::GameObject* o = help->Find(path);
        if (auto* t = o ? o->GetComponent<engine::Text>() : nullptr) {
            t->text = text;
            t->font = font;
        }
    };
    say("Kuang/Title", cn ? "按键" : "Keys");
    const std::span<const KeyHelpLine> lines = KeyHelpLines(cn ? 0 : 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string row = "Kuang/Row" + std::to_string(i + 1) + "/";
        say(row + "Key", lines[i].key);
        say(row + "What", lines[i].what);
    }
    help->SetActive(true);
    help->SetAsLastSibling();
}
