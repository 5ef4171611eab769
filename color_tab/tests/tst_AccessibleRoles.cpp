/*
 * Checks the roles, states, actions and values that the main window's controls offer through Qt's
 * accessibility interfaces, and checks that each action does what a reader expects. Each test
 * builds a KeyboardHarness, which loads the default sample file with both colour tabs. It finds a
 * control by object name with Interface and drives it with Act or with key events. Expected values
 * are built with Rgb from the same SampleTables defaults, so they follow the entries the harness
 * loaded.
 */
#include "AccessibleNames.h"
#include "AccessibleSwatch.h"
#include "KeyboardHarness.h"
#include "StatusBar.h"
#include "UpDown.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QtTest>

using namespace korvix;

namespace {

// Null when no control has that name, so a test can check for it before using the interface.
QAccessibleInterface* Interface(const KeyboardHarness& h, const QString& name) {
    QWidget* w = h.window->Control(name);
    return w != nullptr ? QAccessible::queryAccessibleInterface(w) : nullptr;
}

// An empty list when the interface offers no action interface, which lets a role row expect no
// actions.
QStringList Actions(QAccessibleInterface* iface) {
    QAccessibleActionInterface* actions = iface->actionInterface();
    return actions != nullptr ? actions->actionNames() : QStringList();
}

// A reader's action on the control, as it runs it: the press is delivered afterwards.
void Act(QAccessibleInterface* iface, const QString& action) {
    QVERIFY(iface->actionInterface() != nullptr);
    // On failure the message lists the actions that are offered, separated by commas.
    QVERIFY2(Actions(iface).contains(action), qPrintable(Actions(iface).join(QLatin1Char(','))));
    iface->actionInterface()->doAction(action);
    QCoreApplication::processEvents();
}

// "red 53, green 208, blue 127": an entry of the harness's tables, as a reader speaks it.
QString Rgb(int entry) {
    // A fresh SampleTables holds the same defaults that KeyboardHarness loads; entry 7, for
    // example, gives red 117, green 152, blue 243.
    const SampleTables tables;
    const RGBColor c = tables.colors[std::size_t(entry)];
    return QStringLiteral("red %1, green %2, blue %3").arg(c.Red).arg(c.Green).arg(c.Blue);
}

// These are the action names that the rows list and that Act runs, so both compare the same
// strings.
const QString kPress = QAccessibleActionInterface::pressAction();
const QString kFocus = QAccessibleActionInterface::setFocusAction();
const QString kCopy = AccessibleSwatch::CopyAction();
const QString kPaste = AccessibleSwatch::PasteAction();

} // namespace

class tst_AccessibleRoles : public QObject {
    Q_OBJECT

private slots:
    void controlsSayWhatTheyAre_data();
    void controlsSayWhatTheyAre();
    void labelsDoNotReplaceSwatchNames();
    void pressOpensThePicker();
    void entryIsCheckedWhileEdited();
    void copyAndPasteByActions_data();
    void copyAndPasteByActions();
    void numberBoxHasItsUpDownsRange();
    void tabListHasOneFocusAndItsCurrentTabSelected();
    void keyboardMenuStartsOnAnItem_data();
    void keyboardMenuStartsOnAnItem();
    void clockKeepsItsName_data();
    void clockKeepsItsName();
};

