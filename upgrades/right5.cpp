/*
 * Runs a page with three skills to upgrade (offline energy, offline time and energy per tap) above
 * a list of part rows taken from a pool. Waking finds the controls and wires the buttons; Init
 * must then supply the record of parts already listed before AddButtons can add rows. Levels and
 * energy stay in the shared player record, so a press changes that record and DrawRow reads it
 * back. Texts are redrawn on a change, while colours are checked again on each late update because
 * energy moves on its own. LayoutRows stacks the part rows and sizes the page to fit.
 */
#include "upgrades/right5.h"

#include "core/game_data_manager.h"
#include "core/game_manager.h"
#include "core/language.h"
#include "core/long_long.h"
#include "core/tools.h"
#include "engine/log.h"
#include "engine/number_format.h"
#include "engine/scene_file.h"
#include "framework/audio_manager.h"
#include "framework/event_center.h"
#include "framework/pool_manager.h"
#include "platform/adds.h"
#include "platform/sdk_manager.h"
#include "upgrades/affordable_mark.h"
#include "upgrades/find_named.h"
#include "upgrades/produce_on_click.h"
#include "upgrades/right.h"

namespace {

// The order must match the enum's numeric values: waking wires rows_[i] to kTypes[i], while
// DrawRow and ShowPayable find the row by casting the type to an index.
constexpr std::array<_produce_sys_buttontype, Right5::kSkills> kTypes = {
    _produce_sys_buttontype::OffMultiply, _produce_sys_buttontype::OffTime,
    _produce_sys_buttontype::ClickEnerge};

GameDataManager& Data() {
    return GameDataManager::GetInstance();
}

// The tap-energy button hands the tutorial on to its next step.
void TutorialStep10() {
    if (Data()._playerdata.Guide) GameManager::events.tutorialStep.Invoke(10);
}

}  // namespace

// Returns a reference into the player record, so incrementing the result is the upgrade itself.
// The tap skill leaves the switch and is answered by the last return.
int& Right5::LevelOf(_produce_sys_buttontype type) {
    Player& p = Data()._playerdata;
    switch (type) {
        case _produce_sys_buttontype::OffMultiply:
            return p.OffMultiplyLv;
        case _produce_sys_buttontype::OffTime:
            return p.OffTimeLv;
        case _produce_sys_buttontype::ClickEnerge:
            break;
    }
    return p.ClickLv;
}

void Right5::on_panel_awake() {
    for (int i = 0; i < kSkills; ++i) {
        const std::string d = std::to_string(i);
        // Gives ID:211, ID:212 and ID:213 for i = 0, 1 and 2. The button and its image share this
        // one object name.
        const std::string id = "ID:21" + std::to_string(i + 1);
        SkillRow& r = rows_[i];
        r.fill = GetChildrensComponents<engine::Image>(d + "Fill");
        r.level = GetChildrensComponents<engine::Text>(d + "Level");
        r.describe = GetChildrensComponents<engine::Text>(d + "Describe");
        r.electric = GetChildrensComponents<engine::Image>(d + "electric");
        r.coast = GetChildrensComponents<engine::Text>(d + "Coast");
        r.button = GetChildrensComponents<engine::Button>(id);
        r.image = GetChildrensComponents<engine::Image>(id);
        // Must be read before ShowPayable first recolours the price, as this is the only copy of
        // the scene's colour to go back to.
        if (r.coast) r.price_on_white = r.coast->color;
        if (!r.fill || !r.level || !r.describe || !r.electric || !r.coast || !r.button)
            engine::Debug::LogError("Right5: " + gameObject().path() + " 缺少 " + id + " 的控件");
        // The listener holds a handle and tests it, so a press that arrives after the panel is
        // gone does nothing.
        engine::Handle<Right5> self(this);
        const _produce_sys_buttontype type = kTypes[i];
        if (r.button)
            r.button->onClick.AddListener([self, type] {
                if (self) self->OnClick(type);
            });
    }
    if (auto* own = GetChildrensComponents<engine::Scrollbar>("Scrollbar")) scrollbar = own;
    // The list's offset below its anchor, taken as the height used by the skills: a y of -600
    // gives 600.
    if (father) skills_height_ = -father->rectTransform.anchoredPosition.y;
}

void Right5::Init(const std::vector<const ButtonCons*>& button_list, std::vector<bool>& _record) {
    (void)button_list;
    // Only the address is kept, so the caller's vector must outlive its use here, and marks made
    // by AddButtons show up in the caller's copy.
    Record = &_record;
    engine::Debug::Log("--------------------------------数据出入完毕");
}

void Right5::AddButton_(int index) {
    if (index >= 0 && index < 5) AddButtons(index);
}

