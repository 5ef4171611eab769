/*
 * Renders the preview for one menu side into an image and checks its pixel colours region by
 * region. It also checks the width and extent of the two coordinate lines and how the canvas fills
 * boxes. PreviewGlobals builds the settings and Render paints them through QPainterCanvas into an
 * image that has a 2-pixel margin pre-filled with a sentinel colour. PixelAt reads pixels back in
 * drawing-area coordinates, and ColourOf gives the colour each expected role must show. Every data
 * row is checked against a fresh render.
 */
#include "DrawKorvix.h"
#include "QPainterCanvas.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace korvix;

namespace {

// Untouched stands for pixels the preview must leave at the fill colour, such as those beyond the
// drawing area.
enum class Role { Background, Foreground, Face, Shadow, Gray, Black, Untouched };

// These two entry colours differ from every fixed colour and from the fill, so a pixel that
// matches one of them can only come from the table lookup.
const RGBColor BackgroundEntryColor{0x00, 0x40, 0x80};
const RGBColor ForegroundEntryColor{0xFF, 0xFF, 0x00};
const QRgb Untouched = qRgb(0x12, 0x34, 0x56);

Globals PreviewGlobals(bool onRight) {
    Globals g;
    // Only entries 3 and 9 are set, and the indices below point at them. The background and
    // foreground regions therefore show these colours only if the painter looks the table up by
    // index.
    g.ColorTable[3] = BackgroundEntryColor;
    g.ColorTable[9] = ForegroundEntryColor;
    g.BackgroundColorIndex = 3;
    g.ForegroundColorIndex = 9;
    g.FixedFaceColor = {0xC0, 0xC0, 0xC0};
    g.FixedShadowColor = {0x80, 0x80, 0x80};
    g.GrayColor = {0xA0, 0x20, 0x20};
    g.BlackColor = {0x10, 0x10, 0x10};
    g.MenuOnRight = onRight;
    // Set so the regions count as not yet computed for this menu side.
    g.LayoutDirty = true;
    return g;
}

QRgb ToRgb(const RGBColor& c) {
    return qRgb(c.Red, c.Green, c.Blue);
}

// Background and Foreground return the constants rather than reading through g's indices, so a
// painter that uses the wrong index fails the comparison.
QRgb ColourOf(const Globals& g, Role role) {
    switch (role) {
    case Role::Background:
        return ToRgb(BackgroundEntryColor);
    case Role::Foreground:
        return ToRgb(ForegroundEntryColor);
    case Role::Face:
        return ToRgb(g.FixedFaceColor);
    case Role::Shadow:
        return ToRgb(g.FixedShadowColor);
    case Role::Gray:
        return ToRgb(g.GrayColor);
    case Role::Black:
        return ToRgb(g.BlackColor);
    // Untouched leaves the switch and falls through to the fill colour.
    case Role::Untouched:
        break;
    }
    return Untouched;
}

// The 245 x 157 drawing area sits inside a larger image, as inside a picture box's border, so
// drawing outside it shows too.
constexpr QPoint AreaOrigin{2, 2};

// The image is the 245 x 157 area plus 2 pixels on every side (249 x 161), all filled with
// Untouched. Any pixel written outside the area therefore differs from the fill.
QImage Render(Globals& g) {
    QImage image(249, 161, QImage::Format_RGB32);
    image.fill(Untouched);
    QPainter painter(&image);
    QPainterCanvas canvas(painter, QRect(AreaOrigin, QSize(245, 157)));
    DrawKorvix::PaintPreview(g, canvas, PreviewScale{0, 0, 245, 157});
    return image;
}

QRgb PixelAt(const QImage& image, int x, int y) {
    // Coordinates are relative to the drawing area. The alpha byte is forced to 0xFF so the result
    // compares equal to qRgb values, which are opaque.
    return image.pixel(AreaOrigin + QPoint(x, y)) | 0xFF000000u;
}

} // namespace

Q_DECLARE_METATYPE(Role)

class tst_PreviewRendering : public QObject {
    Q_OBJECT

private slots:
    void regionColours_data();
    void regionColours();
    void coordinateLinesCrossGraphicsView_data();
    void coordinateLinesCrossGraphicsView();
    void boxFillsUntilFillIsTransparent();
};

