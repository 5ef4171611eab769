/*
 * Drives the editor tab through UiTabHarness and checks the results of each user action. The
 * actions are colour swatch clicks, drag and drop of colour table swatches, menu side radio
 * buttons, file loads, the font dialog, and mouse hover over the preview. Each test starts from a
 * fresh harness made in init. Dialog answers are scripted on h.dialogs before the action. The test
 * then inspects the recorded dialog calls, the shared Globals h.g, the IsDirty flag and
 * h.paints.Count, the number of preview repaints. cleanup fails a test that left any unexpected
 * dialog behind.
 */
#include "UiTabHarness.h"

#include "SettingsDisplay.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(korvix::GuiColor)

using namespace korvix;

namespace {

// Every GuiColor maps to its field; SelectedPanelItemText leaves the switch and is returned after
// it.
RGBColor& FieldOf(Globals& g, GuiColor which) {
    switch (which) {
    case GuiColor::FixedFace:
        return g.FixedFaceColor;
    case GuiColor::FixedShadow:
        return g.FixedShadowColor;
    case GuiColor::Black:
        return g.BlackColor;
    case GuiColor::Gray:
        return g.GrayColor;
    case GuiColor::SelectedPanelItemText:
        break;
    }
    return g.SelectedPanelItemTextColor;
}

// Drag-enter, then drop, as a drag that ends over the target delivers them. Returns whether the
// target accepted the drop.
bool DragAndDrop(QWidget& target, const QMimeData& data) {
    const QPointF centre = QRectF(target.rect()).center();
    // The drop is sent only if the enter event was accepted, since a target that refuses the enter
    // never receives the drop.
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

// A mouse move without a pressed button, at a point of the widget.
void MoveMouse(QWidget& widget, QPointF at) {
    // Both the button and the buttons state are NoButton, so the target sees a hover, not a drag.
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

QString Triple(int entry, int green) {
    // Entry 4 with green 160 gives "64 160 200", the colour checked for the second file in
    // loadKeepingSideRepaintsPreviewAtOnce.
    return QStringLiteral("%1 %2 %3").arg(entry * 16).arg(green).arg(200);
}

// A complete settings file; entry i is (16 i, green, 200).
void WriteIni(const QString& path, const char* menuSide, int green = 40) {
    QFile file(path);
    // A failed open records the failure and returns from this helper only.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Lines end in CRLF, and the text is written as Latin-1 bytes. The background index is 4 and
    // the foreground index is 9.
    QString text = QStringLiteral("[ColorTable]\r\n");
    for (int i = 0; i < 16; ++i) {
        text += QStringLiteral("%1Color=%2\r\n").arg(i).arg(Triple(i, green));
    }
    text +=
        QStringLiteral("[Defaults]\r\nMenuSide=%1\r\nBackgroundColor=4\r\nForegroundColor=9\r\n")
            .arg(QLatin1String(menuSide));
    file.write(text.toLatin1());
}

// The pixel the window has painted on its screen at a point of the widget.
QRgb ShownPixel(QWidget& widget, QPoint at) {
    QWidget& window = *widget.window();
    const QPoint p = widget.mapTo(&window, at);
    // This reads the window's current contents from the screen, unlike QWidget::grab, which
    // renders anew. A preview that has not yet been repainted therefore still shows its old colour
    // here.
    return window.screen()->grabWindow(window.winId(), p.x(), p.y(), 1, 1).toImage().pixel(0, 0);
}

} // namespace

class tst_UiTabEditor : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void colourSwatchOpensDialogFromItsColour_data();
    void colourSwatchOpensDialogFromItsColour();
    void disabledFixedSwatchesTakeNoClicks_data();
    void disabledFixedSwatchesTakeNoClicks();
    void dropOfColourTableSwatch_data();
    void dropOfColourTableSwatch();
    void dropFromElsewhereChangesNothing_data();
    void dropFromElsewhereChangesNothing();
    void menuSideMovesWorkBench();
    void loadSelectingSideRunsHandlerAndEndsClean();
    void loadKeepingSideRepaintsPreviewAtOnce();
    void fontDialog_data();
    void fontDialog();
    void fontDialogCancelled();
    void fontNameOutsideTheCodePageRefused();
    void hoverNamesRegionAndFrameClearsIt_data();
    void hoverNamesRegionAndFrameClearsIt();
    void hoverOnTheBorderKeepsTheText_data();
    void hoverOnTheBorderKeepsTheText();

private:
    std::unique_ptr<UiTabHarness> m_h;
};

void tst_UiTabEditor::init() {
    m_h = std::make_unique<UiTabHarness>();
}

void tst_UiTabEditor::cleanup() {
    // m_h is checked because it is null if init did not run to the end. The check comes before
    // reset, while the dialog record still exists.
    if (m_h) {
        QCOMPARE(m_h->dialogs.Unexpected(), QStringList());
    }
    m_h.reset();
}

void tst_UiTabEditor::colourSwatchOpensDialogFromItsColour_data() {
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<GuiColor>("which");
    QTest::addColumn<bool>("confirm");

    // Each swatch gets one row that confirms the dialog and one that cancels it.
    const std::pair<const char*, GuiColor> swatches[] = {
        {"picFixedFace", GuiColor::FixedFace},
        {"picFixedShadow", GuiColor::FixedShadow},
        {"picBlack", GuiColor::Black},
        {"picGray", GuiColor::Gray},
        {"picSelectedPanelItemText", GuiColor::SelectedPanelItemText},
    };
    for (const auto& [name, which] : swatches) {
        QTest::addRow("%s OK", name) << QString::fromLatin1(name) << which << true;
        QTest::addRow("%s Cancel", name) << QString::fromLatin1(name) << which << false;
    }
}

void tst_UiTabEditor::colourSwatchOpensDialogFromItsColour() {
    QFETCH(QString, swatch);
    QFETCH(GuiColor, which);
    QFETCH(bool, confirm);
    UiTabHarness& h = *m_h;
    PictureBox& box = h.Pic(swatch.toLatin1().constData());
    RGBColor& field = FieldOf(h.g, which);
    // As a load leaves them: the swatch shows the field's colour.
    const std::uint32_t start = 0x102030;
    field = RGBColor::FromValue(start);
    h.ShowLoaded([&](SettingsDisplay& d) { d.ShowGuiColor(which, start); });
    const Globals before = h.g;
    const std::uint32_t picked = 0xA1B2C3;
    if (confirm) {
        h.dialogs.ChooseColor(picked);
    } else {
        h.dialogs.CancelDialog();
    }

    QTest::mouseClick(&box, Qt::LeftButton);

    QCOMPARE(h.dialogs.Dialogs().size(), std::size_t(1));
    const auto& call = h.dialogs.Dialogs().front();
    QCOMPARE(call.kind, ScriptedDialogService::Kind::Color);
    // The flags value is fixed by the test as the exact value the dialog must receive.
    QCOMPARE(call.properties.CancelError, true);
    QCOMPARE(call.properties.Flags, std::uint32_t(0x1));
    QCOMPARE(call.properties.Color, start);
    if (confirm) {
        QCOMPARE(box.BackColor(), picked);
        // The picked value 0xA1B2C3 is stored as red 0xC3, green 0xB2, blue 0xA1, so a value holds
        // red in its low byte.
        QCOMPARE(field, (RGBColor{0xC3, 0xB2, 0xA1}));
        QCOMPARE(h.g.IsDirty, true);
        QCOMPARE(h.paints.Count, 1);
    } else {
        QCOMPARE(box.BackColor(), start);
        QCOMPARE(field, RGBColor::FromValue(start));
        // On cancel nothing changes and no repaint happens; IsDirty is compared with its value
        // before the click.
        QCOMPARE(h.g.IsDirty, before.IsDirty);
        QCOMPARE(h.paints.Count, 0);
    }
    // A colour change repaints without recomputing the regions.
    QCOMPARE(h.g.LayoutDirty, false);
    QCOMPARE(h.g.WorkBenchRect, before.WorkBenchRect);
}

void tst_UiTabEditor::disabledFixedSwatchesTakeNoClicks_data() {
    QTest::addColumn<QString>("swatch");
    QTest::newRow("Fixed Face") << QStringLiteral("picFixedFace");
    QTest::newRow("Fixed Shadow") << QStringLiteral("picFixedShadow");
}

void tst_UiTabEditor::disabledFixedSwatchesTakeNoClicks() {
    QFETCH(QString, swatch);
    UiTabHarness& h = *m_h;
    PictureBox& box = h.Pic(swatch.toLatin1().constData());
    // With NewerHost set, UpdateFixedColorControls disables the two fixed swatches, so a click
    // opens no dialog.
    h.g.NewerHost = true;
    h.window.UpdateFixedColorControls();

    QTest::mouseClick(&box, Qt::LeftButton);
    QVERIFY(h.dialogs.Dialogs().empty());
    QCOMPARE(h.g.IsDirty, false);

    // Once NewerHost is cleared (File > Open does it) the same click works.
    h.g.NewerHost = false;
    h.window.UpdateFixedColorControls();
    h.dialogs.ChooseColor(0x00FF00);
    QTest::mouseClick(&box, Qt::LeftButton);
    QCOMPARE(h.dialogs.Dialogs().size(), std::size_t(1));
    QCOMPARE(box.BackColor(), std::uint32_t(0x00FF00));
    QCOMPARE(h.g.IsDirty, true);
}

void tst_UiTabEditor::dropOfColourTableSwatch_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("background");

