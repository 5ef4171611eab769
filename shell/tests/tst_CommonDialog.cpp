/*
 * Tests the common-dialog layer in two ways: through its pure helpers and through real Qt dialogs
 * that a timer drives as the user. The helpers are FileDialog::NameFilters,
 * CommonDialog::WithDefaultExt, and QtDialogService::Prepare, ReadBack and DisplayText; these are
 * called directly. The FileDialog tests build the dialog with a ScriptedDialogService, which
 * records the messages and questions the dialog raises and supplies queued answers; then they call
 * accept() and ReadBack. For ShowFont, ShowColor and ShowSave, an AsUser action must be queued
 * first, because these calls block in a modal dialog until that action accepts or rejects it.
 */
#include "CommonDialog.h"
#include "FileDialog.h"
#include "QtDialogService.h"
#include "ScriptedDialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace korvix;

namespace {

// Description and pattern pairs separated by "|". The nameFilters rows show how FileDialog turns
// them into Qt's "Description (patterns)" form.
const QString kIniFilter = QStringLiteral("INI Files (*.INI)|*.INI|All Files (*.*)|*.*");
constexpr std::uint32_t kOpenFlags = 0x209804;
constexpr std::uint32_t kSaveFlags = 0x208806;
// A family no system has, as Linux lacks the host's default ("MS Sans Serif", which Windows and
// Wine's fonts have).
const QString kMissingFamily = QStringLiteral("Korvix Absent Sans");

// Properties shared by the file tests. FilterIndex is one-based: readBack selects the second
// filter and reads back 2, so 1 here selects the first filter.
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

// Acts as the user in the next modal dialog of kind D, once it is open.
template <class D> void AsUser(std::function<void(D&)> act) {
    // A zero-delay timer fires only when the event loop runs, which happens inside the modal
    // dialog's own loop. That is why AsUser is called before the Show call that opens the dialog,
    // and why the action finds the dialog through activeModalWidget.
    QTimer::singleShot(0, qApp, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<D*>(modal)) {
            act(*dialog);
        } else if (modal != nullptr) {
            modal->close(); // not the dialog expected: the test then fails on its result
        }
    });
}

// Clicks, in the dialog's style list, the upright regular or bold style of the family shown;
// false when the list has none.
bool PickStyle(QFontDialog& dialog, bool bold) {
    // The dialog's list views carry no names. The style list is found as the one whose rows equal
    // QFontDatabase::styles of the shown family; the family and size lists never match that.
    const QString family = dialog.currentFont().family();
    const QStringList styles = QFontDatabase::styles(family);
    for (QListView* view : dialog.findChildren<QListView*>()) {
        QAbstractItemModel* model = view->model();
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row) {
            shown << model->index(row, 0).data().toString();
        }
        if (shown != styles) {
            continue; // the family or size list
        }
        for (int row = 0; row < model->rowCount(); ++row) {
            // Each style is checked by building its face at 10 points. The first upright face
            // whose weight is exactly Normal, or exactly Bold, is clicked.
            const QFont face = QFontDatabase::font(family, shown[row], 10);
            if (!face.italic() && face.weight() == (bold ? QFont::Bold : QFont::Normal)) {
                view->setCurrentIndex(model->index(row, 0));
                return true;
            }
        }
    }
    return false;
}

// Opening for writing creates an empty file. QVERIFY inside this helper only returns from the
// helper, though Qt still records the failure.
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
    void fontDialogStartsUpright_data();
    void fontDialogStartsUpright();
    void fontReadBack_data();
    void fontReadBack();
    void fontConfirmedUntouched_data();
    void fontConfirmedUntouched();
    void fontBoldFollowsTheDialog_data();
    void fontBoldFollowsTheDialog();
    void displayText_data();
    void displayText();
    void propertiesKeptBetweenUses_data();
    void propertiesKeptBetweenUses();

private:
    // A temporary folder that lives as long as the test object and is shared by the slots that
    // need an existing folder.
    QTemporaryDir m_dir;
};

