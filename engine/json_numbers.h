#pragma once
// Numbers read from files others edit (scenes, prefabs, models). A value that the wanted type
// cannot hold is refused instead of converted: converting an out-of-range double to a float or
// an integer is undefined behaviour, not a clamp.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace engine {

// A finite number within the range of a float.
inline bool FloatOf(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) return false;
    out = static_cast<float>(d);
    return true;
}

// A number within the range of the integer type T; a fraction is cut off as a cast would.
template <typename T>
bool IntegerOf(const nlohmann::json& v, T& out) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    using Limits = std::numeric_limits<T>;
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(Limits::max())) return false;
        out = static_cast<T>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(Limits::max()))
                return false;
        } else {
            if (i < static_cast<int64_t>(Limits::min()) || i > static_cast<int64_t>(Limits::max()))
                return false;
        }
        out = static_cast<T>(i);
        return true;
    }
    if (!v.is_number_float()) return false;
    const double d = std::trunc(v.get<double>());
    // min() and max() + 1 are powers of two, so both bounds are exact doubles.
    if (!(d >= static_cast<double>(Limits::min()) &&
          d < static_cast<double>(Limits::max() / 2 + 1) * 2.0))
        return false;
    out = static_cast<T>(d);
    return true;
}

}  // namespace engine
