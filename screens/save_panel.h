#pragma once
// The saves page, opened from the settings dialog: the save as one line on the clipboard (and in
// a file beside the save on the desktop), a line from the clipboard put in place of the game, and
// the kept backups put back. What would replace the game is shown first and asked for; the
// replaced records are kept as a backup, and the game scene is loaded again on the new records,
// as a restart would.
#include <array>
#include <optional>
#include <string>

#include "core/save_backups.h"
#include "engine/scene.h"
#include "engine/tasks.h"
#include "engine/ui.h"
#include "framework/basepanel.h"

class SavePanel : public Basepanel {
  public:
    static constexpr const char* kPrefab = "UI/SavePanel";
    // One row per kept backup: the daily ones, the Revolution's and those from before a restore
    // or an import.
    static constexpr int kRows = kDailyBackups + 1 + kUndoBackups;

    // The page under `layer`, made from its prefab when first asked for; null when it cannot be.
    static SavePanel* InLayer(engine::GameObject* layer);

    // Shows the page over whatever is open, with the backups as the save holds them now.
    void Open();
    // "Close".
    void Close();
    // "Export save".
    void Export();
    // "Import save": reads the clipboard, then shows what its line holds and asks.
    void Import();
    // A row's "Restore": shows what backup `number` holds and asks.
    void AskRestore(int number);
    // The question's "Replace": writes the records and loads the game scene again on them.
    void Replace();
    // The question's "Cancel": nothing changes.
    void Cancel();

  private:
    void on_panel_awake() override;
    void on_start() override;
    void on_update() override;

    void Redraw();
    void Ask(const SaveContents& contents, bool import);
    void Say(engine::Text* text, const std::string& english, const std::string& chinese,
             int size = 0);
    void ShowImport(const std::string& line);
    engine::Task ReplaceAtFrameEnd();

    struct Row {
        engine::Handle<engine::GameObject> object;
        engine::Handle<engine::Text> when;
        engine::Handle<engine::Text> energy;
        engine::Handle<engine::Text> restore;
        int number = 0;  // the backup shown, 0 for none
    };
    std::array<Row, kRows> rows_;
    engine::Handle<engine::Text> title_, export_, import_, status_, backups_, none_;
    engine::Handle<engine::GameObject> ask_;
    engine::Handle<engine::Text> question_, labels_, values_, note_, replace_, cancel_;

    // What "Replace" puts in place: an exported line, or a backup by number.
    std::optional<std::string> line_;
    int backup_ = 0;
    // The clipboard asked for and not yet come.
    bool reading_ = false;
    engine::TaskHandle replacing_;
};

// Makes SavePanel available to scene files.
void RegisterSavePanelComponent();
