/*
 * Data-driven Qt test of CommandLine::Split. Each row gives a line, the paths that count as
 * existing files, and the expected argv. split turns that list into a set and answers fileExists
 * from it, so no real file system is touched.
 */
#include "CommandLine.h"

#include <QStringList>
#include <QTest>

#include <set>
#include <string>

namespace korvix {

namespace {

// Converts the result to a QStringList, the type of the argv column, so QCOMPARE can compare it.
QStringList ToList(const std::vector<std::string>& argv) {
    QStringList list;
    for (const std::string& a : argv) {
        list << QString::fromStdString(a);
    }
    return list;
}

} // namespace

class tst_CommandLine : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
};

void tst_CommandLine::split_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("argv");

    const QString msinfo = QStringLiteral(R"(C:\Program Files\Common Files\MSInfo\msinfo32.exe)");
    QTest::newRow("empty") << "" << QStringList() << QStringList();
    QTest::newRow("blanks only") << "   " << QStringList() << QStringList();
    QTest::newRow("plain program") << R"(C:\WINDOWS\system32\msinfo32.exe)" << QStringList()
                                   << QStringList{R"(C:\WINDOWS\system32\msinfo32.exe)"};
    QTest::newRow("unquoted path with blanks that exists")
        << msinfo << QStringList{msinfo} << QStringList{msinfo};
    QTest::newRow("unquoted path with blanks, then an argument")
        << msinfo + " /report x.txt" << QStringList{msinfo}
        << QStringList{msinfo, "/report", "x.txt"};
    // Both C:\Program.exe and the full path exist. C:\Program is tried first and matches through
    // its .exe form, so Files\x.exe becomes an argument.
    QTest::newRow("unquoted, the shorter existing part wins")
        << R"(C:\Program Files\x.exe)"
        << QStringList{R"(C:\Program.exe)", R"(C:\Program Files\x.exe)"}
        << QStringList{R"(C:\Program)", R"(Files\x.exe)"};
    // Nothing exists, so the program stops at the first blank and the rest splits into plain
    // arguments.
    QTest::newRow("unquoted, nothing exists: up to the first blank")
        << msinfo << QStringList()
        << QStringList{R"(C:\Program)", R"(Files\Common)", R"(Files\MSInfo\msinfo32.exe)"};
    QTest::newRow("quoted program with arguments")
        << "\"" + msinfo + "\" /nfo \"a b.nfo\"" << QStringList()
        << QStringList{msinfo, "/nfo", "a b.nfo"};
    QTest::newRow("quoted program, no closing quote")
        << "\"C:\\a b\\c.exe" << QStringList() << QStringList{R"(C:\a b\c.exe)"};
    QTest::newRow("leading blanks")
        << "  prog.exe  -x  " << QStringList() << QStringList{"prog.exe", "-x"};
    // No shell runs, so ;, |, $(), backticks and > are ordinary characters kept inside the
    // arguments.
    QTest::newRow("shell characters stay text")
        << "prog.exe a;rm b|c $(d) `e` >f" << QStringList()
        << QStringList{"prog.exe", "a;rm", "b|c", "$(d)", "`e`", ">f"};
    // a\\"b c" gives a\b c and d\"e gives d"e, while f\\g keeps both backslashes because no quote
    // follows them.
    QTest::newRow("backslashes before a quote")
        << R"(p.exe a\\"b c" d\"e f\\g)" << QStringList()
        << QStringList{"p.exe", R"(a\b c)", R"(d"e)", R"(f\\g)"};
    QTest::newRow("doubled quote inside quotes")
        << R"(p.exe "say ""hi""")" << QStringList() << QStringList{"p.exe", R"(say "hi")"};
    QTest::newRow("empty quoted argument")
        << R"(p.exe "" x)" << QStringList() << QStringList{"p.exe", "", "x"};
}

void tst_CommandLine::split() {
    QFETCH(QString, line);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, argv);

    std::set<std::string> files;
    for (const QString& f : existing) {
        files.insert(f.toStdString());
    }
    // An exact, case-sensitive match against the row's paths. Split does its own retry with .exe,
    // so the lambda never adds it.
    const auto exists = [&files](const std::string& path) { return files.count(path) > 0; };
    QCOMPARE(ToList(CommandLine::Split(line.toStdString(), exists)), argv);
}

} // namespace korvix

// No QApplication is created, since Split needs no GUI.
QTEST_APPLESS_MAIN(korvix::tst_CommandLine)
#include "tst_CommandLine.moc"
