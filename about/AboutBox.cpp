#include "AboutBox.h"

#include "frmAbout.h"

namespace korvix {

AboutBox::AboutBox(const RegistryReader& registry, const FileServices& files,
                   const ProgramLauncher& launcher, DialogService& dialogs, QObject* parent)
    : QObject(parent), m_registry(registry), m_files(files), m_launcher(launcher),
      m_dialogs(dialogs) {}

AboutBox::~AboutBox() = default;

void AboutBox::Show() {
    if (!m_box) {
        m_box = std::make_unique<frmAbout>(m_registry, m_files, m_launcher, m_dialogs);
        // Every way of closing it ends here; it goes once its own handler has returned.
        connect(m_box.get(), &QDialog::finished, this, [this] { m_box.release()->deleteLater(); });
    }
    m_box->show();
    m_box->raise();
    m_box->activateWindow();
}

} // namespace korvix
