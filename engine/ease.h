#pragma once
// Easing curves: pure functions from progress t in [0, 1] to eased progress, 0 at t = 0 and
// 1 at t = 1 exactly. Back and Elastic overshoot in between.
#include <array>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Progress outside [0, 1] is clamped.
float EaseValue(Ease ease, float t);
const char* EaseName(Ease ease);

}  // namespace engine
