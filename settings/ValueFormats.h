#pragma once

#include "RGBColor.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvix::ValueFormats {

// "R G B": fields split at every single blank, the first three converted; each must be a decimal
// number that rounds (halves to even) into 0..255. Nothing when the text is no colour triple.
std::optional<RGBColor> ParseColorTriple(const std::string& text);
std::string FormatColorTriple(const RGBColor& c);

// The whole text as a decimal number (sign, digits, point, exponent), or nothing.
std::optional<double> ParseDecimal(const std::string& text);

// The decimal number that the text's first characters spell (blanks skipped; sign, digits,
// point, exponent), or 0 when it does not begin with a number: "12abc" gives 12.
double LeadingNumber(const std::string& text);

// Shortest decimal text with at most this many significant digits, no zero before the point:
// 7 -> "7", 0.5 -> ".5", 9.75 -> "9.75".
std::string DecimalText(double value, int significantDigits);
inline std::string DecimalText(float value) { return DecimalText(double(value), 7); }
inline std::string DecimalText(double value) { return DecimalText(value, 15); }
inline std::string DecimalText(std::int32_t value) { return std::to_string(value); }

// The "#########" pattern: plain digits, a minus sign for a negative number, empty for 0.
std::string NinePlaceText(std::int32_t value);

} // namespace korvix::ValueFormats
