/*
 * Gives a PictureBox swatch its screen-reader behaviour. Each query looks up the swatch's kind
 * from the window's tables and derives the role, the checked state, the colour value and the
 * available actions from it. The name is left to the widget's accessible name, which
 * AccessibleNames sets. Press, Copy and Paste are carried out through the box's KeyboardClick,
 * Copy and Paste.
 */
#include "AccessibleSwatch.h"

#include "AccessibleFactory.h"
#include "AccessibleNames.h"
#include "PictureBox.h"

#include <QPointer>
#include <QTimer>

namespace korvix {

namespace {

using Swatch = ControlDecl::Swatch;

// Lists the five kinds whose description says Space or Enter opens the picker. role and
// actionNames both use it, so a Button role always comes with a press action.
bool OpensPicker(Swatch s) {
    switch (s) {
    case Swatch::FixedFace:
    case Swatch::FixedShadow:
    case Swatch::Black:
    case Swatch::Gray:
    case Swatch::SelectedPanelItemText:
        return true;
    default:
        return false;
    }
}

} // namespace

AccessibleSwatch::AccessibleSwatch(PictureBox* box) : QAccessibleWidget(box) {}

// With no declaration the kind is None, so the role is Graphic and there is no colour value.
ControlDecl::Swatch AccessibleSwatch::Kind() const {
    const ControlDecl* decl = AccessibleFactory::DeclarationOf(*widget());
    return decl != nullptr ? decl->swatch : Swatch::None;
}

// The name is a function-local static, built on first use. The same reference is returned for
// every call and lives until the program exits.
const QString& AccessibleSwatch::CopyAction() {
    static const QString name = QStringLiteral("Copy");
    return name;
}

const QString& AccessibleSwatch::PasteAction() {
    static const QString name = QStringLiteral("Paste");
    return name;
}

PictureBox* AccessibleSwatch::Box() const {
    return static_cast<PictureBox*>(widget());
}

QAccessible::Role AccessibleSwatch::role() const {
    if (OpensPicker(Kind())) {
        return QAccessible::Button;
    }
    switch (Kind()) {
    case Swatch::ColorTableEntry:
        return QAccessible::RadioButton; // one entry at a time is the one being edited
    case Swatch::ColorTableCopy:
    case Swatch::ColorIndex:
    case Swatch::GraphicsView:
    case Swatch::CoordinateLines:
        return QAccessible::ListItem;
    default:
        return QAccessible::Graphic;
    }
}

QAccessible::State AccessibleSwatch::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    if (Kind() == Swatch::ColorTableEntry) {
        s.checkable = true;
        s.checked = !Box()->IsFlat(); // the entry being edited stands out of the grid
    }
    return s;
}

QString AccessibleSwatch::text(QAccessible::Text t) const {
    // A box of kind None falls back to the base text, so it reports no colour value.
    if (t == QAccessible::Value && Kind() != Swatch::None) {
        return AccessibleNames::ColorWords(Box()->BackColor());
    }
    return QAccessibleWidget::text(t);
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
AccessibleSwatch::relations(QAccessible::Relation match) const {
    // A reader speaks a label in place of the name, and the label ("Black:") says less.
    auto all = QAccessibleWidget::relations(match);
    // Only relations flagged Label are dropped; every other relation is kept.
    all.removeIf([](const auto& r) { return r.second.testFlag(QAccessible::Label); });
    return all;
}

QStringList AccessibleSwatch::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    const PictureBox* box = Box();
    // Press goes first, ahead of the base actions.
    if (OpensPicker(Kind()) || Kind() == Swatch::ColorTableEntry) {
        names.prepend(pressAction());
    }
    // Copy and Paste depend on the box's own flags, not on its kind.
    if (box->IsCopyable()) {
        names.append(CopyAction());
    }
    if (box->IsDropTarget()) {
        names.append(PasteAction());
    }
    return names;
}

void AccessibleSwatch::doAction(const QString& actionName) {
    PictureBox* box = Box();
    // A disabled box ignores every action, including the base ones.
    if (!box->isEnabled()) {
        return;
    }
    if (actionName == pressAction()) {
        // Later, as a click comes: the picker is modal, and the reader's call must not wait on it.
        QTimer::singleShot(0, box, [box] {
            if (box->focusPolicy() & Qt::TabFocus) {
                box->setFocus(Qt::OtherFocusReason);
            }
            box->KeyboardClick();
        });
    } else if (actionName == CopyAction()) {
        // Copy and Paste open no dialog and run immediately.
        box->Copy();
    } else if (actionName == PasteAction()) {
        box->Paste();
    } else {
        QAccessibleWidget::doAction(actionName);
    }
}

QStringList AccessibleSwatch::keyBindingsForAction(const QString& actionName) const {
    if (actionName == pressAction()) {
        return {QStringLiteral("Space"), QStringLiteral("Return")};
    }
    if (actionName == CopyAction()) {
        // The platform's standard copy shortcut in native text, e.g. "Ctrl+C" where that is the
        // convention.
        return {QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText)};
    }
    if (actionName == PasteAction()) {
        return {QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

} // namespace korvix
