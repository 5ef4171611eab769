/*
 * Presents a QTabWidget as a grouping whose only child is its tab bar's interface, so its stacked
 * pages are not exposed. Focus queries pass through to the bar, which reports the current tab.
 */
#include "AccessibleTabStrip.h"

#include <QTabBar>
#include <QTabWidget>

namespace korvix {

AccessibleTabStrip::AccessibleTabStrip(QTabWidget* strip)
    : QAccessibleWidget(strip, QAccessible::Grouping) {}

QAccessibleInterface* AccessibleTabStrip::Bar() const {
    // Looked up on every call and never stored, so it cannot outlive the bar.
    return QAccessible::queryAccessibleInterface(static_cast<QTabWidget*>(widget())->tabBar());
}

QAccessible::State AccessibleTabStrip::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = false; // its tab list takes the focus
    s.focused = false;
    return s;
}

int AccessibleTabStrip::childCount() const {
    // The count is 0 only when Qt has no interface for the bar.
    return Bar() != nullptr ? 1 : 0;
}

QAccessibleInterface* AccessibleTabStrip::child(int index) const {
    return index == 0 ? Bar() : nullptr;
}

int AccessibleTabStrip::indexOfChild(const QAccessibleInterface* child) const {
    return child != nullptr && child == Bar() ? 0 : -1;
}

QAccessibleInterface* AccessibleTabStrip::focusChild() const {
    QAccessibleInterface* bar = Bar();
    return bar != nullptr ? bar->focusChild() : nullptr;
}

} // namespace korvix
