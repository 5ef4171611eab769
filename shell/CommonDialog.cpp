/*
 * Each Show forwards to the dialog service with the owner window and these shared properties,
 * which the service reads and may change. WithDefaultExt adds an extension by the file dialogs'
 * rule.
 */
#include "CommonDialog.h"

#include "DialogService.h"

namespace korvix {

bool CommonDialog::ShowOpen() {
    return m_service.ShowOpen(m_owner, *this);
}

bool CommonDialog::ShowSave() {
    return m_service.ShowSave(m_owner, *this);
}

bool CommonDialog::ShowColor() {
    return m_service.ShowColor(m_owner, *this);
}

bool CommonDialog::ShowFont() {
    return m_service.ShowFont(m_owner, *this);
}

QString CommonDialog::WithDefaultExt(const QString& fileName, const QString& defaultExt) {
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    // The dot is looked for only after the last slash: "a.b/name" with "ini" becomes
    // "a.b/name.ini", and with no slash the search starts at 0.
    if (defaultExt.isEmpty() || fileName.isEmpty() || fileName.endsWith(QLatin1Char('/')) ||
        fileName.indexOf(QLatin1Char('.'), slash + 1) >= 0) {
        return fileName;
    }
    return fileName + QLatin1Char('.') + defaultExt;
}

} // namespace korvix
