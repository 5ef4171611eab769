#pragma once

#include <QFocusEvent>

namespace korvix {

// Focus that goes to another window, a menu or the menu bar, or comes back from one, has not
// moved from one control of the window to another.
inline bool MovesBetweenControls(const QFocusEvent& event) {
    switch (event.reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return true;
    }
}

} // namespace korvix
