/*
 * Qt Widgets tests of frmAbout and AboutBox, run over a temporary Wine-style prefix, an in-memory
 * registry, a recording launcher and a scripted dialog service. load checks the title and version
 * texts. startSysInfo clicks System Info for each registry layout, then checks what was launched,
 * in which environment, and whether the unavailable message appeared. escapeAndEnter, oneBoxOnly
 * and outlivesTheMainWindow drive AboutBox: which keys close the box, one box at a time, and the
 * box keeping the application running after the main window closes.
 */
#include "AboutBox.h"
#include "FileServices.h"
#include "MemoryRegistry.h"
#include "OnDriveC.h"
#include "PathMapper.h"
#include "ProgramLauncher.h"
#include "ScriptedDialogService.h"
#include "frmAbout.h"
#include "frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

// Lets std::optional<RegistryValue> serve as a QTest data column.
Q_DECLARE_METATYPE(std::optional<korvix::RegistryValue>)

namespace korvix {

namespace {

const std::string kMsinfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
// The fallback key, whose MSINFO value is a folder expected to hold MSINFO32.EXE.
const std::string kLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";

// Keeps each argv as a QStringList so QCOMPARE can show it, and returns starts so that a launch
// can be made to fail.
class RecordingLauncher : public ProgramLauncher {
public:
    bool Start(const std::vector<std::string>& argv,
               const Environment& environment) const override {
        QStringList list;
        for (const std::string& a : argv) {
            list << QString::fromStdString(a);
        }
        started << list;
        environments.push_back(environment);
        return starts;
    }
    mutable QList<QStringList> started;
    mutable std::vector<Environment> environments;
    bool starts = true;
};

RegistryValue Text(const std::string& text) {
    return {kRegSz, text + '\0'};
}

// The services of the box over a Wine-style prefix whose drive C: can hold files.
class AboutWorld {
public:
    // Members are built in declaration order, so the temporary folder exists before the mapper
    // takes its path, and the mapper exists before files uses it. The prefix gets a drive_c folder
    // and a dosdevices/c: link to it, and the registry reports this folder as its prefix.
    AboutWorld() : m_mapper(m_prefix.path().toStdString()), files(m_mapper) {
        QDir(m_prefix.path()).mkpath(QStringLiteral("drive_c"));
        QDir(m_prefix.path()).mkpath(QStringLiteral("dosdevices"));
        QFile::link(QStringLiteral("../drive_c"),
                    m_prefix.filePath(QStringLiteral("dosdevices/c:")));
        registry.SetWinePrefix(Prefix());
    }
    std::string Prefix() const { return m_prefix.path().toStdString(); }
    // A text naming paths on drive C: as the box is given them. Elsewhere C: maps through the
    // prefix; on Windows paths are native, so there C: is the prefix's drive_c folder.
    QString Dos(const QString& text) const { return testsupport::OnDriveC(m_prefix.path(), text); }
    // A file on drive C:, given by its DOS path.
    void AddFile(QString dosPath) {
        // mid(3) drops the drive letter, the colon and the backslash, and the rest goes under
        // drive_c, so C:\a\b.exe becomes drive_c/a/b.exe.
        const QString native =
            m_prefix.filePath(QStringLiteral("drive_c/") + dosPath.mid(3).replace('\\', '/'));
        QDir().mkpath(QFileInfo(native).path());
        QFile file(native);
        // An empty file is enough, since the code under test only checks whether the file exists.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private:
    QTemporaryDir m_prefix;
    PathMapper m_mapper;

public:
    FileServices files;
    MemoryRegistry registry;
    RecordingLauncher launcher;
    ScriptedDialogService dialogs;
};

// Counts frmAbout windows among the top-level widgets, which include hidden ones until they are
// deleted.
int OpenAboutBoxes() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        n += qobject_cast<frmAbout*>(w) != nullptr ? 1 : 0;
    }
    return n;
}

} // namespace

class tst_frmAbout : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void startSysInfo_data();
    void startSysInfo();
    void escapeAndEnter_data();
    void escapeAndEnter();
    void oneBoxOnly();
    void outlivesTheMainWindow();
};

void tst_frmAbout::load_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("versionText");

    // The build's own numbers must read Version 18.0.0, which ties this row to the current
    // release.
    const frmAbout::Version build = frmAbout::ProgramVersion();
    QTest::newRow("this release") << build.major << build.minor << build.revision
                                  << "Version 18.0.0";
    // The numbers are not padded: 1, 20 and 305 appear as given.
    QTest::newRow("several digits") << 1 << 20 << 305 << "Version 1.20.305";
}

void tst_frmAbout::load() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, versionText);
    AboutWorld world;
    frmAbout box(world.registry, world.files, world.launcher, world.dialogs,
                 {major, minor, revision});

    QCOMPARE(box.windowTitle(), QStringLiteral("About Korvix Configuration Tool"));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(),
             QStringLiteral("Korvix Configuration Tool"));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), versionText);
}

