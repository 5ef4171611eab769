/*
 * Exercises PictureBox with Qt Test: the geometry of its drawing area, how its back colour is
 * encoded, painting through a handler, mouse and key input reported as signals, focus reporting,
 * swatch drag-and-drop and clipboard copy and paste, the keyboard focus frame, and the context
 * menu. Most tests build a box alone or inside a parent QWidget and attach QSignalSpy objects to
 * its signals. They then drive it with synthetic events and compare signal counts and arguments.
 * The TwoBoxes fixture supplies a source box for entry 4 beside a target box, for the clipboard
 * and menu tests.
 */
#include "Frame.h"
#include "PictureBox.h"
#include "SwatchDrop.h"
#include "SwatchGrab.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QtTest>

#include <memory>

using namespace korvix;

// Qt Test runs each private slot as a test; a slot named with _data fills the row table that its
// twin reads through QFETCH.
class tst_PictureBox : public QObject {
    Q_OBJECT

private slots:
    void drawingArea_data();
    void drawingArea();
    void backColor();
    void paintHandler();
    void manualMouse();
    void automaticDragModeReportsNoPress();
    void onlyAPressOnAnArmedBoxDrags();
    void gotFocus_data();
    void gotFocus();
    void drops_data();
    void drops();
    void frameSeesMovesOutsideThePicture();
    void focusFrameOnTheOuterRingOnly_data();
    void focusFrameOnTheOuterRingOnly();
    void keyboardClick_data();
    void keyboardClick();
    void copyAndPaste_data();
    void copyAndPaste();
    void contextMenuNamesTheActions_data();
    void contextMenuNamesTheActions();
};

// A raised box gives up 2 pixels on each side, so 249x161 leaves 245x157 at (2,2). A flat box
// gives up 1, so 49x41 leaves 47x39 at (1,1).
void tst_PictureBox::drawingArea_data() {
    QTest::addColumn<bool>("flat");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QRect>("area");
    QTest::newRow("three-dimensional preview") << false << QSize(249, 161) << QRect(2, 2, 245, 157);
    QTest::newRow("flat swatch") << true << QSize(49, 41) << QRect(1, 1, 47, 39);
}

void tst_PictureBox::drawingArea() {
    QFETCH(bool, flat);
    QFETCH(QSize, outer);
    QFETCH(QRect, area);
    PictureBox box;
    box.SetFlat(flat);
    box.resize(outer);
    QCOMPARE(box.DrawingArea(), area);
}

// A colour value keeps red in the low byte, on the way in, out and onto the screen.
void tst_PictureBox::backColor() {
    PictureBox box;
    box.resize(20, 20);
    box.SetSystemBackColor(QPalette::Base);
    const QColor base = box.palette().color(QPalette::Base);
    // The expected value packs the palette colour as red | green << 8 | blue << 16, so blue sits
    // in the third byte.
    QCOMPARE(box.BackColor(), std::uint32_t(base.red() | base.green() << 8 | base.blue() << 16));

    box.SetBackColor(0x00336699);
    QCOMPARE(box.BackColor(), 0x00336699u);
    // 0x00336699 holds 0x99 in its low byte, so the grabbed pixel must read red 0x99, green 0x66,
    // blue 0x33.
    QCOMPARE(box.grab().toImage().pixelColor(10, 10), QColor(0x99, 0x66, 0x33));
}

void tst_PictureBox::paintHandler() {
    PictureBox box;
    box.resize(249, 161);
    QRect handed;
    // The handler records the rectangle it is given and paints one pixel inside the drawing area
    // and one beyond its top-left corner.
    box.SetPaintHandler([&handed](QPainter& p, const QRect& area) {
        handed = area;
        p.fillRect(QRect(0, 0, 1, 1), Qt::red);     // the drawing area's first pixel
        p.fillRect(QRect(-2, -2, 1, 1), Qt::green); // outside it: clipped
    });
    const QImage image = box.grab().toImage();
    // The handler gets the area in its own coordinates, with the origin at 0,0 and the 245x157
    // size of a raised 249x161 box.
    QCOMPARE(handed, QRect(0, 0, 245, 157));
    // Painter point 0,0 lands at widget pixel 2,2, which is the raised frame's width.
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::red));
    QVERIFY(image.pixelColor(0, 0) != QColor(Qt::green));
}

