#pragma once

#include "AppServices.h"
#include "FileServices.h"
#include "Globals.h"
#include "IniProfile.h"
#include "MemoryRegistry.h"
#include "OnDriveC.h"
#include "PathMapper.h"
#include "ScriptedDialogService.h"
#include "WindowTabs.h"
#include "frmMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

namespace korvix {

// A window over a throw-away Wine prefix: C: is <prefix>/drive_c, the Windows folder C:\windows
// and the host's user folder C:\users\me\Halverd. The registry names that user folder under the
// given host version ("v18", "v15"), or under none.
class WindowHarness {
public:
    explicit WindowHarness(const char* hostVersion = nullptr)
        : m_prefix(MakePrefix(m_dir)), mapper(m_prefix.toStdString()), files(mapper),
          ini(mapper), services{ini, registry, files, dialogs,
                                [this] { return Dos("C:\\windows").toStdString(); }} {
        if (hostVersion != nullptr) {
            registry.SetText(RegistryView::Bits32, std::string("SOFTWARE\\Halverd\\") + hostVersion,
                             "KorvixUserPath", Dos("C:\\users\\me\\Halverd").toStdString());
        }
    }

    // A path on the prefix's C: drive as the window names it. Elsewhere the window maps C:
    // through the prefix; on Windows paths are native, so the drive is the prefix's drive_c.
    QString Dos(const QString& path) const { return testsupport::OnDriveC(m_prefix, path); }

    // The window, built on first use.
    frmMain& Window() {
        if (!m_window) {
            m_window = std::make_unique<frmMain>(g, services, WindowTabs());
        }
        return *m_window;
    }

    QString UserDir() const { return m_prefix + "/drive_c/users/me/Halverd"; }
    QString WindowsDir() const { return m_prefix + "/drive_c/windows"; }
    QString Native(const QString& relative) const { return m_prefix + "/drive_c/" + relative; }

    static void Write(const QString& path, const std::string& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes.data(), qint64(bytes.size()));
    }
    static std::string Read(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            return "<missing>";
        }
        return f.readAll().toStdString();
    }

    // A complete file: entry i of the colour table is (i, 2i, 3i), index entry k names 15 - k.
    // The user name is Windows-1252 ("Jürgen"), and the host keeps a section of its own.
    static std::string SampleIni() {
        std::string s = "[Host]\r\nKeep=this line\r\n[ColorTable]\r\n";
        for (int i = 0; i < 16; ++i) {
            s += std::to_string(i) + "Color=" + std::to_string(i) + " " + std::to_string(2 * i) +
                 " " + std::to_string(3 * i) + "\r\n";
        }
        s += "[ColorTableIndex]\r\n";
        for (int k = 0; k < 16; ++k) {
            s += std::to_string(k) + "Color=" + std::to_string(15 - k) + "\r\n";
        }
        s += "[Defaults]\r\nusername=J\xFCrgen\r\ncompany=Acme\r\nElements=12000\r\n"
             "Numsteps=500\r\nMenuSide=Right\r\nSwapMidRightMouse=1\r\nTimeMemory=5\r\n"
             "ArtificialMemoryLimit=6\r\nForegroundColor=9\r\nBackgroundColor=4\r\n"
             "[Gui]\r\nFixedFace=1 2 3\r\nFixedShadow=4 5 6\r\nBlack=7 8 9\r\nGray=10 11 12\r\n"
             "SelectedPanelItemText=13 14 15\r\n"
             "[Setup]\r\nFontSize=12\r\nFontWeight=700\r\nFont=Serif\r\n";
        return s;
    }

    static QString MakePrefix(const QTemporaryDir& dir) {
        const QString prefix = dir.path();
        QDir(prefix).mkpath(QStringLiteral("drive_c/windows"));
        QDir(prefix).mkpath(QStringLiteral("drive_c/users/me/Halverd"));
        QDir(prefix).mkpath(QStringLiteral("dosdevices"));
        QFile::link(QStringLiteral("../drive_c"), prefix + QStringLiteral("/dosdevices/c:"));
        return prefix;
    }

    // In the order they are built.
    Globals g;
    QTemporaryDir m_dir;
    QString m_prefix;
    MemoryRegistry registry;
    PathMapper mapper;
    FileServices files;
    IniProfile ini;
    ScriptedDialogService dialogs;
    AppServices services;
    std::unique_ptr<frmMain> m_window;
};

} // namespace korvix
