/*
 * Tests the editor of the sixteen colour-table entries: selection by focus, the red, green and
 * blue sliders and text boxes, and the colour dialog. Selecting an entry raises its swatch, seeds
 * the sample, sliders and boxes from the table and enables the controls. An edit by any path
 * writes the table entry and repaints each swatch that shows it, including the graphics-view
 * swatch, the coordinate swatch and any index swatch naming the entry. Rejected input is checked
 * with State snapshots and Differences, so it must change nothing at all. Loading a table again
 * reseeds the editor only when an entry is selected.
 */
#include "ColorTabHarness.h"
#include "SwatchGrab.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>

using namespace korvix;

namespace {

constexpr std::uint32_t kJunk = 0x010203;

// The colour the three sliders currently hold, so a test can compare it with a table entry.
RGBColor Components(const ColorTabHarness& h) {
    return RGBColor{std::uint8_t(h.Slider("Red")->value()),
                    std::uint8_t(h.Slider("Green")->value()),
                    std::uint8_t(h.Slider("Blue")->value())};
}

// The box texts exactly as shown, so a test sees the string rather than a parsed value.
QStringList Boxes(const ColorTabHarness& h) {
    return {h.Box("Red")->text(), h.Box("Green")->text(), h.Box("Blue")->text()};
}

// Decimal texts in red, green, blue order, as the boxes are expected to show them.
QStringList Texts(const RGBColor& c) {
    return {QString::number(c.Red), QString::number(c.Green), QString::number(c.Blue)};
}

// Each row of the edit test takes one of these three ways to change an entry.
enum class EditPath { Slider, Box, Dialog };
// Every move but ProgramSetValue must raise the green component and write it; ProgramSetValue must
// write nothing.
enum class SliderMove { ArrowKey, PageKey, EndKey, ThumbDrag, TrackClick, ProgramSetValue };

// Filled from the slider's current state so the style places the handle where the slider draws it;
// a press at that point grabs the thumb instead of paging along the track.
QPoint HandleCentre(QSlider& slider) {
    QStyleOptionSlider opt;
    opt.initFrom(&slider);
    opt.subControls = QStyle::SC_All;
    opt.orientation = slider.orientation();
    opt.minimum = slider.minimum();
    opt.maximum = slider.maximum();
    opt.sliderPosition = slider.sliderPosition();
    opt.sliderValue = slider.value();
    opt.singleStep = slider.singleStep();
    opt.pageStep = slider.pageStep();
    opt.tickPosition = slider.tickPosition();
    opt.tickInterval = slider.tickInterval();
    return slider.style()
        ->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &slider)
        .center();
}

} // namespace

// These declarations let addColumn and QFETCH carry these types in data rows.
Q_DECLARE_METATYPE(EditPath)
Q_DECLARE_METATYPE(SliderMove)
Q_DECLARE_METATYPE(korvix::RGBColor)

class tst_ColorTableEditor : public QObject {
    Q_OBJECT

private slots:
    void selection_data();
    void selection();
    void focusedEntryShowsItsColour_data();
    void focusedEntryShowsItsColour();
    void editsReachEveryPlaceThatShowsTheEntry_data();
    void editsReachEveryPlaceThatShowsTheEntry();
    void updateColorTableIndexRepaintsAllSixteen();
    void sliderMoves_data();
    void sliderMoves();
    void boxTexts_data();
    void boxTexts();
    void focusToAnotherWindowIsNotLeavingTheBox();
    void advancedColor_data();
    void advancedColor();
    void loadWhileSelectedReseedsTheEditor();
    void loadBeforeAnySelectionLeavesTheEditorAlone();
};

// Rows cover a first selection, a move to another entry, refocusing the selected entry and
// returning to an earlier one.
void tst_ColorTableEditor::selection_data() {
    QTest::addColumn<QList<int>>("entries");
    QTest::newRow("first selection is entry 0") << QList<int>{0};
    QTest::newRow("first selection is entry 5") << QList<int>{5};
    QTest::newRow("5 then 9") << QList<int>{5, 9};
    QTest::newRow("focus comes back to the selected entry") << QList<int>{9, 9};
    QTest::newRow("5, 9 and 5 again") << QList<int>{5, 9, 5};
}

