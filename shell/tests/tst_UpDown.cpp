/*
 * Tests UpDown, which steps the number in a buddy QLineEdit by an increment, clamps it to a range
 * and emits changed. step() runs one Step per data row, each with its own range, increment, buddy
 * text and starting value for the up-down. It checks the resulting text and whether changed fired
 * while the box already held that text. arrowsAndKeys drives the real buttons and the Up key in
 * the buddy, then checks that a disabled up-down ignores Step.
 */
#include "UpDown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace korvix;

class tst_UpDown : public QObject {
    Q_OBJECT

private slots:
    void step_data();
    void step();
    void arrowsAndKeys();
};

void tst_UpDown::step_data() {
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("increment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("value"); // the up-down's own value before the click

    // The steps box: 1 to 9999 by 100; the elements box: 5000 to 999000000 by 1000.
    QTest::newRow("loaded 500, up") << 1 << 9999 << 100 << "500" << +1 << "600" << true << 0;
    QTest::newRow("down") << 1 << 9999 << 100 << "600" << -1 << "500" << true << 0;
    // 9950 + 100 = 10050 is clamped to 9999; the text changed, so changed fires.
    QTest::newRow("stops at the top") << 1 << 9999 << 100 << "9950" << +1 << "9999" << true << 0;
    QTest::newRow("at the top, nothing moves")
        << 1 << 9999 << 100 << "9999" << +1 << "9999" << false << 0;
    QTest::newRow("stops at the bottom") << 1 << 9999 << 100 << "50" << -1 << "1" << true << 0;
    QTest::newRow("at the bottom, nothing moves")
        << 1 << 9999 << 100 << "1" << -1 << "1" << false << 0;
    // The row expects 6000, not 5000: 12 is first raised to the minimum 5000, and then 5000 + 1000
    // = 6000.
    QTest::newRow("typed below the range, up")
        << 5000 << 999000000 << 1000 << "12" << +1 << "6000" << true << 0;
    // Ten nines are above the maximum, so the number is clamped to 999000000 and then stepped to
    // 999000000 − 1000 = 998999000.
    QTest::newRow("ten nines, down")
        << 5000 << 999000000 << 1000 << "9999999999" << -1 << "998999000" << true << 0;
    // A box without a number: the click starts from the up-down's value, as the window opens
    // with 10000 and 9999.
    QTest::newRow("empty elements box, up from 10000")
        << 5000 << 999000000 << 1000 << "" << +1 << "11000" << true << 10000;
    QTest::newRow("empty elements box, down from 10000")
        << 5000 << 999000000 << 1000 << "" << -1 << "9000" << true << 10000;
    // The value 9999 is already the maximum, so the box stays empty and changed does not fire.
    QTest::newRow("empty steps box, up from 9999 stays")
        << 1 << 9999 << 100 << "" << +1 << "" << false << 9999;
    QTest::newRow("empty steps box, down from 9999")
        << 1 << 9999 << 100 << "" << -1 << "9899" << true << 9999;
    // "abc" holds no number, so the step starts from the value: 701 + 100 = 801.
    QTest::newRow("text without a number, from the value")
        << 1 << 9999 << 100 << "abc" << +1 << "801" << true << 701;
    QTest::newRow("a number in the box wins over the value")
        << 1 << 9999 << 100 << "500" << +1 << "600" << true << 9999;
    // Only the leading number counts: " 700x" reads as 700, which steps to 800.
    QTest::newRow("leading number of the text")
        << 1 << 9999 << 100 << " 700x" << +1 << "800" << true << 0;
}

// The box is written before the change is reported, so a handler reads the new number there.
void tst_UpDown::step() {
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, increment);
    QFETCH(QString, text);
    QFETCH(int, direction);
    QFETCH(QString, expected);
    QFETCH(bool, changed);
    QFETCH(int, value);

    QWidget page;
    auto* box = new QLineEdit(text, &page);
    // Ten characters are exactly enough for the "ten nines" row.
    box->setMaxLength(10);
    auto* upDown = new UpDown(&page);
    upDown->SetRange(minimum, maximum);
    upDown->SetIncrement(increment);
    upDown->SetBuddy(box);
    // This value is used only when the box holds no leading number.
    upDown->SetValue(value);
    QStringList seen;
    // The handler copies the box text when the signal arrives, which proves the text was written
    // before changed fired.
    connect(upDown, &UpDown::changed, this, [&] { seen << box->text(); });

    upDown->Step(direction);
    QCOMPARE(box->text(), expected);
    QCOMPARE(seen, changed ? QStringList{expected} : QStringList{});
}

void tst_UpDown::arrowsAndKeys() {
    QWidget page;
    auto* box = new QLineEdit(QStringLiteral("500"), &page);
    auto* upDown = new UpDown(&page);
    upDown->setGeometry(100, 0, 17, 19);
    upDown->SetRange(1, 9999);
    upDown->SetIncrement(100);
    upDown->SetBuddy(box);
    page.show();
    // Clicks sent before the window is exposed may not reach the buttons.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy changed(upDown, &UpDown::changed);

    QTest::mouseClick(upDown->UpButton(), Qt::LeftButton);
    QCOMPARE(box->text(), QStringLiteral("600"));
    QTest::mouseClick(upDown->DownButton(), Qt::LeftButton);
    QTest::mouseClick(upDown->DownButton(), Qt::LeftButton);
    // 500 goes up to 600, then two down clicks bring it to 400.
    QCOMPARE(box->text(), QStringLiteral("400"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->text(), QStringLiteral("500"));
    // Three clicks plus one Up key give four changes, and the key brings 400 back up to 500.
    QCOMPARE(changed.count(), 4);

    // Once disabled, even a direct Step call leaves 500 untouched.
    upDown->setEnabled(false);
    upDown->Step(+1);
    QCOMPARE(box->text(), QStringLiteral("500"));
}

QTEST_MAIN(tst_UpDown)
#include "tst_UpDown.moc"
