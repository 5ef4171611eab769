/*
 * Keeps the shared Globals record, its path and its dirty flag in step with the window and the
 * disk. Edits, loads and saves change the record, then call Announce, which signals only what
 * differs from the last report. Loads and saves to the loaded file record a disk version, which
 * CheckDisk compares with the file's stamp now. A watcher on the file and its folder raises
 * diskChanged, and Watch re-syncs the watched paths.
 */
#include "SettingsDocument.h"

#include "AnsiText.h"
#include "Globals.h"
#include "IniProfile.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace korvix {

// The last reported state starts as the record's own, so the first Announce signals only later
// changes.
SettingsDocument::SettingsDocument(Globals& g, IniProfile& ini, QObject* parent)
    : QObject(parent), m_g(g), m_ini(ini), m_watcher(new QFileSystemWatcher(this)),
      m_toldDirty(g.IsDirty), m_toldPath(g.IniPath) {
    // A save of another program replaces the file (the watch on it ends) or writes into it;
    // the folder's watch sees a replacement, a removal and a rename.
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        // A replaced file drops out of the watcher, so the watch list is rebuilt before the change
        // is reported.
        Watch();
        emit diskChanged();
    });
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        Watch();
        // A folder change may concern some other file in it, so only a real change of this file's
        // stamp is reported.
        if (CheckDisk() != DiskState::Unchanged) {
            emit diskChanged();
        }
    });
}

SettingsDocument::~SettingsDocument() = default;

const std::string& SettingsDocument::Path() const {
    return m_g.IniPath;
}

bool SettingsDocument::IsDirty() const {
    return m_g.IsDirty;
}

QString SettingsDocument::NativePath() const {
    if (m_g.IniPath.empty()) {
        return {};
    }
    const auto native = m_ini.Mapper().ToNative(m_g.IniPath);
    return native ? AnsiText::FromPathBytes(*native) : QString();
}

void SettingsDocument::Edited() {
    m_g.IsDirty = true;
    emit valueChanged();
    Announce();
}

void SettingsDocument::Announce() {
    // A new path moves the watches to the new file and folder before pathChanged, so listeners see
    // the watches already updated.
    if (m_toldPath != m_g.IniPath) {
        m_toldPath = m_g.IniPath;
        Watch();
        emit pathChanged();
    }
    if (m_toldDirty != m_g.IsDirty) {
        m_toldDirty = m_g.IsDirty;
        emit dirtyChanged(m_toldDirty);
    }
}

LoadResult SettingsDocument::Load(const std::string& path,
                                  std::span<SettingsDisplay* const> displays) {
    // A failed load keeps the earlier disk version, but Announce still runs, since the load may
    // have touched the path or flags.
    LoadResult result = KorvixConfigFunctions::LoadIniFile(m_g, m_ini, displays, path);
    if (result.ok) {
        RememberDiskVersion();
        emit valueChanged();
    }
    Announce();
    return result;
}

SaveResult SettingsDocument::Save(const std::string& path) {
    const SaveResult result = KorvixConfigFunctions::SaveIniFile(m_g, m_ini, path);
    // A save to another file (Save As) leaves the merge base of the loaded file as it was.
    if (result.ok && IsOwnFile(path)) {
        RememberDiskVersion();
    }
    Announce();
    return result;
}

bool SettingsDocument::IsOwnFile(const std::string& path) const {
    if (m_g.IniPath.empty()) {
        return false;
    }
    if (path == m_g.IniPath) {
        return true;
    }
    const auto a = m_ini.Mapper().ToNative(path);
    const auto b = m_ini.Mapper().ToNative(m_g.IniPath);
    if (!a || !b) {
        return false;
    }
    // canonicalFilePath is empty for a file that does not exist, so a missing file never counts as
    // the loaded one.
    const QString ca = QFileInfo(AnsiText::FromPathBytes(*a)).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(AnsiText::FromPathBytes(*b)).canonicalFilePath();
}

SettingsDocument::DiskState SettingsDocument::CheckDisk() const {
    if (m_g.IniPath.empty()) {
        return DiskState::Unchanged;
    }
    const auto native = m_ini.Mapper().ToNative(m_g.IniPath);
    if (!native) {
        return DiskState::Unchanged;
    }
    const auto now = StampOf(*native);
    // No stamp means the file could not be examined and is treated as removed.
    if (!now) {
        return DiskState::Gone;
    }
    return now == m_diskVersion ? DiskState::Unchanged : DiskState::Changed;
}

void SettingsDocument::AcceptDiskVersion() {
    const auto native = m_ini.Mapper().ToNative(m_g.IniPath);
    m_diskVersion = native ? StampOf(*native) : std::nullopt;
}

void SettingsDocument::RememberDiskVersion() {
    // The version the load read or the save wrote, not the file's stamp now: a host's write
    // that came in between must still be seen as a change.
    m_diskVersion = m_ini.MergeBaseStamp(m_g.IniPath);
    // Where no merge base is known, the file's stamp as it is now stands in for it.
    if (!m_diskVersion) {
        AcceptDiskVersion();
    }
}

void SettingsDocument::Watch() {
    // The folder is watched whenever there is a path, and the file only while it exists. Only the
    // difference is removed and added, so paths that are already watched are left alone.
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    const QString file = NativePath();
    QStringList wanted;
    if (!file.isEmpty()) {
        wanted << QFileInfo(file).absolutePath();
        if (QFileInfo::exists(file)) {
            wanted << file;
        }
    }
    for (const QString& path : watched) {
        if (!wanted.contains(path)) {
            m_watcher->removePath(path);
        }
    }
    for (const QString& path : wanted) {
        if (!watched.contains(path)) {
            m_watcher->addPath(path);
        }
    }
}

} // namespace korvix