void tst_PictureBox::manualMouse() {
    PictureBox box;
    box.resize(60, 60);
    box.show();
    // The box must be shown and exposed before synthetic mouse events reach it and before it can
    // take the focus.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy down(&box, &PictureBox::mouseDown);
    QSignalSpy clicked(&box, &PictureBox::clicked);
    QSignalSpy moved(&box, &PictureBox::mouseMoved);

    QTest::mousePress(&box, Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 7));
    QCOMPARE(down.count(), 1);
    QCOMPARE(down[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
    QCOMPARE(down[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    // The press is at widget point 12,7; subtracting the 2-pixel raised frame gives 10,5.
    QCOMPARE(down[0][2].toPointF(), QPointF(10, 5)); // in drawing-area pixels
    QVERIFY(box.hasFocus());
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(12, 7));
    QCOMPARE(clicked.count(), 1);

    QTest::mouseMove(&box, QPoint(30, 20));
    QVERIFY(!moved.isEmpty());
    // Widget point 30,20 minus the same 2-pixel offset gives 28,18.
    QCOMPARE(moved.last()[0].toPointF(), QPointF(28, 18));

    // A right button goes down but makes no click; a release outside makes none either.
    QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(down.count(), 2);
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 5));
    // x = 80 lies outside the 60-pixel-wide box, so this press and release make no click and the
    // count stays at 1.
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(80, 5));
    QCOMPARE(clicked.count(), 1);
}

void tst_PictureBox::automaticDragModeReportsNoPress() {
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* box = new PictureBox(&window);
    box->setGeometry(0, 30, 40, 40);
    box->SetDragMode(PictureBox::DragMode::Automatic);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The focus starts on the line edit, so the later hasFocus check shows whether the press took
    // it.
    other->setFocus();
    QSignalSpy down(box, &PictureBox::mouseDown);
    QSignalSpy clicked(box, &PictureBox::clicked);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(down.count(), 0);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!box->hasFocus()); // a press on a drag source starts a drag, not a selection

    // Back to manual: presses are reported and take the focus again.
    box->SetDragMode(PictureBox::DragMode::Manual);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(down.count(), 1);
    QVERIFY(box->hasFocus());
}

