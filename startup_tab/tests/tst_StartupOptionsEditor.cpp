/*
 * Drives the startup options tab of the main window through widget events and checks what lands in
 * Globals, in the dirty flag and in the scripted dialog service. StartupWindow makes a temporary
 * Wine-style prefix, wires a path mapper, file services, INI profile, in-memory registry and
 * scripted dialogs into AppServices, and attaches a StartupOptionsEditor to frmMain. Start can
 * write the host INI file first, then runs the load step and shows tab 2. init builds a fresh
 * window for each test row, and cleanup fails the row if the dialog service recorded anything
 * unexpected.
 */
#include "AppServices.h"
#include "FileServices.h"
#include "Globals.h"
#include "IniProfile.h"
#include "MemoryRegistry.h"
#include "OnDriveC.h"
#include "PathMapper.h"
#include "ScriptedDialogService.h"
#include "StartupOptionsEditor.h"
#include "UpDown.h"
#include "WindowTabs.h"
#include "frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

using Answer = korvix::DialogService::Answer;
// Registered so that an optional Answer can be a QTest data column; an empty optional means no
// question is expected.
Q_DECLARE_METATYPE(std::optional<Answer>)

namespace korvix {

namespace {

// The main window with this tab's editor attached, over a Wine-style prefix whose Windows folder
// may hold the host's INI file.
class StartupWindow {
public:
    // Members are built in declaration order, and that order matters: the mapper takes the prefix
    // path, files and INI take the mapper, the services take all of these plus a callback for the
    // Windows folder, and the window takes g and the services.
    StartupWindow()
        : m_mapper(m_prefix.path().toStdString()), m_files(m_mapper),
          m_ini(m_mapper), m_services{m_ini, m_registry, m_files, m_dialogs,
                                      [this] { return WindowsFolder(); }},
          m_window(g, m_services, WindowTabs()) {
        // The Windows folder and the dosdevices link are made in the constructor, so they exist
        // before any Start runs the load step through them.
        QDir(m_prefix.path()).mkpath(QStringLiteral("drive_c/windows"));
        QDir(m_prefix.path()).mkpath(QStringLiteral("dosdevices"));
        // The relative link makes dosdevices/c: resolve to the prefix's drive_c, so C:\windows
        // maps to drive_c/windows.
        QFile::link(QStringLiteral("../drive_c"),
                    m_prefix.filePath(QStringLiteral("dosdevices/c:")));
        // No pointer to the editor is kept; tests reach it only through the window's named
        // controls.
        new StartupOptionsEditor(&m_window);
    }

    // The prefix's Windows folder as the window names it: through C: where C: maps through the
    // prefix, the folder itself on Windows, where paths are native.
    std::string WindowsFolder() const {
        return testsupport::OnDriveC(m_prefix.path(), QStringLiteral("C:\\windows")).toStdString();
    }