void tst_ColorTableEditor::selection() {
    QFETCH(QList<int>, entries);
    ColorTabHarness h;
    const SampleTables tables;
    h.Open(tables);
    QVERIFY(h.ShowColorTab());
    QVERIFY(!h.Slider("Red")->isEnabled());

    int raised = 0;
    for (int n = 0; n < entries.size(); ++n) {
        const int entry = entries[n];
        if (n > 0) {
            // Leave the swatch, spoil what the selection must set again, then come back.
            h.Slider("Blue")->setFocus(Qt::TabFocusReason);
            h.picArray(raised)->SetBackColor(kJunk);
            h.Pic("picShowColor")->SetBackColor(kJunk);
            h.Slider("Green")->setValue(0);
            h.Box("Green")->setText(QStringLiteral("x"));
            h.g.IsDirty = false;
        }
        // Even a focus on the entry already selected must redo the selection, as the 9, 9 row
        // shows against the spoiled controls.
        h.Focus(entry);
        raised = entry;
    }

    const int last = entries.last();
    const std::uint32_t color = tables.colors[last].Value();
    QCOMPARE(h.g.SelectedEntry, last);
    // The editor's PreviousEntry must agree with SelectedEntry after every sequence.
    QCOMPARE(h.editor->PreviousEntry(), last);
    for (int i = 0; i < 16; ++i) {
        // Only the selected swatch is raised, and each swatch has its table colour, so the spoiled
        // swatch was painted again.
        QCOMPARE(h.picArray(i)->IsFlat(), i != last);
        QCOMPARE(h.picArray(i)->BackColor(), tables.colors[i].Value());
    }
    QCOMPARE(h.Pic("picShowColor")->BackColor(), color);
    QCOMPARE(h.picCTbl(last)->BackColor(), color);
    QCOMPARE(Components(h), tables.colors[last]);
    QCOMPARE(Boxes(h), Texts(tables.colors[last]));
    // IsDirty is set again even in the 9, 9 row, where the selection does not move.
    QVERIFY(h.g.IsDirty);
    for (const char* name : {"lblRed", "sldRed", "txtRed", "lblGreen", "sldGreen", "txtGreen",
                             "lblBlue", "sldBlue", "txtBlue", "cmdAdvColor"}) {
        QVERIFY2(h.window->Control(QLatin1String(name))->isEnabled(), name);
    }
}

// Each row puts the listed colour on one entry before the tables are opened.
void tst_ColorTableEditor::focusedEntryShowsItsColour_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<RGBColor>("colour");
    QTest::newRow("entry 1 #102048") << 1 << RGBColor{0x10, 0x20, 0x48};
    QTest::newRow("entry 4 white") << 4 << RGBColor{0xFF, 0xFF, 0xFF};
    QTest::newRow("entry 0 black") << 0 << RGBColor{0, 0, 0};
    QTest::newRow("entry 15 light grey") << 15 << RGBColor{0xC0, 0xC0, 0xC0};
}

// The selected entry usually holds the focus: its frame must leave the colour itself alone.
void tst_ColorTableEditor::focusedEntryShowsItsColour() {
    QFETCH(int, entry);
    QFETCH(RGBColor, colour);
    ColorTabHarness h;
    SampleTables tables;
    tables.colors[entry] = colour;
    h.Open(tables);
    QVERIFY(h.ShowColorTab());
    // As after the keyboard was used, when the frame shows.
    h.window->setAttribute(Qt::WA_KeyboardFocusChange);
    h.Focus(entry);
    QVERIFY(h.picArray(entry)->hasFocus());

    QCOMPARE(h.picArray(entry)->BackColor(), colour.Value());
    // The focus frame must show, yet the call with 1 finds no other colour, and the sample shows
    // the entry's colour alone.
    QVERIFY2(PixelsNotOfColour(*h.picArray(entry)) > 0, "the frame shows");
    QCOMPARE(PixelsNotOfColour(*h.picArray(entry), 1), 0);
    QCOMPARE(PixelsNotOfColour(*h.Pic("picShowColor")), 0);
}

