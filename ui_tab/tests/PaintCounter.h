#pragma once

#include <QEvent>
#include <QObject>

namespace korvix {

// Counts the paint events a widget receives, so a test can tell a repaint from none.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject* watched) : QObject(watched) {
        watched->installEventFilter(this);
    }

    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++Count;
        }
        return false;
    }
};

} // namespace korvix
