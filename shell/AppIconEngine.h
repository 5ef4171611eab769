#pragma once

#include <QIconEngine>

namespace korvix {

// Paints the program's icon at whatever size is asked for, when it is asked for, instead of
// drawing every size while the window is built. Windows and the offscreen platform ask for one or
// two sizes; X11 asks for each size offered when the window is first shown.
class AppIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
};

} // namespace korvix
