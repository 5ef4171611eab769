#include "ColorTableEditor.h"
#include "NoticeBar.h"
#include "PictureBox.h"
#include "StartupOptionsEditor.h"
#include "UiTabEditor.h"
#include "UpDown.h"
#include "WholeWindow.h"
#include "WindowHarness.h"

#include <QAction>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace korvix;

namespace {

using Answer = DialogService::Answer;

// The whole window as main() builds it, over the sample file in the host's user folder (or the
// given file), shown and active.
struct Session {
    explicit Session(const std::string& ini = WindowHarness::SampleIni()) : h("v15") {
        ShowWholeWindow(h, ini);
        ok = QTest::qWaitForWindowActive(&h.Window());
    }
    QString Current() const { return h.UserDir() + "/Halverd.ini"; }
    QString Copy() const { return h.UserDir() + "/copy.ini"; }
    frmMain& W() { return h.Window(); }
    QLineEdit* Box(const QString& name) { return W().Control<QLineEdit>(name); }
    void ClickTab(int index) {
        QTabBar* bar = W().TabStrip1()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }

    // Puts the focus into the box the way the user does, on its page; a colour box needs an
    // entry selected first (entry 3).
    void Enter(QLineEdit* box) {
        const bool colour = QStringList{QStringLiteral("txtRed"), QStringLiteral("txtGreen"),
                                        QStringLiteral("txtBlue")}
                                .contains(box->objectName());
        W().TabStrip1()->setCurrentIndex(colour ? 1 : 2);
        if (colour) {
            QTest::mouseClick(W().picArray(3), Qt::LeftButton);
        }
        QTest::mouseClick(box, Qt::LeftButton);
    }
    void Type(QLineEdit* box, const QString& text) {
        Enter(box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    // Runs a command as the user gives it.
    void Command(const QString& command) {
        if (command == QLatin1String("Save")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        } else if (command == QLatin1String("Save As")) {
            W().FileMenu(3)->trigger();
        } else if (command == QLatin1String("Open")) {
            W().FileMenu(1)->trigger();
        } else if (command == QLatin1String("Exit")) {
            W().FileMenu(5)->trigger();
        } else if (command == QLatin1String("close box")) {
            W().close();
        } else {
            ClickTab(0);
        }
    }

    WindowHarness h;
    bool ok = false;
};

const char* const kCommands[] = {"Save", "Save As", "Open", "Exit", "close box", "tab"};

// The value a box edits, as the record holds it.
int Field(const Globals& g, const QString& box) {
    const std::pair<const char*, std::function<int()>> fields[] = {
        {"txtMaxElements", [&g] { return int(g.MaxElements); }},
        {"txtMaxSteps", [&g] { return int(g.MaxSteps); }},
        {"txtTimeMemory", [&g] { return int(g.TimeMemoryValue); }},
        {"txtArtificialMemoryLimit", [&g] { return int(g.MemoryLimitValue); }},
        {"txtRed", [&g] { return int(g.ColorTable[3].Red); }},
        {"txtGreen", [&g] { return int(g.ColorTable[3].Green); }},
        {"txtBlue", [&g] { return int(g.ColorTable[3].Blue); }},
    };
    for (const auto& [name, read] : fields) {
        if (box == QLatin1String(name)) {
            return read();
        }
    }
    return -1;
}

bool Confirmed(const QString& box) {
    return box == QLatin1String("txtTimeMemory") ||
           box == QLatin1String("txtArtificialMemoryLimit");
}

// The pixels a line edit gives its text: its contents less its text margins and the two pixels
// QLineEdit keeps clear at either side.
int TextRoom(const QLineEdit& box) {
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
    const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
    return contents.width() - box.textMargins().left() - box.textMargins().right() - 4;
}

} // namespace

class tst_WindowCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void typedThenCommand_data();
    void typedThenCommand();
    void refusedValueStopsTheCommand_data();
    void refusedValueStopsTheCommand();
    void typedTextIsNotReloadedOver();
    void activationLooksAtTheFile();
    void untouchedBoxIsNoChange_data();
    void untouchedBoxIsNoChange();
    void questionAsksBeforeThePageChanges();
    void untouchedBoxTabSwitchIsOneChange_data();
    void untouchedBoxTabSwitchIsOneChange();
    void upDownsStartFromTheOpeningValues();
    void longValuesLoadWhole();
    void widestValuesFit_data();
    void widestValuesFit();
};

void tst_WindowCommands::typedThenCommand_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line"); // what the file must then hold
    QTest::addColumn<QString>("command");
    const struct {
        const char* box;
        const char* typed;
        const char* line;
    } boxes[] = {
        {"txtMaxElements", "25000", "Elements=25000"},
        {"txtMaxSteps", "700", "Numsteps=700"},
        {"txtTimeMemory", "42", "TimeMemory=42"},
        {"txtArtificialMemoryLimit", "43", "ArtificialMemoryLimit=43"},
        {"txtRed", "200", "3Color=200 6 9"},
        {"txtGreen", "201", "3Color=3 201 9"},
        {"txtBlue", "202", "3Color=3 6 202"},
    };
    for (const auto& b : boxes) {
        for (const char* command : kCommands) {
            QTest::addRow("%s, %s", b.box, command) << b.box << b.typed << b.line << command;
        }
    }
}