// Each path runs four rows, in which the edited entry is the background, the foreground, both or
// neither; that decides whether picGRView and picCoord must change.
void tst_ColorTableEditor::editsReachEveryPlaceThatShowsTheEntry_data() {
    QTest::addColumn<EditPath>("path");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("background");
    QTest::addColumn<int>("foreground");
    const std::pair<EditPath, const char*> paths[] = {
        {EditPath::Slider, "slider"}, {EditPath::Box, "box"}, {EditPath::Dialog, "dialog"}};
    for (const auto& [path, name] : paths) {
        QTest::addRow("%s: background entry", name) << path << 5 << 5 << 9;
        QTest::addRow("%s: foreground entry", name) << path << 9 << 5 << 9;
        QTest::addRow("%s: background and foreground entry", name) << path << 3 << 3 << 3;
        QTest::addRow("%s: entry of neither view", name) << path << 1 << 5 << 9;
    }
}

void tst_ColorTableEditor::editsReachEveryPlaceThatShowsTheEntry() {
    QFETCH(EditPath, path);
    QFETCH(int, entry);
    QFETCH(int, background);
    QFETCH(int, foreground);
    ColorTabHarness h;
    const SampleTables tables;
    h.Open(tables);
    QVERIFY(h.ShowColorTab());
    h.SetViewEntries(background, foreground);
    h.Focus(entry);
    const TabState before = h.State();

    RGBColor expected = tables.colors[entry];
    switch (path) {
    case EditPath::Slider:
        QTest::keyClick(h.Slider("Red"), Qt::Key_End);
        expected.Red = 255;
        break;
    case EditPath::Box:
        h.Box("Green")->setFocus(Qt::TabFocusReason);
        h.Box("Green")->setText(QStringLiteral("77"));
        // setText clears the modified flag, so it is set again as typing would leave it; moving
        // the focus to the Blue slider then leaves the box.
        h.Box("Green")->setModified(true); // as typed
        h.Box("Blue")->setFocus(Qt::TabFocusReason);
        expected.Green = 77;
        break;
    case EditPath::Dialog:
        expected = RGBColor{153, 102, 51};
        h.dialogs.ChooseColor(expected.Value());
        QTest::mouseClick(h.window->Control<QPushButton>(QStringLiteral("cmdAdvColor")),
                          Qt::LeftButton);
        break;
    }
    const std::uint32_t color = expected.Value();

    QCOMPARE(h.g.ColorTable[entry], expected);
    QCOMPARE(h.picArray(entry)->BackColor(), color);
    QCOMPARE(h.picCTbl(entry)->BackColor(), color);
    QCOMPARE(h.Pic("picShowColor")->BackColor(), color);
    // The graphics-view swatch follows the background entry and the coordinate swatch the
    // foreground entry; each keeps its old colour when the edit is not its entry.
    QCOMPARE(h.Pic("picGRView")->BackColor(), entry == background ? color : before.grView);
    QCOMPARE(h.Pic("picCoord")->BackColor(), entry == foreground ? color : before.coord);
    for (int k = 0; k < 16; ++k) {
        // An index swatch takes the new colour only where the sample index names the edited entry;
        // for example, entry 9 repaints positions 9 and 14.
        const std::uint32_t want = tables.index[k] == entry ? color : before.picClrIndex[k];
        QVERIFY2(h.picClrIndex(k)->BackColor() == want, qPrintable(QString::number(k)));
    }
    for (int i = 0; i < 16; ++i) {
        if (i != entry) {
            QCOMPARE(h.picArray(i)->BackColor(), before.picArray[i]);
            QCOMPARE(h.picCTbl(i)->BackColor(), before.picCTbl[i]);
        }
    }
    QCOMPARE(Components(h), expected);
    // The scripted dialog service must report nothing unexpected on any path.
    QCOMPARE(h.dialogs.Unexpected(), QStringList{});
}

