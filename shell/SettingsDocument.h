#pragma once

#include "AtomicFile.h"
#include "KorvixConfigFunctions.h"

#include <QObject>
#include <QString>

#include <optional>
#include <span>
#include <string>

class QFileSystemWatcher;

namespace korvix {

class IniProfile;
class SettingsDisplay;
struct Globals;

// The settings being edited: the one owner of the record, of the file it came from, of whether
// it holds unsaved changes and of the merge base of the next save. Every edit, load and save goes
// through here, and each says what it changed, so that the window follows without looking.
// It also watches its file for changes by other programs.
class SettingsDocument : public QObject {
    Q_OBJECT
public:
    SettingsDocument(Globals& g, IniProfile& ini, QObject* parent = nullptr);
    ~SettingsDocument() override;

    const Globals& Values() const { return m_g; }
    // The file as the lookup or the user named it (a DOS path from the registry, say); empty
    // when nothing is loaded.
    const std::string& Path() const;
    // Path as this system names it; empty when it has no name here.
    QString NativePath() const;
    bool HasFile() const { return !Path().empty(); }
    bool IsDirty() const;

    // An edit by the user: change runs on the record, which then holds unsaved changes.
    template <class F> void Edit(F&& change) {
        change(m_g);
        Edited();
    }
    // Marks unsaved changes without a new value (selecting a colour-table entry counts as one).
    void MarkDirty() { Edited(); }
    // Reports what changed in the record since the last report, for code that writes it
    // directly (the host lookup resets its flags before it loads).
    void Announce();

    // LoadIniFile onto the displays. A completed load replaces the values, the path and the
    // merge base, and leaves no unsaved changes.
    LoadResult Load(const std::string& path, std::span<SettingsDisplay* const> displays);
    // SaveIniFile into path. The next save merges against the loaded file only: a save to
    // another file (Save As) merges against that file's own contents and does not take over.
    SaveResult Save(const std::string& path);
    // Whether path names the loaded file, however it is spelt.
    bool IsOwnFile(const std::string& path) const;

    // What the file on disk is now, beside the version loaded or last saved.
    enum class DiskState { Unchanged, Changed, Gone };
    DiskState CheckDisk() const;
    // Takes the file as it is now for the one in step with the window (the user keeps the
    // window's values; the next save merges into the file as it is then).
    void AcceptDiskVersion();

signals:
    // A value of the record changed.
    void valueChanged();
    void dirtyChanged(bool dirty);
    void pathChanged();
    // The watched file was written, replaced, removed or renamed by someone.
    void diskChanged();

private:
    void Edited();
    void Watch();
    void RememberDiskVersion();

    Globals& m_g;
    IniProfile& m_ini;
    QFileSystemWatcher* m_watcher;
    // What the window was last told.
    bool m_toldDirty = false;
    std::string m_toldPath;
    // The file as loaded or last saved; nothing when it could not be examined.
    std::optional<FileStamp> m_diskVersion;
};

} // namespace korvix
