// The desktop keys in the real game scene: each key turns into a tap at its control's drawn
// middle before the frame, so the dialogs over the game and the tutorial decide as for a finger.
#include "screens/key_map.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dialogs.h"
#include "core/game_data_manager.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "framework/audio_manager.h"
#include "screens/dialog_preview.h"
#include "tests/screens/screen_scene.h"
#include "upgrades/bot_panel.h"

namespace {

using engine::Key;

const std::string kCrystal = "Canvas/Bot/MainScreen/TopPanel/Click";
const std::string kSettings = "Canvas/Mid/SettingPanel";
const std::string kStats = "Canvas/Mid/StatsPanel";

class Keys : public ScreenScene {
  protected:
    void SetUp() override {
        ScreenScene::SetUp();
        Start();
        auto* crystal = Get<engine::Button>(kCrystal);
        ASSERT_NE(crystal, nullptr);
        counted = crystal->onClick.Connect([this] { ++crystal_taps; });
    }
    // The key this frame, then the frame, as the game session runs it.
    void Key(engine::Key key, bool repeat = false) {
        world->input().PressKey(key, repeat);
        keys.Apply(*world);
        Frame();
    }
    int SelectedTab() const {
        int on = 0, count = 0;
        for (int k = 0; k < BotPanel::kTabs; ++k)
            if (BotPanel::instance->IsOn[k]) on = k + 1, ++count;
        return count == 1 ? on : -count;
    }