// The tab is never shown, so any repaint here comes from the call alone.
void tst_ColorTableEditor::updateColorTableIndexRepaintsAllSixteen() {
    ColorTabHarness h;
    const SampleTables tables;
    h.Open(tables);
    for (int k = 0; k < 16; ++k) {
        h.picClrIndex(k)->SetBackColor(kJunk);
    }
    h.editor->UpdateColorTableIndex();
    for (int k = 0; k < 16; ++k) {
        const int entry = tables.index[k];
        // An index value of 16 lies past the sixteen entries and is expected to paint colour 0
        // instead of reading the table.
        const std::uint32_t want = entry == 16 ? 0 : tables.colors[entry].Value();
        QVERIFY2(h.picClrIndex(k)->BackColor() == want, qPrintable(QString::number(k)));
    }
}

void tst_ColorTableEditor::sliderMoves_data() {
    QTest::addColumn<SliderMove>("move");
    QTest::newRow("arrow key") << SliderMove::ArrowKey;
    QTest::newRow("page key") << SliderMove::PageKey;
    QTest::newRow("End key") << SliderMove::EndKey;
    QTest::newRow("thumb dragged") << SliderMove::ThumbDrag;
    QTest::newRow("click on the track") << SliderMove::TrackClick;
    QTest::newRow("position set by the program") << SliderMove::ProgramSetValue;
}

// Entry 6 is selected and IsDirty cleared; each user move must raise green, strictly above its
// start, write it to the table and set IsDirty.
void tst_ColorTableEditor::sliderMoves() {
    QFETCH(SliderMove, move);
    ColorTabHarness h;
    const SampleTables tables;
    h.Open(tables);
    QVERIFY(h.ShowColorTab());
    const int entry = 6;
    h.Focus(entry);
    h.g.IsDirty = false;
    QSlider* slider = h.Slider("Green");
    const int start = slider->value();
    const TabState before = h.State();

    switch (move) {
    case SliderMove::ArrowKey:
        QTest::keyClick(slider, Qt::Key_Right);
        break;
    case SliderMove::PageKey:
        QTest::keyClick(slider, Qt::Key_PageUp);
        break;
    case SliderMove::EndKey:
        QTest::keyClick(slider, Qt::Key_End);
        break;
    // A press on the handle centre followed by two moves to the right drags the thumb; a press off
    // the handle would page instead.
    case SliderMove::ThumbDrag: {
        const QPoint from = HandleCentre(*slider);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(slider, from + QPoint(30, 0));
        QTest::mouseMove(slider, from + QPoint(60, 0));
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, from + QPoint(60, 0));
        break;
    }
    case SliderMove::TrackClick:
        // A click 3 pixels from the right end of the track pages towards the maximum.
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier,
                          QPoint(slider->width() - 3, slider->height() / 2));
        break;
    // Values set by the program, including 0 on red, move the sliders but must write nothing: the
    // only difference allowed is the slider positions.
    case SliderMove::ProgramSetValue:
        slider->setValue(200);
        QCOMPARE(slider->value(), 200);
        h.Slider("Red")->setValue(0);
        QStringList changed = Differences(before, h.State());
        QCOMPARE(changed, QStringList{QStringLiteral("sliders")});
        return;
    }

    const int value = slider->value();
    QVERIFY2(value > start, qPrintable(QStringLiteral("%1 -> %2").arg(start).arg(value)));
    RGBColor expected = tables.colors[entry];
    expected.Green = std::uint8_t(value);
    QCOMPARE(h.Box("Green")->text(), QString::number(value));
    QCOMPARE(h.g.ColorTable[entry], expected);
    QCOMPARE(h.Pic("picShowColor")->BackColor(), expected.Value());
    QCOMPARE(h.picArray(entry)->BackColor(), expected.Value());
    QCOMPARE(h.picCTbl(entry)->BackColor(), expected.Value());
    QVERIFY(h.g.IsDirty);
}

