#include "KorvixApplication.h"

#include "AboutBox.h"
#include "AppServices.h"
#include "ColorTableEditor.h"
#include "FileServices.h"
#include "Globals.h"
#include "IniProfile.h"
#include "KorvixVersion.h"
#include "PathMapper.h"
#include "ProgramLauncher.h"
#include "QtDialogService.h"
#include "QuickStartStyle.h"
#include "StartupOptionsEditor.h"
#include "UiTabEditor.h"
#include "WinFunctions.h"
#include "frmMain.h"

#ifdef _WIN32
#include "Win32Registry.h"
#else
#include "WineRegistry.h"
#endif

#include <QApplication>
#include <QTimer>

namespace korvix {

int RunKorvixApplication(int argc, char** argv, StartupMode mode) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvix-config"));
    // The same as the caption, so no platform appends it to the title.
    QApplication::setApplicationDisplayName(QString::fromLatin1(frmMain::kCaption));
    QApplication::setApplicationVersion(QStringLiteral(KORVIX_VERSION));
    // The proxy takes the platform's style, as chosen by the platform or by -style, as its base.
    QApplication::setStyle(new QuickStartStyle(QApplication::style()));

    Globals g;
    const PathMapper mapper = PathMapper::FromEnvironment();
#ifdef _WIN32
    const Win32Registry registry;
#else
    const WineRegistry registry(mapper.WinePrefix());
#endif
    const FileServices files(mapper);
    IniProfile ini(mapper);
    QtDialogService dialogs;
    AppServices services{ini, registry, files, dialogs,
                         [&mapper] { return WinFunctions::GetWindowsDir(mapper); }};

    frmMain w(g, services);
    // The editors attach to the window's controls before the load step shows the first values;
    // the window owns them.
    new UiTabEditor(&w);
    new ColorTableEditor(&w);
    new StartupOptionsEditor(&w);
    const ProgramLauncher launcher;
    AboutBox about(registry, files, launcher, dialogs);
    QObject::connect(&w, &frmMain::aboutRequested, &about, &AboutBox::Show);
    // Exit ends the program at once, an open About box included.
    QObject::connect(&w, &frmMain::exitRequested, &app, [] { QApplication::exit(0); });
    w.RunLoadStep();
    w.show();
    if (mode == StartupMode::QuitWhenIdle) {
        QTimer::singleShot(0, &app, [] {
            QCoreApplication::processEvents();
            QApplication::exit(0);
        });
    }
    return QApplication::exec();
}

} // namespace korvix