    // Runs the window's load step, with a host file holding these [Defaults] lines, or none.
    void Start(const std::optional<QByteArray>& defaults = std::nullopt) {
        // Without defaults no file is written, and the load step finds no host INI. With them, the
        // file holds a [ColorTable] of 16 entries, 0Color to 15Color, and then [Defaults] with the
        // given bytes appended as they are, all with CRLF line ends.
        if (defaults) {
            QByteArray text = "[ColorTable]\r\n";
            for (int i = 0; i < 16; ++i) {
                text += QByteArray::number(i) + "Color=1 2 3\r\n";
            }
            text += "[Defaults]\r\n" + *defaults;
            QFile file(m_prefix.filePath(QStringLiteral("drive_c/windows/Halverd.ini")));
            // If the open fails, QVERIFY fails the test and returns from Start before the load
            // step runs.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        m_window.RunLoadStep();
        // Tab index 2 is made current after loading, and the window is shown so clicks and focus
        // changes reach its controls.
        m_window.TabStrip1()->setCurrentIndex(2);
        m_window.show();
    }

    // Looks a control up by object name and ends the whole run with qFatal when it is missing, so
    // a renamed widget stops at once instead of dereferencing null.
    template <class T = QLineEdit> T* Control(const char* name) const {
        T* control = m_window.Control<T>(QLatin1String(name));
        if (control == nullptr) {
            qFatal("no control %s", name);
        }
        return control;
    }

    // Focus moves on to another control of the window.
    static void Leave(QLineEdit* box, Qt::FocusReason reason = Qt::TabFocusReason) {
        // The FocusOut is sent straight to the box. Focus does not really move, so the test
        // chooses the reason the editor sees.
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(box, &out);
    }

    // Public and declared before the private members, so it exists when m_window is built from it.
    // Tests set and read its fields directly.
    Globals g;
    ScriptedDialogService& Dialogs() { return m_dialogs; }
    frmMain& Window() { return m_window; }

private:
    // Each window gets its own temporary prefix, which is removed along with the window.
    QTemporaryDir m_prefix;
    PathMapper m_mapper;
    FileServices m_files;
    IniProfile m_ini;
    MemoryRegistry m_registry;
    ScriptedDialogService m_dialogs;
    AppServices m_services;
    frmMain m_window;
};

// The four boxes that take numbers; the tests run over them by name, and Field maps each one to
// its Globals field.
const char* const kNumberBoxes[] = {"txtMaxElements", "txtMaxSteps", "txtTimeMemory",
                                    "txtArtificialMemoryLimit"};

// Any name other than the first three falls through to MemoryLimitValue, both
// txtArtificialMemoryLimit and an unknown name.
std::int32_t& Field(Globals& g, const QString& box) {
    if (box == QLatin1String("txtMaxElements")) {
        return g.MaxElements;
    }
    if (box == QLatin1String("txtMaxSteps")) {
        return g.MaxSteps;
    }
    if (box == QLatin1String("txtTimeMemory")) {
        return g.TimeMemoryValue;
    }
    return g.MemoryLimitValue;
}

} // namespace

class tst_StartupOptionsEditor : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void digitFilter_data();
    void digitFilter();
    void pasteGetsPastTheFilter();
    void limitBoxLeft_data();
    void limitBoxLeft();
    void techSupportBoxLeft_data();
    void techSupportBoxLeft();
    void focusToAnotherWindowIsNoLeaving_data();
    void focusToAnotherWindowIsNoLeaving();
    void upDownArrow_data();
    void upDownArrow();
    void loadedNumstepsThenUpArrow();
    void mouseButtons_data();
    void mouseButtons();
    void identification_data();
    void identification();
    void refusedCharactersToldOnce();
    void loadedNameKeepsItsBytes();

private:
    std::unique_ptr<StartupWindow> m_w;
};

void tst_StartupOptionsEditor::init() {
    // A fresh window for every test row, so stored values, dirty flags and dialog records never
    // carry over.
    m_w = std::make_unique<StartupWindow>();
}

void tst_StartupOptionsEditor::cleanup() {
    if (m_w) {
        // Anything the scripted service counted as unexpected fails the row here, before the
        // window is destroyed.
        QCOMPARE(m_w->Dialogs().Unexpected(), QStringList());
    }
    m_w.reset();
}

void tst_StartupOptionsEditor::digitFilter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");

    // Each row starts from 12 with the cursor at the end. Non-digits leave 12, 7 appends to give
    // 127, Backspace removes the 2, and Return keeps the text but must emit returnPressed once.
    QTest::newRow("letter") << int(Qt::Key_A) << "12";
    QTest::newRow("minus") << int(Qt::Key_Minus) << "12";
    QTest::newRow("point") << int(Qt::Key_Period) << "12";
    QTest::newRow("blank") << int(Qt::Key_Space) << "12";
    QTest::newRow("digit") << int(Qt::Key_7) << "127";
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << "1";
    QTest::newRow("enter") << int(Qt::Key_Return) << "12";
    // The Home and Delete rows add a second key in the test: 7 after Home gives 712, and Left
    // before Delete removes the 2 to leave 1.
    QTest::newRow("home then a digit") << int(Qt::Key_Home) << "712";
    QTest::newRow("left then delete") << int(Qt::Key_Delete) << "1";
}

void tst_StartupOptionsEditor::digitFilter() {
    QFETCH(int, key);
    QFETCH(QString, expected);
    m_w->Start();

    // The same key is tried on all four number boxes, and each box gets its own returnPressed spy.
    for (const char* name : kNumberBoxes) {
        QLineEdit* box = m_w->Control(name);
        box->setText(QStringLiteral("12"));
        box->setCursorPosition(2);
        QSignalSpy returns(box, &QLineEdit::returnPressed);
        // Delete and Home are tried as editing keys, with a key that shows they worked.
        if (key == Qt::Key_Delete) {
            QTest::keyClick(box, Qt::Key_Left);
        }
        QTest::keyClick(box, Qt::Key(key));
        if (key == Qt::Key_Home) {
            QTest::keyClick(box, Qt::Key_7);
        }
        QCOMPARE(box->text(), expected);
        QCOMPARE(returns.count(), key == Qt::Key_Return ? 1 : 0);
    }
}

