#include "BoxNumber.h"

#include "Globals.h"

#include "ValueFormats.h"

#include <limits>

namespace korvix {

BoxNumber BoxNumber::Read(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    BoxNumber result;
    const ValueFormats::DecimalScan scan = ValueFormats::ScanDecimal(text, 0);
    if (scan.end == 0 || scan.end != text.size()) {
        return result;
    }
    result.kind = Kind::Number;
    result.zero = scan.value == 0;
    const double rounded = RoundHalfEven(scan.value);
    if (!(rounded >= double(std::numeric_limits<std::int32_t>::min()) &&
          rounded <= double(std::numeric_limits<std::int32_t>::max()))) {
        result.kind = Kind::TooLarge;
        return result;
    }
    result.value = static_cast<std::int32_t>(rounded);
    return result;
}

} // namespace korvix