// Every row expects "All Files (*.*)" to become "All Files (*)".
void tst_CommonDialog::nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("expected");
    // On a case-sensitive file system each pattern gains its other-case spelling. For example,
    // *.INI yields "*.INI *.ini".
    QTest::newRow("INI filter, case-sensitive file system")
        << kIniFilter << true << QStringList{"INI Files (*.INI *.ini)", "All Files (*)"};
    QTest::newRow("INI filter, Windows")
        << kIniFilter << false << QStringList{"INI Files (*.INI)", "All Files (*)"};
    // ";" separates patterns. Each pattern keeps its own spelling, then gains its upper- and
    // lower-case forms, skipping duplicates: *.txt gives *.txt *.TXT, and *.Log gives *.Log *.LOG
    // *.log.
    QTest::newRow("several patterns")
        << "Texts|*.txt;*.Log" << true << QStringList{"Texts (*.txt *.TXT *.Log *.LOG *.log)"};
    // "Odd" has no pattern after it, so it becomes no filter at all.
    QTest::newRow("a description without its pattern is dropped")
        << "INI Files (*.INI)|*.INI|Odd" << false << QStringList{"INI Files (*.INI)"};
}

void tst_CommonDialog::nameFilters() {
    QFETCH(QString, filter);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, expected);
    QCOMPARE(FileDialog::NameFilters(filter, caseSensitive), expected);
}

// Reads the names shown under the list view's current root. They are sorted so the comparison does
// not depend on the order in which the model fills.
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
    // notes.txt is there to show that the INI filter leaves it out.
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

