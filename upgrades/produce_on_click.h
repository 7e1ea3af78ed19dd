#pragma once
// One production-level row of the skill page: each level adds 5 % to a part's yield; the first
// is granted by a rewarded video, the others cost energy on a geometric scale. A row leaves for
// the pool when its part reaches the highest production level.
#include <any>
#include <string>

#include "core/tables.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "framework/event_center.h"

class ProduceOnClick : public engine::Component {
  public:
    static constexpr std::string_view kPrefab = "UI/Button_produce";
    static constexpr std::string_view kEnergyIcon = "Sprites/UI525/battery_ic";
    static constexpr std::string_view kVideoIcon = "Sprites/UI525/ad";
    // The price word of the video level, in both languages.
    static constexpr std::string_view kVideoWord = "Upade";

    // The part id of the row (the component's own object id is id()).
    int part_id() const { return _id; }
    void set_part_id(int value) { _id = value; }

    engine::Handle<engine::Image> Fill, elec, Picture, Icon;
    engine::Handle<engine::Button> button;
    engine::Handle<engine::Text> Coast, level, Describe;
    std::string NengLshengchan = "能量生产";
    std::string NengLshengcheng = "能量生成";
    std::string Name;

    void Init(int id);
    void Refresh(int id);
    void OnClick(int id);
    void Changelun(const std::any& info);

    // The row's two-line description: the boost in percent, then `energy` per second.
    std::string Description(const ButtonCons& row, int produce_level, int64_t energy) const;

  private:
    void on_awake() override;
    void on_enable() override;
    // Words and Name for language 0 or 1; false (nothing changed) for any other value.
    bool SetWords(int language);
    void DrawLevel(const ButtonCons& row, int p);
    void ShowPrice(int64_t price);

    int _id = 0;
    EventSubscription change_lan_;
};

void RegisterProduceOnClickComponent();
