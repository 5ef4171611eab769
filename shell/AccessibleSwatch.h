#pragma once

#include "ControlDecl.h"

#include <QAccessibleWidget>

namespace korvix {

class PictureBox;

// A swatch as a screen reader meets it: the role of what it does (a button that opens the
// colour picker, a choice among the colour-table entries, a slot that takes a pasted entry, a
// picture) and the keyboard's commands as actions. Its name, set by AccessibleNames, says what it
// stands for; no label replaces it.
class AccessibleSwatch : public QAccessibleWidget {
public:
    explicit AccessibleSwatch(PictureBox* box);

    static const QString& CopyAction();
    static const QString& PasteAction();

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    PictureBox* Box() const;
    // Looked up each time: a box may be asked for before the window knows it.
    ControlDecl::Swatch Kind() const;
};

} // namespace korvix
