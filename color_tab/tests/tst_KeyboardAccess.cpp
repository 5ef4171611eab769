#include "ControlTree.h"
#include "KeyboardHarness.h"
#include "SwatchDrop.h"

#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QtTest>

using namespace korvix;

namespace {

bool TakesTabStops(ControlKind kind) {
    switch (kind) {
    case ControlKind::TextBox:
    case ControlKind::OptionButton:
    case ControlKind::CommandButton:
    case ControlKind::PictureBox:
    case ControlKind::Slider:
        return true;
    default:
        return false;
    }
}

QImage Grab(QWidget& w) {
    return w.grab().toImage();
}

// Pixels of a plain swatch's drawing area that are not its colour: the focus frame's.
int FramePixels(const PictureBox& box) {
    const QImage image = const_cast<PictureBox&>(box).grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const QRect area = box.DrawingArea();
    const QRgb colour = qRgb(int(box.BackColor() & 0xFF), int((box.BackColor() >> 8) & 0xFF),
                             int(box.BackColor() >> 16));
    int n = 0;
    for (int y = int(area.top() * ratio); y < int((area.bottom() + 1) * ratio); ++y) {
        for (int x = int(area.left() * ratio); x < int((area.right() + 1) * ratio); ++x) {
            n += (image.pixel(x, y) | 0xFF000000u) != colour ? 1 : 0;
        }
    }
    return n;
}

// What a key press reached: the menu it opened, or the control that took the focus.
QString Reached() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup->objectName();
    }
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QString();
}

// Closes a menu as the user does, and leaves the menu bar too.
void Escape() {
    for (int i = 0; i < 3; ++i) {
        QWidget* target = QApplication::activePopupWidget();
        if (target == nullptr && qobject_cast<QMenuBar*>(QApplication::focusWidget()) != nullptr) {
            target = QApplication::focusWidget();
        }
        if (target == nullptr) {
            return;
        }
        QTest::keyClick(target, Qt::Key_Escape);
    }
}

// GlobalsText word by word, so that a failure names the first field that differs.
QStringList GlobalsFields(const Globals& g) {
    return QString::fromStdString(GlobalsText(g)).split(QLatin1Char(' '));
}

// Moves the focus with Tab (or Shift+Tab) alone until it reaches target, as a keyboard user
// does.
bool TabTo(QWidget* target, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    for (int n = 0; n < 100 && QApplication::focusWidget() != target; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    }
    return QApplication::focusWidget() == target;
}

} // namespace

class tst_KeyboardAccess : public QObject {
    Q_OBJECT

private slots:
    void tabVisitsEveryControlWithAVisibleFocus_data();
    void tabVisitsEveryControlWithAVisibleFocus();
    void ctrlTabSwitchesPages_data();
    void ctrlTabSwitchesPages();
    void menuAccessKeyComesFirst_data();
    void menuAccessKeyComesFirst();
    void spaceAndEnterDoWhatAClickDoes();
    void pasteDoesWhatTheDropDoes_data();
    void pasteDoesWhatTheDropDoes();
    void refusedPasteChangesNothing_data();
    void refusedPasteChangesNothing();
};

void tst_KeyboardAccess::tabVisitsEveryControlWithAVisibleFocus_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("User Interface") << 0;
    QTest::newRow("Color Table") << 1;
    QTest::newRow("Start Up Options") << 2;
}

