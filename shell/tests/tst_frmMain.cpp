#include "PictureBox.h"
#include "SettingsDocument.h"
#include "StatusBar.h"
#include "WindowHarness.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace korvix;

namespace {

const char* const kColorEdit[] = {"lblRed",   "sldRed",  "txtRed",  "lblGreen", "sldGreen",
                                  "txtGreen", "lblBlue", "sldBlue", "txtBlue",  "cmdAdvColor"};
const char* const kFixed[] = {"lblFixedFace", "picFixedFace", "lblFixedShadow", "picFixedShadow"};

std::uint32_t Value(int r, int g, int b) {
    return std::uint32_t(r | g << 8 | b << 16);
}

std::uint32_t SystemValue(const QWidget& w, QPalette::ColorRole role) {
    const QColor c = w.palette().color(role);
    return Value(c.red(), c.green(), c.blue());
}

QList<int> VisiblePages(frmMain& w) {
    QList<int> visible;
    for (int i = 0; i < 3; ++i) {
        if (!w.frmTabStrip(i)->isHidden()) {
            visible << i;
        }
    }
    return visible;
}

// Lets the event loop run until it has nothing left to do, as it does between the user's actions.
void RunUntilIdle() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class tst_frmMain : public QObject {
    Q_OBJECT

private slots:
    void loadStep_data();
    void loadStep();
    void loadShowsEveryValue();
    void failedLoadAtStart();
    void colorEditSwitches();
    void pageSwitching_data();
    void pageSwitching();
    void statusPanelWriters();
    void fileGivenAtStart_data();
    void fileGivenAtStart();
    void documentSignals();
    void titleFollowsFileAndChanges();
    void longPathInPanel();
};

void tst_frmMain::loadStep_data() {
    QTest::addColumn<QString>("host");  // registry key holding the user folder, "" for none
    QTest::addColumn<QString>("where"); // folder holding Halverd.ini: "user", "windows", ""
    QTest::addColumn<bool>("newerHost");
    QTest::addColumn<QString>("iniPath");

    QTest::newRow("v18 host") << "v18"
                              << "user" << true << "C:\\users\\me\\Halverd\\Halverd.ini";
    QTest::newRow("v15 host") << "v15"
                              << "user" << false << "C:\\users\\me\\Halverd\\Halverd.ini";
    QTest::newRow("no host, file in the Windows folder")
        << ""
        << "windows" << false << "C:\\windows\\Halverd.ini";
    QTest::newRow("v18 host, no file anywhere") << "v18"
                                                << "" << true << "";
}

void tst_frmMain::loadStep() {
    QFETCH(QString, host);
    QFETCH(QString, where);
    QFETCH(bool, newerHost);
    QFETCH(QString, iniPath);

    WindowHarness h(host.isEmpty() ? nullptr : host.toLatin1().constData());
    if (where == QLatin1String("user")) {
        WindowHarness::Write(h.UserDir() + "/Halverd.ini", WindowHarness::SampleIni());
    } else if (where == QLatin1String("windows")) {
        WindowHarness::Write(h.WindowsDir() + "/Halverd.ini", WindowHarness::SampleIni());
    }
    frmMain& w = h.Window();
    // Whatever state the controls were built in, the load step sets its own.
    for (int i = 0; i < 3; ++i) {
        w.frmTabStrip(i)->setVisible(true);
    }
    w.EnableColorEdit();
    h.g.SelectedEntry = 5;
    h.g.IsDirty = true;

    w.RunLoadStep();

    QCOMPARE(VisiblePages(w), QList<int>{0});
    QCOMPARE(w.TabStrip1()->currentIndex(), 0);
    QCOMPARE(h.g.CurrentTab, 1);
    QCOMPARE(h.g.SelectedEntry, 0);
    for (const char* name : kColorEdit) {
        QVERIFY2(!w.Control(QLatin1String(name))->isEnabled(), name);
    }
    QCOMPARE(h.g.NewerHost, newerHost);
    for (const char* name : kFixed) {
        QVERIFY2(w.Control(QLatin1String(name))->isEnabled() == !newerHost, name);
    }
    iniPath = iniPath.isEmpty() ? iniPath : h.Dos(iniPath);
    QCOMPARE(QString::fromStdString(h.g.IniPath), iniPath);
    // Without a file, panel 1 says what to do instead of staying empty.
    QCOMPARE(w.StatusText(), iniPath.isEmpty()
                                 ? QStringLiteral("No settings file found. Use File > Open.")
                                 : "Editing " + iniPath);
    QVERIFY(!h.g.IsDirty);
    QVERIFY(h.dialogs.Messages().empty());
}

// Every value a load reads reaches its control; texts come decoded from Windows-1252.
void tst_frmMain::loadShowsEveryValue() {
    WindowHarness h("v18");
    WindowHarness::Write(h.UserDir() + "/Halverd.ini", WindowHarness::SampleIni());
    frmMain& w = h.Window();
    QList<bool> loadingSeen;
    connect(w.Control<QRadioButton>(QStringLiteral("rdRight")), &QRadioButton::toggled, this,
            [&] { loadingSeen << w.Loading(); });
    QSignalSpy completed(&w, &frmMain::loadCompleted);

    w.RunLoadStep();

    for (int i = 0; i < 16; ++i) {
        QCOMPARE(w.picArray(i)->BackColor(), Value(i, 2 * i, 3 * i));
        QCOMPARE(w.picCTbl(i)->BackColor(), Value(i, 2 * i, 3 * i));
        const int entry = 15 - i;
        QCOMPARE(w.picClrIndex(i)->BackColor(), Value(entry, 2 * entry, 3 * entry));
    }
    const auto text = [&w](const char* name) {
        return w.Control<QLineEdit>(QLatin1String(name))->text();
    };
    QCOMPARE(text("txtUName"), QString::fromUtf8("J\xC3\xBCrgen"));
    QCOMPARE(text("txtCompany"), QStringLiteral("Acme"));
    QCOMPARE(text("txtMaxElements"), QStringLiteral("12000"));
    QCOMPARE(text("txtMaxSteps"), QStringLiteral("500"));
    QCOMPARE(text("txtTimeMemory"), QStringLiteral("5"));
    QCOMPARE(text("txtArtificialMemoryLimit"), QStringLiteral("6"));
    QVERIFY(w.Control<QRadioButton>(QStringLiteral("rdRight"))->isChecked());
    QVERIFY(w.Control<QRadioButton>(QStringLiteral("rdMouseButtons1"))->isChecked());
    QCOMPARE(w.Pic(QStringLiteral("picCoord"))->BackColor(), Value(9, 18, 27));
    QCOMPARE(w.Pic(QStringLiteral("picGRView"))->BackColor(), Value(4, 8, 12));
    QCOMPARE(w.Pic(QStringLiteral("picFixedFace"))->BackColor(), Value(1, 2, 3));
    QCOMPARE(w.Pic(QStringLiteral("picFixedShadow"))->BackColor(), Value(4, 5, 6));
    QCOMPARE(w.Pic(QStringLiteral("picBlack"))->BackColor(), Value(7, 8, 9));
    QCOMPARE(w.Pic(QStringLiteral("picGray"))->BackColor(), Value(10, 11, 12));
    QCOMPARE(w.Pic(QStringLiteral("picSelectedPanelItemText"))->BackColor(), Value(13, 14, 15));
    const QFont menuFont = w.Control<QLabel>(QStringLiteral("lblMenu"))->font();
    QCOMPARE(menuFont.family(), QStringLiteral("Serif"));
    QCOMPARE(menuFont.pointSizeF(), 12.0);
    QVERIFY(menuFont.bold());
    QCOMPARE(menuFont.stretch(), int(QFont::Unstretched));

    // The load's own selections are told apart from the user's.
    QCOMPARE(loadingSeen, QList<bool>{true});
    QVERIFY(!w.Loading());
    QCOMPARE(completed.count(), 1);
}

// A file that cannot be loaded is named in a message, and the window opens empty.
void tst_frmMain::failedLoadAtStart() {
    WindowHarness h("v15");
    std::string ini = WindowHarness::SampleIni();
    const std::string good = "3Color=3 6 9";
    ini.replace(ini.find(good), good.size(), "3Color=3 6");
    WindowHarness::Write(h.UserDir() + "/Halverd.ini", ini);
    frmMain& w = h.Window();

    w.RunLoadStep();

    QCOMPARE(h.dialogs.Messages().size(), 1u);
    const QString text = h.dialogs.Messages()[0].text;
    for (const QString& part :
         {h.Dos(QStringLiteral("C:\\users\\me\\Halverd\\Halverd.ini")),
          QStringLiteral("ColorTable"), QStringLiteral("3Color"), QStringLiteral("3 6")}) {
        QVERIFY2(text.contains(part), qPrintable(text));
    }
    QVERIFY(h.g.IniPath.empty());
    QCOMPARE(w.StatusText(), QString());
    QCOMPARE(w.picArray(0)->BackColor(), SystemValue(*w.picArray(0), QPalette::Base));
    QCOMPARE(w.Control<QLineEdit>(QStringLiteral("txtUName"))->text(), QString());
    QVERIFY(w.Control<QRadioButton>(QStringLiteral("rdLeft"))->isChecked());
    QCOMPARE(VisiblePages(w), QList<int>{0});
}

void tst_frmMain::colorEditSwitches() {
    WindowHarness h;
    frmMain& w = h.Window();
    w.RunLoadStep();
    w.EnableColorEdit();
    for (const char* name : kColorEdit) {
        QVERIFY2(w.Control(QLatin1String(name))->isEnabled(), name);
    }
    w.DisableColorEdit();
    for (const char* name : kColorEdit) {
        QVERIFY2(!w.Control(QLatin1String(name))->isEnabled(), name);
    }
    // The flag decides each time it is applied.
    h.g.NewerHost = true;
    w.UpdateFixedColorControls();
    for (const char* name : kFixed) {
        QVERIFY2(!w.Control(QLatin1String(name))->isEnabled(), name);
    }
    h.g.NewerHost = false;
    w.UpdateFixedColorControls();
    for (const char* name : kFixed) {
        QVERIFY2(w.Control(QLatin1String(name))->isEnabled(), name);
    }
}

void tst_frmMain::pageSwitching_data() {
    QTest::addColumn<QList<int>>("clicks"); // tab numbers, from 1
    QTest::addColumn<int>("currentTab");
    QTest::newRow("the selected tab again") << QList<int>{1} << 1;
    QTest::newRow("tab 2") << QList<int>{2} << 2;
    QTest::newRow("tab 3 straight back to tab 1") << QList<int>{3, 1} << 1;
    QTest::newRow("through all three") << QList<int>{2, 3, 2} << 2;
}

// Exactly the page of the chosen tab shows; no value and not IsDirty changes.
void tst_frmMain::pageSwitching() {
    QFETCH(QList<int>, clicks);
    QFETCH(int, currentTab);
    WindowHarness h;
    frmMain& w = h.Window();
    w.RunLoadStep();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (const bool dirty : {false, true}) {
        h.g.IsDirty = dirty;
        QTabBar* bar = w.TabStrip1()->tabBar();
        for (const int tab : clicks) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab - 1).center());
        }
        QCOMPARE(h.g.CurrentTab, currentTab);
        QCOMPARE(VisiblePages(w), QList<int>{currentTab - 1});
        QCOMPARE(h.g.IsDirty, dirty);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    }
}

