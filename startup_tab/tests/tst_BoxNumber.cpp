/*
 * Table-driven tests of BoxNumber::Read. read_data gives each input text with the kind it must
 * yield, the int value and the zero flag, and read parses each row and compares the results. The
 * rows fix how Read handles blank trimming, signs, fractions rounded half to even, exponents, and
 * the 32-bit bounds past which the kind becomes TooLarge. The zero flag is true only when the text
 * itself is zero, not when a nonzero fraction rounds to 0.
 */
#include "BoxNumber.h"

#include <QTest>

#include <string>

namespace korvix {

class tst_BoxNumber : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
};

void tst_BoxNumber::read_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("zero");

    // Kinds are held as int in the table, and read compares them as int too.
    const int no = int(BoxNumber::Kind::NotANumber);
    const int big = int(BoxNumber::Kind::TooLarge);
    const int yes = int(BoxNumber::Kind::Number);
    // The value and zero columns of NotANumber rows are never checked, because read returns right
    // after the kind comparison.
    QTest::newRow("empty") << "" << no << 0 << true;
    QTest::newRow("blanks only") << "  \t" << no << 0 << true;
    QTest::newRow("sign only") << "-" << no << 0 << true;
    QTest::newRow("point only") << "." << no << 0 << true;
    QTest::newRow("trailing letter") << "12a" << no << 0 << true;
    QTest::newRow("leading letter") << "a12" << no << 0 << true;
    QTest::newRow("exponent without digits") << "1e" << no << 0 << true;
    QTest::newRow("two points") << "1.2.3" << no << 0 << true;
    QTest::newRow("inner blank") << "1 2" << no << 0 << true;
    QTest::newRow("infinity word") << "inf" << no << 0 << true;
    QTest::newRow("typed digits") << "0000012" << yes << 12 << false;
    QTest::newRow("blanks around") << " \t42 " << yes << 42 << false;
    QTest::newRow("plus sign") << "+7" << yes << 7 << false;
    QTest::newRow("negative") << "-7" << yes << -7 << false;
    // Rounding is half to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while 2.51 is above
    // half and gives 3.
    QTest::newRow("half rounds to even down") << "2.5" << yes << 2 << false;
    QTest::newRow("half rounds to even up") << "3.5" << yes << 4 << false;
    QTest::newRow("negative half to even") << "-2.5" << yes << -2 << false;
    QTest::newRow("above half") << "2.51" << yes << 3 << false;
    QTest::newRow("bare fraction") << ".6" << yes << 1 << false;
    QTest::newRow("trailing point") << "6." << yes << 6 << false;
    QTest::newRow("exponent") << "1e3" << yes << 1000 << false;
    QTest::newRow("signed exponent") << "25E-1" << yes << 2 << false;
    // zero stays false for 0.4 and 1e-300: both round to 0 but are not zero as written. Only texts
    // such as 0 or -0.000e5 set it.
    QTest::newRow("small fraction is not zero") << "0.4" << yes << 0 << false;
    QTest::newRow("tiny fraction is not zero") << "1e-300" << yes << 0 << false;
    QTest::newRow("zero") << "0" << yes << 0 << true;
    QTest::newRow("zero with fraction and exponent") << "-0.000e5" << yes << 0 << true;
    QTest::newRow("largest") << "2147483647" << yes << 2147483647 << false;
    QTest::newRow("smallest") << "-2147483648" << yes << int(-2147483647 - 1) << false;
    // Rounding happens before the range check: 2147483647.5 rounds half to even up to 2147483648,
    // one past the int maximum, so it is TooLarge.
    QTest::newRow("largest plus a half rounds out") << "2147483647.5" << big << 0 << false;
    QTest::newRow("one beyond the largest") << "2147483648" << big << 0 << false;
    QTest::newRow("one below the smallest") << "-2147483649" << big << 0 << false;
    QTest::newRow("ten nines") << "9999999999" << big << 0 << false;
    // Leading zeros do not count toward the size: 24 characters still read as the int maximum.
    QTest::newRow("leading zeros before a large number")
        << "000000000000002147483647" << yes << 2147483647 << false;
    // A huge positive exponent is TooLarge, while a huge negative one reads as the Number 0 rather
    // than failing.
    QTest::newRow("huge exponent") << "1e99999999999999" << big << 0 << false;
    QTest::newRow("huge negative exponent") << "5e-99999999999999" << yes << 0 << false;
    // Four hundred nines are TooLarge, not NotANumber.
    QTest::newRow("many digits") << QString(400, QLatin1Char('9')) << big << 0 << false;
}

void tst_BoxNumber::read() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(bool, zero);

    const BoxNumber number = BoxNumber::Read(text.toStdString());
    QCOMPARE(int(number.kind), kind);
    if (number.kind == BoxNumber::Kind::NotANumber) {
        return;
    }
    // zero is also compared for TooLarge rows, where every row expects false; value is compared
    // only for Number rows.
    QCOMPARE(number.zero, zero);
    if (number.kind == BoxNumber::Kind::Number) {
        QCOMPARE(number.value, value);
    }
}

} // namespace korvix

QTEST_APPLESS_MAIN(korvix::tst_BoxNumber)
#include "tst_BoxNumber.moc"