void tst_AccessibleRoles::controlsSayWhatTheyAre_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("value");
    // Each row gives the role, the exact actions in order and the value text; an empty value skips
    // the value check.
    QTest::newRow("picker swatch is a push button")
        << "picBlack" << int(QAccessible::Button) << QStringList{kPress, kFocus} << QString();
    QTest::newRow("entry swatch is a choice to press and copy")
        << "picArray(3)" << int(QAccessible::RadioButton) << QStringList{kPress, kFocus, kCopy}
        << Rgb(3);
    QTest::newRow("entry's twin is an item to copy")
        << "picCTbl(3)" << int(QAccessible::ListItem) << QStringList{kFocus, kCopy} << Rgb(3);
    // Slot 7's value is entry 7's colour because the default sample maps slot 7 to entry 7; the
    // graphics view's is entry 5's, the sample's background entry.
    QTest::newRow("index slot takes a paste")
        << "picClrIndex(7)" << int(QAccessible::ListItem) << QStringList{kFocus, kPaste} << Rgb(7);
    QTest::newRow("graphics view takes a paste")
        << "picGRView" << int(QAccessible::ListItem) << QStringList{kFocus, kPaste} << Rgb(5);
    QTest::newRow("selected color is a picture")
        << "picShowColor" << int(QAccessible::Graphic) << QStringList{kFocus} << QString();
    QTest::newRow("number box is a spin button")
        << "txtMaxElements" << int(QAccessible::SpinBox)
        << QStringList{kFocus, QAccessibleActionInterface::increaseAction(),
                       QAccessibleActionInterface::decreaseAction()}
        << QString();
    QTest::newRow("text box stays a text box")
        << "txtUName" << int(QAccessible::EditableText) << QStringList{kFocus} << QString();
    // A page offers no actions, so it must not be focusable either.
    QTest::newRow("page is a pane named for its tab")
        << "frmTabStrip(1)" << int(QAccessible::Pane) << QStringList() << QString();
    QTest::newRow("preview is a picture")
        << "picKorvixWindow" << int(QAccessible::Graphic) << QStringList{kFocus} << QString();
}

void tst_AccessibleRoles::controlsSayWhatTheyAre() {
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QStringList, actions);
    QFETCH(QString, value);
    KeyboardHarness h;
    QAccessibleInterface* iface = Interface(h, control);
    QVERIFY(iface != nullptr);
    QCOMPARE(int(iface->role()), role);
    // The lists are compared in order, so the actions must come in the row's order.
    QCOMPARE(Actions(iface), actions);
    // A control is focusable exactly when it offers some action; the page row, with none, must not
    // take focus.
    QCOMPARE(bool(iface->state().focusable), !actions.isEmpty());
    QVERIFY(!iface->text(QAccessible::Name).isEmpty());
    if (!value.isEmpty()) {
        QCOMPARE(iface->text(QAccessible::Value), value);
    }
    // Every action except set-focus needs a key binding, so a keyboard user can reach it too.
    for (const QString& action : actions) {
        QVERIFY2(!iface->actionInterface()->keyBindingsForAction(action).isEmpty() ||
                     action == kFocus,
                 qPrintable(action));
    }
}

void tst_AccessibleRoles::labelsDoNotReplaceSwatchNames() {
    KeyboardHarness h;
    // These colour swatches carry no Label relation, so no nearby label replaces their own name,
    // which must contain "color".
    for (const char* swatch : {"picBlack", "picGRView", "picCoord", "picFixedFace"}) {
        QAccessibleInterface* iface = Interface(h, QLatin1String(swatch));
        QVERIFY(iface->relations(QAccessible::Label).isEmpty());
        QVERIFY2(iface->text(QAccessible::Name).contains(QLatin1String("color")),
                 qPrintable(iface->text(QAccessible::Name)));
    }
    // Other controls keep their labels.
    QVERIFY(!Interface(h, QStringLiteral("txtUName"))->relations(QAccessible::Label).isEmpty());
}

void tst_AccessibleRoles::pressOpensThePicker() {
    KeyboardHarness h;
    // Page 0 holds the gray swatch; the scripted dialog answers the next colour pick with
    // 0x102030.
    QVERIFY(h.ShowTab(0));
    QAccessibleInterface* iface = Interface(h, QStringLiteral("picGray"));
    h.dialogs.ChooseColor(0x102030);
    Act(iface, kPress);
    QCOMPARE(h.g.GrayColor, RGBColor::FromValue(0x102030));
    // The value reads the low byte as red: 0x102030 gives red 0x30 = 48, green 0x20 = 32, blue
    // 0x10 = 16.
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("red 48, green 32, blue 16"));
    // The name ends with the current colour, and after the press the focus is on the swatch.
    QVERIFY(iface->text(QAccessible::Name).endsWith(iface->text(QAccessible::Value)));
    QVERIFY(iface->state().focused);
}