void tst_ColorTableEditor::boxTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored"); // -1: the box shows the stored component again

    // Out-of-range texts are rejected before rounding, so 255.4 and -0.4 fail although they would
    // round into 0 to 255; in-range fractions round half to even, as 0.5 to 0, 1.5 to 2 and 254.5
    // to 254.
    QTest::newRow("300") << "300" << -1;
    QTest::newRow("-1") << "-1" << -1;
    QTest::newRow("255.4 is tested before rounding") << "255.4" << -1;
    QTest::newRow("-0.4 is tested before rounding") << "-0.4" << -1;
    QTest::newRow("254.5 halves to even") << "254.5" << 254;
    QTest::newRow("0.5 halves to even") << "0.5" << 0;
    QTest::newRow("1.5 halves to even") << "1.5" << 2;
    QTest::newRow("leading blank") << " 17" << 17;
    QTest::newRow("12.0") << "12.0" << 12;
    QTest::newRow("255") << "255" << 255;
    QTest::newRow("unchanged text") << "85" << 85;
    // The whole text must be a number, so the leading 12 is not taken and the row is rejected.
    QTest::newRow("12abc is no number as a whole") << "12abc" << -1;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("empty") << "" << -1;
}

void tst_ColorTableEditor::boxTexts() {
    QFETCH(QString, text);
    QFETCH(int, stored);
    ColorTabHarness h;
    const SampleTables tables;
    h.Open(tables);
    QVERIFY(h.ShowColorTab());
    const int entry = 5;
    // The rejected rows expect the box to show 85 again, so entry 5's red is checked to hold
    // exactly that.
    QCOMPARE(tables.colors[entry].Red, 85);
    h.Focus(entry);
    h.g.IsDirty = false;
    QLineEdit* box = h.Box("Red");
    box->setFocus(Qt::TabFocusReason);
    const TabState before = h.State();

    box->setText(text);
    box->setModified(true); // as the user typed or pasted it
    h.Slider("Blue")->setFocus(Qt::TabFocusReason);

    // A rejected text puts the stored component back in the box and changes nothing else, IsDirty
    // included.
    if (stored < 0) {
        QCOMPARE(box->text(), QStringLiteral("85"));
        QCOMPARE(Differences(before, h.State()), QStringList{});
        return;
    }
    RGBColor expected = tables.colors[entry];
    expected.Red = std::uint8_t(stored);
    // An accepted text stays as typed, so 254.5 remains in the box while 254 is stored and shown
    // by the slider.
    QCOMPARE(box->text(), text);
    QCOMPARE(h.g.ColorTable[entry], expected);
    QCOMPARE(h.Slider("Red")->value(), stored);
    QCOMPARE(h.Pic("picShowColor")->BackColor(), expected.Value());
    QCOMPARE(h.picArray(entry)->BackColor(), expected.Value());
    QCOMPARE(h.picCTbl(entry)->BackColor(), expected.Value());
    QVERIFY(h.g.IsDirty);
}

// Focus lost to another window, a popup or the menu bar is not leaving the box: 300 is neither
// rejected nor written, unlike the tab-focus moves in boxTexts.
void tst_ColorTableEditor::focusToAnotherWindowIsNotLeavingTheBox() {
    ColorTabHarness h;
    h.Open(SampleTables{});
    QVERIFY(h.ShowColorTab());
    h.Focus(5);
    h.g.IsDirty = false;
    QLineEdit* box = h.Box("Red");
    box->setFocus(Qt::TabFocusReason);
    box->setText(QStringLiteral("300"));
    box->setModified(true);
    const TabState before = h.State();
    for (const Qt::FocusReason reason :
         {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason, Qt::MenuBarFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(box, &out);
        QCOMPARE(box->text(), QStringLiteral("300"));
        QCOMPARE(Differences(before, h.State()), QStringList{});
    }
}

void tst_ColorTableEditor::advancedColor_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("153, 102, 51") << true;
    QTest::newRow("cancelled") << false;
}

