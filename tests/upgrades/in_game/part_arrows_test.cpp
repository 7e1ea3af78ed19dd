// The upgrade menu's scroll arrows, as a player meets them: drawn beside the list, pointing the
// way the list goes, pressed where they are drawn, and shown only where the list can still go.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_data_manager.h"
#include "engine/draw_list.h"
#include "engine/input.h"
#include "tests/screens/screen_scene.h"
#include "upgrades/bot_panel.h"

namespace {

using engine::Vec2;

constexpr const char* kMenu = "Canvas/Bot/MainScreen/BotPanel";
constexpr const char* kList = "Canvas/Bot/MainScreen/BotPanel/Scroll View";
constexpr const char* kContent = "Canvas/Bot/MainScreen/BotPanel/Scroll View/Content";
// The arrow picture is drawn pointing down: its tip is the middle of the picture's bottom edge.
constexpr const char* kArrowSprite = "Sprites/UI/arrow";

struct DrawnArrow {
    std::array<Vec2, 4> corners;
    Vec2 middle, tip;
};

// The game on its main screen, the upgrade menu showing the frame parts of Mecha 1.
class PartArrows : public ScreenScene {
  protected:
    void SetUp() override {
        ScreenScene::SetUp();
        Start();
        bar = Get<engine::Scrollbar>(InMenu("Scrollbar"));
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(world->Find(kContent), nullptr);
    }
    // Parts open to build, each with its row on the skill page.
    void UnlockFirstParts(int count) {
        for (int part = 0; part < count; ++part)
            GameDataManager::GetInstance().lockList.UnLock[part] = true;
    }

    // A control of the menu (paths built by appending: GCC 12 at -O3 misreads a sum of
    // strings here).
    static std::string InMenu(std::string_view name) {
        std::string path = kMenu;
        path += '/';
        path += name;
        return path;
    }
    engine::GameObject* Arrow(const char* name) { return At(InMenu(name)); }
    bool ArrowShown(const char* name) { return Arrow(name)->activeInHierarchy(); }