void tst_StartupOptionsEditor::pasteGetsPastTheFilter() {
    m_w->Start();
    QLineEdit* box = m_w->Control("txtMaxSteps");
    // The filter acts on keys only. Ctrl+V inserts the clipboard text whole, so non-digits such as
    // -4.5x reach the box, and limitBoxLeft covers what happens when it is left.
    QApplication::clipboard()->setText(QStringLiteral("-4.5x"));
    box->setText(QStringLiteral("1"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("1-4.5x"));
}

void tst_StartupOptionsEditor::limitBoxLeft_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("error"); // empty when the number is stored

    const QString elements = QStringLiteral("txtMaxElements");
    const QString steps = QStringLiteral("txtMaxSteps");
    const QString elementsNaN = QStringLiteral("Maximum number of Elements value must be a number");
    const QString stepsNaN = QStringLiteral("Maximum number of Steps value must be a number");
    const QString elementsBig = QStringLiteral(
        "Maximum number of Elements value is too large: it must lie between -2147483648 and "
        "2147483647");
    const QString stepsBig = QStringLiteral(
        "Maximum number of Steps value is too large: it must lie between -2147483648 and "
        "2147483647");

    // A failed read keeps the stored value and the text as typed, beeps once, and shows one OK
    // message naming the box. A valid read is stored as is: 12 is kept although the elements
    // up-down stops at 5000.
    QTest::newRow("elements empty") << elements << 10000 << "" << 10000 << elementsNaN;
    QTest::newRow("steps empty") << steps << 500 << "" << 500 << stepsNaN;
    QTest::newRow("elements pasted text") << elements << 10000 << "12 el" << 10000 << elementsNaN;
    QTest::newRow("steps pasted text") << steps << 500 << "-4.5x" << 500 << stepsNaN;
    QTest::newRow("elements 12 below the minimum") << elements << 10000 << "12" << 12 << "";
    QTest::newRow("steps 12") << steps << 500 << "12" << 12 << "";
    QTest::newRow("elements ten nines")
        << elements << 10000 << "9999999999" << 10000 << elementsBig;
    // -2.2e9 lies below -2147483648, so it reads as TooLarge, and the message names both bounds.
    QTest::newRow("steps pasted beyond 32 bits negative")
        << steps << 500 << "-2.2e9" << 500 << stepsBig;
    QTest::newRow("elements largest") << elements << 10000 << "2147483647" << 2147483647 << "";
    QTest::newRow("elements 0") << elements << 10000 << "0" << 0 << "";
    QTest::newRow("steps unchanged") << steps << 500 << "500" << 500 << "";
    // 600.5 rounds half to even down to 600, and " 2.5e4 " is trimmed and read as 25000.
    QTest::newRow("steps pasted half to even") << steps << 500 << "600.5" << 600 << "";
    QTest::newRow("elements pasted exponent") << elements << 10000 << " 2.5e4 " << 25000 << "";
}

void tst_StartupOptionsEditor::limitBoxLeft() {
    QFETCH(QString, box);
    QFETCH(int, stored);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QFETCH(QString, error);
    m_w->Start();
    // The stored value is set after Start, so the load step cannot overwrite it, and each row
    // starts from its own value.
    Field(m_w->g, box) = stored;
    QLineEdit* edit = m_w->Control(box.toLatin1().constData());
    edit->setText(text);
    // setText resets the modified flag, so it is set again to make the leave treat the text as a
    // user edit.
    edit->setModified(true); // typed or pasted

    StartupWindow::Leave(edit);

    QCOMPARE(Field(m_w->g, box), expected);
    QCOMPARE(m_w->g.IsDirty, error.isEmpty()); // also when the number did not change
    // The box text is never rewritten in these boxes, not even after an error.
    QCOMPARE(edit->text(), text);
    const auto& messages = m_w->Dialogs().Messages();
    QCOMPARE(m_w->Dialogs().Beeps(), error.isEmpty() ? 0 : 1);
    QCOMPARE(messages.size(), error.isEmpty() ? 0u : 1u);
    if (!error.isEmpty()) {
        QCOMPARE(messages[0].text, error);
        QCOMPARE(messages[0].title, QStringLiteral("Input error"));
        QCOMPARE(messages[0].buttons, DialogService::Buttons::Ok);
    }
}

