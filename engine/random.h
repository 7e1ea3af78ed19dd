#pragma once
// The game's randomness: one seedable generator with the ranges of the engine the game was
// written for, and a process-wide instance that tests reseed or replace.
#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    virtual ~Random() = default;

    void Seed(std::uint64_t seed);

    // Uniform in [min, max): max is excluded; min when max == min; (max, min] when max < min.
    virtual int Range(int min, int max);
    // Uniform in [min, max], both ends included (in either order).
    virtual float Range(float min, float max);
    // Uniform in [0, 1], both ends included.
    virtual float Value();

    // Next raw 32 bits of the sequence (PCG32: the same on every platform for a seed).
    std::uint32_t NextUInt();

  private:
    std::uint64_t state_ = 0;
};

// The generator game code draws from. It starts from a fixed seed, so a headless run repeats
// itself; the desktop game seeds it once at start-up.
Random& Rng();
// Makes `replacement` the process-wide generator (not owned); nullptr restores the built-in one.
void SetRng(Random* replacement);

// Replaces the process-wide generator for the lifetime of the scope.
class ScopedRng {
  public:
    explicit ScopedRng(Random& replacement);
    ~ScopedRng();
    ScopedRng(const ScopedRng&) = delete;
    ScopedRng& operator=(const ScopedRng&) = delete;

  private:
    Random* previous_;
};

}  // namespace engine