void tst_AccessibleRoles::entryIsCheckedWhileEdited() {
    KeyboardHarness h;
    QVERIFY(h.ShowColorTab());
    QAccessibleInterface* three = Interface(h, QStringLiteral("picArray(3)"));
    QAccessibleInterface* five = Interface(h, QStringLiteral("picArray(5)"));
    // Entry swatches act as radio buttons: they are checkable, and entry 3 is not checked before
    // any selection.
    QVERIFY(three->state().checkable);
    QVERIFY(!three->state().checked);
    // Set-focus alone selects and checks entry 3, as the harness's Focus does by keyboard.
    Act(three, kFocus);
    QCOMPARE(h.g.SelectedEntry, 3);
    QVERIFY(three->state().checked);
    // A press moves the selection and the check to entry 5, leaving entry 3 unchecked.
    Act(five, kPress);
    QCOMPARE(h.g.SelectedEntry, 5);
    QVERIFY(five->state().checked);
    QVERIFY(!three->state().checked);
    QVERIFY(five->state().focused);
    // A press arms the entry for dragging, as Space does.
    QCOMPARE(h.picArray(5)->GetDragMode(), PictureBox::DragMode::Automatic);
}

void tst_AccessibleRoles::copyAndPasteByActions_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    // In the sample file slot 2 names entry 5, the graphics view entry 5 and the coordinate lines
    // entry 9, so each paste changes a stored value; the tab column is the page to show.
    QTest::newRow("entry into an index slot")
        << "picArray(3)"
        << "picClrIndex(2)" << 1 << "Color table index 2: entry 3, " + Rgb(3);
    QTest::newRow("entry onto the graphics view")
        << "picCTbl(3)"
        << "picGRView" << 0 << "Graphics View color: entry 3";
    QTest::newRow("entry onto the coordinate lines")
        << "picCTbl(12)"
        << "picCoord" << 0 << "Coordinate Lines color: entry 12";
}

void tst_AccessibleRoles::copyAndPasteByActions() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(int, tab);
    QFETCH(QString, name);
    KeyboardHarness h;
    QVERIFY(h.ShowTab(tab));
    QAccessibleInterface* from = Interface(h, source);
    QAccessibleInterface* to = Interface(h, target);
    // The target gets the focus first, so the final check shows that neither the copy on the
    // source nor the paste moved it.
    Act(to, kFocus);
    // A text form of every stored Globals field before the copy; it must differ after the paste.
    const std::string before = GlobalsText(h.g);
    Act(from, kCopy);
    Act(to, kPaste);
    QCOMPARE(to->text(QAccessible::Name), name);
    QVERIFY(GlobalsText(h.g) != before);
    QVERIFY(h.g.IsDirty);
    // The reader's copy and paste leave the focus where it was.
    QVERIFY(to->state().focused);
}

void tst_AccessibleRoles::numberBoxHasItsUpDownsRange() {
    KeyboardHarness h;
    auto* upDown = h.window->Control<UpDown>(QStringLiteral("updwnMaxElements"));
    QAccessibleInterface* iface = Interface(h, QStringLiteral("txtMaxElements"));
    QAccessibleValueInterface* value = iface->valueInterface();
    QVERIFY(value != nullptr && iface->textInterface() != nullptr);
    // The value interface mirrors the up-down: its range, its step, and a current value equal to
    // the buddy box's text.
    QCOMPARE(value->minimumValue().toLongLong(), upDown->Minimum());
    QCOMPARE(value->maximumValue().toLongLong(), upDown->Maximum());
    QCOMPARE(value->minimumStepSize().toLongLong(), upDown->Increment());
    QCOMPARE(value->currentValue().toString(), upDown->Buddy()->text());

    QSignalSpy changed(upDown, &UpDown::changed);
    value->setCurrentValue(upDown->Maximum() + 10); // taken to the end, as the arrows stop there
    // A value past the maximum leaves the maximum in the box and raises changed exactly once.
    QCOMPARE(upDown->Buddy()->text(), QString::number(upDown->Maximum()));
    QCOMPARE(changed.count(), 1);
    // The decrease action steps down by one increment and raises changed a second time.
    iface->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    QCOMPARE(value->currentValue().toLongLong(), upDown->Maximum() - upDown->Increment());
    QCOMPARE(changed.count(), 2);
    // The text interface's whole text must equal the box's text.
    QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()),
             upDown->Buddy()->text());
}

