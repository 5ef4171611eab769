/*
 * Tests how the colour tab and the first page, with its window preview, behave when the user
 * switches between them. A UiTabEditor is attached to each window through the harness callback.
 * Edits made on the colour tab must appear in the preview once its page returns, and this is
 * checked by counting exact pixel colours in a screen grab. Switching to the colour tab must not
 * select an entry by itself.
 */
#include "ColorTabHarness.h"
#include "PaintCounter.h"
#include "UiTabEditor.h"

#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>

using namespace korvix;

namespace {

// Alpha is forced opaque before the comparison because qRgb builds an opaque value; only exact
// red, green and blue matches count.
int CountPixels(const QImage& image, const RGBColor& color) {
    const QRgb wanted = qRgb(color.Red, color.Green, color.Blue);
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += (image.pixel(x, y) | 0xFF000000u) == wanted ? 1 : 0;
        }
    }
    return n;
}

// The preview as it was last drawn on screen. grab() would paint it afresh and so show the new
// colours even where the window never repainted.
QImage Preview(const ColorTabHarness& h) {
    QCoreApplication::processEvents(); // the pending paints
    const QWidget* preview = h.Pic("picKorvixWindow");
    const QPoint at = preview->mapTo(h.window.get(), QPoint(0, 0));
    return h.window->screen()
        ->grabWindow(h.window->winId(), at.x(), at.y(), preview->width(), preview->height())
        .toImage();
}

// Passed to the harness constructor so that the window also has the first page's editor; the
// pointer is not kept here.
void AttachUiTab(frmMain* window) {
    new UiTabEditor(window);
}

} // namespace

class tst_ColorTabPages : public QObject {
    Q_OBJECT

private slots:
    void previewShowsTheEditsWhenItsTabComesBack();
    void switchingToTheTabSelectsNothing();
};

// Both old colours must appear in the preview before the edits, because their pixel counts become
// the expected counts of the new colours: the background entry changes through the dialog, and the
// foreground entry's red goes to 255 by End.
void tst_ColorTabPages::previewShowsTheEditsWhenItsTabComesBack() {
    ColorTabHarness h(AttachUiTab);
    const SampleTables tables;
    h.Open(tables);
    QVERIFY(h.ShowTab(0));
    const RGBColor& oldBackground = tables.colors[tables.background];
    const RGBColor& oldForeground = tables.colors[tables.foreground];
    const QImage before = Preview(h);
    QVERIFY(CountPixels(before, oldBackground) > 0);
    QVERIFY(CountPixels(before, oldForeground) > 0);

    h.ClickTab(1);
    QTest::mouseClick(h.picArray(tables.background), Qt::LeftButton);
    const RGBColor newBackground{153, 102, 51};
    h.dialogs.ChooseColor(newBackground.Value());
    QTest::mouseClick(h.window->Control<QPushButton>(QStringLiteral("cmdAdvColor")),
                      Qt::LeftButton);
    h.Focus(tables.foreground);
    QTest::keyClick(h.Slider("Red"), Qt::Key_End);
    RGBColor newForeground = oldForeground;
    newForeground.Red = 255;
    QCOMPARE(h.g.ColorTable[tables.foreground], newForeground);
    // Attached just before switching back, so Count shows whether returning to the page painted
    // the preview.
    const PaintCounter paints(h.Pic("picKorvixWindow"));
    h.ClickTab(0);

    QVERIFY(h.Pic("picKorvixWindow")->isVisible());
    const QImage after = Preview(h);
    QVERIFY(paints.Count > 0);
    QCOMPARE(CountPixels(after, oldBackground), 0);
    QCOMPARE(CountPixels(after, oldForeground), 0);
    // Each pixel that had an old colour must now have the matching new one, so the counts carry
    // over exactly.
    QCOMPARE(CountPixels(after, newBackground), CountPixels(before, oldBackground));
    QCOMPARE(CountPixels(after, newForeground), CountPixels(before, oldForeground));
}

// The focus sits on a first-page control, so hiding that page moves it; the unchanged snapshot and
// the disabled sliders show the move selected no swatch.
void tst_ColorTabPages::switchingToTheTabSelectsNothing() {
    ColorTabHarness h(AttachUiTab);
    h.Open(SampleTables{});
    QVERIFY(h.ShowTab(0));
    // The focus sits on the first page when its page is hidden.
    h.window->Control<QRadioButton>(QStringLiteral("rdLeft"))->setFocus(Qt::TabFocusReason);
    const TabState before = h.State();

    h.ClickTab(1);

    QCOMPARE(h.g.CurrentTab, 2);
    QCOMPARE(Differences(before, h.State()), QStringList{});
    QVERIFY(!h.Slider("Red")->isEnabled());
}

QTEST_MAIN(tst_ColorTabPages)
#include "tst_ColorTabPages.moc"
