#pragma once
// The settings dialog: music and sound volumes heard at once while editing, the language, the
// number notation, the text size, the crystal's vibration, the store page, the invite, the
// statistics page and the saves page. "Confirm" keeps the edits, draws the texts at the chosen
// size and tells every screen the language; "Close" gives back the saved volumes.
#include <any>
#include <string>

#include "core/records.h"
#include "core/tools.h"
#include "engine/scene.h"
#include "engine/tasks.h"
#include "engine/ui.h"
#include "framework/basepanel.h"

class SettingPanel : public Basepanel {
  public:
    static constexpr int kMaxVolume = 100;
    // A tap on a volume button moves it this much; held, the button repeats.
    static constexpr int kVolumeStep = 10;

    // The values being edited, taken from the player each time the dialog is shown.
    int MusicVolume = 100;
    int SoundVolume = 100;
    _Language language = _Language::english;
    Notation notation = Notation::Letters;
    bool vibration = true;
    int textSize = 100;  // per cent
    // Labels: music, sound, language, the confirm button, share, rate.
    engine::Handle<engine::Text> Mucsic;
    engine::Handle<engine::Text> Sound;
    engine::Handle<engine::Text> Lan;
    engine::Handle<engine::Text> button;
    engine::Handle<engine::Text> Share;
    engine::Handle<engine::Text> Record;
    // The words before each volume read-out.
    std::string A = "当前音量：";

    void MusicUP();
    void MusicDown();
    void SoundUP();
    void SoundDown();
    void ChangeLanguge();
    // Letters, scientific, engineering, and round again.
    void ChangeNotation();
    void ChangeVibration();
    // 100 %, 125 %, 150 %, and round again.
    void ChangeTextSize();
    // Opens the statistics page over the dialog.
    void ShowStatistics();
    // Opens the saves page (export, import, backups) over the dialog.
    void ShowSaves();
    // "Confirm": keeps the volumes and the language, and raises "ChangeLan" with it.
    void Comfirm();
    // "Close": gives the audio the saved volumes again and drops the edits.
    void Cancle();
    // The store page with the system's link handler, and a toast saying so (or that the game
    // has no store page).
    void RateButton();
    // The invite through the phone's share sheet; on a desktop to the clipboard, with a toast
    // saying so.
    void ShareButton();
    void ChangeLan(const std::any& info) override;

  private:
    void on_panel_awake() override;
    void on_start() override;
    void on_enable() override;

    // Takes the player's values and redraws the dialog with them.
    void Load();
    void SetMusic(int volume);
    void SetSound(int volume);
    void ShowVolumes();
    void ShowChosen(bool with_font);
    void ShowChoices();

    engine::Handle<engine::Text> music_text_;
    engine::Handle<engine::Text> sound_text_;
    engine::Handle<engine::Text> chosen_;
    engine::Handle<engine::Image> music_fill_;
    engine::Handle<engine::Image> sound_fill_;
    engine::Handle<engine::Text> notation_chosen_;
    engine::Handle<engine::Text> vibration_chosen_;
    engine::Handle<engine::Text> notation_label_;
    engine::Handle<engine::Text> vibration_label_;
    engine::Handle<engine::Text> text_size_chosen_;
    engine::Handle<engine::Text> text_size_label_;
    engine::Handle<engine::Text> statistics_label_;
    engine::Handle<engine::Text> saves_label_;
    engine::TaskHandle share_;
};

// Makes SettingPanel available to scene files, with its scene-set fields.
void RegisterSettingPanelComponent();
