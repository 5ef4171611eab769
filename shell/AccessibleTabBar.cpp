/*
 * Presents a QTabBar as a tab list whose children are AccessibleTab objects. A child is created on
 * first request and cached by index as a registered id; the destructor unregisters them all. Focus
 * is reported on the current tab's child, and the name and description come from the parent
 * QTabWidget when it has them.
 */
#include "AccessibleTabBar.h"

#include "AccessibleTab.h"

#include <QTabBar>
#include <QTabWidget>

namespace korvix {

AccessibleTabBar::AccessibleTabBar(QTabBar* bar)
    : QAccessibleWidget(bar, QAccessible::PageTabList) {}

AccessibleTabBar::~AccessibleTabBar() {
    for (const auto& [index, id] : m_tabs) {
        // deleteAccessibleInterface unregisters each tab and deletes it.
        QAccessible::deleteAccessibleInterface(id);
    }
}

QTabBar* AccessibleTabBar::Bar() const {
    return static_cast<QTabBar*>(widget());
}

QAccessible::Role AccessibleTabBar::role() const {
    return QAccessible::PageTabList;
}

QAccessible::State AccessibleTabBar::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    // The bar itself shows focus only when it has no current tab, as on an empty bar.
    s.focused = s.focused && Bar()->currentIndex() < 0; // the current tab holds the focus
    return s;
}

QString AccessibleTabBar::text(QAccessible::Text t) const {
    // The strip's own name and description, not the current tab's caption, which the bar would
    // otherwise take and then change without saying so.
    if (auto* strip = qobject_cast<QTabWidget*>(Bar()->parentWidget())) {
        if (t == QAccessible::Name && !strip->accessibleName().isEmpty()) {
            return strip->accessibleName();
        }
        if (t == QAccessible::Description && !strip->accessibleDescription().isEmpty()) {
            return strip->accessibleDescription();
        }
    }
    return QAccessibleWidget::text(t);
}

int AccessibleTabBar::childCount() const {
    return Bar()->count();
}

QAccessibleInterface* AccessibleTabBar::child(int index) const {
    // This catches the -1 that tabAt and currentIndex return, as well as indexes past the end.
    if (index < 0 || index >= Bar()->count()) {
        return nullptr;
    }
    auto it = m_tabs.find(index);
    if (it == m_tabs.end()) {
        // Caching means the same index always yields the same interface. An entry stays after its
        // tab is removed, and then reports itself invalid.
        auto* tab = new AccessibleTab(Bar(), index);
        it = m_tabs.emplace(index, QAccessible::registerAccessibleInterface(tab)).first;
    }
    return QAccessible::accessibleInterface(it->second);
}

int AccessibleTabBar::indexOfChild(const QAccessibleInterface* child) const {
    for (const auto& [index, id] : m_tabs) {
        // Only tabs already handed out by child() are in the map; any other interface gives -1.
        if (QAccessible::accessibleInterface(id) == child) {
            return index;
        }
    }
    return -1;
}

QAccessibleInterface* AccessibleTabBar::focusChild() const {
    // On an empty bar currentIndex is -1, so child returns null.
    return Bar()->hasFocus() ? child(Bar()->currentIndex()) : nullptr;
}

QAccessibleInterface* AccessibleTabBar::childAt(int x, int y) const {
    // The screen point is mapped to bar coordinates. A point between or outside the tabs gives -1,
    // which child turns into null.
    const int index = Bar()->tabAt(Bar()->mapFromGlobal(QPoint(x, y)));
    return child(index);
}

} // namespace korvix
