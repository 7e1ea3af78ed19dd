#include "screens/game_screens.h"

#include <string>

#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "engine/number_format.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "framework/audio_manager.h"
#include "framework/event_center.h"
#include "framework/pool_manager.h"
#include "screens/award_panel.h"
#include "screens/mecha_view.h"
#include "screens/top_panel.h"
#include "screens/ui_manager.h"
#include "upgrades/right.h"
#include "upgrades/robot_panel.h"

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

// A child look made on first use: a picture over `parent` that ignores touches.
engine::GameObject* Look(engine::GameObject& parent, const char* name, const char* sprite,
                         engine::Vec2 size, engine::Vec2 at) {
    if (engine::GameObject* o = parent.Find(name)) return o;
    engine::GameObject* o = parent.scene().CreateObject(name, &parent, false);
    o->rectTransform.sizeDelta = size;
    o->rectTransform.anchoredPosition = at;
    auto* image = o->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->raycastTarget = false;
    return o;
}

// Grows and shrinks an object's scale between 1 and `peak`, `loops` times (-1: for as long as
// the object lives).
void Pulse(engine::GameObject& o, float peak, float seconds, int loops) {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return;
    world->tweens().KillAll(o.owner());
    o.rectTransform.localScale = {1, 1};
    engine::GameObject* target = &o;
    engine::Handle<engine::GameObject> handle(target);
    world->tweens()
        .To<engine::Vec2>(
            o.owner(),
            [handle] {
                return handle ? handle->rectTransform.localScale : engine::Vec2{1, 1};
            },
            [handle](engine::Vec2 v) {
                if (handle) handle->rectTransform.localScale = v;
            },
            engine::Vec2{peak, peak}, seconds)
        .SetLoops(loops, engine::LoopType::Yoyo);
}

// The top bar's animated looks: the tap hint on the crystal after a while without taps, the
// glow while an Allspark runs, and a short pulse of the counter the player lacks.
void SetTopFlag(std::string_view flag, bool on) {
    if (!TopPanel::intance) return;
    engine::GameObject& top = TopPanel::intance->gameObject();
    engine::GameObject* crystal = top.Find("Click");
    if (!crystal) return;
    if (flag == "Zhiyin") {
        engine::GameObject* hint = crystal->Find("Zhiyin");
        if (!hint && !on) return;
        if (!hint)
            hint = Look(*crystal, "Zhiyin", "Sprites/UI/pointer_hand", {150, 150}, {70, -80});
        if (on == hint->activeSelf()) return;
        hint->SetActive(on);
        if (on) Pulse(*hint, 1.2f, 0.45f, -1);
    } else if (flag == "FireEffect") {
        engine::GameObject* glow = crystal->Find("FireEffect");
        if (!glow && !on) return;
        if (!glow) {
            glow = Look(*crystal, "FireEffect", "Sprites/UI/crystal_glow", {420, 420}, {0, 0});
            glow->SetAsFirstSibling();
        }
        if (on == glow->activeSelf()) return;
        glow->SetActive(on);
        if (on) Pulse(*glow, 1.12f, 0.6f, -1);
    }
}

void FireTopTrigger(std::string_view trigger) {
    if (!TopPanel::intance) return;
    const char* name = trigger == "NoE" ? "Text_energy" : trigger == "NoD" ? "Text_diamond" : "";
    if (!*name) return;
    if (auto* text = TopPanel::intance->GetChildrensComponents<engine::Text>(name))
        Pulse(text->gameObject(), 1.25f, 0.15f, 2);
}

constexpr std::string_view kMechaButton = "Canvas/Bot/MainScreen/LeftPanel/button_Left6";

// The side menu's Mecha label: the current Mecha's build progress under the word Mecha.
void RefreshMechaText() {
    engine::World* world = engine::World::CurrentOrNull();
    engine::GameObject* label = world ? world->Find(std::string(kMechaButton) + "/Text6") : nullptr;
    auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
    if (!text || !GameManager::intance) return;
    const int robottype = GameDataManager::GetInstance()._playerdata.robottype;
    const float p =
        GameManager::intance->GetRoboProgress(robottype >= 2 && robottype <= 5 ? robottype - 1 : 0);
    text->text = "Mecha\r\n" +
                 engine::FloatText(static_cast<float>(static_cast<int>(p * 1000.0f)) / 10.0f) + "%";
}

// Until the side menu is a screen of its own, this stands in for its Mecha part: the button that
// opens the Mecha panel, the label, and the language passed on to the panel.
class MechaButtonStandIn : public engine::Component {
  public:
    EventSubscription change_lan;
};

void ConnectMechaButton(RobotPanel& panel) {
    engine::GameObject* o = panel.gameObject().scene().Find(kMechaButton);
    auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    engine::Handle<RobotPanel> handle(&panel);
    button->onClick.AddListener([handle] {
        AudioManager::GetInstance().PlaySound("button_ui");
        if (!handle) return;
        handle->gameObject().SetActive(true);
        handle->OpenAnimation();
    });
    panel.leftPanel = RefreshMechaText;
    if (Right::intance) Right::intance->leftPanel = RefreshMechaText;
    auto* stand_in = o->AddComponent<MechaButtonStandIn>();
    // The token lives on the button, so the panel is not called once the scene is gone.
    stand_in->change_lan =
        EventCenter::GetInstance().Subscribe("ChangeLan", [handle](const std::any& info) {
            if (handle) handle->ChangeLan(info);
        });
}

}  // namespace

void RegisterGameScreens() {
    RegisterGameManagerComponents();
    RegisterTopPanelComponents();
    RegisterMechaViewComponents();
    RegisterDialogComponents();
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
    l.SetTopFlag = SetTopFlag;
    l.FireTopTrigger = FireTopTrigger;
    RobotPanel::ConnectSideMenu = ConnectMechaButton;
    l.OpenShop = [] {
        if (TopPanel::intance) TopPanel::intance->OpenStorePanel();
    };
}
