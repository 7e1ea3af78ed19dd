#include "core/long_long.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>

#include "engine/log.h"
#include "engine/number_format.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define GORVATH_LONG_LONG_AVX2 1
#endif

namespace {

[[noreturn]] void ThrowFormat(std::string_view text) {
    constexpr size_t kShown = 40;
    std::string shown(text.substr(0, kShown));
    if (text.size() > kShown) shown += "...";
    throw BigNumberFormatError("输入字符串的格式不正确: \"" + shown + "\"");
}

inline bool IsDigit(char c) {
    return static_cast<unsigned char>(c - '0') <= 9;
}

// ---- Portable loops ----

// Eight digits at a time in 64-bit words. A word is read the way the digits lie in memory, so
// its lowest byte holds the most significant digit of the eight.
static_assert(std::endian::native == std::endian::little);
constexpr uint64_t kZeros = 0x3030303030303030;

inline uint64_t Load8(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

inline bool EightDigits(uint64_t w) {
    constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0;
    // Every high nibble 3 first, so that adding 6 cannot run into the next byte.
    return (w & kHigh) == kZeros && ((w + 0x0606060606060606) & kHigh) == kZeros;
}

bool AllDigitsPortable(const char* p, size_t n) {
    if (n < 8) {
        unsigned bad = 0;
        for (size_t i = 0; i < n; ++i) bad |= static_cast<unsigned char>(p[i] - '0') > 9 ? 1 : 0;
        return bad == 0;
    }
    bool ok = EightDigits(Load8(p + n - 8));  // the last word may overlap the one before
    for (size_t i = 0; i + 8 <= n; i += 8) ok &= EightDigits(Load8(p + i));
    return ok;
}

bool CopyCheckedPortable(const char* src, size_t n, char* dst) {
    if (n > 0) std::memcpy(dst, src, n);
    return AllDigitsPortable(src, n);
}

// The first k < 8 digits of p as a word of eight, zeros in front. `room` says whether eight
// bytes may be read from p.
inline uint64_t LoadLeading(const char* p, size_t k, bool room) {
    uint64_t w = 0;
    if (room) {
        w = Load8(p);
    } else {
        for (size_t i = 0; i < k; ++i)
            w |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return (w << (8 * (8 - k))) | (kZeros >> (8 * k));
}

// Writes the last k < 8 digits of a word of eight to out.
inline void StoreLast(char* out, uint64_t digits, size_t k) {
    const char* from = reinterpret_cast<const char*>(&digits) + 8 - k;
    if (k >= 4) {
        // Two four-byte stores that overlap in the middle.
        std::memcpy(out, from, 4);
        std::memcpy(out + k - 4, from + k - 4, 4);
    } else {
        for (size_t i = 0; i < k; ++i) out[i] = from[i];
    }
}

// Adds two words of eight digits plus carry. Turned around, the least significant digit is the
// low byte; with 246 added to every digit sum the 64-bit addition ripples the decimal carries (a
// byte of 10 or more overflows into the next), and the bytes that did not overflow, still 246
// too high and so with their top bit set, get it taken off. The top byte's bit tells whether
// the word carried out.
inline unsigned AddDigitWords(uint64_t wx, uint64_t wy, unsigned carry, uint64_t& digits) {
    uint64_t t = __builtin_bswap64(wx + wy) + 0x9696969696969696 + carry;
    unsigned carry_out = static_cast<unsigned>(~t >> 63);
    t -= ((t >> 7) & 0x0101010101010101) * 246;
    digits = __builtin_bswap64(t + kZeros);
    return carry_out;
}

// The same for words not yet checked; `ok` is cleared when one holds a non-digit.
inline unsigned AddWord(uint64_t wx, uint64_t wy, unsigned carry, uint64_t& digits, bool& ok) {
    // Both checks run, without a branch between them.
    ok &= static_cast<unsigned>(EightDigits(wx)) & static_cast<unsigned>(EightDigits(wy));
    return AddDigitWords(wx, wy, carry, digits);
}

// Adds the n-digit windows x and y (most significant first) plus carry into out, which may be
// x itself. Returns the carry out of the first digit; `bad` is set on a non-digit. `room` says
// whether eight bytes may be read from the start of x and y even when n is smaller.
unsigned AddWords(const char* x, const char* y, size_t n, char* out, unsigned carry, bool& bad,
                  bool room = false) {
    bool ok = true;
    size_t k = n;
    for (; k >= 8; k -= 8) {
        uint64_t digits;
        carry = AddWord(Load8(x + k - 8), Load8(y + k - 8), carry, digits, ok);
        std::memcpy(out + k - 8, &digits, 8);
    }
    if (k > 0) {
        room = room || n >= 8;
        uint64_t digits;
        AddWord(LoadLeading(x, k, room), LoadLeading(y, k, room), carry, digits, ok);
        // A carry out of the leading digits lands in the zero in front of them.
        carry = ((digits >> (8 * (7 - k))) & 0xFF) == '1' ? 1u : 0u;
        StoreLast(out, digits, k);
    }
    if (!ok) bad = true;
    return carry;
}

// Subtracts two words of eight digits and a borrow. Turned around as in AddWord, the 64-bit
// subtraction borrows exactly where the decimal one does; a byte that went below zero shows its
// top bit and gets 10 back.
inline unsigned SubWord(uint64_t wx, uint64_t wy, unsigned borrow, uint64_t& digits) {
    uint64_t t = __builtin_bswap64(wx) - __builtin_bswap64(wy) - borrow;
    unsigned borrow_out = static_cast<unsigned>(t >> 63);
    t -= ((t >> 7) & 0x0101010101010101) * 246;
    digits = __builtin_bswap64(t + kZeros);
    return borrow_out;
}

// x - y - borrow for the checked n-digit windows x and y into out; returns the borrow out.
unsigned SubWords(const char* x, const char* y, size_t n, char* out, unsigned borrow) {
    size_t k = n;
    for (; k >= 8; k -= 8) {
        uint64_t digits;
        borrow = SubWord(Load8(x + k - 8), Load8(y + k - 8), borrow, digits);
        std::memcpy(out + k - 8, &digits, 8);
    }
    if (k > 0) {
        bool room = n >= 8;
        uint64_t digits;
        SubWord(LoadLeading(x, k, room), LoadLeading(y, k, room), borrow, digits);
        // A borrow out of the leading digits turns the zero in front of them into a nine.
        borrow = ((digits >> (8 * (7 - k))) & 0xFF) == '9' ? 1u : 0u;
        StoreLast(out, digits, k);
    }
    return borrow;
}

// ---- AVX2 loops, 32 digits a step ----

#ifdef GORVATH_LONG_LONG_AVX2

// Checks n characters for digits, copying them to dst on the way when kCopy.
template <bool kCopy>
__attribute__((target("avx2"))) bool CheckDigitsAvx2(const char* src, size_t n, char* dst) {
    const __m256i zero = _mm256_set1_epi8('0');
    const __m256i nine = _mm256_set1_epi8(9);
    __m256i bad = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        bad = _mm256_or_si256(bad, _mm256_subs_epu8(_mm256_sub_epi8(v, zero), nine));
        if constexpr (kCopy) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), v);
    }
    if (!_mm256_testz_si256(bad, bad)) return false;
    return kCopy ? CopyCheckedPortable(src + i, n - i, dst + i) : AllDigitsPortable(src + i, n - i);
}

