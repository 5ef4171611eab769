#pragma once

#include "RGBColor.h"

#include <QColor>

#include <cstdint>

namespace korvix {

// Colour values (red in the low byte) to Qt's colours and back.
inline QColor ToQColor(std::uint32_t value) {
    const RGBColor c = RGBColor::FromValue(value);
    return QColor(c.Red, c.Green, c.Blue);
}

inline std::uint32_t FromQColor(const QColor& color) {
    return RGBColor{std::uint8_t(color.red()), std::uint8_t(color.green()),
                    std::uint8_t(color.blue())}
        .Value();
}

} // namespace korvix
