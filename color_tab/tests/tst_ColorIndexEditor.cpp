/*
 * Tests how colour-table swatches act as drag sources for the sixteen index swatches. A first
 * press on a table swatch selects it, raises it and arms it by switching its drag mode to
 * Automatic. A later press that moves starts a drag, and dropping that drag on an index swatch
 * writes the entry into ColorTableIndex, repaints the target and disarms the source. Each test
 * opens the sample tables in a fresh harness and usually shows the colour tab. Tests of refused or
 * ignored gestures compare a State snapshot taken before with one taken after, and expect no
 * Differences.
 */
#include "ColorTabHarness.h"
#include "SwatchDrop.h"

#include <QMimeData>
#include <QtTest>

using namespace korvix;

namespace {

// Painted over swatches before an action, so that a later comparison shows which backgrounds the
// action painted again.
constexpr std::uint32_t kJunk = 0x010203;

// A swatch counts as armed only in Automatic drag mode; index swatches are expected to stay
// Manual.
bool Armed(const PictureBox* box) {
    return box->GetDragMode() == PictureBox::DragMode::Automatic;
}

// Whether target lets a drag of source in at all, as the pointer entering it asks.
bool AcceptsDragEnter(PictureBox& source, PictureBox& target) {
    // The enter event carries the data a drag from source would carry and is sent straight to the
    // centre of target with a copy action, so no real pointer drag is needed and acceptance is
    // read back from the event.
    const std::unique_ptr<QMimeData> data = PictureBox::MakeDragData(source);
    QDragEnterEvent enter(target.rect().center(), Qt::CopyAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    return enter.isAccepted();
}

} // namespace

class tst_ColorIndexEditor : public QObject {
    Q_OBJECT

private slots:
    void pressSelectsAndArms();
    void firstPressNeverDrags();
    void pressMirrorsTheSampleAndLeavesIsDirty();
    void pressOnArmedSwatchDoesNotSelect();
    void pressWithoutTheFocusSelectsFirst();
    void drop_data();
    void drop();
    void refusedDrops_data();
    void refusedDrops();
    void dropElsewhereLeavesTheSourceArmed();
    void indexSwatchesNeverDrag();
};

// One click selects entry 3, raises it and sets IsDirty; the loop then checks that exactly one of
// the sixteen swatches, the clicked one, is armed.
void tst_ColorIndexEditor::pressSelectsAndArms() {
    ColorTabHarness h;
    h.Open(SampleTables{});
    QVERIFY(h.ShowColorTab());

    QTest::mouseClick(h.picArray(3), Qt::LeftButton);

    QCOMPARE(h.g.SelectedEntry, 3);
    QVERIFY(!h.picArray(3)->IsFlat());
    QVERIFY(h.g.IsDirty);
    QVERIFY(Armed(h.picArray(3)));
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(Armed(h.picArray(i)), i == 3);
    }
}

// The press that selects and arms a swatch does not drag it, however the pointer then moves;
// a drag starts from the next press.
void tst_ColorIndexEditor::firstPressNeverDrags() {
    ColorTabHarness h;
    h.Open(SampleTables{});
    QVERIFY(h.ShowColorTab());

    // PressAndMoveDrags gives false and then true for the same swatch, so arming takes effect from
    // the next press, not the one that armed it.
    QVERIFY2(!PressAndMoveDrags(*h.picArray(3)), "the first press");
    QCOMPARE(h.g.SelectedEntry, 3);
    QVERIFY(!h.picArray(3)->IsFlat());
    QVERIFY(Armed(h.picArray(3)));

    QVERIFY2(PressAndMoveDrags(*h.picArray(3)), "the next press");
    QVERIFY(Armed(h.picArray(3)));
}

