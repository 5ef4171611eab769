#pragma once

#include "RGBColor.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvix::ValueFormats {

// "R G B": fields split at every single blank, the first three converted; each must be a decimal
// number that rounds (halves to even) into 0..255. Nothing when the text is no colour triple.
std::optional<RGBColor> ParseColorTriple(const std::string& text);
std::string FormatColorTriple(const RGBColor& c);

// A decimal number (sign, digits with one point, an exponent only when digits follow it) that
// starts at `from`. `end` is one past its last character, or `from` when there is none. A number
// too large for a double reads as an infinity, one too small as the smallest double of its sign.
struct DecimalScan {
    std::size_t end = 0;
    double value = 0;
};
DecimalScan ScanDecimal(std::string_view text, std::size_t from);

// The whole text as a decimal number, or nothing (also for an infinite one).
std::optional<double> ParseDecimal(std::string_view text);

// What an edit box holds: the whole text, spaces and tabs around it allowed, as a decimal number,
// not rounded; infinite when too large for a double. Nothing when it is not a number as a whole.
std::optional<double> ParseBoxNumber(std::string_view text);

// The decimal number that the text's first characters spell (blanks skipped; sign, digits,
// point, exponent), or 0 when it does not begin with a number: "12abc" gives 12.
double LeadingNumber(std::string_view text);

// Shortest decimal text with at most this many significant digits, no zero before the point:
// 7 -> "7", 0.5 -> ".5", 9.75 -> "9.75".
std::string DecimalText(double value, int significantDigits);
inline std::string DecimalText(float value) {
    return DecimalText(double(value), 7);
}
inline std::string DecimalText(double value) {
    return DecimalText(value, 15);
}
inline std::string DecimalText(std::int32_t value) {
    return std::to_string(value);
}

// The "#########" pattern: plain digits, a minus sign for a negative number, empty for 0.
std::string NinePlaceText(std::int32_t value);

} // namespace korvix::ValueFormats
