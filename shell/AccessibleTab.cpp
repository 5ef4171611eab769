/*
 * Implements one tab of a QTabBar as a childless accessible interface with no QObject of its own.
 * A tab is identified only by its bar and index. Every query checks isValid first, so the tab
 * turns invalid once the bar is gone or the index is past the last tab. Its press action switches
 * the bar's current tab on a later turn of the event loop.
 */
#include "AccessibleTab.h"

#include "AccessibleNames.h"

#include <QTimer>
#include <QWidget>

namespace korvix {

AccessibleTab::AccessibleTab(QTabBar* bar, int index) : m_bar(bar), m_index(index) {}

bool AccessibleTab::isValid() const {
    // Example: after a bar shrinks to 3 tabs, a tab with index 3 is invalid and returns empty text
    // and rect.
    return m_bar != nullptr && m_index < m_bar->count();
}

QObject* AccessibleTab::object() const {
    return nullptr; // a tab is no object of its own
}

QWindow* AccessibleTab::window() const {
    // This is the handle of the bar's top-level window.
    return m_bar != nullptr ? m_bar->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleTab::parent() const {
    // The parent is whatever interface Qt gives the bar.
    return QAccessible::queryAccessibleInterface(m_bar.data());
}

QString AccessibleTab::text(QAccessible::Text t) const {
    if (!isValid()) {
        return {};
    }
    switch (t) {
    case QAccessible::Name:
        // The name drops the access-key mark and any trailing colon from the tab text.
        return AccessibleNames::Spoken(m_bar->tabText(m_index));
    case QAccessible::Description:
        return m_bar->tabToolTip(m_index);
    default:
        return {};
    }
}

QRect AccessibleTab::rect() const {
    if (!isValid()) {
        return {};
    }
    // tabRect is in bar coordinates, so only its corner is mapped to the screen; the size is
    // unchanged.
    const QRect r = m_bar->tabRect(m_index);
    return QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::State AccessibleTab::state() const {
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    const bool current = m_bar->currentIndex() == m_index;
    s.selectable = true;
    s.selected = current;
    s.focusable = true;
    // One focus: the current tab's, and only while the strip has it.
    s.focused = current && m_bar->hasFocus();
    s.disabled = !m_bar->isTabEnabled(m_index);
    s.invisible = !m_bar->isVisible();
    return s;
}

void* AccessibleTab::interface_cast(QAccessible::InterfaceType t) {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                             : nullptr;
}

QStringList AccessibleTab::actionNames() const {
    return {pressAction()};
}

void AccessibleTab::doAction(const QString& actionName) {
    if (actionName != pressAction() || !isValid()) {
        return;
    }
    // Later, as a click comes: a page switch may ask a question first.
    QTimer::singleShot(0, m_bar.data(), [bar = m_bar, index = m_index] {
        if (bar != nullptr && bar->isTabEnabled(index)) {
            bar->setCurrentIndex(index);
        }
    });
}

QStringList AccessibleTab::keyBindingsForAction(const QString& actionName) const {
    return actionName == pressAction() ? QStringList{QStringLiteral("Ctrl+Tab")} : QStringList();
}

} // namespace korvix
