#pragma once

#include <QKeySequence>
#include <QObject>

#include <vector>

class QMenuBar;
class QWidget;

namespace korvix {

// Where a menu's access key is also a control's ("&Help" and "Fixed S&hadow"), the menu comes
// first, as on Windows: the first press opens the menu, the next one reaches the control, and so
// on in turn. Qt hands such a key to its owners in the order they took it, and the menu bar
// takes its keys again whenever it lays out its items, so the order is ours to keep. Keys that
// only controls share keep Qt's turn, which goes in the order of the window's tables.
class AccessKeys : public QObject {
    Q_OBJECT
public:
    AccessKeys(QMenuBar& menuBar, const std::vector<QWidget*>& controls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the menu, or does what the control's own key does when others share it.
    void Activate(QObject* owner, const QKeySequence& key);

    QMenuBar& m_menuBar;
    std::vector<QWidget*> m_controls; // the controls whose access key a menu uses too
    QKeySequence m_lastKey;
    int m_turn = 0;
};

} // namespace korvix
