// Every panel and dialog of the game scene, opened the way the player opens it: one dim backdrop
// over the whole screen under it, one ornate frame, and no tap beside the frame reaching the
// main screen underneath.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "screens/dialog_preview.h"
#include "screens/key_map.h"
#include "tests/screens/screen_scene.h"

namespace {

const std::string kMain = "Canvas/Bot/MainScreen";
const std::string kMenu = kMain + "/LeftPanel/";
// The one frame, drawn at a dialog's shape and at a tall panel's.
bool IsFrame(const std::string& sprite) {
    return sprite == "Sprites/UI/dialog_frame" || sprite == "Sprites/UI/dialog_frame_tall";
}

class PanelLook : public ScreenScene {
  protected:
    void SetUp() override {
        ScreenScene::SetUp();
        // A player past the tutorial and the guides, with the Revolution button earned.
        player().Guide = false;
        player().ReBornButton = true;
        DismissGuides();
        GameDataManager::GetInstance().SaveByPlayerfres();
    }

    void TapShown(const std::string& under, const char* name) {
        engine::GameObject* o = At(under)->FindShown(name);
        ASSERT_NE(o, nullptr) << under << " ... " << name;
        TapOn(o);
        Settle();
    }

    // The open panel at `path` has the backdrop every other one has, over the whole screen,
    // exactly one frame, and takes the taps beside the frame: every control of the main
    // screen whose middle lies outside the frame is tapped there and must not hear it.
    void ExpectLooksLikeTheOthers(const std::string& path) {
        SCOPED_TRACE(path);
        engine::GameObject* panel = At(path);
        ASSERT_TRUE(panel && panel->activeInHierarchy());
        auto* backdrop = panel->GetComponent<engine::Image>();
        ASSERT_NE(backdrop, nullptr);
        EXPECT_TRUE(backdrop->sprite.empty());
        EXPECT_TRUE(backdrop->raycastTarget);
        const engine::Color c = backdrop->color;
        if (!shared_) shared_ = c;
        EXPECT_TRUE(c.r == shared_->r && c.g == shared_->g && c.b == shared_->b &&
                    c.a == shared_->a)
            << c.r << " " << c.g << " " << c.b << " " << c.a;
        // Dims the main screen, which still shows through.
        EXPECT_GE(c.a, 0.5f);
        EXPECT_LT(c.a, 0.95f);
        const engine::RectF cover = panel->placement().DrawRect();
        EXPECT_FLOAT_EQ(cover.x, 0);
        EXPECT_FLOAT_EQ(cover.y, 0);
        EXPECT_FLOAT_EQ(cover.w, engine::kCanvasWidth);
        EXPECT_FLOAT_EQ(cover.h, engine::kCanvasHeight);

        std::vector<engine::GameObject*> frames;
        for (engine::Image* i : panel->GetComponentsInChildren<engine::Image>(false))
            if (IsFrame(i->sprite)) frames.push_back(&i->gameObject());
        ASSERT_EQ(frames.size(), 1u);
        const engine::RectF f = frames[0]->placement().DrawRect();

        int beside = 0;
        for (engine::Button* b : At(kMain)->GetComponentsInChildren<engine::Button>(false)) {
            const engine::Vec2 p = Centre(b->gameObject().placement().DrawRect());
            const bool on_screen =
                p.x > 0 && p.y > 0 && p.x < engine::kCanvasWidth && p.y < engine::kCanvasHeight;
            const bool on_frame = p.x >= f.x && p.x <= f.x + f.w && p.y >= f.y && p.y <= f.y + f.h;
            if (!on_screen || on_frame) continue;
            ++beside;
            int heard = 0;
            engine::Connection c = b->onClick.Connect([&heard] { ++heard; });
            TapAt(p);
            EXPECT_EQ(heard, 0) << b->gameObject().path();
        }
        EXPECT_GT(beside, 0) << "some of the main screen lies beside the frame";
    }

    // An hour away brings the welcome back.
    void ComeBackAfterAnHour() {
        game().OnApplicationFocus(false);
        wall->AdvanceSeconds(3600);
        game().OnApplicationFocus(true);
        SkipLoginReward();
        bridge.DeliverPending();
        Settle();
    }