// From the tab strip, Tab alone visits the page's controls in the order of the window's tables
// and comes back to the strip; each shows that it has the focus, and stops showing it after.
void tst_KeyboardAccess::tabVisitsEveryControlWithAVisibleFocus() {
    QFETCH(int, page);
    KeyboardHarness h;
    QVERIFY(h.ShowTab(page));
    QWidget* pageWidget = h.window->frmTabStrip(page);
    QStringList expected;
    for (const ControlDecl& decl : h.window->Tree().Declarations()) {
        QWidget* w = h.window->Control(QString::fromStdString(decl.name));
        // The colour-editing controls come on with the first entry that the walk selects; a
        // group of option buttons is one stop, its selected button.
        auto* option = qobject_cast<QRadioButton*>(w);
        if (TakesTabStops(decl.kind) && pageWidget->isAncestorOf(w) &&
            (w->isEnabled() || page == 1) && (option == nullptr || option->isChecked())) {
            expected << w->objectName();
        }
    }

    QTabBar* bar = h.window->TabStrip1()->tabBar();
    bar->setFocus(Qt::TabFocusReason);
    QStringList reached;
    QWidget* previous = nullptr;
    QImage previousFocused;
    QImage barUnfocused;
    for (int n = 0; n < 2 * expected.size() + 2; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (n == 0) {
            barUnfocused = Grab(*bar);
        }
        if (previous != nullptr) {
            auto* box = qobject_cast<PictureBox*>(previous);
            if (box != nullptr && previous->objectName() != QLatin1String("picKorvixWindow")) {
                QVERIFY2(FramePixels(*box) == 0, qPrintable(previous->objectName()));
            } else {
                QVERIFY2(Grab(*previous) != previousFocused, qPrintable(previous->objectName()));
            }
        }
        if (now == bar) {
            QVERIFY(Grab(*bar) != barUnfocused); // the strip shows its focus too
            break;
        }
        QVERIFY(now != nullptr);
        reached << now->objectName();
        if (auto* box = qobject_cast<PictureBox*>(now);
            box != nullptr && now->objectName() != QLatin1String("picKorvixWindow")) {
            QVERIFY2(FramePixels(*box) > 0, qPrintable(now->objectName()));
        }
        previous = now;
        previousFocused = Grab(*now);
    }
    QCOMPARE(reached, expected);
}

void tst_KeyboardAccess::ctrlTabSwitchesPages_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<int>("to");
    QTest::newRow("Ctrl+Tab") << 0 << (Qt::CTRL | Qt::Key_Tab) << 1;
    QTest::newRow("Ctrl+Tab from the last page") << 2 << (Qt::CTRL | Qt::Key_Tab) << 0;
    QTest::newRow("Ctrl+PgDn") << 1 << (Qt::CTRL | Qt::Key_PageDown) << 2;
    QTest::newRow("Ctrl+Shift+Tab") << 2 << (Qt::CTRL | Qt::SHIFT | Qt::Key_Tab) << 1;
    QTest::newRow("Ctrl+Shift+Tab from the first page")
        << 0 << (Qt::CTRL | Qt::SHIFT | Qt::Key_Tab) << 2;
    QTest::newRow("Ctrl+PgUp") << 1 << (Qt::CTRL | Qt::Key_PageUp) << 0;
}

// From a control on the page, as from the strip: the page switch of a click, which changes no
// value and selects no colour entry.
void tst_KeyboardAccess::ctrlTabSwitchesPages() {
    QFETCH(int, from);
    QFETCH(QKeyCombination, keys);
    QFETCH(int, to);
    KeyboardHarness h;
    QVERIFY(h.ShowTab(from));
    const char* firstControl[] = {"btnFonts", "cmdAdvColor", "txtUName"};
    QWidget* start = h.window->Control(QLatin1String(firstControl[from]));
    if (!start->isEnabled()) {
        start = h.window->TabStrip1()->tabBar();
    }
    start->setFocus(Qt::TabFocusReason);
    h.g.IsDirty = false;
    Globals expected = h.g;
    expected.CurrentTab = std::int16_t(to + 1);

    QTest::keyClick(start, keys.key(), keys.keyboardModifiers());

    QCOMPARE(h.g.CurrentTab, to + 1);
    QCOMPARE(h.window->TabStrip1()->currentIndex(), to);
    for (int p = 0; p < 3; ++p) {
        QCOMPARE(h.window->frmTabStrip(p)->isVisible(), p == to);
    }
    QCOMPARE(QString::fromStdString(GlobalsText(h.g)),
             QString::fromStdString(GlobalsText(expected)));
    QVERIFY(h.window->frmTabStrip(to)->isAncestorOf(QApplication::focusWidget()) ||
            QApplication::focusWidget() == h.window->TabStrip1()->tabBar());
}