// The Qt enums are stored as ints so the data table can carry them.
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
    // The start file need not exist. The dialog should still open in its folder with that name
    // filled in.
    const QString start = m_dir.filePath(QStringLiteral("Halverd.ini"));
    FileDialog dialog(FileProperties(flags, start),
                      save ? FileDialog::Mode::Save : FileDialog::Mode::Open, messages);
    QCOMPARE(int(dialog.fileMode()), fileMode);
    QCOMPARE(int(dialog.acceptMode()), acceptMode);
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("INI"));
    QCOMPARE(dialog.selectedNameFilter(), dialog.nameFilters().first());
    QVERIFY(dialog.nameFilters().first().contains(QLatin1String("*.INI")));
    // Canonical paths are compared so that two spellings of the same temporary folder count as
    // equal.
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

    // Open accepts only an existing file, and FileName comes back as the full path inside the
    // folder.
    QTest::newRow("open an existing file") << false << "file"
                                           << "a.ini" << -1 << true << ""
                                           << "a.ini";
    QTest::newRow("open a missing file") << false << ""
                                         << "a.ini" << -1 << false << "File not found"
                                         << "";
    QTest::newRow("open a read-only file") << false << "read-only"
                                           << "a.ini" << -1 << false << "read-only"
                                           << "";
    // The typed name lies in a subfolder that does not exist, so the save is refused with a
    // message.
    QTest::newRow("save into a missing folder")
        << true << ""
        << "no/such/a.ini" << -1 << false << "Path does not exist"
        << "";
    QTest::newRow("save a new name") << true << ""
                                     << "a.ini" << -1 << true << ""
                                     << "a.ini";
    // A typed name with no extension gains DefaultExt "INI" from FileProperties.
    QTest::newRow("save a name without extension") << true << ""
                                                   << "named" << -1 << true << ""
                                                   << "named.INI";
    // Saving over an existing file asks a question. The queued answer decides whether the dialog
    // is accepted, and the question is the one expected message.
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
    // With an empty setup, a.ini stays absent. Both "file" and "read-only" create it.
    if (!setup.isEmpty()) {
        Touch(existing);
    }
    if (setup == QLatin1String("read-only")) {
        // Dropping every write bit makes a.ini read-only for the open and save refusals.
        QFile::setPermissions(existing, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    ScriptedDialogService messages;
    // An answer is queued only in the rows that expect the overwrite question.
    if (answer >= 0) {
        messages.AnswerMessage(DialogService::Answer(answer));
    }
    FileDialog dialog(FileProperties(save ? kSaveFlags : kOpenFlags),
                      save ? FileDialog::Mode::Save : FileDialog::Mode::Open, messages);
    // The folder and the typed name are set, and accept() runs the dialog's checks directly, with
    // no event loop or exec.
    dialog.setDirectory(dir.path());
    dialog.selectFile(dir.filePath(typed));
    dialog.accept();

    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    // Refusals and the overwrite question both pass through the message service, so a row expects
    // exactly one message when it names a text and none when it does not.
    QCOMPARE(messages.Messages().size(), message.isEmpty() ? 0u : 1u);
    if (!message.isEmpty()) {
        QVERIFY2(messages.Messages()[0].text.contains(message),
                 qPrintable(messages.Messages()[0].text));
    }
    // Every row also expects the service to record nothing under Unexpected.
    QVERIFY(messages.Unexpected().isEmpty());
    // ReadBack is checked only for accepted rows. The file name is compared as a full path, so the
    // name chosen in a refused row is never read.
    if (accepted) {
        CommonDialogProperties back;
        dialog.ReadBack(back);
        QCOMPARE(back.FileName, dir.filePath(chosen));
    }
}

void tst_CommonDialog::readBack() {
    ScriptedDialogService messages;
    FileDialog dialog(FileProperties(kOpenFlags), FileDialog::Mode::Open, messages);
    // Selecting the filter at index 1 must read back as FilterIndex 2, which confirms that the
    // index is one-based.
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
    // The extension is added only when the last path component has no dot. "/d.x/new" still gains
    // ".INI" even though its folder name has one.
    QTest::newRow("no extension") << "/d/new"
                                  << "INI"
                                  << "/d/new.INI";
    QTest::newRow("has one") << "/d/new.ini"
                             << "INI"
                             << "/d/new.ini";
    QTest::newRow("dot in the folder only") << "/d.x/new"
                                            << "INI"
                                            << "/d.x/new.INI";
    // With an empty default extension, the name comes back unchanged.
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
    // With flag 1 set, the dialog starts from Color. Without it, the dialog starts from black
    // whatever Color holds.
    QTest::newRow("starts from Color, red in the low byte")
        << std::uint32_t(1) << QColor(153, 102, 51);
    QTest::newRow("without the flag, from black") << std::uint32_t(0) << QColor(Qt::black);
}

void tst_CommonDialog::colorDialogStart() {
    QFETCH(std::uint32_t, flags);
    QFETCH(QColor, start);
    CommonDialogProperties p;
    p.Flags = flags;
    // Red sits in the low byte, then green, then blue: 153 + 256·102 + 65536·51 = 0x336699. This
    // packing is what makes the first row expect QColor(153, 102, 51).
    p.Color = 153 + 256 * 102 + 65536 * 51;
    QColorDialog dialog;
    QtDialogService::Prepare(dialog, p);
    QCOMPARE(dialog.currentColor(), start);
}

// Prepare carries the name, size and bold flag into the dialog's current font. The test needs
// DejaVu Sans to be installed.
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

void tst_CommonDialog::fontDialogStartsUpright_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::newRow("regular") << "DejaVu Sans" << false;
    QTest::newRow("bold") << "DejaVu Sans" << true;
    // Neither kMissingFamily nor the host's default family exists on Linux, so Prepare shows
    // another family in their place.
    QTest::newRow("a family the system lacks, regular") << kMissingFamily << false;
    QTest::newRow("a family the system lacks, bold") << kMissingFamily << true;
    QTest::newRow("the host's default family, bold") << "MS Sans Serif" << true;
}

// Weight 3 is the regular face: the dialog must not start on an oblique one.
void tst_CommonDialog::fontDialogStartsUpright() {
    QFETCH(QString, family);
    QFETCH(bool, bold);
    CommonDialogProperties p;
    p.Flags = 3;
    p.FontName = family;
    p.FontSize = 10;
    p.FontBold = bold;
    QFontDialog dialog;
    QtDialogService::Prepare(dialog, p);
    const QFont font = dialog.currentFont();
    QVERIFY2(!font.italic(), qPrintable(font.toString()));
    // Bold where the family shown has an upright bold face (the look-alike of a missing family
    // may have none).
    bool hasBold = false;
    // Whether bold is offered depends on the family that is actually shown, which for a missing
    // family is a look-alike.
    for (const QString& style : QFontDatabase::styles(font.family())) {
        const QFont face = QFontDatabase::font(font.family(), style, 10);
        hasBold = hasBold || (face.bold() && !face.italic());
    }
    QCOMPARE(font.bold(), bold && hasBold);
    QCOMPARE(font.pointSize(), 10);
}

