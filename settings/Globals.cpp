#include "Globals.h"

#include <cmath>

namespace korvix {

double RoundHalfEven(double v) {
    return std::nearbyint(v);
}

int ColorEntryOf(float index) {
    const double r = RoundHalfEven(double(index));
    if (!(r >= 0 && r <= 16)) {
        return 16;
    }
    return int(r);
}

} // namespace korvix
