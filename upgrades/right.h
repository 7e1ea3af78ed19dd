#pragma once
// The part upgrade panel: the seven parts of one system of the Mecha on show, what each earns,
// what its next step of 1, 10 or 100 levels costs and whether the player can pay it; buying
// changes the part's look on the model, plays the hit particle and counts toward the daily
// tasks when a part reaches its highest level.
#include <any>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/part_material.h"
#include "core/tables.h"
#include "core/tools.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "framework/basepanel.h"
#include "framework/event_center.h"

// The four part groups of a Mecha.
enum class _system { mecha = 0, armour = 1, weapon = 2, power = 3 };

// Green for a met unlock condition, red for an unmet one.
inline constexpr std::string_view kMetTag = "<color=#45FF04>";
inline constexpr std::string_view kUnmetTag = "<color=red>";

class Right : public Basepanel {
  public:
    static constexpr int kRows = 7;
    static constexpr float kArrowStep = 0.2f;
    // The price on a button the player cannot pay yet (black) is drawn in the energy colour;
    // on a lit button it keeps the scene's dark colour.
    static constexpr engine::Color kPriceOnBlack{0.243f, 0.910f, 1.0f, 1.0f};

    // The open panel; set when it is first shown, cleared when it goes.
    static inline Right* intance = nullptr;

    std::string _Fill, _Coast, _Level, _CapaCity, _Name, _Lock, _Unlock, _Elec, _ID, _Sprite;
    std::vector<const ButtonCons*> button_list;
    engine::Handle<engine::Scrollbar> scrollbar;
    _system _System = _system::mecha;
    int language = 1;
    std::string CN = "当前部件已满级";
    std::string Coast = "消耗";
    // Where the panel-wide controls ("Multiply", "Scrollbar", the arrows) live; empty: the
    // panel's own object. The rows are always looked up under the panel's own object.
    engine::Handle<engine::GameObject> panelRoot;
    // The 3D models of Mechas 1-5; empty while the Mecha view is not in the scene.
    std::array<engine::Handle<engine::GameObject>, 5> Mecha;

    void Init(std::vector<const ButtonCons*> button_list_int) {
        button_list = std::move(button_list_int);
    }
    void ReFresh(const std::vector<const ButtonCons*>& list);
    // Buys the next step for part row `confine`; `parts_id` is its slot 1-7.
    void Onclick(const ButtonCons& confine, PartMaterial* postion, int parts_id);
    void ChangeM();
    void LockCheck(const ButtonCons& button);
    void ParticleOnMecha(bool ison, int IdIndex);
    void ClickAmation(std::string_view buttonname);
    void HideArrow(float info);
    void ChangeLan(const std::any& info) override;
    // The price word, the max-level message and the multiplier's label of language 0 or 1.
    void SetWords(int lan);

    // What the part's next tier earns and the level it starts at ("Lv.2000: +6/s"), for language
    // 0 or 1; empty when the part has no tier left below its highest level.
    static std::string NextTierText(const ButtonCons& button, int level, int language);
    // The unlock requirement text of a locked part for language 0 or 1 (empty otherwise).
    static std::string RequirementText(const ButtonCons& button, int language);

  private:
    struct RowControls {
        engine::Handle<engine::Image> fill, lock, elec, sprite, image;
        engine::Handle<engine::Text> coast, level, capacity, name, unlock, next;
        engine::Handle<engine::Button> button;
        engine::Color price_on_white;
    };

    void on_panel_awake() override;
    void on_start() override;
    void on_destroy() override;
    void SetElementNames(int k);
    engine::GameObject* FindNamed(std::string_view name, bool panel_wide = false) const;
    template <typename T>
    T* Control(std::string_view name, bool panel_wide = false) const;
    void OnRowPressed(int k);
    int Level(const ButtonCons& row) const;

    // What a row's texts were made from, and the texts.
    struct RowTexts {
        const ButtonCons* row = nullptr;
        int level_of = -1, multiply = 0, language = -1;
        Notation notation = Notation::Letters;
        std::string word;
        std::string level, coast, capacity, next;
    };

    std::array<RowControls, kRows> rows_;
    std::array<RowTexts, kRows> shown_;
    engine::Handle<engine::Text> text_multiply_;
    // The caption beside the multiplier button.
    engine::Handle<engine::Text> multiply_label_;
    engine::Handle<engine::GameObject> low_button_, up_button_;
};

// Makes Right available to scene files.
void RegisterRightComponent();