// Entry 9 is made both view entries and is focused first, so the press lands on the swatch already
// selected; IsDirty is cleared after that to show such a press repaints without marking a change.
void tst_ColorIndexEditor::pressMirrorsTheSampleAndLeavesIsDirty() {
    ColorTabHarness h;
    const SampleTables tables;
    h.Open(tables);
    QVERIFY(h.ShowColorTab());
    h.SetViewEntries(9, 9);
    h.Focus(9);
    h.g.IsDirty = false;
    // Spoil every place that shows entry 9; the press paints them from the sample.
    h.picArray(9)->SetBackColor(kJunk);
    h.picCTbl(9)->SetBackColor(kJunk);
    h.Pic("picGRView")->SetBackColor(kJunk);
    h.Pic("picCoord")->SetBackColor(kJunk);
    h.picClrIndex(9)->SetBackColor(kJunk);
    // The assertions below expect index swatches 9 and 14 to show entry 9, so the sample index
    // names entry 9 at both positions.
    h.picClrIndex(14)->SetBackColor(kJunk);

    QTest::mousePress(h.picArray(9), Qt::LeftButton);
    QTest::mouseRelease(h.picArray(9), Qt::LeftButton);

    const std::uint32_t color = tables.colors[9].Value();
    QCOMPARE(h.Pic("picShowColor")->BackColor(), color);
    QCOMPARE(h.picArray(9)->BackColor(), color);
    QCOMPARE(h.picCTbl(9)->BackColor(), color);
    QCOMPARE(h.Pic("picGRView")->BackColor(), color);
    QCOMPARE(h.Pic("picCoord")->BackColor(), color);
    QCOMPARE(h.picClrIndex(9)->BackColor(), color);
    QCOMPARE(h.picClrIndex(14)->BackColor(), color);
    QVERIFY(Armed(h.picArray(9)));
    QVERIFY(!h.g.IsDirty);
}

// Selecting 6 after 3 leaves 3 armed, because selecting another swatch does not disarm the earlier
// one; the snapshot is taken with 6 selected, so the click back on 3 must not move the selection.
void tst_ColorIndexEditor::pressOnArmedSwatchDoesNotSelect() {
    ColorTabHarness h;
    h.Open(SampleTables{});
    QVERIFY(h.ShowColorTab());
    QTest::mouseClick(h.picArray(3), Qt::LeftButton);
    QTest::mouseClick(h.picArray(6), Qt::LeftButton);
    QCOMPARE(h.g.SelectedEntry, 6);
    const TabState before = h.State();

    // An armed swatch starts a drag on a press that moves; without a move nothing happens.
    QTest::mouseClick(h.picArray(3), Qt::LeftButton);

    QCOMPARE(Differences(before, h.State()), QStringList{});
    QVERIFY(Armed(h.picArray(3)));
    QVERIFY(Armed(h.picArray(6)));
}

void tst_ColorIndexEditor::pressWithoutTheFocusSelectsFirst() {
    ColorTabHarness h;
    const SampleTables tables;
    h.Open(tables);
    // Not shown, so not active: the press gives no focus and no selection runs before it.
    QTest::mouseClick(h.picArray(5), Qt::LeftButton);
    QVERIFY(!h.picArray(5)->hasFocus());

    // Without a preceding focus-in, the press itself selects: it paints the swatch and the sample
    // from the loaded table and arms the swatch.
    QCOMPARE(h.g.SelectedEntry, 5);
    QCOMPARE(h.picArray(5)->BackColor(), tables.colors[5].Value());
    QCOMPARE(h.Pic("picShowColor")->BackColor(), tables.colors[5].Value());
    QVERIFY(!h.picArray(5)->IsFlat());
    QVERIFY(Armed(h.picArray(5)));
}

// Rows cover an ordinary target, a target that already names the dragged entry, and a drop of
// entry 0.
void tst_ColorIndexEditor::drop_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("index");
    QTest::newRow("entry 3 on index 7") << 3 << 7;
    // The index does not change in this row, yet drop() still expects IsDirty set and the source
    // disarmed.
    QTest::newRow("entry 5 on index 2, which names it already") << 5 << 2;
    QTest::newRow("entry 0 on index 13, which names black") << 0 << 13;
}

