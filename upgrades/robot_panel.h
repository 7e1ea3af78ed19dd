#pragma once
// The Mecha panel: five Mecha cards with their build progress, the current one framed; a card
// switches to a bought Mecha, offers an unlocked one for energy through the confirm dialog and
// does nothing for a locked one.
#include <any>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/part_material.h"
#include "core/tables.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "framework/basepanel.h"
#include "framework/event_center.h"

class MechaPurchaseDialog;

class RobotPanel : public Basepanel {
  public:
    static constexpr int kMechas = 5;
    static constexpr std::string_view kTextureParam = "Texture2D_271B6A08";
    static constexpr std::string_view kScaleParam = "Vector1_F4CAA219";
    static constexpr std::string_view kMetallicParam = "Vector1_AC79697C";
    static constexpr std::string_view kSmoothnessParam = "Vector1_EC9682B0";
    static constexpr std::string_view kBuildStateParam = "Vector1_69171069";
    // Where the confirm dialog lives in the game scene.
    static constexpr std::string_view kDialogPath = "Canvas/Top/ComformPanel";
    static constexpr std::string_view kModelsPath = "Canvas/Bot/MainScreen/MechaView/Robo";

    // Energy Mecha 1-5 costs once it is offered (Mecha 1 is owned from the start).
    static constexpr std::array<std::int64_t, kMechas> kPrice = {0, 1000000LL, 100000000LL,
                                                                 100000000000LL, 10000000000000LL};
    // The first of the two parts that come unlocked with Mecha 1-5 (none for Mecha 1).
    static constexpr std::array<int, kMechas> kFirstParts = {-1, 28, 56, 84, 112};
    static constexpr std::array<const char*, kMechas> kEnglishNames = {
        "Mecha No.1", "Mecha No.2", "Mecha No.3", "Mecha No.4", "Mecha No.5"};
    static constexpr std::array<const char*, kMechas> kChineseNames = {
        "机体一号", "机体二号", "机体三号", "机甲四号", "机甲五号"};

    // The panel; set when it first shows itself, cleared when it goes.
    static inline RobotPanel* instance = nullptr;

    // The component implementing MechaPurchaseDialog; empty: looked up at kDialogPath.
    engine::Handle<engine::Component> comform;
    // The Mecha models robo1 ... robo5; exactly one is active.
    std::array<engine::Handle<engine::GameObject>, kMechas> robo;
    std::array<engine::Handle<engine::Text>, kMechas> text;
    std::array<engine::Handle<engine::Image>, kMechas> fill;
    // The Mecha textures _robo1 ... _robo5 (game paths).
    std::array<std::string, kMechas> _robo;
    // Reminders remind2 ... remind5 (index 0 is Mecha 2).
    std::array<std::string, kMechas - 1> remind = {
        "Mecha No.2 is unlocked now", "Mecha No.3 is unlocked now", "Mecha No.4 is unlocked now",
        "Mecha No.5 is unlocked now"};
    // Entry N-1 is where the frame sits for Mecha N: the card's pivot.
    std::array<engine::Handle<engine::GameObject>, kMechas> robotransforms;
    engine::Handle<engine::GameObject> Kuang;

    // A press on Mecha 1-5's card; also how the game clock and the confirm dialog show a Mecha.
    void Show_robt(int mecha);
    void Show_robt1() { Show_robt(1); }
    void Show_robt2() { Show_robt(2); }
    void Show_robt3() { Show_robt(3); }
    void Show_robt4() { Show_robt(4); }
    void Show_robt5() { Show_robt(5); }

    // Mecha 2-5 offered (`info` a boxed true) or not (false).
    void Uncolck_robt(int mecha, const std::any& info);
    void Uncolck_robt2(const std::any& info) { Uncolck_robt(2, info); }
    void Uncolck_robt3(const std::any& info) { Uncolck_robt(3, info); }
    void Uncolck_robt4(const std::any& info) { Uncolck_robt(4, info); }
    void Uncolck_robt5(const std::any& info) { Uncolck_robt(5, info); }

    // Shows the build progress (0..1) of Mecha `type` + 1 on its bar and text.
    void ShowProgress(int type, float progress);

    // Sets a part's look on the model from its level; `parts_id` is its visual-part id (1101 ...
    // 5407), whose range in the visual-parts table the build state moves through.
    static void MaterialRe(float LvMax, int level, PartMaterial* material, const ButtonCons& cons,
                           int parts_id);
    // The 28 visual-part ids of Mecha 1-5 in part order: N101 ... N107, N201 ... N407.
    static std::array<int, 28> VisualPartIds(int mecha);
    // The progress text: the fraction x 100 cut to one decimal, then "%".
    static std::string ProgressText(float progress);

    // What Mecha 2-5's card says under its name until it is bought: its price once it is offered,
    // before that the energy that offers it, in language 0 or 1.
    static std::string PriceLine(int mecha, bool offered, int language);

    void ChangeLan(const std::any& info) override;

  private:
    void on_start() override;
    void on_enable() override;
    void on_update() override;
    void on_destroy() override;

    void SwitchTo(int mecha);
    // The cue on each Mecha card on offer whose price the energy covers.
    void ShowAffordableCards();
    MechaPurchaseDialog* Dialog();
    void RefreshPrices();
    engine::GameObject* Card(int mecha) const;

    std::array<EventSubscription, kMechas - 1> unlock_events_;
    bool set_up_ = false;
    int language_ = -1;
};

// Makes RobotPanel available to scene files.
void RegisterRobotPanelComponent();
