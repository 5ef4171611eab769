/*
 * Checks the names and descriptions that Qt's accessibility interfaces give a screen reader for
 * the main window's controls. Each test builds its own harness: KeyboardHarness with both colour
 * tabs and the default sample file, or ColorTabHarness with the file from Tables(). Spoken fetches
 * a widget's interface and reads one of its texts. The tests compare that text with fixed strings
 * built from the loaded tables, then edit, paste or reload and check that the names follow the
 * stored colours.
 */
#include "KeyboardHarness.h"

#include <QAccessible>
#include <QSlider>
#include <QtTest>

using namespace korvix;

namespace {

// Reads one accessible text of the widget, the name by default; a widget with no interface yields
// the marker "<no interface>", which is not empty.
QString Spoken(QWidget* w, QAccessible::Text which = QAccessible::Name) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface != nullptr ? iface->text(which) : QStringLiteral("<no interface>");
}

QString Spoken(const KeyboardHarness& h, const char* name,
               QAccessible::Text which = QAccessible::Name) {
    // Finds the control by its object name, which for a swatch array carries the index, as in
    // "picArray(3)".
    return Spoken(h.window->Control(QLatin1String(name)), which);
}

// Entry 3 is (159, 75, 216); the graphics view names entry 4 and the coordinate lines entry 9.
SampleTables Tables() {
    SampleTables t;
    // Entry 3 gets its own colour in place of the sample's 53/208/127, and slot 7 names entry 3 in
    // place of 7, so a name built from a wrong entry or slot differs.
    t.colors[3] = RGBColor{159, 75, 216};
    t.background = 4;
    t.foreground = 9;
    t.index[7] = 3;
    return t;
}

} // namespace

class tst_AccessibleNames : public QObject {
    Q_OBJECT

private slots:
    void everyControlHasAName();
    void labelsNameTheirControls_data();
    void labelsNameTheirControls();
    void swatchesSayWhatTheyShow_data();
    void swatchesSayWhatTheyShow();
    void swatchNamesFollowAnEdit();
    void swatchNamesFollowALoad();
    void previewGivesItsRegions();
};

void tst_AccessibleNames::everyControlHasAName() {
    KeyboardHarness h;
    // On failure the message is the object name of the widget whose name came back empty.
    for (QWidget* w : h.window->Tree().All()) {
        QVERIFY2(!Spoken(w).isEmpty(), qPrintable(w->objectName()));
    }
}

void tst_AccessibleNames::labelsNameTheirControls_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("text box") << "txtUName"
                              << "User Name";
    QTest::newRow("text box without an access key") << "txtTimeMemory"
                                                    << "Time Memory";
    QTest::newRow("up-down, by its box's label") << "updwnMaxElements"
                                                 << "Maximum Number of Elements in Process Model";
    QTest::newRow("up-down of the steps") << "updwnMaxSteps"
                                          << "Maximum Number of Steps in a single job";
    QTest::newRow("slider") << "sldGreen"
                            << "Green";
    QTest::newRow("the slider's box") << "txtGreen"
                                      << "Green";
    QTest::newRow("page") << "frmTabStrip(1)"
                          << "Color Table";
    QTest::newRow("button") << "cmdAdvColor"
                            << "Advanced Color...";
}

void tst_AccessibleNames::labelsNameTheirControls() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    KeyboardHarness h;
    // The ampersand that marks an access key is dropped before comparing, so a label's access key
    // does not change the expected name.
    QCOMPARE(Spoken(h, control.toLatin1().constData()).remove(QLatin1Char('&')), name);
}

void tst_AccessibleNames::swatchesSayWhatTheyShow_data() {
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<QString>("name");
    const SampleTables t = Tables();
    // Builds an entry's spoken colour from the same tables the test loads; rgb(3) gives "red 159,
    // green 75, blue 216".
    const auto rgb = [&t](int entry) {
        const RGBColor& c = t.colors[std::size_t(entry)];
        return QStringLiteral("red %1, green %2, blue %3").arg(c.Red).arg(c.Green).arg(c.Blue);
    };
    QTest::newRow("entry swatch") << "picArray(3)"
                                  << "Color table entry 3: red 159, green 75, blue 216";
    QTest::newRow("its twin") << "picCTbl(3)"
                              << "Color table entry 3: red 159, green 75, blue 216";
    QTest::newRow("graphics view") << "picGRView"
                                   << "Graphics View color: entry 4";
    QTest::newRow("coordinate lines") << "picCoord"
                                      << "Coordinate Lines color: entry 9";
    QTest::newRow("index swatch") << "picClrIndex(7)"
                                  << "Color table index 7: entry 3, " + rgb(3);
    // Slot 13 names entry 16, past the sixteen entries the file writes, and it is spoken as black,
    // with all three components zero.
    QTest::newRow("index swatch of entry 16")
        << "picClrIndex(13)"
        << QStringLiteral("Color table index 13: entry 16, red 0, green 0, blue 0");
}

