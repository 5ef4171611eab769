#pragma once

#include <QObject>

#include <memory>

namespace korvix {

class DialogService;
class FileServices;
class ProgramLauncher;
class RegistryReader;
class frmAbout;

// Keeps the one About box. The box has no owner window, so it stays while the main window
// closes and keeps the program running until it is closed itself; it is deleted once closed.
class AboutBox : public QObject {
    Q_OBJECT
public:
    AboutBox(const RegistryReader& registry, const FileServices& files,
             const ProgramLauncher& launcher, DialogService& dialogs, QObject* parent = nullptr);
    ~AboutBox() override;

    // Help > About: shows the box, or brings the open one forward.
    void Show();
    // The open box; null when there is none.
    frmAbout* Box() const { return m_box.get(); }

private:
    const RegistryReader& m_registry;
    const FileServices& m_files;
    const ProgramLauncher& m_launcher;
    DialogService& m_dialogs;
    std::unique_ptr<frmAbout> m_box;
};

} // namespace korvix
