// The settings dialog in the real game scene, opened from the top bar and played by taps: the
// volumes heard at once and clamped, "Close" giving the saved ones back, the language toggle,
// "Confirm" keeping the edits and telling every screen, and rate and share.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/game_settings.h"
#include "platform/android_tools.h"
#include "screens/setting_panel.h"
#include "tests/screens/screen_scene.h"
#include "upgrades/find_named.h"

namespace {

const std::string kPanel = "Canvas/Mid/SettingPanel";
const std::string kKuang = kPanel + "/Kuang/";

class Settings : public ScreenScene {
  protected:
    void SetUp() override {
        ScreenScene::SetUp();
        Start();
        Record({"ChangeLan"});
    }
    void TearDown() override {
        GameSettings::Clear();
        ScreenScene::TearDown();
    }
    void Open() {
        TapOn("Canvas/Bot/MainScreen/TopPanel/TopBar/Setting_Button");
        Settle();
        ASSERT_TRUE(Shown(kPanel));
    }
    void Press(const char* button, int times = 1) {
        for (int i = 0; i < times; ++i) TapOn(kKuang + button);
    }
    AudioManager& sound() { return AudioManager::GetInstance(); }
    float Fill(const char* bar) {
        auto* image = Get<engine::Image>(kKuang + bar);
        return image ? image->fillAmount : -1;
    }
};

TEST_F(Settings, ANewPlayerSeesEnglishAndFullVolumes) {
    Open();
    EXPECT_EQ(TextOf(kKuang + "Music_Text"), "Volume :100");
    EXPECT_EQ(TextOf(kKuang + "Sound_Text"), "Volume :100");
    EXPECT_FLOAT_EQ(Fill("MusicBar/MusicFill"), 1);
    EXPECT_EQ(TextOf(kKuang + "Language/Chosen"), "English");
    EXPECT_EQ(TextOf(kKuang + "Confirm/Confirm_Text"), "OK");
    EXPECT_EQ(TextOf(kKuang + "Rate/Record_Text"), "Rate us");
}

TEST_F(Settings, VolumesAreHeardAtOnceAndStayWithinZeroAndHundred) {
    struct Case {
        int saved_music, saved_sound;
        const char* button;
        int presses;
        int music, sound;
    };
    const Case cases[] = {
        {100, 50, "MusicUp", 1, 100, 50},   // already at the top
        {100, 50, "MusicDown", 3, 70, 50},  // ten a tap
        {40, 15, "SoundDown", 2, 40, 0},    // stops at 0
        {40, 85, "SoundUp", 3, 40, 100},    // stops at 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " x" + std::to_string(c.presses));
        player().Bkvolume = c.saved_music;
        player().Soundvolume = c.saved_sound;
        sound().ChangeBkValue(c.saved_music / 100.0f);  // as the game clock does at start
        sound().ChangeSoundValue(c.saved_sound / 100.0f);
        Open();
        Sounds();
        Press(c.button, c.presses);
        auto* panel = world->Find(kPanel)->GetComponent<SettingPanel>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->MusicVolume, c.music);
        EXPECT_EQ(panel->SoundVolume, c.sound);
        EXPECT_FLOAT_EQ(sound().Bkvalue(), c.music / 100.0f);
        EXPECT_FLOAT_EQ(sound().SoundValue(), c.sound / 100.0f);
        EXPECT_EQ(TextOf(kKuang + "Music_Text"), "Volume :" + std::to_string(c.music));
        EXPECT_FLOAT_EQ(Fill("SoundBar/SoundFill"), c.sound / 100.0f);
        // The sound buttons click, even at the end of their range; the music ones do not.
        const bool sound_button = std::string(c.button).starts_with("Sound");
        const auto clicks = Sounds();
        EXPECT_EQ(static_cast<int>(std::count(clicks.begin(), clicks.end(), "button_ui")),
                  sound_button ? c.presses : 0);
        EXPECT_EQ(player().Bkvolume, c.saved_music) << "nothing saved before Confirm";
        Press("Close");
        EXPECT_FALSE(Shown(kPanel));
        EXPECT_FLOAT_EQ(sound().Bkvalue(), c.saved_music / 100.0f) << "Close undoes";
        EXPECT_FLOAT_EQ(sound().SoundValue(), c.saved_sound / 100.0f);
    }
    EXPECT_TRUE(TakeEvents().empty()) << "Close tells no screen anything";
}

