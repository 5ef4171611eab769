#pragma once

#include <cstdint>

namespace korvix {

struct RGBColor {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;

    // Red in the low byte, then green, then blue; the top byte zero.
    constexpr std::uint32_t Value() const {
        return std::uint32_t(Red) | (std::uint32_t(Green) << 8) | (std::uint32_t(Blue) << 16);
    }
    static constexpr RGBColor FromValue(std::uint32_t v) {
        return RGBColor{std::uint8_t(v & 0xFF), std::uint8_t((v >> 8) & 0xFF),
                        std::uint8_t((v >> 16) & 0xFF)};
    }
    friend constexpr bool operator==(const RGBColor&, const RGBColor&) = default;
};

} // namespace korvix