void tst_StartupOptionsEditor::techSupportBoxLeft_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<Answer>>("answer"); // the question is asked when set
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("error");

    const QString time = QStringLiteral("txtTimeMemory");
    const QString limit = QStringLiteral("txtArtificialMemoryLimit");
    const std::optional<Answer> none;
    const QString timeNaN = QStringLiteral("Time Memory value must be a number");
    const QString limitNaN = QStringLiteral("Artificial Memory Limit value must be a number");

    // Failed reads in these two boxes behave as in the limit boxes: the value is kept, there is
    // one beep and one OK message, and no question is asked.
    QTest::newRow("time empty") << time << 3 << "" << none << 3 << false << "" << timeNaN;
    QTest::newRow("limit pasted text")
        << limit << 3 << "3MB" << none << 3 << false << "3MB" << limitNaN;
    QTest::newRow("time beyond 32 bits")
        << time << 3 << "99999999999" << none << 3 << false << "99999999999"
        << "Time Memory value is too large: it must lie "
           "between -2147483648 and 2147483647";
    // 0 is taken without a question and marks the tab dirty when it differs; 0 over 0 changes
    // nothing and stays clean.
    QTest::newRow("limit 0 over 7 needs no question")
        << limit << 7 << "0" << none << 0 << true << "0"
        << "";
    QTest::newRow("time 0 over 0 is no change") << time << 0 << "0" << none << 0 << false << "0"
                                                << "";
    // Any nonzero value asks Yes or No, even one equal to the stored value. No keeps the stored
    // value and writes it back into the box, as 12 over 40 shows by ending with 40.
    QTest::newRow("time 5 over 0, Yes")
        << time << 0 << "5" << std::optional(Answer::Yes) << 5 << true << "5"
        << "";
    QTest::newRow("time 5 over 0, No")
        << time << 0 << "5" << std::optional(Answer::No) << 0 << false << "0"
        << "";
    QTest::newRow("limit 5 over 0, Yes")
        << limit << 0 << "5" << std::optional(Answer::Yes) << 5 << true << "5"
        << "";
    QTest::newRow("limit 12 over 40, No puts 40 back")
        << limit << 40 << "12" << std::optional(Answer::No) << 40 << false << "40"
        << "";
    QTest::newRow("time equal to the stored value asks again")
        << time << 5 << "5" << std::optional(Answer::Yes) << 5 << true << "5"
        << "";
    QTest::newRow("limit equal, No")
        << limit << 5 << "5" << std::optional(Answer::No) << 5 << false << "5"
        << "";
    QTest::newRow("time negative pasted, Yes")
        << time << 0 << "-20" << std::optional(Answer::Yes) << -20 << true << "-20"
        << "";
    // 0.4 rounds to 0 but is not zero as written, so the question is asked. Yes stores 0, and the
    // box keeps 0.4.
    QTest::newRow("time fraction below a half is not zero")
        << time << 9 << "0.4" << std::optional(Answer::Yes) << 0 << true << "0.4"
        << "";
}

