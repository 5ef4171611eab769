#pragma once

#include <cstdint>
#include <string_view>

namespace korvix {

// What the text of a number box reads as when the box loses focus: a decimal number with an
// optional sign, decimal point and exponent, blanks around it allowed, rounded halves to even.
struct BoxNumber {
    enum class Kind { NotANumber, TooLarge, Number };

    Kind kind = Kind::NotANumber;
    std::int32_t value = 0; // the rounded number, when it is one
    bool zero = true;       // the number before rounding is zero

    static BoxNumber Read(std::string_view text);
};

} // namespace korvix
