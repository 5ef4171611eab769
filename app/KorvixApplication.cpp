#include "KorvixApplication.h"

#include "AboutBox.h"
#include "AnsiText.h"
#include "AppServices.h"
#include "CommandLineOptions.h"
#include "FileServices.h"
#include "Globals.h"
#include "IniProfile.h"
#include "KorvixVersion.h"
#include "PathMapper.h"
#include "ProgramLauncher.h"
#include "QtDialogService.h"
#include "QuickStartStyle.h"
#include "WinFunctions.h"
#include "WindowTabs.h"
#include "frmMain.h"

#ifdef _WIN32
#include "Win32Registry.h"
#else
#include "WineRegistry.h"
#endif

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace korvix {

namespace {

void SetNames() {
    QCoreApplication::setApplicationName(QStringLiteral("korvix-config"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVIX_VERSION));
}

void Print(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
    std::fflush(to);
}

// Parses the command line; the result to end with when the program should not go on.
std::optional<int> ParseCommandLine(CommandLineOptions& options) {
    if (!options.Parse(QCoreApplication::arguments())) {
        Print(stderr, QStringLiteral("%1: %2\nTry '%1 --help'.\n")
                          .arg(QCoreApplication::applicationName(), options.ErrorText()));
        return 1;
    }
    if (options.HelpRequested()) {
        Print(stdout, options.HelpText());
        return 0;
    }
    if (options.VersionRequested()) {
        Print(stdout, CommandLineOptions::VersionText() + QLatin1Char('\n'));
        return 0;
    }
    return std::nullopt;
}

} // namespace

int RunKorvixApplication(int argc, char** argv, StartupMode mode, const WhenShown& whenShown) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    if (CommandLineOptions::AsksForTextOnly(arguments)) {
        // The help and the version need no display.
        const QCoreApplication core(argc, argv);
        SetNames();
        CommandLineOptions options;
        return ParseCommandLine(options).value_or(0);
    }

    QApplication app(argc, argv);
    SetNames();
    // The same as the caption, so no platform appends it to the title.
    QApplication::setApplicationDisplayName(QString::fromLatin1(frmMain::kCaption));
    CommandLineOptions options;
    if (const std::optional<int> end = ParseCommandLine(options)) {
        return *end;
    }
    // The proxy takes the platform's style, as chosen by the platform or by -style, as its base.
    QApplication::setStyle(new QuickStartStyle(QApplication::style()));

    Globals g;
    const PathMapper mapper = options.Mapper();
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

    frmMain w(g, services, WindowTabs());
    // The editors attach to the window's controls before the load step shows the first values.
    for (const TabDefinition& tab : WindowTabs()) {
        tab.attachEditor(w);
    }
    const ProgramLauncher launcher;
    AboutBox about(registry, files, launcher, dialogs);
    QObject::connect(&w, &frmMain::aboutRequested, &about, &AboutBox::Show);
    // Exit ends the program at once, an open About box included.
    QObject::connect(&w, &frmMain::exitRequested, &app, [] { QApplication::exit(0); });
    w.RunLoadStep(options.File() ? AnsiText::ToPathBytes(*options.File()) : std::string());
    w.show();
    if (whenShown) {
        QTimer::singleShot(0, &w, [&w, whenShown] { whenShown(w); });
    }
    if (mode == StartupMode::QuitWhenIdle) {
        QTimer::singleShot(0, &app, [] {
            QCoreApplication::processEvents();
            QApplication::exit(0);
        });
    }
    return QApplication::exec();
}

} // namespace korvix
