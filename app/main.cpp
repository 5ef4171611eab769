#include "AboutBox.h"
#include "AppServices.h"
#include "ColorTableEditor.h"
#include "FileServices.h"
#include "Globals.h"
#include "IniProfile.h"
#include "PathMapper.h"
#include "ProgramLauncher.h"
#include "QtDialogService.h"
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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvix-config"));
    // The same as the caption, so no platform appends it to the title.
    QApplication::setApplicationDisplayName(QString::fromLatin1(korvix::frmMain::kCaption));
    QApplication::setApplicationVersion(QStringLiteral(KORVIX_VERSION));

    korvix::Globals g;
    const korvix::PathMapper mapper = korvix::PathMapper::FromEnvironment();
#ifdef _WIN32
    const korvix::Win32Registry registry;
#else
    const korvix::WineRegistry registry(mapper.WinePrefix());
#endif
    const korvix::FileServices files(mapper);
    korvix::IniProfile ini(mapper);
    korvix::QtDialogService dialogs;
    korvix::AppServices services{ini, registry, files, dialogs,
                                 [&mapper] { return korvix::WinFunctions::GetWindowsDir(mapper); }};

    korvix::frmMain w(g, services);
    // The editors attach to the window's controls before the load step shows the first values;
    // the window owns them.
    new korvix::UiTabEditor(&w);
    new korvix::ColorTableEditor(&w);
    new korvix::StartupOptionsEditor(&w);
    const korvix::ProgramLauncher launcher;
    korvix::AboutBox about(registry, files, launcher, dialogs);
    QObject::connect(&w, &korvix::frmMain::aboutRequested, &about, &korvix::AboutBox::Show);
    // Exit ends the program at once, an open About box included.
    QObject::connect(&w, &korvix::frmMain::exitRequested, &app, [] { QApplication::exit(0); });
    w.RunLoadStep();
    w.show();
    return QApplication::exec();
}