void tst_frmAbout::startSysInfo_data() {
    QTest::addColumn<std::optional<RegistryValue>>("path");
    QTest::addColumn<std::optional<RegistryValue>>("location");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("wine");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QStringList>("started"); // the program and arguments; none: the message

    const std::optional<RegistryValue> none;
    const QString system = QStringLiteral(R"(C:\windows\system32\msinfo32.exe)");
    const QString shared = QStringLiteral(R"(C:\Program Files\Common Files\MSInfo)");
    const QString sharedExe = shared + QStringLiteral(R"(\MSINFO32.EXE)");
    // Each registry text becomes a REG_SZ value with its terminator.
    const auto text = [](const QString& s) { return std::optional(Text(s.toStdString())); };

    // PATH is found, so the location is never tried even though its file exists.
    QTest::newRow("PATH first, the location unused")
        << text(system) << text(shared) << QStringList{sharedExe} << true << true
        << QStringList{system};
    QTest::newRow("PATH quoted with arguments")
        << text("\"" + sharedExe + "\" /categories +all") << none << QStringList() << true << true
        << QStringList{sharedExe, "/categories", "+all"};
    QTest::newRow("PATH unquoted with blanks") << text(sharedExe) << none << QStringList{sharedExe}
                                               << true << true << QStringList{sharedExe};
    QTest::newRow("location holding MSINFO32.EXE")
        << none << text(shared) << QStringList{sharedExe} << true << true << QStringList{sharedExe};
    // The location is set but has no MSINFO32.EXE, so nothing starts and the message appears.
    QTest::newRow("location without MSINFO32.EXE")
        << none << text(shared) << QStringList() << true << true << QStringList();
    QTest::newRow("neither value")
        << none << none << QStringList() << true << true << QStringList();
    // PATH is there with no data at all, which ends Start before it reaches a location that would
    // work.
    QTest::newRow("PATH without data ends the search")
        << std::optional(RegistryValue{kRegSz, ""}) << text(shared) << QStringList{sharedExe}
        << true << true << QStringList();
    // A binary PATH counts as read but leaves the text empty. Split then gives no program and
    // Launch refuses, and the location is not tried.
    QTest::newRow("PATH of another type")
        << std::optional(RegistryValue{kRegBinary, "abc"}) << text(shared) << QStringList{sharedExe}
        << true << true << QStringList();
    // A launcher failure still counts as one attempt and ends in the message.
    QTest::newRow("PATH program does not start")
        << text(system) << none << QStringList() << true << false << QStringList();
    QTest::newRow("location program does not start")
        << none << text(shared) << QStringList{sharedExe} << true << false << QStringList();
#ifndef _WIN32
    // The ANSI byte \xE8 in the registry must reach wine as the UTF-8 form of U+00E8, as the
    // expected argv shows.
    QTest::newRow("ANSI name given to wine as UTF-8")
        << std::optional(Text("C:\\Syst\xE8me\\msinfo32.exe")) << none << QStringList() << true
        << true << QStringList{QStringLiteral(u"C:\\Syst\u00E8me\\msinfo32.exe")};
    // Without a Wine prefix nothing is launched and the message appears.
    QTest::newRow("no Wine prefix to run it in")
        << text(system) << none << QStringList() << false << true << QStringList();
#endif
}

void tst_frmAbout::startSysInfo() {
    QFETCH(std::optional<RegistryValue>, path);
    QFETCH(std::optional<RegistryValue>, location);
    QFETCH(QStringList, files);
    QFETCH(bool, wine);
    QFETCH(bool, starts);
    QFETCH(QStringList, started);
    AboutWorld world;
    // The values are ANSI bytes, which Latin-1 carries through the drive mapping unchanged.
    const auto onDriveC = [&world](RegistryValue value) {
        // Rewrites the C: paths in the value for this platform through Dos, and keeps the value
        // type.
        value.data = world.Dos(QString::fromLatin1(value.data)).toLatin1().toStdString();
        return value;
    };
    // The expected program paths get the same rewriting as the registry values.
    for (QString& argument : started) {
        argument = world.Dos(argument);
    }
    if (path) {
        world.registry.Set(RegistryView::Bits32, kMsinfoKey, "PATH", onDriveC(*path));
    }
    if (location) {
        world.registry.Set(RegistryView::Bits32, kLocationKey, "MSINFO", onDriveC(*location));
    }
    for (const QString& file : files) {
        world.AddFile(file);
    }
    // Set after AboutWorld's constructor, so a row can clear the prefix that the constructor set.
    world.registry.SetWinePrefix(wine ? world.Prefix() : std::string());
    world.launcher.starts = starts;
    frmAbout box(world.registry, world.files, world.launcher, world.dialogs);

    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("cmdSysInfo")), Qt::LeftButton);

    QList<QStringList> expectedStarts;
    if (!started.isEmpty() || !starts) {
        // A program that fails to start was still tried, once.
        expectedStarts << started;
    }
#ifndef _WIN32
    for (QStringList& argv : expectedStarts) {
        argv.prepend(QStringLiteral("wine"));
    }
