#pragma once

#include "DialogService.h"

class QColorDialog;
class QFont;
class QFontDialog;

namespace korvix {

struct CommonDialogProperties;

// The dialogs and message boxes of Qt.
class QtDialogService : public DialogService {
public:
    bool ShowOpen(QWidget* parent, CommonDialog& dialog) override;
    bool ShowSave(QWidget* parent, CommonDialog& dialog) override;
    bool ShowColor(QWidget* parent, CommonDialog& dialog) override;
    bool ShowFont(QWidget* parent, CommonDialog& dialog) override;

    Answer MessageBox(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
                      Answer defaultButton, Icon icon) override;
    void Beep() override;

    // The dialogs' starting state from the properties.
    static void Prepare(QColorDialog& dialog, const CommonDialogProperties& properties);
    static void Prepare(QFontDialog& dialog, const CommonDialogProperties& properties);
    // The font properties after the dialog was confirmed: the family and size the user changed
    // from the font the dialog started with, kept as they were where the user changed nothing (a
    // family the system lacks shows as a look-alike, which must not replace the stored name);
    // bold as the dialog shows it.
    static void ReadBack(const QFont& started, const QFont& chosen,
                         CommonDialogProperties& properties);
    // A carriage return alone, or with its line feed, becomes one line break.
    static QString DisplayText(const QString& text);
};

} // namespace korvix