// A box that a press arms, as an entry swatch is armed: that press selects; the next one drags.
void tst_PictureBox::onlyAPressOnAnArmedBoxDrags() {
    QWidget window;
    auto* box = new PictureBox(&window);
    box->setGeometry(0, 0, 40, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy down(box, &PictureBox::mouseDown);
    // The first mouseDown switches the box to Automatic, which mimics a swatch that a selecting
    // press arms.
    connect(box, &PictureBox::mouseDown, box,
            [box] { box->SetDragMode(PictureBox::DragMode::Automatic); });

    // The helper's result is read as whether a press followed by a move started a drag.
    QVERIFY2(!PressAndMoveDrags(*box), "the press that arms the box");
    QCOMPARE(down.count(), 1);
    QCOMPARE(box->GetDragMode(), PictureBox::DragMode::Automatic);

    QVERIFY2(PressAndMoveDrags(*box), "the next press");
    // The count stays at 1 because a press in Automatic mode emits no mouseDown.
    QCOMPARE(down.count(), 1);
}

// Reasons that come from the user moving the focus are reported. Focus that returns after window
// activation, a popup or the menu bar is not.
void tst_PictureBox::gotFocus_data() {
    QTest::addColumn<Qt::FocusReason>("reason");
    QTest::addColumn<bool>("reported");
    QTest::newRow("mouse") << Qt::MouseFocusReason << true;
    QTest::newRow("tab") << Qt::TabFocusReason << true;
    QTest::newRow("shortcut") << Qt::ShortcutFocusReason << true;
    QTest::newRow("window activated again") << Qt::ActiveWindowFocusReason << false;
    QTest::newRow("menu closed") << Qt::PopupFocusReason << false;
    QTest::newRow("back from the menu bar") << Qt::MenuBarFocusReason << false;
}

void tst_PictureBox::gotFocus() {
    QFETCH(Qt::FocusReason, reason);
    QFETCH(bool, reported);
    PictureBox box;
    QSignalSpy got(&box, &PictureBox::gotFocus);
    // The event is sent straight to the box, so the box needs no shown window.
    QFocusEvent event(QEvent::FocusIn, reason);
    QApplication::sendEvent(&box, &event);
    QCOMPARE(got.count(), reported ? 1 : 0);
}

// The "gone" row carries data made for a box that is deleted before the drop. The "foreign" row
// names our own box but gives a process id one above ours.
void tst_PictureBox::drops_data() {
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("targetTakesDrops");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("our swatch") << "swatch" << true << true;
    QTest::newRow("our swatch on a box that takes no drops") << "swatch" << false << false;
    QTest::newRow("text from elsewhere") << "text" << true << false;
    QTest::newRow("a swatch of another program") << "foreign" << true << false;
    QTest::newRow("a swatch that is gone") << "gone" << true << false;
}

void tst_PictureBox::drops() {
    QFETCH(QString, payload);
    QFETCH(bool, targetTakesDrops);
    QFETCH(bool, dropped);

    QWidget window;
    auto* source = new PictureBox(&window);
    // The name, index and colour let the test check the box that the dropped signal hands over.
    source->setObjectName(QStringLiteral("picCTbl(4)"));
    source->SetIndex(4);
    source->SetBackColor(0x0000FF00);
    auto* target = new PictureBox(&window);
    target->setGeometry(50, 0, 40, 40);
    target->SetDropTarget(targetTakesDrops);
    QSignalSpy spy(target, &PictureBox::dropped);

    bool accepted = false;
    if (payload == QLatin1String("swatch")) {
        accepted = SimulateSwatchDrop(*source, *target);
    } else {
        QMimeData data;
        if (payload == QLatin1String("text")) {
            data.setText(QStringLiteral("picCTbl(4)"));
        } else if (payload == QLatin1String("gone")) {
            auto* gone = new PictureBox(&window);
            // The drag data is made while the box exists; deleting it afterwards leaves a payload
            // that names no live box.
            const std::unique_ptr<QMimeData> made = PictureBox::MakeDragData(*gone);
            delete gone;
            data.setData(QString::fromLatin1(PictureBox::kMimeType),
                         made->data(QString::fromLatin1(PictureBox::kMimeType)));
        } else {
            // The lines are process id, object name, index and colour; 65280 is 0x00FF00, the same
            // as the source's SetBackColor value.
            data.setData(QString::fromLatin1(PictureBox::kMimeType),
                         QByteArray::number(QCoreApplication::applicationPid() + 1) +
                             "\npicCTbl(4)\n4\n65280");
        }
        // Qt delivers a drop only to the widget that took the drag when it entered.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // Whether the target accepted the enter event stands in for whether it takes the drop,
        // since a refused enter gets no drop.
        accepted = enter.isAccepted();
    }
    QCOMPARE(spy.count(), dropped ? 1 : 0);
    QCOMPARE(accepted, dropped);
    if (dropped) {
        // The dropped signal carries the source box itself, so its index and colour can be read
        // back.
        auto* from = spy[0][0].value<PictureBox*>();
        QCOMPARE(from, source);
        QCOMPARE(from->Index(), 4);
        QCOMPARE(from->BackColor(), 0x0000FF00u);
    }
}

// The preview names regions under the pointer and its frame clears the text: each hears only
// the moves over itself.
void tst_PictureBox::frameSeesMovesOutsideThePicture() {
    Frame frame;
    frame.resize(265, 185);
    auto* picture = new PictureBox(&frame);
    // The picture starts 8 pixels in from the frame's left edge, so frame points with x below 8
    // lie outside it.
    picture->setGeometry(8, 16, 249, 161);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QSignalSpy overFrame(&frame, &Frame::mouseMoved);
    QSignalSpy overPicture(picture, &PictureBox::mouseMoved);

    QTest::mouseMove(picture, QPoint(100, 50));
    QCOMPARE(overPicture.count(), 1);
    QCOMPARE(overFrame.count(), 0);
    // Point 3,100 is left of the picture, so only the frame emits a signal and the picture's count
    // stays at 1.
    QTest::mouseMove(&frame, QPoint(3, 100));
    QCOMPARE(overFrame.count(), 1);
    QCOMPARE(overPicture.count(), 1);
}

namespace {

// Two boxes side by side in a window: a source of entry 4 and a target.
struct TwoBoxes {
    // The window parents both boxes and so deletes them when the fixture goes out of scope.
    QWidget window;
    PictureBox* source = new PictureBox(&window);
    PictureBox* target = new PictureBox(&window);

    // The source is entry 4 in green; the target sits at x = 50, clear of the source's 40-pixel
    // width.
    TwoBoxes() {
        source->setObjectName(QStringLiteral("picCTbl(4)"));
        source->SetIndex(4);
        source->SetBackColor(0x0000FF00);
        source->setGeometry(0, 0, 40, 40);
        target->setObjectName(QStringLiteral("picGRView"));
        target->setGeometry(50, 0, 40, 40);
    }
};

} // namespace

// Colours are written with red in the low byte, so #102048 in RGB becomes 0x482010.
void tst_PictureBox::focusFrameOnTheOuterRingOnly_data() {
    QTest::addColumn<bool>("flat");
    QTest::addColumn<std::uint32_t>("colour");
    QTest::newRow("flat white swatch") << true << 0xFFFFFFu;
    QTest::newRow("raised white swatch") << false << 0xFFFFFFu;
    QTest::newRow("raised black swatch") << false << 0x000000u;
    QTest::newRow("raised swatch of #102048") << false << 0x482010u;
    QTest::newRow("flat swatch of #102048") << true << 0x482010u;
    QTest::newRow("flat swatch in the highlight's blue") << true << 0xD77830u;
    QTest::newRow("raised mid grey swatch") << false << 0x808080u;
}

// The focus frame shows once the keyboard moved the focus, and goes with it; it never changes
// the colour inside the picture's outer ring.
void tst_PictureBox::focusFrameOnTheOuterRingOnly() {
    QFETCH(bool, flat);
    QFETCH(std::uint32_t, colour);
    QWidget window;
    auto* first = new QLineEdit(&window);
    auto* box = new PictureBox(&window);
    box->setGeometry(0, 30, 49, 41);
    box->SetFlat(flat);
    box->SetBackColor(colour);
    window.show();
    // The test waits for an active window rather than an exposed one, because the Tab key and
    // setFocus need the keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    // Unfocused, the box shows no pixel off its colour. After Tab it shows some, but none once the
    // outer ring of 1 pixel is left out.
    QCOMPARE(PixelsNotOfColour(*box), 0);

    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(box->hasFocus());
    QVERIFY(PixelsNotOfColour(*box) > 0);
    QCOMPARE(PixelsNotOfColour(*box, 1), 0);

    // Tab moves the focus away again, and the frame must disappear with it.
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
    QCOMPARE(PixelsNotOfColour(*box), 0);
}

// Space, Return and keypad Enter each give one press and one click on a manual box. Another key,
// or a box in Automatic mode, gives neither.
void tst_PictureBox::keyboardClick_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Space") << int(Qt::Key_Space) << false << 1;
    QTest::newRow("Enter") << int(Qt::Key_Return) << false << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false << 1;
    QTest::newRow("Space on a drag source, where a press only starts a drag")
        << int(Qt::Key_Space) << true << 0;
    QTest::newRow("another key") << int(Qt::Key_A) << false << 0;
}