void Right5::AddButtons(int k) {
    if (!Record || !father) {
        engine::Debug::LogError("Right5: 没有 Record 或 father");
        return;
    }
    std::vector<bool>& record = *Record;
    auto& data = Data();
    const GameDataMgr& tables = GameDataMgr::GetInstance();
    // Each k covers a block of 28 part numbers, so k = 1 walks 28 to 55, cut off at kPartCount.
    // Parts that are locked, at their highest production level or already recorded are passed
    // over.
    for (int n = 28 * k; n < 28 * k + 28 && n < kPartCount; ++n) {
        const ButtonCons* row = tables.GetButtonCon(n);
        if (!row || !data.lockList.UnLock[n] || data._level.producedata[n] >= row->ProduceLvMax ||
            n >= static_cast<int>(record.size()) || record[n])
            continue;
        // Marking the part keeps a repeated call for the same k from listing it twice.
        record[n] = true;
        engine::GameObject* o = PoolManager::GetInstance().Getobj(ProduceOnClick::kPrefab);
        if (!o) continue;
        o->SetParent(father.get());
        // LayoutRows places rows in sibling order, so this puts the new row at the bottom of the
        // list.
        o->SetAsLastSibling();
        if (auto* produce = o->GetComponent<ProduceOnClick>()) produce->Init(n);
    }
    LayoutRows();
}

// The level is also the table row number; a level without a row gives an empty text. Multiply is a
// fraction, so 0.5 is formatted as 50 before the percent sign.
std::string Right5::Description(_produce_sys_buttontype type, int level) const {
    const ButtonCons2* row = GameDataMgr::GetInstance().GetButtonCon2(level);
    if (!row) return {};
    const std::string small = "\r\n\r\n<size=25><color=white>";
    switch (type) {
        case _produce_sys_buttontype::OffMultiply:
            return b1Text1 + small + b1Text2 + ": " + engine::FloatText(row->Multiply * 100.0f) +
                   "%</color></size>";
        case _produce_sys_buttontype::OffTime:
            return b2Text1 + small + b2Text2 + ": " + Tools::TimeToStr(row->OffTime) +
                   "</color></size>";
        case _produce_sys_buttontype::ClickEnerge:
            break;
    }
    return b3Text1 + "100%" + small + b3Text2 + ": " +
           Tools::NumberToStr(row->ClickEnerge, NumberNotation()) + "</color></size>";
}

void Right5::DrawRow(_produce_sys_buttontype type) {
    SkillRow& r = rows_[static_cast<int>(type)];
    const int L = LevelOf(type);
    const int M = SkillMaxLevel(type);
    engine::GameObject* icon = r.electric ? &r.electric->gameObject() : nullptr;
    SetText(r.describe.get(), Description(type, L));
    // At the highest level there is no next price, so the bar is filled, the price and icon go,
    // and the steps below are skipped.
    if (L >= M) {
        if (r.fill) r.fill->fillAmount = 1;
        SetText(r.level.get(), "Lv.MAX");
        SetText(r.coast.get(), "");
        SetActive(icon, false);
        return;
    }
    // Level 5 of 20 fills 0.25; without the casts the integer division would give 0.
    if (r.fill) r.fill->fillAmount = static_cast<float>(L) / static_cast<float>(M);
    SetText(r.level.get(), "Lv." + std::to_string(L));
    SetActive(icon, true);
    const bool video = IsVideoStep(L);
    if (r.electric) {
        r.electric->sprite = video ? ad : batter;
        const float s = video ? kVideoIconScale : 1.0f;
        r.electric->gameObject().rectTransform.localScale = {s, s};
    }
    if (video) {
        SetText(r.coast.get(), std::string(kVideoWord));
    } else {
        const ButtonCons2* row = GameDataMgr::GetInstance().GetButtonCon2(L);
        SetText(r.coast.get(),
                row ? Tools::NumberToStr(SkillPrice(*row, type), NumberNotation()) : "");
    }
}

// Recolours without touching the texts, which keeps it cheap enough for on_late_update.
// Highest-level and video steps need no energy and count as payable; a missing table row does not.
void Right5::ShowPayable(_produce_sys_buttontype type) {
    SkillRow& r = rows_[static_cast<int>(type)];
    const int L = LevelOf(type);
    bool payable = L >= SkillMaxLevel(type) || IsVideoStep(L);
    if (!payable) {
        const ButtonCons2* row = GameDataMgr::GetInstance().GetButtonCon2(L);
        payable = row && LongLong::Comepara(Data()._playerdata.energy, SkillPrice(*row, type));
    }
    if (r.image) r.image->color = payable ? engine::Color{1, 1, 1, 1} : engine::Color{0, 0, 0, 1};
    if (r.coast) r.coast->color = payable ? r.price_on_white : Right::kPriceOnBlack;
    // A skill at its highest level is bright but has nothing left to buy.
    ShowAffordable(r.button ? &r.button->gameObject() : nullptr,
                   payable && L < SkillMaxLevel(type));
}

void Right5::Refresh() {
    // Every full refresh, including one from a language change, also moves the scrollbar back to
    // 1.
    if (scrollbar) scrollbar->set_value(1);
    for (_produce_sys_buttontype type : kTypes) {
        DrawRow(type);
        ShowPayable(type);
    }
}