    // The four corners of the object as it is drawn (turned about its pivot), on the y-down
    // canvas.
    static std::array<Vec2, 4> DrawnCorners(const engine::GameObject& o) {
        const engine::Placement p = o.placement();
        const Vec2 lo{-p.pivot.x * p.size.x, -p.pivot.y * p.size.y};
        const Vec2 hi{lo.x + p.size.x, lo.y + p.size.y};
        const Vec2 local[] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
        std::array<Vec2, 4> out;
        for (size_t i = 0; i < out.size(); ++i) out[i] = engine::FlipY(p.ToCanvas(local[i]));
        return out;
    }
    static Vec2 DrawnMiddle(const engine::GameObject& o) {
        const auto c = DrawnCorners(o);
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    // A finger's press and release in the middle of the object as it is drawn; a finger
    // only reaches what is on the screen.
    void TapDrawn(engine::GameObject* o) {
        ASSERT_NE(o, nullptr);
        const Vec2 at = DrawnMiddle(*o);
        ASSERT_TRUE(at.x >= 0 && at.x < engine::kCanvasWidth && at.y >= 0 &&
                    at.y < engine::kCanvasHeight)
            << o->name() << " is drawn off the screen at " << at.x << ", " << at.y;
        world->input().Press(at.x, at.y);
        world->input().Release(at.x, at.y);
        Frame();
    }
    void TapTab(int k) {
        TapOn(InMenu("Tabs/Tab" + std::to_string(k)));
        Settle();
    }
    // A finger put down on the list and slid up (negative) or down by `dy` over a few frames.
    void DragList(float dy) {
        const Vec2 from = ListMiddle();
        engine::InputState& in = world->input();
        in.Press(from.x, from.y);
        Frame();
        constexpr int kSteps = 4;
        for (int i = 1; i <= kSteps; ++i) {
            in.Move(from.x, from.y + dy * static_cast<float>(i) / kSteps);
            Frame();
        }
        in.Release(from.x, from.y + dy);
        Frame();
    }
    // Mouse wheel notches over the list; positive turns away from the player.
    void WheelList(float notches) {
        const Vec2 at = ListMiddle();
        world->input().Move(at.x, at.y);
        world->input().Wheel(notches);
        Frame();
    }

    // The arrow as the draw list hands it to the renderer, or nothing while it is not drawn.
    std::optional<DrawnArrow> Drawn(const char* name) {
        const engine::RectF r = Arrow(name)->placement().DrawRect();
        for (const engine::DrawCommand& c : world->CollectDrawList().commands) {
            const auto* img = std::get_if<engine::DrawImage>(&c);
            if (!img || img->sprite != kArrowSprite || !(img->rect == r)) continue;
            // Clockwise on the y-down canvas, about the command's pivot.
            const double rad = img->rotation_deg * 3.14159265358979 / 180.0;
            const float cs = static_cast<float>(std::cos(rad));
            const float sn = static_cast<float>(std::sin(rad));
            auto turn = [&](float x, float y) {
                const float dx = x - img->pivot_x, dy = y - img->pivot_y;
                return Vec2{img->pivot_x + dx * cs - dy * sn, img->pivot_y + dx * sn + dy * cs};
            };
            DrawnArrow out;
            out.corners = {turn(r.x, r.y), turn(r.x + r.w, r.y), turn(r.x + r.w, r.y + r.h),
                           turn(r.x, r.y + r.h)};
            out.middle = turn(r.x + r.w / 2, r.y + r.h / 2);
            out.tip = turn(r.x + r.w / 2, r.y + r.h);
            return out;
        }
        return std::nullopt;
    }
    // How far the top of the list is above the top of its view, in canvas pixels.
    float ListOffset() const {
        const engine::RectF view = world->Find(kList)->placement().DrawRect();
        const engine::RectF body = world->Find(kContent)->placement().DrawRect();
        return view.y - body.y;
    }
    Vec2 ListMiddle() const { return DrawnMiddle(*world->Find(kList)); }
    void ExpectArrows(bool up, bool low) {
        EXPECT_EQ(ArrowShown("Up_Button"), up);
        EXPECT_EQ(ArrowShown("Low_Button"), low);
    }

    engine::Scrollbar* bar = nullptr;
};

TEST_F(PartArrows, DrawnInsideTheMenuPointingTheWayTheyMoveTheList) {
    DragList(-100);  // off the top, so both arrows show
    ASSERT_TRUE(ArrowShown("Up_Button") && ArrowShown("Low_Button"));
    const engine::RectF menu_rect = world->Find(kMenu)->placement().DrawRect();
    ASSERT_LE(menu_rect.y + menu_rect.h, engine::kCanvasHeight);  // the menu is on the canvas
    struct Case {
        const char* arrow;
        float tip_dy;  // the tip's way from the middle: -1 up the screen, +1 down
    };
    for (const Case& c : {Case{"Up_Button", -1}, Case{"Low_Button", 1}}) {
        SCOPED_TRACE(c.arrow);
        const std::optional<DrawnArrow> drawn = Drawn(c.arrow);
        ASSERT_TRUE(drawn.has_value());
        for (const Vec2& p : drawn->corners) {
            EXPECT_GE(p.x, menu_rect.x - 0.5f);
            EXPECT_LE(p.x, menu_rect.x + menu_rect.w + 0.5f);
            EXPECT_GE(p.y, menu_rect.y - 0.5f);
            EXPECT_LE(p.y, menu_rect.y + menu_rect.h + 0.5f);
        }
        const float half = (drawn->tip.y - drawn->middle.y) * c.tip_dy;
        EXPECT_GT(half, 20.f);  // points along the list, not across it
        EXPECT_NEAR(drawn->tip.x, drawn->middle.x, 1.f);
        // The control takes the press where it is drawn.
        const Vec2 at = DrawnMiddle(*Arrow(c.arrow));
        EXPECT_NEAR(at.x, drawn->middle.x, 0.5f);
        EXPECT_NEAR(at.y, drawn->middle.y, 0.5f);
    }
}

TEST_F(PartArrows, TapsStepTheListAndTheEndsHideTheirArrow) {
    ExpectArrows(false, true);  // the list opens at its top
    const float top = ListOffset();
    struct Step {
        const char* tap;
        float value;
        bool up, low;
    };
    const Step steps[] = {
        {"Low_Button", 0.8f, true, true},  {"Low_Button", 0.6f, true, true},
        {"Low_Button", 0.4f, true, true},  {"Low_Button", 0.2f, true, true},
        {"Low_Button", 0.0f, true, false},  // the last rows: nothing further down
        {"Up_Button", 0.2f, true, true},   {"Up_Button", 0.4f, true, true},
        {"Up_Button", 0.6f, true, true},   {"Up_Button", 0.8f, true, true},
        {"Up_Button", 1.0f, false, true},
    };
    float last_offset = top;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.tap) + " to " + std::to_string(s.value));
        TapDrawn(Arrow(s.tap));
        EXPECT_NEAR(bar->value(), s.value, 1e-4);
        const float offset = ListOffset();
        // Down moves the list up the screen to show the rows below, and up the other way.
        if (std::string(s.tap) == "Low_Button")
            EXPECT_GT(offset, last_offset + 50);
        else
            EXPECT_LT(offset, last_offset - 50);
        last_offset = offset;
        ExpectArrows(s.up, s.low);
    }
    EXPECT_FLOAT_EQ(ListOffset(), top);
}

TEST_F(PartArrows, DraggingAndWheelingTheListShowOnlyTheArrowsItCanStillGo) {
    struct Step {
        const char* what;
        float drag, wheel;  // finger pixels (negative: up the screen); wheel notches
        bool up, low;
    };
    const Step steps[] = {
        {"drag a little up", -120, 0, true, true},
        {"drag up past the last row", -900, 0, true, false},
        {"one wheel notch back", 0, 1, true, true},
        {"wheel far back", 0, 30, false, true},
        {"wheel down a notch", 0, -1, true, true},
        {"drag down past the first row", 600, 0, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.drag != 0) DragList(s.drag);
        if (s.wheel != 0) WheelList(s.wheel);
        ExpectArrows(s.up, s.low);
    }
}

TEST_F(PartArrows, SwitchingPagesShowsTheArrowsOfTheTopOfTheNewList) {
    // Enough built parts that the skill page runs past its view.
    UnlockFirstParts(7);
    DragList(-900);
    ExpectArrows(true, false);
    TapTab(2);
    EXPECT_FLOAT_EQ(bar->value(), 1);
    ExpectArrows(false, true);

    TapTab(5);
    ExpectArrows(false, true);
    WheelList(-100);
    ASSERT_LT(bar->value(), 0.05f) << "the skill page is too short to scroll";
    ExpectArrows(true, false);
    // Back on the parts, which were left at their top.
    TapTab(1);
    EXPECT_FLOAT_EQ(bar->value(), 1);
    ExpectArrows(false, true);
}

}  // namespace