// IsDirty is cleared after arming, so the assertion after the drop shows that the drop itself set
// it; the snapshot lets the loop check the other fifteen index entries and swatches.
void tst_ColorIndexEditor::drop() {
    QFETCH(int, entry);
    QFETCH(int, index);
    ColorTabHarness h;
    const SampleTables tables;
    h.Open(tables);
    QVERIFY(h.ShowColorTab());
    QTest::mouseClick(h.picArray(entry), Qt::LeftButton);
    QVERIFY(Armed(h.picArray(entry)));
    h.g.IsDirty = false;
    const TabState before = h.State();

    QVERIFY(AcceptsDragEnter(*h.picArray(entry), *h.picClrIndex(index)));
    QVERIFY(SimulateSwatchDrop(*h.picArray(entry), *h.picClrIndex(index)));

    QCOMPARE(int(h.g.ColorTableIndex[index]), entry);
    QCOMPARE(h.picClrIndex(index)->BackColor(), tables.colors[entry].Value());
    QVERIFY(h.g.IsDirty);
    // An accepted drop disarms its source, while a refused drop or a drop elsewhere leaves it
    // armed.
    QVERIFY(!Armed(h.picArray(entry)));
    for (int k = 0; k < 16; ++k) {
        if (k != index) {
            QCOMPARE(h.g.ColorTableIndex[k], before.index[k]);
            QCOMPARE(h.picClrIndex(k)->BackColor(), before.picClrIndex[k]);
        }
    }

    // Disarmed, the next press selects and arms the swatch again instead of dragging it.
    h.Focus(entry == 0 ? 1 : 0);
    QTest::mouseClick(h.picArray(entry), Qt::LeftButton);
    // The focus change moved the selection to another entry, so SelectedEntry being entry again
    // proves the click selected once more.
    QCOMPARE(h.g.SelectedEntry, entry);
    QVERIFY(Armed(h.picArray(entry)));
}

// Each source is a swatch that is not a table swatch of this tab, named in the form the window's
// Pic lookup takes.
void tst_ColorIndexEditor::refusedDrops_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("twin from the User Interface tab") << "picCTbl(3)";
    QTest::newRow("another index swatch") << "picClrIndex(2)";
    QTest::newRow("graphics-view swatch") << "picGRView";
}

void tst_ColorIndexEditor::refusedDrops() {
    QFETCH(QString, source);
    ColorTabHarness h;
    h.Open(SampleTables{});
    QVERIFY(h.ShowColorTab());
    QTest::mouseClick(h.picArray(3), Qt::LeftButton);
    h.g.IsDirty = false;
    PictureBox* from = h.window->Pic(source);
    // A misspelt row name would give null here, and the dereferences below would then crash
    // instead of failing.
    QVERIFY(from != nullptr);
    const TabState before = h.State();

    // Both the enter event and the full drop must refuse, since accepting on entry and handling
    // the drop are separate steps.
    QVERIFY(!AcceptsDragEnter(*from, *h.picClrIndex(7)));
    QVERIFY(!SimulateSwatchDrop(*from, *h.picClrIndex(7)));

    QCOMPARE(Differences(before, h.State()), QStringList{});
}

// A table swatch dropped on the sample or on another table swatch is refused, keeps the whole
// state and stays armed.
void tst_ColorIndexEditor::dropElsewhereLeavesTheSourceArmed() {
    ColorTabHarness h;
    h.Open(SampleTables{});
    QVERIFY(h.ShowColorTab());
    QTest::mouseClick(h.picArray(3), Qt::LeftButton);
    const TabState before = h.State();

    QVERIFY(!SimulateSwatchDrop(*h.picArray(3), *h.Pic("picShowColor")));
    QVERIFY(!SimulateSwatchDrop(*h.picArray(3), *h.picArray(4)));

    QCOMPARE(Differences(before, h.State()), QStringList{});
    QVERIFY(Armed(h.picArray(3)));
}

// The two clicks repeat the select-then-press pattern that arms a table swatch; an index swatch
// stays Manual and the state does not change.
void tst_ColorIndexEditor::indexSwatchesNeverDrag() {
    ColorTabHarness h;
    h.Open(SampleTables{});
    QVERIFY(h.ShowColorTab());
    QTest::mouseClick(h.picArray(3), Qt::LeftButton);
    h.g.IsDirty = false;
    const TabState before = h.State();

    QTest::mouseClick(h.picClrIndex(4), Qt::LeftButton);
    QTest::mouseClick(h.picClrIndex(4), Qt::LeftButton);

    QCOMPARE(h.picClrIndex(4)->GetDragMode(), PictureBox::DragMode::Manual);
    QCOMPARE(Differences(before, h.State()), QStringList{});
}

QTEST_MAIN(tst_ColorIndexEditor)
#include "tst_ColorIndexEditor.moc"