// The four 8-digit lanes of a 32-digit block, lane 0 the most significant, come out of a mask
// with the least significant lane at bit 0 here.
constexpr uint8_t kReverse4[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};

// A one in each 64-bit lane named by a reversed 4-bit mask.
struct LaneOnes {
    alignas(32) uint64_t lanes[16][4];
    constexpr LaneOnes() : lanes() {
        for (unsigned m = 0; m < 16; ++m)
            for (unsigned lane = 0; lane < 4; ++lane) lanes[m][lane] = (m >> (3 - lane)) & 1;
    }
};
constexpr LaneOnes kLaneOnes;

struct DigitCheck {
    __m256i low, high;  // the smallest and largest characters seen
};

// Adds the 32-digit blocks x and y plus carry into out; returns the carry out.
// Each 8-digit lane is turned around so that its least significant digit is the low byte; adding
// 246 to every digit sum then lets the 64-bit addition ripple the decimal carries within the lane
// (a byte of 10 or more overflows into the next one), and bytes that did not overflow keep 246
// too much, which the final unsigned minimum takes off.
__attribute__((target("avx2"), always_inline)) inline unsigned AddBlockAvx2(
    const char* x, const char* y, char* out, unsigned carry, DigitCheck& check) {
    const __m256i reverse_lanes =
        _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1,
                         0, 15, 14, 13, 12, 11, 10, 9, 8);
    // '0' + '0' + 150 = 246.
    const __m256i offset = _mm256_set1_epi8(static_cast<char>(150));
    const __m256i minus_246 = _mm256_set1_epi8(10);
    __m256i vx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x));
    __m256i vy = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y));
    check.low = _mm256_min_epu8(check.low, _mm256_min_epu8(vx, vy));
    check.high = _mm256_max_epu8(check.high, _mm256_max_epu8(vx, vy));
    __m256i sum = _mm256_shuffle_epi8(_mm256_add_epi8(vx, vy), reverse_lanes);
    __m256i t = _mm256_add_epi64(sum, offset);
    // A lane that carried out has lost its top byte's 246, so its sign bit is clear; a lane of
    // all nines passes a carry on. With one bit per lane, the carry into every lane is
    // ((generate << 1 | carry) + propagate) ^ propagate, and bit 4 is the carry out.
    unsigned generate =
        kReverse4[~static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(t))) & 15];
    unsigned propagate = kReverse4[_mm256_movemask_pd(
        _mm256_castsi256_pd(_mm256_cmpeq_epi64(t, _mm256_set1_epi64x(-1))))];
    unsigned settled = ((generate << 1) | carry) + propagate;
    t = _mm256_add_epi64(t, _mm256_load_si256(reinterpret_cast<const __m256i*>(
                                kLaneOnes.lanes[(settled ^ propagate) & 15])));
    __m256i digits = _mm256_min_epu8(t, _mm256_add_epi8(t, minus_246));
    digits = _mm256_add_epi8(digits, _mm256_set1_epi8('0'));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_shuffle_epi8(digits, reverse_lanes));
    return settled >> 4;
}