// Each row gives the font confirmed in the dialog, the stored bold flag, and the name, size and
// bold that ReadBack should leave in the properties.
void tst_CommonDialog::fontReadBack_data() {
    QTest::addColumn<QFont>("chosen");
    QTest::addColumn<bool>("storedBold");
    QTest::addColumn<QString>("name");
    QTest::addColumn<float>("size");
    QTest::addColumn<bool>("bold");
    // The dialog started on a look-alike of the stored "MS Sans Serif", 9.5 points, regular.
    QFont started(QStringLiteral("DejaVu Sans"));
    started.setPointSizeF(9.5);
    const QString stored = QStringLiteral("MS Sans Serif");
    // Unchanged from started, the stored "MS Sans Serif" is kept. The shown look-alike is never
    // written back.
    QTest::newRow("nothing changed") << started << false << stored << 9.5f << false;
    QFont family = started;
    family.setFamily(QStringLiteral("DejaVu Serif"));
    QTest::newRow("another family") << family << false << "DejaVu Serif" << 9.5f << false;
    QFont size = started;
    size.setPointSize(12);
    QTest::newRow("another size") << size << false << stored << 12.0f << false;
    QFont bold = started;
    bold.setBold(true);
    QTest::newRow("bold") << bold << false << stored << 9.5f << true;
    // Bold stored, but the dialog started regular and the user confirmed what it showed.
    QTest::newRow("regular shown for a stored bold") << started << true << stored << 9.5f << false;
}

void tst_CommonDialog::fontReadBack() {
    QFETCH(QFont, chosen);
    QFETCH(bool, storedBold);
    QFETCH(QString, name);
    QFETCH(float, size);
    QFETCH(bool, bold);
    QFont started(QStringLiteral("DejaVu Sans"));
    started.setPointSizeF(9.5);
    CommonDialogProperties p;
    p.FontName = QStringLiteral("MS Sans Serif");
    p.FontSize = 9.5f;
    p.FontBold = storedBold;
    // ReadBack compares started with chosen. The rows expect the family and size to keep their
    // stored values unless chosen differs from started. Bold follows chosen in every row, even in
    // the last one, where only the stored value was bold.
    QtDialogService::ReadBack(started, chosen, p);
    QCOMPARE(p.FontName, name);
    QCOMPARE(p.FontSize, size);
    QCOMPARE(p.FontBold, bold);
}

void tst_CommonDialog::fontConfirmedUntouched_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<float>("size");
    QTest::addColumn<bool>("bold");
    // Each row is a case where the dialog may show something other than the stored value: a
    // missing family, a substitute, or size 0. Accepting without changes must still hand back the
    // stored values exactly.
    QTest::newRow("a family the system lacks") << kMissingFamily << 9.5f << false;
    QTest::newRow("the host's default family") << "MS Sans Serif" << 9.5f << false;
    QTest::newRow("a Windows family, bold") << "Arial" << 12.0f << true;
    QTest::newRow("no size") << "MS Sans Serif" << 0.0f << false;
}

// OK in the real dialog without touching it hands back the properties as they were.
void tst_CommonDialog::fontConfirmedUntouched() {
    QFETCH(QString, family);
    QFETCH(float, size);
    QFETCH(bool, bold);
    QtDialogService service;
    CommonDialog dialog(service, nullptr);
    dialog.CancelError = true;
    dialog.Flags = 3;
    dialog.FontName = family;
    dialog.FontSize = size;
    dialog.FontBold = bold;
    // The action is queued first, because ShowFont blocks in the modal dialog until the action
    // accepts it.
    AsUser<QFontDialog>([](QFontDialog& d) { d.accept(); });
    // ShowFont returns true here because the dialog was accepted.
    QVERIFY(dialog.ShowFont());
    QCOMPARE(dialog.FontName, family);
    QCOMPARE(dialog.FontSize, size);
    QCOMPARE(dialog.FontBold, bold);
}

