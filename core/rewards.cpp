#include "core/rewards.h"

#include <limits>
#include <string>

#include "core/game_manager.h"
#include "engine/log.h"

int64_t SecondsTimes(int64_t seconds, int64_t per_second) {
    int64_t out = 0;
    if (__builtin_mul_overflow(seconds, per_second, &out)) {
        engine::Debug::LogWarning("收益超出范围: " + std::to_string(seconds) + " 秒");
        return (seconds < 0) != (per_second < 0) ? std::numeric_limits<int64_t>::min()
                                                 : std::numeric_limits<int64_t>::max();
    }
    return out;
}

int64_t SecondsOfProduction(int64_t seconds) {
    const int64_t per_second =
        GameManager::intance ? GameManager::intance->production.ProduceValue() : 0;
    return SecondsTimes(seconds, per_second);
}