void tst_AccessibleNames::swatchesSayWhatTheyShow() {
    QFETCH(QString, swatch);
    QFETCH(QString, name);
    ColorTabHarness h;
    // Only the Color Table editor is attached here, and the names are read straight after the
    // load, without showing the window.
    h.Open(Tables());
    QCOMPARE(Spoken(h.window->Control(swatch)), name);
}

void tst_AccessibleNames::swatchNamesFollowAnEdit() {
    ColorTabHarness h;
    h.Open(Tables());
    // Points the graphics view at entry 3, so its description must also follow the edit of entry
    // 3; the coordinate lines keep entry 9.
    h.SetViewEntries(3, 9);
    QVERIFY(h.ShowColorTab());
    // Keyboard focus alone makes entry 3 the selected entry, so the slider key edits that entry.
    h.Focus(3);
    QTest::keyClick(h.Slider("Red"), Qt::Key_End); // red 159 -> 255
    const QString now = QStringLiteral("red 255, green 75, blue 216");
    // One key press must rename all four swatches that show entry 3: the entry, its twin, index
    // slot 7 and the selected-colour swatch.
    QCOMPARE(Spoken(h.picArray(3)), "Color table entry 3: " + now);
    QCOMPARE(Spoken(h.picCTbl(3)), "Color table entry 3: " + now);
    QCOMPARE(Spoken(h.picClrIndex(7)), "Color table index 7: entry 3, " + now);
    QCOMPARE(Spoken(h.Pic("picShowColor")), "Selected color: " + now);
    QVERIFY2(Spoken(h.Pic("picGRView"), QAccessible::Description).contains(now),
             qPrintable(Spoken(h.Pic("picGRView"), QAccessible::Description)));

    // A paste on an index swatch names the new entry.
    QVERIFY(h.picArray(5)->Copy());
    // Pasting the copied entry 5 onto slot 7 replaces entry 3 there, so the name must now start
    // with entry 5.
    QVERIFY(h.picClrIndex(7)->Paste());
    QVERIFY(Spoken(h.picClrIndex(7)).startsWith(QLatin1String("Color table index 7: entry 5, ")));
}

void tst_AccessibleNames::swatchNamesFollowALoad() {
    ColorTabHarness h;
    h.Open(Tables());
    // The second file differs only in entry 3 and in the graphics view's entry, so a name kept
    // from the first load would fail.
    SampleTables other = Tables();
    other.colors[3] = RGBColor{1, 2, 3};
    other.background = 12;
    // Nothing was edited, so IsDirty is false and Open queues no answer to a save prompt.
    h.Open(other, QStringLiteral("Other.ini"));
    QCOMPARE(Spoken(h.picArray(3)), QStringLiteral("Color table entry 3: red 1, green 2, blue 3"));
    QCOMPARE(Spoken(h.Pic("picGRView")), QStringLiteral("Graphics View color: entry 12"));
}

void tst_AccessibleNames::previewGivesItsRegions() {
    KeyboardHarness h;
    QWidget* preview = h.window->Control(QStringLiteral("picKorvixWindow"));
    QCOMPARE(Spoken(preview), QStringLiteral("Korvix Main Window preview"));
    const QString regions = Spoken(preview, QAccessible::Description);
    // The sample file's graphics view uses entry 5 and its coordinate lines entry 9, so the
    // description must give both entries as well as the five layout regions.
    for (const char* region : {"Icon Bar", "Insert Bar", "Scroll bar", "List View", "Work Bench",
                               "Graphics View", "Coordinate Lines", "entry 5", "entry 9"}) {
        QVERIFY2(regions.contains(QLatin1String(region)), qPrintable(regions));
    }
}

QTEST_MAIN(tst_AccessibleNames)
#include "tst_AccessibleNames.moc"