void tst_CommonDialog::fontBoldFollowsTheDialog_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("storedBold");
    // An empty pick means the user accepts the dialog as it opened.
    QTest::addColumn<QString>("pick"); // the style the user clicks: regular, bold or none
    QTest::addColumn<bool>("bold");
    // A family the system lacks: the dialog shows the family the system draws it with, and
    // offers its bold face.
    QTest::newRow("a missing family stored bold opens bold")
        << kMissingFamily << true << "" << true;
    QTest::newRow("a missing family stored bold, regular chosen")
        << kMissingFamily << true << "regular" << false;
    QTest::newRow("a missing family stored regular, bold chosen")
        << kMissingFamily << false << "bold" << true;
    QTest::newRow("a missing family stored regular opens regular")
        << kMissingFamily << false << "" << false;
    // Qt's generic family lists no bold style of its own.
    QTest::newRow("the generic family stored bold opens bold")
        << "Sans Serif" << true << "" << true;
    QTest::newRow("the generic family stored regular, bold chosen")
        << "Sans Serif" << false << "bold" << true;
    QTest::newRow("an installed family, regular chosen")
        << "DejaVu Sans" << true << "regular" << false;
    QTest::newRow("an installed family, bold chosen") << "dejavu serif" << false << "bold" << true;
}

// Through the real dialog: it opens in the stored weight, offers both, and what it shows when
// confirmed is what comes back.
void tst_CommonDialog::fontBoldFollowsTheDialog() {
    QFETCH(QString, family);
    QFETCH(bool, storedBold);
    QFETCH(QString, pick);
    QFETCH(bool, bold);
    QtDialogService service;
    CommonDialog dialog(service, nullptr);
    dialog.CancelError = true;
    dialog.Flags = 3;
    dialog.FontName = family;
    dialog.FontSize = 9.5f;
    dialog.FontBold = storedBold;
    // Both flags start at the value that fails their check. If the AsUser action never runs, the
    // test then fails instead of passing by default.
    bool opened = !storedBold;
    bool picked = false;
    AsUser<QFontDialog>([&](QFontDialog& d) {
        opened = d.currentFont().bold();
        // With no pick, the step counts as done. Otherwise PickStyle must find the requested
        // upright style in the dialog's list.
        picked = pick.isEmpty() || PickStyle(d, pick == QLatin1String("bold"));
        d.accept();
    });
    QVERIFY(dialog.ShowFont());
    QCOMPARE(opened, storedBold);
    QVERIFY2(picked, "the dialog offers the style");
    QCOMPARE(dialog.FontBold, bold);
    // The name stays as stored in every row. This holds for a missing family and for the
    // lower-case "dejavu serif", whatever family the dialog displayed.
    QCOMPARE(dialog.FontName, family);
}

void tst_CommonDialog::displayText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Each carriage return alone becomes one line feed, so "\r\r" becomes "\n\n", which is an
    // empty line between the sentences.
    QTest::newRow("two carriage returns: an empty line")
        << "You have unsaved changes.\r\rDo you want to save the changes?"
        << "You have unsaved changes.\n\nDo you want to save the changes?";
    // A carriage return followed by a line feed collapses into a single line feed, not two.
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

void tst_CommonDialog::propertiesKeptBetweenUses_data() {
    // One row for each Show method: ShowColor, ShowFont, and ShowSave for "file".
    QTest::addColumn<QString>("kind");
    QTest::newRow("colour") << "colour";
    QTest::newRow("font") << "font";
    QTest::newRow("file") << "file";
}

