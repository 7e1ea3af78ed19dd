#pragma once
// The side menu of the main screen: six buttons that open the daily tasks, the Revolution,
// Time travel, the Lucky draw, Fever time and the Mecha panel, the current Mecha's build
// progress under the Mecha button, and the hub that passes a language change on to the screens
// that do not listen for it themselves. Each panel's object comes from the scene's reference,
// else from its place under "Canvas/Mid" (the offline dialog from GameManager.Offpanel); a
// panel that is not there makes its button only click.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/scene.h"
#include "engine/ui.h"
#include "framework/basepanel.h"
#include "framework/event_center.h"

// The menu's buttons as a column of rows, each with what sits beside its button (its red dot,
// the Revolution offer's highlight over its place). A row shows while something in it can be
// pressed; the shown rows take the places of the first rows in order, so a hidden button leaves
// no gap and the ones below it move up with their dots.
class MenuColumn {
  public:
    // Reads the rows from the buttons' places as the scene lays them out, top to bottom; each
    // of `riders` joins the row of the lowest button whose top lies above its middle.
    void Build(const std::vector<engine::GameObject*>& buttons,
               const std::vector<engine::GameObject*>& riders);
    // Moves the rows into place when the set of shown rows changed since the last call.
    void Apply();

  private:
    struct Placed {
        engine::Handle<engine::GameObject> object;
        float y = 0;             // its own local height in the scene
        bool pressable = false;  // holds a button, so it keeps its row while shown
    };
    struct Row {
        Placed button;
        std::vector<Placed> riders;
        bool Shown() const;
    };
    std::vector<Row> rows_;
    uint32_t applied_ = ~0u;  // the shown rows last laid out, one bit per row
};

class LeftPanel : public Basepanel {
  public:
    // Where each feature panel lives when the scene does not name it. The menu takes the
    // panel's screen as the first Basepanel on that object; a panel that is not there yet is
    // skipped by every call.
    static constexpr std::string_view kPath = "Canvas/Bot/MainScreen/LeftPanel";
    static constexpr std::string_view kDailyTaskPath = "Canvas/Mid/DailyTask";
    static constexpr std::string_view kRebornPath = "Canvas/Mid/Reborn";
    static constexpr std::string_view kTimeTravelPath = "Canvas/Mid/TimeTravel";
    static constexpr std::string_view kLuckyPath = "Canvas/Mid/LuckyTimePanel";
    static constexpr std::string_view kCrazyPath = "Canvas/Mid/CrazyPanel";
    static constexpr std::string_view kRobotPath = "Canvas/Mid/RobotPanel";
    static constexpr std::string_view kOffPath = "Canvas/Mid/OffPanel";
    static constexpr int kLabelSize = 35;

    // The feature panels' objects (the scene may set them; else found at the paths above).
    engine::Handle<engine::GameObject> RobtPanel;
    engine::Handle<engine::GameObject> CrazyPanel;
    engine::Handle<engine::GameObject> LuckyTest;
    engine::Handle<engine::GameObject> FutureTimes;
    engine::Handle<engine::GameObject> DTask;
    engine::Handle<engine::GameObject> Reborn;
    // Their screens, looked up on those objects when the menu is first shown.
    engine::Handle<Basepanel> robotPanel;
    engine::Handle<Basepanel> crazy;
    engine::Handle<Basepanel> lucky;
    engine::Handle<Basepanel> time;
    engine::Handle<Basepanel> task;
    engine::Handle<Basepanel> reborn;
    // The other screens that hear the language from the menu, set in the scene.
    engine::Handle<Basepanel> off;
    engine::Handle<Basepanel> confirm;
    engine::Handle<Basepanel> award;
    engine::Handle<Basepanel> rightpanel;
    std::array<engine::Handle<Basepanel>, 5> robo;
    engine::Handle<Basepanel> PriceWindow;
    std::array<engine::Handle<engine::Text>, 5> text;
    engine::Handle<engine::Text> text6;

    void ShowDailyTask();
    void ShowRebornPanel();
    void ShowFuture();
    void ShowLuckyTest();
    void ShowCrazyPanel();
    void ShowRobtPanel();
    // Redraws the Mecha label: the current Mecha's progress under the word Mecha.
    void RefreshMechaText();
    void ChangeLan(const std::any& info) override;

  private:
    void on_start() override;
    // A row may come or go during play (the Revolution offer's highlight shows up).
    void on_late_update() override;
    void FindPanels();
    void BuildColumn();
    // Shows `panel`'s object; false when the panel is not in the scene.
    static bool Show(const engine::Handle<Basepanel>& panel);

    EventSubscription change_lan_;
    MenuColumn column_;
};

// Makes LeftPanel available to scene files, with its scene-set fields.
void RegisterLeftPanelComponent();
