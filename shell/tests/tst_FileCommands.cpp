#include "NoticeBar.h"
#include "PictureBox.h"
#include "SettingsDocument.h"
#include "WindowHarness.h"

#include <QPushButton>
#include <QtTest>

#include <cerrno>

using namespace korvix;

namespace {

using Answer = DialogService::Answer;
using Kind = ScriptedDialogService::Kind;

// The edit that a save must carry into the file.
constexpr const char* kEdited = "3Color=1 2 3";
constexpr const char* kHostLine = "Keep=this line";

bool Has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Another program writes a line of the file anew, in place.
void HostChanges(const QString& path, const std::string& line, const std::string& now) {
    std::string text = WindowHarness::Read(path);
    const auto at = text.find(line);
    QVERIFY2(at != std::string::npos, line.c_str());
    text.replace(at, line.size(), now);
    WindowHarness::Write(path, text);
}

std::uint32_t Value(int r, int g, int b) {
    return std::uint32_t(r | g << 8 | b << 16);
}

// A window whose load step found the sample file in the host's user folder (or found none),
// with colour-table entry 3 edited in memory.
struct Session {
    explicit Session(bool withFile, const char* host = "v15") : h(host) {
        if (withFile) {
            WindowHarness::Write(Current(), WindowHarness::SampleIni());
        }
        h.Window().RunLoadStep();
        h.g.ColorTable[3] = RGBColor{1, 2, 3};
    }
    QString Current() const { return h.UserDir() + "/Halverd.ini"; }
    frmMain& W() { return h.Window(); }

    WindowHarness h;
};

} // namespace

class tst_FileCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void prompt_data();
    void prompt();
    void open_data();
    void open();
    void dialogProperties_data();
    void dialogProperties();
    void saveAs_data();
    void saveAs();
    void save_data();
    void save();
    void failedSave_data();
    void failedSave();
    void nothingLoaded_data();
    void nothingLoaded();
    void savedFileShown();
    void changedOnDisk_data();
    void changedOnDisk();
    void goneFromDisk_data();
    void goneFromDisk();
    void mergeBaseOfTheLoadedFile();
};

void tst_FileCommands::prompt_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<int>("answer"); // -1: no prompt
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("goesOn");
    for (const char* command : {"Open", "Exit", "close box"}) {
        const QByteArray tag(command);
        const QString c = QString::fromLatin1(command);
        QTest::newRow(tag + ", no changes") << c << false << -1 << false << true;
        QTest::newRow(tag + ", Yes") << c << true << int(Answer::Yes) << true << true;
        QTest::newRow(tag + ", No") << c << true << int(Answer::No) << false << true;
        QTest::newRow(tag + ", Cancel") << c << true << int(Answer::Cancel) << false << false;
    }
}

// Open, Exit and closing the window ask the same question when there are unsaved changes.
void tst_FileCommands::prompt() {
    QFETCH(QString, command);
    QFETCH(bool, dirty);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(bool, goesOn);

    Session s(true);
    s.h.g.IsDirty = dirty;
    const QString other = s.h.Native(QStringLiteral("other.ini"));
    WindowHarness::Write(other, WindowHarness::SampleIni());
    if (answer >= 0) {
        s.h.dialogs.AnswerMessage(Answer(answer));
    }
    if (command == QLatin1String("Open") && goesOn) {
        s.h.dialogs.ChooseFile(other);
    }
    QSignalSpy exit(&s.W(), &frmMain::exitRequested);

    bool closed = false;
    if (command == QLatin1String("Open")) {
        s.W().FileMenuClick(1);
    } else if (command == QLatin1String("Exit")) {
        s.W().FileMenuClick(5);
    } else {
        closed = s.W().close();
    }

    const auto& messages = s.h.dialogs.Messages();
    QCOMPARE(messages.size(), dirty ? 1u : 0u);
    if (dirty) {
        QCOMPARE(messages[0].text,
                 QStringLiteral("You have unsaved changes.\r\rDo you want to save the changes?"));
        QCOMPARE(messages[0].title, QStringLiteral("Unsaved INI Changes"));
        QCOMPARE(messages[0].buttons, DialogService::Buttons::YesNoCancel);
        QCOMPARE(messages[0].defaultButton, Answer::Yes);
        QCOMPARE(messages[0].icon, DialogService::Icon::None);
    }
    QCOMPARE(Has(WindowHarness::Read(s.Current()), kEdited), saved);
    QVERIFY(s.h.dialogs.Unexpected().isEmpty());

    if (command == QLatin1String("Open")) {
        QCOMPARE(s.h.dialogs.Dialogs().size(), goesOn ? 1u : 0u);
        QCOMPARE(QString::fromStdString(s.h.g.IniPath),
                 goesOn ? other : s.h.Dos(QStringLiteral("C:\\users\\me\\Halverd\\Halverd.ini")));
    } else if (command == QLatin1String("Exit")) {
        QCOMPARE(exit.count(), goesOn ? 1 : 0);
    } else {
        QCOMPARE(closed, goesOn);
    }
    // Whatever was not saved or replaced by a load is still there to save.
    QCOMPARE(s.h.g.IsDirty, dirty && !saved && !(goesOn && command == QLatin1String("Open")));
}