// The dialog is seeded with the colour the shared dialog properties last held, not the entry's
// colour, and exactly one colour dialog must open, with ColorRgbInit and CancelError set.
void tst_ColorTableEditor::advancedColor() {
    QFETCH(bool, confirmed);
    ColorTabHarness h;
    const SampleTables tables;
    h.Open(tables);
    QVERIFY(h.ShowColorTab());
    const int entry = 4;
    // What a colour dialog of the other tab left behind.
    const std::uint32_t lastDialogColor = 0xC08040;
    h.window->Dialog().Color = lastDialogColor;
    h.Focus(entry);
    h.g.IsDirty = false;
    const RGBColor chosen{153, 102, 51};
    // Value packs red in the low byte, then green, then blue: 153 + 256 × 102 + 65536 × 51.
    QCOMPARE(chosen.Value(), std::uint32_t(153 + 256 * 102 + 65536 * 51));
    h.dialogs.Clear();
    if (confirmed) {
        h.dialogs.ChooseColor(chosen.Value());
    } else {
        h.dialogs.CancelDialog();
    }
    const TabState before = h.State();
    QTest::mouseClick(h.window->Control<QPushButton>(QStringLiteral("cmdAdvColor")),
                      Qt::LeftButton);

    QCOMPARE(h.dialogs.Dialogs().size(), std::size_t(1));
    const auto& call = h.dialogs.Dialogs().front();
    QCOMPARE(call.kind, ScriptedDialogService::Kind::Color);
    QCOMPARE(call.properties.Color, lastDialogColor);
    QCOMPARE(call.properties.Flags, DialogFlags::ColorRgbInit);
    QVERIFY(call.properties.CancelError);
    QCOMPARE(h.dialogs.Unexpected(), QStringList{});

    // A cancelled dialog leaves the whole state as it was.
    if (!confirmed) {
        QCOMPARE(Differences(before, h.State()), QStringList{});
        return;
    }
    const RGBColor expected = chosen;
    QCOMPARE(h.g.ColorTable[entry], expected);
    QCOMPARE(Components(h), expected);
    QCOMPARE(Boxes(h), Texts(expected));
    QCOMPARE(h.Pic("picShowColor")->BackColor(), expected.Value());
    QCOMPARE(h.picArray(entry)->BackColor(), expected.Value());
    QCOMPARE(h.picCTbl(entry)->BackColor(), expected.Value());
    // A colour chosen only in the dialog is a change to save.
    QVERIFY(h.g.IsDirty);
}

void tst_ColorTableEditor::loadWhileSelectedReseedsTheEditor() {
    ColorTabHarness h;
    h.Open(SampleTables{});
    QVERIFY(h.ShowColorTab());
    const int entry = 5;
    h.Focus(entry);
    // Home moves blue to 0, so the edited entry differs from what the next load brings.
    QTest::keyClick(h.Slider("Blue"), Qt::Key_Home);

    SampleTables other;
    other.colors[entry] = RGBColor{1, 2, 3};
    h.Open(other, QStringLiteral("Other.ini"));

    // Loading clears IsDirty and reseeds the sample, sliders and boxes from the new file while
    // entry 5 stays selected and raised.
    QVERIFY(!h.g.IsDirty);
    QCOMPARE(h.Pic("picShowColor")->BackColor(), other.colors[entry].Value());
    QCOMPARE(Components(h), other.colors[entry]);
    QCOMPARE(Boxes(h), Texts(other.colors[entry]));
    QCOMPARE(h.g.SelectedEntry, entry);
    QVERIFY(!h.picArray(entry)->IsFlat());

    // The next move writes one component and keeps the loaded other two.
    QTest::keyClick(h.Slider("Red"), Qt::Key_Right);
    // One Right step moves red from the loaded 1 to 2, while green 2 and blue 3 come from the
    // loaded file rather than the earlier Home edit.
    QCOMPARE(h.g.ColorTable[entry], (RGBColor{2, 2, 3}));
    QCOMPARE(h.picArray(entry)->BackColor(), (RGBColor{2, 2, 3}).Value());
}

void tst_ColorTableEditor::loadBeforeAnySelectionLeavesTheEditorAlone() {
    ColorTabHarness h;
    h.Open(SampleTables{});
    h.Open(SampleTables{}, QStringLiteral("Again.ini"));
    // With nothing selected, a second load leaves the boxes empty, the sliders at 0 and disabled,
    // and every swatch flat.
    QCOMPARE(Boxes(h), (QStringList{QString(), QString(), QString()}));
    QCOMPARE(Components(h), (RGBColor{0, 0, 0}));
    QVERIFY(!h.Slider("Red")->isEnabled());
    for (int i = 0; i < 16; ++i) {
        QVERIFY(h.picArray(i)->IsFlat());
    }
}

QTEST_MAIN(tst_ColorTableEditor)
#include "tst_ColorTableEditor.moc"
