// The first frames of a start in the real game scene: every text drawn is in the player's saved
// language from the first frame on, and a first start greets nobody "back".
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "core/records.h"
#include "engine/draw_list.h"
#include "screens/top_panel.h"
#include "tests/fixtures/game_scene.h"

namespace {

// A word of at least three Latin letters, a colour tag's name aside: English to a Chinese player.
// The game's name and the side menu's Mecha label read the same in both languages, and the
// intro's language switch names each language in itself.
bool HasEnglishWord(std::string text) {
    if (text.starts_with("Mecha\r\n") || text == "English") return false;
    for (size_t at; (at = text.find("Gorvath")) != std::string::npos;) text.erase(at, 7);
    int run = 0;
    bool in_tag = false;
    for (char c : text) {
        if (c == '<') in_tag = true;
        if (c == '>') in_tag = false;
        const bool letter = !in_tag && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
        run = letter ? run + 1 : 0;
        if (run >= 3) return true;
    }
    return false;
}

// Any character beyond Latin and its punctuation (the CJK blocks and full-width forms): Chinese
// to an English player; the language switch's "中文" is its own name.
bool HasChinese(std::string_view text) {
    if (text == "中文") return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Lead bytes of three-byte sequences from U+3000 on (E3..E9: CJK punctuation, kana,
        // ideographs) and EF (full-width forms).
        if ((c >= 0xE3 && c <= 0xE9) || c == 0xEF) return true;
    }
    return false;
}

class FirstFrame : public GameScene {
  protected:
    Reminders KeepReminders() const override { return Reminders::Shown; }
    bool TutorialDone() const override { return false; }

    // The save of a player in `language`: a brand-new one (tutorial ahead) or a returning one
    // who took today's login reward.
    void SaveOf(_Language language, bool returning) {
        Player p;
        p.Language = language;
        p.Guide = !returning;
        store->SetString("PlayerData", ToJson(p));
        if (returning) SaveLoginRewardTakenToday(*store);
    }

    // The texts drawn by the first frame after the game scene loads.
    std::vector<std::string> FirstFrameTexts() {
        world->LoadScene("Scenes/Game");
        Frame();
        std::vector<std::string> out;
        for (const auto& command : world->CollectDrawList().commands)
            if (const auto* t = std::get_if<engine::DrawText>(&command); t && !t->text.empty())
                out.push_back(t->text);
        return out;
    }
};

// A returning player is welcomed back, with the start's unlock notices, over the main screen; a
// first start shows the intro alone: nobody to welcome back, and the unlocks wait for the end
// of the tutorial.
TEST_F(FirstFrame, EveryTextOfTheFirstFrameIsInTheSavedLanguageAndOnlyTheReturningAreGreeted) {
    struct Case {
        const char* what;
        _Language language;
        bool returning;
        const char* welcome;
        const char* unlock;  // the first part's unlock notice
    };
    const Case cases[] = {
        {"Chinese, first start", _Language::chinese, false, "欢迎回来，指挥官！",
         "钢铁躯干骨架已解锁"},
        {"Chinese, returning", _Language::chinese, true, "欢迎回来，指挥官！",
         "钢铁躯干骨架已解锁"},
        {"English, first start", _Language::english, false, "Welcome back, commander!",
         "Iron Torso Frame Unlock"},
        {"English, returning", _Language::english, true, "Welcome back, commander!",
         "Iron Torso Frame Unlock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        SaveOf(c.language, c.returning);
        const std::vector<std::string> texts = FirstFrameTexts();
        ASSERT_FALSE(texts.empty()) << "the screens drew";
        for (const std::string& text : texts) {
            if (c.language == _Language::chinese)
                EXPECT_FALSE(HasEnglishWord(text)) << text;
            else
                EXPECT_FALSE(HasChinese(text)) << text;
        }
        const auto count = [&](std::string_view text) {
            return std::count(texts.begin(), texts.end(), text);
        };
        EXPECT_EQ(count(c.welcome), c.returning ? 1 : 0);
        EXPECT_EQ(count(c.unlock), c.returning ? 1 : 0);
        Advance(3);
        EXPECT_FALSE(Shown(TopPanel::kWelcomePath)) << "gone, or never there";
    }
}

}  // namespace
