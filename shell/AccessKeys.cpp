#include "AccessKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QShortcutEvent>

namespace korvix {

namespace {

QString Caption(const QWidget& w) {
    if (const auto* label = qobject_cast<const QLabel*>(&w)) {
        return label->buddy() != nullptr ? label->text() : QString();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) {
        return button->text();
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(&w)) {
        return frame->title();
    }
    return {};
}

QAction* MenuOf(const QMenuBar& bar, const QKeySequence& key) {
    for (QAction* action : bar.actions()) {
        if (!key.isEmpty() && QKeySequence::mnemonic(action->text()) == key) {
            return action;
        }
    }
    return nullptr;
}

// Whether the control's key is live now, as Qt's shortcut map tells.
bool Live(const QWidget& w) {
    return w.isVisible() && w.isEnabled() && w.window()->isActiveWindow();
}

} // namespace

AccessKeys::AccessKeys(QMenuBar& menuBar, const std::vector<QWidget*>& controls)
    : QObject(&menuBar), m_menuBar(menuBar) {
    for (QWidget* w : controls) {
        if (MenuOf(m_menuBar, QKeySequence::mnemonic(Caption(*w))) != nullptr) {
            m_controls.push_back(w);
            w->installEventFilter(this);
        }
    }
    m_menuBar.installEventFilter(this);
}

bool AccessKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Shortcut) {
        return false;
    }
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    const QKeySequence key = shortcut->key();
    if (!shortcut->isAmbiguous() || MenuOf(m_menuBar, key) == nullptr) {
        return false; // one owner, or only controls share it
    }
    std::vector<QObject*> owners{&m_menuBar};
    for (QWidget* w : m_controls) {
        if (Live(*w) && QKeySequence::mnemonic(Caption(*w)) == key) {
            owners.push_back(w);
        }
    }
    if (key != m_lastKey) {
        m_lastKey = key;
        m_turn = 0;
    }
    QObject* owner = owners[std::size_t(m_turn) % owners.size()];
    ++m_turn;
    if (owner == watched && owner != &m_menuBar) {
        return false; // the control's own handling, as Qt gives it
    }
    Activate(owner, key);
    return true;
}

void AccessKeys::Activate(QObject* owner, const QKeySequence& key) {
    if (owner == &m_menuBar) {
        m_menuBar.setActiveAction(MenuOf(m_menuBar, key));
        return;
    }
    // What each kind of control does with a key it shares: it takes the focus, and clicks
    // nothing.
    QWidget* target = nullptr;
    if (auto* label = qobject_cast<QLabel*>(owner)) {
        target = label->buddy();
    } else if (auto* frame = qobject_cast<QGroupBox*>(owner)) {
        // A frame passes it on to its selected option button, else to its first control.
        for (QWidget* child : frame->findChildren<QWidget*>()) {
            auto* option = qobject_cast<QAbstractButton*>(child);
            if (option != nullptr && option->isChecked()) {
                target = option;
                break;
            }
            if (target == nullptr && (child->focusPolicy() & Qt::TabFocus) && Live(*child)) {
                target = child;
            }
        }
    } else {
        target = qobject_cast<QWidget*>(owner);
    }
    if (target != nullptr && target->focusPolicy() != Qt::NoFocus) {
        target->setFocus(Qt::ShortcutFocusReason);
    }
}

} // namespace korvix
