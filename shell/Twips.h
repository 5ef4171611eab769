#pragma once

#include <cmath>

namespace korvix::Twips {

// 15 twips make one logical pixel; Qt scales logical pixels on high-density screens.
constexpr int kPerPixel = 15;

inline int ToPixels(int twips) {
    return int(std::lround(double(twips) / kPerPixel));
}

} // namespace korvix::Twips
