#pragma once

#include <QAccessibleWidget>

class QTabWidget;

namespace korvix {

// The tab strip holds its tabs only. The pages it would stack are empty: the window's pages are
// its own, named for their tabs, and hold the controls.
class AccessibleTabStrip : public QAccessibleWidget {
public:
    explicit AccessibleTabStrip(QTabWidget* strip);

    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

private:
    QAccessibleInterface* Bar() const;
};

} // namespace korvix
