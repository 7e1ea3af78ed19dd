#include "core/long_long.h"

#include <algorithm>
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

bool AllDigitsPortable(const char* p, size_t n) {
    unsigned bad = 0;
    for (size_t i = 0; i < n; ++i) bad |= static_cast<unsigned char>(p[i] - '0') > 9 ? 1u : 0u;
    return bad == 0;
}

bool CopyCheckedPortable(const char* src, size_t n, char* dst) {
    std::memcpy(dst, src, n);
    return AllDigitsPortable(src, n);
}

// Adds the n-digit windows x and y (most significant first) plus `carry` into out, which may be
// x itself. Returns the carry out of the first digit; `bad` is set on a non-digit.
unsigned AddWindowPortable(const char* x, const char* y, size_t n, char* out, unsigned carry,
                           bool& bad) {
    unsigned any_bad = 0;
    for (size_t i = n; i-- > 0;) {
        unsigned dx = static_cast<unsigned char>(x[i] - '0');
        unsigned dy = static_cast<unsigned char>(y[i] - '0');
        any_bad |= (dx > 9 ? 1u : 0u) | (dy > 9 ? 1u : 0u);
        unsigned s = dx + dy + carry;
        carry = s >= 10 ? 1u : 0u;
        out[i] = static_cast<char>('0' + s - 10 * carry);
    }
    if (any_bad) bad = true;
    return carry;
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

// Each step adds 32 digit pairs (sums 0..18), then settles the carries of the whole block at
// once: with one bit per digit, least significant digit at bit 0, g marks sums >= 10 and p sums
// of exactly 9; the carry into every digit is ((g << 1 | carry_in) + p) ^ p.
__attribute__((target("avx2"))) unsigned AddWindowAvx2(const char* x, const char* y, size_t n,
                                                       char* out, unsigned carry, bool& bad) {
    const __m256i zero = _mm256_set1_epi8('0');
    const __m256i nine = _mm256_set1_epi8(9);
    const __m256i ten = _mm256_set1_epi8(10);
    const __m256i reverse_lane =
        _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11,
                         10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    // Byte j of a block takes bit 31 - j of the carry mask.
    const __m256i mask_byte = _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1,
                                               1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i mask_bit =
        _mm256_setr_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32,
                         16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    __m256i any_bad = _mm256_setzero_si256();
    size_t k = n;
    while (k >= 32) {
        k -= 32;
        __m256i dx =
            _mm256_sub_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + k)), zero);
        __m256i dy =
            _mm256_sub_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + k)), zero);
        any_bad = _mm256_or_si256(
            any_bad, _mm256_or_si256(_mm256_subs_epu8(dx, nine), _mm256_subs_epu8(dy, nine)));
        __m256i s = _mm256_add_epi8(dx, dy);
        __m256i reversed = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(s, reverse_lane), 0x4E);
        uint32_t g = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(reversed, nine)));
        uint32_t p = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(reversed, nine)));
        uint64_t sum = ((static_cast<uint64_t>(g) << 1) | carry) + p;
        uint32_t into = static_cast<uint32_t>(sum ^ p);
        carry = static_cast<unsigned>(sum >> 32);
        __m256i bits = _mm256_and_si256(
            _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(into)), mask_byte), mask_bit);
        __m256i d = _mm256_sub_epi8(s, _mm256_cmpeq_epi8(bits, mask_bit));
        d = _mm256_min_epu8(d, _mm256_sub_epi8(d, ten));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_add_epi8(d, zero));
    }
    if (!_mm256_testz_si256(any_bad, any_bad)) bad = true;
    return AddWindowPortable(x, y, k, out, carry, bad);
}

bool g_vector = __builtin_cpu_supports("avx2");

#else

bool g_vector = false;

#endif

bool AllDigits(const char* p, size_t n) {
#ifdef GORVATH_LONG_LONG_AVX2
    if (g_vector) return CheckDigitsAvx2<false>(p, n, nullptr);
#endif
    return AllDigitsPortable(p, n);
}

bool AllDigits(std::string_view s) {
    return AllDigits(s.data(), s.size());
}

bool CopyChecked(const char* src, size_t n, char* dst) {
#ifdef GORVATH_LONG_LONG_AVX2
    if (g_vector) return CheckDigitsAvx2<true>(src, n, dst);
#endif
    return CopyCheckedPortable(src, n, dst);
}

unsigned AddWindow(const char* x, const char* y, size_t n, char* out, unsigned carry, bool& bad) {
#ifdef GORVATH_LONG_LONG_AVX2
    if (g_vector) return AddWindowAvx2(x, y, n, out, carry, bad);
#endif
    return AddWindowPortable(x, y, n, out, carry, bad);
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
    bool was = g_vector;
#ifdef GORVATH_LONG_LONG_AVX2
    g_vector = on && __builtin_cpu_supports("avx2");
#else
    (void)on;
#endif
    return was;
}
}  // namespace long_long_internal

std::string LongLong::Plus(std::string_view a, std::string_view b) {
    // The longer operand leads; with equal lengths the second one does.
    std::string_view longer = b.size() >= a.size() ? b : a;
    std::string_view shorter = b.size() >= a.size() ? a : b;
    size_t head = longer.size() - shorter.size();
    std::string out(longer.size(), '\0');
    bool bad = false;
    unsigned carry =
        AddWindow(longer.data() + head, shorter.data(), shorter.size(), out.data() + head, 0, bad);
    if (!CopyChecked(longer.data(), head, out.data())) bad = true;
    if (bad) ThrowFormat(AllDigits(a) ? b : a);
    if (carry && Increment(out.data(), head)) out.insert(out.begin(), '1');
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
    IntegerDigits digits(c);
    PlusInPlace(a, digits.view());
}

std::string LongLong::minus(std::string_view a, std::string_view b) {
    bool reversed = Compare(a, b) < 0;
    std::string_view larger = reversed ? b : a;
    std::string_view smaller = reversed ? a : b;
    // out[0] is kept for the sign of a reversed subtraction.
    std::string out(larger.size() + 1, '-');
    size_t offset = larger.size() - smaller.size();
    int borrow = 0;
    for (size_t i = larger.size(); i-- > 0;) {
        int d = larger[i] - '0' - borrow;
        if (i >= offset) d -= smaller[i - offset] - '0';
        borrow = d < 0 ? 1 : 0;
        out[i + 1] = static_cast<char>('0' + d + 10 * borrow);
    }
    if (borrow) engine::Debug::LogWarning("计算错误");
    if (reversed) return out;
    return OffZero(std::string_view(out).substr(1));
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
    return Compare(a, digits.view()) >= 0;
}

std::string LongLong::OffZero(std::string_view a) {
    if (a.empty()) throw BigNumberFormatError("OffZero: 空字符串");
    if (a[0] != '0') return std::string(a);
    size_t first = a.find_first_not_of('0');
    return first == std::string_view::npos ? std::string("0") : std::string(a.substr(first));
}
