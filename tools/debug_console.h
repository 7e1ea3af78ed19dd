#pragma once
// The developers' on-screen log: a panel over the right half of the screen with time-stamped
// lines, green for Log and red for Error, plus the engine log's warnings (yellow) and errors
// (red) while a console exists. Hidden, it is an inactive object: nothing is drawn or updated,
// and a line costs one string append. One console at a time; its state is static.
#include <mutex>
#include <string>
#include <string_view>

#include "engine/scene.h"
#include "engine/ui.h"

namespace engine {
class World;
class LogSink;
}  // namespace engine

class DebugConsole : public engine::Component {
  public:
    static constexpr const char* kPrefab = "UI/DebugConsole";

    // False, doing nothing, when no console exists. Otherwise appends a green (Log) or red
    // (Error) line with the local time, writes `str` to the engine log at that level too, and
    // shows the line at the next redraw.
    static bool Log(std::string_view str);
    static bool Error(std::string_view str);

    // Slides the panel in (button "隐藏") or out (button "显示") by its width.
    void HidePanel();

    // The developer key: shows a hidden console over everything, hides a shown one. False when
    // no console exists.
    static bool Toggle();
    // Makes the console of `world` from its prefab, hidden, kept across scene changes. Returns
    // the existing one if there is one.
    static DebugConsole* Create(engine::World& world);
    static DebugConsole* current() { return current_; }
    static bool shown();
    // The whole log as rich text.
    static std::string LogText();

    static engine::Handle<engine::Text> debugText;
    static engine::Handle<engine::Text> buttonText;
    static engine::Handle<engine::GameObject> content;
    static float contentHeight;
    static float contentWidth;
    static bool isHide;
    static bool isChange;
    engine::Handle<engine::Button> hideButton;

  private:
    class Sink;
    void on_awake() override;
    void on_late_update() override;
    void on_destroy() override;
    void Redraw();
    static bool Append(const char* color, std::string_view str);

    static DebugConsole* current_;
    static std::string logInfo;
    static std::mutex mutex_;  // the engine log may be written from loader threads
    std::shared_ptr<engine::LogSink> sink_;
};

void RegisterDebugConsoleComponent();