// Panel 1 shows what the last of its writers wrote; saving does not bring "Editing" back.
void tst_frmMain::statusPanelWriters() {
    WindowHarness h("v18");
    WindowHarness::Write(h.UserDir() + "/Halverd.ini", WindowHarness::SampleIni());
    const QString other = h.Native(QStringLiteral("other.ini"));
    WindowHarness::Write(other, WindowHarness::SampleIni());
    frmMain& w = h.Window();
    w.RunLoadStep();
    // A path too long for the panel (the temporary folder's, on Windows) is cut in the middle,
    // and the whole text is the panel's tool tip.
    const QLabel* panel = w.Status()->Panel(1);
    const QString editing =
        "Editing " + h.Dos(QStringLiteral("C:\\users\\me\\Halverd\\Halverd.ini"));
    QCOMPARE(panel->text() == editing ? panel->text() : panel->toolTip(), editing);

    w.SetStatusText(QStringLiteral("Icon Bar"));
    QCOMPARE(w.StatusText(), QStringLiteral("Icon Bar"));
    h.g.IsDirty = true;
    w.FileMenuClick(2); // Save
    QVERIFY(!h.g.IsDirty);
    QCOMPARE(w.StatusText(), QStringLiteral("Icon Bar"));

    h.dialogs.ChooseFile(other);
    w.FileMenuClick(1); // Open
    QCOMPARE(w.StatusText(), "Editing " + other);
    QVERIFY(h.dialogs.Unexpected().isEmpty());
}

