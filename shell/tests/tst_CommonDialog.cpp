#include "CommonDialog.h"
#include "FileDialog.h"
#include "QtDialogService.h"
#include "ScriptedDialogService.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvix;

namespace {

const QString kIniFilter = QStringLiteral("INI Files (*.INI)|*.INI|All Files (*.*)|*.*");
constexpr std::uint32_t kOpenFlags = 0x209804;
constexpr std::uint32_t kSaveFlags = 0x208806;

CommonDialogProperties FileProperties(std::uint32_t flags, const QString& fileName = {}) {
    CommonDialogProperties p;
    p.CancelError = true;
    p.Flags = flags;
    p.FileName = fileName;
    p.Filter = kIniFilter;
    p.FilterIndex = 1;
    p.DefaultExt = QStringLiteral("INI");
    return p;
}

void Touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

class tst_CommonDialog : public QObject {
    Q_OBJECT

private slots:
    void nameFilters_data();
    void nameFilters();
    void iniFilterListsLowerCaseNames();
    void fileDialogSetup_data();
    void fileDialogSetup();
    void accept_data();
    void accept();
    void readBack();
    void withDefaultExt_data();
    void withDefaultExt();
    void colorDialogStart_data();
    void colorDialogStart();
    void fontDialogStart();
    void displayText_data();
    void displayText();
    void propertiesKeptBetweenUses();

private:
    QTemporaryDir m_dir;
};

void tst_CommonDialog::nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("INI filter, case-sensitive file system")
        << kIniFilter << true << QStringList{"INI Files (*.INI *.ini)", "All Files (*)"};
    QTest::newRow("INI filter, Windows")
        << kIniFilter << false << QStringList{"INI Files (*.INI)", "All Files (*)"};
    QTest::newRow("several patterns")
        << "Texts|*.txt;*.Log" << true << QStringList{"Texts (*.txt *.TXT *.Log *.LOG *.log)"};
    QTest::newRow("a description without its pattern is dropped")
        << "INI Files (*.INI)|*.INI|Odd" << false << QStringList{"INI Files (*.INI)"};
}

void tst_CommonDialog::nameFilters() {
    QFETCH(QString, filter);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, expected);
    QCOMPARE(FileDialog::NameFilters(filter, caseSensitive), expected);
}

static QStringList Listed(const QFileDialog& dialog) {
    const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    const QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        names << model->index(r, 0, view->rootIndex()).data().toString();
    }
    names.sort();
    return names;
}

// The host's file is often written "halverd.ini"; the INI filter lists it on any file system.
void tst_CommonDialog::iniFilterListsLowerCaseNames() {
    QTemporaryDir dir;
    for (const char* name : {"halverd.ini", "Korvix.INI", "notes.txt"}) {
        Touch(dir.filePath(QLatin1String(name)));
    }
    ScriptedDialogService messages;
    FileDialog dialog(FileProperties(kOpenFlags, dir.filePath(QStringLiteral("x.ini"))),
                      FileDialog::Mode::Open, messages);
    dialog.show();
    // The dialog lists the folder in the background.
    QTRY_COMPARE(Listed(dialog), (QStringList{"Korvix.INI", "halverd.ini"}));
}

void tst_CommonDialog::fileDialogSetup_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<std::uint32_t>("flags");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("acceptMode");
    QTest::newRow("open") << false << kOpenFlags << int(QFileDialog::ExistingFile)
                          << int(QFileDialog::AcceptOpen);
    QTest::newRow("save as") << true << kSaveFlags << int(QFileDialog::AnyFile)
                             << int(QFileDialog::AcceptSave);
}

// The dialog starts in the folder of FileName with its name, the first filter and ".INI".
void tst_CommonDialog::fileDialogSetup() {
    QFETCH(bool, save);
    QFETCH(std::uint32_t, flags);
    QFETCH(int, fileMode);
    QFETCH(int, acceptMode);
    ScriptedDialogService messages;
    const QString start = m_dir.filePath(QStringLiteral("Halverd.ini"));
    FileDialog dialog(FileProperties(flags, start),
                      save ? FileDialog::Mode::Save : FileDialog::Mode::Open, messages);
    QCOMPARE(int(dialog.fileMode()), fileMode);
    QCOMPARE(int(dialog.acceptMode()), acceptMode);
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("INI"));
    QCOMPARE(dialog.selectedNameFilter(), dialog.nameFilters().first());
    QVERIFY(dialog.nameFilters().first().contains(QLatin1String("*.ini")));
    QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(m_dir.path()).canonicalPath());
    QCOMPARE(QFileInfo(dialog.selectedFiles().value(0)).fileName(), QStringLiteral("Halverd.ini"));
}

void tst_CommonDialog::accept_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("setup"); // what exists before: "", "file", "read-only"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer"); // to the overwrite question; -1: none expected
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message"); // part of the refusal or question, "" for none
    QTest::addColumn<QString>("chosen");

    QTest::newRow("open an existing file") << false << "file"
                                           << "a.ini" << -1 << true << ""
                                           << "a.ini";
    QTest::newRow("open a missing file") << false << ""
                                         << "a.ini" << -1 << false << "File not found"
                                         << "";
    QTest::newRow("open a read-only file") << false << "read-only"
                                           << "a.ini" << -1 << false << "read-only"
                                           << "";
    QTest::newRow("save into a missing folder")
        << true << ""
        << "no/such/a.ini" << -1 << false << "Path does not exist"
        << "";
    QTest::newRow("save a new name") << true << ""
                                     << "a.ini" << -1 << true << ""
                                     << "a.ini";
    QTest::newRow("save a name without extension") << true << ""
                                                   << "named" << -1 << true << ""
                                                   << "named.INI";
    QTest::newRow("save over an existing file, yes")
        << true << "file"
        << "a.ini" << int(DialogService::Answer::Yes) << true << "already exists"
        << "a.ini";
    QTest::newRow("save over an existing file, no")
        << true << "file"
        << "a.ini" << int(DialogService::Answer::No) << false << "already exists"
        << "";
    QTest::newRow("save over a read-only file") << true << "read-only"
                                                << "a.ini" << -1 << false << "read-only"
                                                << "";
}