TEST_F(Settings, AHeldVolumeButtonRepeatsAndStopsAtTheEnd) {
    Open();
    auto* panel = world->Find(kPanel)->GetComponent<SettingPanel>();
    ASSERT_NE(panel, nullptr);
    const engine::Vec2 down = Centre(At(kKuang + "MusicDown")->placement().DrawRect());
    struct Case {
        double held;  // seconds the finger stays down
        int music;
    };
    // Ten a step: after 0.4 s, then every 0.1 s; the release after a repeat adds none.
    const Case cases[] = {{0.2, 90}, {0.65, 70}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        panel->MusicVolume = 100;
        world->input().Press(down.x, down.y);
        Advance(c.held);
        world->input().Release(down.x, down.y);
        Frame();
        EXPECT_EQ(panel->MusicVolume, c.music);
        EXPECT_FLOAT_EQ(sound().Bkvalue(), c.music / 100.0f) << "heard at once";
    }
}

TEST_F(Settings, ConfirmKeepsTheEditsAndAlwaysTellsEveryScreen) {
    struct Case {
        int toggles;
        _Language saved;
        const char* event;
        const char* shop_caption;
        const char* side_label;
        const char* price;  // the first part row's price up to its amount
    };
    // Toggled twice is the language it was: still raised, and every screen applies it again.
    const Case cases[] = {{1, _Language::chinese, "ChangeLan:0", "商城", "每日任务", "+1消耗 "},
                          {2, _Language::chinese, "ChangeLan:0", "商城", "每日任务", "+1消耗 "},
                          {1, _Language::english, "ChangeLan:1", "Shop", "Daily Task", "+1costs"}};
    // No tick redraws the part rows meanwhile: the language change itself does.
    StopTicks();
    engine::GameObject* rows = At("Canvas/Bot/MainScreen/BotPanel");
    engine::GameObject* price = rows ? FindNamedBelow(*rows, "0Coast") : nullptr;
    ASSERT_NE(price, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event + std::string(" after toggles: ") + std::to_string(c.toggles));
        Open();
        Press("MusicDown", 2);
        Press("Language", c.toggles);
        Press("Confirm");
        EXPECT_FALSE(Shown(kPanel));
        EXPECT_EQ(player().Language, c.saved);
        EXPECT_EQ(TakeEvents(), std::vector<std::string>{c.event});
        EXPECT_EQ(TextOf("Canvas/Bot/MainScreen/TopPanel/TopBar/Store_Button/Text"),
                  c.shop_caption);
        EXPECT_EQ(TextOf("Canvas/Bot/MainScreen/LeftPanel/button_Left1/Text1"), c.side_label);
        EXPECT_TRUE(price->GetComponent<engine::Text>()->text.starts_with(c.price))
            << price->GetComponent<engine::Text>()->text;
        EXPECT_FLOAT_EQ(sound().Bkvalue(), player().Bkvolume / 100.0f);
    }
    EXPECT_EQ(player().Bkvolume, 40) << "two steps down at each of three visits";
    // The dialog itself speaks the saved language when shown again.
    Open();
    EXPECT_EQ(TextOf(kKuang + "Language/Chosen"), "English");
    EXPECT_EQ(TextOf(kKuang + "Music_Text"), "Volume :40");
}

TEST_F(Settings, TheFeverPanelAndTheOfflineDialogHearConfirmFromTheSideMenuOnly) {
    // Both are hidden: what changes their words is the side menu passing the language on. With
    // the menu gone they keep the last words, so they do not listen (and apply it) themselves.
    const std::string fever = "Canvas/Mid/CrazyPanel/Kuang/Title_Text";
    const std::string away = "Canvas/Mid/OffPanel/Kuang/Title_Text";
    // The offline dialog wakes when first shown; with no time away it hides itself at once.
    At("Canvas/Mid/OffPanel")->SetActive(true);
    Frame();
    struct Case {
        bool menu;
        _Language saved;
        const char* fever_title;
        const char* away_title;
    };
    // Without the menu, back to English is saved but the two keep the Chinese of the last pass.
    const Case cases[] = {{true, _Language::chinese, "能源狂热", "欢迎回来"},
                          {false, _Language::english, "能源狂热", "欢迎回来"}};
    EXPECT_EQ(TextOf(fever), "FEVER TIME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu ? "with the side menu" : "without it");
        if (!c.menu) world->scene().DestroyImmediate(At("Canvas/Bot/MainScreen/LeftPanel"));
        Open();
        Press("Language");
        Press("Confirm");
        EXPECT_EQ(player().Language, c.saved);
        EXPECT_EQ(TakeEvents().size(), 1u);
        EXPECT_FALSE(Shown("Canvas/Mid/CrazyPanel"));
        EXPECT_FALSE(Shown("Canvas/Mid/OffPanel"));
        EXPECT_EQ(TextOf(fever), c.fever_title);
        EXPECT_EQ(TextOf(away), c.away_title);
    }
}

