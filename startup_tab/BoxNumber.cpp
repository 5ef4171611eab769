#include "BoxNumber.h"

#include "Globals.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <string>

namespace korvix {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Digits(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
    }
    return text.substr(start, pos - start);
}

} // namespace

BoxNumber BoxNumber::Read(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    BoxNumber result;
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::string_view whole = Digits(text, pos);
    std::string_view fraction;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        fraction = Digits(text, pos);
    }
    if (whole.empty() && fraction.empty()) {
        return result;
    }
    // The exponent is held within a range far beyond any that matters, so that a pasted
    // "1e99999999999" cannot overflow it.
    constexpr long long kExponentLimit = 1'000'000;
    long long exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            negativeExponent = text[pos] == '-';
            ++pos;
        }
        const std::string_view digits = Digits(text, pos);
        if (digits.empty()) {
            return result;
        }
        for (const char c : digits) {
            exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (pos != text.size()) {
        return result;
    }

    // The number is 0.<significant digits> times ten to the power of order.
    std::string significant;
    significant.reserve(whole.size() + fraction.size());
    significant.append(whole).append(fraction);
    long long order = static_cast<long long>(whole.size()) + exponent;
    std::size_t leadingZeros = 0;
    while (leadingZeros < significant.size() && significant[leadingZeros] == '0') {
        ++leadingZeros;
    }
    significant.erase(0, leadingZeros);
    order -= static_cast<long long>(leadingZeros);

    result.kind = Kind::Number;
    if (significant.empty()) {
        return result;
    }
    result.zero = false;
    // At least 10^10 in size: beyond 32 bits whatever the digits. Below 10^-2: rounds to zero.
    if (order > 10) {
        result.kind = Kind::TooLarge;
        return result;
    }
    if (order < -1) {
        return result;
    }
    const std::string normalized = "0." + significant + "e" + std::to_string(order);
    double magnitude = 0;
    std::from_chars(normalized.data(), normalized.data() + normalized.size(), magnitude);
    const double rounded = RoundHalfEven(negative ? -magnitude : magnitude);
    if (rounded < double(std::numeric_limits<std::int32_t>::min()) ||
        rounded > double(std::numeric_limits<std::int32_t>::max())) {
        result.kind = Kind::TooLarge;
        return result;
    }
    result.value = static_cast<std::int32_t>(rounded);
    return result;
}

} // namespace korvix
