#pragma once

#include "CommonDialogProperties.h"

class QWidget;

namespace korvix {

class DialogService;

// The window's one common dialog: the open, save, colour and font dialogs share its properties.
// Each Show returns false on Cancel, and the caller's handler then ends at once.
class CommonDialog : public CommonDialogProperties {
public:
    CommonDialog(DialogService& service, QWidget* owner) : m_service(service), m_owner(owner) {}

    bool ShowOpen();
    bool ShowSave();
    bool ShowColor();
    bool ShowFont();

    // The name with "." and the default extension added when its last component has no dot,
    // as the file dialogs do with a typed name.
    static QString WithDefaultExt(const QString& fileName, const QString& defaultExt);

private:
    DialogService& m_service;
    QWidget* m_owner;
};

} // namespace korvix
