#include "core/formulas.h"

#include <cmath>
#include <limits>

#include "core/tools.h"

int64_t RoundPrice(float price) {
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr float kLimit = 9223372036854775808.0f;
    if (std::isnan(price)) return 0;
    if (price >= kLimit) return std::numeric_limits<int64_t>::max();
    if (price < -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::nearbyint(price));
}

PartStep NextPartStep(const ButtonCons& row, int level, int multiplier) {
    PartStep step;
    const float lv_max = row.LvMax;
    if (!(float(level) < lv_max)) return step;
    if (lv_max > float(multiplier + level)) {
        // The sum of the level numbers level ... level + multiplier - 1, times the level price:
        // the very first level costs nothing.
        const int64_t levels = int64_t(multiplier) + 2 * int64_t(level) - 1;
        const float base = float(row.LvUpCoast * levels);
        step.kind = PartStep::Kind::Ordinary;
        step.price = RoundPrice(row.LvUpCon * base * float(multiplier) * 0.5f);
        step.new_level = level + multiplier;
    } else {
        // The last step is priced like two levels, whatever the number of levels it buys.
        const float base = (lv_max + float(level)) * float(row.LvUpCoast);
        step.kind = PartStep::Kind::Final;
        step.price = RoundPrice(row.LvUpCon * base);
        step.new_level = int(lv_max);
    }
    return step;
}

int64_t ProduceLevelPrice(const ButtonCons& row, int level) {
    if (level <= 0) return 0;
    // The power is taken in double and stored as a float, as the engine's float power does.
    const float growth = float(std::pow(double(row.ProuduceCon), double(level)));
    return Tools::LongXFloat(row.ProuduceLvCoast, growth);
}

int SkillMaxLevel(_produce_sys_buttontype type) {
    return type == _produce_sys_buttontype::OffMultiply ? 20 : 25;
}

bool IsVideoStep(int level) {
    return level != 1 && level % 5 == 1;
}

int64_t SkillPrice(const ButtonCons2& row, _produce_sys_buttontype type) {
    switch (type) {
        case _produce_sys_buttontype::OffMultiply:
            return row.MultiplyCoast;
        case _produce_sys_buttontype::OffTime:
            return row.OffTimeCoast;
        case _produce_sys_buttontype::ClickEnerge:
            return row.ClickECoast;
    }
    return 0;
}