void Right5::OnClick(_produce_sys_buttontype type) {
    if (SDKManager::instance) SDKManager::instance->Shake(30);
    AudioManager::GetInstance().PlaySound("lvup_2");
    const bool tap = type == _produce_sys_buttontype::ClickEnerge;
    int& level = LevelOf(type);
    const int L = level;
    if (L >= SkillMaxLevel(type)) {
        if (!tap) engine::Debug::Log("已达到最大等级");
        if (tap) TutorialStep10();
        return;
    }
    if (IsVideoStep(L)) {
        engine::Handle<Right5> self(this);
        // The video answers later; the page may be gone by then, the player record is not.
        ADDS::GetInstance().ShowAdds(
            [self, type, tap] {
                // Looks the level up again when the video answers and needs no panel for it, so
                // the reward is kept even if the page has closed. Only the redraw depends on self.
                ++LevelOf(type);
                if (tap) EventCenter::GetInstance().EvenTrigger("ClickUp");
                if (self) self->DrawRow(type);
            },
            {}, _UMengEventType::BX009);
        return;
    }
    const ButtonCons2* row = GameDataMgr::GetInstance().GetButtonCon2(L);
    // Taken from the current level's row before the increment: going from level 4 to 5 costs the
    // price in row 4. Without a row the price stays 0, but the test below still refuses the
    // purchase.
    const int64_t price = row ? SkillPrice(*row, type) : 0;
    std::string& energy = Data()._playerdata.energy;
    if (row && LongLong::Comepara(energy, price)) {
        ++level;
        if (tap) EventCenter::GetInstance().EvenTrigger("ClickUp");
        energy = LongLong::minus(energy, price);
        DrawRow(type);
    } else {
        engine::Debug::Log("金币不足");
        if (GameManager::intance) GameManager::intance->NoEnergy();
    }
    // Reached after a purchase and after a refusal alike, so too little energy does not hold the
    // tutorial back.
    if (tap) TutorialStep10();
}

void Right5::ChangeLan(const std::any& info) {
    // b1Text1, b1Text2, b2Text1, b2Text2, b3Text1, b3Text2 by language.
    static constexpr std::array<std::array<const char*, 6>, 2> kLabels = {{
        {"额外10%离线能量生产", "能量生产", "额外10 % 离线时间", "离线时间上限", "点击能量生产",
         "能量产量"},
        {"Extra 10% offline energy", "Max offline energy", "Extra 10% offline time",
         "Max offline time", "Tap to get energy", "Current energy"},
    }};
    const auto lan = LanguageOf(info);
    if (!lan) return;
    // Pointers in the same order as the columns of kLabels; a change to one needs the same change
    // to the other.
    std::string* labels[] = {&b1Text1, &b1Text2, &b2Text1, &b2Text2, &b3Text1, &b3Text2};
    for (size_t i = 0; i < std::size(labels); ++i) *labels[i] = kLabels[*lan][i];
    // A hidden page only stores the new labels; its texts are not redrawn here.
    if (gameObject().activeInHierarchy()) Refresh();
}

// With an offset of 600 and three rows this is 600 + 3 * kRowPitch. The count -1 stands for no
// layout yet and adds nothing.
float Right5::ContentHeight() const {
    return skills_height_ +
           kRowPitch *
               static_cast<float>(laid_out_rows_ == static_cast<size_t>(-1) ? 0 : laid_out_rows_);
}

void Right5::LayoutRows() {
    if (!father) return;
    size_t shown = 0;
    for (size_t i = 0; i < father->childCount(); ++i) {
        engine::GameObject* row = father->GetChild(i);
        // Inactive children take no slot: for active, inactive, active the two visible rows sit at
        // 0 and -kRowPitch.
        if (!row->activeSelf()) continue;
        row->rectTransform.anchoredPosition = {0, -kRowPitch * static_cast<float>(shown)};
        ++shown;
    }
    laid_out_rows_ = shown;
    gameObject().rectTransform.sizeDelta.y = ContentHeight();
}

void Right5::on_late_update() {
    // The energy grows every second and with every tap.
    for (_produce_sys_buttontype type : kTypes) ShowPayable(type);
    // A row that reached its highest production level went back to the pool: close the gap.
    if (!father) return;
    size_t shown = 0;
    for (size_t i = 0; i < father->childCount(); ++i)
        if (father->GetChild(i)->activeSelf()) ++shown;
    // Comparing counts avoids a new layout on each update. A stored -1 never equals a real count,
    // so it forces a layout even for an empty list.
    if (shown != laid_out_rows_) LayoutRows();
}

void RegisterRight5Component() {
    engine::ComponentRegistry::Instance().Register<Right5>(
        "Right5", [](Right5& r, engine::ComponentFields& f) {
            f.ReadRef("father", r.father);
            f.Read("batter", r.batter);
            f.Read("ad", r.ad);
        });
}