    KeyMap keys;
    int crystal_taps = 0;
    engine::Connection counted;
};

TEST_F(Keys, EscapeClosesOnlyTheWindowOnTopAndNothingOnTheBareScreen) {
    struct Case {
        const char* over;  // what opens over the settings dialog
        std::string path;
    };
    // The statistics page's Close is where the dialog's is; the confirm dialog's Cancel is not.
    const Case cases[] = {{"statistics", kStats}, {"confirm", "Canvas/Top/ComformPanel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.over);
        TapOn("Canvas/Bot/MainScreen/TopPanel/TopBar/Setting_Button");
        Settle();
        if (c.over == std::string("statistics")) {
            TapOn(kSettings + "/Kuang/Statistics");
        } else {
            ASSERT_TRUE(PreviewDialog("confirm"));
        }
        Settle();
        ASSERT_TRUE(Shown(c.path));
        ASSERT_TRUE(Shown(kSettings));
        Key(Key::Escape);
        Settle();
        EXPECT_FALSE(Shown(c.path)) << "the window on top closes";
        EXPECT_TRUE(Shown(kSettings)) << "the dialog under it stays";
        Key(Key::Escape);
        Settle();
        EXPECT_FALSE(Shown(kSettings));
    }
    Sounds();
    Key(Key::Escape);
    Settle();
    EXPECT_EQ(crystal_taps, 0) << "no tap anywhere on the bare screen";
    EXPECT_TRUE(Sounds().empty()) << "no button anywhere";
}

TEST_F(Keys, EscapeCannotTakeADialogThatHasNoWayOutButItsButton) {
    // The reward dialog closes by its Claim only: Escape leaves it, and the panel under it.
    TapOn("Canvas/Bot/MainScreen/TopPanel/TopBar/Setting_Button");
    Settle();
    RewardDialog::InScene()->ShowAward(_Price_Type::Diamond, 5);
    Settle();
    ASSERT_TRUE(Shown("Canvas/Top/AwardPanel"));
    Key(Key::Escape);
    Settle();
    EXPECT_TRUE(Shown("Canvas/Top/AwardPanel"));
    EXPECT_TRUE(Shown(kSettings)) << "Escape tapped the Close covered by the reward dialog";
}

TEST_F(Keys, DigitsChooseThePartTabs) {
    for (engine::Key key : {Key::Digit5, Key::Digit2, Key::Digit4, Key::Digit1, Key::Digit3}) {
        const int tab = static_cast<int>(key) - static_cast<int>(Key::Digit1) + 1;
        SCOPED_TRACE(tab);
        Key(key);
        EXPECT_EQ(SelectedTab(), tab);
    }
    // Behind an open dialog the tab under it is covered.
    TapOn("Canvas/Bot/MainScreen/TopPanel/TopBar/Setting_Button");
    Settle();
    Key(Key::Digit1);
    EXPECT_EQ(SelectedTab(), 3);
}

TEST_F(Keys, SpaceTapsTheCrystalAtAQuickFingersPaceHeldOrNot) {
    Key(Key::Space);
    EXPECT_EQ(crystal_taps, 1);
    struct Case {
        const char* what;
        bool repeat;  // the held key's repeats, or a press every frame
    };
    for (const Case& c : {Case{"held", true}, Case{"pressed every frame", false}}) {
        SCOPED_TRACE(c.what);
        crystal_taps = 0;
        Advance(1);
        // Two seconds at 30 frames a second, the key each frame.
        for (int frame = 0; frame < 60; ++frame) Key(Key::Space, c.repeat);
        EXPECT_LE(crystal_taps, 2 * KeyMap::kSpaceTapsPerSecond + 1);
        EXPECT_GE(crystal_taps, 2 * KeyMap::kSpaceTapsPerSecond - 2);
    }
    // A finger holding the mouse keeps its press: the key does not take it over.
    crystal_taps = 0;
    Advance(1);
    world->input().Press(540, 1700);
    Frame();
    Key(Key::Space);
    EXPECT_EQ(crystal_taps, 0);
    world->input().Release(540, 1700);
    Frame();
}

TEST_F(Keys, MTurnsTheSoundOffAndBackToTheSavedVolumes) {
    player().Bkvolume = 60;
    player().Soundvolume = 30;
    reminders.clear();
    Key(Key::M);
    EXPECT_TRUE(KeyMap::muted());
    EXPECT_FLOAT_EQ(AudioManager::GetInstance().Bkvalue(), 0);
    EXPECT_FLOAT_EQ(AudioManager::GetInstance().SoundValue(), 0);
    player().Language = _Language::chinese;
    Key(Key::M);
    EXPECT_FALSE(KeyMap::muted());
    EXPECT_FLOAT_EQ(AudioManager::GetInstance().Bkvalue(), 0.6f);
    EXPECT_FLOAT_EQ(AudioManager::GetInstance().SoundValue(), 0.3f);
    EXPECT_EQ(player().Bkvolume, 60) << "the saved volumes stay";
    // Muted, then the settings dialog's Close gives the saved volumes back: M mutes again.
    Key(Key::M);
    TapOn("Canvas/Bot/MainScreen/TopPanel/TopBar/Setting_Button");
    Settle();
    TapOn("Canvas/Mid/SettingPanel/Kuang/Close");
    EXPECT_FALSE(KeyMap::muted());
    Key(Key::M);
    EXPECT_TRUE(KeyMap::muted());
    EXPECT_EQ(reminders, (std::vector<std::string>{"system:Sound off", "system:声音已打开",
                                                   "system:声音已关闭", "system:声音已关闭"}));
}

TEST_F(Keys, TheHelpListsTheKeysInThePlayersLanguageAndClosesLikeAnyWindow) {
    struct Case {
        _Language language;
        engine::Key opens;
        const char* title;
        const char* first_key;
        const char* first_what;
    };
    const Case cases[] = {{_Language::english, Key::F1, "Keys", "Space", "Tap the crystal"},
                          {_Language::chinese, Key::Question, "按键", "空格", "点击能量水晶"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        player().Language = c.language;
        Key(c.opens);
        engine::GameObject* help = keys.help();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->activeInHierarchy());
        const std::string at = help->path() + "/Kuang/";
        EXPECT_EQ(TextOf(at + "Title"), c.title);
        EXPECT_EQ(TextOf(at + "Row1/Key"), c.first_key);
        EXPECT_EQ(TextOf(at + "Row1/What"), c.first_what);
        const auto lines = KeyHelpLines(static_cast<int>(c.language));
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string row = at + "Row" + std::to_string(i + 1) + "/";
            EXPECT_EQ(TextOf(row + "Key"), lines[i].key);
            EXPECT_EQ(TextOf(row + "What"), lines[i].what);
        }
        // Over the game: a tap on the crystal's place does not reach it.
        TapOn(kCrystal);
        EXPECT_EQ(crystal_taps, 0);
        Key(Key::Escape);
        EXPECT_FALSE(help->activeInHierarchy()) << "Escape taps its Close";
    }
    Key(Key::F1);
    Key(Key::F1);
    EXPECT_FALSE(keys.help()->activeInHierarchy()) << "F1 again puts it away";
}

}  // namespace
