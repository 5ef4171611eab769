#pragma once

#include <QIconEngine>

namespace korvix {

// Paints the program's icon at whatever size is asked for, when it is asked for: drawing every
// size up front cost more than a millisecond of start-up for pixmaps that most platforms never
// request.
class AppIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
};

} // namespace korvix
