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

// The screens a player reaches from the main screen with one tap, by the button that opens each.
const char* const kScreens[] = {
    "",  // the main screen itself
    "Canvas/Bot/MainScreen/BotPanel/Tabs/Tab1",
    "Canvas/Bot/MainScreen/BotPanel/Tabs/Tab2",
    "Canvas/Bot/MainScreen/BotPanel/Tabs/Tab3",
    "Canvas/Bot/MainScreen/BotPanel/Tabs/Tab4",
    "Canvas/Bot/MainScreen/BotPanel/Tabs/Tab5",
    "Canvas/Bot/MainScreen/TopPanel/TopBar/Setting_Button",
    "Canvas/Bot/MainScreen/TopPanel/TopBar/Store_Button",
    "Canvas/Bot/MainScreen/LeftPanel/button_Left1",
    "Canvas/Bot/MainScreen/LeftPanel/button_Left3",
    "Canvas/Bot/MainScreen/LeftPanel/button_Left4",
    "Canvas/Bot/MainScreen/LeftPanel/button_Left5",
    "Canvas/Bot/MainScreen/LeftPanel/button_Left6",
};

struct Shot {
    int language;
    float scale;
    const char* opener;
};

class TextSizeOn : public TextSize, public ::testing::WithParamInterface<Shot> {};

TEST_P(TextSizeOn, NoTextLiesOverAnother) {
    const Shot& shot = GetParam();
    world->setTextScale(shot.scale);
    EventCenter::GetInstance().EvenTrigger("ChangeLan", shot.language);
    if (*shot.opener) {
        ASSERT_TRUE(Shown(shot.opener));
        TapOn(shot.opener);
        Settle();
    }
    for (const std::string& o : Overlaps()) ADD_FAILURE() << o;
}

std::vector<Shot> Shots() {
    std::vector<Shot> out;
    for (int language : {0, 1})
        for (float scale : {1.0f, 1.5f})
            for (const char* opener : kScreens) out.push_back({language, scale, opener});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Screens, TextSizeOn, ::testing::ValuesIn(Shots()),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             std::string name = info.param.language == 0 ? "Chinese" : "English";
                             name += std::to_string(int(info.param.scale * 100));
                             std::string opener = info.param.opener;
                             opener = opener.substr(opener.rfind('/') + 1);
                             for (char& ch : opener)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name + (opener.empty() ? "MainScreen" : opener);
                         });

}  // namespace