void tst_StartupOptionsEditor::techSupportBoxLeft() {
    QFETCH(QString, box);
    QFETCH(int, stored);
    QFETCH(QString, text);
    QFETCH(std::optional<Answer>, answer);
    QFETCH(int, expected);
    QFETCH(bool, dirty);
    QFETCH(QString, textAfter);
    QFETCH(QString, error);
    m_w->Start();
    Field(m_w->g, box) = stored;
    QLineEdit* edit = m_w->Control(box.toLatin1().constData());
    edit->setText(text);
    edit->setModified(true); // typed or pasted
    if (answer) {
        // The answer is queued before the leave, because the question is asked during it.
        m_w->Dialogs().AnswerMessage(*answer);
    }

    StartupWindow::Leave(edit);

    QCOMPARE(Field(m_w->g, box), expected);
    QCOMPARE(m_w->g.IsDirty, dirty);
    QCOMPARE(edit->text(), textAfter);
    const auto& messages = m_w->Dialogs().Messages();
    // Each row expects exactly one message when it has an answer or an error, and none otherwise.
    QCOMPARE(messages.size(), (answer || !error.isEmpty()) ? 1u : 0u);
    QCOMPARE(m_w->Dialogs().Beeps(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty()) {
        QCOMPARE(messages[0].text, error);
        QCOMPARE(messages[0].title, QStringLiteral("Input error"));
        QCOMPARE(messages[0].buttons, DialogService::Buttons::Ok);
    }
    if (answer) {
        const QString subject = box == QLatin1String("txtTimeMemory")
                                    ? QStringLiteral("Time Memory")
                                    : QStringLiteral("Artificial Memory Limit");
        // The question uses \r as its line break and names the box's subject in both the text and
        // the title, with no icon.
        QCOMPARE(messages[0].text, QStringLiteral("The %1 value should only be modified with "
                                                  "Technical Support's input.\rAre you sure you "
                                                  "want to modify the value?")
                                       .arg(subject));
        QCOMPARE(messages[0].title, QStringLiteral("Modify ") + subject);
        QCOMPARE(messages[0].buttons, DialogService::Buttons::YesNo);
        QCOMPARE(messages[0].icon, DialogService::Icon::None);
    }
}

void tst_StartupOptionsEditor::focusToAnotherWindowIsNoLeaving_data() {
    QTest::addColumn<int>("reason");
    // Losing focus to another window, to a popup or to the menu bar does not count as leaving the
    // box.
    QTest::newRow("another window") << int(Qt::ActiveWindowFocusReason);
    QTest::newRow("a menu opens") << int(Qt::PopupFocusReason);
    QTest::newRow("the menu bar") << int(Qt::MenuBarFocusReason);
}

void tst_StartupOptionsEditor::focusToAnotherWindowIsNoLeaving() {
    QFETCH(int, reason);
    m_w->Start();
    // A message box that a focus-out shows takes the focus from the next box in turn; that must
    // not raise a message of its own.
    for (const char* name : kNumberBoxes) {
        // Each box is left twice, first holding a valid 7 and then empty; with these reasons
        // neither leave may raise a message or mark the tab dirty.
        QLineEdit* box = m_w->Control(name);
        box->setText(QStringLiteral("7"));
        box->setModified(true); // as typed
        StartupWindow::Leave(box, Qt::FocusReason(reason));
        box->clear();
        box->setModified(true);
        StartupWindow::Leave(box, Qt::FocusReason(reason));
    }
    QCOMPARE(m_w->Dialogs().Messages().size(), 0u);
    QCOMPARE(m_w->g.IsDirty, false);
}

void tst_StartupOptionsEditor::upDownArrow_data() {
    QTest::addColumn<QString>("upDown");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("changed");

    // Elements step by 1000 within 5000 to 999000000, and steps by 100 within 1 to 9999. The step
    // starts from the box text and clamps at the ends, so 998999500 goes up only to 999000000.
    const QString elements = QStringLiteral("updwnMaxElements");
    const QString steps = QStringLiteral("updwnMaxSteps");
    QTest::newRow("elements up from a typed value") << elements << "7300" << 1 << "8300" << true;
    QTest::newRow("elements down from a typed value") << elements << "7300" << -1 << "6300" << true;
    QTest::newRow("elements up stops at the top")
        << elements << "998999500" << 1 << "999000000" << true;
    QTest::newRow("elements up at the top") << elements << "999000000" << 1 << "999000000" << false;
    QTest::newRow("elements down stops at the bottom")
        << elements << "5500" << -1 << "5000" << true;
    QTest::newRow("elements down at the bottom") << elements << "5000" << -1 << "5000" << false;
    QTest::newRow("steps up from a typed value") << steps << "42" << 1 << "142" << true;
    QTest::newRow("steps up stops at the top") << steps << "9950" << 1 << "9999" << true;
    QTest::newRow("steps up at the top") << steps << "9999" << 1 << "9999" << false;
    QTest::newRow("steps down stops at the bottom") << steps << "50" << -1 << "1" << true;
    QTest::newRow("steps down at the bottom") << steps << "1" << -1 << "1" << false;
}

void tst_StartupOptionsEditor::upDownArrow() {
    QFETCH(QString, upDown);
    QFETCH(QString, before);
    QFETCH(int, direction);
    QFETCH(QString, after);
    QFETCH(bool, changed);
    m_w->Start();
    auto* spin = m_w->Control<UpDown>(upDown.toLatin1().constData());
    QLineEdit* box = spin->Buddy();
    std::int32_t& field = Field(m_w->g, box->objectName());
    // The field is set to 123, apart from the box text. That shows the new value comes from the
    // text and is stored only when the click changes it.
    field = 123;
    box->setText(before);

    // The click goes to the up-down's own arrow button, as a mouse user would press it.
    QTest::mouseClick(direction > 0 ? spin->UpButton() : spin->DownButton(), Qt::LeftButton);

    QCOMPARE(box->text(), after);
    QCOMPARE(m_w->g.IsDirty, changed);
    QCOMPARE(field, changed ? after.toInt() : 123);
}

void tst_StartupOptionsEditor::loadedNumstepsThenUpArrow() {
    // Elements=12 and Numsteps=500 from the host file are loaded into both the boxes and the
    // fields without marking the tab dirty.
    m_w->Start(QByteArray("Elements=12\r\nNumsteps=500\r\n"));
    QLineEdit* steps = m_w->Control("txtMaxSteps");
    QCOMPARE(steps->text(), QStringLiteral("500"));
    // A loaded value outside the range is shown and kept as it is.
    QCOMPARE(m_w->Control("txtMaxElements")->text(), QStringLiteral("12"));
    QCOMPARE(m_w->g.MaxElements, 12);
    QCOMPARE(m_w->g.IsDirty, false);

    // The up arrow steps from the loaded 500 by 100 to 600, stores it and marks the tab dirty.
    QTest::mouseClick(m_w->Control<UpDown>("updwnMaxSteps")->UpButton(), Qt::LeftButton);

    QCOMPARE(steps->text(), QStringLiteral("600"));
    QCOMPARE(m_w->g.MaxSteps, 600);
    QCOMPARE(m_w->g.IsDirty, true);
}

void tst_StartupOptionsEditor::mouseButtons_data() {
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QString>("click"); // nothing clicked when empty
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("selected1");

    // SwapMidRightMouse is loaded into SwapMouse. A load of 2 keeps 2 but checks button 1, and 0
    // checks button 0. Clicking button 1 stores 1 even when it is already checked, and any click
    // marks the tab dirty.
    QTest::newRow("load of 2 keeps 2") << QByteArray("2") << "" << 2 << true;
    QTest::newRow("load of 0") << QByteArray("0") << "" << 0 << false;
    QTest::newRow("load of 2, click on the selected button")
        << QByteArray("2") << "rdMouseButtons1" << 1 << true;
    QTest::newRow("load of 2, click on button 0")
        << QByteArray("2") << "rdMouseButtons0" << 0 << false;
    QTest::newRow("load of 0, click on button 1")
        << QByteArray("0") << "rdMouseButtons1" << 1 << true;
}

void tst_StartupOptionsEditor::mouseButtons() {
    QFETCH(QByteArray, loaded);
    QFETCH(QString, click);
    QFETCH(int, expected);
    QFETCH(bool, selected1);
    m_w->Start("SwapMidRightMouse=" + loaded + "\r\n");

    if (!click.isEmpty()) {
        auto* button = m_w->Control<QRadioButton>(click.toLatin1().constData());
        // Clicked at the button's centre so the press lands inside it.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    QCOMPARE(m_w->g.SwapMouse, expected);
    QCOMPARE(m_w->g.IsDirty, !click.isEmpty());
    QCOMPARE(m_w->Control<QRadioButton>("rdMouseButtons1")->isChecked(), selected1);
    QCOMPARE(m_w->Control<QRadioButton>("rdMouseButtons0")->isChecked(), !selected1);
}

void tst_StartupOptionsEditor::identification_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("refused"); // named in the message when not empty

    const QString name = QStringLiteral("txtUName");
    const QString company = QStringLiteral("txtCompany");
    // Names are stored as single bytes: ü and € become 0xFC and 0x80, while Ω and the emoji have
    // no byte and are dropped from both the field and the box.
    QTest::newRow("plain name") << name << "Ann Example" << QByteArray("Ann Example")
                                << "Ann Example"
                                << "";
    QTest::newRow("company in the code page")
        << company << QStringLiteral("Müller € GmbH") << QByteArray("M\xFCller \x80 GmbH")
        << QStringLiteral("Müller € GmbH") << "";
    QTest::newRow("name with a Greek letter")
        << name << QStringLiteral("AΩB") << QByteArray("AB") << "AB" << QStringLiteral("Ω");
    QTest::newRow("company with an emoji")
        << company << QStringLiteral("x😀y😀") << QByteArray("xy") << "xy" << QStringLiteral("😀");
}

void tst_StartupOptionsEditor::identification() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QString, refused);
    m_w->Start();
    QLineEdit* edit = m_w->Control(box.toLatin1().constData());

    // The field is stored, and the tab marked dirty, as soon as the text changes, before any
    // leave.
    edit->insert(typed); // as typing or pasting puts it in

    const std::string& field =
        box == QLatin1String("txtUName") ? m_w->g.UserName : m_w->g.CompanyName;
    QCOMPARE(QByteArray::fromStdString(field), stored);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(m_w->g.IsDirty, true);
    const auto& messages = m_w->Dialogs().Messages();
    // Nothing modal while the user edits: the message would take the keys typed after it.
    QCOMPARE(messages.size(), 0u);
    // A refused character beeps at once, but its message waits until the box is left.
    QCOMPARE(m_w->Dialogs().Beeps(), refused.isEmpty() ? 0 : 1);

    StartupWindow::Leave(edit);
    QCOMPARE(messages.size(), refused.isEmpty() ? 0u : 1u);
    if (!refused.isEmpty()) {
        QCOMPARE(messages[0].title, QStringLiteral("Input error"));
        QVERIFY2(messages[0].text.contains(refused), qPrintable(messages[0].text));
        // The refused emoji is named once in the message, though it was inserted twice.
        QCOMPARE(messages[0].text.count(refused), 1);
    }
}