void tst_FileCommands::open_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("choice"); // "cancel", "current", "other", "bad"
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("iniPath"); // "current" or "other"
    QTest::addColumn<bool>("dirtyAfter");
    QTest::addColumn<bool>("editKept");

    QTest::newRow("Yes, then cancel the dialog")
        << "v15" << true << int(Answer::Yes) << "cancel" << true << "current" << false << true;
    QTest::newRow("No, then cancel the dialog")
        << "v15" << true << int(Answer::No) << "cancel" << false << "current" << true << true;
    QTest::newRow("No, then the file being edited again")
        << "v15" << true << int(Answer::No) << "current" << false << "current" << false << false;
    QTest::newRow("another file on a newer host")
        << "v18" << false << -1 << "other" << false << "other" << false << false;
    QTest::newRow("a file that cannot be loaded")
        << "v18" << true << int(Answer::No) << "bad" << false << "current" << true << true;
}

void tst_FileCommands::open() {
    QFETCH(QString, host);
    QFETCH(bool, dirty);
    QFETCH(int, answer);
    QFETCH(QString, choice);
    QFETCH(bool, saved);
    QFETCH(QString, iniPath);
    QFETCH(bool, dirtyAfter);
    QFETCH(bool, editKept);

    Session s(true, host.toLatin1().constData());
    s.h.g.IsDirty = dirty;
    const QString status = s.W().StatusText();
    const QString other = s.h.Native(QStringLiteral("other.ini"));
    WindowHarness::Write(other, WindowHarness::SampleIni());
    const QString bad = s.h.Native(QStringLiteral("bad.ini"));
    WindowHarness::Write(bad, "[ColorTable]\r\n0Color=1 2 300\r\n");
    if (answer >= 0) {
        s.h.dialogs.AnswerMessage(Answer(answer));
    }
    if (choice == QLatin1String("cancel")) {
        s.h.dialogs.CancelDialog();
    } else {
        s.h.dialogs.ChooseFile(choice == QLatin1String("current") ? s.Current()
                               : choice == QLatin1String("other") ? other
                                                                  : bad);
    }

    s.W().OpenIni();

    QCOMPARE(Has(WindowHarness::Read(s.Current()), kEdited), saved);
    const QString expectedPath =
        iniPath == QLatin1String("other")
            ? other
            : (choice == QLatin1String("current")
                   ? s.Current()
                   : s.h.Dos(QStringLiteral("C:\\users\\me\\Halverd\\Halverd.ini")));
    QCOMPARE(QString::fromStdString(s.h.g.IniPath), expectedPath);
    QCOMPARE(s.h.g.IsDirty, dirtyAfter);
    QCOMPARE(s.h.g.ColorTable[3] == (RGBColor{1, 2, 3}), editKept);
    if (choice == QLatin1String("cancel")) {
        QCOMPARE(s.W().StatusText(), status);
    } else if (choice == QLatin1String("bad")) {
        // Named in a message; nothing of the failed load shows; NewerHost was reset before it.
        QCOMPARE(s.h.dialogs.Messages().size(), 2u);
        const QString text = s.h.dialogs.Messages()[1].text;
        for (const QString& part : {bad, QStringLiteral("ColorTable"), QStringLiteral("0Color"),
                                    QStringLiteral("1 2 300")}) {
            QVERIFY2(text.contains(part), qPrintable(text));
        }
        QCOMPARE(s.W().StatusText(), status);
        QVERIFY(!s.h.g.NewerHost);
    } else {
        QCOMPARE(s.W().StatusText(), "Editing " + expectedPath);
        // Open always treats the file as an older host's: Fixed Face and Shadow can be edited.
        QVERIFY(!s.h.g.NewerHost);
        QVERIFY(s.W().Control(QStringLiteral("picFixedFace"))->isEnabled());
        QVERIFY(s.W().Control(QStringLiteral("lblFixedShadow"))->isEnabled());
    }
    QVERIFY(s.h.dialogs.Unexpected().isEmpty());
}

