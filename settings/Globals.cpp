/*
 * Rounds float colour indices half to even and maps each to a colour-table entry, sending invalid
 * ones to the spare.
 */
#include "Globals.h"

#include <cmath>

namespace korvix {

double RoundHalfEven(double v) {
    return std::nearbyint(v);
}

int ColorEntryOf(float index) {
    const double r = RoundHalfEven(double(index));
    // A NaN fails both comparisons, so it also falls to the spare.
    if (!(r >= 0 && r <= kColorTableSize)) {
        return kColorTableSize; // the spare
    }
    return int(r);
}

} // namespace korvix
