#include "tools/debug_console.h"

#include <algorithm>
#include <cstdio>

#include "engine/log.h"
#include "engine/scene_file.h"
#include "engine/wall_clock.h"
#include "engine/world.h"

namespace {

constexpr float kCanvasWidth = 1080;
constexpr float kCanvasHeight = 1920;

// Set while the console writes its own line to the engine log, so the log's copy of that
// line does not come back as a second line.
thread_local bool writing_own_line = false;

std::string Stamp() {
    const engine::CivilTime t = engine::Wall().Now().Civil();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

// The height the text needs at its width: lines wrapped at an average glyph width.
float PreferredHeight(const engine::Text& text, float width) {
    const float glyph = float(text.fontSize) * 0.55f;
    const size_t per_line = std::max<size_t>(1, size_t(width / glyph));
    size_t lines = 0, run = 0;
    bool in_tag = false;
    for (size_t i = 0; i < text.text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text.text[i]);
        if (c == '\n') {
            lines += 1 + (run > 0 ? (run - 1) / per_line : 0);
            run = 0;
        } else if (c == '<') {
            in_tag = true;
        } else if (c == '>' && in_tag) {
            in_tag = false;
        } else if (!in_tag && (c & 0xC0) != 0x80) {
            run += c >= 0x80 ? 2 : 1;  // a Chinese character is about two Latin ones wide
        }
    }
    if (run > 0) lines += 1 + (run - 1) / per_line;
    return float(lines) * float(text.fontSize) * text.lineSpacing * 1.2f;
}

}  // namespace

engine::Handle<engine::Text> DebugConsole::debugText;
engine::Handle<engine::Text> DebugConsole::buttonText;
engine::Handle<engine::GameObject> DebugConsole::content;
float DebugConsole::contentHeight = 0;
float DebugConsole::contentWidth = 0;
bool DebugConsole::isHide = true;
bool DebugConsole::isChange = false;
DebugConsole* DebugConsole::current_ = nullptr;
std::string DebugConsole::logInfo;
std::mutex DebugConsole::mutex_;

// The engine log's warnings and errors, as console lines.
class DebugConsole::Sink : public engine::LogSink {
  public:
    void Write(engine::LogLevel level, std::string_view message) override;
};

void DebugConsole::Sink::Write(engine::LogLevel level, std::string_view message) {
    if (writing_own_line || level == engine::LogLevel::Log) return;
    const std::string line =
        std::string(level == engine::LogLevel::Error ? "<color=red>" : "<color=yellow>") + Stamp() +
        ":" + std::string(message) + "</color>\n";
    std::lock_guard lock(DebugConsole::mutex_);
    DebugConsole::logInfo += line;
    DebugConsole::isChange = true;
}

bool DebugConsole::Append(const char* color, std::string_view str) {
    {
        std::lock_guard lock(mutex_);
        if (!current_) return false;
        logInfo +=
            std::string("<color=") + color + ">" + Stamp() + ":" + std::string(str) + "</color>\n";
        isChange = true;
    }
    writing_own_line = true;
    if (color[0] == 'r') {
        engine::Debug::LogError(str);
    } else {
        engine::Debug::Log(str);
    }
    writing_own_line = false;
    return true;
}

bool DebugConsole::Log(std::string_view str) {
    return Append("green", str);
}
bool DebugConsole::Error(std::string_view str) {
    return Append("red", str);
}

std::string DebugConsole::LogText() {
    std::lock_guard lock(mutex_);
    return logInfo;
}

void DebugConsole::on_awake() {
    engine::GameObject& panel = gameObject();
    panel.rectTransform.anchorMin = panel.rectTransform.anchorMax = {0.5f, 0.5f};
    panel.rectTransform.pivot = {0.5f, 0.5f};
    panel.rectTransform.sizeDelta = {kCanvasWidth / 2, kCanvasHeight - 20};
    // The panel's centre is at half the screen height, so this is the screen height - 20.
    contentHeight = 2 * (kCanvasHeight / 2) - 20;
    contentWidth = kCanvasWidth / 2;
    panel.rectTransform.anchoredPosition = {0.75f * kCanvasWidth, 0};
    isHide = true;
    auto find = [&panel](const char* path) {
        engine::GameObject* o = panel.Find(path);
        if (!o) engine::Debug::LogError(std::string("DebugConsole: no child ") + path);
        return o;
    };
    if (auto* o = find("Viewport/Content/Text")) debugText = o->GetComponent<engine::Text>();
    if (auto* o = find("HideButton/Text")) buttonText = o->GetComponent<engine::Text>();
    content = find("Viewport/Content");
    if (auto* o = find("HideButton")) hideButton = o->GetComponent<engine::Button>();
    if (hideButton) hideButton->onClick.AddListener([this] { HidePanel(); });
    if (buttonText) buttonText->text = "显示";
    {
        std::lock_guard lock(mutex_);
        current_ = this;
        isChange = true;
    }
    sink_ = std::make_shared<Sink>();
    engine::Debug::AddSink(sink_);
}

void DebugConsole::on_destroy() {
    engine::Debug::RemoveSink(sink_);
    std::lock_guard lock(mutex_);
    if (current_ == this) current_ = nullptr;
}

void DebugConsole::HidePanel() {
    engine::RectTransform& rt = gameObject().rectTransform;
    if (isHide) {
        rt.anchoredPosition.x -= contentWidth;
        if (buttonText) buttonText->text = "隐藏";
        isHide = false;
    } else {
        rt.anchoredPosition.x += contentWidth;
        isHide = true;
        if (buttonText) buttonText->text = "显示";
    }
    // Slid out it would draw off screen: it leaves the tree altogether until shown again.
    gameObject().SetActive(!isHide);
}

void DebugConsole::on_late_update() {
    // Scenes loaded while it is shown add their roots after it: it stays the last, on top.
    engine::Scene& scene = gameObject().scene();
    if (scene.GetRoot(scene.rootCount() - 1) != &gameObject()) gameObject().SetAsLastSibling();
    Redraw();
}

void DebugConsole::Redraw() {
    if (isHide || !debugText) return;
    std::lock_guard lock(mutex_);
    if (!isChange) return;
    debugText->text = logInfo;
    const float preferred = PreferredHeight(*debugText, contentWidth - 20);
    if (content) {
        // The content reaches down to the last line and the view follows it.
        content->rectTransform.sizeDelta.y = std::max(contentHeight, preferred);
        content->rectTransform.anchoredPosition.y = std::max(0.0f, preferred - contentHeight);
    }
    isChange = false;
}

bool DebugConsole::shown() {
    return current_ && !isHide;
}

bool DebugConsole::Toggle() {
    DebugConsole* c = current_;
    if (!c) return false;
    if (isHide) {
        c->gameObject().SetActive(true);
        // Over whatever the scenes loaded since.
        c->gameObject().SetAsLastSibling();
    }
    c->HidePanel();
    return true;
}

DebugConsole* DebugConsole::Create(engine::World& world) {
    if (current_) return current_;
    engine::GameObject* o = world.Instantiate(kPrefab);
    world.DontDestroyOnLoad(o);
    o->SetActive(false);
    return o->GetComponent<DebugConsole>();
}

void RegisterDebugConsoleComponent() {
    engine::ComponentRegistry::Instance().Register<DebugConsole>("DebugConsole");
}