#endif
    // A failed launch is checked only by count, since the row gives no argv for it.
    if (!starts) {
        QVERIFY(world.launcher.started.size() == 1);
    } else {
        QCOMPARE(world.launcher.started, expectedStarts);
    }
    // In the prefix whose registry named the program, whatever wine would choose by itself.
    for (const ProgramLauncher::Environment& environment : world.launcher.environments) {
#ifndef _WIN32
        const ProgramLauncher::Environment inPrefix{{"WINEPREFIX", world.Prefix()}};
#else
        const ProgramLauncher::Environment inPrefix;
#endif
        QVERIFY(environment == inPrefix);
    }
    // The message is expected exactly when nothing should launch or when the launch fails.
    const bool message = started.isEmpty() || !starts;
    QCOMPARE(world.dialogs.Messages().size(), message ? 1u : 0u);
    if (message) {
        QCOMPARE(world.dialogs.Messages()[0].text,
                 QStringLiteral("System Information Is Unavailable At This Time"));
        QCOMPARE(world.dialogs.Messages()[0].title, QStringLiteral("Korvix Configuration Tool"));
        QCOMPARE(world.dialogs.Messages()[0].buttons, DialogService::Buttons::Ok);
    }
}

void tst_frmAbout::escapeAndEnter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus"); // the button that has the focus; none when empty
    QTest::addColumn<bool>("closes");

    // Escape closes the box from anywhere. Enter clicks the default OK unless System Info has the
    // focus; then Enter runs that button and the box stays open.
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "" << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << "" << true;
    QTest::newRow("Enter on OK") << int(Qt::Key_Return) << "cmdOK" << true;
    QTest::newRow("Escape on System Info") << int(Qt::Key_Escape) << "cmdSysInfo" << true;
    QTest::newRow("Enter on System Info") << int(Qt::Key_Return) << "cmdSysInfo" << false;
}

void tst_frmAbout::escapeAndEnter() {
    QFETCH(int, key);
    QFETCH(QString, focus);
    QFETCH(bool, closes);
    AboutWorld world;
    AboutBox about(world.registry, world.files, world.launcher, world.dialogs);
    about.Show();
    QPointer<frmAbout> box = about.Box();
    QWidget* target = box;
    if (!focus.isEmpty()) {
        target = box->findChild<QPushButton*>(focus);
        // The focus-in event is sent straight to the button instead of going through window
        // activation.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(target, &in);
    }

    QTest::keyClick(target, Qt::Key(key));
    // Runs the deleteLater that closing queued, so a closed box is gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The QPointer becomes null once the dialog is deleted, while AboutBox::Box is null as soon as
    // AboutBox lets go of it.
    QCOMPARE(box.isNull(), closes);
    QCOMPARE(about.Box() == nullptr, closes);
    // Enter on System Info runs it: with nothing in the registry, that is the message.
    QCOMPARE(world.dialogs.Messages().size(), closes ? 0u : 1u);
}

void tst_frmAbout::oneBoxOnly() {
    AboutWorld world;
    AboutBox about(world.registry, world.files, world.launcher, world.dialogs);
    about.Show();
    frmAbout* first = about.Box();
    about.Show();

    // A second Show reuses the box that is already open instead of making another.
    QCOMPARE(about.Box(), first);
    QCOMPARE(OpenAboutBoxes(), 1);
    QVERIFY(first->isVisible());
    // The box is neither modal nor parented, so it can stay open on its own.
    QVERIFY(!first->isModal());
    QCOMPARE(first->parent(), nullptr);

    // Closing emits finished, so AboutBox lets go of the box and queues its deletion; that is why
    // posted events run before the count.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(OpenAboutBoxes(), 0);
    // Once the old box is deleted, Show builds a fresh one.
    about.Show();
    QCOMPARE(OpenAboutBoxes(), 1);
    QVERIFY(about.Box()->isVisible());
}

void tst_frmAbout::outlivesTheMainWindow() {
    AboutWorld world;
    QWidget mainWindow;
    mainWindow.show();
    AboutBox about(world.registry, world.files, world.launcher, world.dialogs);
    about.Show();
    // Counts lastWindowClosed, which the application emits when its last visible top-level window
    // closes.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

    // The application tells of its last window only while its event loop runs; that is when it
    // quits. It must not after the main window, and must after the box.
    int afterMainWindow = -1;
    int afterBox = -1;
    // Queued with a zero timer, so both closes happen inside the running exec below.
    QTimer::singleShot(0, &mainWindow, [&] {
        mainWindow.close();
        afterMainWindow = int(lastClosed.count());
        // The box must still be showing after the main window has closed.
        QVERIFY(about.Box() != nullptr && about.Box()->isVisible());
        about.Box()->close();
        afterBox = int(lastClosed.count());
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();

    // Zero after the main window shows the box kept the application running; one after the box
    // shows it was the last window.
    QCOMPARE(afterMainWindow, 0);
    QCOMPARE(afterBox, 1);
}

} // namespace korvix

// QTEST_MAIN creates a QApplication, which these widgets need.
QTEST_MAIN(korvix::tst_frmAbout)
#include "tst_frmAbout.moc"