void tst_PictureBox::keyboardClick() {
    QFETCH(int, key);
    QFETCH(bool, automatic);
    QFETCH(int, clicks);
    PictureBox box;
    box.resize(40, 40);
    box.SetDragMode(automatic ? PictureBox::DragMode::Automatic : PictureBox::DragMode::Manual);
    QSignalSpy down(&box, &PictureBox::mouseDown);
    QSignalSpy clicked(&box, &PictureBox::clicked);
    QTest::keyClick(&box, Qt::Key(key));
    QCOMPARE(down.count(), clicks);
    QCOMPARE(clicked.count(), clicks);
    // A held key clicks once: its repeats do nothing.
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&box, &repeat);
    QCOMPARE(clicked.count(), clicks);
}

// A paste happens only when the source is copyable, the target takes drops and the filter accepts
// the source.
void tst_PictureBox::copyAndPaste_data() {
    QTest::addColumn<bool>("copyable");
    QTest::addColumn<bool>("targetTakesDrops");
    QTest::addColumn<bool>("filterTakesIt");
    QTest::addColumn<bool>("pasted");
    QTest::newRow("copied swatch on a target") << true << true << true << true;
    QTest::newRow("a box that carries nothing") << false << true << true << false;
    QTest::newRow("on a box that takes no drops") << true << false << true << false;
    QTest::newRow("on a target whose filter refuses it") << true << true << false << false;
}

