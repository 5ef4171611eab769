#pragma once

#include <QObject>

class QTabWidget;
class QWidget;

namespace korvix {

// Ctrl+Tab and Ctrl+PgDn select the next tab, Ctrl+Shift+Tab and Ctrl+PgUp the previous one,
// round the end, as in other tab dialogs. The pages lie over the tab strip rather than in it,
// so the strip's own keys would reach it only while it has the focus; these work anywhere in
// the window. The page switch is the strip's, as for a click.
class TabKeys : public QObject {
    Q_OBJECT
public:
    TabKeys(QWidget& window, QTabWidget& tabs);

    void Step(int direction);

private:
    QTabWidget& m_tabs;
};

} // namespace korvix
