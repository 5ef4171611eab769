/*
 * Works out the preview's six layout rectangles in Globals from the drawing area, paints them onto
 * a PreviewCanvas, and names the region under a point. ComputeLayout fills IconBarRect,
 * InsertBarRect, WorkBenchRect, GraphicsViewRect, ListViewRect and ScrollBarRect, each later one
 * built from rectangles already computed. PaintPreview reruns ComputeLayout only while LayoutDirty
 * is set, then draws from those stored rectangles. NameRegionAt tests the stored rectangles in a
 * fixed order, so it reports the layout as last computed, not the current drawing area.
 */
#include "DrawKorvix.h"

#include <algorithm>
#include <cstdint>

namespace korvix::DrawKorvix {

namespace {

// The layout keeps the host's 16-bit integer arithmetic; only products are formed in double.
std::int16_t Round16(double v) {
    // The clamp makes out-of-range values saturate, so 40000.0 becomes 32767 instead of wrapping.
    return static_cast<std::int16_t>(std::clamp(RoundHalfEven(v), -32768.0, 32767.0));
}

// Unlike Round16 this does not clamp; an int outside the 16-bit range keeps only its low 16 bits.
std::int16_t Sum16(int v) {
    return static_cast<std::int16_t>(v);
}

std::int16_t Abs16(int v) {
    return Sum16(v < 0 ? -v : v);
}

std::uint32_t EntryColor(const Globals& g, float index) {
    return g.ColorTable[static_cast<std::size_t>(ColorEntryOf(index))].Value();
}

// Filled box with a shadow on its right and bottom edges.
void Panel(PreviewCanvas& canvas, const LayoutRect& r, std::uint32_t fill, std::uint32_t shadow) {
    canvas.FilledBox(r.Left, r.Top, r.Right, r.Bottom, fill);
    canvas.Line(r.Right, r.Top, r.Right, r.Bottom, shadow);
    canvas.Line(r.Left, r.Bottom, r.Right, r.Bottom, shadow);
}

} // namespace

void ComputeLayout(Globals& g, double scaleLeft, double scaleTop, double scaleWidth,
                   double scaleHeight) {
    const std::int16_t sl = Round16(scaleLeft);
    const std::int16_t st = Round16(scaleTop);
    const std::int16_t sw = Round16(scaleWidth);
    const std::int16_t sh = Round16(scaleHeight);
    // The bars are a tenth of the height: with sh = 300, h = 30, so the icon bar spans rows 0..30
    // and the insert bar spans rows 270..300.
    const std::int16_t h = Round16(sh * 0.1);

    g.IconBarRect = {sl, st, sw, h};
    g.InsertBarRect = {sl, Sum16(sh - h), sw, sh};

    LayoutRect& bench = g.WorkBenchRect;
    if (g.MenuOnRight) {
        // With sw = 400 the bench starts at Round16(400 - 80 - 1) = 319, and the graphics view
        // runs from sl to 318, one pixel short of the bench.
        bench = {Round16(sw - sw * 0.2 - 1), Sum16(h + 1), sw, Sum16(g.InsertBarRect.Top - 1)};
        g.GraphicsViewRect = {sl, bench.Top, Sum16(bench.Left - 1), bench.Bottom};
    } else {
        // With sw = 400 the bench spans 0..80 (for sl = 0) and the graphics view spans 81..400.
        bench = {sl, Sum16(h + 1), Round16(sw * 0.2), Sum16(g.InsertBarRect.Top - 1)};
        g.GraphicsViewRect = {Sum16(bench.Right + 1), bench.Top, sw, bench.Bottom};
    }

    // The list view takes the lower 45% of the bench, inset by a tenth of its width on each side:
    // a bench from 0 to 80 gives a list from 8 to 72.
    const std::int16_t w = Abs16(bench.Right - bench.Left);
    const std::int16_t v = Abs16(bench.Bottom - bench.Top);
    const LayoutRect& list =
        g.ListViewRect = {Round16(bench.Left + w * 0.1), Round16(bench.Top + v * 0.55),
                          Round16(bench.Right - w * 0.1), bench.Bottom};

    // The scroll bar is the rightmost 15% of the list, inset by one pixel at the top, right and
    // bottom: a list from 8 to 72 gives 72 - 9.6 = 62.4, rounded to 62.
    g.ScrollBarRect = {Round16(list.Right - Sum16(list.Right - list.Left) * 0.15),
                       Sum16(list.Top + 1), Sum16(list.Right - 1), Sum16(list.Bottom - 1)};
}

void PaintPreview(Globals& g, PreviewCanvas& canvas, const PreviewScale& scale) {
    // The stored rectangles go stale when the scale changes unless LayoutDirty is set again;
    // NameRegionAt uses the same stored values.
    if (g.LayoutDirty) {
        ComputeLayout(g, scale.Left, scale.Top, scale.Width, scale.Height);
        g.LayoutDirty = false;
    }

    const std::uint32_t background = EntryColor(g, g.BackgroundColorIndex);
    const std::uint32_t face = g.FixedFaceColor.Value();
    const std::uint32_t shadow = g.FixedShadowColor.Value();

    // SetBackground erases everything drawn before it, so it must come first. The list view panel
    // is drawn after the work bench so that it shows on top of it.
    canvas.SetBackground(background);
    canvas.SetFillTransparent();
    Panel(canvas, g.IconBarRect, face, shadow);
    Panel(canvas, g.InsertBarRect, face, shadow);
    Panel(canvas, g.WorkBenchRect, face, shadow);
    Panel(canvas, g.ListViewRect, background, shadow);

    const LayoutRect& bar = g.ScrollBarRect;
    canvas.FilledBox(bar.Left, bar.Top, bar.Right, bar.Bottom, g.GrayColor.Value());
    canvas.Box(bar.Left, bar.Top, bar.Right, bar.Bottom, g.BlackColor.Value());

    const LayoutRect& view = g.GraphicsViewRect;
    const std::uint32_t foreground = EntryColor(g, g.ForegroundColorIndex);
    // Lines take doubles, so for an odd-width view the centre lines fall on a half pixel and are
    // passed through unrounded.
    const double mx = CenterLineX(view);
    const double my = CenterLineY(view);
    canvas.Line(view.Left, my, view.Right, my, foreground);
    canvas.Line(mx, view.Top, mx, view.Bottom, foreground);
}

bool PointInRect(const LayoutRect& r, float x, float y) {
    return r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom;
}

double CenterLineX(const LayoutRect& graphicsView) {
    return graphicsView.Left + Abs16(graphicsView.Right - graphicsView.Left) / 2.0;
}

double CenterLineY(const LayoutRect& graphicsView) {
    return graphicsView.Top + Abs16(graphicsView.Bottom - graphicsView.Top) / 2.0;
}

std::string_view NameRegionAt(const Globals& g, float x, float y) {
    // The order matters because the regions nest: the scroll bar lies inside the list view and the
    // list inside the work bench, so the inner one is tested first. Because edges count as inside,
    // a point on a shared edge goes to the region tested earlier.
    if (PointInRect(g.IconBarRect, x, y)) {
        return "Icon Bar";
    }
    if (PointInRect(g.InsertBarRect, x, y)) {
        return "Insert Bar";
    }
    if (PointInRect(g.ScrollBarRect, x, y)) {
        return "Scroll bar";
    }
    if (PointInRect(g.ListViewRect, x, y)) {
        return "List View";
    }
    if (PointInRect(g.WorkBenchRect, x, y)) {
        return "Work Bench";
    }
    const double mx = CenterLineX(g.GraphicsViewRect);
    const double my = CenterLineY(g.GraphicsViewRect);
    // These tests are reached only outside every other rectangle. They match a band of ±2 around
    // either centre line; any remaining point, even one outside the drawing area, is reported as
    // the graphics view.
    if (x >= mx - 2 && x <= mx + 2) {
        return "Coordinate Line";
    }
    if (y >= my - 2 && y <= my + 2) {
        return "Coordinate Line";
    }
    return "Graphics View";
}

} // namespace korvix::DrawKorvix