__attribute__((target("avx2"))) unsigned AddWindowAvx2(const char* x, const char* y, size_t n,
                                                       char* out, unsigned carry, bool& bad) {
    DigitCheck check{_mm256_set1_epi8('0'), _mm256_set1_epi8('9')};
    size_t k = n;
    while (k >= 32) {
        k -= 32;
        carry = AddBlockAvx2(x + k, y + k, out + k, carry, check);
    }
    // The leading digits, if any; the blocks after them leave room to read whole words.
    if (k > 0) carry = AddWords(x, y, k, out, carry, bad, n >= 32);
    __m256i low_ok =
        _mm256_cmpeq_epi8(_mm256_max_epu8(check.low, _mm256_set1_epi8('0')), check.low);
    __m256i high_ok =
        _mm256_cmpeq_epi8(_mm256_min_epu8(check.high, _mm256_set1_epi8('9')), check.high);
    if (_mm256_movemask_epi8(_mm256_and_si256(low_ok, high_ok)) != -1) bad = true;
    return carry;
}

// ---- AVX-512 loop, 64 digits a step ----

#define GORVATH_AVX512 "avx512f,avx512bw,avx512vbmi"

// Turns a block around; the zero-masked form, since GCC 12 warns about the undefined fill of
// the plain one.
__attribute__((target(GORVATH_AVX512), always_inline)) inline __m512i Turn(__m512i turn,
                                                                           __m512i v) {
    return _mm512_maskz_permutexvar_epi8(~0ull, turn, v);
}