// A menu command, a shortcut, the close box or a tab leaves the focus in the box, yet what was
// typed there must reach the command.
void tst_WindowCommands::typedThenCommand() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, line);
    QFETCH(QString, command);
    Session s;
    QVERIFY(s.ok);
    QLineEdit* edit = s.Box(box);
    s.Type(edit, typed);
    QCOMPARE(QApplication::focusWidget(), edit);
    s.h.dialogs.Clear();
    if (Confirmed(box)) {
        s.h.dialogs.AnswerMessage(Answer::Yes); // "Modify ..."
    }
    QString file = s.Current();
    if (command == QLatin1String("Save As")) {
        s.h.dialogs.ChooseFile(s.Copy());
        file = s.Copy();
    } else if (command == QLatin1String("Open")) {
        s.h.dialogs.AnswerMessage(Answer::Yes); // save the changes
        s.h.dialogs.CancelDialog();
    } else if (command == QLatin1String("Exit") || command == QLatin1String("close box")) {
        s.h.dialogs.AnswerMessage(Answer::Yes);
    }
    QSignalSpy exits(&s.W(), &frmMain::exitRequested);

    s.Command(command);

    QCOMPARE(Field(s.h.g, box), typed.toInt());
    if (command == QLatin1String("tab")) {
        QCOMPARE(s.h.g.CurrentTab, 1);
    } else {
        const std::string written = WindowHarness::Read(file);
        QVERIFY2(written.find(line.toStdString() + "\r\n") != std::string::npos, written.c_str());
    }
    QCOMPARE(exits.count(), command == QLatin1String("Exit") ? 1 : 0);
    QCOMPARE(s.W().isVisible(), command != QLatin1String("close box"));
    QCOMPARE(s.h.dialogs.Unexpected(), QStringList());
}

void tst_WindowCommands::refusedValueStopsTheCommand_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // the start of the one message
    QTest::addColumn<QString>("shown");   // what the box holds afterwards
    QTest::addColumn<bool>("goesOn");     // the command goes on with the stored value
    QTest::addColumn<QString>("command");
    const struct {
        const char* name;
        const char* box;
        const char* typed;
        const char* message;
        const char* shown;
        bool goesOn;
    } refusals[] = {
        {"elements empty", "txtMaxElements", "",
         "Maximum number of Elements value must be a number", "", false},
        {"steps too large", "txtMaxSteps", "9999999999",
         "Maximum number of Steps value is too large: it must lie between", "9999999999", false},
        {"time memory not a number", "txtTimeMemory", "", "Time Memory value must be a number", "",
         false},
        {"red out of range", "txtRed", "300", "Red value must be a number from 0 to 255", "3",
         false},
        {"blue out of range", "txtBlue", "256", "Blue value must be a number from 0 to 255", "9",
         false},
        {"time memory, No", "txtTimeMemory", "42", "The Time Memory value should only", "5", true},
        {"memory limit, No", "txtArtificialMemoryLimit", "43",
         "The Artificial Memory Limit value should only", "6", true},
    };
    for (const auto& r : refusals) {
        for (const char* command : kCommands) {
            QTest::addRow("%s, %s", r.name, command)
                << r.box << r.typed << r.message << r.shown << r.goesOn << command;
        }
    }
}

