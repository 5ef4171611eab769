/*
 * Paints the program's icon with QPainter at any size asked for. paint maps a fixed 64-unit grid
 * onto the target rectangle and draws a rounded background, a window with a title bar, and eight
 * colour swatches; pixmap renders through paint into a transparent pixmap. The engine holds no
 * state, so clone makes a fresh one.
 */
#include "AppIconEngine.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace korvix {

void AppIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    // Drawn on a 64 x 64 grid, as the SVG is.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // Each axis scales on its own: a 32 x 32 rectangle makes each grid unit half a pixel, and a
    // non-square one stretches the drawing.
    painter->scale(rect.width() / 64.0, rect.height() / 64.0);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0x2B, 0x57, 0x97));
    painter->drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    painter->setBrush(QColor(0xF4, 0xF4, 0xF4));
    painter->drawRect(QRectF(9, 13, 46, 40));
    painter->setBrush(QColor(0x1B, 0x2F, 0x52));
    painter->drawRect(QRectF(9, 13, 46, 8));
    const std::array<QColor, 8> swatches{QColor(0xE5, 0x39, 0x35), QColor(0xFB, 0x8C, 0x00),
                                         QColor(0xFD, 0xD8, 0x35), QColor(0x43, 0xA0, 0x47),
                                         QColor(0x1E, 0x88, 0xE5), QColor(0x5E, 0x35, 0xB1),
                                         QColor(0x21, 0x21, 0x21), QColor(0x9E, 0x9E, 0x9E)};
    for (int i = 0; i < 8; ++i) {
        painter->setBrush(swatches[std::size_t(i)]);
        // Four columns 10 units apart and two rows 13 apart, each swatch 8 x 10: i = 5 gives
        // column 1, row 1, so its corner is at 23, 38.
        painter->drawRect(QRectF(13 + (i % 4) * 10, 25 + (i / 4) * 13, 8, 10));
    }
    painter->restore();
}

QPixmap AppIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    QPixmap pixmap(size);
    // Filling with transparency keeps the area outside the rounded corners see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QList<QSize> AppIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    // What a window manager or task bar picks from.
    QList<QSize> sizes;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
        sizes.append(QSize(side, side));
    }
    return sizes;
}

QIconEngine* AppIconEngine::clone() const {
    // With nothing to copy, a new engine paints the same as this one.
    return new AppIconEngine;
}

QString AppIconEngine::key() const {
    return QStringLiteral("AppIconEngine");
}

} // namespace korvix