    QTest::newRow("picCTbl(4) on picGRView") << 4 << QStringLiteral("picGRView") << true;
    QTest::newRow("picCTbl(4) on picCoord") << 4 << QStringLiteral("picCoord") << false;
    QTest::newRow("picCTbl(0) on picGRView") << 0 << QStringLiteral("picGRView") << true;
    QTest::newRow("picCTbl(15) on picCoord") << 15 << QStringLiteral("picCoord") << false;
}

void tst_UiTabEditor::dropOfColourTableSwatch() {
    QFETCH(int, entry);
    QFETCH(QString, target);
    QFETCH(bool, background);
    UiTabHarness& h = *m_h;
    // Entry i becomes (16 i, 40, 200), which is distinct for every entry. Each entry is shown as a
    // load would show it.
    for (int i = 0; i < 16; ++i) {
        h.g.ColorTable[std::size_t(i)] = RGBColor{std::uint8_t(i * 16), 40, 200};
        h.ShowLoaded([&](SettingsDisplay& d) {
            d.ShowColorTableEntry(i, h.g.ColorTable[std::size_t(i)].Value());
        });
    }
    // Both indices start at 7, which no row drops, so a change to either index shows.
    h.g.BackgroundColorIndex = 7;
    h.g.ForegroundColorIndex = 7;
    PictureBox& source = *h.window.picCTbl(entry);
    PictureBox& box = h.Pic(target.toLatin1().constData());
    const std::uint32_t colour = h.g.ColorTable[std::size_t(entry)].Value();
    // The source must be draggable before the drop and must still be draggable after it.
    QCOMPARE(source.GetDragMode(), PictureBox::DragMode::Automatic);

    const std::unique_ptr<QMimeData> data = PictureBox::MakeDragData(source);
    QVERIFY(DragAndDrop(box, *data));

    // The drop onto picGRView sets the background index and the drop onto picCoord sets the
    // foreground index; the other index must stay 7. The indices are floats, hence the float
    // comparisons.
    QCOMPARE(background ? h.g.BackgroundColorIndex : h.g.ForegroundColorIndex, float(entry));
    QCOMPARE(background ? h.g.ForegroundColorIndex : h.g.BackgroundColorIndex, 7.0f);
    QCOMPARE(box.BackColor(), colour);
    QCOMPARE(h.g.IsDirty, true);
    QCOMPARE(h.paints.Count, 1);
    QCOMPARE(source.GetDragMode(), PictureBox::DragMode::Automatic);

    // The repainted preview shows the entry in the graphics view or on its coordinate lines.
    const QImage preview = h.Pic("picKorvixWindow").grab().toImage();
    const QPoint origin = h.Pic("picKorvixWindow").DrawingArea().topLeft();
    // Column 200 lies in the graphics view when the menu is on the left, which is the harness's
    // starting side. Row 40 is view background, while the horizontal coordinate line lies on row
    // 78 or 79, so the pixel below 78 is also accepted for the foreground case.
    const QPoint probe = background ? QPoint(200, 40) : QPoint(200, 78);
    // The colour value holds red in its low byte and blue in its high byte, so it is split in that
    // order for qRgb.
    const QRgb expected = qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int(colour >> 16));
    const QRgb at = preview.pixel(origin + probe);
    const QRgb below = preview.pixel(origin + probe + QPoint(0, 1));
    QVERIFY2(at == expected || (!background && below == expected),
             qPrintable(QStringLiteral("%1 / %2").arg(at, 0, 16).arg(below, 0, 16)));
}

