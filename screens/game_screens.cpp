#include "screens/game_screens.h"

#include <string>

#include "core/game_manager.h"
#include "engine/ui.h"
#include "framework/pool_manager.h"
#include "screens/top_panel.h"
#include "screens/ui_manager.h"

namespace {

engine::GameObject* Layer(std::string_view name) {
    UIManager& ui = UIManager::GetInstance();
    // Made before the game scene was there (the start scenes have no layers): look again.
    if (!ui.Canvas) ui.FindLayers();
    if (name == "bot") return ui.bot.get();
    if (name == "mid") return ui.mid.get();
    if (name == "top") return ui.top.get();
    if (name == "SecondConmend") return ui.SecondConmend.get();
    if (name == "Canvas") return ui.Canvas.get();
    return ui.system.get();
}

engine::GameObject* FromPool(std::string_view prefab, engine::GameObject* parent) {
    engine::GameObject* o = PoolManager::GetInstance().Getobj(prefab);
    if (!o) return nullptr;
    if (parent) o->SetParent(parent);
    o->SetAsLastSibling();
    o->rectTransform.localScale = {1, 1};
    return o;
}

}  // namespace

void RegisterGameScreens() {
    RegisterGameManagerComponents();
    RegisterTopPanelComponents();
}

void ShowReminder(std::string_view layer, std::string_view text) {
    engine::GameObject* o = FromPool("Prefabs/Reminder", Layer(layer));
    if (!o) return;
    auto* toast = o->GetComponent<Destory>();
    engine::Text* label = toast ? toast->text.get() : nullptr;
    if (!label) {
        engine::GameObject* t = o->Find("Text");
        label = t ? t->GetComponent<engine::Text>() : nullptr;
    }
    if (label) label->text = std::string(text);
}

engine::GameObject* ShowPooled(std::string_view prefab, engine::Vec2 at, std::string_view text) {
    engine::GameObject* o = FromPool(prefab, Layer("top"));
    if (!o) return nullptr;
    o->rectTransform.anchoredPosition = at;
    if (engine::GameObject* t = o->Find("Text")) {
        if (auto* label = t->GetComponent<engine::Text>()) label->text = std::string(text);
    }
    return o;
}

void InstallScreenLinks() {
    GameLinks& l = GameManager::links;
    l.Reminder = [](std::string_view layer, std::string_view text) { ShowReminder(layer, text); };
    l.PlaceTapParticle = [](engine::Vec2 at) { ShowPooled("Prefabs/ClickParticel", at, {}); };
    l.ShowTapNumber = [](std::string_view prefab, engine::Vec2 at, std::string_view text) {
        ShowPooled(prefab, at, text);
    };
    l.OpenShop = [] {
        if (TopPanel::intance) TopPanel::intance->OpenStorePanel();
    };
}