// Typed key by key, the refused characters are dropped as they come, the keys after them all
// arrive, and one message after the edit names them all.
void tst_StartupOptionsEditor::refusedCharactersToldOnce() {
    m_w->Start();
    m_w->Window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_w->Window()));
    QLineEdit* name = m_w->Control("txtUName");
    name->setFocus(Qt::TabFocusReason);

    // Ł and ź have no byte and are dropped as they are typed, leaving "ód €uro". The pasted Ω is
    // dropped too and its x is kept.
    for (const QChar c : QStringLiteral("Łódź €uro")) {
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    name->insert(QStringLiteral("Ωx")); // a paste in the same edit

    QCOMPARE(name->text(), QStringLiteral("ód €urox"));
    QCOMPARE(QByteArray::fromStdString(m_w->g.UserName), QByteArray("\xF3"
                                                                    "d \x80urox"));
    QCOMPARE(m_w->Dialogs().Messages().size(), 0u);
    // One beep for the whole edit, though three characters were refused.
    QCOMPARE(m_w->Dialogs().Beeps(), 1);

    // Real focus moving to txtCompany counts as leaving. The single message lists Ł, ź and Ω in
    // quotes, in the order they were refused.
    m_w->Control("txtCompany")->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_w->Dialogs().Messages().size(), 1u);
    QVERIFY2(m_w->Dialogs().Messages()[0].text.contains(QStringLiteral("\"ŁźΩ\"")),
             qPrintable(m_w->Dialogs().Messages()[0].text));
    // Told once: leaving again says nothing more.
    name->setFocus(Qt::TabFocusReason);
    m_w->Control("txtCompany")->setFocus(Qt::TabFocusReason);
    QCOMPARE(m_w->Dialogs().Messages().size(), 1u);
}