void tst_UiTabEditor::dropFromElsewhereChangesNothing_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("source");

    // The rows cover plain text, the swatch MIME type with an unreadable payload, a swatch from
    // another tab, and a valid colour table swatch dropped on targets that do not take one.
    QTest::newRow("text on picGRView") << QStringLiteral("picGRView") << QStringLiteral("text");
    QTest::newRow("unreadable swatch data on picCoord")
        << QStringLiteral("picCoord") << QStringLiteral("garbage");
    QTest::newRow("entry swatch of the other tab on picGRView")
        << QStringLiteral("picGRView") << QStringLiteral("picArray(3)");
    QTest::newRow("picCTbl(3) on picBlack")
        << QStringLiteral("picBlack") << QStringLiteral("picCTbl(3)");
    QTest::newRow("picCTbl(3) on the preview")
        << QStringLiteral("picKorvixWindow") << QStringLiteral("picCTbl(3)");
}

void tst_UiTabEditor::dropFromElsewhereChangesNothing() {
    QFETCH(QString, target);
    QFETCH(QString, source);
    UiTabHarness& h = *m_h;
    h.g.BackgroundColorIndex = 7;
    h.g.ForegroundColorIndex = 7;
    for (int i = 0; i < 16; ++i) {
        h.ShowLoaded([&](SettingsDisplay& d) {
            // Entry i is the grey 8 i, for example 0x181818 for entry 3.
            d.ShowColorTableEntry(i, 0x010101u * std::uint32_t(i * 8));
        });
    }
    PictureBox& box = h.Pic(target.toLatin1().constData());
    const std::uint32_t colourBefore = box.BackColor();
    std::unique_ptr<QMimeData> data;
    if (source == QLatin1String("text")) {
        data = std::make_unique<QMimeData>();
        data->setText(QStringLiteral("3"));
    } else if (source == QLatin1String("garbage")) {
        data = std::make_unique<QMimeData>();
        data->setData(QString::fromLatin1(PictureBox::kMimeType), "3");
    } else {
        data = PictureBox::MakeDragData(h.Pic(source.toLatin1().constData()));
    }

    // Whether the drop was accepted is not checked, only that nothing changed.
    DragAndDrop(box, *data);

    QCOMPARE(h.g.BackgroundColorIndex, 7.0f);
    QCOMPARE(h.g.ForegroundColorIndex, 7.0f);
    QCOMPARE(box.BackColor(), colourBefore);
    QCOMPARE(h.g.IsDirty, false);
    QCOMPARE(h.paints.Count, 0);
}