void tst_PreviewRendering::regionColours_data() {
    QTest::addColumn<bool>("onRight");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<Role>("role");

    // Each shared row is added once per side, with the side prefixed to its name. The bench, list
    // view and scroll bar x positions move with the side: the bar's left outline is column 38 on
    // the left and 234 on the right, and its right outline is 5 columns further.
    for (const bool onRight : {false, true}) {
        const char* side = onRight ? "right: " : "left: ";
        auto row = [&](const char* name, int x, int y, Role role) {
            QTest::addRow("%s%s", side, name) << onRight << x << y << role;
        };
        row("icon bar", 120, 8, Role::Face);
        row("icon bar shadow row", 120, 16, Role::Shadow);
        row("insert bar top row", 120, 141, Role::Face);
        row("insert bar", 120, 150, Role::Face);
        row("insert bar last row", 120, 156, Role::Face);
        // Row 157 is the first one below the 157-row area, so it lies in the margin and must keep
        // the fill.
        row("beyond the drawing area", 120, 157, Role::Untouched);
        row("graphics view", onRight ? 40 : 200, 40, Role::Background);
        // Both scroll bar outline columns, its thumb, the list view and bench either side.
        const int bench = onRight ? 195 : 0;
        const int list = onRight ? 200 : 5;
        const int bar = onRight ? 234 : 38;
        const int barRight = onRight ? 239 : 43;
        row("work bench", bench + 3, 50, Role::Face);
        row("work bench shadow below list side", bench + 2, 140, Role::Shadow);
        row("list view", list + 5, 100, Role::Background);
        row("list view top row", list + 5, 85, Role::Background);
        row("list view shadow row", list + 5, 140, Role::Shadow);
        row("scroll bar outline left", bar, 100, Role::Black);
        row("scroll bar outline top", bar + 2, 86, Role::Black);
        row("scroll bar thumb", bar + 2, 100, Role::Gray);
        row("scroll bar outline right", barRight, 100, Role::Black);
        row("scroll bar outline bottom", bar + 2, 139, Role::Black);
        row("list view shadow column", barRight + 1, 100, Role::Shadow);
        row("list view right of scroll bar", barRight + 1, 85, Role::Shadow);
    }
    // These edge rows hold for one side only. On the left the bench shadow is column 49 and the
    // view starts at 50; on the right the view ends at 194 and the bench fills 195 to 244.
    QTest::newRow("left: work bench shadow column") << false << 49 << 50 << Role::Shadow;
    QTest::newRow("left: graphics view left edge") << false << 50 << 50 << Role::Background;
    QTest::newRow("right: graphics view right edge") << true << 194 << 50 << Role::Background;
    QTest::newRow("right: work bench left column") << true << 195 << 50 << Role::Face;
    QTest::newRow("right: work bench last column") << true << 244 << 50 << Role::Face;
}

void tst_PreviewRendering::regionColours() {
    QFETCH(bool, onRight);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(Role, role);
    Globals g = PreviewGlobals(onRight);

    const QImage image = Render(g);

    QCOMPARE(PixelAt(image, x, y), ColourOf(g, role));
}

void tst_PreviewRendering::coordinateLinesCrossGraphicsView_data() {
    QTest::addColumn<bool>("onRight");
    QTest::addColumn<int>("viewLeft");
    QTest::addColumn<int>("viewRight");
    QTest::addColumn<double>("centreX");

    // The centre column is given per side. A half value lets the line be drawn on either
    // neighbouring column.
    QTest::newRow("left: half-pixel centre 147.5") << false << 50 << 244 << 147.5;
    QTest::newRow("right: whole centre 97") << true << 0 << 194 << 97.0;
}

void tst_PreviewRendering::coordinateLinesCrossGraphicsView() {
    QFETCH(bool, onRight);
    QFETCH(int, viewLeft);
    QFETCH(int, viewRight);
    QFETCH(double, centreX);
    Globals g = PreviewGlobals(onRight);
    const QRgb foreground = ColourOf(g, Role::Foreground);

    const QImage image = Render(g);

    auto countForeground = [&](int x0, int x1, int y0, int y1) {
        int count = 0;
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) {
                count += PixelAt(image, x, y) == foreground ? 1 : 0;
            }
        }
        return count;
    };
    // A half-pixel centre may fall on either neighbour, but on exactly one row and one column.
    const int columnLow = int(std::floor(centreX));
    const int columnHigh = int(std::ceil(centreX));
    // On row 30, the seven columns around the centre hold exactly one foreground pixel, so the
    // vertical line is one pixel wide. Rows 75 to 82 of column 120 do the same for the horizontal
    // line; the view's rows 17 to 140 have 78.5 as their middle, so that line lies on row 78 or
    // 79.
    QCOMPARE(countForeground(columnLow - 3, columnHigh + 3, 30, 30), 1);
    QCOMPARE(countForeground(columnLow, columnHigh, 30, 30), 1);
    QCOMPARE(countForeground(120, 120, 75, 82), 1);
    QCOMPARE(countForeground(120, 120, 78, 79), 1);

    // Each line spans the graphics view between the bars and stops there.
    const int row = PixelAt(image, 120, 78) == foreground ? 78 : 79;
    const int column = PixelAt(image, columnLow, 30) == foreground ? columnLow : columnHigh;
    QCOMPARE(countForeground(viewLeft, viewRight, row, row), viewRight - viewLeft + 1);
    QCOMPARE(countForeground(column, column, 17, 140), 140 - 17 + 1);
    QCOMPARE(countForeground(column, column, 16, 16), 0);
    QCOMPARE(countForeground(column, column, 141, 141), 0);
}

void tst_PreviewRendering::boxFillsUntilFillIsTransparent() {
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Untouched);
    {
        // The painter is scoped so that it ends before the pixels are read.
        QPainter painter(&image);
        QPainterCanvas canvas(painter, image.rect());
        // A Box with value 0x0000FF draws red, so the value's low byte is red. Before
        // SetFillTransparent the interior is filled black. After it, only the outline is drawn,
        // corners included, and (6, 5) just past the corner stays untouched.
        canvas.Box(1, 1, 5, 5, 0x0000FF);
        canvas.SetFillTransparent();
        canvas.Box(11, 1, 15, 5, 0x0000FF);
    }
    const QRgb red = qRgb(0xFF, 0, 0);
    QCOMPARE(image.pixel(1, 1), red);
    QCOMPARE(image.pixel(5, 5), red);
    QCOMPARE(image.pixel(6, 5), Untouched);
    QCOMPARE(image.pixel(3, 3), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(15, 3), red);
    QCOMPARE(image.pixel(13, 3), Untouched);
}

QTEST_MAIN(tst_PreviewRendering)
#include "tst_PreviewRendering.moc"
