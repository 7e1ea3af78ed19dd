// Energy arithmetic against the raw cost of moving the same bytes, against GMP's own additions on
// numbers it holds (the tick's add against mpz_add_ui, a long add against mpz_add), and against
// GMP's round trip through text (how the energy would be updated if it were held by GMP but saved
// as digits).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/long_long.h"
#include "core/tools.h"

#ifdef GORVATH_HAVE_GMP
#include <gmp.h>
#endif

namespace {

std::string RandomDigits(size_t n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::string s(n, '0');
    for (char& c : s) c = static_cast<char>('0' + rng() % 10);
    s[0] = '7';
    return s;
}

constexpr int64_t kProduce = 987654321987654;

void BM_Plus20And19Digits(benchmark::State& state) {
    const std::string a = "98765432109876543210", b = "1234567890123456789";
    std::string sum;
    for (auto _ : state) {
        sum = LongLong::Plus(a, b);
        benchmark::DoNotOptimize(sum.data());
    }
}
BENCHMARK(BM_Plus20And19Digits);

void BM_PlusLong(benchmark::State& state) {
    const int previous = long_long_internal::UseKernelLevel(static_cast<int>(state.range(1)));
    const auto n = static_cast<size_t>(state.range(0));
    const std::string a = RandomDigits(n, 1), b = RandomDigits(n, 2);
    // The sum is kept like the energy is, so its memory is reused rather than handed back to the
    // system and faulted in again on every call.
    std::string sum;
    for (auto _ : state) {
        sum = LongLong::Plus(a, b);
        benchmark::DoNotOptimize(sum.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    const int level =
        std::min<int>(static_cast<int>(state.range(1)), long_long_internal::BestKernelLevel());
    state.SetLabel(level == 2 ? "avx512" : level == 1 ? "avx2" : "portable");
    long_long_internal::UseKernelLevel(previous);
}
BENCHMARK(BM_PlusLong)->ArgsProduct({{1000, 100000}, {2, 1, 0}});

void BM_Memcpy(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    const std::string a = RandomDigits(n, 1);
    std::vector<char> out(n);
    for (auto _ : state) {
        std::memcpy(out.data(), a.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Memcpy)->Arg(1000)->Arg(100000);

// The tick: energy = Plus(energy, produce), with the production a 64-bit integer.
void BM_TickInPlace(benchmark::State& state) {
    std::string energy = RandomDigits(static_cast<size_t>(state.range(0)), 3);
    for (auto _ : state) {
        LongLong::PlusInPlace(energy, kProduce);
        benchmark::DoNotOptimize(energy.data());
    }
}
BENCHMARK(BM_TickInPlace)->Arg(20)->Arg(100000);

// The tick with a production that changes on every tick (sixteen in turn), the worst case for
// the words of the last production kept between ticks.
void BM_TickInPlaceChanging(benchmark::State& state) {
    std::string energy = RandomDigits(static_cast<size_t>(state.range(0)), 3);
    int64_t produce[16];
    for (int i = 0; i < 16; ++i) produce[i] = kProduce + i * 7919;
    unsigned i = 0;
    for (auto _ : state) {
        LongLong::PlusInPlace(energy, produce[i++ & 15]);
        benchmark::DoNotOptimize(energy.data());
    }
}
BENCHMARK(BM_TickInPlaceChanging)->Arg(100000);

// The same with the production held as its decimal text.
void BM_TickInPlaceText(benchmark::State& state) {
    std::string energy = RandomDigits(static_cast<size_t>(state.range(0)), 3);
    const std::string produce = std::to_string(kProduce);
    for (auto _ : state) {
        LongLong::PlusInPlace(energy, produce);
        benchmark::DoNotOptimize(energy.data());
    }
}
BENCHMARK(BM_TickInPlaceText)->Arg(20)->Arg(100000);

void BM_TickCopy(benchmark::State& state) {
    std::string energy = RandomDigits(static_cast<size_t>(state.range(0)), 3);
    for (auto _ : state) {
        energy = LongLong::Plus(energy, kProduce);
        benchmark::DoNotOptimize(energy.data());
    }
}
BENCHMARK(BM_TickCopy)->Arg(20)->Arg(100000);

void BM_ComeparaPrice(benchmark::State& state) {
    const std::string energy = RandomDigits(static_cast<size_t>(state.range(0)), 4);
    for (auto _ : state) benchmark::DoNotOptimize(LongLong::Comepara(energy, kProduce));
}
BENCHMARK(BM_ComeparaPrice)->Arg(20)->Arg(100000);

// Buying a part: energy = minus(energy, price).
void BM_MinusPrice(benchmark::State& state) {
    const std::string energy = RandomDigits(static_cast<size_t>(state.range(0)), 4);
    std::string rest;
    for (auto _ : state) {
        rest = LongLong::minus(energy, kProduce);
        benchmark::DoNotOptimize(rest.data());
    }
}
BENCHMARK(BM_MinusPrice)->Arg(20)->Arg(100000);

void BM_NumberToStrText(benchmark::State& state) {
    const std::string energy = RandomDigits(18, 5);
    for (auto _ : state) benchmark::DoNotOptimize(Tools::NumberToStr(energy));
}
BENCHMARK(BM_NumberToStrText);

// A price in the upgrade panel: two decimals of its unit through the double text form.
void BM_NumberToStrInteger(benchmark::State& state) {
    int64_t price = 123456789012;
    for (auto _ : state) benchmark::DoNotOptimize(Tools::NumberToStr(price));
}
BENCHMARK(BM_NumberToStrInteger);

#ifdef GORVATH_HAVE_GMP

// The tick as GMP does it on a number it holds.
void BM_GmpAddUi(benchmark::State& state) {
    const std::string energy = RandomDigits(static_cast<size_t>(state.range(0)), 3);
    mpz_t x;
    mpz_init_set_str(x, energy.c_str(), 10);
    for (auto _ : state) {
        mpz_add_ui(x, x, static_cast<unsigned long>(kProduce));
        benchmark::DoNotOptimize(mpz_limbs_read(x));
    }
    mpz_clear(x);
}
BENCHMARK(BM_GmpAddUi)->Arg(20)->Arg(100000);

// Two long numbers GMP holds, summed into a third it has room for.
void BM_GmpAdd(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    mpz_t x, y, z;
    mpz_init_set_str(x, RandomDigits(n, 1).c_str(), 10);
    mpz_init_set_str(y, RandomDigits(n, 2).c_str(), 10);
    mpz_init(z);
    mpz_add(z, x, y);
    for (auto _ : state) {
        mpz_add(z, x, y);
        benchmark::DoNotOptimize(mpz_limbs_read(z));
    }
    mpz_clears(x, y, z, nullptr);
}
BENCHMARK(BM_GmpAdd)->Arg(1000)->Arg(100000);

void BM_GmpPlusRoundTrip(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    const std::string a = RandomDigits(n, 1), b = RandomDigits(n, 2);
    mpz_t x, y;
    mpz_inits(x, y, nullptr);
    std::vector<char> out(n + 2);
    for (auto _ : state) {
        mpz_set_str(x, a.c_str(), 10);
        mpz_set_str(y, b.c_str(), 10);
        mpz_add(x, x, y);
        benchmark::DoNotOptimize(mpz_get_str(out.data(), 10, x));
    }
    mpz_clears(x, y, nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_GmpPlusRoundTrip)->Arg(20)->Arg(1000)->Arg(100000);

void BM_GmpTickRoundTrip(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::string energy = RandomDigits(n, 3);
    mpz_t x;
    mpz_init(x);
    std::vector<char> out(n + 2);
    for (auto _ : state) {
        mpz_set_str(x, energy.c_str(), 10);
        mpz_add_ui(x, x, static_cast<unsigned long>(kProduce));
        benchmark::DoNotOptimize(mpz_get_str(out.data(), 10, x));
    }
    mpz_clear(x);
}
BENCHMARK(BM_GmpTickRoundTrip)->Arg(20)->Arg(100000);

#endif

}  // namespace

BENCHMARK_MAIN();
