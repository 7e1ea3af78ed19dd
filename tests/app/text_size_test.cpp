// The player's text size in the real game scene, measured with the real fonts: at 150 % no text
// lies over another on the main screen or on any panel, in either language, because a text that
// would outgrow its box grows only as far as the box allows.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/canvas.h"
#include "engine/sdl/font_manager.h"
#include "engine/sdl/text_renderer.h"
#include "tests/screens/screen_scene.h"

namespace {

// The default window: 540 x 960 output pixels for the 1080 x 1920 canvas.
constexpr float kWindowScale = 0.5f;

struct ShownText {
    size_t index;  // in the draw list
    std::string text;
    engine::RectF drawn;  // where its glyphs land, clipped to the scroll area holding it
};

engine::RectF Intersect(const engine::RectF& a, const engine::RectF& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

class TextSize : public ScreenScene {
  protected:
    void SetUp() override {
        ScreenScene::SetUp();
        Start();
        DismissGuides();
        StopTicks();
    }

    // The texts of this frame where their glyphs are drawn, and the pictures and fills at least
    // half opaque that may hide them, in drawing order.
    void Collect() {
        texts.clear();
        covers.clear();
        const engine::DrawList list = world->CollectDrawList();
        std::vector<engine::RectF> clips{{0, 0, list.canvas_w, list.canvas_h}};
        for (size_t i = 0; i < list.commands.size(); ++i) {
            const engine::DrawCommand& c = list.commands[i];
            if (const auto* clip = std::get_if<engine::PushClip>(&c)) {
                clips.push_back(Intersect(clips.back(), clip->rect));
            } else if (std::holds_alternative<engine::PopClip>(c)) {
                if (clips.size() > 1) clips.pop_back();
            } else if (const auto* image = std::get_if<engine::DrawImage>(&c)) {
                if (image->color.a >= 0.5f && image->rotation_deg == 0 &&
                    image->fill == engine::FillMethod::None)
                    covers.push_back({i, Intersect(clips.back(), image->rect)});
            } else if (const auto* t = std::get_if<engine::DrawText>(&c);
                       t && !t->text.empty() && t->color.a > 0.1f && t->rotation_deg == 0) {
                const engine::sdl::TextExtent e = engine::sdl::MeasureText(fonts, *t, kWindowScale);
                const engine::RectF drawn =
                    Intersect(clips.back(), engine::sdl::PlaceTextBlock(*t, e.w, e.h));
                if (drawn.w > 0 && drawn.h > 0) texts.push_back({i, t->text, drawn});
            }
        }
    }

    // Whether something drawn after command `after` hides the point.
    bool Hidden(float x, float y, size_t after) const {
        for (const Cover& c : covers)
            if (c.index > after && x >= c.rect.x && x < c.rect.x + c.rect.w && y >= c.rect.y &&
                y < c.rect.y + c.rect.h)
                return true;
        return false;
    }

    // Each pair of texts whose glyph blocks share a visible patch more than a sliver wide, as
    // "a [x,y wxh] / b [...]".
    std::vector<std::string> Overlaps() {
        Collect();
        auto where = [](const engine::RectF& f) {
            return " [" + std::to_string(int(f.x)) + "," + std::to_string(int(f.y)) + " " +
                   std::to_string(int(f.w)) + "x" + std::to_string(int(f.h)) + "]";
        };
        std::vector<std::string> out;
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const engine::RectF both = Intersect(texts[i].drawn, texts[j].drawn);
                if (both.w <= 4 || both.h <= 4) continue;
                bool seen = false;
                for (int sx = 0; sx < 5 && !seen; ++sx)
                    for (int sy = 0; sy < 5 && !seen; ++sy)
                        seen = !Hidden(both.x + both.w * (float(sx) + 0.5f) / 5,
                                       both.y + both.h * (float(sy) + 0.5f) / 5, texts[i].index);
                if (seen)
                    out.push_back(texts[i].text + where(texts[i].drawn) + " / " + texts[j].text +
                                  where(texts[j].drawn));
            }
        return out;
    }

    struct Cover {
        size_t index;
        engine::RectF rect;
    };
    std::vector<ShownText> texts;
    std::vector<Cover> covers;
    engine::sdl::FontManager fonts;
};

// The screens a player reaches from the main screen, by the buttons tapped on the way; "login"
// brings the day's login reward back up.
struct Screen {
    const char* name;
    std::vector<std::string> taps;
    const char* shows = "Canvas/Bot/MainScreen";  // what is up at the end
};

const std::string kTop = "Canvas/Bot/MainScreen/TopPanel/TopBar/";
const std::string kTabs = "Canvas/Bot/MainScreen/BotPanel/Tabs/";
const std::string kSide = "Canvas/Bot/MainScreen/LeftPanel/";

const Screen kScreens[] = {
    {"MainScreen", {}},
    {"Mecha", {kTabs + "Tab1"}},
    {"Armour", {kTabs + "Tab2"}},
    {"Weapon", {kTabs + "Tab3"}},
    {"Power", {kTabs + "Tab4"}},
    {"Skills", {kTabs + "Tab5"}},
    {"Settings", {kTop + "Setting_Button"}, "Canvas/Mid/SettingPanel"},
    {"Statistics",
     {kTop + "Setting_Button", "Canvas/Mid/SettingPanel/Kuang/Statistics"},
     "Canvas/Mid/StatsPanel"},
    {"Shop", {kTop + "Store_Button"}, "Canvas/Mid/StorePanel"},
    // The free gems pay at once and show the reward dialog; gems for energy ask to confirm.
    {"Reward",
     {kTop + "Store_Button", "Canvas/Mid/StorePanel/bk/Scroll View/Content/Button1"},
     "Canvas/Top/AwardPanel"},
    {"ShopConfirm",
     {kTop + "Store_Button", "Canvas/Mid/StorePanel/bk/Scroll View/Content/Button2"},
     "Canvas/Top/ComformPanel"},
    {"DailyTasks", {kSide + "button_Left1"}, "Canvas/Mid/DailyTask"},
    {"TimeTravel", {kSide + "button_Left3"}, "Canvas/Mid/TimeTravel"},
    {"Allspark", {"Canvas/Bot/MainScreen/TopPanel/Fire_Button"}, "Canvas/Mid/FirePanel"},
    {"LuckyDraw", {kSide + "button_Left4"}, "Canvas/Mid/LuckyTimePanel"},
    {"FeverTime", {kSide + "button_Left5"}, "Canvas/Mid/CrazyPanel"},
    {"MechaPanel", {kSide + "button_Left6"}, "Canvas/Mid/RobotPanel"},
    {"LoginReward", {"login"}, "Canvas/Mid/DailyPrice"},
};

struct Shot {
    int language;
    float scale;
    const Screen* screen;
};

class TextSizeOn : public TextSize, public ::testing::WithParamInterface<Shot> {};

TEST_P(TextSizeOn, NoTextLiesOverAnother) {
    const Shot& shot = GetParam();
    world->setTextScale(shot.scale);
    player().diamond = 2500;  // the shop's gem purchases ask to confirm
    EventCenter::GetInstance().EvenTrigger("ChangeLan", shot.language);
    for (const std::string& tap : shot.screen->taps) {
        if (tap == "login") {
            At(kLogin)->SetActive(true);
        } else {
            ASSERT_TRUE(Shown(tap)) << tap;
            TapOn(tap);
        }
        Settle();
    }
    ASSERT_TRUE(Shown(shot.screen->shows)) << shot.screen->shows;
    for (const std::string& o : Overlaps()) ADD_FAILURE() << o;
}

std::vector<Shot> Shots() {
    std::vector<Shot> out;
    for (int language : {0, 1})
        for (float scale : {1.0f, 1.5f})
            for (const Screen& screen : kScreens) out.push_back({language, scale, &screen});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Screens, TextSizeOn, ::testing::ValuesIn(Shots()),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             return std::string(info.param.language == 0 ? "Chinese" : "English") +
                                    std::to_string(int(info.param.scale * 100)) +
                                    info.param.screen->name;
                         });

}  // namespace