void tst_UiTabEditor::menuSideMovesWorkBench() {
    UiTabHarness& h = *m_h;
    auto& right = *h.window.Control<QRadioButton>(QStringLiteral("rdRight"));
    auto& left = *h.window.Control<QRadioButton>(QStringLiteral("rdLeft"));
    // The bench starts on the left side.
    QCOMPARE(h.g.WorkBenchRect, (LayoutRect{0, 17, 49, 140}));

    QTest::mouseClick(&right, Qt::LeftButton);
    QCOMPARE(h.g.MenuOnRight, true);
    QCOMPARE(h.g.IsDirty, true);
    QCOMPARE(h.paints.Count, 1);
    // The repaint recomputed the regions for the new side.
    QCOMPARE(h.g.WorkBenchRect, (LayoutRect{195, 17, 245, 140}));
    QCOMPARE(h.g.LayoutDirty, false);

    // IsDirty is cleared so the second click must set it again; the paint count keeps adding up to
    // 2.
    h.g.IsDirty = false;
    QTest::mouseClick(&left, Qt::LeftButton);
    QCOMPARE(h.g.MenuOnRight, false);
    QCOMPARE(h.g.IsDirty, true);
    QCOMPARE(h.paints.Count, 2);
    QCOMPARE(h.g.WorkBenchRect, (LayoutRect{0, 17, 49, 140}));
}