void tst_FileCommands::dialogProperties_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("kind");
    QTest::addColumn<std::uint32_t>("flags");
    QTest::newRow("Open") << 1 << true << int(Kind::Open) << std::uint32_t(0x209804);
    QTest::newRow("Save As") << 3 << true << int(Kind::Save) << std::uint32_t(0x208806);
    QTest::newRow("Open, nothing loaded")
        << 1 << false << int(Kind::Open) << std::uint32_t(0x209804);
}

// The dialogs start with the file being edited (as a native path), or with no name.
void tst_FileCommands::dialogProperties() {
    QFETCH(int, item);
    QFETCH(bool, loaded);
    QFETCH(int, kind);
    QFETCH(std::uint32_t, flags);
    Session s(loaded);
    s.W().Dialog().FileName = QStringLiteral("left over");
    s.h.dialogs.CancelDialog();
    s.W().FileMenuClick(item);
    QCOMPARE(s.h.dialogs.Dialogs().size(), 1u);
    const auto& call = s.h.dialogs.Dialogs()[0];
    QCOMPARE(int(call.kind), kind);
    QVERIFY(call.properties.CancelError);
    QCOMPARE(call.properties.Flags, flags);
    QCOMPARE(call.properties.Filter, QStringLiteral("INI Files (*.INI)|*.INI|All Files (*.*)|*.*"));
    QCOMPARE(call.properties.FilterIndex, 1);
    QCOMPARE(call.properties.DefaultExt, QStringLiteral("INI"));
    if (loaded) {
        QVERIFY(!call.properties.FileName.contains(QLatin1String("dosdevices")));
        QCOMPARE(QFileInfo(call.properties.FileName).canonicalFilePath(),
                 QFileInfo(s.Current()).canonicalFilePath());
    } else {
        QCOMPARE(call.properties.FileName, QString());
    }
}

void tst_FileCommands::saveAs_data() {
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("typed"); // relative to drive_c; "" cancels
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("hostLine"); // the written file holds the host's own line
    QTest::addColumn<bool>("removeCurrent");
    QTest::addColumn<bool>("dirtyAfter");

    QTest::newRow("to a new name") << true << "new.ini"
                                   << "new.ini" << true << false << false;
    QTest::newRow("onto the file being edited")
        << true << "users/me/Halverd/Halverd.ini"
        << "users/me/Halverd/Halverd.ini" << true << false << false;
    QTest::newRow("a name without extension") << true << "named"
                                              << "named.INI" << true << false << false;
    QTest::newRow("cancelled") << true << ""
                               << "new.ini" << false << false << true;
    QTest::newRow("the current file is gone") << true << "new.ini"
                                              << "new.ini" << false << true << true;
}

