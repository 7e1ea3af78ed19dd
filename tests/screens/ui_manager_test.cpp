/*
 * Checks how UIManager finds its canvas layers and loads, places, reuses and hides panels, using a
 * small scene and panel files written as scratch assets. ShowPanel only starts a load, so a test
 * asks for a panel, lets Settle run the frames, and then looks at the callback, the parent and
 * paneldic. A panel that carries its component is filed in paneldic by name, and later requests
 * under that name reuse it. The assets and the component type must be registered before anything
 * loads them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/scene_file.h"
#include "framework/basepanel.h"
#include "screens/ui_manager.h"
#include "tests/framework/game_world.h"

using engine::GameObject;

namespace {

// Adds nothing to Basepanel; it gives the registry and ShowPanel a concrete type to create and
// look for.
class ShopPanel : public Basepanel {};

constexpr const char* kLayers = R"({ "objects": [
  { "name": "Canvas", "children": [
    { "name": "Bot" }, { "name": "Mid" }, { "name": "Top" }, { "name": "System" },
    { "name": "SecondConmend" } ] } ] })";

class Layers : public GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        // StorePanel.json names its component by this string, so the type has to be known before
        // that file is loaded.
        engine::ComponentRegistry::Instance().Register<ShopPanel>("ShopPanel");
        UseScratchAsset("Scenes/Layers.json", kLayers);
        UseScratchAsset("UI/EventSystem.json", R"({ "name": "EventSystem" })");
        // The odd position and half scale are there to be overwritten: a panel placed on a layer
        // must end at 0, 0 with scale 1, which a file with default values could not show.
        UseScratchAsset("UI/StorePanel.json", R"({ "name": "StorePanel",
            "rect": { "anchoredPosition": [40, 50], "localScale": [0.5, 0.5] },
            "components": [ { "type": "ShopPanel" } ] })");
        UseScratchAsset("UI/Plain.json", R"({ "name": "Plain" })");
        world->LoadScene("Scenes/Layers");
    }
    UIManager& ui() { return UIManager::GetInstance(); }
    // Each round finishes the loads under way and then runs a frame to take in their results;
    // repeating it also covers a load that a frame starts.
    void Settle() {
        for (int i = 0; i < 10; ++i) {
            world->WaitForBackgroundLoads();
            Frame();
        }
    }
};

TEST_F(Layers, FindsTheFiveLayersAndKeepsTheEventSystemAcrossScenes) {
    EXPECT_EQ(ui().Canvas.get(), world->Find("Canvas"));
    EXPECT_EQ(ui().bot.get(), world->Find("Canvas/Bot"));
    EXPECT_EQ(ui().mid.get(), world->Find("Canvas/Mid"));
    EXPECT_EQ(ui().top.get(), world->Find("Canvas/Top"));
    EXPECT_EQ(ui().system.get(), world->Find("Canvas/System"));
    EXPECT_EQ(ui().SecondConmend.get(), world->Find("Canvas/SecondConmend"));
    ASSERT_NE(world->Find("EventSystem"), nullptr);
    world->LoadScene("Scenes/Layers");
    // The scene file holds no EventSystem, so this one did not come from loading it.
    EXPECT_NE(world->Find("EventSystem"), nullptr);
    EXPECT_EQ(ui().GetLayerFather(E_UI_layer::Top), world->Find("Canvas/Top"))
        << "layers are found again in the new scene";
}

TEST_F(Layers, PanelLandsOnItsLayerInALaterFrame) {
    struct Case {
        E_UI_layer layer;
        const char* root;
    };
    // The last case casts a 7, which matches none of the four layers above, and expects the panel
    // on Bot.
    const Case cases[] = {{E_UI_layer::Bot, "Canvas/Bot"},
                          {E_UI_layer::Mid, "Canvas/Mid"},
                          {E_UI_layer::Top, "Canvas/Top"},
                          {E_UI_layer::System, "Canvas/System"},
                          {static_cast<E_UI_layer>(7), "Canvas/Bot"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        // Every case needs a fresh world. With StorePanel still filed from the case before,
        // ShowPanel would just show it again and never call back.
        SetUp();
        std::vector<ShopPanel*> got;
        ui().ShowPanel<ShopPanel>("StorePanel", c.layer, [&](ShopPanel* p) { got.push_back(p); });
        // The callback must not run inside ShowPanel itself, even for a small local file.
        EXPECT_TRUE(got.empty());
        Settle();
        ASSERT_EQ(got.size(), 1u);
        ASSERT_NE(got[0], nullptr);
        GameObject& o = got[0]->gameObject();
        EXPECT_EQ(o.parent(), world->Find(c.root));
        EXPECT_EQ(o.rectTransform.anchoredPosition, (engine::Vec2{0, 0}));
        EXPECT_EQ(o.rectTransform.localScale, (engine::Vec2{1, 1}));
        EXPECT_EQ(ui().paneldic.at("StorePanel").get(), got[0]);
        TearDown();
    }
}

TEST_F(Layers, KnownPanelIsShownAgainWithoutLoadingOrCallback) {
    int calls = 0;
    ui().ShowPanel<ShopPanel>("StorePanel", E_UI_layer::Mid, [&](ShopPanel*) { ++calls; });
    Settle();
    GameObject* o = &ui().paneldic.at("StorePanel")->gameObject();
    ui().HidePanel("StorePanel");
    EXPECT_FALSE(o->activeSelf());
    const size_t objects = world->scene().objectCount();
    // The new layer and the new callback are both ignored for a known panel: it stays under Mid
    // and calls remains 1. It is active at once, before any frame runs.
    ui().ShowPanel<ShopPanel>("StorePanel", E_UI_layer::Top, [&](ShopPanel*) { ++calls; });
    EXPECT_TRUE(o->activeSelf());
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(o->parent(), world->Find("Canvas/Mid"));
    EXPECT_EQ(world->scene().objectCount(), objects);
}

TEST_F(Layers, AskingAgainDuringTheFirstLoadLoadsOnce) {
    int calls = 0;
    ui().ShowPanel<ShopPanel>("StorePanel", E_UI_layer::Mid, [&](ShopPanel*) { ++calls; });
    ui().ShowPanel<ShopPanel>("StorePanel", E_UI_layer::Mid, [&](ShopPanel*) { ++calls; });
    EXPECT_TRUE(ui().loading("StorePanel"));
    Settle();
    // Both callbacks raise the same counter, so 1 means the second request was dropped, callback
    // included.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(world->Find("Canvas/Mid")->childCount(), 1u);
    EXPECT_FALSE(ui().loading("StorePanel"));
}

TEST_F(Layers, HidingANameNeverShownDoesNothing) {
    ui().HidePanel("Nothing");
    // Hiding an unknown name must not leave an empty entry behind.
    EXPECT_TRUE(ui().paneldic.empty());
}

TEST_F(Layers, MissingPanelIsLoggedAndMayBeAskedForAgain) {
    engine::ScopedLogCapture log;
    int calls = 0;
    ui().ShowPanel<ShopPanel>("Missing", E_UI_layer::Top, [&](ShopPanel*) { ++calls; });
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "UI/Missing"));
    // The loading mark is cleared after a failure too; left set, it would block later requests for
    // the same name.
    EXPECT_FALSE(ui().loading("Missing"));
    EXPECT_TRUE(ui().paneldic.empty());
}

TEST_F(Layers, PanelWithoutThePanelComponentIsPlacedButNotFiled) {
    engine::ScopedLogCapture log;
    GameObject* got = nullptr;
    // Asked for as a plain GameObject, the panel still reaches its layer and the callback, but
    // paneldic takes no entry, so the callback's pointer is the test's handle on it.
    ui().ShowPanel<GameObject>("Plain", E_UI_layer::System, [&](GameObject* o) { got = o; });
    Settle();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->parent(), world->Find("Canvas/System"));
    EXPECT_TRUE(ui().paneldic.empty());
}

}  // namespace
