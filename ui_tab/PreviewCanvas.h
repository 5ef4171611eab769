#pragma once

#include <cstdint>

namespace korvix {

// The drawing surface of the host-window preview. Colours are colour values (red in the low
// byte); box corners are inclusive preview pixels.
class PreviewCanvas {
public:
    virtual ~PreviewCanvas() = default;
    // Fills the whole drawing area and erases everything drawn before.
    virtual void SetBackground(std::uint32_t color) = 0;
    // Solid rectangle, outline included, whatever the fill style.
    virtual void FilledBox(int x1, int y1, int x2, int y2, std::uint32_t color) = 0;
    // Outline; its inside takes the fill style.
    virtual void Box(int x1, int y1, int x2, int y2, std::uint32_t color) = 0;
    // One pixel wide; half-pixel coordinates are passed through unrounded.
    virtual void Line(double x1, double y1, double x2, double y2, std::uint32_t color) = 0;
    virtual void SetFillTransparent() = 0;
};

} // namespace korvix
