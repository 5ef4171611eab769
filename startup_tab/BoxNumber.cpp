/*
 * Turns the text of a number box into a BoxNumber: text the parser refuses stays NotANumber, and
 * anything else is rounded halves to even and kept only when it fits in 32 bits.
 */
#include "BoxNumber.h"

#include "Globals.h"

#include "ValueFormats.h"

#include <limits>

namespace korvix {

BoxNumber BoxNumber::Read(std::string_view text) {
    BoxNumber result;
    const std::optional<double> number = ValueFormats::ParseBoxNumber(text);
    if (!number) {
        return result;
    }
    result.kind = Kind::Number;
    // Taken before rounding, so 0.4 reads as value 0 with zero false.
    result.zero = *number == 0;
    const double rounded = RoundHalfEven(*number);
    if (!(rounded >= double(std::numeric_limits<std::int32_t>::min()) &&
          rounded <= double(std::numeric_limits<std::int32_t>::max()))) {
        result.kind = Kind::TooLarge;
        return result;
    }
    result.value = static_cast<std::int32_t>(rounded);
    return result;
}

} // namespace korvix
