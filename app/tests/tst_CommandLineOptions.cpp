/*
 * Tests CommandLineOptions in two ways. In-process, argument lists go to Parse and the file,
 * prefix and error text are checked. End to end, the built program runs as a child process, with
 * or without a display, and its exit code and output are checked. initTestCase makes a scratch
 * folder with a "prefix" subfolder and an empty file "f", which the data rows reach through the
 * "@" placeholder.
 */
#include "CommandLineOptions.h"
#include "KorvixVersion.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvix;

class tst_CommandLineOptions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Matches the application name that the program itself sets.
        QCoreApplication::setApplicationName(QStringLiteral("korvix-config"));
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("prefix")));
        // Opening for writing creates an existing regular file. "--prefix @/f" then fails because
        // the path is not a folder, not because it is missing.
        QFile file(m_dir.filePath(QStringLiteral("f")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    void parse_data();
    void parse();
    void prefixReplacesEnvironment_data();
    void prefixReplacesEnvironment();
    void program_data();
    void program();

private:
    QTemporaryDir m_dir;
};

void tst_CommandLineOptions::parse_data() {
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the scratch folder
    QTest::addColumn<QString>("file");          // "" none
    QTest::addColumn<QString>("prefix");        // "" none
    QTest::addColumn<QString>("error");         // part of the error; "" when it parses
    // A relative file is resolved against the current directory, which is captured here to build
    // the expected value.
    const QString cwd = QDir::currentPath();
    QTest::newRow("nothing") << QStringList{} << ""
                             << ""
                             << "";
    QTest::newRow("a file") << QStringList{"@/Halverd.ini"} << "@/Halverd.ini"
                            << ""
                            << "";
    QTest::newRow("a relative file, made absolute")
        << QStringList{"Halverd.ini"} << cwd + "/Halverd.ini"
        << ""
        << "";
    // Parse does not check whether the file exists. Only the folder given to --prefix is checked.
    QTest::newRow("a missing file is the window's to report")
        << QStringList{"@/missing.ini"} << "@/missing.ini"
        << ""
        << "";
    QTest::newRow("--prefix DIR") << QStringList{"--prefix", "@/prefix"} << ""
                                  << "@/prefix"
                                  << "";
    QTest::newRow("--prefix=DIR and a file")
        << QStringList{"--prefix=@/prefix", "@/x.ini"} << "@/x.ini"
        << "@/prefix"
        << "";
    QTest::newRow("--prefix of a missing folder") << QStringList{"--prefix", "@/nowhere"} << ""
                                                  << ""
                                                  << "No such folder: @/nowhere";
    QTest::newRow("--prefix of a file") << QStringList{"--prefix", "@/f"} << ""
                                        << ""
                                        << "No such folder";
    // This error comes from QCommandLineParser itself, not from Parse's own checks.
    QTest::newRow("--prefix without DIR") << QStringList{"--prefix"} << ""
                                          << ""
                                          << "Missing value after '--prefix'";
    QTest::newRow("two files") << QStringList{"a.ini", "b.ini"} << ""
                               << ""
                               << "Only one settings file";
    QTest::newRow("an unknown option") << QStringList{"--bogus"} << ""
                                       << ""
                                       << "Unknown option 'bogus'";
}

void tst_CommandLineOptions::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QString, prefix);
    QFETCH(QString, error);
    // Replaces every "@" with the scratch path, in the arguments and in the expected strings
    // alike. An empty expected string stays empty.
    const auto scratch = [this](QString s) { return s.replace(QLatin1Char('@'), m_dir.path()); };
    QStringList argv{QStringLiteral("korvix-config")};
    for (const QString& a : arguments) {
        argv << scratch(a);
    }

    CommandLineOptions options;
    QCOMPARE(options.Parse(argv), error.isEmpty());
    // An empty expected error is contained in any text, so for rows that parse, only the return
    // value above decides the result.
    QVERIFY2(options.ErrorText().contains(scratch(error)), qPrintable(options.ErrorText()));
    // value_or(QString()) turns an absent file or prefix into the empty string that the columns
    // use for none.
    QCOMPARE(options.File().value_or(QString()), scratch(file));
    QCOMPARE(options.Prefix().value_or(QString()), scratch(prefix));
    QVERIFY(!options.HelpRequested());
    QVERIFY(!options.VersionRequested());
}

