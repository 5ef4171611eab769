#pragma once

#include "PictureBox.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <memory>

namespace korvix {

// Drops source on target as a finished drag would, without the drag's own event loop: the
// drag enters the target, and only a target that takes it receives the drop. False when the
// target refused the drag or the drop.
inline bool SimulateSwatchDrop(PictureBox& source, PictureBox& target) {
    const std::unique_ptr<QMimeData> data = PictureBox::MakeDragData(source);
    const QPoint centre = target.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(centre), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

// Presses the left button on box, moves the pointer past the start-drag distance with the
// button held and lets go; true when that started a drag. A drag runs its own event loop until
// it ends: a timer that runs in it sees the drag and ends it with Escape.
inline bool PressAndMoveDrags(PictureBox& box) {
    bool dragged = false;
    QTimer::singleShot(0, &box, [&box, &dragged] {
        if (box.findChild<QDrag*>(QString(), Qt::FindDirectChildrenOnly) != nullptr) {
            dragged = true;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&box, &escape);
        }
    });
    const QPoint from = box.rect().center();
    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&box, from + QPoint(QApplication::startDragDistance() + 2, 0));
    // Without a drag the timer has not run yet.
    QCoreApplication::processEvents();
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, from);
    return dragged;
}

} // namespace korvix
