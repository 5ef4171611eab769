#pragma once

#include <QString>

class QWidget;

namespace korvix {

class CommonDialog;

// Every dialog and message box of the tool goes through here, so tests can script the answers.
// Texts may break lines with a carriage return (code 13) alone, as the host's messages do.
class DialogService {
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };
    enum class Icon { None, Information, Warning, Critical, Question };

    virtual ~DialogService() = default;

    // Each returns false when the user cancels; the dialog's properties are then unchanged.
    virtual bool ShowOpen(QWidget* parent, CommonDialog& dialog) = 0;
    virtual bool ShowSave(QWidget* parent, CommonDialog& dialog) = 0;
    virtual bool ShowColor(QWidget* parent, CommonDialog& dialog) = 0;
    virtual bool ShowFont(QWidget* parent, CommonDialog& dialog) = 0;

    virtual Answer MessageBox(QWidget* parent, const QString& text, const QString& title,
                              Buttons buttons, Answer defaultButton, Icon icon) = 0;
    virtual void Beep() = 0;
};

} // namespace korvix