void tst_PictureBox::copyAndPaste() {
    QFETCH(bool, copyable);
    QFETCH(bool, targetTakesDrops);
    QFETCH(bool, filterTakesIt);
    QFETCH(bool, pasted);
    TwoBoxes b;
    b.source->SetCopyable(copyable);
    b.target->SetDropTarget(targetTakesDrops);
    // The filter receives the source box and returns the row's fixed answer.
    b.target->SetDropFilter([filterTakesIt](const PictureBox&) { return filterTakesIt; });
    // Text is put on the clipboard first, so a copy that stores nothing leaves the clipboard
    // without the swatch format.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    QSignalSpy spy(b.target, &PictureBox::dropped);

    QTest::keyClick(b.source, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->hasFormat(
                 QString::fromLatin1(PictureBox::kMimeType)),
             copyable);
    // PasteSource returns a box only when a paste would succeed, matching the pasted column row by
    // row.
    QCOMPARE(b.target->PasteSource() != nullptr, pasted);
    QTest::keyClick(b.target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(spy.count(), pasted ? 1 : 0);
    if (pasted) {
        QCOMPARE(spy[0][0].value<PictureBox*>(), b.source);
        // A paste can be repeated, as the clipboard keeps what it holds.
        QVERIFY(b.target->Paste());
        QCOMPARE(spy.count(), 2);
    }
    // The drag takes the same decision.
    QCOMPARE(SimulateSwatchDrop(*b.source, *b.target), targetTakesDrops && filterTakesIt);
}

// Menu labels carry an & mnemonic and the entry index. With nothing copied, the paste item loses
// the number and is disabled. A box that offers neither action opens no menu.
void tst_PictureBox::contextMenuNamesTheActions_data() {
    QTest::addColumn<bool>("copyable");
    QTest::addColumn<bool>("dropTarget");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QList<bool>>("enabled");
    QTest::newRow("entry swatch") << true << false << false
                                  << QStringList{QStringLiteral("&Copy color table entry 4")}
                                  << QList<bool>{true};
    QTest::newRow("view swatch with an entry copied")
        << false << true << true << QStringList{QStringLiteral("&Paste color table entry 4")}
        << QList<bool>{true};
    QTest::newRow("view swatch with nothing copied")
        << false << true << false << QStringList{QStringLiteral("&Paste color table entry")}
        << QList<bool>{false};
    QTest::newRow("a box that offers neither")
        << false << false << true << QStringList{} << QList<bool>{};
}

void tst_PictureBox::contextMenuNamesTheActions() {
    QFETCH(bool, copyable);
    QFETCH(bool, dropTarget);
    QFETCH(bool, copied);
    QFETCH(QStringList, items);
    QFETCH(QList<bool>, enabled);
    TwoBoxes b;
    // The source is made copyable so that Copy can fill the clipboard. Then the row decides which
    // box is tested and what it offers.
    b.source->SetCopyable(true);
    // The clipboard is cleared so that rows without a copy find no swatch on it.
    QGuiApplication::clipboard()->clear();
    if (copied) {
        QVERIFY(b.source->Copy());
    }
    PictureBox& box = copyable ? *b.source : *b.target;
    box.SetCopyable(copyable);
    box.SetDropTarget(dropTarget);
    b.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    // The focus is given with TabFocusReason so that the menu keys go to the box.
    box.setFocus(Qt::TabFocusReason);

    // Shift+F10 and the menu key open it, as a right click does.
    for (const QKeyCombination keys : {Qt::SHIFT | Qt::Key_F10, QKeyCombination(Qt::Key_Menu)}) {
        QTest::keyClick(&box, keys.key(), keys.keyboardModifiers());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A menu must open exactly when the row expects items.
        QCOMPARE(menu != nullptr, !items.isEmpty());
        if (menu == nullptr) {
            continue;
        }
        QStringList texts;
        QList<bool> states;
        for (const QAction* action : menu->actions()) {
            texts << action->text();
            states << action->isEnabled();
        }
        QCOMPARE(texts, items);
        QCOMPARE(states, enabled);
        menu->close();
        // The loop waits until the popup is gone, so the next key combination opens a fresh menu.
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    }
}

// QTEST_MAIN supplies main, which creates the application object and runs every test slot.
QTEST_MAIN(tst_PictureBox)
#include "tst_PictureBox.moc"