void tst_frmMain::fileGivenAtStart_data() {
    QTest::addColumn<QString>("given"); // relative to drive_c
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error"); // part of the message; "" when it loads
    QTest::newRow("a good file") << "given.ini" << QByteArray(WindowHarness::SampleIni().c_str())
                                 << "";
    QTest::newRow("a missing file") << "missing.ini" << QByteArray() << "could not be loaded";
    QTest::newRow("no colour table")
        << "given.ini" << QByteArray("[Defaults]\r\nusername=x\r\n") << "0Color";
}

// A file named on the command line replaces the host's, and loads as File > Open loads it: an
// older host's file, and a file that fails says why and leaves nothing loaded.
void tst_frmMain::fileGivenAtStart() {
    QFETCH(QString, given);
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    WindowHarness h("v18");
    WindowHarness::Write(h.UserDir() + "/Halverd.ini", WindowHarness::SampleIni());
    const QString path = h.Native(given);
    if (!content.isEmpty()) {
        WindowHarness::Write(path, content.toStdString());
    }
    frmMain& w = h.Window();
    h.g.IsDirty = true;

    w.RunLoadStep(path.toStdString());

    QVERIFY(!h.g.NewerHost);
    QVERIFY(w.Control(QStringLiteral("picFixedFace"))->isEnabled());
    QVERIFY(!h.g.IsDirty);
    if (error.isEmpty()) {
        QCOMPARE(QString::fromStdString(h.g.IniPath), path);
        QCOMPARE(w.StatusText(), "Editing " + path);
        QCOMPARE(w.Control<QLineEdit>(QStringLiteral("txtCompany"))->text(),
                 QStringLiteral("Acme"));
        QVERIFY(h.dialogs.Messages().empty());
    } else {
        QVERIFY(h.g.IniPath.empty());
        QCOMPARE(w.StatusText(), QString());
        QCOMPARE(h.dialogs.Messages().size(), 1u);
        const QString text = h.dialogs.Messages()[0].text;
        QVERIFY2(text.contains(error) && text.contains(path), qPrintable(text));
    }
}