void tst_AccessibleRoles::tabListHasOneFocusAndItsCurrentTabSelected() {
    KeyboardHarness h;
    QVERIFY(h.ShowTab(0));
    QTabBar* bar = h.window->TabStrip1()->tabBar();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(bar);
    // The tab bar is a page-tab list named "Pages".
    QCOMPARE(list->role(), QAccessible::PageTabList);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Pages"));
    // The tabs and nothing else: the scroll buttons never show.
    QCOMPARE(list->childCount(), bar->count());
    // The tab widget offers its tab list only, not the empty pages it stacks.
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(h.window->TabStrip1());
    QCOMPARE(strip->childCount(), 1);
    QCOMPARE(strip->child(0), list);
    // The tab widget itself takes no focus, leaving it to the bar.
    QVERIFY(!strip->state().focusable);

    // Counts the list and the tabs that report focus: none while the focus is elsewhere, exactly
    // one while the bar has it.
    const auto focusClaims = [&] {
        int n = list->state().focused ? 1 : 0;
        for (int i = 0; i < list->childCount(); ++i) {
            n += list->child(i)->state().focused ? 1 : 0;
        }
        return n;
    };
    // With the focus on a swatch, no tab may claim it.
    h.Pic("picBlack")->setFocus(Qt::TabFocusReason);
    QCOMPARE(focusClaims(), 0);
    bar->setFocus(Qt::TabFocusReason);
    // For each tab in turn the name is the tab text as AccessibleNames::Spoken gives it, and a
    // press makes the tab current, the only selected tab, and the list's focused child.
    for (int current = 0; current < bar->count(); ++current) {
        QAccessibleInterface* tab = list->child(current);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), AccessibleNames::Spoken(bar->tabText(current)));
        Act(tab, kPress);
        QCOMPARE(bar->currentIndex(), current);
        for (int i = 0; i < list->childCount(); ++i) {
            QCOMPARE(bool(list->child(i)->state().selected), i == current);
        }
        QVERIFY(tab->state().focused);
        QCOMPARE(focusClaims(), 1);
        QCOMPARE(list->focusChild(), tab);
    }
}

void tst_AccessibleRoles::keyboardMenuStartsOnAnItem_data() {
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("copied");
    QTest::newRow("entry: Copy") << "picArray(3)" << 1 << false;
    QTest::newRow("index slot with an entry copied: Paste") << "picClrIndex(2)" << 1 << true;
}

// Opened by Shift+F10 the menu had no current item, and a reader said nothing until an arrow key.
void tst_AccessibleRoles::keyboardMenuStartsOnAnItem() {
    QFETCH(QString, swatch);
    QFETCH(int, tab);
    QFETCH(bool, copied);
    KeyboardHarness h;
    QVERIFY(h.ShowTab(tab));
    // With entry 5 copied, the index slot's Paste is enabled, so its menu has an enabled item to
    // start on.
    if (copied) {
        QVERIFY(h.picArray(5)->Copy());
    }
    QWidget* box = h.window->Control(swatch);
    box->setFocus(Qt::TabFocusReason);
    // Shift+F10 opens the context menu from the keyboard; the menu must open with an enabled item
    // already current.
    QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QVERIFY(menu->activeAction() != nullptr);
    QVERIFY(menu->activeAction()->isEnabled());
    menu->close();
    // Waits until the popup has closed, so the next activePopupWidget is the new menu.
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    // A right click leaves the choice to the mouse.
    QContextMenuEvent click(QContextMenuEvent::Mouse, box->rect().center(),
                            box->mapToGlobal(box->rect().center()));
    // A mouse-reason context event at the swatch's centre opens the same menu without a current
    // item.
    QApplication::sendEvent(box, &click);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QVERIFY(menu->activeAction() == nullptr);
    menu->close();
}

void tst_AccessibleRoles::clockKeepsItsName_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("name");
    QTest::newRow("time") << 2 << "Time";
    QTest::newRow("date") << 3 << "Date";
}

// A name that follows the clock is read out at every turn.
void tst_AccessibleRoles::clockKeepsItsName() {
    // Status panels 2 and 3 show the time and the date.
    QFETCH(int, panel);
    QFETCH(QString, name);
    KeyboardHarness h;
    QLabel* label = h.window->Status()->Panel(panel);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // The label's changing text is given as the description; after it becomes 12:34 the name must
    // stay the same.
    QCOMPARE(iface->text(QAccessible::Description), label->text());
    label->setText(QStringLiteral("12:34"));
    QCOMPARE(iface->text(QAccessible::Name), name);
}

QTEST_MAIN(tst_AccessibleRoles)
#include "tst_AccessibleRoles.moc"