TEST_F(Settings, ChineseWordsAndTheEditedLanguageDroppedByClose) {
    Open();
    Press("Language");
    EXPECT_EQ(TextOf(kKuang + "Language/Chosen"), "中文");
    Press("Close");
    EXPECT_EQ(player().Language, _Language::english);
    EventCenter::GetInstance().EvenTrigger("ChangeLan", 0);
    Open();
    EXPECT_EQ(TextOf(kKuang + "Language/Chosen"), "English") << "the toggle was dropped";
    EXPECT_EQ(TextOf(kKuang + "Music_Label"), "音乐");
    EXPECT_EQ(TextOf(kKuang + "Share/Share_Text"), "分享");
    EXPECT_EQ(TextOf(kKuang + "Music_Text"), "当前音量：100");
}

TEST_F(Settings, RateOpensTheStorePageAndShareOffersTheInvite) {
    GameSettings::Set("share_link", "https://example.invalid/gorvath");
    GameSettings::Set("store_link", "market://details?id=example.gorvath");
    struct Device : PlatformDevice {
        std::vector<std::string> links, copied;
        void OpenUrl(std::string_view url) override { links.emplace_back(url); }
        void CopyToClipboard(std::string_view text) override { copied.emplace_back(text); }
    } device;
    PlatformHost::Get().device = &device;
    const std::vector<std::string>& links = device.links;
    const std::vector<std::string>& copied = device.copied;
    Open();
    Press("Rate");
    EXPECT_EQ(links, std::vector<std::string>{"market://details?id=example.gorvath"});
    Press("Share");
    Advance(0.5);
    EXPECT_EQ(copied, std::vector<std::string>{ShareText()})
        << "the desktop shares through the clipboard";
    EXPECT_TRUE(Shown(kPanel)) << "neither closes the dialog";
    PlatformHost::Get().device = nullptr;
}

TEST_F(Settings, RateAndShareSayWhatTheyDidInThePlayersLanguage) {
    struct Device : PlatformDevice {
        int links = 0;
        void OpenUrl(std::string_view) override { ++links; }
    } device;
    PlatformHost::Get().device = &device;
    struct Case {
        _Language language;
        const char* store_link;  // "" for a game without one
        int links;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {_Language::english,
         "https://example.invalid/store",
         1,
         {"system:Opening the store page", "system:Invitation copied to the clipboard"}},
        {_Language::chinese, "", 0, {"system:这个版本没有商店页面", "system:邀请已复制到剪贴板"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store_link);
        GameSettings::Set("store_link", c.store_link);
        player().Language = c.language;
        device.links = 0;
        reminders.clear();
        Open();
        Press("Rate");
        Press("Share");
        Advance(0.5);
        EXPECT_EQ(device.links, c.links);
        EXPECT_EQ(reminders, c.toasts);
        Press("Close");
    }
    PlatformHost::Get().device = nullptr;
}

TEST_F(Settings, TheTextSizeGoesRoundIsDrawnOnConfirmAndSurvivesARestart) {
    struct Case {
        int presses;
        const char* shown;
        int saved;
        float scale;
    };
    const Case cases[] = {{0, "100%", 100, 1.0f},
                          {1, "125%", 125, 1.25f},
                          {2, "150%", 150, 1.5f},
                          {3, "100%", 100, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        GameDataManager::GetInstance()._settings.TextSize = 100;
        world->setTextScale(1);
        Open();
        Press("TextSize", c.presses);
        EXPECT_EQ(TextOf(kKuang + "TextSize/TextSizeChosen"), c.shown);
        EXPECT_EQ(world->textScale(), 1.0f) << "drawn once confirmed";
        Press("Confirm");
        EXPECT_EQ(GameDataManager::GetInstance()._settings.TextSize, c.saved);
        EXPECT_EQ(world->textScale(), c.scale);
        const engine::DrawList list = world->CollectDrawList();
        for (const engine::DrawCommand& command : list.commands)
            if (const auto* t = std::get_if<engine::DrawText>(&command)) {
                EXPECT_EQ(t->grow, c.scale) << t->text;
                break;
            }
    }

    // "Close" drops a chosen size.
    Open();
    Press("TextSize", 2);
    Press("Close");
    Settle();
    EXPECT_EQ(GameDataManager::GetInstance()._settings.TextSize, 100);
    EXPECT_EQ(world->textScale(), 1.0f);

    // Kept in the save: the next start draws at 150 % and the dialog shows it.
    Open();
    Press("TextSize", 2);
    Press("Confirm");
    Relaunch();
    PutAwayLoginReward();
    EXPECT_EQ(GameDataManager::GetInstance()._settings.TextSize, 150);
    EXPECT_EQ(world->textScale(), 1.5f);
    Open();
    EXPECT_EQ(TextOf(kKuang + "TextSize/TextSizeChosen"), "150%");
    EXPECT_EQ(TextOf(kKuang + "TextSize_Label"), "Text size");
}

}  // namespace