void tst_UiTabEditor::loadSelectingSideRunsHandlerAndEndsClean() {
    UiTabHarness& h = *m_h;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString rightFile = dir.filePath(QStringLiteral("right.ini"));
    const QString leftFile = dir.filePath(QStringLiteral("left.ini"));
    WriteIni(rightFile, "Right");
    WriteIni(leftFile, "Left");

    h.dialogs.ChooseFile(rightFile);
    // Loading a file whose side differs from the current one checks the matching radio button, and
    // the bench moves. The load still ends with IsDirty false, so the side handler's change does
    // not count as an edit.
    h.window.OpenIni();
    QVERIFY(h.window.Control<QRadioButton>(QStringLiteral("rdRight"))->isChecked());
    QCOMPARE(h.g.MenuOnRight, true);
    QCOMPARE(h.g.WorkBenchRect, (LayoutRect{195, 17, 245, 140}));
    QCOMPARE(h.g.IsDirty, false);
    // Only at least one paint is required, since the load and the side handler may both repaint.
    QVERIFY(h.paints.Count >= 1);

    h.dialogs.ChooseFile(leftFile);
    h.window.OpenIni();
    QVERIFY(h.window.Control<QRadioButton>(QStringLiteral("rdLeft"))->isChecked());
    QCOMPARE(h.g.MenuOnRight, false);
    QCOMPARE(h.g.WorkBenchRect, (LayoutRect{0, 17, 49, 140}));
    QCOMPARE(h.g.IsDirty, false);
}

void tst_UiTabEditor::loadKeepingSideRepaintsPreviewAtOnce() {
    UiTabHarness& h = *m_h;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("first.ini"));
    const QString second = dir.filePath(QStringLiteral("second.ini"));
    // Both files are on the left side, so the radio button does not change between the loads; they
    // differ only in green.
    WriteIni(first, "Left", 40);
    WriteIni(second, "Left", 160);
    h.dialogs.ChooseFile(first);
    h.window.OpenIni();
    // Pending events are processed so the first load's paint reaches the screen. The pixel is then
    // checked to differ from the second file's colour, which makes the final comparison
    // meaningful.
    QCoreApplication::processEvents();
    PictureBox& preview = h.Pic("picKorvixWindow");
    const QPoint graphicsView = preview.DrawingArea().topLeft() + QPoint(200, 40);
    const QRgb secondBackground = qRgb(4 * 16, 160, 200); // entry 4
    QVERIFY(ShownPixel(preview, graphicsView) != secondBackground);
    h.paints.Count = 0;

    h.dialogs.ChooseFile(second);
    h.window.OpenIni();

    QVERIFY(h.window.Control<QRadioButton>(QStringLiteral("rdLeft"))->isChecked());
    // The second load must repaint exactly once and show entry 4 of the new table on screen
    // without further event processing.
    QCOMPARE(h.paints.Count, 1);
    QCOMPARE(ShownPixel(preview, graphicsView), secondBackground);
}

void tst_UiTabEditor::fontDialog_data() {
    QTest::addColumn<float>("loadedWeight");
    QTest::addColumn<bool>("opensBold");
    QTest::addColumn<bool>("chosenBold");
    QTest::addColumn<float>("storedWeight");

    // A loaded weight of 6 or more opens the dialog as bold, and a lower weight opens it as
    // regular. The chosen style is stored as weight 7 for bold and 3 for regular.
    QTest::newRow("weight 5 opens regular, confirmed as 3") << 5.f << false << false << 3.f;
    QTest::newRow("weight 9 opens bold, confirmed as 7") << 9.f << true << true << 7.f;
    QTest::newRow("weight 6 opens bold, made regular") << 6.f << true << false << 3.f;
    QTest::newRow("weight 3 opens regular, made bold") << 3.f << false << true << 7.f;
}

