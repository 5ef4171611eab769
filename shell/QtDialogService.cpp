#include "QtDialogService.h"

#include "ColorValue.h"

#include "CommonDialog.h"
#include "FileDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>

#include <cstdlib>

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

bool HasUprightBold(const QString& family) {
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont face = QFontDatabase::font(family, style, 10);
        if (face.bold() && face.style() == QFont::StyleNormal) {
            return true;
        }
    }
    return false;
}

// The family the font dialog shows for a stored one: that family where the system has it with a
// bold face, else the one the system draws it with, as the sample label shows it, where that
// has one. Left to itself the dialog would show a missing family as Qt's generic family, which
// lists no bold style (nor does it when stored), although the system draws it bold.
QString ShownFamily(const QFont& font) {
    const QString stored = font.family();
    QString installed;
    for (const QString& family : QFontDatabase::families()) {
        // Families of several foundries are listed as "Name [Foundry]".
        const QString name = family.section(QStringLiteral(" ["), 0, 0);
        if (name.compare(stored, Qt::CaseInsensitive) == 0) {
            installed = family;
            break;
        }
    }
    if (!installed.isEmpty() && HasUprightBold(installed)) {
        return installed;
    }
    const QString drawn = QFontInfo(font).family();
    return installed.isEmpty() || HasUprightBold(drawn) ? drawn : installed;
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
    const QFont started = fontDialog.currentFont();
    if (fontDialog.exec() != QDialog::Accepted) {
        return false;
    }
    ReadBack(started, fontDialog.selectedFont(), dialog);
    return true;
}

void QtDialogService::ReadBack(const QFont& started, const QFont& chosen,
                               CommonDialogProperties& properties) {
    if (chosen.family() != started.family()) {
        properties.FontName = chosen.family();
    }
    if (chosen.pointSizeF() != started.pointSizeF()) {
        properties.FontSize = float(chosen.pointSizeF());
    }
    // Bold is what the dialog showed when confirmed, also where that is not what it was given.
    properties.FontBold = chosen.bold();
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
    font.setFamily(ShownFamily(font));
    dialog.setCurrentFont(font);
    // The dialog finds a style by its name and falls back to the family's first style, which
    // may be slanted. Name the upright style of the wanted weight in the family it shows.
    const QString family = dialog.currentFont().family();
    const int wanted = properties.FontBold ? QFont::Bold : QFont::Normal;
    QString upright;
    int nearest = 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont face = QFontDatabase::font(family, style, 10);
        if (face.style() != QFont::StyleNormal || face.stretch() != font.stretch()) {
            continue;
        }
        const int distance = std::abs(int(face.weight()) - wanted);
        if (upright.isEmpty() || distance < nearest) {
            upright = style;
            nearest = distance;
        }
    }
    if (!upright.isEmpty()) {
        font.setStyleName(upright);
        dialog.setCurrentFont(font);
    }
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