void tst_FileCommands::saveAs() {
    QFETCH(bool, loaded);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, hostLine);
    QFETCH(bool, removeCurrent);
    QFETCH(bool, dirtyAfter);

    Session s(loaded);
    s.h.g.IsDirty = true;
    const QString status = s.W().StatusText();
    const std::string iniPath = s.h.g.IniPath;
    WindowHarness::Write(s.h.Native(QStringLiteral("existing.ini")), "[Other]\r\nx=1\r\n");
    if (removeCurrent) {
        QVERIFY(QFile::remove(s.Current()));
    }
    if (typed.isEmpty()) {
        s.h.dialogs.CancelDialog();
    } else if (!typed.contains(QLatin1Char('.'))) {
        // The extension comes from the window's dialog settings and the tool's file dialog.
        s.h.dialogs.TypeFile(s.h.Native(typed));
    } else {
        s.h.dialogs.ChooseFile(s.h.Native(typed));
    }

    s.W().FileMenuClick(3);

    const std::string target = WindowHarness::Read(s.h.Native(written));
    const bool wrote = !dirtyAfter;
    QCOMPARE(Has(target, kEdited), wrote);
    QCOMPARE(Has(target, kHostLine), hostLine);
    if (written == QLatin1String("existing.ini")) {
        QVERIFY(Has(target, "x=1"));
    }
    QCOMPARE(s.h.g.IsDirty, dirtyAfter);
    // Save As goes on editing the file it had.
    QCOMPARE(s.h.g.IniPath, iniPath);
    QCOMPARE(s.W().StatusText(), status);
    if (loaded && !written.startsWith(QLatin1String("users"))) {
        QVERIFY(!Has(WindowHarness::Read(s.Current()), kEdited));
    }
    QCOMPARE(s.h.dialogs.Messages().size(), removeCurrent ? 1u : 0u);
    if (removeCurrent) {
        QVERIFY2(s.h.dialogs.Messages()[0].text.contains(QLatin1String("could not be copied")),
                 qPrintable(s.h.dialogs.Messages()[0].text));
        QCOMPARE(target, std::string("<missing>"));
    }
    QVERIFY(s.h.dialogs.Unexpected().isEmpty());
}

void tst_FileCommands::save_data() {
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("typed"); // for the dialog; "" cancels, "-" no dialog expected
    QTest::addColumn<bool>("dirtyAfter");
    QTest::newRow("the file being edited") << true << "-" << false;
}

void tst_FileCommands::save() {
    QFETCH(bool, loaded);
    QFETCH(QString, typed);
    QFETCH(bool, dirtyAfter);
    Session s(loaded);
    s.h.g.IsDirty = true;
    if (typed.isEmpty()) {
        s.h.dialogs.CancelDialog();
    } else if (typed != QLatin1String("-")) {
        s.h.dialogs.ChooseFile(s.h.Native(typed));
    }

    s.W().FileMenuClick(2);

    QCOMPARE(s.h.g.IsDirty, dirtyAfter);
    const QString file = loaded ? s.Current() : s.h.Native(QStringLiteral("new.ini"));
    QCOMPARE(Has(WindowHarness::Read(file), kEdited), !dirtyAfter);
    QCOMPARE(s.h.dialogs.Dialogs().size(), typed == QLatin1String("-") ? 0u : 1u);
    if (!s.h.dialogs.Dialogs().empty()) {
        QCOMPARE(s.h.dialogs.Dialogs()[0].kind, Kind::Save);
    }
    QVERIFY(s.h.dialogs.Unexpected().isEmpty());
}

void tst_FileCommands::failedSave_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("failure"); // "rename", "read-only" or "flush"
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    QTest::addColumn<QString>("reason");
    QTest::newRow("Save") << "Save"
                          << "rename" << denied;
    QTest::newRow("Save As") << "Save As"
                             << "rename" << denied;
    QTest::newRow("Yes in Open's prompt") << "Open"
                                          << "rename" << denied;
    QTest::newRow("Yes in Exit's prompt") << "Exit"
                                          << "rename" << denied;
    QTest::newRow("Yes on closing") << "close box"
                                    << "rename" << denied;
    QTest::newRow("Save into a read-only file") << "Save"
                                                << "read-only"
                                                << "it is read-only.";
    QTest::newRow("Save with a failed flush") << "Save"
                                              << "flush"
                                              << "may not be on disk";
}