void tst_UiTabEditor::fontDialog() {
    QFETCH(float, loadedWeight);
    QFETCH(bool, opensBold);
    QFETCH(bool, chosenBold);
    QFETCH(float, storedWeight);
    UiTabHarness& h = *m_h;
    // A file without font keys, as the load leaves it.
    h.g.FontName = "MS Sans Serif";
    h.g.FontSizeValue = 9.5;
    h.g.FontWeightValue = loadedWeight;
    // The window's own font may be condensed to fit the captions; the label is not.
    auto& label = *h.window.Control<QLabel>(QStringLiteral("lblMenu"));
    // The label is condensed first, so the font set after the dialog must be built from the chosen
    // values alone; its stretch is checked as Unstretched.
    QFont condensed = label.font();
    condensed.setStretch(QFont::SemiCondensed);
    label.setFont(condensed);
    h.dialogs.ChooseFont(QStringLiteral("Courier New"), 12.5f, chosenBold);

    QTest::mouseClick(h.window.Control(QStringLiteral("btnFonts")), Qt::LeftButton);

    QCOMPARE(h.dialogs.Dialogs().size(), std::size_t(1));
    const auto& call = h.dialogs.Dialogs().front();
    QCOMPARE(call.kind, ScriptedDialogService::Kind::Font);
    QCOMPARE(call.properties.CancelError, true);
    // The flags value is fixed by the test as the exact value the font dialog must receive.
    QCOMPARE(call.properties.Flags, std::uint32_t(0x3));
    QCOMPARE(call.properties.FontName, QStringLiteral("MS Sans Serif"));
    QCOMPARE(call.properties.FontSize, 9.5f);
    QCOMPARE(call.properties.FontBold, opensBold);

    const QFont font = h.window.Control<QLabel>(QStringLiteral("lblMenu"))->font();
    QCOMPARE(font.family(), QStringLiteral("Courier New"));
    QCOMPARE(font.pointSizeF(), 12.5);
    QCOMPARE(font.bold(), chosenBold);
    QCOMPARE(font.stretch(), int(QFont::Unstretched));
    // The same font as a load of the stored values shows.
    h.ShowLoaded([&](SettingsDisplay& d) {
        d.ShowMenuFont(h.g.FontName, h.g.FontSizeValue, h.g.FontWeightValue >= 6);
    });
    QCOMPARE(label.font(), font);
    QCOMPARE(h.g.FontName, std::string("Courier New"));
    QCOMPARE(h.g.FontSizeValue, 12.5);
    QCOMPARE(h.g.FontWeightValue, storedWeight);
    QVERIFY(h.g.FontNameSet && h.g.FontSizeSet && h.g.FontWeightSet);
    QCOMPARE(h.g.IsDirty, true);
    // The preview does not show the menu font.
    QCOMPARE(h.paints.Count, 0);
}

void tst_UiTabEditor::fontDialogCancelled() {
    UiTabHarness& h = *m_h;
    h.g.FontName = "Arial";
    h.g.FontSizeValue = 10;
    h.g.FontWeightValue = 7;
    auto& label = *h.window.Control<QLabel>(QStringLiteral("lblMenu"));
    const QFont fontBefore = label.font();
    h.dialogs.CancelDialog();

    QTest::mouseClick(h.window.Control(QStringLiteral("btnFonts")), Qt::LeftButton);

    QCOMPARE(h.dialogs.Dialogs().size(), std::size_t(1));
    QCOMPARE(label.font(), fontBefore);
    QCOMPARE(h.g.FontName, std::string("Arial"));
    QCOMPARE(h.g.FontSizeValue, 10.0);
    QCOMPARE(h.g.FontWeightValue, 7.0f);
    // A cancelled dialog sets none of the Set flags and leaves every value and the label as they
    // were.
    QVERIFY(!h.g.FontNameSet && !h.g.FontSizeSet && !h.g.FontWeightSet);
    QCOMPARE(h.g.IsDirty, false);
}

// The file holds Windows-1252 text: a family it cannot name is refused as a typed name is, and
// nothing of the font changes.
void tst_UiTabEditor::fontNameOutsideTheCodePageRefused() {
    UiTabHarness& h = *m_h;
    h.g.FontName = "Arial";
    h.g.FontSizeValue = 10;
    h.g.FontWeightValue = 3;
    auto& label = *h.window.Control<QLabel>(QStringLiteral("lblMenu"));
    const QFont fontBefore = label.font();
    // The family includes characters that Windows-1252 cannot hold. The message must quote them,
    // with one beep, and nothing else changes.
    h.dialogs.ChooseFont(QStringLiteral("Noto Sans CJK 日本"), 12, true);

    QTest::mouseClick(h.window.Control(QStringLiteral("btnFonts")), Qt::LeftButton);

    QCOMPARE(h.dialogs.Messages().size(), std::size_t(1));
    const auto& message = h.dialogs.Messages().front();
    QCOMPARE(message.title, QStringLiteral("Input error"));
    QVERIFY2(message.text.contains(QStringLiteral("\"日本\"")), qPrintable(message.text));
    QCOMPARE(h.dialogs.Beeps(), 1);
    QCOMPARE(label.font(), fontBefore);
    QCOMPARE(h.g.FontName, std::string("Arial"));
    QCOMPARE(h.g.FontSizeValue, 10.0);
    QCOMPARE(h.g.FontWeightValue, 3.0f);
    QVERIFY(!h.g.FontNameSet && !h.g.FontSizeSet && !h.g.FontWeightSet);
    QCOMPARE(h.g.IsDirty, false);
}