void tst_KeyboardAccess::menuAccessKeyComesFirst_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("newerHost");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("presses");
    // The captions of one page share three letters: H with the Help menu, G and S between two
    // controls. Each press goes on to the next owner, the menu first.
    QTest::newRow("Alt+H: Help, then Fixed Shadow")
        << 0 << false << int(Qt::Key_H)
        << QStringList{"MainMenu(2)", "picFixedShadow", "MainMenu(2)"};
    QTest::newRow("Alt+H with Fixed Shadow off: Help only")
        << 0 << true << int(Qt::Key_H) << QStringList{"MainMenu(2)", "MainMenu(2)"};
    QTest::newRow("Alt+H on another page: Help only")
        << 2 << false << int(Qt::Key_H) << QStringList{"MainMenu(2)", "MainMenu(2)"};
    QTest::newRow("Alt+F: File") << 0 << false << int(Qt::Key_F)
                                 << QStringList{"MainMenu(1)", "MainMenu(1)"};
    QTest::newRow("Alt+G: Graphics View, then Gray")
        << 0 << false << int(Qt::Key_G) << QStringList{"picGRView", "picGray", "picGRView"};
    QTest::newRow("Alt+S: Select Menu Side, then Selected Panel Item Text")
        << 0 << false << int(Qt::Key_S)
        << QStringList{"rdLeft", "picSelectedPanelItemText", "rdLeft"};
    QTest::newRow("Alt+S on Start Up Options: Steps")
        << 2 << false << int(Qt::Key_S) << QStringList{"txtMaxSteps"};
}

void tst_KeyboardAccess::menuAccessKeyComesFirst() {
    QFETCH(int, page);
    QFETCH(bool, newerHost);
    QFETCH(int, key);
    QFETCH(QStringList, presses);
    KeyboardHarness h;
    h.g.NewerHost = newerHost;
    h.window->UpdateFixedColorControls();
    QVERIFY(h.ShowTab(page));
    h.window->TabStrip1()->tabBar()->setFocus(Qt::TabFocusReason);
    QStringList reached;
    for (int i = 0; i < presses.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
        reached << Reached();
        Escape();
    }
    QCOMPARE(reached, presses);
}

// Space and Enter on a colour box open its picker, as a click does; on an entry swatch they
// select and arm it, as a click does.
void tst_KeyboardAccess::spaceAndEnterDoWhatAClickDoes() {
    KeyboardHarness h;
    QVERIFY(h.ShowTab(0));
    PictureBox& black = *h.Pic("picBlack");
    black.setFocus(Qt::TabFocusReason);
    h.dialogs.ChooseColor(0x123456);
    QCoreApplication::processEvents();
    h.paints->Count = 0;
    QTest::keyClick(&black, Qt::Key_Space);
    QCOMPARE(black.BackColor(), 0x123456u);
    QCOMPARE(h.g.BlackColor, RGBColor::FromValue(0x123456));
    QCOMPARE(h.paints->Count, 1);
    QCOMPARE(black.accessibleName(), QStringLiteral("Black color: red 86, green 52, blue 18"));
    h.dialogs.ChooseColor(0x654321);
    QTest::keyClick(&black, Qt::Key_Return);
    QCOMPARE(h.g.BlackColor, RGBColor::FromValue(0x654321));

    // The same entry by mouse and by keyboard.
    KeyboardHarness mouse;
    QVERIFY(mouse.ShowColorTab());
    QTest::mouseClick(mouse.picArray(6), Qt::LeftButton);
    mouse.window->hide();
    h.window->activateWindow();
    QVERIFY(h.ShowColorTab());
    h.g.IsDirty = false;
    h.Focus(6);
    QTest::keyClick(h.picArray(6), Qt::Key_Space);
    QCOMPARE(Differences(h.State(), mouse.State()), QStringList());
}

void tst_KeyboardAccess::pasteDoesWhatTheDropDoes_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::newRow("picCTbl(4) on picGRView") << "picCTbl(4)"
                                             << "picGRView";
    QTest::newRow("picCTbl(4) on picCoord") << "picCTbl(4)"
                                            << "picCoord";
    QTest::newRow("picCTbl(15) on picGRView") << "picCTbl(15)"
                                              << "picGRView";
    QTest::newRow("picCTbl(0) on picCoord") << "picCTbl(0)"
                                            << "picCoord";
    QTest::newRow("picArray(3) on picClrIndex(7)") << "picArray(3)"
                                                   << "picClrIndex(7)";
    QTest::newRow("picArray(15) on picClrIndex(0)") << "picArray(15)"
                                                    << "picClrIndex(0)";
    QTest::newRow("picArray(5) on picClrIndex(2), which names it already") << "picArray(5)"
                                                                           << "picClrIndex(2)";
}

