#include "Frame.h"
#include "PictureBox.h"
#include "SwatchDrop.h"

#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QtTest>

using namespace korvix;

class tst_PictureBox : public QObject {
    Q_OBJECT

private slots:
    void drawingArea_data();
    void drawingArea();
    void backColor();
    void paintHandler();
    void manualMouse();
    void automaticDragModeReportsNoPress();
    void gotFocus_data();
    void gotFocus();
    void drops_data();
    void drops();
    void frameSeesMovesOutsideThePicture();
};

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
    QCOMPARE(box.BackColor(), std::uint32_t(base.red() | base.green() << 8 | base.blue() << 16));

    box.SetBackColor(0x00336699);
    QCOMPARE(box.BackColor(), 0x00336699u);
    QCOMPARE(box.grab().toImage().pixelColor(10, 10), QColor(0x99, 0x66, 0x33));
}

void tst_PictureBox::paintHandler() {
    PictureBox box;
    box.resize(249, 161);
    QRect handed;
    box.SetPaintHandler([&handed](QPainter& p, const QRect& area) {
        handed = area;
        p.fillRect(QRect(0, 0, 1, 1), Qt::red);     // the drawing area's first pixel
        p.fillRect(QRect(-2, -2, 1, 1), Qt::green); // outside it: clipped
    });
    const QImage image = box.grab().toImage();
    QCOMPARE(handed, QRect(0, 0, 245, 157));
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::red));
    QVERIFY(image.pixelColor(0, 0) != QColor(Qt::green));
}

void tst_PictureBox::manualMouse() {
    PictureBox box;
    box.resize(60, 60);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy down(&box, &PictureBox::mouseDown);
    QSignalSpy clicked(&box, &PictureBox::clicked);
    QSignalSpy moved(&box, &PictureBox::mouseMoved);

    QTest::mousePress(&box, Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 7));
    QCOMPARE(down.count(), 1);
    QCOMPARE(down[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
    QCOMPARE(down[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    QCOMPARE(down[0][2].toPointF(), QPointF(10, 5)); // in drawing-area pixels
    QVERIFY(box.hasFocus());
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(12, 7));
    QCOMPARE(clicked.count(), 1);

    QTest::mouseMove(&box, QPoint(30, 20));
    QVERIFY(!moved.isEmpty());
    QCOMPARE(moved.last()[0].toPointF(), QPointF(28, 18));

    // A right button goes down but makes no click; a release outside makes none either.
    QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(down.count(), 2);
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(5, 5));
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
    QFocusEvent event(QEvent::FocusIn, reason);
    QApplication::sendEvent(&box, &event);
    QCOMPARE(got.count(), reported ? 1 : 0);
}

void tst_PictureBox::drops_data() {
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("targetTakesDrops");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("our swatch") << "swatch" << true << true;
    QTest::newRow("our swatch on a box that takes no drops") << "swatch" << false << false;
    QTest::newRow("text from elsewhere") << "text" << true << false;
    QTest::newRow("a swatch of another program") << "foreign" << true << false;
}

void tst_PictureBox::drops() {
    QFETCH(QString, payload);
    QFETCH(bool, targetTakesDrops);
    QFETCH(bool, dropped);

    QWidget window;
    auto* source = new PictureBox(&window);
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
        } else {
            data.setData(QString::fromLatin1(PictureBox::kMimeType),
                         QByteArray::number(QCoreApplication::applicationPid() + 1) +
                             "\npicCTbl(4)\n4\n65280");
        }
        // Qt delivers a drop only to the widget that took the drag when it entered.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        accepted = enter.isAccepted();
    }
    QCOMPARE(spy.count(), dropped ? 1 : 0);
    QCOMPARE(accepted, dropped);
    if (dropped) {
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
    picture->setGeometry(8, 16, 249, 161);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QSignalSpy overFrame(&frame, &Frame::mouseMoved);
    QSignalSpy overPicture(picture, &PictureBox::mouseMoved);

    QTest::mouseMove(picture, QPoint(100, 50));
    QCOMPARE(overPicture.count(), 1);
    QCOMPARE(overFrame.count(), 0);
    QTest::mouseMove(&frame, QPoint(3, 100));
    QCOMPARE(overFrame.count(), 1);
    QCOMPARE(overPicture.count(), 1);
}

QTEST_MAIN(tst_PictureBox)
#include "tst_PictureBox.moc"