// A save that does not land is reported, keeps the changes marked, and stops the command.
void tst_FileCommands::failedSave() {
    QFETCH(QString, command);
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    Session s(true);
    s.h.g.IsDirty = true;
    const std::string before = WindowHarness::Read(s.Current());
    if (failure == QLatin1String("read-only")) {
        QFile::setPermissions(s.Current(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    } else {
        const AtomicStep failing =
            failure == QLatin1String("flush") ? AtomicStep::Flush : AtomicStep::Rename;
        s.h.ini.SetFaultHook([failing](AtomicStep step) { return step == failing ? EACCES : 0; });
    }
    QSignalSpy exit(&s.W(), &frmMain::exitRequested);

    bool closed = false;
    if (command == QLatin1String("Save")) {
        s.W().FileMenuClick(2);
    } else if (command == QLatin1String("Save As")) {
        s.h.dialogs.ChooseFile(s.Current());
        s.W().FileMenuClick(3);
    } else {
        s.h.dialogs.AnswerMessage(Answer::Yes);
        if (command == QLatin1String("Open")) {
            s.W().FileMenuClick(1);
        } else if (command == QLatin1String("Exit")) {
            s.W().FileMenuClick(5);
        } else {
            closed = s.W().close();
        }
    }

    QVERIFY(s.h.g.IsDirty);
    QCOMPARE(WindowHarness::Read(s.Current()), before);
    const auto& messages = s.h.dialogs.Messages();
    QVERIFY(!messages.empty());
    const QString text = messages.back().text;
    QVERIFY2(text.contains(QLatin1String("Halverd.ini")) && text.contains(reason),
             qPrintable(text));
    QCOMPARE(messages.back().icon, DialogService::Icon::Critical);
    // The command that asked for the save does not go on.
    QCOMPARE(s.h.dialogs.Dialogs().size(), command == QLatin1String("Save As") ? 1u : 0u);
    QCOMPARE(exit.count(), 0);
    QVERIFY(!closed);
    QVERIFY(s.h.dialogs.Unexpected().isEmpty());
}

void tst_FileCommands::nothingLoaded_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Save") << "Save";
    QTest::newRow("Save As") << "Save As";
    QTest::newRow("Yes in Open's prompt") << "Open";
    QTest::newRow("Yes in Exit's prompt") << "Exit";
}

// With no file loaded the record is the window's empty state (black colours, no numbers): a save
// of it would write a file that does not load back as it was. Every way to save refuses, says
// so, writes nothing and keeps the command from going on.
void tst_FileCommands::nothingLoaded() {
    QFETCH(QString, command);
    Session s(false);
    QCOMPARE(s.W().StatusText(), QStringLiteral("No settings file found. Use File > Open."));
    s.h.g.IsDirty = true;
    const QString target = s.h.Native(QStringLiteral("new.ini"));
    QSignalSpy exit(&s.W(), &frmMain::exitRequested);
    if (command == QLatin1String("Save")) {
        s.W().FileMenuClick(2);
    } else if (command == QLatin1String("Save As")) {
        s.W().FileMenuClick(3);
    } else {
        s.h.dialogs.AnswerMessage(Answer::Yes);
        s.W().FileMenuClick(command == QLatin1String("Open") ? 1 : 5);
    }

    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!QFileInfo::exists(s.Current()));
    QVERIFY(s.h.g.IniPath.empty());
    QVERIFY(s.h.g.IsDirty);
    const auto& messages = s.h.dialogs.Messages();
    QVERIFY(!messages.empty());
    QVERIFY2(messages.back().text.contains(QLatin1String("nothing to save")),
             qPrintable(messages.back().text));
    QCOMPARE(s.h.dialogs.Dialogs().size(), 0u);
    QCOMPARE(exit.count(), 0);
    QVERIFY(s.h.dialogs.Unexpected().isEmpty());
}