// Counts the window's title and modified-marker changes: on X11 each one rewrites the title's
// properties, which wakes the window manager.
class TitleChanges : public QObject {
public:
    explicit TitleChanges(QWidget& w) { w.installEventFilter(this); }
    int titles = 0;
    int markers = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        titles += event->type() == QEvent::WindowTitleChange ? 1 : 0;
        markers += event->type() == QEvent::ModifiedChange ? 1 : 0;
        return false;
    }
};

// The document says what each step changed: a value, the unsaved-changes state, the path; a
// step that changes none of them says nothing.
void tst_frmMain::documentSignals() {
    WindowHarness h("v18");
    WindowHarness::Write(h.UserDir() + "/Halverd.ini", WindowHarness::SampleIni());
    const QString other = h.Native(QStringLiteral("other.ini"));
    WindowHarness::Write(other, WindowHarness::SampleIni());
    frmMain& w = h.Window();
    SettingsDocument& doc = w.Document();
    QSignalSpy values(&doc, &SettingsDocument::valueChanged);
    QSignalSpy dirty(&doc, &SettingsDocument::dirtyChanged);
    QSignalSpy paths(&doc, &SettingsDocument::pathChanged);
    const auto counts = [&] {
        return QList<int>{int(values.count()), int(dirty.count()), int(paths.count())};
    };

    w.RunLoadStep();
    QCOMPARE(counts(), (QList<int>{1, 0, 1}));
    QCOMPARE(doc.Path(),
             h.Dos(QStringLiteral("C:\\users\\me\\Halverd\\Halverd.ini")).toStdString());

    doc.Edit([](Globals& g) { g.MaxSteps = 77; });
    QCOMPARE(counts(), (QList<int>{2, 1, 1}));
    QCOMPARE(dirty.last().at(0).toBool(), true);
    QCOMPARE(h.g.MaxSteps, 77);

    doc.Edit([](Globals& g) { g.MaxSteps = 78; }); // already changed: only the value is news
    QCOMPARE(counts(), (QList<int>{3, 1, 1}));

    w.FileMenuClick(2); // Save: clean again; the file is shown as it now is
    QCOMPARE(dirty.count(), 2);
    QCOMPARE(dirty.last().at(0).toBool(), false);
    QCOMPARE(paths.count(), 1);
    QVERIFY(values.count() > 3);

    h.dialogs.ChooseFile(other);
    w.FileMenuClick(1); // Open
    QCOMPARE(paths.count(), 2);
    QCOMPARE(QString::fromStdString(doc.Path()), other);
    QCOMPARE(dirty.count(), 2);
    QVERIFY(h.dialogs.Unexpected().isEmpty());
}

