#pragma once

#include <QAccessibleWidget>

#include <map>

class QTabBar;

namespace korvix {

// The page tabs as a reader meets them: a tab list named for what it switches, one tab per page
// that is selected while its page shows and focused only while the list holds the focus, and
// none of the scroll buttons that the strip never shows.
class AccessibleTabBar : public QAccessibleWidget {
public:
    explicit AccessibleTabBar(QTabBar* bar);
    ~AccessibleTabBar() override;

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    QTabBar* Bar() const;

private:
    mutable std::map<int, QAccessible::Id> m_tabs;
};

} // namespace korvix