// Each 64-digit block is turned around, least significant digit first, so that a carry moves
// toward the higher bits of the block's masks: with `generate` the digits whose sums reach 10
// and `propagate` those summing to exactly 9, the carries into every digit are
// ((generate << 1 | carry) + propagate) ^ propagate, one 64-bit addition whose own carry, with
// the top digit's generate, goes on into the next block.
__attribute__((target(GORVATH_AVX512))) unsigned AddWindowAvx512(const char* x, const char* y,
                                                                 size_t n, char* out,
                                                                 unsigned carry, bool& bad) {
    alignas(64) static constexpr uint8_t kTurn[64] = {
        63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42,
        41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20,
        19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0};
    const __m512i turn = _mm512_load_si512(kTurn);
    const __m512i zero = _mm512_set1_epi8('0');
    const __m512i nine = _mm512_set1_epi8('9');
    const __m512i ten = _mm512_set1_epi8(10);
    const __m512i one = _mm512_set1_epi8(1);
    __m512i low = zero, high = nine;
    unsigned long long c = carry;
    size_t k = n;
    while (k >= 64) {
        k -= 64;
        const __m512i vx = _mm512_loadu_si512(x + k);
        const __m512i vy = _mm512_loadu_si512(y + k);
        low = _mm512_min_epu8(low, _mm512_min_epu8(vx, vy));
        high = _mm512_max_epu8(high, _mm512_max_epu8(vx, vy));
        // '0' plus the digit sum, 0 to 18.
        const __m512i sum = Turn(turn, _mm512_sub_epi8(_mm512_add_epi8(vx, vy), zero));
        const unsigned long long generate = _mm512_cmpgt_epu8_mask(sum, nine);
        const unsigned long long propagate = _mm512_cmpeq_epi8_mask(sum, nine);
        unsigned long long settled;
        const bool out_of_sum = __builtin_uaddll_overflow((generate << 1) | c, propagate, &settled);
        const __m512i with_carry = _mm512_mask_add_epi8(sum, settled ^ propagate, sum, one);
        const __m512i digits = _mm512_mask_sub_epi8(
            with_carry, _mm512_cmpgt_epu8_mask(with_carry, nine), with_carry, ten);
        _mm512_storeu_si512(out + k, Turn(turn, digits));
        c = out_of_sum | (generate >> 63);
    }
    const __mmask64 in_range =
        _mm512_cmpge_epu8_mask(low, zero) & _mm512_cmple_epu8_mask(high, nine);
    if (in_range != ~0ull) bad = true;
    // The leading digits; the blocks after them leave room to read whole words.
    if (k >= 32) return AddWindowAvx2(x, y, k, out, static_cast<unsigned>(c), bad);
    if (k > 0) return AddWords(x, y, k, out, static_cast<unsigned>(c), bad, true);
    return static_cast<unsigned>(c);
}

enum Level { kPortable = 0, kAvx2 = 1, kAvx512 = 2 };

int BestLevel() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi"))
        return kAvx512;
    return __builtin_cpu_supports("avx2") ? kAvx2 : kPortable;
}

int g_level = BestLevel();

#else

enum Level { kPortable = 0 };
int BestLevel() {
    return kPortable;
}
int g_level = kPortable;

#endif

// The vector loops only pay for themselves past a few blocks (unused where none is built).
[[maybe_unused]] bool Vector(int level, size_t n) {
    return g_level >= level && n >= (level == 1 ? 64u : 128u);
}

bool AllDigits(const char* p, size_t n) {
#ifdef GORVATH_LONG_LONG_AVX2
    if (Vector(1, n)) return CheckDigitsAvx2<false>(p, n, nullptr);
#endif
    return AllDigitsPortable(p, n);
}

bool AllDigits(std::string_view s) {
    return AllDigits(s.data(), s.size());
}