void tst_UiTabEditor::hoverNamesRegionAndFrameClearsIt_data() {
    QTest::addColumn<bool>("onRight");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("name");

    // Points are relative to the drawing area. With the menu on the left, column 147 is a
    // neighbour of the 147.5 centre, so it names the coordinate line, while 150 is plain view.
    // With the menu on the right, the bench covers x = 220 and the view covers x = 20.
    QTest::newRow("icon bar") << false << QPointF(100, 5) << QStringLiteral("Icon Bar");
    QTest::newRow("scroll bar") << false << QPointF(40, 100) << QStringLiteral("Scroll bar");
    QTest::newRow("vertical line at 147")
        << false << QPointF(147, 30) << QStringLiteral("Coordinate Line");
    QTest::newRow("graphics view at 150")
        << false << QPointF(150, 30) << QStringLiteral("Graphics View");
    QTest::newRow("right: work bench") << true << QPointF(220, 30) << QStringLiteral("Work Bench");
    QTest::newRow("right: graphics view where the bench was")
        << true << QPointF(20, 30) << QStringLiteral("Graphics View");
}

void tst_UiTabEditor::hoverNamesRegionAndFrameClearsIt() {
    QFETCH(bool, onRight);
    QFETCH(QPointF, at);
    QFETCH(QString, name);
    UiTabHarness& h = *m_h;
    if (onRight) {
        h.window.Control<QRadioButton>(QStringLiteral("rdRight"))->setChecked(true);
    }
    // The status text is set first so that both the naming and the later clearing can be observed.
    h.window.SetStatusText(QStringLiteral("Editing C:\\Halverd.ini"));
    PictureBox& preview = h.Pic("picKorvixWindow");

    MoveMouse(preview, QPointF(preview.DrawingArea().topLeft()) + at);
    QCOMPARE(h.window.StatusText(), name);

    // Onto the frame, outside the picture.
    QWidget& frame = *h.window.Control(QStringLiteral("frmKorvixWindow"));
    // Three pixels below the picture's bottom-left corner lies inside the frame but outside the
    // picture, which the next two checks confirm.
    const QPoint outside = preview.geometry().bottomLeft() + QPoint(0, 3);
    QVERIFY(!preview.geometry().contains(outside));
    QVERIFY(frame.rect().contains(outside));
    MoveMouse(frame, outside);
    QCOMPARE(h.window.StatusText(), QString());
}

void tst_UiTabEditor::hoverOnTheBorderKeepsTheText_data() {
    QTest::addColumn<QPoint>("at"); // in the picture box, border included
    QTest::newRow("top-left corner") << QPoint(0, 0);
    QTest::newRow("inner edge of the top border") << QPoint(60, 1);
    // A negative coordinate is measured from the right or bottom edge; -1 is the last column and
    // -2 the second-to-last row.
    QTest::newRow("right border") << QPoint(-1, 40);   // from the right
    QTest::newRow("bottom border") << QPoint(100, -2); // from the bottom
}

// The 2-pixel border belongs to neither the picture nor the frame: moving over it names nothing
// and clears nothing.
void tst_UiTabEditor::hoverOnTheBorderKeepsTheText() {
    QFETCH(QPoint, at);
    UiTabHarness& h = *m_h;
    PictureBox& preview = h.Pic("picKorvixWindow");
    // The drawing area starts at (2, 2), so the points (0, 0) and (60, 1) lie in the top border.
    QCOMPARE(preview.DrawingArea().topLeft(), QPoint(2, 2));
    QPoint point = at;
    if (point.x() < 0) {
        point.setX(preview.width() + point.x());
    }
    if (point.y() < 0) {
        point.setY(preview.height() + point.y());
    }
    // Each point must lie outside the drawing area, on the border, for the test to mean anything.
    QVERIFY(!preview.DrawingArea().contains(point));
    const QString editing = QStringLiteral("Editing C:\\Halverd.ini");
    h.window.SetStatusText(editing);

    MoveMouse(preview, QPointF(point));

    // A move over the border neither names a region nor clears the existing text.
    QCOMPARE(h.window.StatusText(), editing);
}

QTEST_MAIN(tst_UiTabEditor)
#include "tst_UiTabEditor.moc"