    std::optional<engine::Color> shared_;
};

TEST_F(PanelLook, EveryPanelDimsTheWholeScreenTheSameWayUnderOneFrame) {
    LoadGame();
    Settle();
    // A first launch opens on the login reward.
    ExpectLooksLikeTheOthers(kLogin);
    SkipLoginReward();

    struct Case {
        const char* panel;
        std::function<void()> open;
        std::vector<const char*> close;  // what to put away afterwards
    };
    auto menu = [this](const char* button) {
        return [this, button] {
            TapOn(kMenu + button);
            Settle();
        };
    };
    auto top = [this](const char* button) { return [this, button] { TapShown(kMain, button); }; };
    auto preview = [this](const char* name) {
        return [this, name] {
            ASSERT_TRUE(PreviewDialog(name));
            Settle();
        };
    };
    KeyMap keys;
    const Case cases[] = {
        {"Canvas/Mid/DailyTask", menu("button_Left1"), {}},
        {"Canvas/Mid/Reborn", menu("button_Left2"), {}},
        {"Canvas/Mid/TimeTravel", menu("button_Left3"), {}},
        {"Canvas/Mid/LuckyTimePanel", menu("button_Left4"), {}},
        {"Canvas/Mid/CrazyPanel", menu("button_Left5"), {}},
        {"Canvas/Mid/RobotPanel", menu("button_Left6"), {}},
        {"Canvas/Mid/FirePanel", top("Fire_Button"), {}},
        {"Canvas/Mid/StorePanel", top("Store_Button"), {}},
        {"Canvas/Mid/SettingPanel", top("Setting_Button"), {}},
        {"Canvas/Mid/StatsPanel",
         [&] {
             top("Setting_Button")();
             TapShown("Canvas/Mid/SettingPanel", "Statistics");
         },
         {"Canvas/Mid/SettingPanel"}},
        {"Canvas/Top/AwardPanel", preview("reward"), {}},
        {"Canvas/Top/ComformPanel", preview("confirm"), {}},
        {"Canvas/Top/EnergyBox/PriceWindow", preview("energybox"), {}},
        {"Canvas/Top/EnergyBox/PriceConfirm", preview("warning"), {}},
        // The desktop's keys, from F1.
        {"Canvas/System/KeyHelp",
         [&] {
             world->input().PressKey(engine::Key::F1, false);
             keys.Apply(*world);
             Frame();
             Settle();
         },
         {}},
        // An hour away brings the welcome back.
        {"Canvas/Mid/OffPanel", [this] { ComeBackAfterAnHour(); }, {}},
    };
    for (const Case& c : cases) {
        c.open();
        ExpectLooksLikeTheOthers(c.panel);
        At(c.panel)->SetActive(false);
        for (const char* other : c.close) At(other)->SetActive(false);
        Frame();
    }

    // With every panel put away, the same kind of tap reaches the main screen.
    auto* crystal = Get<engine::Button>(kMain + "/TopPanel/Click");
    ASSERT_NE(crystal, nullptr);
    int heard = 0;
    engine::Connection c = crystal->onClick.Connect([&heard] { ++heard; });
    TapOn(&crystal->gameObject());
    EXPECT_EQ(heard, 1);
}

// While a panel pops in, its backdrop already covers the whole screen and takes the taps: a tap
// on a main-screen button at its drawn place reaches nothing under it, the edge of the screen
// included (the Daily Task button beside the growing login reward).
TEST_F(PanelLook, TapsDuringThePopInStayOnTheBackdrop) {
    LoadGame();
    engine::GameObject* login = At(kLogin);
    ASSERT_TRUE(login && login->activeInHierarchy());
    struct Case {
        const char* panel;
        std::function<void()> open;
    };
    const Case cases[] = {
        {kLogin, [] {}},  // up from the first frame of a new day
        {"Canvas/Mid/SettingPanel", [this] { TapOn(At(kMain)->FindShown("Setting_Button")); }},
        {"Canvas/Mid/CrazyPanel", [this] { TapOn(kMenu + "button_Left5"); }},
    };
    const char* under[] = {"button_Left1", "button_Left6", "button_Left3"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        c.open();
        engine::GameObject* panel = At(c.panel);
        ASSERT_TRUE(panel && panel->activeInHierarchy());
        ASSERT_GT(panel->childCount(), 0u);
        for (const char* name : under) {
            SCOPED_TRACE(name);
            // Still growing.
            ASSERT_LT(std::min(panel->rectTransform.localScale.x,
                               panel->GetChild(0)->rectTransform.localScale.x),
                      1.0f);
            EXPECT_EQ(panel->placement().DrawRect(),
                      (engine::RectF{0, 0, engine::kCanvasWidth, engine::kCanvasHeight}));
            auto* b = Get<engine::Button>(kMenu + name);
            ASSERT_NE(b, nullptr);
            int heard = 0;
            engine::Connection heard_it = b->onClick.Connect([&heard] { ++heard; });
            TapOn(&b->gameObject());
            EXPECT_EQ(heard, 0);
        }
        EXPECT_FALSE(Shown("Canvas/Mid/DailyTask"));
        Settle();
        panel->SetActive(false);
        if (std::string(c.panel) == kLogin) SkipLoginReward();
        Frame();
    }
}

// A panel opened over another panel's backdrop dims the screen no further: the frame drawn
// shows as many see-through fills of the whole screen as one panel alone, and the panel under it
// has its dim back once the one above closes.
TEST_F(PanelLook, StackedPanelsDimTheScreenOnce) {
    LoadGame();
    SkipLoginReward();
    Settle();
    auto dims = [this] {
        int n = 0;
        for (const auto& command : world->CollectDrawList().commands)
            if (const auto* i = std::get_if<engine::DrawImage>(&command);
                i && i->sprite.empty() && i->color.a > 0.01f && i->color.a < 1 &&
                i->rect == engine::RectF{0, 0, engine::kCanvasWidth, engine::kCanvasHeight})
                ++n;
        return n;
    };
    const int bare = dims();
    const std::string setting = "Canvas/Mid/SettingPanel", crazy = "Canvas/Mid/CrazyPanel";

    TapShown(kMain, "Setting_Button");
    ASSERT_TRUE(Shown(setting));
    const int one = dims();
    EXPECT_EQ(one, bare + 1);
    TapShown(setting, "Statistics");
    ASSERT_TRUE(Shown("Canvas/Mid/StatsPanel"));
    EXPECT_TRUE(Shown(setting));
    EXPECT_EQ(dims(), one) << "statistics over the settings";
    At("Canvas/Mid/StatsPanel")->SetActive(false);
    Frame();
    EXPECT_EQ(dims(), one) << "the settings alone again";
    At(setting)->SetActive(false);
    Frame();

    // The welcome back over Fever time.
    TapOn(kMenu + "button_Left5");
    Settle();
    ASSERT_TRUE(Shown(crazy));
    ComeBackAfterAnHour();
    ASSERT_TRUE(Shown("Canvas/Mid/OffPanel"));
    EXPECT_TRUE(Shown(crazy));
    EXPECT_EQ(dims(), one) << "the welcome back over Fever time";

    // The keys' help over both, opened and put away by F1, then over the main screen alone.
    KeyMap keys;
    auto f1 = [&] {
        world->input().PressKey(engine::Key::F1, false);
        keys.Apply(*world);
        Frame();
        Settle();
    };
    f1();
    ASSERT_TRUE(Shown("Canvas/System/KeyHelp"));
    EXPECT_EQ(dims(), one) << "the keys' help over the welcome back";
    f1();
    ASSERT_FALSE(Shown("Canvas/System/KeyHelp"));
    EXPECT_EQ(dims(), one) << "the welcome back alone again";
    At("Canvas/Mid/OffPanel")->SetActive(false);
    At(crazy)->SetActive(false);
    Frame();
    EXPECT_EQ(dims(), bare);
    f1();
    EXPECT_EQ(dims(), one) << "the keys' help over the main screen";
}

}  // namespace
