#pragma once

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

    // How GetKeyValue ended. A value that is there but holds no data at all is an error that
    // ends StartSysInfo, where a missing one lets it try the next place.
    enum class KeyRead { Read, Missing, NoData };

    frmAbout(const RegistryReader& registry, const FileServices& files,
             const ProgramLauncher& launcher, DialogService& dialogs,
             Version version = ProgramVersion(), QWidget* parent = nullptr);

    // One value under HKEY_LOCAL_MACHINE as text, read as the host lookup reads it; the result
    // is emptied unless it is read.
    KeyRead GetKeyValue(const std::string& keyName, const std::string& valueName,
                        std::string& result) const;
    // Starts the system information tool, or says that it is unavailable.
    void StartSysInfo();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool Start(std::vector<std::string> argv) const;
    void Unavailable();

    const RegistryReader& m_registry;
    const FileServices& m_files;
    const ProgramLauncher& m_launcher;
    DialogService& m_dialogs;
};

} // namespace korvix