// A value the box refuses stops the command, says why, and the focus stays in the box so the
// user can mend it. A technical-support change the user does not confirm keeps the stored value,
// and the command goes on with it.
void tst_WindowCommands::refusedValueStopsTheCommand() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(bool, goesOn);
    QFETCH(QString, command);
    Session s;
    QVERIFY(s.ok);
    QLineEdit* edit = s.Box(box);
    s.Type(edit, typed);
    const int stored = Field(s.h.g, box);
    const bool dirty = s.h.g.IsDirty;
    const std::string before = WindowHarness::Read(s.Current());
    const int tab = s.W().TabStrip1()->currentIndex();
    s.h.dialogs.Clear();
    if (Confirmed(box) && goesOn) {
        s.h.dialogs.AnswerMessage(Answer::No);
    }
    const bool asksFile = command == QLatin1String("Open") || command == QLatin1String("Save As");
    if (goesOn && asksFile) {
        s.h.dialogs.CancelDialog();
    }
    if (goesOn && dirty &&
        (command == QLatin1String("Open") || command == QLatin1String("Exit") ||
         command == QLatin1String("close box"))) {
        s.h.dialogs.AnswerMessage(Answer::No); // unsaved changes: do not save
    }
    QSignalSpy exits(&s.W(), &frmMain::exitRequested);

    s.Command(command);

    const auto& messages = s.h.dialogs.Messages();
    QVERIFY(!messages.empty());
    QVERIFY2(messages[0].text.startsWith(message), qPrintable(messages[0].text));
    QCOMPARE(s.h.dialogs.Unexpected(), QStringList());
    QCOMPARE(Field(s.h.g, box), stored);
    QCOMPARE(edit->text(), shown);
    if (!goesOn) {
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].title, QStringLiteral("Input error"));
        QVERIFY(s.h.dialogs.Dialogs().empty());
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(WindowHarness::Read(s.Current()), before);
        QCOMPARE(exits.count(), 0);
        QVERIFY(s.W().isVisible());
        QCOMPARE(s.W().TabStrip1()->currentIndex(), tab);
        QCOMPARE(s.h.g.CurrentTab, tab + 1);
        QVERIFY(s.W().frmTabStrip(tab)->isVisible());
        return;
    }
    // The question was asked once and the command did what it does.
    QCOMPARE(messages[0].buttons, DialogService::Buttons::YesNo);
    QCOMPARE(s.h.dialogs.Dialogs().size(), std::size_t(asksFile ? 1 : 0));
    QCOMPARE(exits.count(), command == QLatin1String("Exit") ? 1 : 0);
    QCOMPARE(s.W().isVisible(), command != QLatin1String("close box"));
    if (command == QLatin1String("tab")) {
        QCOMPARE(s.h.g.CurrentTab, 1);
    }
    if (command == QLatin1String("Save")) {
        const std::string written = WindowHarness::Read(s.Current());
        const std::string line = box == QLatin1String("txtTimeMemory")
                                     ? "TimeMemory=5\r\n"
                                     : "ArtificialMemoryLimit=6\r\n";
        QVERIFY2(written.find(line) != std::string::npos, written.c_str());
        QVERIFY(!s.h.g.IsDirty);
    }
}

// Text typed into a box and not yet read is a change too: a file changed on disk is then not
// reloaded over it; the notice bar asks.
void tst_WindowCommands::typedTextIsNotReloadedOver() {
    Session s;
    QVERIFY(s.ok);
    QLineEdit* steps = s.Box(QStringLiteral("txtMaxSteps"));
    s.Type(steps, QStringLiteral("700"));
    QVERIFY(!s.h.g.IsDirty);
    std::string text = WindowHarness::Read(s.Current());
    text.replace(text.find("company=Acme"), 12, "company=Host");
    WindowHarness::Write(s.Current(), text);

    QTRY_VERIFY(s.W().Notice()->isVisible());
    QCOMPARE(steps->text(), QStringLiteral("700"));
    QCOMPARE(s.h.g.CompanyName, std::string("Acme"));

    s.W().Notice()->Button(QStringLiteral("Reload"))->click();
    QCOMPARE(s.h.g.CompanyName, std::string("Host"));
    QCOMPARE(steps->text(), QStringLiteral("500"));
    QCOMPARE(s.h.dialogs.Unexpected(), QStringList());
}

// Coming back to the window looks at the file at once, without waiting for its watch.
void tst_WindowCommands::activationLooksAtTheFile() {
    Session s;
    QVERIFY(s.ok);
    std::string text = WindowHarness::Read(s.Current());
    text.replace(text.find("company=Acme"), 12, "company=Host");
    WindowHarness::Write(s.Current(), text);
    QCOMPARE(s.h.g.CompanyName, std::string("Acme"));

    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(&s.W(), &activation);

    QCOMPARE(s.h.g.CompanyName, std::string("Host"));
    QCOMPARE(s.Box(QStringLiteral("txtCompany"))->text(), QStringLiteral("Host"));
    QVERIFY2(s.W().StatusText().contains(QLatin1String("changed by another program")),
             qPrintable(s.W().StatusText()));
    QVERIFY(!s.h.g.IsDirty);
}

