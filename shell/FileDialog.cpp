/*
 * Sets up Qt's non-native file dialog from the common dialog's properties and turns the
 * pipe-separated filter into Qt name filters. Before Qt accepts a name, accept checks the
 * path-must-exist, file-must-exist, read-only and overwrite flags. Each refusal shows a warning
 * through the dialog service and keeps the dialog open. ReadBack copies the chosen name and the
 * 1-based filter index back into the properties.
 */
#include "FileDialog.h"

#include "DialogService.h"

#include <QDir>
#include <QFileInfo>

namespace korvix {

namespace {

// Windows and macOS count as case-insensitive; on any other platform NameFilters adds upper- and
// lower-case variants of each pattern.
bool CaseSensitiveFileSystem() {
#if defined(_WIN32) || defined(__APPLE__)
    return false;
#else
    return true;
#endif
}

} // namespace

FileDialog::FileDialog(const CommonDialogProperties& properties, Mode mode, DialogService& messages,
                       QWidget* parent)
    : QFileDialog(parent), m_mode(mode), m_flags(properties.Flags), m_messages(messages) {
    // Our own widgets, so that the flag checks and their questions run the same everywhere.
    setOption(QFileDialog::DontUseNativeDialog);
    // The overwrite question is ours (accept), asked through the dialog service.
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(mode == Mode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    setFileMode((m_flags & DialogFlags::FileMustExist) != 0 ? QFileDialog::ExistingFile
                                                            : QFileDialog::AnyFile);

    const QStringList filters = NameFilters(properties.Filter, CaseSensitiveFileSystem());
    if (!filters.isEmpty()) {
        setNameFilters(filters);
        // FilterIndex is 1-based, and 0, negatives and indexes past the end all pick the first
        // filter. With three filters, 2 selects filters[1] and 7 selects filters[0].
        const int index = properties.FilterIndex >= 1 ? properties.FilterIndex - 1 : 0;
        selectNameFilter(filters.value(index, filters.first()));
    }
    setDefaultSuffix(properties.DefaultExt);

    if (!properties.FileName.isEmpty()) {
        const QFileInfo start(properties.FileName);
        // A folder that does not exist keeps Qt's starting folder, but the name still goes into
        // the name box.
        if (start.dir().exists()) {
            setDirectory(start.absolutePath());
        }
        selectFile(start.fileName());
    }
}

QStringList FileDialog::NameFilters(const QString& filter, bool caseSensitive) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts pair up as description and patterns, and an odd last part is dropped: "Text|*.txt|All"
    // gives one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // Qt reads the patterns from the last parentheses of the description.
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open >= 0) {
                description = description.left(open).trimmed();
            }
        }
        QStringList patterns;
        for (const QString& raw : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = raw.trimmed();
            if (pattern == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            const QStringList variants =
                caseSensitive ? QStringList{pattern, pattern.toUpper(), pattern.toLower()}
                              : QStringList{pattern};
            for (const QString& v : variants) {
                if (!patterns.contains(v)) {
                    patterns << v;
                }
            }
        }
        // Traced: "INI (*.ini)|*.ini" on a case-sensitive system gives "INI (*.ini *.INI)", with
        // the repeated lower-case pattern left out.
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return result;
}

void FileDialog::ReadBack(CommonDialogProperties& properties) const {
    properties.FileName = selectedFiles().value(0);
    const qsizetype index = nameFilters().indexOf(selectedNameFilter());
    // A filter not found among the name filters reads back as 1.
    properties.FilterIndex = std::int16_t(index >= 0 ? index + 1 : 1);
}

void FileDialog::accept() {
    const QString fileName = selectedFiles().value(0);
    const QFileInfo info(fileName);
    // An empty selection or a folder goes straight to Qt, past every flag check.
    if (fileName.isEmpty() || info.isDir()) {
        QFileDialog::accept(); // Qt opens the folder
        return;
    }
    if ((m_flags & DialogFlags::PathMustExist) != 0 && !info.dir().exists()) {
        Refuse(info.absolutePath(), tr("Path does not exist.\rCheck the path and try again."));
        return;
    }
    if ((m_flags & DialogFlags::FileMustExist) != 0 && !info.exists()) {
        Refuse(fileName, tr("File not found.\rCheck the file name and try again."));
        return;
    }
    // Read-only as the file is marked, whoever we run as (root may write anything).
    const bool readOnly =
        info.exists() &&
        (info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)) == 0;
    if ((m_flags & DialogFlags::NoReadOnlyReturn) != 0 && readOnly) {
        Refuse(fileName,
               tr("This file is set to read-only.\rTry again with a different file name."));
        return;
    }
    // Only a Save dialog with OverwritePrompt asks, defaulting to No. Any answer but Yes leaves
    // the dialog open.
    if (m_mode == Mode::Save && (m_flags & DialogFlags::OverwritePrompt) != 0 && info.exists()) {
        const auto answer = m_messages.MessageBox(
            this, tr("%1 already exists.\rDo you want to replace it?").arg(info.fileName()),
            windowTitle(), DialogService::Buttons::YesNo, DialogService::Answer::No,
            DialogService::Icon::Warning);
        if (answer != DialogService::Answer::Yes) {
            return;
        }
    }
    QFileDialog::accept();
}

void FileDialog::Refuse(const QString& fileName, const QString& problem) {
    // The name and the problem are joined by a lone carriage return, the service's line break.
    m_messages.MessageBox(this, fileName + QLatin1Char('\r') + problem, windowTitle(),
                          DialogService::Buttons::Ok, DialogService::Answer::Ok,
                          DialogService::Icon::Warning);
}

} // namespace korvix