void tst_StartupOptionsEditor::loadedNameKeepsItsBytes() {
    // Every byte has a character, and the box's change handler copies it back unchanged.
    m_w->Start(QByteArray("username=J\xF6rg \x81\r\ncompany=ACME\x99\r\n"));
    // 0xF6 shows as ö, and 0x81 shows as U+0081, so loading changes neither field.
    QCOMPARE(m_w->Control("txtUName")->text(), QStringLiteral("Jörg \u0081"));
    QCOMPARE(QByteArray::fromStdString(m_w->g.UserName), QByteArray("J\xF6rg \x81"));
    QCOMPARE(QByteArray::fromStdString(m_w->g.CompanyName), QByteArray("ACME\x99"));
    QCOMPARE(m_w->Dialogs().Messages().size(), 0u);

    // Backspace removes only the character for 0x99, and the other company bytes are stored back
    // as they were loaded.
    QTest::keyClick(m_w->Control("txtCompany"), Qt::Key_Backspace);
    QCOMPARE(QByteArray::fromStdString(m_w->g.CompanyName), QByteArray("ACME"));
    QCOMPARE(m_w->g.IsDirty, true);
}

} // namespace korvix

QTEST_MAIN(korvix::tst_StartupOptionsEditor)
#include "tst_StartupOptionsEditor.moc"
