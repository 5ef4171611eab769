/*
 * Four window-wide shortcuts step the tab strip forward or back; Step picks the next enabled tab
 * in that direction, wrapping round the ends.
 */
#include "TabKeys.h"

#include <QShortcut>
#include <QTabWidget>

namespace korvix {

TabKeys::TabKeys(QWidget& window, QTabWidget& tabs) : QObject(&window), m_tabs(tabs) {
    const struct {
        QKeyCombination keys;
        int direction;
    } bindings[] = {
        {Qt::CTRL | Qt::Key_Tab, +1},
        {Qt::CTRL | Qt::Key_PageDown, +1},
        // Shift+Tab comes as Backtab on some platforms; the shortcut map matches both.
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    for (const auto& binding : bindings) {
        auto* shortcut = new QShortcut(QKeySequence(binding.keys), &window);
        // WindowShortcut lets the keys work from any control in the window, not only while the tab
        // strip has the focus.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, direction = binding.direction] { Step(direction); });
    }
}

void TabKeys::Step(int direction) {
    const int count = m_tabs.count();
    if (count == 0) {
        return;
    }
    int index = m_tabs.currentIndex();
    for (int tried = 0; tried < count; ++tried) {
        // Adding count keeps the sum non-negative going back: with 4 tabs at index 0, (0 - 1 + 4)
        // % 4 = 3, the last tab.
        index = (index + direction + count) % count;
        if (m_tabs.isTabEnabled(index)) {
            m_tabs.setCurrentIndex(index);
            return;
        }
    }
}

} // namespace korvix
