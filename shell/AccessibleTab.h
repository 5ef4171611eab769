/*
 * Declares one tab's accessible interface. It also serves as its own action interface, which
 * interface_cast hands out.
 */
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QTabBar>

namespace korvix {

// One page tab of an AccessibleTabBar. Pressing it shows its page, as a click does.
class AccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleTab(QTabBar* bar, int index);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    // A tab is a leaf: it has no children and no hit-testing below itself.
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    // Becomes null when the bar is destroyed; isValid, window and the timer in doAction test for
    // that.
    QPointer<QTabBar> m_bar;
    // Fixed at construction. It names a position, so it follows whichever tab later sits there.
    int m_index;
};

} // namespace korvix
