#include "QPainterCanvas.h"

#include "ColorValue.h"

#include <QColor>
#include <QPainter>
#include <QPen>

namespace korvix {

namespace {

QPen ThinPen(std::uint32_t color) {
    // Square caps so that a line covers its end point, as the picture box's lines do.
    QPen pen(ToQColor(color), 1);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

} // namespace

QPainterCanvas::QPainterCanvas(QPainter& painter, const QRect& area)
    : m_painter(painter), m_area(area) {
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setClipRect(area);
    m_painter.translate(area.topLeft());
}

void QPainterCanvas::SetBackground(std::uint32_t color) {
    m_painter.fillRect(QRect(QPoint(0, 0), m_area.size()), ToQColor(color));
}

void QPainterCanvas::FilledBox(int x1, int y1, int x2, int y2, std::uint32_t color) {
    m_painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized(), ToQColor(color));
}

void QPainterCanvas::Box(int x1, int y1, int x2, int y2, std::uint32_t color) {
    if (m_fillTransparent) {
        m_painter.setBrush(Qt::NoBrush);
    } else {
        m_painter.setBrush(Qt::black);
    }
    m_painter.setPen(ThinPen(color));
    // An aliased one-pixel outline of a w x h rectangle covers w + 1 columns: both corners.
    m_painter.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

void QPainterCanvas::Line(double x1, double y1, double x2, double y2, std::uint32_t color) {
    m_painter.setPen(ThinPen(color));
    m_painter.drawLine(QLineF(x1, y1, x2, y2));
}

void QPainterCanvas::SetFillTransparent() {
    m_fillTransparent = true;
}

} // namespace korvix