void tst_CommandLineOptions::prefixReplacesEnvironment_data() {
    QTest::addColumn<bool>("given");
    QTest::newRow("--prefix") << true;
#ifndef _WIN32
    // A Windows program has no Wine prefix of its own to take from the environment.
    QTest::newRow("$WINEPREFIX") << false;
#endif
}

// The lookup reads the prefix the command line names, not $WINEPREFIX.
void tst_CommandLineOptions::prefixReplacesEnvironment() {
    QFETCH(bool, given);
    const QString fromEnvironment = m_dir.path();
    const QString fromOption = m_dir.path() + QStringLiteral("/prefix");
    // Set in both rows. With --prefix the environment value must be ignored, and without it the
    // environment value must be used.
    qputenv("WINEPREFIX", fromEnvironment.toLocal8Bit());
    QStringList argv{QStringLiteral("korvix-config")};
    if (given) {
        argv << QStringLiteral("--prefix") << fromOption;
    }
    CommandLineOptions options;
    QVERIFY(options.Parse(argv));
    QCOMPARE(QString::fromStdString(options.Mapper().WinePrefix()),
             given ? fromOption : fromEnvironment);
    // Removed so that later tests do not inherit the variable.
    qunsetenv("WINEPREFIX");
}

void tst_CommandLineOptions::program_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display"); // whether the program gets a (virtual) display
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out"); // parts of standard output
    QTest::addColumn<QString>("err");     // part of standard error
    // The version macro is spliced into the literal, so this is exactly what VersionText prints,
    // plus the newline that ParseCommandLine adds.
    const QString version = QStringLiteral("korvix-config " KORVIX_VERSION "\n");
    const QStringList help{"Usage: ",        "[options] [FILE]",       "--help",     "--version",
                           "--prefix <DIR>", "instead of $WINEPREFIX", "Halverd.ini"};
    // These rows have no display: help and version must still work, through the text-only path.
    QTest::newRow("--help, no display") << QStringList{"--help"} << false << 0 << help << "";
    QTest::newRow("-h, no display") << QStringList{"-h"} << false << 0 << help << "";
    QTest::newRow("--version, no display")
        << QStringList{"--version"} << false << 0 << QStringList{version} << "";
    // "-v" after a positional file still counts, because AsksForTextOnly scans every argument up
    // to "--".
    QTest::newRow("-v after a file")
        << QStringList{"x.ini", "-v"} << false << 0 << QStringList{version} << "";
    // Error rows need the offscreen platform, because arguments that are not text-only build a
    // QApplication before the command line is checked.
    QTest::newRow("an unknown option") << QStringList{"--bogus"} << true << 1 << QStringList{}
                                       << "Unknown option 'bogus'.\nTry 'korvix-config --help'.";
    QTest::newRow("--prefix of a missing folder")
        << QStringList{"--prefix", "/nonexistent/prefix"} << true << 1 << QStringList{}
        << "No such folder: /nonexistent/prefix";
}

// What the installed program answers on a terminal.
void tst_CommandLineOptions::program() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QString, err);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removes every way the child could find a display, so a row without a display really has
    // none.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (display) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KORVIX_CONFIG), arguments);
    // Waits up to 60 seconds, so a program that hangs fails the row.
    QVERIFY(p.waitForFinished(60000));
    // Windows writes a console program's line ends as CR LF.
    const auto text = [](const QByteArray& bytes) {
        return QString::fromLocal8Bit(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    const QString stdOut = text(p.readAllStandardOutput());
    const QString stdErr = text(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    // Standard error is printed when the exit code differs, to show why.
    QVERIFY2(p.exitCode() == exitCode, qPrintable(stdErr));
    for (const QString& part : out) {
        QVERIFY2(stdOut.contains(part), qPrintable(stdOut));
    }
    // When a row expects no output, the program must print nothing at all.
    if (out.isEmpty()) {
        QCOMPARE(stdOut, QString());
    }
    // An empty err column matches any output on standard error.
    QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
}

QTEST_MAIN(tst_CommandLineOptions)
#include "tst_CommandLineOptions.moc"
