#include "AppIcon.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace korvix {

namespace {

// Drawn on a 64 x 64 grid, as the SVG is.
QPixmap Draw(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2B, 0x57, 0x97));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    p.setBrush(QColor(0xF4, 0xF4, 0xF4));
    p.drawRect(QRectF(9, 13, 46, 40));
    p.setBrush(QColor(0x1B, 0x2F, 0x52));
    p.drawRect(QRectF(9, 13, 46, 8));
    const std::array<QColor, 8> swatches{QColor(0xE5, 0x39, 0x35), QColor(0xFB, 0x8C, 0x00),
                                         QColor(0xFD, 0xD8, 0x35), QColor(0x43, 0xA0, 0x47),
                                         QColor(0x1E, 0x88, 0xE5), QColor(0x5E, 0x35, 0xB1),
                                         QColor(0x21, 0x21, 0x21), QColor(0x9E, 0x9E, 0x9E)};
    for (int i = 0; i < 8; ++i) {
        p.setBrush(swatches[std::size_t(i)]);
        p.drawRect(QRectF(13 + (i % 4) * 10, 25 + (i / 4) * 13, 8, 10));
    }
    return pixmap;
}

} // namespace

QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(Draw(size));
    }
    return icon;
}

} // namespace korvix