void tst_WindowCommands::untouchedBoxIsNoChange_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("tabbedOut"); // left by Tab before Exit, else Exit from the box
    for (const char* box : {"txtMaxElements", "txtMaxSteps", "txtTimeMemory",
                            "txtArtificialMemoryLimit", "txtUName", "txtCompany"}) {
        QTest::addRow("%s, Exit in it", box) << box << false;
        QTest::addRow("%s, tabbed through", box) << box << true;
    }
}

// Clicking into a box and leaving it, or choosing Exit from it, without changing its text is no
// edit: no question, no unsaved changes, and Exit ends at once.
void tst_WindowCommands::untouchedBoxIsNoChange() {
    QFETCH(QString, box);
    QFETCH(bool, tabbedOut);
    Session s;
    QVERIFY(s.ok);
    QLineEdit* edit = s.Box(box);
    s.Enter(edit);
    QCOMPARE(QApplication::focusWidget(), edit);
    if (tabbedOut) {
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != edit);
    }
    QVERIFY(!s.h.g.IsDirty);
    QSignalSpy exits(&s.W(), &frmMain::exitRequested);

    s.Command(QStringLiteral("Exit"));

    QVERIFY(s.h.dialogs.Messages().empty());
    QCOMPARE(exits.count(), 1);
    QVERIFY(!s.h.g.IsDirty);
    QVERIFY(!s.W().isWindowModified());
    QCOMPARE(s.h.dialogs.Unexpected(), QStringList());
}

void tst_WindowCommands::untouchedBoxTabSwitchIsOneChange_data() {
    QTest::addColumn<QString>("box");
    for (const char* box : {"txtMaxElements", "txtUName", "txtRed"}) {
        QTest::newRow(box) << box;
    }
}

// Leaving a page from a box with nothing typed goes straight to the new tab: no trip back to
// the old one, which a screen reader would announce as three focus changes.
void tst_WindowCommands::untouchedBoxTabSwitchIsOneChange() {
    QFETCH(QString, box);
    Session s;
    QVERIFY(s.ok);
    s.Enter(s.Box(box));
    QSignalSpy changes(s.W().TabStrip1(), &QTabWidget::currentChanged);

    s.ClickTab(0);

    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().first().toInt(), 0);
    QVERIFY(s.W().frmTabStrip(0)->isVisible());
    QVERIFY(s.h.dialogs.Messages().empty());
}

// A tab switch that makes a box ask its question shows no page over another while it asks, and
// asks once.
void tst_WindowCommands::questionAsksBeforeThePageChanges() {
    Session s;
    QVERIFY(s.ok);
    s.Type(s.Box(QStringLiteral("txtTimeMemory")), QStringLiteral("7"));
    s.h.dialogs.Clear();
    QStringList visibleWhileAsking;
    int tabWhileAsking = -1;
    s.h.dialogs.OnMessage = [&](const ScriptedDialogService::MessageCall&) {
        tabWhileAsking = s.W().TabStrip1()->currentIndex();
        for (int i = 0; i < 3; ++i) {
            if (s.W().frmTabStrip(i)->isVisible()) {
                visibleWhileAsking << s.W().frmTabStrip(i)->objectName();
            }
        }
    };
    s.h.dialogs.AnswerMessage(Answer::Yes);

    s.ClickTab(1);

    QCOMPARE(visibleWhileAsking, QStringList{QStringLiteral("frmTabStrip(2)")});
    QCOMPARE(tabWhileAsking, 2);
    QCOMPARE(s.W().TabStrip1()->currentIndex(), 1);
    QCOMPARE(s.h.dialogs.Messages().size(), std::size_t(1));
    QCOMPARE(s.h.g.TimeMemoryValue, 7);
    QVERIFY(s.W().frmTabStrip(1)->isVisible());
    QVERIFY(!s.W().frmTabStrip(2)->isVisible());
    QCOMPARE(s.h.dialogs.Unexpected(), QStringList());
}