bool CopyChecked(const char* src, size_t n, char* dst) {
#ifdef GORVATH_LONG_LONG_AVX2
    if (Vector(1, n)) return CheckDigitsAvx2<true>(src, n, dst);
#endif
    return CopyCheckedPortable(src, n, dst);
}

unsigned AddWindow(const char* x, const char* y, size_t n, char* out, unsigned carry, bool& bad) {
#ifdef GORVATH_LONG_LONG_AVX2
    if (Vector(2, n)) return AddWindowAvx512(x, y, n, out, carry, bad);
    if (g_level >= 1 && n >= 32) return AddWindowAvx2(x, y, n, out, carry, bad);
#endif
    return AddWords(x, y, n, out, carry, bad);
}

// Adds one to the digits p[0, n); returns true when the carry runs out past the first digit.
bool Increment(char* p, size_t n) {
    while (n > 0) {
        --n;
        if (p[n] != '9') {
            ++p[n];
            return false;
        }
        p[n] = '0';
    }
    return true;
}

// Takes one from the digits p[0, n); returns true when the borrow runs out past the first digit.
bool Decrement(char* p, size_t n) {
    while (n > 0) {
        --n;
        if (p[n] != '0') {
            --p[n];
            return false;
        }
        p[n] = '9';
    }
    return true;
}

// The plain decimal text of a 64-bit operand, which must not be negative.
struct IntegerDigits {
    explicit IntegerDigits(int64_t c) {
        if (c < 0) ThrowFormat(engine::IntegerText(c));
        size = engine::IntegerToChars(c, chars);
    }
    std::string_view view() const { return {chars, size}; }
    char chars[engine::kMaxIntegerChars];
    size_t size;
};

// ---- The tick's add on the last 24 digits ----

constexpr size_t kTail = 24;  // three words, room for any 64-bit number's 19 digits
constexpr uint64_t kTen8 = 100'000'000;

// The eight digits of v < 10^8, as a word to store (most significant digit first).
inline uint64_t Digits8(uint64_t v) {
    uint64_t x = (v / 10000) | ((v % 10000) << 32);  // two halves of four digits
    const uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007F;
    x = hundreds | ((x - hundreds * 100) << 16);  // four pairs
    const uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000F;
    x = tens | ((x - tens * 10) << 8);  // eight digits
    return x + kZeros;
}

// A 64-bit income as the three words of eight digits the tick adds. The same income comes
// tick after tick, so the last one's words are kept and its digits not worked out again.
struct IncomeWords {
    int64_t income = -1;
    uint64_t low = kZeros, middle = kZeros, high = kZeros;
    size_t digits = 1;
};

const IncomeWords& WordsOf(int64_t c) {
    thread_local IncomeWords last;
    if (last.income == c) return last;
    const uint64_t income = static_cast<uint64_t>(c);
    const uint64_t upper = income / kTen8;
    // Incomes mostly have fewer than 17 digits: their upper words are zeros.
    last.low = Digits8(income % kTen8);
    last.middle = upper == 0 ? kZeros : Digits8(upper % kTen8);
    last.high = upper < kTen8 ? kZeros : Digits8(upper / kTen8);
    // Digits from the bit length (log10(2) is about 1233 / 4096), one more past its power.
    static constexpr auto kPowers = [] {
        std::array<uint64_t, 20> powers{};
        uint64_t power = 1;
        for (uint64_t& p : powers) p = power, power *= 10;  // unsigned: the last wraps unused
        return powers;
    }();
    const size_t guess = (static_cast<size_t>(std::bit_width(income)) * 1233) >> 12;
    last.digits = std::max<size_t>(1, guess + (income >= kPowers[guess] ? 1 : 0));
    last.income = c;
    return last;
}

