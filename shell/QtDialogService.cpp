#include "QtDialogService.h"

#include "ColorValue.h"

#include "CommonDialog.h"
#include "FileDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace korvix {

namespace {

bool ShowFileDialog(QWidget* parent, CommonDialog& dialog, FileDialog::Mode mode,
                    DialogService& messages) {
    FileDialog fileDialog(dialog, mode, messages, parent);
    if (fileDialog.exec() != QDialog::Accepted) {
        return false;
    }
    fileDialog.ReadBack(dialog);
    return true;
}

} // namespace

bool QtDialogService::ShowOpen(QWidget* parent, CommonDialog& dialog) {
    return ShowFileDialog(parent, dialog, FileDialog::Mode::Open, *this);
}

bool QtDialogService::ShowSave(QWidget* parent, CommonDialog& dialog) {
    return ShowFileDialog(parent, dialog, FileDialog::Mode::Save, *this);
}

bool QtDialogService::ShowColor(QWidget* parent, CommonDialog& dialog) {
    QColorDialog colorDialog(parent);
    Prepare(colorDialog, dialog);
    if (colorDialog.exec() != QDialog::Accepted) {
        return false;
    }
    dialog.Color = FromQColor(colorDialog.selectedColor());
    return true;
}

bool QtDialogService::ShowFont(QWidget* parent, CommonDialog& dialog) {
    QFontDialog fontDialog(parent);
    Prepare(fontDialog, dialog);
    if (fontDialog.exec() != QDialog::Accepted) {
        return false;
    }
    const QFont chosen = fontDialog.selectedFont();
    dialog.FontName = chosen.family();
    dialog.FontSize = float(chosen.pointSizeF());
    dialog.FontBold = chosen.bold();
    return true;
}

void QtDialogService::Prepare(QColorDialog& dialog, const CommonDialogProperties& properties) {
    // Without the starting-colour flag the system dialog starts from black.
    dialog.setCurrentColor((properties.Flags & DialogFlags::ColorRgbInit) != 0
                               ? ToQColor(properties.Color)
                               : QColor(Qt::black));
}

void QtDialogService::Prepare(QFontDialog& dialog, const CommonDialogProperties& properties) {
    QFont font(properties.FontName);
    if (properties.FontSize > 0) {
        font.setPointSizeF(properties.FontSize);
    }
    font.setBold(properties.FontBold);
    dialog.setCurrentFont(font);
}

DialogService::Answer QtDialogService::MessageBox(QWidget* parent, const QString& text,
                                                  const QString& title, Buttons buttons,
                                                  Answer defaultButton, Icon icon) {
    QMessageBox::StandardButtons standard;
    switch (buttons) {
    case Buttons::Ok:
        standard = QMessageBox::Ok;
        break;
    case Buttons::OkCancel:
        standard = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::YesNo:
        standard = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::YesNoCancel:
        standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    switch (icon) {
    case Icon::None:
        break;
    case Icon::Information:
        boxIcon = QMessageBox::Information;
        break;
    case Icon::Warning:
        boxIcon = QMessageBox::Warning;
        break;
    case Icon::Critical:
        boxIcon = QMessageBox::Critical;
        break;
    case Icon::Question:
        boxIcon = QMessageBox::Question;
        break;
    }
    QMessageBox box(boxIcon, title, DisplayText(text), standard, parent);
    box.setTextFormat(Qt::PlainText);
    const auto toStandard = [](Answer a) {
        switch (a) {
        case Answer::Ok:
            return QMessageBox::Ok;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
        }
        return QMessageBox::Ok;
    };
    box.setDefaultButton(toStandard(defaultButton));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        return Answer::Cancel;
    }
}

void QtDialogService::Beep() {
    QApplication::beep();
}

QString QtDialogService::DisplayText(const QString& text) {
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

} // namespace korvix