// After a save the window shows what the file now holds: a key the host changed meanwhile and
// the user did not keeps the host's value, in the record and on screen, and nothing is unsaved.
void tst_FileCommands::savedFileShown() {
    Session s(true);
    s.W().Document().Edit([](Globals& g) { g.ColorTable[5] = RGBColor{50, 60, 70}; });
    HostChanges(s.Current(), "Black=7 8 9", "Black=70 80 90");
    const QString status = s.W().StatusText();

    s.W().FileMenuClick(2);

    const std::string file = WindowHarness::Read(s.Current());
    QVERIFY2(Has(file, "Black=70 80 90\r\n") && Has(file, "5Color=50 60 70\r\n"), file.c_str());
    QCOMPARE(s.h.g.BlackColor, (RGBColor{70, 80, 90}));
    QCOMPARE(s.W().Pic(QStringLiteral("picBlack"))->BackColor(), Value(70, 80, 90));
    QCOMPARE(s.W().picCTbl(5)->BackColor(), Value(50, 60, 70));
    QVERIFY(!s.h.g.IsDirty);
    QVERIFY(!s.W().isWindowModified());
    QCOMPARE(s.W().StatusText(), status);

    // The value the host wrote is now the loaded one: going back to the old one is a change
    // that a save writes.
    s.W().Document().Edit([](Globals& g) { g.BlackColor = RGBColor{7, 8, 9}; });
    s.W().FileMenuClick(2);
    QVERIFY(Has(WindowHarness::Read(s.Current()), "Black=7 8 9\r\n"));
    QVERIFY(s.h.dialogs.Unexpected().isEmpty());
}

void tst_FileCommands::changedOnDisk_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QString>("choice"); // in the notice bar; "" when none is offered
    QTest::newRow("no unsaved changes: reloaded") << false << "";
    QTest::newRow("unsaved changes, Reload") << true << "Reload";
    QTest::newRow("unsaved changes, Keep my changes") << true << "Keep my changes";
}

// Another program changes the file: a window without unsaved changes reloads it and says so;
// with unsaved changes the notice bar offers to drop them or keep them for a save that merges.
void tst_FileCommands::changedOnDisk() {
    QFETCH(bool, unsaved);
    QFETCH(QString, choice);
    Session s(true);
    frmMain& w = s.W();
    if (unsaved) {
        w.Document().Edit([](Globals& g) { g.ColorTable[5] = RGBColor{50, 60, 70}; });
    }

    HostChanges(s.Current(), "Black=7 8 9", "Black=70 80 90");

    NoticeBar* notice = w.Notice();
    if (!unsaved) {
        QTRY_COMPARE(s.h.g.BlackColor, (RGBColor{70, 80, 90}));
        QCOMPARE(w.Pic(QStringLiteral("picBlack"))->BackColor(), Value(70, 80, 90));
        QVERIFY2(w.StatusText().contains(QLatin1String("changed by another program")),
                 qPrintable(w.StatusText()));
        QVERIFY(!notice->isVisibleTo(&w));
        QVERIFY(!s.h.g.IsDirty);
        QVERIFY(s.h.dialogs.Unexpected().isEmpty());
        return;
    }
    QTRY_VERIFY(notice->isVisibleTo(&w));
    QVERIFY2(notice->Text().contains(QLatin1String("Halverd.ini was changed by another program")),
             qPrintable(notice->Text()));
    QCOMPARE(notice->CurrentKind(), NoticeBar::Kind::Warning);
    QCOMPARE(notice->Buttons().size(), 2);
    QCOMPARE(notice->Buttons()[0]->text(), QStringLiteral("Reload"));
    QCOMPARE(notice->Buttons()[1]->text(), QStringLiteral("Keep my changes"));
    // Nothing is taken from the file before the user chooses.
    QCOMPARE(s.h.g.BlackColor, (RGBColor{7, 8, 9}));
    QVERIFY(s.h.g.IsDirty);
    // Looking again (the window activated) does not tell it twice.
    w.CheckDisk();
    QCOMPARE(notice->Buttons().size(), 2);

    notice->Button(choice)->click();

    QVERIFY(!notice->isVisibleTo(&w));
    if (choice == QLatin1String("Reload")) {
        QCOMPARE(s.h.g.BlackColor, (RGBColor{70, 80, 90}));
        QCOMPARE(s.h.g.ColorTable[5], (RGBColor{5, 10, 15}));
        QVERIFY(!s.h.g.IsDirty);
        QVERIFY(!w.isWindowModified());
    } else {
        QCOMPARE(s.h.g.ColorTable[5], (RGBColor{50, 60, 70}));
        QVERIFY(s.h.g.IsDirty);
        w.CheckDisk(); // the same version again: nothing more to tell
        QVERIFY(!notice->isVisibleTo(&w));
        w.FileMenuClick(2);
        const std::string file = WindowHarness::Read(s.Current());
        QVERIFY2(Has(file, "Black=70 80 90\r\n") && Has(file, "5Color=50 60 70\r\n"), file.c_str());
        QCOMPARE(s.h.g.BlackColor, (RGBColor{70, 80, 90}));
        QVERIFY(!s.h.g.IsDirty);
    }
    QVERIFY(s.h.dialogs.Unexpected().isEmpty());
}

