/*
 * Checks the drawn application icon at sizes used from menus up to launchers, and the sizes it
 * lists. Each drawing row is sampled on the same 64-unit grid, so a point names the same spot of
 * the design at every size. Samples cover the transparent corner outside the tile, the tile's
 * blue, the light window and a dark detail.
 */
#include "AppIcon.h"

#include <QImage>
#include <QPixmap>
#include <QtTest>

using namespace korvix;

class tst_AppIcon : public QObject {
    Q_OBJECT

private slots:
    // One row per target size. Each side is a whole number of pixels, so the grid scale side / 64
    // ranges from 0.25 at 16 up to 4 at 256.
    void drawnAtEverySize_data();
    void drawnAtEverySize();
    void offersTheUsualSizes();
};

void tst_AppIcon::drawnAtEverySize_data() {
    QTest::addColumn<int>("side");
    QTest::newRow("menu") << 16;
    QTest::newRow("task bar") << 48;
    QTest::newRow("about box, high density") << 64;
    QTest::newRow("launcher") << 256;
}

// Drawn on a 64-unit grid: a blue tile with rounded corners, holding a light window.
void tst_AppIcon::drawnAtEverySize() {
    QFETCH(int, side);
    const QImage image = AppIcon().pixmap(side, side).toImage();
    QCOMPARE(image.size(), QSize(side, side));
    // Scales a grid point to a pixel and truncates it. At side 16, the point (4, 32) becomes pixel
    // (1, 8); at side 256 it becomes (16, 128).
    const auto at = [&](double gx, double gy) {
        return image.pixelColor(int(gx * side / 64.0), int(gy * side / 64.0));
    };
    // The tile has rounded corners, so its very corner is fully transparent.
    QCOMPARE(at(0, 0).alpha(), 0);
    QCOMPARE(at(4, 32), QColor(0x2B, 0x57, 0x97));
    QCOMPARE(at(32, 51), QColor(0xF4, 0xF4, 0xF4));
    QCOMPARE(at(32, 16), QColor(0x1B, 0x2F, 0x52));
}

void tst_AppIcon::offersTheUsualSizes() {
    const QList<QSize> sizes = AppIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(sizes.contains(QSize(256, 256)));
}

QTEST_MAIN(tst_AppIcon)
#include "tst_AppIcon.moc"
