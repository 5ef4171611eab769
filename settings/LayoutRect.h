#pragma once

#include <cstdint>

namespace korvix {

// Preview pixels, edges inclusive; Right and Bottom are coordinates, not extents.
struct LayoutRect {
    std::int16_t Left = 0;
    std::int16_t Top = 0;
    std::int16_t Right = 0;
    std::int16_t Bottom = 0;
    friend constexpr bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

} // namespace korvix
