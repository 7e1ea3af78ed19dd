#pragma once
// The visual-parts table: per visual-part id (1101 ... 5407), the range over which a part's
// build-state shader parameter moves as its level rises.
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "framework/local_config.h"

struct Config_Parts {
    int id = 0;
    float min = 0;
    float max = 0;
};

template <>
struct ConfigRecord<Config_Parts> {
    static constexpr std::string_view name = "Config_Parts";
    static constexpr auto fields =
        std::tuple{ConfigField<Config_Parts, int>{"id", &Config_Parts::id},
                   ConfigField<Config_Parts, float>{"min", &Config_Parts::min},
                   ConfigField<Config_Parts, float>{"max", &Config_Parts::max}};
};

class Config_PartsManager {
  public:
    // Reads "Config/Config_Parts" again, replacing what was loaded before. A repeated id keeps
    // its first row (the others are logged as errors).
    void LoadData();
    // Fills the table from rows already read (tests, tools).
    void SetRows(std::vector<Config_Parts> rows);

    // The row of `id`, or nullptr.
    const Config_Parts* GetData(int id) const;
    bool JudgeHasData(int id) const { return dict.count(id) != 0; }
    const std::vector<Config_Parts>& GetList() const { return list; }
    const std::map<int, Config_Parts>& GetDict() const { return dict; }

  private:
    std::map<int, Config_Parts> dict;
    std::vector<Config_Parts> list;
};

class LoadConfigData {
  public:
    // Loads the local configuration; the gate and the loading screen call it.
    static void Init();
    static Config_PartsManager& config_PartsManager();
};