void tst_FileCommands::goneFromDisk_data() {
    QTest::addColumn<bool>("renamed");
    QTest::newRow("deleted") << false;
    QTest::newRow("renamed") << true;
}

// A file that another program deleted or renamed is said to be gone; the window keeps its
// values, and Save writes them there again.
void tst_FileCommands::goneFromDisk() {
    QFETCH(bool, renamed);
    Session s(true);
    frmMain& w = s.W();
    const std::string path = s.h.g.IniPath;
    if (renamed) {
        QVERIFY(QFile::rename(s.Current(), s.h.UserDir() + "/Halverd.old"));
    } else {
        QVERIFY(QFile::remove(s.Current()));
    }

    QTRY_VERIFY(w.Notice()->isVisibleTo(&w));
    QVERIFY2(w.Notice()->Text().contains(QLatin1String("Halverd.ini was deleted or renamed")),
             qPrintable(w.Notice()->Text()));
    QCOMPARE(s.h.g.IniPath, path);
    QCOMPARE(s.h.g.BlackColor, (RGBColor{7, 8, 9}));
    w.Notice()->Buttons().at(0)->click();
    QVERIFY(!w.Notice()->isVisibleTo(&w));
    w.CheckDisk(); // told once
    QVERIFY(!w.Notice()->isVisibleTo(&w));
    // Save writes the window's values to the file again.
    w.FileMenuClick(2);
    QVERIFY(Has(WindowHarness::Read(s.Current()), kEdited));
    QVERIFY(!s.h.g.IsDirty);
    QVERIFY(s.h.dialogs.Unexpected().isEmpty());
}

// The merge base is the loaded file's: Open replaces it, and Save As onto another file merges
// against that file's own contents and leaves the base alone.
void tst_FileCommands::mergeBaseOfTheLoadedFile() {
    Session s(true);
    const QString a = s.Current();
    const QString b = s.h.Native(QStringLiteral("other.ini"));
    WindowHarness::Write(b, WindowHarness::SampleIni());
    HostChanges(a, "Black=7 8 9", "Black=70 80 90"); // the host, after the load of A
    s.h.dialogs.ChooseFile(b);
    s.W().FileMenuClick(1);
    QCOMPARE(QString::fromStdString(s.h.g.IniPath), b);

    s.h.dialogs.ChooseFile(a);
    s.W().FileMenuClick(3); // Save As onto A

    const std::string fileA = WindowHarness::Read(a);
    QVERIFY2(Has(fileA, "Black=7 8 9\r\n") && Has(fileA, kHostLine), fileA.c_str());
    // B is still the one being edited, merged against its own load.
    HostChanges(b, "Gray=10 11 12", "Gray=100 110 120");
    s.W().Document().Edit([](Globals& g) { g.ColorTable[5] = RGBColor{50, 60, 70}; });
    s.W().FileMenuClick(2);
    const std::string fileB = WindowHarness::Read(b);
    QVERIFY2(Has(fileB, "Gray=100 110 120\r\n") && Has(fileB, "5Color=50 60 70\r\n"),
             fileB.c_str());
    QVERIFY(s.h.dialogs.Unexpected().isEmpty());
}

QTEST_MAIN(tst_FileCommands)
#include "tst_FileCommands.moc"
