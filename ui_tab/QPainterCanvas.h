#pragma once

#include "PreviewCanvas.h"

#include <QRect>

class QPainter;

namespace korvix {

// Draws the preview through a QPainter into a rectangle of a widget or image. Coordinates are
// relative to the rectangle's top-left corner and clipped to it, like a picture box's drawing
// area.
class QPainterCanvas final : public PreviewCanvas {
public:
    QPainterCanvas(QPainter& painter, const QRect& area);

    void SetBackground(std::uint32_t color) override;
    void FilledBox(int x1, int y1, int x2, int y2, std::uint32_t color) override;
    void Box(int x1, int y1, int x2, int y2, std::uint32_t color) override;
    void Line(double x1, double y1, double x2, double y2, std::uint32_t color) override;
    void SetFillTransparent() override;

private:
    QPainter& m_painter;
    QRect m_area;
    // The picture box is built with solid fill in its default fill colour, black.
    bool m_fillTransparent = false;
};

} // namespace korvix
