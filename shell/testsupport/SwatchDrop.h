#pragma once

#include "PictureBox.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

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

} // namespace korvix