// The title names the file being edited and carries the modified marker while there are unsaved
// changes, as the document says; nothing else touches them, and nothing when no state changed.
void tst_frmMain::titleFollowsFileAndChanges() {
    WindowHarness h("v18");
    WindowHarness::Write(h.UserDir() + "/Halverd.ini", WindowHarness::SampleIni());
    const QString other = h.Native(QStringLiteral("other.ini"));
    WindowHarness::Write(other, WindowHarness::SampleIni());
    frmMain& w = h.Window();
    const TitleChanges changes(w);
    QCOMPARE(w.windowTitle(), QStringLiteral("Korvix Configuration Tool"));

    w.RunLoadStep();
    QCOMPARE(w.windowTitle(), QStringLiteral("Halverd.ini[*] - Korvix Configuration Tool"));
    QCOMPARE(QFileInfo(w.windowFilePath()).canonicalFilePath(),
             QFileInfo(h.UserDir() + "/Halverd.ini").canonicalFilePath());
    QVERIFY(!w.isWindowModified());
    const int titles = changes.titles;
    QCOMPARE(changes.markers, 0);

    // Idle: nothing is written.
    RunUntilIdle();
    RunUntilIdle();
    QCOMPARE(changes.titles, titles);
    QCOMPARE(changes.markers, 0);

    w.Document().MarkDirty(); // as selecting a colour entry does
    QVERIFY(w.isWindowModified());
    QCOMPARE(changes.markers, 1);
    w.Document().Edit([](Globals& g) { g.SwapMouse = 0; });
    QCOMPARE(changes.markers, 1);
    QCOMPARE(changes.titles, titles);

    w.FileMenuClick(2); // Save
    QVERIFY(!w.isWindowModified());
    QCOMPARE(changes.markers, 2);
    QCOMPARE(changes.titles, titles);

    w.Document().MarkDirty();
    h.dialogs.AnswerMessage(DialogService::Answer::No);
    h.dialogs.ChooseFile(other);
    w.FileMenuClick(1); // Open
    QCOMPARE(w.windowTitle(), QStringLiteral("other.ini[*] - Korvix Configuration Tool"));
    QCOMPARE(w.windowFilePath(), other);
    QVERIFY(!w.isWindowModified());
    QVERIFY(h.dialogs.Unexpected().isEmpty());

    // A DOS path on a drive the prefix does not map is named by its last component too.
    h.g.IniPath = "Z:\\hosts\\v12\\Korvix.ini";
    w.Document().Announce();
    QCOMPARE(w.windowTitle(), QStringLiteral("Korvix.ini[*] - Korvix Configuration Tool"));
}

// A path too long for panel 1 loses its middle, not its file name, and the tooltip holds it all;
// a text that fits keeps the panel's own tooltip.
void tst_frmMain::longPathInPanel() {
    WindowHarness h;
    frmMain& w = h.Window();
    QLabel* panel = w.Status()->Panel(1);
    const QString tip = panel->toolTip();
    const QString path = QStringLiteral("Editing C:\\") +
                         QString(QStringLiteral("deep\\")).repeated(40) +
                         QStringLiteral("Halverd.ini");

    w.SetStatusText(path);
    QCOMPARE(w.StatusText(), path);
    QVERIFY(panel->text() != path);
    QVERIFY(panel->text().contains(QChar(0x2026)));
    QVERIFY(panel->text().startsWith(QStringLiteral("Editing C:\\deep")));
    QVERIFY(panel->text().endsWith(QStringLiteral("Halverd.ini")));
    QVERIFY(panel->fontMetrics().horizontalAdvance(panel->text()) < panel->contentsRect().width());
    QCOMPARE(panel->toolTip(), path);

    w.SetStatusText(QStringLiteral("Icon Bar")); // the preview's hover text
    QCOMPARE(panel->text(), QStringLiteral("Icon Bar"));
    QCOMPARE(panel->toolTip(), tip);
}

QTEST_MAIN(tst_frmMain)
#include "tst_frmMain.moc"
