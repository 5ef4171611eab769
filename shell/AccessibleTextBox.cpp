/*
 * Gives a QLineEdit the text, editable-text and, when an up-down drives it, value interfaces.
 * Whether Arrows() returns an up-down decides the SpinBox role, the increase and decrease actions
 * and whether a value interface is offered. Reads come from the box's text, and edits rebuild the
 * whole text and set it in one step.
 */
#include "AccessibleTextBox.h"

#include "UpDown.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace korvix {

AccessibleTextBox::AccessibleTextBox(QLineEdit* box)
    : QAccessibleWidget(box, QAccessible::EditableText) {}

// Only the direct children of the box's parent are searched, and the first up-down whose Buddy is
// this box wins. The result is null when the box has no parent or no up-down matches.
UpDown* AccessibleTextBox::UpDownOf(const QLineEdit& box) {
    if (box.parentWidget() == nullptr) {
        return nullptr;
    }
    const auto upDowns = box.parentWidget()->findChildren<UpDown*>(Qt::FindDirectChildrenOnly);
    const auto it = std::find_if(upDowns.begin(), upDowns.end(),
                                 [&box](UpDown* u) { return u->Buddy() == &box; });
    return it != upDowns.end() ? *it : nullptr;
}

QLineEdit* AccessibleTextBox::Box() const {
    return static_cast<QLineEdit*>(widget());
}

void* AccessibleTextBox::interface_cast(QAccessible::InterfaceType t) {
    switch (t) {
    case QAccessible::TextInterface:
        return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::EditableTextInterface:
        return static_cast<QAccessibleEditableTextInterface*>(this);
    case QAccessible::ValueInterface:
        // Since the value interface is offered only with arrows, the value methods below never run
        // without one.
        return Arrows() != nullptr ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
    default:
        return QAccessibleWidget::interface_cast(t);
    }
}

QAccessible::Role AccessibleTextBox::role() const {
    return Arrows() != nullptr ? QAccessible::SpinBox : QAccessible::EditableText;
}

QAccessible::State AccessibleTextBox::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    // Both flags are set from isReadOnly so that they always agree.
    s.editable = !Box()->isReadOnly();
    s.readOnly = Box()->isReadOnly();
    s.selectableText = true;
    return s;
}

QString AccessibleTextBox::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) {
        return Box()->text();
    }
    return QAccessibleWidget::text(t);
}

QStringList AccessibleTextBox::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    if (Arrows() != nullptr) {
        names << increaseAction() << decreaseAction();
    }
    return names;
}

void AccessibleTextBox::doAction(const QString& actionName) {
    UpDown* arrows = Arrows();
    if (arrows != nullptr && (actionName == increaseAction() || actionName == decreaseAction())) {
        // The step is in the direction of the action; its size is up to the UpDown.
        arrows->Step(actionName == increaseAction() ? +1 : -1);
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList AccessibleTextBox::keyBindingsForAction(const QString& actionName) const {
    if (actionName == increaseAction()) {
        return {QStringLiteral("Up")};
    }
    if (actionName == decreaseAction()) {
        return {QStringLiteral("Down")};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

// ---- Text: the box's own

void AccessibleTextBox::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // Only selection 0 exists. Example: with "1234" and "23" selected, the offsets are 1 and 3.
    if (selectionIndex == 0 && Box()->hasSelectedText()) {
        *startOffset = Box()->selectionStart();
        *endOffset = *startOffset + int(Box()->selectedText().size());
    }
}

int AccessibleTextBox::selectionCount() const {
    return Box()->hasSelectedText() ? 1 : 0;
}

void AccessibleTextBox::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void AccessibleTextBox::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        Box()->deselect();
    }
}

void AccessibleTextBox::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) {
        // Offsets 1 and 3 select two characters starting at offset 1.
        Box()->setSelection(startOffset, endOffset - startOffset);
    }
}

int AccessibleTextBox::cursorPosition() const {
    return Box()->cursorPosition();
}

void AccessibleTextBox::setCursorPosition(int position) {
    Box()->setCursorPosition(position);
}

QString AccessibleTextBox::text(int startOffset, int endOffset) const {
    // Example: with "1234", offsets 1 and 3 give "23".
    return Box()->text().mid(startOffset, endOffset - startOffset);
}

int AccessibleTextBox::characterCount() const {
    return int(Box()->text().size());
}

QRect AccessibleTextBox::characterRect(int offset) const {
    const QLineEdit& box = *Box();
    const QString text = box.text();
    // An offset outside the text gives an empty rectangle.
    if (offset < 0 || offset >= text.size()) {
        return {};
    }
    // From the left of the text; a number box shows its whole number, so nothing is scrolled.
    const QRect area = box.contentsRect().marginsRemoved(box.textMargins());
    const QFontMetrics metrics(box.font());
    // Example: offset 2 in "123" starts at the area's left edge plus the width of "12" and is as
    // wide as "3".
    const QRect r(area.left() + metrics.horizontalAdvance(text.left(offset)), area.top(),
                  metrics.horizontalAdvance(text.at(offset)), area.height());
    return QRect(box.mapToGlobal(r.topLeft()), r.size());
}

int AccessibleTextBox::offsetAtPoint(const QPoint& point) const {
    // The screen point is mapped to box coordinates first.
    return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
}

void AccessibleTextBox::scrollToSubstring(int, int endIndex) {
    // Only the end is used: moving the cursor there makes the line edit scroll it into view.
    Box()->setCursorPosition(endIndex);
}

QString AccessibleTextBox::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = std::max(offset, characterCount());
    return {};
}

// ---- Editing: through setText, so the box's handlers see it as they see a paste

void AccessibleTextBox::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void AccessibleTextBox::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void AccessibleTextBox::replaceText(int startOffset, int endOffset, const QString& text) {
    QString t = Box()->text();
    // Example: replacing offsets 1 to 3 of "1234" with "9" gives "194".
    t.replace(startOffset, endOffset - startOffset, text);
    // setText clears the selection and moves the cursor to the end.
    Box()->setText(t);
}

// ---- Value: the up-down's, asked for only while the box has one

QVariant AccessibleTextBox::currentValue() const {
    bool ok = false;
    // The typed text is read first, so a number not yet applied is reported. A blank or
    // non-numeric text, such as "12a", falls back to the up-down's Value.
    const qlonglong n = Box()->text().trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(qlonglong(Arrows()->Value()));
}

void AccessibleTextBox::setCurrentValue(const QVariant& value) {
    UpDown* arrows = Arrows();
    // The value is clamped into range before StepTo: for example, with a range of 0 to 255, a
    // request of 300 sets 255.
    arrows->StepTo(std::int32_t(
        std::clamp<qlonglong>(value.toLongLong(), arrows->Minimum(), arrows->Maximum())));
}

QVariant AccessibleTextBox::maximumValue() const {
    return qlonglong(Arrows()->Maximum());
}

QVariant AccessibleTextBox::minimumValue() const {
    return qlonglong(Arrows()->Minimum());
}

QVariant AccessibleTextBox::minimumStepSize() const {
    return qlonglong(Arrows()->Increment());
}

} // namespace korvix
