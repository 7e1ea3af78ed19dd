#include "core/tools.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log.h"
#include "engine/number_format.h"

namespace {

struct Unit {
    int64_t divisor;
    const char* suffix;
};

// By the number of characters of the integer's text (a minus sign counts).
Unit IntegerUnit(size_t length) {
    if (length <= 6) return {10, "K"};
    if (length <= 9) return {10'000, "M"};
    if (length <= 12) return {10'000'000, "B"};
    if (length <= 15) return {10'000'000'000, "T"};
    if (length <= 18) return {10'000'000'000'000, "AA"};
    return {10'000'000'000'000'000, "AB"};
}

// By the number of whole groups of three digits after the leading one.
constexpr const char* kTextSuffix[] = {"", "K", "M", "B", "T", "Q", "W"};

// Three significant digits of `digits` (at least four of them, no leading zero), cut, and the
// power of ten: of the leading digit, or for engineering the multiple of three at or below it.
std::string WithExponent(std::string_view digits, bool engineering) {
    size_t exponent = digits.size() - 1;
    size_t lead = 1;
    if (engineering) {
        lead += exponent % 3;
        exponent -= exponent % 3;
    }
    std::string out;
    out.reserve(10);
    out.append(digits.substr(0, lead));
    if (lead < 3) {
        out += '.';
        out.append(digits.substr(lead, 3 - lead));
    }
    out += 'e';
    out += std::to_string(exponent);
    return out;
}

}  // namespace

std::string Tools::NumberToStr(int64_t num, Notation notation) {
    if (notation != Notation::Scientific && notation != Notation::Engineering)
        return NumberToStr(num);
    char buf[engine::kMaxIntegerChars];
    const size_t length = engine::IntegerToChars(num, buf);
    std::string_view digits(buf, length);
    const bool negative = num < 0;
    if (negative) digits.remove_prefix(1);
    if (digits.size() < 4) return std::string(buf, length);
    // Built by appending: GCC 12 at -O3 misreads a literal plus a temporary string here.
    std::string out;
    if (negative) out += '-';
    out += WithExponent(digits, notation == Notation::Engineering);
    return out;
}

std::string Tools::NumberToStr(std::string_view num, Notation notation) {
    if (notation != Notation::Scientific && notation != Notation::Engineering)
        return NumberToStr(num);
    if (num.find('-') != std::string_view::npos) {
        engine::Debug::LogError("s=输入的值不应为负数");
        return {};
    }
    if (num.size() < 4) return std::string(num);
    return WithExponent(num, notation == Notation::Engineering);
}

std::string Tools::NumberToStr(int64_t num) {
    char buf[engine::kMaxIntegerChars];
    size_t length = engine::IntegerToChars(num, buf);
    if (length < 4) return std::string(buf, length);
    Unit unit = IntegerUnit(length);
    double x = static_cast<double>(num / unit.divisor) * 0.01;
    return engine::DoubleText(x) + unit.suffix;
}

std::string Tools::NumberToStr(std::string_view num) {
    if (num.find('-') != std::string_view::npos) {
        engine::Debug::LogError("s=输入的值不应为负数");
        return {};
    }
    // An empty text has no group either: (0 - 1) / 3 truncates to 0.
    long groups = (static_cast<long>(num.size()) - 1) / 3;
    if (groups == 0) return std::string(num);
    if (groups > 6) {
        // Past the last unit: scientific, two decimals cut ("1.23e21"), so the counter of a
        // late game never goes blank.
        return WithExponent(num, false);
    }
    size_t lead = num.size() - 3 * static_cast<size_t>(groups);
    std::string out;
    out.reserve(lead + 5);
    out.append(num.substr(0, lead));
    out += '.';
    out.append(num.substr(lead, 2));
    out += kTextSuffix[groups];
    return out;
}

std::string Tools::TimeToStr(int time) {
    int minutes = time % 60;
    return std::to_string(time / 60) + (minutes < 10 ? ":0" : ":") + std::to_string(minutes) +
           ":00";
}

std::string Tools::DurationToStr(int64_t seconds, int language) {
    const bool cn = language == 0;
    if (seconds != 0 && seconds % 3600 == 0)
        return std::to_string(seconds / 3600) + (cn ? "小时" : " h");
    if (seconds != 0 && seconds % 60 == 0)
        return std::to_string(seconds / 60) + (cn ? "分钟" : " min");
    return std::to_string(seconds) + (cn ? "秒" : " s");
}

std::string Tools::SecondToStr(float time) {
    int64_t whole = engine::TruncateToInt64(time);
    int s = static_cast<int>(std::clamp<int64_t>(whole, std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
    int c = 0;
    if (s != 0) {
        // The fraction is the remainder of the time by its whole seconds, in single precision.
        float fraction = std::fmod(time, static_cast<float>(s));
        c = static_cast<int>(engine::TruncateToInt64(fraction * 100.0f));
    }
    std::string out = s > 9 ? std::string() : std::string("0");
    out += std::to_string(s);
    out += ':';
    out += std::to_string(c);
    return out;
}

int64_t Tools::LongXFloat(int64_t a, float b, bool& saturated) {
    float percent = b * 100.0f;
    int64_t f = engine::TruncateToInt64(percent);
    __int128 product = static_cast<__int128>(a) * f / 100;
    saturated = product > std::numeric_limits<int64_t>::max() ||
                product < std::numeric_limits<int64_t>::min();
    if (saturated)
        return product > 0 ? std::numeric_limits<int64_t>::max()
                           : std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(product);
}

int64_t Tools::LongXFloat(int64_t a, float b) {
    bool saturated = false;
    const int64_t product = LongXFloat(a, b, saturated);
    if (saturated)
        engine::Debug::LogWarning("LongXFloat 超出 64 位范围: " + engine::IntegerText(a) + " x " +
                                  engine::FloatText(b));
    return product;
}
