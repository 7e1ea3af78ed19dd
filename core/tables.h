#pragma once
// The game's two configuration tables: 140 part rows and 26 skill rows, read once from the
// packaged JSON and never changed afterwards.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/part_material.h"
#include "framework/base.h"

inline constexpr int kButtonRows = 140;
inline constexpr int kButton2Rows = 26;
inline constexpr int kPanelCount = 20;
inline constexpr int kPartsPerPanel = 7;

// One upgradable part. Field order is the order of keys in "Json/jsondata".
struct ButtonCons {
    std::string ID;    // text label, only for diagnostics
    std::string Name;  // Chinese name
    std::string Sprite;
    float LvMax = 0;
    int64_t Capacity = 0;
    int64_t LvUpCoast = 0;
    int UnlockID1 = -1;  // -1 unlocks at the first check, -2 never by the check
    int UnlockLv1 = 0;
    int UnlockID2 = -1;  // -1: no second condition
    int UnlockLv2 = 0;
    int UnlockID3 = -1;  // -1: no third condition
    int UnlockLv3 = 0;
    int Num = 0;  // part id, the lookup key
    std::string Material;
    float LvUpCon = 0;
    int64_t Income_lv0 = 0;
    int64_t Income_lv1 = 0;
    int64_t Income_lv2 = 0;
    int64_t Income_lv3 = 0;
    int64_t Income_lv4 = 0;
    int64_t Income_lv5 = 0;
    int64_t Income_lv6 = 0;
    int ProduceLvMax = 0;
    float ProduceMultiply = 0;  // base extra yield, 0.1 = 10 %
    int64_t ProuduceLvCoast = 0;
    float ProuduceCon = 0;
    float Scal = 0;
    float DeMax = 0;
    float DeMin = 0;
    std::string EnName;
    float Metallic = 0;
    float Smoothness = 0;
    std::string PPosition;  // attachment point of the upgrade particle on the Mecha model

    bool operator==(const ButtonCons&) const = default;
};

struct ButtonList {
    std::vector<ButtonCons> ConsList;
};

// Effects and prices of the three skills at one level. Field order is that of "Json/jsondata2".
struct ButtonCons2 {
    int Level = 0;
    float Multiply = 0;  // offline bonus, 0.1 = 10 %
    int64_t MultiplyCoast = 0;
    int OffTime = 0;  // minutes
    int64_t OffTimeCoast = 0;
    int64_t ClickEnerge = 0;
    int64_t ClickECoast = 0;

    bool operator==(const ButtonCons2&) const = default;
};

struct Button2List {
    std::vector<ButtonCons2> cons2List;
};

// Parse results of one table text; on failure `error` names the file and, where known, the row.
struct ButtonListParse {
    ButtonList list;
    std::string error;
};
struct Button2ListParse {
    Button2List list;
    std::string error;
};
ButtonListParse ParseButtonList(std::string_view text, std::string_view file_name);
Button2ListParse ParseButton2List(std::string_view text, std::string_view file_name);

// Owner of the configuration tables and their indexes. Created on first use, which loads
// "Json/jsondata" and "Json/jsondata2"; a table that cannot be loaded is logged as an error and
// leaves every index empty, so lookups miss instead of crashing.
class GameDataMgr : public BASE<GameDataMgr> {
  public:
    GameDataMgr();
    GameDataMgr(const GameDataMgr&) = delete;
    GameDataMgr& operator=(const GameDataMgr&) = delete;

    // Replaces the tables with these texts and rebuilds every index. Returns false (after
    // logging the reason) when either text is unusable; the indexes are then empty.
    bool LoadTexts(std::string_view part_text, std::string_view skill_text,
                   std::string_view part_name = "Json/jsondata",
                   std::string_view skill_name = "Json/jsondata2");

    // The row whose Num is id, or nullptr with a logged diagnostic.
    const ButtonCons* GetButtonCon(int id) const;
    // The skill row of a level 0-25, or nullptr with a logged diagnostic.
    const ButtonCons2* GetButtonCon2(int level) const;

    bool loaded() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Rows point into buttonList / button2List, which never change after loading.
    std::map<int, const ButtonCons*> ButtonDic;
    std::map<int, std::vector<const ButtonCons*>> robt_type_dic1;
    std::map<int, std::vector<const ButtonCons*>> robt_type_dic2;
    std::map<int, std::vector<const ButtonCons*>> robt_type_dic3;
    std::map<int, std::vector<const ButtonCons*>> robt_type_dic4;
    std::map<int, std::vector<const ButtonCons*>> robt_type_dic5;
    std::map<int, std::vector<const ButtonCons*>> panel_type_dic;
    std::map<int, const ButtonCons2*> _button2_level_dic;
    // Entry i is the material of row i; rows naming the same path share one material.
    std::vector<std::shared_ptr<PartMaterial>> Materials;
    int b = -1;
    ButtonList buttonList;
    Button2List button2List;

    // The part map of Mecha 1-5 (robt_type_dic1 ... robt_type_dic5), nullptr for other values.
    const std::map<int, std::vector<const ButtonCons*>>* RobotDic(int mecha) const;

  private:
    // The map of Mecha 1-5 with the constness of `self`, nullptr for other values.
    template <typename Self>
    static auto DicOf(Self& self, int mecha) -> decltype(&self.robt_type_dic1) {
        switch (mecha) {
            case 1:
                return &self.robt_type_dic1;
            case 2:
                return &self.robt_type_dic2;
            case 3:
                return &self.robt_type_dic3;
            case 4:
                return &self.robt_type_dic4;
            case 5:
                return &self.robt_type_dic5;
            default:
                return nullptr;
        }
    }
    void Clear();
    bool Fail(std::string message);
    void Chaifen_dic();

    std::string error_;
};
