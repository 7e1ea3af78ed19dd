#pragma once
// The skill page of the upgrade menu: the three global skills (offline share, offline time, tap
// energy) bought level by level, every fifth level above the first by a rewarded video, and
// below them the production-level rows of one Mecha's unlocked parts.
#include <any>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/formulas.h"
#include "core/tables.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "framework/basepanel.h"

class Right5 : public Basepanel {
  public:
    static constexpr int kSkills = 3;
    static constexpr float kVideoIconScale = 1.3f;
    // The price word of a level granted by a video.
    static constexpr std::string_view kVideoWord = "Update";
    // Height of one production-level row in the list, gap included.
    static constexpr float kRowPitch = 180;

    // Where the production-level rows are placed, one under the other.
    engine::Handle<engine::GameObject> father;
    std::vector<const ButtonCons*> cons;
    // Per part id: a production-level row exists on one of the five pages. The menu owns the
    // list and outlives its pages (they are its descendants), so the page only points at it.
    std::vector<bool>* Record = nullptr;
    std::string b1Text1 = "额外10%离线能量生产";
    std::string b1Text2 = "离线上线";
    std::string b2Text1 = "额外10 % 离线时间";
    std::string b2Text2 = "离线时间上限";
    std::string b3Text1 = "点击能量生产100%";
    std::string b3Text2 = "能量产量";
    // Price icons: a level sold for energy, a level granted by a video.
    std::string batter = "Sprites/UI525/battery_ic";
    std::string ad = "Sprites/UI525/ad";
    // Put back to the top on every redraw: the page's own "Scrollbar", or the menu's.
    engine::Handle<engine::Scrollbar> scrollbar;

    // Keeps `_record` (the menu's list) as Record; `button_list` is not used by the page.
    void Init(const std::vector<const ButtonCons*>& button_list, std::vector<bool>& _record);
    // The missing production-level rows of Mecha 1-5.
    void AddButton_0() { AddButtons(0); }
    void AddButton_1() { AddButtons(1); }
    void AddButton_2() { AddButtons(2); }
    void AddButton_3() { AddButtons(3); }
    void AddButton_4() { AddButtons(4); }
    // Index 0-4 by Mecha; other values add nothing.
    void AddButton_(int index);
    // Redraws the three skill rows from the saved levels.
    void Refresh();
    void OnClick(_produce_sys_buttontype type);
    // Sets the labels; redraws only while the page is shown.
    void ChangeLan(const std::any& info) override;

    // The row text of a skill at `level` with the current labels.
    std::string Description(_produce_sys_buttontype type, int level) const;
    // The height the page needs for its skills and the rows it holds now.
    float ContentHeight() const;

  private:
    struct SkillRow {
        engine::Handle<engine::Image> fill, electric, image;
        engine::Handle<engine::Text> level, describe, coast;
        engine::Handle<engine::Button> button;
        engine::Color price_on_white;
    };

    void on_panel_awake() override;
    void on_late_update() override;
    void AddButtons(int k);
    void DrawRow(_produce_sys_buttontype type);
    // Lit (white) while the player can pay the next level or it comes by video, black with the
    // price in the energy colour otherwise, as on the part panel.
    void ShowPayable(_produce_sys_buttontype type);
    // Stacks the production-level rows under the skills and sizes the page to fit.
    void LayoutRows();
    static int& LevelOf(_produce_sys_buttontype type);

    std::array<SkillRow, kSkills> rows_;
    float skills_height_ = 0;
    size_t laid_out_rows_ = static_cast<size_t>(-1);
};

void RegisterRight5Component();
