/*
 * Tests the preview's layout, painting and hover naming in DrawKorvix without any widget. Layout
 * tests call ComputeLayout on a default Globals and compare each region rectangle and centre line.
 * Paint tests build Globals with distinct colours, paint into a RecordingCanvas, and compare the
 * recorded lines with an expected list whose colours are written by role and filled in by
 * WithColours. Naming tests lay out the 245 by 157 area and check which region a point resolves
 * to, including edges and the bands around the centre lines.
 */
#include "DrawKorvix.h"
#include "RecordingCanvas.h"

#include <QtTest>

#include <limits>

namespace korvix {
// Lets QCOMPARE print a rectangle that differs.
char* toString(const LayoutRect& r) {
    // Formats the rectangle as (Left, Top, Right, Bottom); QTest::toString returns a string that
    // the test framework frees.
    return QTest::toString(
        QStringLiteral("(%1, %2, %3, %4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom));
}
} // namespace korvix

// Registers LayoutRect as a meta-type, so it can serve as a data column read by QFETCH and QTEST.
Q_DECLARE_METATYPE(korvix::LayoutRect)

using namespace korvix;

namespace {

// Two distinct entries, so a paint that swaps background and foreground fails.
constexpr int BackgroundEntry = 2;
constexpr int ForegroundEntry = 11;

// Every colour distinct, so a primitive in the wrong colour shows.
Globals ColouredGlobals() {
    // Entry i is (i*10+1, i*3+2, 200-i): entry 2 is (21, 8, 198) and entry 11 is (111, 35, 189),
    // and the first component alone keeps all 16 apart. SelectedPanelItemTextColor keeps its
    // default, since no expected call names it.
    Globals g;
    for (int i = 0; i < 16; ++i) {
        g.ColorTable[i] =
            RGBColor{std::uint8_t(i * 10 + 1), std::uint8_t(i * 3 + 2), std::uint8_t(200 - i)};
    }
    g.BackgroundColorIndex = BackgroundEntry;
    g.ForegroundColorIndex = ForegroundEntry;
    g.FixedFaceColor = {0xC0, 0xC1, 0xC2};
    g.FixedShadowColor = {0x80, 0x81, 0x82};
    g.GrayColor = {0x90, 0x91, 0x92};
    g.BlackColor = {0x10, 0x11, 0x12};
    return g;
}

// Writes the colours' role names in an expected paint as the values they stand for.
QStringList WithColours(QStringList calls, const Globals& g, int background, int foreground) {
    // Each role token is matched together with its leading space, so it cannot match inside the
    // comma-separated coordinates; " bg" becomes a space and the hex of that entry's colour.
    for (QString& call : calls) {
        call.replace(QLatin1String(" bg"),
                     QLatin1Char(' ') + RecordingCanvas::Hex(g.ColorTable[background].Value()));
        call.replace(QLatin1String(" fg"),
                     QLatin1Char(' ') + RecordingCanvas::Hex(g.ColorTable[foreground].Value()));
        call.replace(QLatin1String(" face"),
                     QLatin1Char(' ') + RecordingCanvas::Hex(g.FixedFaceColor.Value()));
        call.replace(QLatin1String(" shadow"),
                     QLatin1Char(' ') + RecordingCanvas::Hex(g.FixedShadowColor.Value()));
        call.replace(QLatin1String(" gray"),
                     QLatin1Char(' ') + RecordingCanvas::Hex(g.GrayColor.Value()));
        call.replace(QLatin1String(" black"),
                     QLatin1Char(' ') + RecordingCanvas::Hex(g.BlackColor.Value()));
    }
    return calls;
}

// The area most tests use; its layout is the first computeLayout row.
const PreviewScale ExampleArea{0, 0, 245, 157};

} // namespace

class tst_DrawKorvix : public QObject {
    Q_OBJECT

private slots:
    void computeLayout_data();
    void computeLayout();
    void paintDrawsRegionsInOrder_data();
    void paintDrawsRegionsInOrder();
    void paintTakesColourEntryOfIndex_data();
    void paintTakesColourEntryOfIndex();
    void paintRecomputesOnlyWhileLayoutDirty();
    void nameRegion_data();
    void nameRegion();
};

// In every row the bars are a tenth of the area height, rounded half to even: 157 gives 15.7 to
// 16, 165 gives 16.5 to 16, and 175 gives 17.5 to 18. The insert bar takes the same height at the
// bottom, and the bench and graphics view fill the rows in between.
void tst_DrawKorvix::computeLayout_data() {
    QTest::addColumn<PreviewScale>("area");
    QTest::addColumn<bool>("onRight");
    QTest::addColumn<LayoutRect>("iconBar");
    QTest::addColumn<LayoutRect>("insertBar");
    QTest::addColumn<LayoutRect>("workBench");
    QTest::addColumn<LayoutRect>("listView");
    QTest::addColumn<LayoutRect>("scrollBar");
    QTest::addColumn<LayoutRect>("graphicsView");
    QTest::addColumn<double>("centreX");
    QTest::addColumn<double>("centreY");

    // The bench is a fifth of the width (245 / 5 = 49, 225 / 5 = 45), and the graphics view starts
    // one pixel past it at 50. The centre lines sit midway: (50 + 245) / 2 = 147.5 and (17 + 140)
    // / 2 = 78.5.
    QTest::newRow("245x157 bench left")
        << ExampleArea << false << LayoutRect{0, 0, 245, 16} << LayoutRect{0, 141, 245, 157}
        << LayoutRect{0, 17, 49, 140} << LayoutRect{5, 85, 44, 140} << LayoutRect{38, 86, 43, 139}
        << LayoutRect{50, 17, 245, 140} << 147.5 << 78.5;
    // The right-hand bench is one pixel wider: its left edge subtracts one more.
    QTest::newRow("245x157 bench right")
        << ExampleArea << true << LayoutRect{0, 0, 245, 16} << LayoutRect{0, 141, 245, 157}
        << LayoutRect{195, 17, 245, 140} << LayoutRect{200, 85, 240, 140}
        << LayoutRect{234, 86, 239, 139} << LayoutRect{0, 17, 194, 140} << 97.0 << 78.5;
    // 16.5 rounds down to the even 16.
    QTest::newRow("165 high: bar height 16.5 to 16")
        << PreviewScale{0, 0, 245, 165} << false << LayoutRect{0, 0, 245, 16}
        << LayoutRect{0, 149, 245, 165} << LayoutRect{0, 17, 49, 148} << LayoutRect{5, 89, 44, 148}
        << LayoutRect{38, 90, 43, 147} << LayoutRect{50, 17, 245, 148} << 147.5 << 82.5;
    // 17.5 rounds up to the even 18.
    QTest::newRow("175 high: bar height 17.5 to 18")
        << PreviewScale{0, 0, 245, 175} << false << LayoutRect{0, 0, 245, 18}
        << LayoutRect{0, 157, 245, 175} << LayoutRect{0, 19, 49, 156} << LayoutRect{5, 94, 44, 156}
        << LayoutRect{38, 95, 43, 155} << LayoutRect{50, 19, 245, 156} << 147.5 << 87.5;
    // The scale values themselves round half to even: 244.5 to 244, 157.5 to 158.
    QTest::newRow("fractional scale 244.5x157.5")
        << PreviewScale{0.4, -0.4, 244.5, 157.5} << false << LayoutRect{0, 0, 244, 16}
        << LayoutRect{0, 142, 244, 158} << LayoutRect{0, 17, 49, 141} << LayoutRect{5, 85, 44, 141}
        << LayoutRect{38, 86, 43, 140} << LayoutRect{50, 17, 244, 141} << 147.0 << 79.0;
    // A bench 45 wide: a tenth is 4.5, and the sums 4.5 and 40.5 go to the even 4 and 40.
    QTest::newRow("225 wide bench left: list edges to even")
        << PreviewScale{0, 0, 225, 157} << false << LayoutRect{0, 0, 225, 16}
        << LayoutRect{0, 141, 225, 157} << LayoutRect{0, 17, 45, 140} << LayoutRect{4, 85, 40, 140}
        << LayoutRect{35, 86, 39, 139} << LayoutRect{46, 17, 225, 140} << 135.5 << 78.5;
    // The same on the right: 179.5 and 215.5 go to the even 180 and 216.
    QTest::newRow("220 wide bench right: list edges to even")
        << PreviewScale{0, 0, 220, 157} << true << LayoutRect{0, 0, 220, 16}
        << LayoutRect{0, 141, 220, 157} << LayoutRect{175, 17, 220, 140}
        << LayoutRect{180, 85, 216, 140} << LayoutRect{211, 86, 215, 139}
        << LayoutRect{0, 17, 174, 140} << 87.0 << 78.5;
}

// A default Globals with only MenuOnRight set is enough, because ComputeLayout writes all six
// rectangles and the centre lines derive from GraphicsViewRect alone.
void tst_DrawKorvix::computeLayout() {
    QFETCH(PreviewScale, area);
    QFETCH(bool, onRight);
    Globals g;
    g.MenuOnRight = onRight;

    DrawKorvix::ComputeLayout(g, area.Left, area.Top, area.Width, area.Height);

    QTEST(g.IconBarRect, "iconBar");
    QTEST(g.InsertBarRect, "insertBar");
    QTEST(g.WorkBenchRect, "workBench");
    QTEST(g.ListViewRect, "listView");
    QTEST(g.ScrollBarRect, "scrollBar");
    QTEST(g.GraphicsViewRect, "graphicsView");
    QTEST(DrawKorvix::CenterLineX(g.GraphicsViewRect), "centreX");
    QTEST(DrawKorvix::CenterLineY(g.GraphicsViewRect), "centreY");
}

// SetFillTransparent comes before the only Box call, so in QPainterCanvas the scroll bar's black
// outline is drawn without a black fill over the gray.
void tst_DrawKorvix::paintDrawsRegionsInOrder_data() {
    QTest::addColumn<bool>("onRight");
    QTest::addColumn<QStringList>("expected");

    // Each region is a face fill followed by shadow lines along its right and bottom edges. The
    // list view fills with the background colour, the scroll bar with gray plus a black outline,
    // and the two centre lines end the paint in the foreground colour.
    QTest::newRow("bench left") << false
                                << QStringList{"SetBackground bg",
                                               "SetFillTransparent",
                                               "FilledBox 0,0,245,16 face",
                                               "Line 245,0,245,16 shadow",
                                               "Line 0,16,245,16 shadow",
                                               "FilledBox 0,141,245,157 face",
                                               "Line 245,141,245,157 shadow",
                                               "Line 0,157,245,157 shadow",
                                               "FilledBox 0,17,49,140 face",
                                               "Line 49,17,49,140 shadow",
                                               "Line 0,140,49,140 shadow",
                                               "FilledBox 5,85,44,140 bg",
                                               "Line 44,85,44,140 shadow",
                                               "Line 5,140,44,140 shadow",
                                               "FilledBox 38,86,43,139 gray",
                                               "Box 38,86,43,139 black",
                                               "Line 50,78.5,245,78.5 fg",
                                               "Line 147.5,17,147.5,140 fg"};
    // With the bench on the right the order stays the same; only the x coordinates change, and the
    // centre lines span the graphics view from 0 to 194.
    QTest::newRow("bench right") << true
                                 << QStringList{"SetBackground bg",
                                                "SetFillTransparent",
                                                "FilledBox 0,0,245,16 face",
                                                "Line 245,0,245,16 shadow",
                                                "Line 0,16,245,16 shadow",
                                                "FilledBox 0,141,245,157 face",
                                                "Line 245,141,245,157 shadow",
                                                "Line 0,157,245,157 shadow",
                                                "FilledBox 195,17,245,140 face",
                                                "Line 245,17,245,140 shadow",
                                                "Line 195,140,245,140 shadow",
                                                "FilledBox 200,85,240,140 bg",
                                                "Line 240,85,240,140 shadow",
                                                "Line 200,140,240,140 shadow",
                                                "FilledBox 234,86,239,139 gray",
                                                "Box 234,86,239,139 black",
                                                "Line 0,78.5,194,78.5 fg",
                                                "Line 97,17,97,140 fg"};
}

// Setting LayoutDirty makes PaintPreview lay out ExampleArea first, and the test also checks that
// the flag is cleared afterwards.
void tst_DrawKorvix::paintDrawsRegionsInOrder() {
    QFETCH(bool, onRight);
    QFETCH(QStringList, expected);
    Globals g = ColouredGlobals();
    g.MenuOnRight = onRight;
    g.LayoutDirty = true;
    RecordingCanvas canvas;

    DrawKorvix::PaintPreview(g, canvas, ExampleArea);

    QCOMPARE(canvas.Calls, WithColours(expected, g, BackgroundEntry, ForegroundEntry));
    QCOMPARE(g.LayoutDirty, false);
}

void tst_DrawKorvix::paintTakesColourEntryOfIndex_data() {
    QTest::addColumn<float>("backgroundIndex");
    QTest::addColumn<float>("foregroundIndex");
    QTest::addColumn<int>("backgroundEntry");
    QTest::addColumn<int>("foregroundEntry");

    QTest::newRow("first and last entries") << 0.0f << 15.0f << 0 << 15;
    // The float index rounds half to even: 2.5 goes to 2 and 3.5 goes to 4.
    QTest::newRow("halves round to even") << 2.5f << 3.5f << 2 << 4;
    QTest::newRow("spare entry 16 is black") << 16.0f << 16.0f << 16 << 16;
    // Any index that rounds outside 0 to 16, such as 17, 300, -1, or -0.6 rounding to -1, falls
    // back to entry 16.
    QTest::newRow("past the table draws black") << 17.0f << 300.0f << 16 << 16;
    QTest::newRow("negative draws black") << -1.0f << -0.6f << 16 << 16;
    // NaN and infinity resolve to entry 16 as well.
    QTest::newRow("not a number draws black") << std::numeric_limits<float>::quiet_NaN()
                                              << std::numeric_limits<float>::infinity() << 16 << 16;
}

void tst_DrawKorvix::paintTakesColourEntryOfIndex() {
    QFETCH(float, backgroundIndex);
    QFETCH(float, foregroundIndex);
    QFETCH(int, backgroundEntry);
    QFETCH(int, foregroundEntry);
    Globals g = ColouredGlobals();
    g.BackgroundColorIndex = backgroundIndex;
    g.ForegroundColorIndex = foregroundIndex;
    g.LayoutDirty = true;
    RecordingCanvas canvas;
    const auto table = g.ColorTable; // as the user set it, before anything paints

    DrawKorvix::PaintPreview(g, canvas, ExampleArea);

    // The spare entry is black by definition, not by whatever the record holds there.
    const auto colour = [&table](int entry) {
        return RecordingCanvas::Hex(entry < 16 ? table[std::size_t(entry)].Value() : 0x000000u);
    };
    const QString bg = colour(backgroundEntry);
    const QString fg = colour(foregroundEntry);
    // Call 0 is the background, call 11 the list-view fill, and calls 16 and 17 the two centre
    // lines; the count of 18 shows the rest of the paint kept its shape.
    QCOMPARE(canvas.Calls.size(), 18);
    QCOMPARE(canvas.Calls.at(0), "SetBackground " + bg);
    QCOMPARE(canvas.Calls.at(11), "FilledBox 5,85,44,140 " + bg);
    QCOMPARE(canvas.Calls.at(16), "Line 50,78.5,245,78.5 " + fg);
    QCOMPARE(canvas.Calls.at(17), "Line 147.5,17,147.5,140 " + fg);
}

// The first paint lays out and clears LayoutDirty. The second paint, with the side changed and a
// 100 by 100 area but the flag clear, must repeat the same calls. Only setting the flag again
// moves the bench to 195 through 245.
void tst_DrawKorvix::paintRecomputesOnlyWhileLayoutDirty() {
    Globals g = ColouredGlobals();
    g.LayoutDirty = true;
    RecordingCanvas first;
    DrawKorvix::PaintPreview(g, first, ExampleArea);

    // A side change without LayoutDirty, or a different area, must not move the regions.
    g.MenuOnRight = true;
    RecordingCanvas unchanged;
    DrawKorvix::PaintPreview(g, unchanged, PreviewScale{0, 0, 100, 100});
    QCOMPARE(unchanged.Calls, first.Calls);
    QCOMPARE(g.WorkBenchRect, (LayoutRect{0, 17, 49, 140}));

    g.LayoutDirty = true;
    RecordingCanvas moved;
    DrawKorvix::PaintPreview(g, moved, ExampleArea);
    QCOMPARE(g.WorkBenchRect, (LayoutRect{195, 17, 245, 140}));
    // Call 8 is the work-bench fill; entries 0 and 0 are passed because only the face token is
    // replaced.
    QCOMPARE(moved.Calls.at(8), WithColours({"FilledBox 195,17,245,140 face"}, g, 0, 0).at(0));
    QCOMPARE(g.LayoutDirty, false);
}

void tst_DrawKorvix::nameRegion_data() {
    QTest::addColumn<bool>("onRight");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QString>("name");

    const QString icon = "Icon Bar", insert = "Insert Bar", scroll = "Scroll bar",
                  list = "List View", bench = "Work Bench", line = "Coordinate Line",
                  view = "Graphics View";

    // Rectangle edges count as inside: the icon bar covers y from 0 to 16 inclusive and x up to
    // 245.
    QTest::newRow("icon bar top-left corner") << false << 0.f << 0.f << icon;
    QTest::newRow("icon bar bottom row") << false << 100.f << 16.f << icon;
    QTest::newRow("icon bar right edge at SW") << false << 245.f << 5.f << icon;
    // The bars and the work bench take precedence over the centre-line bands, and the scroll bar
    // takes precedence over the list view.
    QTest::newRow("icon bar wins over the vertical band") << false << 147.5f << 10.f << icon;
    // y 16.5 falls between the icon bar and the rows below it, and the point is named Graphics
    // View.
    QTest::newRow("just below icon bar") << false << 100.f << 16.5f << view;
    QTest::newRow("insert bar top row") << false << 100.f << 141.f << insert;
    QTest::newRow("insert bar bottom row at SH") << false << 30.f << 157.f << insert;
    QTest::newRow("scroll bar before list view") << false << 40.f << 100.f << scroll;
    QTest::newRow("scroll bar corner") << false << 38.f << 86.f << scroll;
    QTest::newRow("list view left of scroll bar") << false << 37.9f << 100.f << list;
    QTest::newRow("list view row above scroll bar") << false << 40.f << 85.f << list;
    QTest::newRow("list view row below scroll bar") << false << 40.f << 140.f << list;
    QTest::newRow("work bench above list view") << false << 20.f << 50.f << bench;
    QTest::newRow("work bench beside list view") << false << 46.f << 100.f << bench;
    QTest::newRow("work bench right edge") << false << 49.f << 30.f << bench;
    QTest::newRow("work bench wins over horizontal band") << false << 20.f << 78.5f << bench;
    QTest::newRow("graphics view left edge") << false << 50.f << 30.f << view;
    // Around centre x 147.5 the vertical band reaches 2 pixels either side, 145.5 to 149.5
    // inclusive; the horizontal band likewise spans 76.5 to 80.5 around 78.5.
    QTest::newRow("half-pixel band low end 145.5") << false << 145.5f << 30.f << line;
    QTest::newRow("half-pixel band 146") << false << 146.f << 30.f << line;
    QTest::newRow("half-pixel band 149") << false << 149.f << 30.f << line;
    QTest::newRow("half-pixel band high end 149.5") << false << 149.5f << 30.f << line;
    QTest::newRow("left of half-pixel band 145") << false << 145.f << 30.f << view;
    QTest::newRow("right of half-pixel band 150") << false << 150.f << 30.f << view;
    QTest::newRow("horizontal band low end 76.5") << false << 100.f << 76.5f << line;
    QTest::newRow("horizontal band high end 80.5") << false << 240.f << 80.5f << line;
    QTest::newRow("above horizontal band 76") << false << 100.f << 76.f << view;
    QTest::newRow("below horizontal band 81") << false << 100.f << 81.f << view;
    // On the right the centre x is 97, so the band runs from 95 to 99.
    QTest::newRow("right: whole-pixel band 95") << true << 95.f << 30.f << line;
    QTest::newRow("right: whole-pixel band 99") << true << 99.f << 30.f << line;
    QTest::newRow("right: left of band 94.9") << true << 94.9f << 30.f << view;
    QTest::newRow("right: right of band 99.1") << true << 99.1f << 30.f << view;
    QTest::newRow("right: graphics view right edge") << true << 194.f << 30.f << view;
    QTest::newRow("right: work bench left edge") << true << 195.f << 30.f << bench;
    QTest::newRow("right: scroll bar before list view") << true << 236.f << 100.f << scroll;
    QTest::newRow("right: list view") << true << 210.f << 100.f << list;
    QTest::newRow("right: left of list view") << true << 199.f << 100.f << bench;
}

void tst_DrawKorvix::nameRegion() {
    QFETCH(bool, onRight);
    QFETCH(float, x);
    QFETCH(float, y);
    Globals g;
    g.MenuOnRight = onRight;
    // Lays out ExampleArea's 245 by 157 directly, with no LayoutDirty flag and no paint.
    DrawKorvix::ComputeLayout(g, 0, 0, 245, 157);

    const std::string_view name = DrawKorvix::NameRegionAt(g, x, y);

    QTEST(QString::fromLatin1(name.data(), qsizetype(name.size())), "name");
}

// No application object is needed, because nothing here creates a widget or a painter.
QTEST_APPLESS_MAIN(tst_DrawKorvix)
#include "tst_DrawKorvix.moc"