// The same drop by mouse in one window and by keyboard alone (Tab, Ctrl+C, Tab, Ctrl+V) in
// another: the same settings, the same swatches, the same repaints, the same file after Save.
void tst_KeyboardAccess::pasteDoesWhatTheDropDoes() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    const bool entrySwatch = source.startsWith(QLatin1String("picArray"));
    const int page = entrySwatch ? 1 : 0;

    KeyboardHarness mouse;
    QVERIFY(mouse.ShowTab(page));
    PictureBox& mouseSource = *mouse.window->Pic(source);
    if (entrySwatch) {
        QTest::mouseClick(&mouseSource, Qt::LeftButton); // selects and arms it
    }
    mouse.paints->Count = 0;
    QVERIFY(SimulateSwatchDrop(mouseSource, *mouse.window->Pic(target)));
    const int mousePaints = mouse.paints->Count;

    KeyboardHarness keys;
    QVERIFY(keys.ShowTab(page));
    PictureBox& keySource = *keys.window->Pic(source);
    PictureBox& keyTarget = *keys.window->Pic(target);
    keys.window->TabStrip1()->tabBar()->setFocus(Qt::TabFocusReason);
    QVERIFY(TabTo(&keySource)); // on the way, each entry swatch selects its entry
    QTest::keyClick(&keySource, Qt::Key_C, Qt::ControlModifier);
    // To the strip by going to the next page and back, then backwards to the target: so no
    // other entry swatch takes the focus, which would select its entry.
    QTest::keyClick(&keySource, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(TabTo(&keyTarget, Qt::ShiftModifier));
    keys.paints->Count = 0;
    QTest::keyClick(&keyTarget, Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(keys.paints->Count, mousePaints);
    QCOMPARE(GlobalsFields(keys.g), GlobalsFields(mouse.g));
    QCOMPARE(Differences(keys.State(), mouse.State()), QStringList());
    QCOMPARE(keyTarget.accessibleName(), mouse.window->Pic(target)->accessibleName());
    QCOMPARE(keys.g.IsDirty, true);
    QCOMPARE(keys.SavedBytes(), mouse.SavedBytes());
}

void tst_KeyboardAccess::refusedPasteChangesNothing_data() {
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("target");
    QTest::newRow("colour-table twin on an index swatch") << "picCTbl(3)"
                                                          << "picClrIndex(5)";
    QTest::newRow("entry swatch on picGRView") << "picArray(3)"
                                               << "picGRView";
    QTest::newRow("entry swatch on picCoord") << "picArray(8)"
                                              << "picCoord";
    QTest::newRow("on an entry swatch") << "picArray(3)"
                                        << "picArray(5)";
    QTest::newRow("on a colour box") << "picCTbl(3)"
                                     << "picBlack";
    QTest::newRow("on the preview") << "picCTbl(3)"
                                    << "picKorvixWindow";
    QTest::newRow("text on picCoord") << "text"
                                      << "picCoord";
    QTest::newRow("nothing on an index swatch") << ""
                                                << "picClrIndex(1)";
}

void tst_KeyboardAccess::refusedPasteChangesNothing() {
    QFETCH(QString, copied);
    QFETCH(QString, target);
    KeyboardHarness h;
    PictureBox& to = *h.window->Pic(target);
    QVERIFY(h.ShowTab(h.window->frmTabStrip(0)->isAncestorOf(&to) ? 0 : 1));
    QGuiApplication::clipboard()->clear();
    if (copied == QLatin1String("text")) {
        QGuiApplication::clipboard()->setText(QStringLiteral("4"));
    } else if (!copied.isEmpty()) {
        QVERIFY(h.window->Pic(copied)->Copy());
        // A drag between the two is refused too.
        QVERIFY(!SimulateSwatchDrop(*h.window->Pic(copied), to));
    }
    h.g.IsDirty = false;
    to.setFocus(Qt::TabFocusReason);
    const std::string before = GlobalsText(h.g);
    const TabState state = h.State();
    h.paints->Count = 0;

    QTest::keyClick(&to, Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(QString::fromStdString(GlobalsText(h.g)), QString::fromStdString(before));
    QCOMPARE(Differences(h.State(), state), QStringList());
    QCOMPARE(h.paints->Count, 0);
    QVERIFY(!to.Paste());
}

QTEST_MAIN(tst_KeyboardAccess)
#include "tst_KeyboardAccess.moc"
