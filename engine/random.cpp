/*
 * Produces a PCG32 sequence from one 64-bit state and maps its 32-bit outputs to integer and float
 * ranges. Each draw advances the state, so results depend on the seed and on the order of calls.
 * Rng() hands out the installed replacement, or else a built-in generator created on first use.
 */
#include "engine/random.h"

namespace engine {
namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
constexpr std::uint64_t kIncrement = 1442695040888963407ull;

Random*& Current() {
    static Random* current = nullptr;
    return current;
}

Random& BuiltIn() {
    static Random built_in;
    return built_in;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    NextUInt();
    state_ += seed;
    NextUInt();
}

std::uint32_t Random::NextUInt() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the left shift below 32 when rot is 0; shifting by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int min, int max) {
    // Equal bounds return without drawing, so the sequence does not advance.
    if (min == max) return min;
    const bool reversed = max < min;
    const std::int64_t lo = reversed ? max : min;
    // Subtracting in 64 bits keeps the span right where max - min would overflow an int.
    const auto span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(reversed ? min : max) - lo);
    // Unbiased: multiply-shift with rejection of the uneven low band.
    std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span. For a span of 10 it is 6, so products whose low half is under 6
        // are redrawn.
        const auto threshold = static_cast<std::uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    const auto offset = static_cast<std::int64_t>(m >> 32);
    // Reversed ranges exclude the lower end instead: (max, min].
    return static_cast<int>(reversed ? lo + 1 + offset : lo + offset);
}

float Random::Value() {
    // 24 random bits spread over [0, 1] with both ends reachable.
    return static_cast<float>(NextUInt() >> 8) / static_cast<float>(0xFFFFFF);
}

float Random::Range(float min, float max) {
    const float v = min + (max - min) * Value();
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    // Float rounding above can land just past an end, hence the clamp.
    return v < lo ? lo : (v > hi ? hi : v);
}

Random& Rng() {
    Random* current = Current();
    return current ? *current : BuiltIn();
}

void SetRng(Random* replacement) {
    Current() = replacement;
}

ScopedRng::ScopedRng(Random& replacement) : previous_(Current()) {
    Current() = &replacement;
}

ScopedRng::~ScopedRng() {
    // Nested scopes have to end in reverse order for this to restore the right generator.
    Current() = previous_;
}

}  // namespace engine