// Before any file is loaded the boxes are empty; the up-downs then start from 10000 and 9999.
void tst_WindowCommands::upDownsStartFromTheOpeningValues() {
    Session s("");
    QVERIFY(s.ok);
    s.W().TabStrip1()->setCurrentIndex(2);
    QCOMPARE(s.Box(QStringLiteral("txtMaxElements"))->text(), QString());
    QCOMPARE(s.Box(QStringLiteral("txtMaxSteps"))->text(), QString());

    QTest::mouseClick(s.W().Control<UpDown>(QStringLiteral("updwnMaxElements"))->UpButton(),
                      Qt::LeftButton);
    QTest::mouseClick(s.W().Control<UpDown>(QStringLiteral("updwnMaxSteps"))->DownButton(),
                      Qt::LeftButton);

    QCOMPARE(s.Box(QStringLiteral("txtMaxElements"))->text(), QStringLiteral("11000"));
    QCOMPARE(s.Box(QStringLiteral("txtMaxSteps"))->text(), QStringLiteral("9899"));
    QCOMPARE(s.h.g.MaxElements, 11000);
    QCOMPARE(s.h.g.MaxSteps, 9899);
}

// A load never changes a value: not by the text boxes' default length, nor by the limit that
// holds for typing.
void tst_WindowCommands::longValuesLoadWhole() {
    const std::string name(40000, 'n');
    const std::string company = std::string(32767, 'c') + "Ltd";
    std::string ini = WindowHarness::SampleIni();
    ini.replace(ini.find("username=J\xFCrgen"), 15, "username=" + name);
    ini.replace(ini.find("company=Acme"), 12, "company=" + company);
    ini.replace(ini.find("Elements=12000"), 14, "Elements=2147483647");
    Session s(ini);
    QVERIFY(s.ok);
    QCOMPARE(s.Box(QStringLiteral("txtUName"))->text().size(), 40000);
    QCOMPARE(s.h.g.UserName, name);
    QCOMPARE(s.h.g.CompanyName, company);
    QCOMPARE(s.Box(QStringLiteral("txtMaxElements"))->text(), QStringLiteral("2147483647"));

    s.W().FileMenu(2)->trigger();

    const std::string written = WindowHarness::Read(s.Current());
    QVERIFY(written.find("username=" + name + "\r\n") != std::string::npos);
    QVERIFY(written.find("company=" + company + "\r\n") != std::string::npos);
    QVERIFY(written.find("Elements=2147483647\r\n") != std::string::npos);

    // Typing still stops at ten characters.
    QLineEdit* steps = s.Box(QStringLiteral("txtMaxSteps"));
    s.Type(steps, QStringLiteral("123456789012"));
    QCOMPARE(steps->text(), QStringLiteral("1234567890"));
}

void tst_WindowCommands::widestValuesFit_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    const std::pair<const char*, const char*> rows[] = {
        {"txtMaxElements", "999000000"},  // the up-down's largest
        {"txtMaxElements", "9999999999"}, // ten digits typed
        {"txtMaxElements", "2147483647"}, // a load keeps any number it can read
        {"txtMaxSteps", "9999"},
        {"txtMaxSteps", "10001"},
        {"txtMaxSteps", "9999999999"},
        {"txtMaxSteps", "2147483647"},
        {"txtTimeMemory", "2147483647"},
        {"txtArtificialMemoryLimit", "2147483647"},
        {"txtRed", "255"},
        {"txtGreen", "255"},
        {"txtBlue", "255"},
    };
    for (const auto& [box, value] : rows) {
        QTest::addRow("%s %s", box, value) << box << value;
    }
}

// The boxes keep the host's narrow sizes; every value they can hold shows whole, at 96 dpi and
// at a scale of 2 (the same test runs with QT_SCALE_FACTOR=2).
void tst_WindowCommands::widestValuesFit() {
    QFETCH(QString, box);
    QFETCH(QString, value);
    Session s;
    QVERIFY(s.ok);
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        QCOMPARE(s.W().devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    QLineEdit* edit = s.Box(box);
    s.W().TabStrip1()->setCurrentIndex(edit->objectName().size() <= 8 ? 1 : 2);
    edit->setText(value);

    const QFontMetrics metrics(edit->font());
    const int needed = metrics.horizontalAdvance(value) + 1; // and the cursor
    QVERIFY2(needed <= TextRoom(*edit),
             qPrintable(QStringLiteral("%1 pixels for %2 in %3 (font %4)")
                            .arg(needed)
                            .arg(TextRoom(*edit))
                            .arg(value, edit->font().toString())));
    QVERIFY(metrics.height() <= edit->height());
    // A value that fits as it is keeps the window's font.
    const QFontMetrics window(s.W().font());
    if (window.horizontalAdvance(value) + 1 <= TextRoom(*edit)) {
        QCOMPARE(edit->font(), edit->parentWidget()->font());
    }
}

QTEST_MAIN(tst_WindowCommands)
#include "tst_WindowCommands.moc"