// Adds an income's words onto the 24 digits at `window`. Writes nothing and answers false
// when one of them is not a digit, or when the sum carries out of the window and
// `carry_allowed()` says no; `carry` tells whether it did.
template <typename Allowed>
bool AddIncome(char* window, const IncomeWords& words, const Allowed& carry_allowed, bool& carry) {
    const uint64_t w0 = Load8(window + 16), w1 = Load8(window + 8), w2 = Load8(window);
    // All three tested without branches; clang reads `bool & bool` of calls as a mistaken &&.
    bool digits = EightDigits(w0);
    digits &= EightDigits(w1);
    digits &= EightDigits(w2);
    if (!digits) return false;
    uint64_t d0, d1, d2;
    unsigned out = AddDigitWords(w0, words.low, 0, d0);
    out = AddDigitWords(w1, words.middle, out, d1);
    out = AddDigitWords(w2, words.high, out, d2);
    carry = out != 0;
    if (carry && !carry_allowed()) return false;
    std::memcpy(window, &d2, 8);
    std::memcpy(window + 8, &d1, 8);
    std::memcpy(window + 16, &d0, 8);
    return true;
}

// Three-way comparison of two checked digit texts; a longer text is the larger number.
int Compare(std::string_view a, std::string_view b) {
    if (!AllDigits(a)) ThrowFormat(a);
    if (!AllDigits(b)) ThrowFormat(b);
    if (a.size() != b.size()) return a.size() > b.size() ? 1 : -1;
    int c = a.empty() ? 0 : std::memcmp(a.data(), b.data(), a.size());
    if (c == 0) {
        engine::Debug::Log("两数字相等");
        return 0;
    }
    return c > 0 ? 1 : -1;
}

}  // namespace

namespace long_long_internal {
bool UseVectorKernel(bool on) {
    const bool was = g_level > 0;
    g_level = on ? BestLevel() : 0;
    return was;
}

int UseKernelLevel(int level) {
    const int was = g_level;
    g_level = std::clamp(level, 0, BestLevel());
    return was;
}

int BestKernelLevel() {
    return BestLevel();
}
}  // namespace long_long_internal

std::string LongLong::Plus(std::string_view a, std::string_view b) {
    // The longer operand leads; with equal lengths the second one does.
    std::string_view longer = b.size() >= a.size() ? b : a;
    std::string_view shorter = b.size() >= a.size() ? a : b;
    size_t head = longer.size() - shorter.size();
    // Leading digits summing to 10 or more must carry out, so the extra digit gets its room
    // up front instead of moving the whole sum along afterwards.
    size_t grows = 0;
    if (head == 0 && !longer.empty() && longer[0] - '0' + shorter[0] - '0' >= 10) grows = 1;
    std::string out(longer.size() + grows, '1');
    char* digits = out.data() + grows;
    bool bad = false;
    unsigned carry =
        AddWindow(longer.data() + head, shorter.data(), shorter.size(), digits + head, 0, bad);
    if (!CopyChecked(longer.data(), head, digits)) bad = true;
    if (bad) ThrowFormat(AllDigits(a) ? b : a);
    if (carry && !grows && Increment(digits, head)) out.insert(out.begin(), '1');
    return out;
}

std::string LongLong::Plus(std::string_view a, int64_t c) {
    IntegerDigits digits(c);
    return Plus(a, digits.view());
}

void LongLong::PlusInPlace(std::string& a, std::string_view b) {
    std::less<const char*> before;
    if (!before(b.data(), a.data()) && before(b.data(), a.data() + a.size())) {
        std::string copy(b);
        PlusInPlace(a, copy);
        return;
    }
    if (b.size() >= a.size()) {
        a = Plus(a, b);
        return;
    }
    size_t head = a.size() - b.size();
    // Check everything this call may write before writing any of it: b, the digits under b,
    // and the run of nines a carry would turn to zeros, with the digit that stops it.
    if (!AllDigits(b)) ThrowFormat(b);
    if (!AllDigits(a.data() + head, b.size())) ThrowFormat(a);
    size_t stop = head;
    while (stop > 0 && a[stop - 1] == '9') --stop;
    if (stop > 0 && !IsDigit(a[stop - 1])) ThrowFormat(a);

    bool bad = false;
    unsigned carry = AddWindow(a.data() + head, b.data(), b.size(), a.data() + head, 0, bad);
    if (carry && Increment(a.data(), head)) a.insert(a.begin(), '1');
}