// Through the real dialogs: what one use chose is where the next starts, and a cancelled use
// leaves every property as it was.
void tst_CommonDialog::propertiesKeptBetweenUses() {
    QFETCH(QString, kind);
    QtDialogService service;
    CommonDialog dialog(service, nullptr);
    dialog.CancelError = true;
    const auto show = [&] {
        if (kind == QLatin1String("colour")) {
            return dialog.ShowColor();
        }
        if (kind == QLatin1String("font")) {
            return dialog.ShowFont();
        }
        return dialog.ShowSave();
    };

    // First use: the user chooses.
    const QString chosenFile = m_dir.filePath(QStringLiteral("chosen.ini"));
    if (kind == QLatin1String("colour")) {
        // Color starts as 0x0000FF, which is red in the low-byte order. The user then picks
        // another colour, so the value read back must come from the dialog.
        dialog.Flags = DialogFlags::ColorRgbInit;
        dialog.Color = 0x0000FF;
        AsUser<QColorDialog>([](QColorDialog& d) {
            // QColor(0x56, 0x34, 0x12) packs as red 0x56 in the low byte, green 0x34 and blue
            // 0x12, which gives the 0x123456 checked below.
            d.setCurrentColor(QColor(0x56, 0x34, 0x12));
            d.accept();
        });
    } else if (kind == QLatin1String("font")) {
        dialog.Flags = 3;
        dialog.FontName = QStringLiteral("DejaVu Sans");
        dialog.FontSize = 10;
        dialog.FontBold = false;
        AsUser<QFontDialog>([](QFontDialog& d) {
            QFont font(QStringLiteral("DejaVu Serif"));
            font.setPointSize(14);
            font.setBold(true);
            d.setCurrentFont(font);
            d.accept();
        });
    } else {
        // This assigns only the properties part of the dialog, resetting every property to the
        // save setup before FileName is set.
        static_cast<CommonDialogProperties&>(dialog) = FileProperties(kSaveFlags);
        dialog.FileName = m_dir.filePath(QStringLiteral("first.ini"));
        AsUser<QFileDialog>([chosenFile](QFileDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(chosenFile);
            static_cast<QDialog&>(d).accept(); // the dialog's own checks run as for OK
        });
    }
    QVERIFY(show());
    // Keeps a copy of the properties after the first use. The cancelled second use is compared
    // with this copy.
    const CommonDialogProperties chosen = dialog;
    if (kind == QLatin1String("colour")) {
        QCOMPARE(chosen.Color, 0x123456u);
    } else if (kind == QLatin1String("font")) {
        QCOMPARE(chosen.FontName, QStringLiteral("DejaVu Serif"));
        QCOMPARE(chosen.FontSize, 14.0f);
        QCOMPARE(chosen.FontBold, true);
    } else {
        QCOMPARE(chosen.FileName, chosenFile);
    }

    // Second use: it starts from the choice; the user changes something and cancels.
    QString started;
    if (kind == QLatin1String("colour")) {
        AsUser<QColorDialog>([&started](QColorDialog& d) {
            started = d.currentColor().name();
            d.setCurrentColor(Qt::green);
            d.reject();
        });
    } else if (kind == QLatin1String("font")) {
        AsUser<QFontDialog>([&started](QFontDialog& d) {
            const QFont f = d.currentFont();
            // The format is family, point size and bold. QString::arg takes the bool as the number
            // 1, so the expected string is "DejaVu Serif 14 1".
            started = QStringLiteral("%1 %2 %3").arg(f.family()).arg(f.pointSize()).arg(f.bold());
            d.setCurrentFont(QFont(QStringLiteral("DejaVu Sans Mono"), 20));
            d.reject();
        });
    } else {
        AsUser<QFileDialog>([&started](QFileDialog& d) {
            started = d.selectedFiles().value(0);
            d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("x"));
            d.reject();
        });
    }
    // Rejecting makes the Show call return false. The checks below then expect every property to
    // equal the saved copy, even though the user changed the dialog before cancelling.
    QVERIFY(!show());
    if (kind == QLatin1String("colour")) {
        // #563412 is the colour chosen in the first use, so the second colour dialog started from
        // it.
        QCOMPARE(started, QStringLiteral("#563412"));
        QCOMPARE(dialog.Color, chosen.Color);
    } else if (kind == QLatin1String("font")) {
        QCOMPARE(started, QStringLiteral("DejaVu Serif 14 1"));
        QCOMPARE(dialog.FontName, chosen.FontName);
        QCOMPARE(dialog.FontSize, chosen.FontSize);
        QCOMPARE(dialog.FontBold, chosen.FontBold);
    } else {
        QCOMPARE(started, chosenFile);
        QCOMPARE(dialog.FileName, chosen.FileName);
    }
}

QTEST_MAIN(tst_CommonDialog)
#include "tst_CommonDialog.moc"