void tst_CommonDialog::accept() {
    QFETCH(bool, save);
    QFETCH(QString, setup);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QFETCH(QString, chosen);

    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("a.ini"));
    if (!setup.isEmpty()) {
        Touch(existing);
    }
    if (setup == QLatin1String("read-only")) {
        QFile::setPermissions(existing, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    ScriptedDialogService messages;
    if (answer >= 0) {
        messages.AnswerMessage(DialogService::Answer(answer));
    }
    FileDialog dialog(FileProperties(save ? kSaveFlags : kOpenFlags),
                      save ? FileDialog::Mode::Save : FileDialog::Mode::Open, messages);
    dialog.setDirectory(dir.path());
    dialog.selectFile(dir.filePath(typed));
    dialog.accept();

    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(messages.Messages().size(), message.isEmpty() ? 0u : 1u);
    if (!message.isEmpty()) {
        QVERIFY2(messages.Messages()[0].text.contains(message),
                 qPrintable(messages.Messages()[0].text));
    }
    QVERIFY(messages.Unexpected().isEmpty());
    if (accepted) {
        CommonDialogProperties back;
        dialog.ReadBack(back);
        QCOMPARE(back.FileName, dir.filePath(chosen));
    }
}

void tst_CommonDialog::readBack() {
    ScriptedDialogService messages;
    FileDialog dialog(FileProperties(kOpenFlags), FileDialog::Mode::Open, messages);
    dialog.selectNameFilter(dialog.nameFilters().at(1));
    dialog.selectFile(m_dir.filePath(QStringLiteral("x.ini")));
    CommonDialogProperties back;
    dialog.ReadBack(back);
    QCOMPARE(back.FilterIndex, 2);
    QCOMPARE(back.FileName, m_dir.filePath(QStringLiteral("x.ini")));
}

void tst_CommonDialog::withDefaultExt_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no extension") << "/d/new"
                                  << "INI"
                                  << "/d/new.INI";
    QTest::newRow("has one") << "/d/new.ini"
                             << "INI"
                             << "/d/new.ini";
    QTest::newRow("dot in the folder only") << "/d.x/new"
                                            << "INI"
                                            << "/d.x/new.INI";
    QTest::newRow("no default extension") << "/d/new"
                                          << ""
                                          << "/d/new";
}

void tst_CommonDialog::withDefaultExt() {
    QFETCH(QString, typed);
    QFETCH(QString, ext);
    QFETCH(QString, expected);
    QCOMPARE(CommonDialog::WithDefaultExt(typed, ext), expected);
}

void tst_CommonDialog::colorDialogStart_data() {
    QTest::addColumn<std::uint32_t>("flags");
    QTest::addColumn<QColor>("start");
    QTest::newRow("starts from Color, red in the low byte")
        << std::uint32_t(1) << QColor(153, 102, 51);
    QTest::newRow("without the flag, from black") << std::uint32_t(0) << QColor(Qt::black);
}

void tst_CommonDialog::colorDialogStart() {
    QFETCH(std::uint32_t, flags);
    QFETCH(QColor, start);
    CommonDialogProperties p;
    p.Flags = flags;
    p.Color = 153 + 256 * 102 + 65536 * 51;
    QColorDialog dialog;
    QtDialogService::Prepare(dialog, p);
    QCOMPARE(dialog.currentColor(), start);
}

void tst_CommonDialog::fontDialogStart() {
    CommonDialogProperties p;
    p.Flags = 3;
    p.FontName = QStringLiteral("DejaVu Sans");
    p.FontSize = 12;
    p.FontBold = true;
    QFontDialog dialog;
    QtDialogService::Prepare(dialog, p);
    const QFont font = dialog.currentFont();
    QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(font.pointSizeF(), 12.0);
    QVERIFY(font.bold());
}

void tst_CommonDialog::displayText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two carriage returns: an empty line")
        << "You have unsaved changes.\r\rDo you want to save the changes?"
        << "You have unsaved changes.\n\nDo you want to save the changes?";
    QTest::newRow("carriage return and line feed") << "a\r\nb"
                                                   << "a\nb";
    QTest::newRow("line feed") << "a\nb"
                               << "a\nb";
}

void tst_CommonDialog::displayText() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(QtDialogService::DisplayText(text), shown);
}

// What a dialog leaves stays for the next caller: the colour dialog starts from the last colour.
void tst_CommonDialog::propertiesKeptBetweenUses() {
    ScriptedDialogService service;
    CommonDialog dialog(service, nullptr);
    dialog.Flags = 1;
    dialog.Color = 0x0000FF;
    service.ChooseColor(0x123456);
    QVERIFY(dialog.ShowColor());
    QCOMPARE(dialog.Color, 0x123456u);
    service.CancelDialog();
    QVERIFY(!dialog.ShowColor());
    QCOMPARE(dialog.Color, 0x123456u);
    QCOMPARE(service.Dialogs().at(1).properties.Color, 0x123456u);
}

QTEST_MAIN(tst_CommonDialog)
#include "tst_CommonDialog.moc"