void LongLong::PlusInPlace(std::string& a, int64_t c) {
    if (c < 0 || a.empty()) {
        IntegerDigits digits(c);
        PlusInPlace(a, digits.view());
        return;
    }
    // The tick: the income's digits, as three words, go onto the energy's last 24 digits in
    // three word additions; only a sum that carries out of them (one time in many) reaches
    // the digits in front.
    const IncomeWords& words = WordsOf(c);
    if (a.size() < kTail) {
        // A young energy: its digits behind zeros in a window of 24, whose sum cannot carry
        // out of it, and the sum as long as the longer operand, or one more digit.
        const size_t n = a.size();
        char window[kTail];
        std::memset(window, '0', kTail - n);
        std::memcpy(window + kTail - n, a.data(), n);
        bool carry = false;
        if (!AddIncome(
                window, words, [] { return true; }, carry))
            ThrowFormat(a);
        size_t length = std::max(n, words.digits);
        if (window[kTail - length - 1] != '0') ++length;
        a.assign(window + kTail - length, length);
        return;
    }
    const size_t head = a.size() - kTail;
    char* tail = a.data() + head;
    // Before anything is written, a carry out of the window has the run of nines in front of
    // it checked, with the digit that stops it.
    const auto in_front_ok = [&] {
        size_t stop = head;
        while (stop > 0 && a[stop - 1] == '9') --stop;
        return stop == 0 || IsDigit(a[stop - 1]);
    };
    bool carry = false;
    if (!AddIncome(tail, words, in_front_ok, carry)) ThrowFormat(a);
    if (carry && Increment(a.data(), head)) a.insert(a.begin(), '1');
}

std::string LongLong::minus(std::string_view a, std::string_view b) {
    bool reversed = Compare(a, b) < 0;
    std::string_view larger = reversed ? b : a;
    std::string_view smaller = reversed ? a : b;
    size_t head = larger.size() - smaller.size();
    std::string out(larger.size(), '\0');
    unsigned borrow =
        SubWords(larger.data() + head, smaller.data(), smaller.size(), out.data() + head, 0);
    if (head > 0) std::memcpy(out.data(), larger.data(), head);
    if (borrow && Decrement(out.data(), head)) engine::Debug::LogWarning("计算错误");
    if (reversed) {
        out.insert(out.begin(), '-');
        return out;
    }
    if (out.empty() || out[0] != '0') return out.empty() ? OffZero(out) : out;
    size_t first = out.find_first_not_of('0');
    if (first == std::string::npos) return "0";
    out.erase(0, first);
    return out;
}

std::string LongLong::minus(std::string_view a, int64_t c) {
    IntegerDigits digits(c);
    return minus(a, digits.view());
}

bool LongLong::Comepara(std::string_view a, std::string_view b) {
    return Compare(a, b) >= 0;
}

bool LongLong::Comepara(std::string_view a, int64_t c) {
    IntegerDigits digits(c);
    // A text longer than any 64-bit number is the larger whatever its digits, so a huge
    // energy is not read through: only its two ends are checked for digits, which catches a
    // sign or a stray word, and the test costs the same at any size.
    constexpr size_t kEnds = 32;
    if (a.size() > 2 * kEnds && a.size() > digits.size) {
        if (!AllDigits(a.data(), kEnds) || !AllDigits(a.data() + a.size() - kEnds, kEnds))
            ThrowFormat(a);
        return true;
    }
    return Compare(a, digits.view()) >= 0;
}

std::string LongLong::OffZero(std::string_view a) {
    if (a.empty()) throw BigNumberFormatError("OffZero: 空字符串");
    if (a[0] != '0') return std::string(a);
    size_t first = a.find_first_not_of('0');
    return first == std::string_view::npos ? std::string("0") : std::string(a.substr(first));
}
