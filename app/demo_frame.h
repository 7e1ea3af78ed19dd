#pragma once
// A fixed frame that shows every kind of drawing the game uses: sprites, plain panels, bars,
// a countdown ring, a turned icon, clipped lists and English, Chinese and mixed texts. The
// desktop shows it until a scene is given; the window tests read their expectations from it.
#include "engine/draw_list.h"

namespace gorvath_app {

inline engine::DrawList DemoFrame() {
    using namespace engine;
    DrawList list;
    auto image = [&](RectF r, const char* sprite, Color c = {}) -> DrawImage& {
        DrawImage img;
        img.rect = r;
        img.sprite = sprite;
        img.color = c;
        list.commands.emplace_back(img);
        return std::get<DrawImage>(list.commands.back());
    };
    auto text = [&](RectF r, const char* s, const char* font, int size, Color c,
                    TextAlign align) -> DrawText& {
        DrawText t;
        t.rect = r;
        t.text = s;
        t.font = font;
        t.size = size;
        t.color = c;
        t.align = align;
        list.commands.emplace_back(t);
        return std::get<DrawText>(list.commands.back());
    };
    const Color white{1, 1, 1, 1};
    const Color gold{1.f, 0.84f, 0.25f, 1};

    image({0, 0, 1080, 1920}, "Sprites/UI/background");
    image({60, 60, 960, 200}, "", Color{0.1f, 0.15f, 0.3f, 0.9f});
    text({60, 60, 960, 200}, "Gorvath", "Arial", 96, white, TextAlign::MiddleCenter);

    text({60, 300, 960, 90}, "机甲2号已解锁", "DroidSansChinese", 64, gold,
         TextAlign::MiddleCenter);
    text({60, 400, 960, 80}, "科技革新获得次数:3", "DroidSansChinese", 52, white,
         TextAlign::MiddleLeft);
    text({60, 490, 960, 80}, "Fever <color=#FF5050>x2</color> for <size=72>30</size>s", "Arial", 52,
         white, TextAlign::MiddleRight);

    image({390, 600, 300, 300}, "Sprites/UI/crystal").preserve_aspect = true;
    DrawImage& star = image({120, 650, 160, 160}, "Sprites/UI/star");
    star.rotation_deg = 30;
    star.pivot_x = 200;
    star.pivot_y = 730;

    // A countdown ring 70% left, clockwise from the top.
    DrawImage& ring = image({800, 650, 180, 180}, "", Color{0.3f, 0.8f, 1, 1});
    ring.fill = FillMethod::Radial360;
    ring.fill_origin = 2;
    ring.fill_amount = 0.7f;

    image({90, 960, 900, 70}, "Sprites/UI/bar_back");
    DrawImage& bar = image({90, 960, 900, 70}, "Sprites/UI/bar_fill");
    bar.fill = FillMethod::Horizontal;
    bar.fill_amount = 0.6f;
    text({90, 960, 900, 70}, "60%", "Arial", 44, white, TextAlign::MiddleCenter);

    DrawImage& column = image({960, 1080, 60, 300}, "", gold);
    column.fill = FillMethod::Vertical;
    column.fill_amount = 0.4f;

    image({60, 1080, 860, 420}, "Sprites/UI/panel_bg");
    text({100, 1110, 780, 360},
         "Tap the crystal to make energy, then spend it on the parts of five giant Mechas. "
         "点击能量水晶获得能量，升级五台巨型机甲的部件。",
         "Arial", 40, white, TextAlign::UpperLeft)
        .line_spacing = 1.1f;

    // A scroll list: only the part inside the clip shows, and the nested clip cuts it further.
    list.commands.emplace_back(PushClip{{60, 1540, 960, 300}});
    image({60, 1540, 960, 300}, "", Color{0, 0, 0, 0.35f});
    for (int i = 0; i < 6; ++i) {
        const float y = 1500.f + float(i) * 90.f;
        image({80, y + 10, 70, 70}, "Sprites/UI/gem");
        text({170, y, 820, 90},
             i % 2 ? "Daily reward\r\n每日奖励" : "Lucky draw <color=yellow>x1</color>",
             i % 2 ? "Arial" : "DroidSansChinese", 34, white, TextAlign::MiddleLeft);
    }
    list.commands.emplace_back(PushClip{{900, 1500, 200, 400}});
    image({860, 1500, 220, 420}, "", Color{1, 0.3f, 0.3f, 0.6f});
    list.commands.emplace_back(PopClip{});
    list.commands.emplace_back(PopClip{});
    return list;
}

}  // namespace gorvath_app
