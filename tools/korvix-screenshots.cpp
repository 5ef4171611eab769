// Pictures of the real window for the README: korvix-screenshots OUTDIR [korvix-config options].
// Starts the tool as korvix-config does, then shows each tab and the About box in turn, as a user
// would, and saves each as OUTDIR/<name>.png; then the notice bar, for a file changed by another
// program while there are unsaved changes, and for a file deleted.
#include "ColorTab.h"
#include "KorvixApplication.h"
#include "PictureBox.h"
#include "SettingsDocument.h"
#include "frmAbout.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>

#include <cstdio>
#include <iterator>
#include <vector>

using namespace korvix;

namespace {

bool Save(QWidget& widget, const QDir& out, const char* name) {
    QCoreApplication::processEvents();
    const QString path = out.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "korvix-screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: korvix-screenshots OUTDIR [korvix-config options]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    int count = int(args.size());
    args.push_back(nullptr);

    int result = 0;
    const int ran = RunKorvixApplication(
        count, args.data(), StartupMode::Interactive, [&out, &result](frmMain& w) {
            const char* const tabs[] = {"user-interface", "color-table", "start-up-options"};
            for (int i = 0; i < int(std::size(tabs)); ++i) {
                w.TabStrip1()->setCurrentIndex(i);
                if (i == 1) {
                    // An entry picked, so that its sliders and boxes show it.
                    ColorTab::ControlsOf(w.Tree()).picArray[9]->setFocus(Qt::MouseFocusReason);
                }
                if (!Save(w, out, tabs[i])) {
                    result = 1;
                }
            }
            w.TabStrip1()->setCurrentIndex(0);
            w.HelpMenu(1)->trigger();
            QCoreApplication::processEvents();
            QWidget* about = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (qobject_cast<frmAbout*>(top) != nullptr && top->isVisible()) {
                    about = top;
                }
            }
            if (about == nullptr || !Save(*about, out, "about")) {
                std::fprintf(stderr, "korvix-screenshots: no About box\n");
                result = 1;
            }
            if (about != nullptr) {
                about->close();
            }

            // Another program writes the file while the window holds an unsaved change.
            w.Document().Edit([](Globals& g) { g.MaxSteps += 100; });
            const QString file = w.Document().NativePath();
            QFile host(file);
            if (host.open(QIODevice::Append)) {
                host.write("; written by the host\r\n");
                host.close();
            }
            w.CheckDisk();
            if (!Save(w, out, "notice-bar")) {
                result = 1;
            }
            const QString aside = file + QStringLiteral(".aside");
            QFile::rename(file, aside);
            w.CheckDisk();
            if (!Save(w, out, "notice-bar-gone")) {
                result = 1;
            }
            QFile::rename(aside, file);
            QApplication::exit(0);
        });
    return ran != 0 ? ran : result;
}
