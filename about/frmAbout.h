#pragma once

#include "SysInfo.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace korvix {

class DialogService;
class FileServices;
class ProgramLauncher;
class RegistryReader;

// The About box: title, version, description, and a launcher for the system information tool.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    struct Version {
        int major = 0;
        int minor = 0;
        int revision = 0;
    };
    // The version of this build.
    static Version ProgramVersion();

    frmAbout(const RegistryReader& registry, const FileServices& files,
             const ProgramLauncher& launcher, DialogService& dialogs,
             Version version = ProgramVersion(), QWidget* parent = nullptr);

    // Starts the system information tool, or says that it is unavailable.
    void StartSysInfo();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Unavailable();

    SysInfo m_sysInfo;
    DialogService& m_dialogs;
};

} // namespace korvix
