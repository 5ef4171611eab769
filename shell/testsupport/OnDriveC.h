#pragma once

#include <QDir>
#include <QString>

namespace korvix::testsupport {

// A text naming paths on drive C: ("C:\users\me\...") as the window is given it, for a test
// whose Wine-style prefix has its C: drive in prefix/drive_c. Elsewhere the window maps C:
// through the prefix, so the text stays; on Windows paths are native, so there C: becomes the
// prefix's drive_c folder.
inline QString OnDriveC(const QString& prefix, QString text) {
#ifdef _WIN32
    const QString driveC = QDir::toNativeSeparators(prefix + QStringLiteral("/drive_c"));
    text.replace(QStringLiteral("C:\\"), driveC + QStringLiteral("\\"));
#else
    (void)prefix;
#endif
    return text;
}

} // namespace korvix::testsupport
