#pragma once

#include "PictureBox.h"

#include <QColor>
#include <QImage>

namespace korvix {

// Pixels of the drawing area, less `ring` pixels along its edge, that are not the box's colour.
inline int PixelsNotOfColour(PictureBox& box, int ring = 0) {
    const QImage image = box.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect area = box.DrawingArea().adjusted(ring, ring, -ring, -ring);
    const QRect inner(
        QPoint(int(area.left() * ratio), int(area.top() * ratio)),
        QPoint(int((area.right() + 1) * ratio) - 1, int((area.bottom() + 1) * ratio) - 1));
    const QRgb colour = QColor::fromRgb(box.BackColor() & 0xFF, (box.BackColor() >> 8) & 0xFF,
                                        box.BackColor() >> 16)
                            .rgb();
    int n = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            n += (image.pixel(x, y) | 0xFF000000u) != colour ? 1 : 0;
        }
    }
    return n;
}

} // namespace korvix
