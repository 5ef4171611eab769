/*
 * A group box that emits the pointer position on every mouse move over it, pressed or not.
 */
#include "Frame.h"

#include <QMouseEvent>

namespace korvix {

Frame::Frame(QWidget* parent) : QGroupBox(parent) {
    setMouseTracking(true);
}

void Frame::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event->position());
    QGroupBox::mouseMoveEvent(event);
}

} // namespace korvix
